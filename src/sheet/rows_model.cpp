/*
 * Gives the table-editor models their shared cell rules and leaves the rows themselves to
 * subclasses. Column 0 is answered by project::Row_Number_Data, and the check state of a check
 * column by Checked. Every other role goes to Cell_Data. A write goes through Set_Checked or
 * Set_Text, then dataChanged, then Cell_Changed, in that order.
 */
#include "sheet/rows_model.h"

#include "lang/string_table.h"
#include "project/grid_roles.h"

namespace sheet {

// The spans only view the caller's id arrays, which must outlive the model; headers_ gets one
// empty title per column so headerData has an answer before Set_Header_Texts runs.
Rows_Model::Rows_Model(std::span<const int> header_ids, std::span<const int> hint_ids,
                       QObject* parent)
    : QAbstractTableModel(parent), header_ids_(header_ids), hint_ids_(hint_ids) {
    for (size_t column = 0; column < header_ids_.size(); ++column)
        headers_ << QString();
}

void Rows_Model::Set_Header_Texts(const lang::String_Table& texts) {
    headers_.clear();
    hints_.clear();
    for (const int id : header_ids_)
        headers_ << texts.Text(id);
    for (const int id : hint_ids_)
        hints_ << texts.Text(id);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int Rows_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(header_ids_.size());
}

QVariant Rows_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    if (column == 0)
        return project::Row_Number_Data(row, role);
    // The check state is answered here, so Cell_Data never sees Qt::CheckStateRole of a check
    // column.
    if (Is_Check(column) && role == Qt::CheckStateRole)
        return Checked(row, column) ? Qt::Checked : Qt::Unchecked;
    return Cell_Data(row, column, role);
}

bool Rows_Model::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Column 0 holds row numbers and is never written.
    if (!index.isValid() || index.column() == 0)
        return false;
    const int row = index.row();
    const int column = index.column();
    // Only Qt::Checked counts as checked, so a partial state unchecks; any other role, or text the
    // cell refuses, returns false with no signal and no Cell_Changed.
    if (role == Qt::CheckStateRole && Is_Check(column))
        Set_Checked(row, column, value.toInt() == Qt::Checked);
    else if (role != Qt::EditRole || !Set_Text(row, column, value.toString()))
        return false;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    Cell_Changed(row, column);
    return true;
}

Qt::ItemFlags Rows_Model::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Row-number cells can be selected but are never checkable or editable.
    if (index.column() == 0)
        return flags;
    if (Is_Check(index.column()))
        flags |= Qt::ItemIsUserCheckable;
    if (Is_Editable(index.row(), index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant Rows_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headers_.value(section);
    // Hints start at column 1, so section 3 reads hints_[2]; value() gives an empty string past
    // the list's end.
    if (role == Qt::ToolTipRole && !hint_ids_.empty() && section >= 1)
        return hints_.value(section - 1);
    // With no hints the tooltip is empty rather than the base class's answer.
    if (role == Qt::ToolTipRole)
        return {};
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace sheet
