#pragma once

#include "bacnet/bacnet_access.h"
#include "hart/hart_variables.h"
#include "hart/scan_import.h"
#include "hart/scan_records.h"
#include "project/editor_context.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace data_area {

/// Why the objects of an import were not made.
enum class Objects_Refusal {
    None,
    Read_Table_Full, // the read table (or both tables together) has no room for them
    Data_Area_Full,  // no run of free bytes after the used ones holds every value
};

/// What Create_Scan_Objects did.
struct Scan_Objects_Result {
    int created = 0;     // objects appended to the read table
    int not_fitting = 0; // objects for which no room was left (then none are made)
    Objects_Refusal refusal = Objects_Refusal::None;
};

/// @brief An object name of at most @p limit characters for variable @p var_code of the device
/// named @p device_name: the device's tag (its name up to the first blank) and the initials of
/// the variable ("TT-101 PV" for "TT-101 REACTOR INLET TEMP", "Primary Variable"). The tag is
/// cut to make room for the initials.
QString Short_Object_Name(const QString& device_name, const QString& var_code, int limit);

/// @brief @p name changed as little as needed to differ from every name of @p taken as the
/// converter serves names of @p limit characters: its tag part ends in "~2", "~3", ...
QString Unique_Object_Name(const QString& name, const QStringList& taken, int limit);

/// @brief The name of the object that serves @p variable, whose row holds @p mnemonic, unique
/// among the served names @p taken: with @p long_names (32 served characters) the whole
/// Mnemonic where it fits and is free; otherwise, and without, Short_Object_Name made unique.
QString Scan_Object_Name(const QString& mnemonic, const hart::Scan_Variable& variable,
                         const QStringList& taken, bool long_names);

/// @brief The read object that serves a variable row as the row stores its value: an Analog
/// Input, or an Integer Value for a row with Conv Int; Position the row's, Length 4, Swap and
/// Swap Word both set for a row with Swap (its bytes reversed), @p bacnet_unit, @p name.
bacnet::BACnet_Access_Row Scan_Object(const hart::HART_Variable_Row& row, int bacnet_unit,
                                      const QString& name);

/// @brief Makes the objects of the rows an import filled (@p import, from @p variables in the
/// order imported): each row takes the next free 4 bytes after the last byte any HART row or
/// BACnet object of both tables or the diagnostic (@p diagnostic_position, -1 when off) uses,
/// Operations "None" and TimeOut 1000 where empty; one
/// object per row is appended after the last row in use of @p read_rows, its unit from the HART
/// unit code, its name from Scan_Object_Name, unique among all object names.
/// When the read table (Table_Rows(@p long_names), also counting @p write_rows) or the data
/// area has no room for them all, nothing is changed and the result says how many would not fit.
Scan_Objects_Result Create_Scan_Objects(QList<hart::HART_Variable_Row>& hart_rows,
                                        const hart::Scan_Import_Result& import,
                                        const QList<hart::Scan_Variable>& variables,
                                        QList<bacnet::BACnet_Access_Row>& read_rows,
                                        const QList<bacnet::BACnet_Access_Row>& write_rows,
                                        bool long_names, int diagnostic_position);

/// @brief The objects of the HART dialog's scan imports, made against the project's
/// BACnet table and written to it when the HART table is saved.
class Project_Scan_Objects final : public hart::Scan_Objects_Maker {
public:
    explicit Project_Scan_Objects(const project::Editor_State& state) : state_(state) {}

    QString Make(QList<hart::HART_Variable_Row>& rows, const hart::Scan_Import_Result& import,
                 const QList<hart::Scan_Variable>& variables) override;
    QString Save(const QList<hart::HART_Variable_Row>& saved_rows, int& added) override;
    void Drop() override { waiting_.clear(); }

private:
    /// An object and the row it reads, known by address, variable and Position.
    struct Waiting_Object {
        QString device_address;
        QString variable;
        QString position;
        bacnet::BACnet_Access_Row object;
    };
    const project::Editor_State& state_;
    QList<Waiting_Object> waiting_;
};

} // namespace data_area
