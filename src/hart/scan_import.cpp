/*
 * Turns a scan into HART table rows. Read_Scan_Address takes the converter's address from the
 * loaded ParGen record. Clear_For_Import blanks the rows for an overwrite, and
 * Import_Scan_Variables writes the selected variables into consecutive rows. Both row functions
 * replace each touched row with a default-constructed one, carrying only Swap and Conv_Int over.
 */
#include "hart/scan_import.h"

#include "hart/hart_reference.h"

namespace hart {

namespace {
// The converter pads device names to their 32 characters with blanks.
QString Without_Trailing_Blanks(const QString& name) {
    qsizetype end = name.size();
    // isSpace also strips tabs and other Unicode blanks, not only the padding spaces.
    while (end > 0 && name.at(end - 1).isSpace())
        --end;
    return name.left(end);
}
} // namespace

project::Load_Status Read_Scan_Address(const QString& pargen_path, comm::Octet_Texts& octets,
                                       QString& error, const lang::String_Table& texts) {
    comm::ParGen_Record record;
    const project::Load_Status status =
        comm::Load_ParGen_Texts(pargen_path, comm::ParGen_Record(), record, error, texts);
    // A missing file leaves the boxes as they are rather than taking the defaults.
    if (status == project::Load_Status::Loaded)
        octets = comm::Converter_Network_Of(record).IP_Address;
    return status;
}

void Clear_For_Import(QList<HART_Variable_Row>& rows) {
    for (HART_Variable_Row& row : rows) {
        HART_Variable_Row cleared;
        cleared.Swap = row.Swap;
        cleared.Conv_Int = row.Conv_Int;
        row = cleared;
    }
}

Scan_Import_Result Import_Scan_Variables(QList<HART_Variable_Row>& rows,
                                         const QList<Scan_Variable>& selected) {
    Scan_Import_Result result;
    const int table_rows = int(rows.size());
    // With no empty address, first_row stays at the table size, so room is 0 and every selected
    // variable counts as not imported.
    result.first_row = table_rows;
    for (int row = 0; row < table_rows; ++row)
        if (rows[row].Device_Address.isEmpty()) {
            result.first_row = row;
            break;
        }
    const int room = table_rows - result.first_row;
    // From first_row the rows are taken in order whatever their addresses: with 100 rows, the
    // first empty at 95 and 8 selected, rows 95..99 are filled and 3 are not imported.
    result.imported = std::min<int>(room, int(selected.size()));
    result.not_imported = int(selected.size()) - result.imported;
    for (int i = 0; i < result.imported; ++i) {
        const Scan_Variable& variable = selected[i];
        HART_Variable_Row& row = rows[result.first_row + i];
        HART_Variable_Row filled;
        filled.Device_Address = variable.Device_Address;
        filled.Preamble_Count = variable.Preamble_Count;
        filled.Var_Cmd_Type = QLatin1String(Var_Type.text);
        filled.Var_Cmd_Number = QString::number(Slot_Code(variable.Var_Code));
        filled.Mnemonic = Without_Trailing_Blanks(variable.Device_Name) + QStringLiteral(" - ") +
                          variable.Var_Code;
        filled.Swap = row.Swap;
        filled.Conv_Int = row.Conv_Int;
        row = filled;
    }
    return result;
}

} // namespace hart
