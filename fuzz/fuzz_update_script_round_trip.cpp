// Ethernet_Update.xml written from any address text and folders: either the writer refuses,
// naming a text the file cannot keep, and leaves the old script, or the script reads back
// well-formed, naming the address and the files as they were given.

#include "fuzz_texts.h"
#include "project/xml_file.h"
#include "update/update_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::Fresh_Folder(QStringLiteral("update_script_round_trip"));
    const QString path = update::Update_Script_File(folder);
    const QByteArray before = "<Ethernet_Update/>";
    fuzz::Write_File(path, before);

    fuzz::Text_Source source(fuzz::Bytes(data, size));
    update::Update_Script_Values values;
    values.Update_Option = source.Number(3);
    values.Read_Back = source.Flag();
    values.BACnet_Type = source.Number(2);
    values.IP_Address = source.Next();
    // Folders under the scratch folder: the script names them absolute.
    values.Master_Folder = folder + u'/' + source.Next();
    values.Project_Folder = folder + u'/' + source.Next();
    const QStringList files = update::Update_Operation_Files(values);
    bool keepable = fuzz::Keepable(values.IP_Address);
    for (const QString& file : files)
        keepable = keepable && fuzz::Keepable(file);

    if (!fuzz::Saved_As_Expected(
            update::Compile_XML_Parameter_New_Boot(values, folder, fuzz::Texts()), keepable, path,
            before))
        return 0;
    pugi::xml_document doc;
    QString error;
    if (project::Load_Xml_File(path, doc, error, fuzz::Texts()) != project::Load_Status::Loaded)
        fuzz::Property_Broken("the written script is not well-formed");
    const pugi::xml_node root = project::Root_Node(doc);
    if (project::Child_Text(root, "IP_Address_Dev", {}) != values.IP_Address)
        fuzz::Property_Broken("the script names another address than was given");
    QStringList named;
    for (const pugi::xml_node operation : root.child("Operations").children("Operation"))
        named << project::Child_Text(operation, "Ope_FileName", {});
    if (named != files)
        fuzz::Property_Broken("the script names other files than were given");
    return 0;
}
