/*
 * Resolves and creates the program folders, reads and writes Quillon.xml in the program folder in
 * use, and derives every project file path from the active project's folder, all in one
 * Session_State. Settings_File depends on Exe_Folder, so Init_Folders must run before any load or
 * save. Set_Files must follow every change of Project_Folder. Start_Session runs these steps in
 * that order. A settings file that cannot be read is flagged on load, so the next save first keeps
 * it as a .bak copy.
 */
#include "app/settings.h"

#include "app/language_list.h"
#include "app/projects.h"
#include "base/converter_facts.h"
#include "project/project_paths.h"
#include "project/save_file.h"
#include "project/xml_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

namespace {

QString Sub_Folder(const QString& parent, const char* name) {
    return QDir(parent).filePath(QString::fromLatin1(name));
}

// These are the values a fresh start has. On a missing or unreadable file, Load_Settings returns
// before reading any element, so these values stay. The project folder is cleared too, so no
// project is active until Reopen_Last_Project.
void Reset_Settings(Session_State& state) {
    state.Project_Name.clear();
    state.Project_Folder.clear();
    state.Last_IP_Address = QString::fromLatin1(base::Default_Update_Address);
    state.Language_Name = QStringLiteral("English");
    state.Enable_Internet = false;
    state.Enable_Update = false;
    state.Enable_Jump_Field_Tables = false;
    state.Double_Click_Auto_Size = false;
}

// Main window texts about the settings file.
enum Settings_Text {
    // Ids of main window texts, looked up through state.Text in the loaded language.
    Str_Settings_Unreadable = 60,
    Str_Settings_Kept = 61,
    Str_Settings_Not_Kept = 62,
};

QString Flag_Text(bool flag) {
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString Settings_File(const Session_State& state) {
    return Sub_Folder(state.Exe_Folder, "Quillon.xml");
}

// The folders are created before they are stored, so later loads and saves find the program folder
// in place.
void Init_Folders(Session_State& state, const QString& exe_folder, const Folder_Probe& probe) {
    const Program_Folders folders = Resolve_Program_Folders(exe_folder, probe);
    Make_Program_Folders(folders);
    state.Exe_Folder = folders.Program_Folder;
    state.Master_Folder = folders.Master_Folder;
    state.Projects_Folder = folders.Projects_Folder;
    state.Language_Folder = folders.Language_Folder;
    state.Shipped_Language_Folder = folders.Shipped_Language_Folder;
    state.Per_User_Folder = folders.Per_User;
}

QString Load_Settings(Session_State& state) {
    Reset_Settings(state);
    pugi::xml_document doc;
    QString error;
    // A Missing file is a normal first start and gives no warning. A Failed one marks the file to
    // be kept, so Save_Setting does not overwrite what it could not read.
    switch (project::Load_Xml_File(Settings_File(state), doc, error, state.String_Table)) {
    case project::Load_Status::Missing:
        return {};
    case project::Load_Status::Failed:
        state.Keep_Unreadable_Settings = true;
        return error;
    case project::Load_Status::Loaded:
        break;
    }
    using project::Child;
    const pugi::xml_node root = project::Root_Node(doc);
    state.Project_Name = project::Child_Text(Child(root, "lastproj"), "projectname", {});
    // A name the New dialog would refuse (a path, "..") is no last project: it could open a
    // folder outside PROJECTS.
    if (Unfit_Project_Name(state.Project_Name))
        state.Project_Name.clear();
    // Each element falls back to its own default when absent, so a file without one of them still
    // loads the rest.
    state.Last_IP_Address = project::Child_Text(Child(root, "lastipadd"), "ipaddress",
                                                QString::fromLatin1(base::Default_Update_Address));
    state.Language_Name =
        project::Child_Text(Child(root, "lastlang"), "language", QStringLiteral("English"));
    const pugi::xml_node flags = Child(root, "lastinternet");
    state.Enable_Internet = project::Child_Flag(flags, "enable_internet");
    state.Enable_Update = project::Child_Flag(flags, "enable_update");
    state.Enable_Jump_Field_Tables = project::Child_Flag(flags, "enable_jump_field_tables");
    state.Double_Click_Auto_Size = project::Child_Flag(flags, "Double_Click_Auto_Size");
    return {};
}

QString Save_Setting(Session_State& state) {
    const QString path = Settings_File(state);
    // The unreadable file is copied aside before the new one replaces it. An old .bak is removed
    // first because QFile::copy does not overwrite an existing file. A failed copy only counts
    // while the original still exists. The flag is cleared only after that, so a failed copy is
    // tried again on the next save.
    if (state.Keep_Unreadable_Settings) {
        const QString backup = path + QStringLiteral(".bak");
        QFile::remove(backup);
        if (!QFile::copy(path, backup) && QFileInfo::exists(path))
            return state.Text(Str_Settings_Not_Kept) + QDir::toNativeSeparators(backup);
        state.Keep_Unreadable_Settings = false;
    }
    pugi::xml_document doc;
    // The element names match what Load_Settings reads; a renamed element would load as its
    // default.
    pugi::xml_node root = doc.append_child("Conf_Settings");
    project::Add_Text_Child(root.append_child("lastproj"), "projectname", state.Project_Name);
    project::Add_Text_Child(root.append_child("lastipadd"), "ipaddress", state.Last_IP_Address);
    project::Add_Text_Child(root.append_child("lastlang"), "language", state.Language_Name);
    pugi::xml_node flags = root.append_child("lastinternet");
    project::Add_Text_Child(flags, "enable_internet", Flag_Text(state.Enable_Internet));
    project::Add_Text_Child(flags, "enable_update", Flag_Text(state.Enable_Update));
    project::Add_Text_Child(flags, "enable_jump_field_tables",
                            Flag_Text(state.Enable_Jump_Field_Tables));
    project::Add_Text_Child(flags, "Double_Click_Auto_Size",
                            Flag_Text(state.Double_Click_Auto_Size));
    // Every close saves the settings: a file that holds them already is left as it is, so that
    // a close without a change neither writes nor waits for the disk.
    if (project::File_Holds(path, project::Serialise_Xml(doc)))
        return {};
    return project::Save_Xml_File(doc, path, state.String_Table);
}

// Paths that Project_Paths knows are taken from it, so they agree with the editor's. The rest are
// the project folder, a '/', and a fixed file name.
void Set_Files(Session_State& state) {
    const auto file = [&state](const char* name) {
        return state.Project_Folder + u'/' + QString::fromLatin1(name);
    };
    const project::Project_Paths paths = project::Project_Paths::In_Folder(state.Project_Folder);
    state.ParGen_File = paths.ParGen_File;
    state.HART_Gateway_File = file("HART_Gateway.xml");
    state.HART_Variables_File = paths.HART_Variables_File;
    state.CAN_Rec_Frames_File = file("CAN_Rec_Frames.xml");
    state.CAN_Send_Frames_File = file("CAN_Send_Frames.xml");
    state.BACnet_Slave_File = paths.BACnet_Slave_File;
    state.SDO_Server_CANopen_File = file("SDO_Server_CANopen.xml");
    state.SDO_Client_CANopen_File = file("SDO_Client_CANopen.xml");
    state.PDO_CANopen_File = file("PDO_CANopen.xml");
    state.J1939_Rec_Frames_File = file("J1939_Rec_Frames.xml");
    state.J1939_Send_Frames_File = file("J1939_Send_Frames.xml");
    state.MQTT_Set_Topic_File = file("MQTT_Set_Topic.xml");
    state.SNMP_Trap_File = file("SNMP_Trap.xml");
    state.OPC_UA_Server_File = file("OPC_UA_Server.xml");
}

// The empty-name check matters: filePath with an empty name gives the projects folder itself,
// which is a folder and would become the project. A vanished folder keeps Project_Name and only
// clears Project_Folder.
void Reopen_Last_Project(Session_State& state) {
    const QString folder = QDir(state.Projects_Folder).filePath(state.Project_Name);
    const bool exists = !state.Project_Name.isEmpty() && QFileInfo(folder).isDir();
    state.Project_Folder = exists ? folder : QString();
}

// Settings load before the texts, so the chosen language name is known when the string table is
// filled. Reopen_Last_Project then fixes Project_Folder, and Set_Files follows it.
QString Start_Session(Session_State& state, const QString& exe_folder, const Folder_Probe& probe) {
    Init_Folders(state, exe_folder, probe);
    state.Project_Name.clear();
    state.Read_Back = true;
    const QString unreadable = Load_Settings(state);
    state.Window_Caption = QString::fromLatin1(Default_Window_Caption);
    state.SW_Code = QString::fromLatin1(Default_SW_Code);
    state.SW_Desc = QString::fromLatin1(Default_SW_Desc);
    // The language file may come from the user's folder or the shipped one; per Program_Folders, a
    // user's file wins.
    lang::Load_Language(state.String_Table,
                        Language_File_Folder(state.Language_Folder, state.Shipped_Language_Folder,
                                             state.Language_Name),
                        state.Language_Name);
    // The warning waits for the texts, so that it reads in the chosen language.
    const QString warning = unreadable.isEmpty()
                                ? QString()
                                : state.Text(Str_Settings_Unreadable) + u'\n' + unreadable + u'\n' +
                                      state.Text(Str_Settings_Kept);
    Reopen_Last_Project(state);
    Set_Files(state);
    state.Row_Clipboard.Clear();
    return warning;
}

} // namespace app
