/*
 * Reads the project's communication parameters, HART variable table and BACnet access tables into
 * one Area_Project, then lays their rows over the data area byte by byte. Read_Area_Project fills
 * the project, Build_Map turns it into per-byte user lists plus one span per row, and Map_Runs
 * folds equal neighbouring bytes into runs for a listing. Byte_Users::Conflict judges the writers
 * of a single byte. Each loader keeps its own error and leaves its part empty, so the later steps
 * work on whatever could be read.
 */
#include "data_area/area_project.h"

#include "bacnet/bacnet_object_types.h"
#include "base/numbers.h"
#include "comm/pargen_validation.h"
#include "lang/string_table.h"
#include "project/project_paths.h"

#include <algorithm>

namespace data_area {

namespace {

using bacnet::Access_Table;

constexpr int Area_Size = base::Data_Area_Size;

// A type name the catalogue does not know (index below zero) counts as not binary.
bool Is_Binary_Type(const QString& data_type) {
    const int index = bacnet::Object_Type_Index(data_type);
    if (index < 0)
        return false;
    return bacnet::Object_Type_Catalogue[static_cast<size_t>(index)].binary;
}

// ParGen_Loaded stays false on every early return, so Long_Names, Diagnostic_Enabled and
// Diagnostic_Position then answer false, false and -1.
void Read_ParGen(const QString& path, Area_Project& project, const lang::String_Table& texts) {
    comm::ParGen_Record stored;
    switch (
        comm::Load_ParGen_Texts(path, comm::ParGen_Record(), stored, project.ParGen_Error, texts)) {
    // A missing or failed file leaves ParGen at its default; any error text comes from the loader
    // through ParGen_Error.
    case project::Load_Status::Missing:
        return;
    case project::Load_Status::Failed:
        return;
    case project::Load_Status::Loaded:
        break;
    }
    // Choice positions are checked on the record as stored, before Normalise_For_Dialog rewrites
    // it; a non-empty result keeps the record out of the project.
    project.ParGen_Error = comm::Check_Choice_Positions(stored, path, texts);
    if (!project.ParGen_Error.isEmpty())
        return;
    project.ParGen = comm::Normalise_For_Dialog(stored);
    project.ParGen_Loaded = true;
}

void Read_HART(const QString& path, Area_Project& project, const lang::String_Table& texts) {
    const hart::HART_Variables_And_Texts file = hart::Load_HART_Variables_And_Texts(path, texts);
    const hart::HART_Variables_Load& load = file.grid;
    // Only a failed load stops here: on any other status the rows are kept.
    if (load.status == project::Load_Status::Failed) {
        project.HART_Error = load.error;
        return;
    }
    project.HART_Rows = load.rows;
    project.HART_Converter_Texts = file.converter.rows;
    // Dropped rows are counted back in so the row limit judges the whole file; for example, 100
    // rows kept and 3 dropped give 103.
    project.HART_Row_Count = static_cast<int>(load.rows.size()) + load.dropped_rows;
    // The rows stay loaded even when this reports too many rows; HART_Error then only carries the
    // message.
    project.HART_Error = hart::Too_Many_Rows(path, project.HART_Row_Count, texts);
}

// Row numbers count from 1, and the span's bits go with the row, so a binary object records only
// its own bit.
void Place(Byte_Users& users, const Row_Span& span, int row, Access_Table table) {
    (table == Access_Table::Read ? users.read : users.write) << Object_User{row, span.bits};
}

} // namespace

bool Area_Project::Long_Names() const {
    return ParGen_Loaded && comm::Long_Descriptions(ParGen);
}

bool Area_Project::Diagnostic_Enabled() const {
    // Only the exact text "1" enables the diagnostic.
    return ParGen_Loaded && ParGen.HART_Master_Enable_Diagnostic == QLatin1String("1");
}

int Area_Project::Diagnostic_Position() const {
    if (!Diagnostic_Enabled())
        return -1;
    const qint64 position = base::Int_Or_Minus_One(ParGen.HART_Master_Diagnostic);
    // Only the start is checked, so the diagnostic's later bytes may lie past the area; Build_Map
    // clips them.
    return position >= 0 && position < Area_Size ? static_cast<int>(position) : -1;
}

// The three files are read independently: a failure in one leaves the others loaded.
Area_Project Read_Area_Project(const QString& folder, const lang::String_Table& texts) {
    const project::Project_Paths paths = project::Project_Paths::In_Folder(folder);
    Area_Project project;
    Read_ParGen(paths.ParGen_File, project, texts);
    Read_HART(paths.HART_Variables_File, project, texts);
    project.BACnet = bacnet::Read_BACnet_Access_File(paths.BACnet_Slave_File, texts);
    // The BACnet error is copied only on a failed status; other statuses keep the rows that were
    // read.
    if (project.BACnet.status == project::Load_Status::Failed)
        project.BACnet_Error = project.BACnet.error;
    return project;
}

bool Byte_Users::Conflict() const {
    int variables = 0;
    for (const HART_Writer& writer : hart)
        variables += writer.command ? 0 : 1;
    // Two variable rows, or one variable row together with any write object, conflict. Read
    // objects and the diagnostic never count.
    if (variables > 1 || (variables > 0 && !write.isEmpty()))
        return true;
    uint8_t taken = 0;
    // taken gathers the bits of earlier write objects. An object on bit 3 (0x08) after a
    // whole-byte object (0xFF) shares a bit and conflicts, while objects on bits 0 and 1 (0x01,
    // 0x02) do not.
    for (const Object_User& user : write) {
        if (taken & user.bits)
            return true;
        taken |= user.bits;
    }
    return false;
}

Row_Span HART_Span(const hart::HART_Variable_Row& row) {
    Row_Span span;
    // A disabled row, or one with a blank address, has no span and marks no byte.
    if (!row.Enable || row.Device_Address.trimmed().isEmpty())
        return span;
    const qint64 position = base::Int_Or_Minus_One(row.Position);
    if (position < 0 || position >= Area_Size)
        return span;
    span.placed = true;
    span.first = static_cast<int>(position);
    // A command row covers only its Position byte. A variable row at position p covers p to p +
    // HART_Value_Bytes - 1, and that end may lie past the area.
    span.last = span.first + (hart::Is_Command_Row(row) ? 0 : HART_Value_Bytes - 1);
    return span;
}

Row_Span Object_Span(const bacnet::BACnet_Access_Row& row) {
    Row_Span span;
    const qint64 position = base::Int_Or_Minus_One(row.Position);
    if (position < 0 || position >= Area_Size)
        return span;
    span.first = static_cast<int>(position);
    // A binary object is placed at its byte even when Bit is outside 0..7; bits then stays
    // Whole_Byte. Bit 5 gives 0x20.
    if (Is_Binary_Type(row.Data_Type)) {
        span.placed = true;
        span.last = span.first;
        const qint64 bit = base::Int_Or_Minus_One(row.Bit);
        if (bit >= 0 && bit <= 7)
            span.bits = static_cast<uint8_t>(1u << bit);
        return span;
    }
    // An unparsable Length counts as 0 and leaves the row unplaced. Position 10 with length 4
    // covers bytes 10 to 13.
    const qint64 length = base::Parse_Decimal(row.Length).value_or(0);
    if (length < 1 || length > Area_Size)
        return span;
    span.placed = true;
    span.last = static_cast<int>(position + length - 1);
    return span;
}

Data_Area_Map Build_Map(const Area_Project& project) {
    Data_Area_Map map;
    // Every row gets an entry in hart_spans and hart_variable, placed or not, so index row - 1
    // always finds its row.
    for (qsizetype i = 0; i < project.HART_Rows.size(); ++i) {
        const hart::HART_Variable_Row& row = project.HART_Rows[i];
        const Row_Span span = HART_Span(row);
        map.hart_spans << span;
        map.hart_variable << !hart::Is_Command_Row(row);
        if (!span.placed)
            continue;
        // Bytes past the area are clipped here; the span keeps its true end, and Beyond_Area in
        // the problem checks reports it.
        for (int b = span.first; b <= std::min(span.last, Area_Size - 1); ++b)
            map.bytes[static_cast<size_t>(b)].hart
                << HART_Writer{static_cast<int>(i) + 1, hart::Is_Command_Row(row)};
    }
    const int diagnostic = project.Diagnostic_Position();
    if (diagnostic >= 0)
        for (int b = diagnostic; b < std::min(diagnostic + Diagnostic_Bytes, Area_Size); ++b)
            map.bytes[static_cast<size_t>(b)].diagnostic = true;

    for (const Access_Table table : {Access_Table::Read, Access_Table::Write}) {
        // Slot 0 holds the read table and slot 1 the write table, the same order that object_spans
        // and is_object use.
        const size_t t = table == Access_Table::Read ? 0 : 1;
        const QList<bacnet::Stored_Row>& rows = project.BACnet.Rows(table);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Only rows whose type the converter knows become objects.
            const bool object = bacnet::Object_Type_Index(rows[i].fields.Data_Type) >= 0;
            // A row of unknown type still gets an unplaced entry, which keeps the per-row lists
            // aligned with the table.
            const Row_Span span = object ? Object_Span(rows[i].fields) : Row_Span{};
            map.object_spans[t] << span;
            map.is_object[t] << object;
            if (!span.placed)
                continue;
            for (int b = span.first; b <= std::min(span.last, Area_Size - 1); ++b)
                Place(map.bytes[static_cast<size_t>(b)], span, static_cast<int>(i) + 1, table);
        }
    }
    return map;
}

namespace {

// A row uses a byte once: its list holds each row number once, in row order.
template <class Users> bool Same_Rows(const Users& users, const QList<int>& rows) {
    // Rows are compared in order, so the same rows in another order count as different users.
    if (users.size() != rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (users[i].row != rows[i])
            return false;
    return true;
}

// Only row numbers are kept: the command flag of a HART writer and the bits of an object do not
// split runs.
template <class Users> QList<int> Rows_Of(const Users& users) {
    QList<int> rows;
    rows.reserve(users.size());
    for (const auto& user : users)
        rows << user.row;
    return rows;
}

} // namespace

QList<Map_Run> Map_Runs(const Data_Area_Map& map) {
    QList<Map_Run> runs;
    for (int b = 0; b < Area_Size; ++b) {
        const Byte_Users& users = map.bytes[static_cast<size_t>(b)];
        // A byte used only by the diagnostic is skipped, so it never starts or extends a run.
        if (users.hart.isEmpty() && users.read.isEmpty() && users.write.isEmpty())
            continue;
        // A run grows only over adjacent bytes with identical users. Row 1 on bytes 4..7 and row 2
        // on bytes 6..9 give three runs: 4-5 {1}, 6-7 {1,2} and 8-9 {2}. An unused gap always
        // starts a new run.
        if (!runs.isEmpty() && runs.back().last == b - 1 &&
            Same_Rows(users.hart, runs.back().hart) && Same_Rows(users.read, runs.back().read) &&
            Same_Rows(users.write, runs.back().write)) {
            runs.back().last = b;
            continue;
        }
        runs << Map_Run{b, b, Rows_Of(users.hart), Rows_Of(users.read), Rows_Of(users.write)};
    }
    return runs;
}

} // namespace data_area
