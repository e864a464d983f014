// Quillon.xml written from any session texts: either the save refuses, naming a text the file
// cannot keep, and leaves the old file, or the next start reads every value back as it was.

#include "app/projects.h"
#include "app/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::Session_State state;
    state.Exe_Folder = fuzz::Fresh_Folder(QStringLiteral("settings_round_trip"));
    const QByteArray before = "<Conf_Settings/>";
    fuzz::Write_File(app::Settings_File(state), before);

    fuzz::Text_Source source(fuzz::Bytes(data, size));
    state.Project_Name = source.Next();
    state.Last_IP_Address = source.Next();
    state.Language_Name = source.Next();
    state.Enable_Internet = source.Flag();
    state.Enable_Update = source.Flag();
    state.Enable_Jump_Field_Tables = source.Flag();
    state.Double_Click_Auto_Size = source.Flag();
    const bool keepable = fuzz::Keepable(state.Project_Name) &&
                          fuzz::Keepable(state.Last_IP_Address) &&
                          fuzz::Keepable(state.Language_Name);
    if (!fuzz::Saved_As_Expected(app::Save_Setting(state), keepable, app::Settings_File(state),
                                 before))
        return 0;
    app::Session_State read;
    read.Exe_Folder = state.Exe_Folder;
    if (!app::Load_Settings(read).isEmpty())
        fuzz::Property_Broken("saved settings cannot be read back");
    // A name that is no project is dropped at reading, by design.
    const QString name =
        app::Unfit_Project_Name(state.Project_Name) ? QString() : state.Project_Name;
    if (read.Project_Name != name || read.Last_IP_Address != state.Last_IP_Address ||
        read.Language_Name != state.Language_Name ||
        read.Enable_Internet != state.Enable_Internet ||
        read.Enable_Update != state.Enable_Update ||
        read.Enable_Jump_Field_Tables != state.Enable_Jump_Field_Tables ||
        read.Double_Click_Auto_Size != state.Double_Click_Auto_Size)
        fuzz::Property_Broken("the settings read back differ from those saved");
    return 0;
}
