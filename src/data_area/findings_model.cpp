/*
 * Lists findings as a table. Set_Findings replaces the whole list under a model reset, and data()
 * answers the display text per column, a severity role, and a tooltip only on the message column.
 * Retranslate re-announces the headers and severity cells after a language change, because only
 * they come from the string table.
 */
#include "data_area/findings_model.h"

#include "lang/string_table.h"

namespace data_area {

namespace {

constexpr int Str_First_Header = 1704; // Severity, Code, File, Table, Row, Column, Message
constexpr int Str_Error = 1711;
constexpr int Str_Warning = 1712;

} // namespace

Findings_Model::Findings_Model(const lang::String_Table& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {}

void Findings_Model::Set_Findings(const QList<Finding>& findings) {
    beginResetModel();
    findings_ = findings;
    endResetModel();
}

int Findings_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(findings_.size());
}

int Findings_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column_Count;
}

QVariant Findings_Model::data(const QModelIndex& index, int role) const {
    // The row is checked against the list too, since a stale index may outlive a smaller list.
    if (!index.isValid() || index.row() >= findings_.size())
        return {};
    const Finding& f = findings_[index.row()];
    if (role == Severity_Role)
        return static_cast<int>(f.severity);
    if (role == Qt::ToolTipRole)
        return index.column() == Col_Message ? Plain_Tooltip(f.message) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Col_Severity:
        return texts_.Text(f.severity == Severity::Error ? Str_Error : Str_Warning);
    case Col_Code:
        return f.code;
    case Col_File:
        return QLatin1String(File_Name(f.file));
    case Col_Table:
        return QLatin1String(Table_Name(f.table));
    case Col_Row:
        // A row of 0 or below, as on a finding about a whole file, shows an empty cell.
        return f.row > 0 ? QVariant(f.row) : QVariant();
    case Col_Column:
        return f.column_name;
    default:
        return f.message;
    }
}

QVariant Findings_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Header texts have consecutive ids: section n takes Str_First_Header + n.
    return texts_.Text(Str_First_Header + section);
}

void Findings_Model::Retranslate() {
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, Column_Count - 1);
    // With no findings, rowCount() - 1 would be -1 and the index invalid, so no change is
    // signalled.
    if (!findings_.isEmpty())
        Q_EMIT dataChanged(index(0, Col_Severity), index(rowCount() - 1, Col_Severity));
}

} // namespace data_area
