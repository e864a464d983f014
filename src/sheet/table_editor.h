#pragma once

#include "project/csv.h"
#include "project/dialog_header.h"
#include "project/editor_context.h"
#include "project/table_rows.h"
#include "sheet/table_view.h"

#include <QObject>
#include <QSize>

#include <array>
#include <functional>
#include <span>
#include <tuple>
#include <vector>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace sheet {

class Sheet_Actions;

/// @brief What makes one table editor dialog different from the other: object names, text ids
/// and sizes. Everything else of the scaffolding is shared.
struct Table_Editor_Setup {
    /// Object names of the Delete, Insert, Copy and Paste Row buttons.
    std::array<const char*, 4> button_names{};
    /// The first text of the dialog's block: its caption, then the subtitle, OK, Cancel,
    /// Delete Row, Insert Row, Copy Row and Paste Row.
    int first_text = 0;
    /// Hints of OK, Cancel, Delete, Insert, Copy and Paste Row; 0 gives the button no hint.
    std::array<int, 6> button_hints{};
    /// "Are you sure to delete the Row number " (the row number follows).
    int confirm_delete_text = 0;
    /// The notice of rows beyond the end of a table: %1 the file, %2 the rows it holds, then
    /// (for a table with a name) the table's name, then the rows shown and the rows dropped.
    int rows_dropped_text = 0;
    /// Column widths of every grid (each grows to fit its title).
    std::span<const int> column_widths;
    /// The smallest window that still shows the header, the row buttons, a few rows and OK.
    QSize minimum_size;
    /// Width the dialog adds around its grids (a tab page's frame).
    int frame_width = 0;
};

/// @brief How one grid of a table editor behaves.
struct Table_Setup {
    const char* name = nullptr;
    project::Grid_Kind kind = project::Grid_Kind::Column_Grid;
    /// The dialog's copy flag of this grid: set by Copy Row here, cleared by a copy in another
    /// grid and by every showing.
    bool* copied = nullptr;
    /// String grid only: Delete and Insert Row leave the emptied row's column-1 box checked.
    bool preset = false;
    /// The table's name (a tab page's title) in the texts that concern one of several grids;
    /// 0 for the only grid of its dialog.
    int name_text = 0;
    /// Rules that follow a drop-down choice (see Grid_Delegate::Choice_Made).
    std::function<void(QAbstractItemModel&, const QModelIndex&)> choice_made;
};

/// The point-list buttons of a table dialog: their texts, and what the lists are made of.
struct Csv_Buttons_Setup {
    QString file_name; // proposed for an export, in the project folder
    int export_text = 0;
    int import_text = 0;
    int export_title = 0;
    int import_title = 0;
    int filter_text = 0;
    int refused_text = 0; // a refused list: "%1" is its file, its failing lines follow
    /// The point list of the grids, as its file holds it.
    std::function<QByteArray()> export_bytes;
    /// Takes a point list read from a file: its failing lines with the grids unchanged, or
    /// none after the grids took it.
    std::function<QList<project::Csv_Problem>(const QByteArray&)> import_bytes;
};

/// @brief The scaffolding every table editor dialog shares: the row buttons and their four
/// actions on the grid shown, the grids with their editors and spreadsheet habits (clipboard,
/// find, the undo history whose clean state tells Cancel whether anything would be lost), the
/// notice of rows dropped from an over-long file, the question before a save drops rows below a
/// table's end, and a window fitted to the columns. The dialog keeps its own file, validation and
/// special cells.
class Table_Editor : public QObject {
    Q_OBJECT

public:
    enum Row_Action { Delete, Insert, Copy, Paste };

    /// Lays out @p dialog: the header and the row buttons; the dialog adds its grids to
    /// Layout(), then Add_OK_Cancel.
    Table_Editor(QDialog& dialog, const Table_Editor_Setup& setup,
                 const project::Editor_Context& context);

    QVBoxLayout& Layout() const { return *layout_; }
    /// L_SW_Code and L_SW_Desc.
    std::tuple<QLabel*, QLabel*> Header() const { return {header_.L_SW_Code, header_.L_SW_Desc}; }
    /// Adds OK and Cancel at the bottom of the dialog, below its grids.
    std::tuple<QPushButton*, QPushButton*> Add_OK_Cancel();
    /// Once every widget is in: Cancel rejects (the dialog's reject asks first), texts show as
    /// plain text, the window fits the columns, and the grids take the spreadsheet habits.
    void Finish();
    /// The grids' clipboard, find and undo history (made by Finish).
    Sheet_Actions* Sheet() const { return sheet_; }
    /// The row of the four row buttons, a stretch after them (the dialog may add its own
    /// buttons there).
    QHBoxLayout* Row_Buttons() const { return row_buttons_; }
    /// Export CSV and Import CSV on the row-button line: each asks for a file and hands it on.
    std::tuple<QPushButton*, QPushButton*> Add_Csv_Buttons(Csv_Buttons_Setup setup);
    /// Writes the point list to @p path (atomically); false after showing why not.
    bool Export_Csv(const QString& path);
    /// Reads the point list of @p path into the grids; a list that cannot be read or has
    /// failing lines leaves the grids as they were, and the user is shown why.
    bool Import_Csv(const QString& path);
    /// Delete, Insert, Copy and Paste Row.
    std::tuple<QPushButton*, QPushButton*, QPushButton*, QPushButton*> Buttons() const {
        return {buttons_[Delete], buttons_[Insert], buttons_[Copy], buttons_[Paste]};
    }

    /// A new grid on @p model, parented to the dialog; tables are numbered from 0 in the order
    /// they are added.
    Table_View* Add_Table(QAbstractItemModel& model, const Table_Setup& setup);
    Table_View* View(int table) const { return tables_[size_t(table)].view; }

    /// The table whose grid the user sees; the row actions work on it.
    std::function<int()> Shown_Table = [] { return 0; };
    /// Brings the grid of a table into sight (a dialog with tab pages turns to its page).
    std::function<void(int)> Show_Table = [](int) {};

    /// Caption, subtitle, the buttons' captions and hints, each grid's columns fitted to its
    /// titles (call after the models took their titles).
    void Set_Lang();

    /// After the dialog filled its grids from the file (which started a new history): forgets
    /// copies of earlier showings, puts each grid on its first data cell with the first
    /// grid focused, and tells the user of the rows that did not fit: @p dropped[t] rows of
    /// table t beyond the @p shown_rows a table holds, read from the file @p file_name.
    void Loaded(const QString& file_name, int shown_rows, std::span<const int> dropped);
    /// True when some grid no longer holds what was loaded.
    bool Changed() const;
    /// Cancel: true when nothing changed or the user agrees to lose the changes.
    bool Confirm_Cancel();

    void Del_Row();
    void Ins_Row();
    void Copy_Row();
    void Paste_Row();

    /// Takes the user to the cell of @p row (from 1) and @p column of @p table, both clamped.
    void Select_Cell(int table, int row, int column);
    /// Takes the user to @p cell of @p table (after a validation error box).
    void Show_Cell(int table, const QModelIndex& cell);

    /// @brief Before a save: a table file keeps its rows only down to the first row that
    /// @p ends_table; when rows with data lie below it the user is asked with @p question_text
    /// (prefixed by the table's name when it has one). On No the row that ends the table is
    /// selected, the current cell in @p column, and the answer is false.
    bool Confirm_Table_End(int table, const std::function<bool(int)>& ends_table, int question_text,
                           int column);

private:
    /// Sizes the window to the columns of the grids, within the screen.
    void Fit_Window();

    struct Table {
        Table_View* view = nullptr;
        QAbstractItemModel* model = nullptr;
        Table_Setup setup;
    };

    project::Table_Grid Grid(const Table& table) const { return {*table.model, table.setup.kind}; }
    /// The grid shown and its current row; false when no row is current.
    bool Current(Table*& table, int& row);

    QDialog& dialog_;
    Table_Editor_Setup setup_;
    project::Editor_State& state_;
    project::User_Prompt& prompt_;
    QVBoxLayout* layout_ = nullptr;
    project::Dialog_Header header_;
    project::Dialog_Buttons ok_cancel_;
    std::array<QPushButton*, 4> buttons_{};
    QHBoxLayout* row_buttons_ = nullptr;
    std::vector<Table> tables_;
    Csv_Buttons_Setup csv_;
    std::array<QPushButton*, 2> csv_buttons_{};
    Sheet_Actions* sheet_ = nullptr;
};

} // namespace sheet
