#pragma once

#include "bacnet/bacnet_access.h"
#include "project/csv.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <array>

namespace lang {
class String_Table;
}

namespace bacnet {

/// "%1 was not imported, the tables are unchanged:"
inline constexpr int Str_Csv_Refused = 1394;

/// The fixed titles of a BACnet point list, in column order: `Table`, then the grids' English
/// headers.
const QStringList& BACnet_Csv_Titles();

/// @brief Both tables as one point list: the header row, then the read table's rows and the
/// write table's, each marked `Read` or `Write` and listed down to its last row in use, every
/// value as the grid holds it (check boxes "Y", "N" or empty).
QByteArray Export_BACnet_Csv(const QList<BACnet_Access_Row>& read_rows,
                             const QList<BACnet_Access_Row>& write_rows);

struct BACnet_Csv_Import {
    std::array<QList<BACnet_Access_Row>, 2> tables; // read, write; empty when refused
    QList<project::Csv_Problem> problems;           // every failing line; empty when accepted
};

/// @brief Reads a point list as the new tables. Each cell takes what typing would give it (a
/// drop-down one of its choices, a check box Y/N, 1/0, true/false, x/empty); lines without a
/// text are passed over; then the dialog's validation runs on the result, with the object
/// limit of @p desc_lenght. Any problem refuses the whole list, and every failing line is
/// listed.
BACnet_Csv_Import Import_BACnet_Csv(QByteArrayView bytes, bool desc_lenght,
                                    const lang::String_Table& texts);

/// @brief Writes the tables of @p bacnet_slave_path (as the dialog would show them with the
/// option of @p par_gen_path) to @p csv_path atomically. Empty on success, else the message.
[[nodiscard]] QString Export_BACnet_Csv_File(const QString& par_gen_path,
                                             const QString& bacnet_slave_path,
                                             const QString& csv_path,
                                             const lang::String_Table& texts);

/// @brief Imports @p csv_path and, only when every line passes, saves both tables to
/// @p bacnet_slave_path. Empty on success; else the message of a file that could not be read
/// or written, or with @p problems filled, the refusal.
[[nodiscard]] QString Import_BACnet_Csv_File(const QString& csv_path, const QString& par_gen_path,
                                             const QString& bacnet_slave_path,
                                             const lang::String_Table& texts,
                                             QList<project::Csv_Problem>& problems);

} // namespace bacnet
