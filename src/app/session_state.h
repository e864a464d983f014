#pragma once

#include "base/converter_facts.h"
#include "base/version.h"
#include "project/editor_context.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace app {

/// @brief The one record of a run: program folders, active project and its files,
/// preferences, texts and the table-row clipboard. Owned by the main window; the editor
/// dialogs see only its project::Editor_State part.
struct Session_State : project::Editor_State {
    QString Projects_Folder;
    QString Language_Folder;
    /// The shipped language files; Language_Folder itself in a portable program folder.
    QString Shipped_Language_Folder;
    /// Exe_Folder is the user's own program folder, not the executable's.
    bool Per_User_Folder = false;

    QString HART_Gateway_File;
    QString CAN_Rec_Frames_File;
    QString CAN_Send_Frames_File;
    QString SDO_Server_CANopen_File;
    QString SDO_Client_CANopen_File;
    QString PDO_CANopen_File;
    QString J1939_Rec_Frames_File;
    QString J1939_Send_Frames_File;
    QString MQTT_Set_Topic_File;
    QString SNMP_Trap_File;
    QString OPC_UA_Server_File;

    QString Window_Caption;
    QString SW_Desc;

    QString Language_Name = QStringLiteral("English");

    bool Enable_Internet = false;
    bool Enable_Update = false;

    /// Set when Quillon.xml existed but could not be read: the next save keeps it as .bak.
    bool Keep_Unreadable_Settings = false;

    bool Project_Active() const { return !Project_Folder.isEmpty(); }
};

inline constexpr const char* Default_SW_Code = "VX20417";
inline constexpr const char* Default_SW_Desc = "BACnet Slave / HART Master - Converter";
inline constexpr const char* Default_Window_Caption =
    "Tolmex - Configurator VX20417 - BACnet Slave / HART Master ";
inline constexpr const char* SW_Version = base::Version;

} // namespace app
