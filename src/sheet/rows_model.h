#pragma once

#include "project/row_snapshots.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <span>

namespace lang {
class String_Table;
}

namespace sheet {

/// @brief What the models of the table editors' grids share: column 0 the row number, the
/// column titles (and hints) from the string table, read-only cells, and the check boxes,
/// whose state is read and set through Qt::CheckStateRole alone, from the field of the row
/// that holds it. A model says which columns are check boxes, reads and writes its rows'
/// fields, and follows a change with its own rules.
class Rows_Model : public QAbstractTableModel, public project::Row_Snapshots {
public:
    /// Column titles and hints (of columns 1 on; none when @p hint_ids is empty).
    void Set_Header_Texts(const lang::String_Table& texts);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    /// @p header_ids: the title of each column, column 0 first; @p hint_ids those of the
    /// columns after it.
    Rows_Model(std::span<const int> header_ids, std::span<const int> hint_ids, QObject* parent);

    virtual bool Is_Check(int column) const = 0;
    virtual bool Checked(int row, int column) const = 0;
    virtual void Set_Checked(int row, int column, bool checked) = 0;
    /// Any other role of a data cell (text, choices, marks); also Qt::EditRole of a check box.
    virtual QVariant Cell_Data(int row, int column, int role) const = 0;
    /// Takes the text of a data cell; false when the cell takes none.
    virtual bool Set_Text(int row, int column, const QString& text) = 0;
    /// A data cell whose text can be typed.
    virtual bool Is_Editable(int row, int column) const = 0;
    /// The rules that follow a change of a cell, after its dataChanged.
    virtual void Cell_Changed(int /*row*/, int /*column*/) {}

private:
    std::span<const int> header_ids_;
    std::span<const int> hint_ids_;
    QStringList headers_;
    QStringList hints_;
};

} // namespace sheet
