/*
 * Holds one grid's rows as text fields and serves them to the shared Rows_Model machinery. Field
 * maps a grid column to the member of a row, and cell data, check state and text edits all read
 * and write through it. The table given at construction picks the header ids and the Data Type
 * choices.
 */
#include "bacnet/bacnet_access_model.h"

#include "bacnet/eng_units.h"
#include "lang/string_table.h"
#include "project/grid_roles.h"

namespace bacnet {

namespace {

using Header_Ids = std::array<int, BACnet_Access_Model::Column_Count>;
constexpr Header_Ids Read_Header_Ids{1316, 1317, 1318, 1319, 1320, 1321, 1322, 1361, 1323};
constexpr Header_Ids Write_Header_Ids{1324, 1325, 1326, 1327, 1328, 1329, 1330, 1362, 1331};

} // namespace

// Header ids are chosen by table here; their texts come later from Set_Lang.
BACnet_Access_Model::BACnet_Access_Model(Access_Table table, QObject* parent)
    : Rows_Model(table == Access_Table::Read ? Read_Header_Ids : Write_Header_Ids, {}, parent),
      table_(table) {}

void BACnet_Access_Model::Set_Lang(const lang::String_Table& texts) {
    Set_Header_Texts(texts);
}

// Cuts @p rows to @p row_count, then pads with default rows: 3 rows and a count of 1000 give 3
// filled and 997 empty rows. The model reset makes the views drop everything they knew about the
// old rows.
void BACnet_Access_Model::Set_Rows(const QList<BACnet_Access_Row>& rows, int row_count) {
    beginResetModel();
    rows_ = rows.mid(0, row_count);
    rows_.resize(row_count);
    endResetModel();
}

// A snapshot of every row, for the base model to keep.
QVariant BACnet_Access_Model::Take_Rows() const {
    return QVariant::fromValue(rows_);
}

// A snapshot with a different row count, or an empty grid, is ignored; the row number column is
// left out of dataChanged because it does not come from the rows.
void BACnet_Access_Model::Put_Rows(const QVariant& rows) {
    const auto values = rows.value<QList<BACnet_Access_Row>>();
    if (values.size() != rows_.size() || rows_.isEmpty())
        return;
    rows_ = values;
    Q_EMIT dataChanged(index(0, Col_Data_Type), index(rowCount() - 1, Column_Count - 1));
}

// Length_Preset sees the row's current Data Type and Length; a preset, when there is one, goes in
// through setData so the views are told of it.
void BACnet_Access_Model::Apply_Length_Preset(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    const std::optional<QString> preset =
        Length_Preset(table_, rows_[row].Data_Type, rows_[row].Length);
    if (preset)
        setData(index(row, Col_Length), *preset, Qt::EditRole);
}

bool BACnet_Access_Model::Is_Check_Column(int column) {
    return column == Col_Swap || column == Col_Swap_Word;
}

int BACnet_Access_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

const QString* BACnet_Access_Model::Field(int row, int column) const {
    return const_cast<BACnet_Access_Model*>(this)->Field(row, column);
}

QString* BACnet_Access_Model::Field(int row, int column) {
    BACnet_Access_Row& r = rows_[row];
    switch (column) {
    case Col_Data_Type:
        return &r.Data_Type;
    case Col_Eng_Unit:
        return &r.Eng_Unit;
    case Col_Position:
        return &r.Position;
    case Col_Start_Bit:
        return &r.Bit;
    case Col_Length:
        return &r.Length;
    case Col_Swap:
        return &r.Swap;
    case Col_Swap_Word:
        return &r.SwapWord;
    case Col_Mnemonic:
        return &r.Mnemonic;
    default:
        return nullptr;
    }
}

// The Choices_Role gives drop-down lists only for Data Type, Position and Start Bit. Check columns
// expose their text only to the edit role, leaving the display to the check state.
QVariant BACnet_Access_Model::Cell_Data(int row, int column, int role) const {
    if (role == project::Choices_Role) {
        if (column == Col_Data_Type)
            return Data_Type_Choices(table_);
        if (column == Col_Position)
            return Position_Choices();
        if (column == Col_Start_Bit)
            return Start_Bit_Choices();
        return {};
    }
    const QString& text = *Field(row, column);
    if (Is_Check_Column(column))
        return role == Qt::EditRole ? QVariant(text) : QVariant();
    if (role == Qt::DisplayRole && column == Col_Eng_Unit)
        return Unit_Display(text); // the number is what is edited and stored
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text;
    return {};
}

} // namespace bacnet
