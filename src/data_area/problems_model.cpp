/*
 * Presents a list of Problem records as a flat, read-only Qt table model. Set_Problems swaps the
 * whole list in with a model reset. data() builds each cell from the record on demand. Column
 * names come in two kinds. For grid tables they are read from the header texts of the HART and
 * BACnet table models. For the ParGen record they are read from the captions of the communication
 * settings. Retranslate refreshes those cached header lists and tells views to repaint headers and
 * cells.
 */
#include "data_area/problems_model.h"

#include "bacnet/bacnet_access_model.h"
#include "comm/pargen_record.h"
#include "hart/hart_variables_model.h"
#include "lang/string_table.h"

namespace data_area {

namespace {

// The tables' names as their dialogs show them.
constexpr int Str_HART_Table = 27;
using bacnet::Str_Read_Table;
using bacnet::Str_Write_Table;

// The list index equals the model's column index, which is how Column_Title can use a Problem's
// grid column directly; simplified() folds line breaks in multi-line headers into single blanks.
QStringList Headers(const QAbstractItemModel& model) {
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers
            << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().simplified();
    return headers;
}

// The caption of the communication setting stored in @p element ("" when it has none).
QString Setting_Caption(const QString& element, const lang::String_Table& texts) {
    // Takes the first field whose element matches. An octets field also matches its name plus one
    // digit 1 to 4, so a field "X" answers "X1" through "X4" but not "X5" or "X12".
    for (const comm::ParGen_Field& field : comm::ParGen_Fields()) {
        const QLatin1String name(field.element);
        const bool octet = field.octets && element.size() == name.size() + 1 &&
                           element.startsWith(name) && element.back() >= u'1' &&
                           element.back() <= u'4';
        if (field.caption == 0 || (element != name && !octet))
            continue;
        // Trailing colons of a label are cut, so "Port:" or "Port: :" both give "Port".
        QString caption = texts.Text(field.caption).trimmed();
        while (caption.endsWith(u':'))
            caption = caption.chopped(1).trimmed();
        return caption;
    }
    return {};
}

} // namespace

Problems_Model::Problems_Model(const lang::String_Table& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {
    // Fills the header lists before any problem is shown, since Column_Title reads them.
    Retranslate();
}

void Problems_Model::Set_Problems(const QList<Problem>& problems) {
    beginResetModel();
    problems_ = problems;
    endResetModel();
}

int Problems_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(problems_.size());
}

int Problems_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column_Count;
}

QVariant Problems_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= problems_.size())
        return {};
    const Problem& f = problems_[index.row()];
    // Answered for every column, so a delegate can colour a whole row from any cell.
    if (role == Severity_Role)
        return static_cast<int>(f.severity);
    // Plain text: the tooltips of the program show it as it stands.
    if (role == Qt::ToolTipRole)
        return index.column() == Col_Message ? QVariant(f.message) : QVariant();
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
        return Table_Title(f.table);
    case Col_Row:
        // Row 0 means the problem has no row, so the cell stays empty rather than showing 0.
        return f.row > 0 ? QVariant(f.row) : QVariant();
    case Col_Column:
        return Column_Title(f);
    default:
        return f.message;
    }
}

QVariant Problems_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The seven section titles are consecutive text ids starting at Str_First_Problem_Column, in
    // the order of the Column enum.
    return texts_.Text(Str_First_Problem_Column + section);
}

void Problems_Model::Retranslate() {
    // Throwaway table models set to the current language give the exact header texts their dialogs
    // show.
    hart::HART_Variables_Model hart;
    hart.Set_Lang(texts_);
    hart_headers_ = Headers(hart);
    bacnet::BACnet_Access_Model read(bacnet::Access_Table::Read);
    read.Set_Lang(texts_);
    read_headers_ = Headers(read);
    bacnet::BACnet_Access_Model write(bacnet::Access_Table::Write);
    write.Set_Lang(texts_);
    write_headers_ = Headers(write);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, Column_Count - 1);
    // Guarded because index(rowCount() - 1, ...) on an empty list would be an invalid index.
    if (!problems_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, Column_Count - 1));
}

QString Problems_Model::Table_Title(Project_Table table) const {
    switch (table) {
    case Project_Table::HART_Variables:
        return texts_.Text(Str_HART_Table);
    case Project_Table::BACnet_in_Read:
        return texts_.Text(Str_Read_Table);
    case Project_Table::BACnet_in_Write:
        return texts_.Text(Str_Write_Table);
    case Project_Table::None:
        break;
    }
    return {};
}

QString Problems_Model::Column_Title(const Problem& problem) const {
    const QStringList* headers = nullptr;
    switch (problem.table) {
    case Project_Table::HART_Variables:
        headers = &hart_headers_;
        break;
    case Project_Table::BACnet_in_Read:
        headers = &read_headers_;
        break;
    case Project_Table::BACnet_in_Write:
        headers = &write_headers_;
        break;
    case Project_Table::None:
        break;
    }
    // Index 0 and anything past the header list fall through, so a stale column number shows the
    // stored name instead of a wrong header.
    if (headers && problem.column > 0 && problem.column < headers->size())
        return headers->at(problem.column);
    // Only ParGen problems name a communication setting; an element with no caption, or any other
    // file, shows column_name as stored.
    if (problem.file == Project_File::ParGen && !problem.column_name.isEmpty())
        if (const QString caption = Setting_Caption(problem.column_name, texts_);
            !caption.isEmpty())
            return caption;
    return problem.column_name;
}

} // namespace data_area
