#pragma once

#include "comm/pargen_record.h"
#include "hart/hart_variables.h"
#include "hart/scan_records.h"

#include <QList>
#include <QString>

namespace hart {

/// @brief The converter's IP address octets for the scan, from `ParGen.xml`: the address the
/// compiled image gives the converter (the BACnet/IP address for BACnet/IP, else the
/// Ethernet address; see comm::Converter_Network_Of).
/// Missing: the file does not exist and @p octets are left as they are.
/// Failed: @p error (from @p texts) names the file and the reason.
project::Load_Status Read_Scan_Address(const QString& pargen_path, comm::Octet_Texts& octets,
                                       QString& error, const lang::String_Table& texts);

/// What an import changed.
struct Scan_Import_Result {
    int first_row = 0;    // table row (0-based) the first variable went to
    int imported = 0;     // rows filled, first_row onwards
    int not_imported = 0; // selected variables for which no row was left
};

/// @brief Clears every table row for an overwrite: Enable checked and every text emptied;
/// Swap and Conv Int keep their state.
void Clear_For_Import(QList<HART_Variable_Row>& rows);

/// @brief Fills table rows from the first row with an empty address onwards with @p selected:
/// Enable checked, address, preamble, Type "Var", the slot code, Params, Position, Operations
/// and TimeOut emptied, Mnemonic "name - variable" (the name without its trailing blanks);
/// Swap and Conv Int keep their state.
/// The table never grows past its 100 rows: the variables left over are counted, and a
/// table without an empty address takes none (its rows are never overwritten unasked).
Scan_Import_Result Import_Scan_Variables(QList<HART_Variable_Row>& rows,
                                         const QList<Scan_Variable>& selected);

/// @brief Makes the BACnet objects of a scan import for the HART dialog, which cannot reach the
/// BACnet table itself; a layer that knows both tables implements it. The objects wait until
/// the HART table is saved: Save writes those whose row the saved table still holds, Drop
/// forgets them (Cancel, or the dialog shown anew).
class Scan_Objects_Maker {
public:
    virtual ~Scan_Objects_Maker() = default;
    /// Gives the rows @p import filled from @p variables their Positions and makes their
    /// objects; empty when made, else the message to show (then the rows are left as they are).
    virtual QString Make(QList<HART_Variable_Row>& rows, const Scan_Import_Result& import,
                         const QList<Scan_Variable>& variables) = 0;
    /// Writes the waiting objects whose rows @p saved_rows still hold; empty, or the message
    /// to show. @p added gives how many were written.
    virtual QString Save(const QList<HART_Variable_Row>& saved_rows, int& added) = 0;
    virtual void Drop() = 0;
};

} // namespace hart
