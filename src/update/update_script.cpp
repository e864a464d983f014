/*
 * Builds the updater's XML script and lists the files it sends. Operations is the single source
 * for both: from Update_Option it picks the firmware and web pages from the master folder and/or
 * the project's two banks, each with its device address and bank type. Because of that, the file
 * check in Update_Operation_Files and the script always agree. Build_Update_Script writes the
 * fixed header, a protection value chosen by the BACnet type and one Operation node per entry.
 * Only the last entry asks the converter to return to its application.
 */
#include "update/update_script.h"

#include "base/converter_facts.h"
#include "image/image_files.h"
#include "project/project_paths.h"
#include "project/xml_file.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace update {

namespace {

constexpr const char* Firmware_File = "Sim20417.sim";
constexpr const char* Web_Pages_File = "web_files_hart.bin";

/// A device address as the updater reads it: "0x", upper-case hex digits, at least @p digits
/// of them. The script gives five, the firmware's start address four ("0x8000", "0x07000").
QByteArray Hex_Address(uint32_t address, int digits = 5) {
    // Example: 0x1A2B with five digits gives "1A2B", padded to "01A2B", so "0x01A2B". Longer
    // values are padded nothing and never cut.
    return "0x" + QByteArray::number(address, 16).toUpper().rightJustified(digits, '0');
}

QByteArray Port_Text(uint16_t port) {
    return QByteArray::number(port);
}

/// What differs between the operations of the script.
struct Operation {
    QString file;
    QByteArray start_address;
    // "1" for the firmware and web pages, "2" for the two banks; write_css is set only for the
    // firmware.
    const char* bank_type;
    bool write_css;
};

QString Native_Absolute(const QString& path) {
    // A relative path is made absolute against the current folder, and its "." and ".." parts are
    // removed.
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QString In_Folder(const QString& folder, const char* file_name) {
    return Native_Absolute(QDir(folder).filePath(QString::fromLatin1(file_name)));
}

// An option that matches neither this nor Sends_Configuration yields no operations: the script
// gets an empty Operations element, and the file check finds nothing missing.
bool Sends_Firmware(int option) {
    return option == Firmware_And_Configuration || option == Firmware_Only;
}

bool Sends_Configuration(int option) {
    return option == Firmware_And_Configuration || option == Configuration_Only;
}

std::vector<Operation> Operations(const Update_Script_Values& values) {
    std::vector<Operation> operations;
    // The order is fixed: firmware, web pages, bank 1, bank 2. The last one present is the one
    // marked as last.
    if (Sends_Firmware(values.Update_Option)) {
        operations.push_back({In_Folder(values.Master_Folder, Firmware_File),
                              Hex_Address(base::Firmware_Device_Address, 4), "1", true});
        operations.push_back({In_Folder(values.Master_Folder, Web_Pages_File),
                              Hex_Address(base::Web_Pages_Device_Address), "1", false});
    }
    if (Sends_Configuration(values.Update_Option)) {
        operations.push_back(
            {Native_Absolute(project::Project_Paths::In_Folder(values.Project_Folder).Bank1_File),
             Hex_Address(base::Bank1_Device_Address), "2", false});
        operations.push_back(
            {Native_Absolute(project::Project_Paths::In_Folder(values.Project_Folder).Bank2_File),
             Hex_Address(base::Bank2_Device_Address), "2", false});
    }
    return operations;
}

void Add(pugi::xml_node parent, const char* name, const char* text) {
    parent.append_child(name).text().set(text);
}

void Add(pugi::xml_node parent, const char* name, const QByteArray& text) {
    Add(parent, name, text.constData());
}

void Add_Operation(pugi::xml_node operations, const Operation& operation, bool read_back,
                   bool last) {
    pugi::xml_node node = operations.append_child("Operation");
    // Every operation carries the same fixed set of elements in this order; only the file, start
    // address, bank type, read-back, CSS flag and last flag vary.
    Add(node, "Ope_Protection_Enabled", "");
    Add(node, "Ope_GoToBoot_Before", "0");
    Add(node, "Ope_GoToApp_Before", "0");
    Add(node, "Ope_IP_Address", "");
    Add(node, "Ope_Port", Port_Text(base::Boot_Port));
    Add(node, "Ope_Port_Sec", Port_Text(base::Boot_Port_Sec));
    Add(node, "Ope_Erase_Memory", "0");
    // The path is a QString and goes through Add_Text_Child; the other values are byte texts.
    project::Add_Text_Child(node, "Ope_FileName", operation.file);
    Add(node, "Ope_Start_Address", operation.start_address.constData());
    Add(node, "Ope_Memory_Type", "0");
    Add(node, "Ope_Bank_Type", operation.bank_type);
    Add(node, "Ope_Read_Back", read_back ? "1" : "0");
    Add(node, "Ope_Write_CSS", operation.write_css ? "1" : "0");
    Add(node, "Ope_Address_CSS", Hex_Address(base::Checksum_Device_Address));
    Add(node, "Ope_Command_CSS", "0x02");
    Add(node, "Ope_Write_Internal_Data", "0");
    Add(node, "Ope_WID_Address", Hex_Address(base::Internal_Data_Device_Address));
    Add(node, "Ope_WID_Command", "0x02");
    Add(node, "Ope_WID_Data", "0x00, 0x00, 0x00, 0x01");
    // The converter returns to its application only after the last transfer.
    Add(node, "Ope_GoToApp_After", last ? "1" : "0");
}

} // namespace

QString Update_Script_File(const QString& exe_folder) {
    return QDir(exe_folder).filePath(QStringLiteral("Ethernet_Update.xml"));
}

QStringList Update_Operation_Files(const Update_Script_Values& values) {
    QStringList files;
    for (const Operation& operation : Operations(values))
        files << operation.file;
    return files;
}

void Build_Update_Script(pugi::xml_document& doc, const Update_Script_Values& values) {
    // The reset makes a second build replace the document instead of adding a second root.
    doc.reset();
    pugi::xml_node root = doc.append_child("Ethernet_Update");
    Add(root, "Version", "1000");
    Add(root, "Title", "Tolmex - VX20417 Ethernet Update");
    project::Add_Text_Child(root, "IP_Address_Dev", values.IP_Address);
    Add(root, "Application_Port", Port_Text(base::Application_Port));
    Add(root, "Boot_Port", Port_Text(base::Boot_Port));
    Add(root, "Boot_Port_Sec", Port_Text(base::Boot_Port_Sec));
    Add(root, "Address_Protection", Hex_Address(base::Protection_Device_Address));
    Add(root.append_child("Protections"), "Protection",
        values.BACnet_Type == BACnet_Type_MSTP ? "0x201" : "0x200");
    pugi::xml_node operations = root.append_child("Operations");
    const std::vector<Operation> list = Operations(values);
    // i + 1 == size marks only the final entry; an empty list gets no mark.
    for (size_t i = 0; i < list.size(); ++i)
        Add_Operation(operations, list[i], values.Read_Back, i + 1 == list.size());
}

QString Compile_XML_Parameter_New_Boot(const Update_Script_Values& values,
                                       const QString& exe_folder, const lang::String_Table& texts) {
    pugi::xml_document doc;
    Build_Update_Script(doc, values);
    // Empty text when saved, else the message; Start_Updater reports a non-empty one as
    // Script_Failed.
    return project::Save_Xml_File(doc, Update_Script_File(exe_folder), texts);
}

} // namespace update
