#pragma once

#include "base/converter_facts.h"
#include "lang/string_table.h"
#include "project/table_rows.h"
#include "project/user_prompt.h"

#include <QString>

namespace project {

/// @brief The part of a run the editor dialogs read and write: program and project folders,
/// the project files they edit, the texts, the table preferences, the row clipboard and the
/// update dialog's remembered choices. The session derives from it, so editors see the live
/// values (a new project, a new language) without knowing the rest of the session.
struct Editor_State {
    QString Exe_Folder;
    QString Master_Folder;

    QString Project_Name;
    QString Project_Folder; // a project is active exactly when this is not empty

    QString ParGen_File;
    QString HART_Variables_File;
    QString BACnet_Slave_File;

    QString SW_Code;

    QString Last_IP_Address = QString::fromLatin1(base::Default_Update_Address);
    int Update_Option = 0;
    bool Read_Back = true;

    bool Enable_Jump_Field_Tables = false;
    bool Double_Click_Auto_Size = false;

    lang::String_Table String_Table;

    project::Row_Clipboard Row_Clipboard;

    QString Text(int id) const { return String_Table.Text(id); }
    project::Table_Preferences Table_Preferences() const {
        return {Enable_Jump_Field_Tables, Double_Click_Auto_Size};
    }
};

/// @brief What an editor dialog is given: the shared editor state and the one prompt.
struct Editor_Context {
    Editor_State& State;
    User_Prompt& Prompt;
};

} // namespace project
