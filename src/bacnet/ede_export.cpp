/*
 * Writes the compact EDE export and runs the export step for both layouts. Read_EDE_Settings takes
 * the device identity and the name-length option from the ParGen file. Collect_EDE_Objects numbers
 * the access-table rows and turns each into a TBACnet_EDE_Obj, and EDE_File_Bytes renders them
 * under a fixed header as Latin-1 text. Write_EDE_File runs these in order and saves only at the
 * end, handing the full layout to Write_Full_Layout_EDE. Export_EDE_Step wraps it with the
 * file-name rule, the overwrite question and the error box.
 */
#include "bacnet/ede_export.h"

#include "bacnet/bacnet_access.h"
#include "bacnet/ede_full_layout.h"
#include "bacnet/served_names.h"
#include "base/numbers.h"
#include "comm/pargen_record.h"
#include "lang/string_table.h"
#include "project/save_file.h"
#include "project/user_prompt.h"

#include <QFileInfo>

#include <algorithm>

namespace bacnet {

namespace {

constexpr int Str_Overwrite = 1105;

QString Header_Lines(const QString& project_name, const QDateTime& now) {
    // Seven lines, each padded with semicolons and ended by CR LF; the timestamp puts the hours
    // first, then day, month and year.
    QString text = QStringLiteral("PROJECT_NAME; Tolmex--%1;;;;;;\r\n").arg(project_name);
    text += QStringLiteral("VERSION_OF_REFERENCEFILE;1.0;;;;;;\r\n");
    text += QStringLiteral("TIMESTAMP_OF_LAST_CHANGE;%1;;;;;;\r\n")
                .arg(now.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy")));
    text += QStringLiteral("AUTHOR_OF_LAST_CHANGE;Tolmex;;;;;;\r\n");
    text += QStringLiteral("VERSION_OF_LAYOUT;2;;;;;;\r\n");
    text += QStringLiteral("# mandatory;mandatory;mandatory;mandatory;mandatory;optional;"
                           "optional;\r\n");
    text += QStringLiteral("# keyname;device obj.-instance;object-name;object-type;"
                           "object-instance;description;unit-code;\r\n");
    return text;
}

// Fields as they are, each followed by ";", no quoting.
void Append_Object_Line(QString& text, const TBACnet_EDE_Obj& object) {
    for (const QString* field :
         {&object.Keyname, &object.DevObjInstance, &object.ObjectName, &object.ObjectType,
          &object.ObjectInstance, &object.Description, &object.UnitCode}) {
        text += *field;
        text += u';';
    }
    text += QStringLiteral("\r\n");
}

TBACnet_EDE_Obj Make_Object(const Stored_Row& row, const Numbered_Object& numbered,
                            const EDE_Settings& settings) {
    const QString& mnemonic = row.fields.Mnemonic;
    // The name is cut to the name limit, but the keyname below keeps the whole Mnemonic: device
    // instance "1200", Mnemonic "TEMP" and instance 0 give the keyname "1200_TEMP_0".
    const QString name = mnemonic.left(Object_Name_Chars(settings.Desc_Lenght));
    const QString instance = QString::number(numbered.instance);
    TBACnet_EDE_Obj object;
    object.Keyname = settings.Device_Instance + u'_' + mnemonic + u'_' + instance;
    object.DevObjInstance = settings.Device_Instance;
    object.ObjectName = name;
    // The standard's type number from the catalogue entry, not the row's Data_Type text.
    object.ObjectType = QString::number(
        BACnet_Object_Types()[static_cast<size_t>(numbered.type_index)].object_type);
    object.ObjectInstance = instance;
    object.Description = name;
    object.UnitCode = row.fields.Eng_Unit;
    return object;
}

// The elements the export reads, each empty when missing: the compact file writes what the
// project holds.
comm::ParGen_Record Stored_Defaults() {
    // Passed as the defaults of the As_Stored read, so an element missing from the file stays an
    // empty text.
    comm::ParGen_Record defaults;
    defaults.BACnet_Type.clear();
    defaults.BACnet_DEV_IDE.clear();
    defaults.BACnet_Ser_DEV_IDE.clear();
    defaults.BACnet_Desc_Chars_Limit.clear();
    defaults.BACnet_NAME_STA.clear();
    defaults.BACnet_Ser_NAME_STA.clear();
    return defaults;
}

} // namespace

QString Read_EDE_Settings(const QString& par_gen_path, EDE_Settings& settings,
                          const lang::String_Table& strings, EDE_Reading reading) {
    // Reset first, so a missing file leaves empty texts and short names, and an early return
    // leaves no earlier values behind.
    settings = EDE_Settings();
    comm::ParGen_Record texts;
    QString error;
    project::Load_Status status = project::Load_Status::Missing;
    // The full layout reads the compiled values, so a missing element gives the compile's default
    // rather than an empty text.
    if (reading == EDE_Reading::As_Compiled)
        status = comm::Load_Compiled_ParGen_Texts(par_gen_path, texts, error, strings);
    else
        status = comm::Load_ParGen_Texts(par_gen_path, Stored_Defaults(), texts, error, strings);
    if (status == project::Load_Status::Failed)
        return error;
    if (status == project::Load_Status::Missing)
        return {}; // nothing to read, and the compile writes no device identity either
    settings.MSTP = comm::Is_MSTP_Type(texts);
    settings.Device_Instance = comm::Device_Instance(texts);
    settings.Device_Name = comm::Device_Name(texts);
    settings.Desc_Lenght = comm::Long_Descriptions(texts);
    return {};
}

QString Collect_EDE_Objects(const QString& bacnet_slave_path, const EDE_Settings& settings,
                            QList<TBACnet_EDE_Obj>& objects, const lang::String_Table& texts) {
    // Cleared first, so every early return leaves no objects behind.
    objects.clear();
    const BACnet_Access_File file = Read_BACnet_Access_File(bacnet_slave_path, texts);
    if (file.status != project::Load_Status::Loaded)
        return file.error; // empty when the file is missing
    QString error =
        Check_Required_Attributes(file, {Attr_Data_Type, Attr_Eng_Unit, Attr_Mnemonic}, texts);
    if (!error.isEmpty())
        return error;
    const Object_Numbering numbering =
        Number_Objects(file.Data_Types(Access_Table::Read), file.Data_Types(Access_Table::Write));
    // The capacity is checked on the numbered count before any object is built; rows with no known
    // type are already left out of that count.
    error = Check_Image_Capacity(file.file, numbering.objects.size(), settings.Desc_Lenght, texts);
    if (!error.isEmpty())
        return error;
    objects.reserve(numbering.objects.size());
    // The objects follow numbering.objects: read rows, then write rows, in table order, not the
    // image's record order.
    for (const Numbered_Object& numbered : numbering.objects)
        objects << Make_Object(file.Rows(numbered.table)[numbered.row], numbered, settings);
    return {};
}

QByteArray EDE_File_Bytes(const QString& project_name, const QDateTime& now,
                          const QList<TBACnet_EDE_Obj>& objects) {
    QString text = Header_Lines(project_name, now);
    // A guess of 96 characters per object line, made only to spare reallocations.
    text.reserve(text.size() + objects.size() * 96);
    for (const TBACnet_EDE_Obj& object : objects)
        Append_Object_Line(text, object);
    // One byte per character; characters beyond Latin-1 become '?'.
    return text.toLatin1();
}

QString Write_EDE_File(const EDE_Source& source, const QString& output, EDE_Format format,
                       const lang::String_Table& texts, const QDateTime& now) {
    if (format.layout == EDE_Layout::Full)
        return Write_Full_Layout_EDE(source, output, format.encoding, texts, now);
    EDE_Settings settings;
    // The default As_Stored reading applies here, so missing elements stay empty in the compact
    // file.
    QString error = Read_EDE_Settings(source.ParGen_File, settings, texts);
    if (!error.isEmpty())
        return error;
    QList<TBACnet_EDE_Obj> objects;
    error = Collect_EDE_Objects(source.BACnet_Slave_File, settings, objects, texts);
    if (!error.isEmpty())
        return error;
    // Saving is the last step: any earlier error returns before the output file is touched.
    return project::Save_File_Atomically(output, EDE_File_Bytes(source.Project_Name, now, objects),
                                         texts);
}

bool Export_EDE_Step(const EDE_Source& source, const QString& chosen, EDE_Format format,
                     project::User_Prompt& prompt, const lang::String_Table& texts) {
    const QString file_name = EDE_File_Name(chosen);
    // The full layout replaces its companion files too: one of them existing is asked alike.
    QStringList written{file_name};
    if (format.layout == EDE_Layout::Full)
        written += EDE_Companion_Files(file_name);
    // Any one existing file of the set raises the single question; No and Cancel both return false
    // without the error box.
    const bool exists = std::any_of(written.begin(), written.end(),
                                    [](const QString& path) { return QFileInfo::exists(path); });
    if (exists && !prompt.Ask_Yes_No_Cancel(texts.Text(Str_Overwrite)))
        return false;
    // The default time argument stamps the file with the current time.
    const QString error = Write_EDE_File(source, file_name, format, texts);
    if (error.isEmpty())
        return true;
    prompt.Error(error);
    return false;
}

QString EDE_File_Name(const QString& chosen) {
    // right(4) gives the whole text when it is shorter. "points.Csv" is kept, "points" becomes
    // "points.csv", and "points.txt" becomes "points.txt.csv".
    if (chosen.right(4).toUpper() == QLatin1String(".CSV"))
        return chosen;
    return chosen + QStringLiteral(".csv");
}

} // namespace bacnet
