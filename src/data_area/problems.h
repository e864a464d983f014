#pragma once

#include "data_area/area_project.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace lang {
class String_Table;
}

namespace data_area {

// Texts the data-area windows and the report share.
inline constexpr int Str_Problems = 1700;
// Severity, Code, File, Table, Row, Column, Message:
inline constexpr int Str_First_Problem_Column = 1704;
inline constexpr int Str_Error = 1711;
inline constexpr int Str_Warning = 1712;
inline constexpr int Str_Close = 1713;
inline constexpr int Str_Refresh = 1717;
// Unused, HART written, BACnet read, BACnet written, Conflict:
inline constexpr int Str_First_Use = 1747;

enum class Severity { Error, Warning };

/// The project files, in the order of the steps.
enum class Project_File { ParGen, HART_Variables, BACnet_Slave };

/// The tables of the project files; None for the communication record.
enum class Project_Table { None, HART_Variables, BACnet_in_Read, BACnet_in_Write };

/// @brief One problem of the project: what it is and where, as the dialogs number rows and
/// columns. The code is a stable word other tools rely on ("overlap-hart" ...).
struct Problem {
    Severity severity = Severity::Error;
    QString code;
    Project_File file = Project_File::ParGen;
    Project_Table table = Project_Table::None;
    int row = 0;    // from 1; 0 when the problem is about no row (the record file, a whole file)
    int column = 0; // grid column of the table (1 ..); 0 when none
    int check = 0;  // communication settings: the failing check's message id
    QString column_name; // attribute of the row or element of the record; empty when none
    QString message;
};

const char* Severity_Name(Severity severity); // "error", "warning"
const char* File_Name(Project_File file);     // "ParGen.xml" ...
const char* Table_Name(Project_Table table);  // "", "HART_Variables", "BACnet_in_Read" ...

/// @brief Every problem of a project read into @p project and mapped into @p map: the failures
/// of the dialogs' own checks and the problems of the data area, errors first, then warnings,
/// each in file order (files in step order, then table, row and column).
QList<Problem> Find_Problems(const Area_Project& project, const Data_Area_Map& map,
                             const lang::String_Table& texts);

/// @brief A problem's place in the list's order: severity (from bit 40), file, table and row in
/// the first number; column and the problem's index in the second.
using Problem_Key = std::pair<uint64_t, uint64_t>;
/// Sorts @p keys ascending, as std::sort would (the keys are distinct).
void Sort_Problem_Keys(std::vector<Problem_Key>& keys);

/// Reads the project of @p folder and finds its problems.
QList<Problem> Lint_Project(const QString& folder, const lang::String_Table& texts);

/// True when any problem is an error.
bool Has_Errors(const QList<Problem>& problems);

/// @brief @p text for a tooltip, shown as it stands: a tooltip would otherwise take text that
/// looks like markup for rich text.
QString Plain_Tooltip(const QString& text);

/// One line per problem: severity, code, file, table, row, column, message, TAB-separated.
QString Problems_Text(const QList<Problem>& problems);
/// A JSON array of objects with the keys severity, code, file, table, row, column, message.
QByteArray Problems_Json(const QList<Problem>& problems);

/// Takes the output of a long list a piece at a time.
using Write_Bytes = std::function<void(QByteArrayView bytes)>;
/// Bytes of a piece the writers below hand on at a time (more for one larger problem).
inline constexpr qsizetype Output_Piece = 64 * 1024;
/// Problems_Text() as UTF-8, handed to @p write in pieces, for the command line.
void Write_Problems_Text(const QList<Problem>& problems, const Write_Bytes& write,
                         qsizetype piece = Output_Piece);
/// Problems_Json(), handed to @p write in pieces.
void Write_Problems_Json(const QList<Problem>& problems, const Write_Bytes& write,
                         qsizetype piece = Output_Piece);

/// One line per run: first, last, HART rows, read objects, write objects, TAB-separated.
QString Map_Text(const QList<Map_Run>& runs);
/// A JSON array of objects with the keys first, last, hart, read, write.
QByteArray Map_Json(const QList<Map_Run>& runs);

} // namespace data_area

// Texts and numbers only: a list of thousands of problems grows by moving memory.
Q_DECLARE_TYPEINFO(data_area::Problem, Q_RELOCATABLE_TYPE);
