#pragma once

#include "hart/hart_variables.h"
#include "project/csv.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace lang {
class String_Table;
}

namespace hart {

/// "%1 was not imported, the table is unchanged:"
inline constexpr int Str_Csv_Refused = 1284;

/// The fixed titles of a HART point list, in column order: the grid's English headers.
const QStringList& HART_Csv_Titles();

/// @brief The rows as a point list: the header row, then one line per table row down to the
/// last row holding a text, each value as the grid shows it (check boxes "Y" / "N").
QByteArray Export_HART_Csv(const QList<HART_Variable_Row>& rows);

struct HART_Csv_Import {
    QList<HART_Variable_Row> rows;        // the new table; empty when refused
    QList<project::Csv_Problem> problems; // every failing line; empty when accepted
};

/// @brief Reads a point list as the new table. Each cell takes what typing would give it (a
/// drop-down one of its choices, a check box Y/N, 1/0, true/false, x/empty); lines without a
/// text are passed over; then the dialog's validation runs on the result. Any problem refuses
/// the whole list, and every failing line is listed.
HART_Csv_Import Import_HART_Csv(QByteArrayView bytes, const lang::String_Table& texts);

/// @brief Writes the table of @p hart_variables_path (as the dialog would show it) to
/// @p csv_path atomically. Empty on success, else the message.
[[nodiscard]] QString Export_HART_Csv_File(const QString& hart_variables_path,
                                           const QString& csv_path,
                                           const lang::String_Table& texts);

/// @brief Imports @p csv_path and, only when every line passes, saves the table to
/// @p hart_variables_path. Empty on success; else the message of a file that could not be
/// read or written, or with @p problems filled, the refusal.
[[nodiscard]] QString Import_HART_Csv_File(const QString& csv_path,
                                           const QString& hart_variables_path,
                                           const lang::String_Table& texts,
                                           QList<project::Csv_Problem>& problems);

} // namespace hart
