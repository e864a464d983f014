/*
 * Turns HART variables found by a scan import into BACnet read-table objects. Each imported HART
 * row gets the next free bytes of the data area. Each row also gets a new read-table row with a
 * short name that no served name already uses. Create_Scan_Objects refuses the whole import when
 * the read table or the data area lacks room. Project_Scan_Objects keeps the created objects
 * waiting between Make and Save. On Save it reloads the BACnet file, appends only the objects
 * whose HART rows survived, and writes the file once.
 */
#include "data_area/scan_objects.h"

#include "bacnet/hart_units.h"
#include "bacnet/served_names.h"
#include "base/converter_facts.h"
#include "base/numbers.h"
#include "data_area/area_project.h"

#include <algorithm>

namespace data_area {

namespace {

constexpr int Area_Size = base::Data_Area_Size;
const QString Suffix_Mark = QStringLiteral("~");

// Upper-cases the first letter of each blank-separated word: "primary variable" gives "PV".
QString Initials(const QString& text) {
    QString initials;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        initials += word.front().toUpper();
    return initials;
}

// The name with its tag part (before the last blank) cut to make room for @p suffix.
QString With_Tag_Suffix(const QString& name, const QString& suffix, int limit) {
    // Cuts the part before the last blank and keeps the tail. Example: "TT101 PV", suffix "~2",
    // limit 8 gives tag "TT101", tail " PV", room 3, result "TT1~2 PV". A name with no blank, or
    // one starting with a blank, is all tag.
    const qsizetype blank = name.lastIndexOf(u' ');
    const QString tag = blank > 0 ? name.left(blank) : name;
    const QString tail = blank > 0 ? name.mid(blank) : QString();
    const qsizetype room = std::max<qsizetype>(0, limit - suffix.size() - tail.size());
    return (tag.left(room) + suffix + tail).left(limit);
}

// One past the last byte a HART row or an object uses (0 for an empty area).
int Used_End(const QList<hart::HART_Variable_Row>& hart_rows,
             const QList<bacnet::BACnet_Access_Row>& read_rows,
             const QList<bacnet::BACnet_Access_Row>& write_rows, int diagnostic_position) {
    // Begins after the diagnostic block when one is placed, so new values never overlap it.
    int end = diagnostic_position >= 0 ? diagnostic_position + Diagnostic_Bytes : 0;
    for (const hart::HART_Variable_Row& row : hart_rows) {
        const qint64 position = base::Int_Or_Minus_One(row.Position);
        if (row.Device_Address.trimmed().isEmpty() || position < 0 || position >= Area_Size)
            continue;
        // A command row takes one byte; every other placed row takes a whole value. Rows with no
        // address or a position outside the area are ignored.
        const int bytes = hart::Is_Command_Row(row) ? 1 : HART_Value_Bytes;
        end = std::max(end, int(position) + bytes);
    }
    for (const QList<bacnet::BACnet_Access_Row>* rows : {&read_rows, &write_rows})
        for (const bacnet::BACnet_Access_Row& row : *rows) {
            // In-use rows form a prefix of each table, so the first unused row ends the scan.
            if (!row.In_Use())
                break;
            const Row_Span span = Object_Span(row);
            // End is the highest used byte plus one; gaps below it are not reused.
            if (span.placed)
                end = std::max(end, span.last + 1);
        }
    return end;
}

// Counts the leading in-use rows up to the first unused one.
qsizetype Rows_In_Use(const QList<bacnet::BACnet_Access_Row>& rows) {
    const auto end =
        std::find_if(rows.begin(), rows.end(),
                     [](const bacnet::BACnet_Access_Row& row) { return !row.In_Use(); });
    return end - rows.begin();
}

QStringList Served_Names(const QList<bacnet::BACnet_Access_Row>& rows, qsizetype count, int limit) {
    QStringList names;
    for (qsizetype i = 0; i < count; ++i)
        names << bacnet::Served_Text(rows[i].Mnemonic, limit);
    return names;
}

} // namespace

QString Short_Object_Name(const QString& device_name, const QString& var_code, int limit) {
    const QString trimmed = device_name.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    // Only the first word of the device name is kept. Example: "TT101 boiler" with "primary
    // variable" gives "TT101 PV". When that exceeds the limit the tag is cut and the initials
    // kept.
    const QString tag = blank > 0 ? trimmed.left(blank) : trimmed;
    const QString initials = Initials(var_code);
    if (tag.isEmpty())
        return initials.left(limit);
    return With_Tag_Suffix(tag + u' ' + initials, QString(), limit);
}

QString Unique_Object_Name(const QString& name, const QStringList& taken, int limit) {
    const auto is_taken = [&](const QString& candidate) {
        return taken.contains(bacnet::Served_Text(candidate, limit));
    };
    if (!is_taken(name))
        return name;
    // Tries "~2", "~3" and so on in order, cutting the tag each time to keep within the limit,
    // until the served form is free.
    for (int n = 2;; ++n) {
        const QString candidate = With_Tag_Suffix(name, Suffix_Mark + QString::number(n), limit);
        if (!is_taken(candidate))
            return candidate;
    }
}

QString Scan_Object_Name(const QString& mnemonic, const hart::Scan_Variable& variable,
                         const QStringList& taken, bool long_names) {
    const int limit = base::Object_Name_Chars(long_names);
    // With long names the row's own Mnemonic reads best, where the converter serves it whole.
    if (long_names && !mnemonic.isEmpty() && mnemonic.size() <= limit &&
        !taken.contains(bacnet::Served_Text(mnemonic, limit)))
        return mnemonic;
    return Unique_Object_Name(Short_Object_Name(variable.Device_Name, variable.Var_Code, limit),
                              taken, limit);
}

bacnet::BACnet_Access_Row Scan_Object(const hart::HART_Variable_Row& row, int bacnet_unit,
                                      const QString& name) {
    bacnet::BACnet_Access_Row object;
    // Integer Value when the row converts to an integer, else Analog Input.
    object.Data_Type =
        row.Conv_Int ? QStringLiteral("Integer Value") : QStringLiteral("Analog Input");
    object.Eng_Unit = QString::number(bacnet_unit);
    object.Position = row.Position;
    object.Bit = QStringLiteral("0");
    object.Length = QString::number(HART_Value_Bytes);
    // The converter stores a value most significant byte first, all four reversed with Swap.
    const QString swap = row.Swap ? QStringLiteral("Y") : QStringLiteral("N");
    // One Y or N drives both byte and word swap.
    object.Swap = swap;
    object.SwapWord = swap;
    object.Mnemonic = name;
    return object;
}

Scan_Objects_Result Create_Scan_Objects(QList<hart::HART_Variable_Row>& hart_rows,
                                        const hart::Scan_Import_Result& import,
                                        const QList<hart::Scan_Variable>& variables,
                                        QList<bacnet::BACnet_Access_Row>& read_rows,
                                        const QList<bacnet::BACnet_Access_Row>& write_rows,
                                        bool long_names, int diagnostic_position) {
    Scan_Objects_Result result;
    const int count = import.imported;
    const qsizetype read_used = Rows_In_Use(read_rows);
    const qsizetype write_used = Rows_In_Use(write_rows);
    const qsizetype table_rows = bacnet::Table_Rows(long_names);
    // The second term is never larger than the first, so read and write objects share one
    // capacity. Example: 100 rows, 60 read, 30 write leave room 10; importing 15 refuses with 5
    // not fitting.
    const qsizetype room = std::min(table_rows - read_used, table_rows - read_used - write_used);
    if (count > room) {
        // A negative room counts all imported variables as not fitting.
        result.not_fitting = count - int(std::max<qsizetype>(0, room));
        result.refusal = Objects_Refusal::Read_Table_Full;
        return result;
    }
    const int first_byte = Used_End(hart_rows, read_rows, write_rows, diagnostic_position);
    if (first_byte + HART_Value_Bytes * count > Area_Size) {
        // Reports the variables that will not fit after first_byte; nothing is placed on refusal,
        // so the import is all or nothing.
        result.not_fitting = count - std::max(0, (Area_Size - first_byte) / HART_Value_Bytes);
        result.refusal = Objects_Refusal::Data_Area_Full;
        return result;
    }
    const int limit = base::Object_Name_Chars(long_names);
    QStringList taken =
        Served_Names(read_rows, read_used, limit) + Served_Names(write_rows, write_used, limit);
    // Drops unused rows so the new objects follow the last row in use.
    read_rows.resize(read_used);
    for (int i = 0; i < count; ++i) {
        // Expects hart_rows to hold the imported rows from import.first_row on, and variables to
        // hold one entry per imported row in the same order.
        hart::HART_Variable_Row& row = hart_rows[import.first_row + i];
        const hart::Scan_Variable& variable = variables[i];
        // Consecutive positions: row i starts HART_Value_Bytes * i after the first free byte.
        row.Position = QString::number(first_byte + HART_Value_Bytes * i);
        if (row.Var_Operation.isEmpty())
            row.Var_Operation = QLatin1String(hart::No_Operation.text);
        if (row.TimeOut.isEmpty())
            row.TimeOut = QStringLiteral("1000");
        const QString name = Scan_Object_Name(row.Mnemonic, variable, taken, long_names);
        // Taken at once, so later variables in the same import get other names.
        taken << bacnet::Served_Text(name, limit);
        read_rows << Scan_Object(row, bacnet::BACnet_Unit_Of_HART(variable.Unit_Code), name);
    }
    result.created = count;
    return result;
}

namespace {

constexpr int Str_Read_Table_Full = 1652;
constexpr int Str_Data_Area_Full = 1653;

struct Project_Tables {
    QString error;
    bool long_names = false;
    int diagnostic_position = -1;
    std::array<QList<bacnet::BACnet_Access_Row>, 2> tables;
};

Project_Tables Read_Project_Tables(const project::Editor_State& state) {
    Project_Tables read;
    const Area_Project area = Read_Area_Project(state.Project_Folder, state.String_Table);
    read.error = area.ParGen_Error;
    // A failed ParGen read stops here; a BACnet load error is still returned with the tables, and
    // the callers give up on any error.
    if (!read.error.isEmpty())
        return read;
    read.long_names = area.Long_Names();
    read.diagnostic_position = area.Diagnostic_Position();
    bacnet::BACnet_Access_Load load = bacnet::Load_BACnet_Access(
        state.BACnet_Slave_File, bacnet::Table_Rows(read.long_names), state.String_Table);
    read.error = load.error;
    for (QList<bacnet::BACnet_Access_Row>& table : load.tables)
        table.resize(Rows_In_Use(table));
    read.tables = load.tables;
    return read;
}

} // namespace

QString Project_Scan_Objects::Make(QList<hart::HART_Variable_Row>& rows,
                                   const hart::Scan_Import_Result& import,
                                   const QList<hart::Scan_Variable>& variables) {
    Project_Tables project = Read_Project_Tables(state_);
    if (!project.error.isEmpty())
        return project.error;
    // Objects of an earlier import of this showing take their bytes and names too.
    QList<bacnet::BACnet_Access_Row>& read_rows = project.tables[0];
    // The waiting objects are appended before the import is placed, so their bytes and names count
    // as used.
    for (const Waiting_Object& waiting : waiting_)
        read_rows << waiting.object;
    // New objects start here, after the file's rows and the waiting ones.
    const qsizetype first_new = read_rows.size();
    const Scan_Objects_Result result =
        Create_Scan_Objects(rows, import, variables, read_rows, project.tables[1],
                            project.long_names, project.diagnostic_position);
    // On refusal the message carries the number of variables that would not fit, and nothing is
    // recorded.
    if (result.refusal != Objects_Refusal::None)
        return state_
            .Text(result.refusal == Objects_Refusal::Read_Table_Full ? Str_Read_Table_Full
                                                                     : Str_Data_Area_Full)
            .arg(result.not_fitting);
    for (int i = 0; i < result.created; ++i) {
        const hart::HART_Variable_Row& row = rows[import.first_row + i];
        // The HART row's address, command number and position identify the object at Save time.
        waiting_ << Waiting_Object{row.Device_Address, row.Var_Cmd_Number, row.Position,
                                   read_rows[first_new + i]};
    }
    return {};
}

QString Project_Scan_Objects::Save(const QList<hart::HART_Variable_Row>& saved_rows, int& added) {
    added = 0;
    // With nothing waiting the file is not read or written.
    if (waiting_.isEmpty())
        return {};
    // Reads the file again rather than reusing Make's tables, and appends only the waiting
    // objects.
    Project_Tables project = Read_Project_Tables(state_);
    if (!project.error.isEmpty())
        return project.error;
    // An import undone before OK leaves its objects out.
    for (const Waiting_Object& waiting : std::as_const(waiting_)) {
        const bool kept = std::any_of(
            saved_rows.begin(), saved_rows.end(), [&](const hart::HART_Variable_Row& row) {
                // An object is kept only if some saved HART row still has its address, command
                // number and position.
                return row.Device_Address == waiting.device_address &&
                       row.Var_Cmd_Number == waiting.variable && row.Position == waiting.position;
            });
        if (!kept)
            continue;
        project.tables[0] << waiting.object;
        ++added;
    }
    // Cleared whether or not any object was kept, so a later Save adds nothing twice.
    waiting_.clear();
    if (added == 0)
        return {};
    // Writes the file only when at least one object was added, and returns the save's error text
    // or an empty string.
    return bacnet::Save_BACnet_Access(state_.BACnet_Slave_File, project.tables[0],
                                      project.tables[1], state_.String_Table);
}

} // namespace data_area
