/*
 * Builds the frame shared by every table editor dialog. The constructor lays out the header and
 * the four row buttons. Add_Table adds each grid with its delegate, and Add_OK_Cancel appends OK
 * and Cancel. Finish comes last: it wires Cancel, fits the window and attaches every grid to one
 * Sheet_Actions, whose history later answers Changed. Row actions find their target through
 * Shown_Table and that grid's current row, then hand the model and its Grid_Kind to the project
 * row helpers. Loaded runs after each fill, resetting the copy flags the dialog owns and reporting
 * dropped rows.
 */
#include "sheet/table_editor.h"

#include "lang/string_table.h"
#include "project/dialog_header.h"
#include "project/editor_dialog.h"
#include "project/save_file.h"
#include "project/user_prompt.h"
#include "sheet/grid_delegate.h"
#include "sheet/sheet_actions.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace sheet {

namespace {

// Tall enough for a good part of any table; the screen may allow less.
constexpr int Preferred_Height = 640;
// Text id of the question Confirm_Cancel asks before discarding edits.
constexpr int Str_Exit_Without_Saving = 911;
// Text id of the notice after an export; its %1 takes the written path in native separators.
constexpr int Str_Csv_Written = 1168;
// Where the texts lie in a table editor's block: its caption, subtitle, then the buttons.
enum Text_Offset { Caption, Subtitle, OK };

} // namespace

Table_Editor::Table_Editor(QDialog& dialog, const Table_Editor_Setup& setup,
                           const project::Editor_Context& context)
    : QObject(&dialog), dialog_(dialog), setup_(setup), state_(context.State),
      prompt_(context.Prompt) {
    layout_ = new QVBoxLayout(&dialog);
    header_ = project::Add_Dialog_Header(&dialog, layout_, state_.SW_Code);
    row_buttons_ = new QHBoxLayout;
    // buttons_ follows Row_Action order, so button_names[i] and buttons_[i] pair up as Delete,
    // Insert, Copy and Paste by index.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        auto* button = new QPushButton(&dialog);
        button->setObjectName(QString::fromLatin1(setup_.button_names[i]));
        // Enter belongs to the grid; it must never press a button of the dialog.
        button->setAutoDefault(false);
        row_buttons_->addWidget(button);
        buttons_[i] = button;
    }
    // Buttons added later through Row_Buttons or Add_Csv_Buttons land after this stretch, at the
    // right of the line.
    row_buttons_->addStretch();
    layout_->addLayout(row_buttons_);
    connect(buttons_[Delete], &QPushButton::clicked, this, &Table_Editor::Del_Row);
    connect(buttons_[Insert], &QPushButton::clicked, this, &Table_Editor::Ins_Row);
    connect(buttons_[Copy], &QPushButton::clicked, this, &Table_Editor::Copy_Row);
    connect(buttons_[Paste], &QPushButton::clicked, this, &Table_Editor::Paste_Row);
}

Table_View* Table_Editor::Add_Table(QAbstractItemModel& model, const Table_Setup& setup) {
    Q_ASSERT(setup.copied); // every grid has its copy flag
    // The grid asks the live state, which outlives every widget of the dialog.
    auto* grid = new Table_View([&state = state_] { return state.Table_Preferences(); }, &dialog_);
    grid->setObjectName(QString::fromLatin1(setup.name));
    grid->setModel(&model);
    auto* delegate = new Grid_Delegate(grid);
    delegate->Choice_Made = setup.choice_made;
    grid->setItemDelegate(delegate);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Row height is the font height plus 10 pixels; Table_View's row-number overlay copies this
    // default height whenever it is placed.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 10);
    // The setup is kept by value, so its copied pointer must stay valid as long as the dialog. The
    // position in tables_ is the table number that View, Select_Cell and the others take.
    tables_.push_back({grid, &model, setup});
    return grid;
}

// Must run before Finish and Set_Lang, which both use these buttons.
std::tuple<QPushButton*, QPushButton*> Table_Editor::Add_OK_Cancel() {
    ok_cancel_ = project::Add_Dialog_Buttons(&dialog_, layout_);
    return {ok_cancel_.Btn_OK, ok_cancel_.Btn_Cancel};
}

// Fit_Window reads tables_.front(), so at least one grid must be added first. Sheet_Actions is
// made last so that every grid in tables_ gets attached, each with the same four row buttons.
void Table_Editor::Finish() {
    connect(ok_cancel_.Btn_Cancel, &QPushButton::clicked, &dialog_, &QDialog::reject);
    project::Show_Plain_Text(&dialog_);
    Fit_Window();
    sheet_ = new Sheet_Actions(state_.String_Table, prompt_, &dialog_);
    for (const Table& table : tables_)
        sheet_->Attach(table.view, table.setup.kind,
                       {buttons_[Delete], buttons_[Insert], buttons_[Copy], buttons_[Paste]});
}

// The callbacks kept in csv_ are used later by the click handlers and by Export_Csv and
// Import_Csv.
std::tuple<QPushButton*, QPushButton*> Table_Editor::Add_Csv_Buttons(Csv_Buttons_Setup setup) {
    csv_ = std::move(setup);
    constexpr std::array<const char*, 2> Names{"Btn_Export_Csv", "Btn_Import_Csv"};
    for (size_t i = 0; i < Names.size(); ++i) {
        csv_buttons_[i] = new QPushButton(&dialog_);
        csv_buttons_[i]->setObjectName(QLatin1String(Names[i]));
        csv_buttons_[i]->setAutoDefault(false); // Enter belongs to the grid
        row_buttons_->addWidget(csv_buttons_[i]);
    }
    connect(csv_buttons_[0], &QPushButton::clicked, this, [this] {
        // The export proposes csv_.file_name inside the project folder; a cancelled file dialog
        // gives an empty path, and nothing happens.
        const QString path = QFileDialog::getSaveFileName(
            &dialog_, state_.Text(csv_.export_title),
            QDir(state_.Project_Folder).filePath(csv_.file_name), state_.Text(csv_.filter_text));
        if (!path.isEmpty())
            Export_Csv(path);
    });
    connect(csv_buttons_[1], &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(&dialog_, state_.Text(csv_.import_title),
                                         state_.Project_Folder, state_.Text(csv_.filter_text));
        if (!path.isEmpty())
            Import_Csv(path);
    });
    return {csv_buttons_[0], csv_buttons_[1]};
}

bool Table_Editor::Export_Csv(const QString& path) {
    const QString error =
        project::Save_File_Atomically(path, csv_.export_bytes(), state_.String_Table);
    if (!error.isEmpty()) {
        prompt_.Error(error);
        return false;
    }
    // The user is told where the list went, and offered its folder.
    prompt_.File_Written(state_.Text(Str_Csv_Written).arg(QDir::toNativeSeparators(path)),
                         QFileInfo(path).absolutePath(), state_.Text(project::Str_Open_Folder));
    return true;
}

// Both a read error and refused lines end in an error box and false. An empty problem list means
// import_bytes already filled the grids.
bool Table_Editor::Import_Csv(const QString& path) {
    QByteArray bytes;
    if (const QString error = project::Read_Csv_File(path, bytes, state_.String_Table);
        !error.isEmpty()) {
        prompt_.Error(error);
        return false;
    }
    const QList<project::Csv_Problem> problems = csv_.import_bytes(bytes);
    if (problems.isEmpty())
        return true;
    prompt_.Error(state_.Text(csv_.refused_text).arg(QDir::toNativeSeparators(path)) + u'\n' +
                  project::Problem_List(problems, state_.String_Table));
    return false;
}

// Texts run on from setup_.first_text: +0 caption, +1 subtitle, then +2 to +7 for OK, Cancel,
// Delete, Insert, Copy and Paste. With first_text 500, Paste gets text 507.
void Table_Editor::Set_Lang() {
    dialog_.setWindowTitle(state_.Text(setup_.first_text + Caption));
    header_.L_SW_Desc->setText(state_.Text(setup_.first_text + Subtitle));
    const std::array<QPushButton*, 6> buttons{ok_cancel_.Btn_OK, ok_cancel_.Btn_Cancel,
                                              buttons_[Delete],  buttons_[Insert],
                                              buttons_[Copy],    buttons_[Paste]};
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setText(state_.Text(setup_.first_text + OK + int(i)));
        if (setup_.button_hints[i] != 0)
            project::Set_Hint(buttons[i], state_.Text(setup_.button_hints[i]));
    }
    // csv_buttons_ stays null until Add_Csv_Buttons, so checking the first covers both.
    if (csv_buttons_[0]) {
        csv_buttons_[0]->setText(state_.Text(csv_.export_text));
        csv_buttons_[1]->setText(state_.Text(csv_.import_text));
    }
    for (const Table& table : tables_)
        Fit_Columns_To_Titles(*table.view, setup_.column_widths);
}

// Width adds the first grid's frame on both sides, a vertical scroll bar, the configured column
// widths, the layout's side margins and frame_width. With frame 1, scroll bar 16, widths
// 60+200+120, margins 9+9 and frame_width 0 this gives 416.
void Table_Editor::Fit_Window() {
    const Table_View* grid = tables_.front().view;
    int width = grid->frameWidth() * 2 + grid->verticalScrollBar()->sizeHint().width();
    for (const int column_width : setup_.column_widths)
        width += column_width;
    const QMargins margins = dialog_.layout()->contentsMargins();
    width += margins.left() + margins.right() + setup_.frame_width;
    project::Fit_To_Screen(&dialog_, QSize(width, Preferred_Height), setup_.minimum_size);
}

// Clearing every copy flag means a row copied in an earlier showing pastes nowhere until Copy Row
// is pressed again.
void Table_Editor::Loaded(const QString& file_name, int shown_rows, std::span<const int> dropped) {
    for (Table& table : tables_)
        *table.setup.copied = false;
    Show_Table(0);
    for (const Table& table : tables_)
        table.view->setCurrentIndex(table.model->index(0, 1));
    // The keyboard starts in the grid, never on a row button that Space would press.
    tables_.front().view->setFocus();
    // dropped is indexed by table, and entries past tables_ or of 0 or less are skipped. With
    // shown_rows 100 and 5 dropped, the notice reads held 105, shown 100, lost 5. A named table
    // gets its name as the third argument.
    for (size_t i = 0; i < tables_.size() && i < dropped.size(); ++i) {
        if (dropped[i] <= 0)
            continue;
        const QString text = state_.Text(setup_.rows_dropped_text);
        const QString held = QString::number(shown_rows + dropped[i]);
        const QString shown = QString::number(shown_rows);
        const QString lost = QString::number(dropped[i]);
        const int name = tables_[i].setup.name_text;
        prompt_.Information(name ? text.arg(file_name, held, state_.Text(name), shown, lost)
                                 : text.arg(file_name, held, shown, lost));
    }
}

// sheet_ exists only after Finish, so Changed and Confirm_Cancel need Finish to have run.
bool Table_Editor::Changed() const {
    return sheet_->History().Changed();
}

bool Table_Editor::Confirm_Cancel() {
    return project::Confirm_Discard(prompt_, Changed(), state_.Text(Str_Exit_Without_Saving));
}

bool Table_Editor::Current(Table*& table, int& row) {
    table = &tables_[size_t(Shown_Table())];
    row = table->view->Current_Row();
    return row >= 0;
}

void Table_Editor::Del_Row() {
    Table* table = nullptr;
    int row = -1;
    if (!Current(table, row))
        return;
    // The row is shown counted from 1, so current row 0 reads as 1; answering No does nothing.
    if (prompt_.Ask_Yes_No(state_.Text(setup_.confirm_delete_text) + QString::number(row + 1)))
        project::Del_Row(Grid(*table), row, table->setup.preset);
}

void Table_Editor::Ins_Row() {
    Table* table = nullptr;
    int row = -1;
    if (Current(table, row))
        project::Insert_Row(Grid(*table), row, table->setup.preset, state_.String_Table, prompt_);
}

void Table_Editor::Copy_Row() {
    Table* table = nullptr;
    int row = -1;
    if (!Current(table, row))
        return;
    project::Copy_Row(Grid(*table), row, state_.Row_Clipboard);
    // A row pastes only into the grid it was copied from.
    for (Table& other : tables_)
        *other.setup.copied = &other == table;
}

void Table_Editor::Paste_Row() {
    Table* table = nullptr;
    int row = -1;
    if (Current(table, row))
        project::Paste_Row(Grid(*table), row, *table->setup.copied, state_.Row_Clipboard,
                           state_.String_Table, prompt_);
}

// row counts from 1: it is clamped to 1..rowCount, then made 0-based. column is clamped to
// 1..columnCount-1, so the row-number column 0 is never chosen. With 10 rows, row 99 gives index 9
// and column 0 becomes 1.
void Table_Editor::Select_Cell(int table, int row, int column) {
    const QAbstractItemModel& model = *tables_[size_t(table)].model;
    Show_Cell(table, model.index(std::clamp(row, 1, model.rowCount()) - 1,
                                 std::clamp(column, 1, model.columnCount() - 1)));
}

void Table_Editor::Show_Cell(int table, const QModelIndex& cell) {
    Show_Table(table);
    View(table)->Show_Cell(cell);
}

bool Table_Editor::Confirm_Table_End(int table, const std::function<bool(int)>& ends_table,
                                     int question_text, int column) {
    const Table& shown = tables_[size_t(table)];
    // The helper gets the row count, the dialog's test for the ending row and a test for rows
    // holding data; its result decides the question and gives end_row.
    const project::Table_End end =
        project::Find_Table_End(shown.model->rowCount(), ends_table,
                                [&](int row) { return project::Row_In_Use(Grid(shown), row); });
    QString question = state_.Text(question_text);
    // With several tables the name tells which one the question is about.
    if (const int name = shown.setup.name_text)
        question.prepend(QStringLiteral("[%1] ").arg(state_.Text(name)));
    if (project::Confirm_Table_End(prompt_, end, question))
        return true;
    // On No the ending row's table is brought into sight, its row selected and the grid focused,
    // so the user can deal with the rows below it.
    Show_Table(table);
    shown.view->setCurrentIndex(shown.model->index(end.end_row, column));
    shown.view->selectRow(end.end_row);
    shown.view->setFocus();
    return false;
}

} // namespace sheet
