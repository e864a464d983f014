#pragma once

#include "bacnet/bacnet_access.h"
#include "base/converter_facts.h"
#include "comm/pargen_record.h"
#include "hart/hart_variables.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace lang {
class String_Table;
}

namespace data_area {

using base::HART_Value_Bytes;
/// Bytes of the HART diagnostic from its position.
inline constexpr int Diagnostic_Bytes = 2;
/// All eight bits of a byte.
inline constexpr uint8_t Whole_Byte = 0xFF;

/// @brief The project's three files as this model reads them, each through its owner.
/// A file that cannot be read leaves its part empty and its error in Load_Errors.
struct Area_Project {
    bool ParGen_Loaded = false;
    comm::ParGen_Record ParGen;                            // as the dialog shows it
    QList<hart::HART_Variable_Row> HART_Rows;              // as the dialog shows them
    QList<hart::HART_Variable_Texts> HART_Converter_Texts; // as the compile reads them
    int HART_Row_Count = 0; // rows the file holds (more than the grid's 100 is refused)
    bacnet::BACnet_Access_File BACnet;
    QString ParGen_Error;
    QString HART_Error;
    QString BACnet_Error;

    bool Long_Names() const;
    bool Diagnostic_Enabled() const;
    /// The diagnostic's position, or -1 when it is off or not a position of the area.
    int Diagnostic_Position() const;
};

/// Reads the files of @p folder (each may be missing).
Area_Project Read_Area_Project(const QString& folder, const lang::String_Table& texts);

/// One HART row writing a byte. A command row marks only its Position: its answer length is
/// not known.
struct HART_Writer {
    int row = 0; // from 1
    bool command = false;
};

/// One BACnet object using a byte: its row (from 1) in its table and the bits it takes.
struct Object_User {
    int row = 0;
    uint8_t bits = Whole_Byte;
};

/// Who uses one byte of the data area.
struct Byte_Users {
    QList<HART_Writer> hart;
    QList<Object_User> read;
    QList<Object_User> write;
    bool diagnostic = false;

    bool Used() const {
        return diagnostic || !hart.isEmpty() || !read.isEmpty() || !write.isEmpty();
    }
    /// Two writers fight over the byte: two HART variable rows, a HART variable row and a write
    /// object, or two write objects sharing a bit (command rows take no part).
    bool Conflict() const;
};

/// The bytes one row covers: first and last byte (last may lie past the area), and the bits
/// it takes in each (a binary object with a Start Bit takes that bit of one byte).
struct Row_Span {
    bool placed = false; // false when the row has no usable position
    int first = 0;
    int last = 0;
    uint8_t bits = Whole_Byte;
};

/// @brief Per byte of the data area, which enabled HART rows write it, which BACnet read and
/// write objects use it and whether the HART diagnostic lies there.
struct Data_Area_Map {
    std::array<Byte_Users, base::Data_Area_Size> bytes;
    QList<Row_Span> hart_spans;                  // per HART row (index = row - 1)
    QList<bool> hart_variable;                   // per HART row: not a command row
    std::array<QList<Row_Span>, 2> object_spans; // per BACnet row of read, write table
    std::array<QList<bool>, 2> is_object;        // the row is an object the image holds
};

/// Span of an enabled HART row with an address; not placed otherwise.
Row_Span HART_Span(const hart::HART_Variable_Row& row);
/// Span of a BACnet row: Length bytes from its Position, a binary object only its bit.
Row_Span Object_Span(const bacnet::BACnet_Access_Row& row);

Data_Area_Map Build_Map(const Area_Project& project);

/// One run of bytes with the same users, for the map listing.
struct Map_Run {
    int first = 0;
    int last = 0;
    QList<int> hart;
    QList<int> read;
    QList<int> write;
};

/// The used bytes as runs of equal users (HART rows, read and write objects), in byte order.
QList<Map_Run> Map_Runs(const Data_Area_Map& map);

} // namespace data_area
