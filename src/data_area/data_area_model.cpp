/*
 * Presents the data area map as a table of cells, Bytes_Per_Row bytes to a row. Set_Map swaps in a
 * whole map under a model reset, and every other method reads that copy. data() turns a cell into
 * a byte through Byte_At and answers the byte's use, whether it is read, and its tooltip. Target
 * picks the row that a click on a byte should open.
 */
#include "data_area/data_area_model.h"

#include "hart/hart_variables_model.h"
#include "lang/string_table.h"

namespace data_area {

namespace {

constexpr int Str_Byte = 1740;
constexpr int Str_HART_Row = 1741;
constexpr int Str_Command_Row = 1742;
constexpr int Str_Diagnostic = 1743;
constexpr int Str_Read_Row = 1744;
constexpr int Str_Write_Row = 1745;
constexpr int Str_Bit = 1746;

constexpr int Area_Size = base::Data_Area_Size;

// The bit a binary object takes, or -1 for a whole byte.
int Single_Bit(uint8_t bits) {
    // Only a mask with exactly one set bit names that bit: 0x20 gives 5, while 0xFF or 0x03 give
    // -1.
    for (int bit = 0; bit < 8; ++bit)
        if (bits == (1u << bit))
            return bit;
    return -1;
}

} // namespace

Data_Area_Model::Data_Area_Model(const lang::String_Table& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {}

void Data_Area_Model::Set_Map(const Data_Area_Map& map) {
    // A reset makes attached views drop every cached cell, since any byte may have changed.
    beginResetModel();
    map_ = map;
    endResetModel();
}

int Data_Area_Model::Byte_At(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    // Row 2, column 5 gives byte 2 × 32 + 5 = 69. Cells of the last row that lie past the area
    // give -1.
    const int byte = index.row() * Bytes_Per_Row + index.column();
    return byte < Area_Size ? byte : -1;
}

Data_Area_Model::Use Data_Area_Model::Use_Of(int byte) const {
    const Byte_Users& users = map_.bytes[static_cast<size_t>(byte)];
    // Checks run strongest first. A byte written by HART and also read reports HART_Written, and
    // its read shows only through Read_Role.
    if (users.Conflict())
        return Conflict;
    if (!users.write.isEmpty())
        return BACnet_Written;
    if (!users.hart.isEmpty() || users.diagnostic)
        return HART_Written;
    if (!users.read.isEmpty())
        return BACnet_Read;
    return Unused;
}

QString Data_Area_Model::Users_Text(int byte) const {
    const Byte_Users& users = map_.bytes[static_cast<size_t>(byte)];
    QStringList lines{texts_.Text(Str_Byte).arg(byte)};
    for (const HART_Writer& writer : users.hart)
        lines << texts_.Text(writer.command ? Str_Command_Row : Str_HART_Row).arg(writer.row);
    if (users.diagnostic)
        lines << texts_.Text(Str_Diagnostic);
    const auto objects = [&](const QList<Object_User>& list, int id) {
        for (const Object_User& user : list) {
            QString line = texts_.Text(id).arg(user.row);
            // A bit is named only for a single-bit object; whole-byte users show just their row.
            if (const int bit = Single_Bit(user.bits); bit >= 0)
                line += QStringLiteral(", ") + texts_.Text(Str_Bit).arg(bit);
            lines << line;
        }
    };
    objects(users.read, Str_Read_Row);
    objects(users.write, Str_Write_Row);
    // When only the heading line stands, the byte gets the text the legend shows beside the Unused
    // swatch.
    if (lines.size() == 1)
        lines << texts_.Text(Str_First_Use);
    return lines.join(u'\n');
}

Problem Data_Area_Model::Target(int byte) const {
    Problem target;
    // An out-of-range byte returns the default Problem, whose row is 0.
    if (byte < 0 || byte >= Area_Size)
        return target;
    const Byte_Users& users = map_.bytes[static_cast<size_t>(byte)];
    if (!users.hart.isEmpty()) {
        target.file = Project_File::HART_Variables;
        target.table = Project_Table::HART_Variables;
        target.row = users.hart.front().row;
        target.column = hart::HART_Variables_Model::Col_Position;
    } else if (!users.write.isEmpty() || !users.read.isEmpty()) {
        const bool write = !users.write.isEmpty();
        target.file = Project_File::BACnet_Slave;
        target.table = write ? Project_Table::BACnet_in_Write : Project_Table::BACnet_in_Read;
        target.row = (write ? users.write : users.read).front().row;
        // Attribute columns count from 1 here, as in the problem list, so Position is its
        // attribute index plus one.
        target.column = bacnet::Attr_Position + 1;
    }
    return target;
}

int Data_Area_Model::rowCount(const QModelIndex& parent) const {
    // Rounds up so a last, partly filled row still appears.
    return parent.isValid() ? 0 : (Area_Size + Bytes_Per_Row - 1) / Bytes_Per_Row;
}

int Data_Area_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Bytes_Per_Row;
}

QVariant Data_Area_Model::data(const QModelIndex& index, int role) const {
    const int byte = Byte_At(index);
    if (byte < 0)
        return {};
    switch (role) {
    case Use_Role:
        return static_cast<int>(Use_Of(byte));
    case Read_Role:
        return !map_.bytes[static_cast<size_t>(byte)].read.isEmpty();
    case Qt::ToolTipRole:
        return Users_Text(byte); // plain lines: the program's tooltips show them as they stand
    default:
        return {};
    }
}

QVariant Data_Area_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // The vertical header shows each row's first byte: section 3 shows 96.
    return orientation == Qt::Vertical ? section * Bytes_Per_Row : section;
}

} // namespace data_area
