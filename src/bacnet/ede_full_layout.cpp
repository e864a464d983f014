/*
 * Builds and writes the full-layout EDE set: the object list plus companion files of object types,
 * units and state texts, encoded as UTF-8 or Windows-1252. Build_Full_Layout_EDE stops at the
 * first error of reading or checking the project. It then forms the device row and the object rows
 * and encodes them through File_Text. These steps add their refusals to one shared list instead of
 * stopping. Only an empty list lets the bytes out, and Write_Full_Layout_EDE then checks all four
 * targets before saving any of them.
 */
#include "bacnet/ede_full_layout.h"

#include "bacnet/bacnet_access.h"
#include "bacnet/bacnet_object_types.h"
#include "bacnet/eng_units.h"
#include "bacnet/served_names.h"
#include "base/numbers.h"
#include "base/windows_1252.h"
#include "comm/pargen_record.h"
#include "lang/string_table.h"
#include "project/save_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace bacnet {

namespace {

constexpr int Str_Refused = 1990;
constexpr int Str_Empty_Object_Name = 1991;
constexpr int Str_Unencodable = 1992;
constexpr int Str_No_Device_Instance = 1993;
constexpr int Str_Bad_Device_Instance = 1994;
constexpr int Str_Object_Row = 1995;
constexpr int Str_Project_Name = 1996;
constexpr int Str_Wildcard_Device_Instance = 1997;
constexpr int Str_Control_Character = 1999;

constexpr int Device_Object_Type = bacnet_ip::object_type::Device;
constexpr int State_Text_Columns = 16; // the reference and 15 texts
constexpr int Reference_List_Columns = 2;
const QLatin1String Device_Description("HART/BACnet converter");

struct Line {
    QStringList fields;
    QString where;        // the row it comes from, in the words of the refusals; empty: fixed text
    bool refused = false; // already refused for what it holds: not encoded, not refused again
};

// The standard's name of the device object type; the catalogue names the others.
constexpr const char* Device_Standard_Name = "device";

using base::Windows_1252_High;

// ASCII and U+00A0 to U+00FF keep their code as the byte, so U+00E9 gives 0xE9. Any other
// character is looked up in Windows_1252_High, whose position i stands for byte 0x80 + i and whose
// zero entries match nothing.
std::optional<char> Windows_1252_Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (size_t i = 0; i < Windows_1252_High.size(); ++i)
        if (Windows_1252_High[i] != 0 && Windows_1252_High[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

QString Encoding_Name(EDE_Encoding encoding) {
    return encoding == EDE_Encoding::UTF_8 ? QStringLiteral("UTF-8")
                                           : QStringLiteral("Windows-1252");
}

// "€" (U+20AC), or the code alone for a character that does not show.
QString Character_Text(char32_t c) {
    // At least four hex digits, upper-cased: 0x394 gives "U+0394", and a code above U+FFFF takes
    // as many digits as it needs.
    const QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QChar(u'0')).toUpper();
    // Surrogate halves and unprintable characters are named by their code alone.
    if (QChar::isSurrogate(c) || !QChar::isPrint(c))
        return code;
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), code);
}

// A served byte that is a control character (C0, DEL or C1): tools show, drop or choke on it.
bool Is_Control(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// The character of @p typed whose code unit at @p i the image keeps: a whole surrogate pair
// when the unit is half of one.
char32_t Typed_Character(const QString& typed, qsizetype i) {
    // The index of the served text is read in the typed text, so the refusal names what the user
    // typed rather than the served unit; a lone half of a pair is returned as it stands.
    const char16_t unit = typed[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < typed.size() && typed[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, typed[i + 1].unicode());
    if (QChar::isLowSurrogate(unit) && i > 0 && typed[i - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(typed[i - 1].unicode(), unit);
    return unit;
}

// @p served (formed from @p typed by Served_Text) as the name a row takes, or its refusal:
// empty, or holding a control character, named as the user typed it ("Δ" kept as U+0094).
bool Check_Served_Name(const QString& typed, const QString& served, const QString& where,
                       QStringList& faults, const lang::String_Table& texts) {
    // At most one fault is listed per name, either the empty name or its first control character;
    // the false result marks the line refused, so File_Text skips it.
    if (served.isEmpty()) {
        faults << texts.Text(Str_Empty_Object_Name).arg(where);
        return false;
    }
    for (qsizetype i = 0; i < served.size(); ++i)
        if (Is_Control(served[i])) {
            faults << texts.Text(Str_Control_Character)
                          .arg(where, Character_Text(Typed_Character(typed, i)));
            return false;
        }
    return true;
}

// The lines of one file, padded to its columns, then encoded; a line the encoding cannot
// hold becomes a refusal naming where it comes from.
class File_Text {
public:
    // faults and texts are held by reference, so both must outlive the File_Text; refusals go
    // straight into the caller's list.
    File_Text(int columns, EDE_Encoding encoding, QStringList& faults,
              const lang::String_Table& texts)
        : columns_(columns), encoding_(encoding), faults_(faults), texts_(texts) {}

    void Add(const Line& line) {
        if (line.refused)
            return;
        // Each field is quoted as needed, then the line is padded with empty fields up to
        // columns_; a line with more fields than columns_ is left as it is.
        QStringList fields;
        fields.reserve(columns_);
        for (const QString& field : line.fields)
            fields << EDE_Field(field);
        while (fields.size() < columns_)
            fields << QString();
        const QString text = fields.join(u';') + QStringLiteral("\r\n");
        // Encode_EDE_Text appends to bytes_ only when the whole line encodes, so a refused line
        // leaves no partial bytes.
        if (const std::optional<char32_t> bad = Encode_EDE_Text(text, encoding_, bytes_))
            faults_ << texts_.Text(Str_Unencodable)
                           .arg(line.where, Encoding_Name(encoding_), Character_Text(*bad));
    }

    QByteArray Bytes() const { return bytes_; }

private:
    int columns_;
    EDE_Encoding encoding_;
    QStringList& faults_;
    const lang::String_Table& texts_;
    QByteArray bytes_;
};

// The title and the five header lines every file of the set begins with.
void Add_Header(File_Text& file, const QString& project_name, const QDateTime& now,
                const lang::String_Table& texts) {
    file.Add({{QStringLiteral("#Engineering-Data-Exchange - B.I.G.-EU")}, {}});
    // Only this line carries a where, because the project name is the one header field the user
    // typed; the other header lines are ASCII text that either encoding holds.
    file.Add({{QStringLiteral("PROJECT_NAME"), project_name},
              texts.Text(Str_Project_Name).arg(project_name)});
    file.Add({{QStringLiteral("VERSION_OF_REFERENCEFILE"), QStringLiteral("1")}, {}});
    // The timestamp is day, month and year separated by dots, then hours, minutes and seconds.
    file.Add({{QStringLiteral("TIMESTAMP_OF_LAST_CHANGE"),
               now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))},
              {}});
    file.Add({{QStringLiteral("AUTHOR_OF_LAST_CHANGE"), QStringLiteral("Tolmex")}, {}});
    file.Add({{QStringLiteral("VERSION_OF_LAYOUT"), QStringLiteral("2.3")}, {}});
}

// One object of the file, with what sorts it.
struct Object_Line {
    // The standard's type number and the instance, the keys Make_Objects sorts by.
    int type = 0;
    int instance = 0;
    Line line;
};

// The 16 fields of a device or object row; the columns the converter has no value for stay
// empty.
struct Row_Values {
    QString device;
    QString name;
    int type = 0;
    QString instance;
    QString description;
    QString settable;
    QString unit;
};

// The list starts as EDE_Columns empty fields. Only keyname, device, name, type, instance,
// description, settable and unit-code are filled, at indices 0 to 5, 9 and 14 of the header line.
QStringList Row_Fields(const Row_Values& row) {
    const QString type = QString::number(row.type);
    QStringList fields(EDE_Columns);
    // Device "1200", type 8 and instance "3" give "1200_8_3"; instances run per type, so no two
    // rows share a keyname.
    fields[0] = row.device + u'_' + type + u'_' + row.instance; // unique: one per identifier
    fields[1] = row.device;
    fields[2] = row.name;
    fields[3] = type;
    fields[4] = row.instance;
    fields[5] = row.description;
    fields[9] = row.settable;
    fields[14] = row.unit;
    return fields;
}

struct Device {
    QString instance; // as the file writes it
    Line line;
};

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The device instance as the file writes it, or its refusal.
QString Device_Instance(const QString& text, const QString& file, QLatin1String element,
                        QStringList& faults, const lang::String_Table& texts) {
    // An empty text is refused and returned as it stands.
    if (text.isEmpty()) {
        faults << texts.Text(Str_No_Device_Instance).arg(file, element);
        return text;
    }
    const std::optional<int32_t> number = base::Int32_Value(text);
    // An accepted number is rewritten from its parsed value.
    if (number && *number >= 0 && *number <= Max_Device_Instance)
        return QString::number(*number);
    // The wildcard number gets its own message, and any other text that fails to parse or lies
    // outside 0 to Max_Device_Instance gets the general one. The text is still returned, so the
    // rows can be formed and their own faults listed.
    const bool wildcard = number && *number == Wildcard_Device_Instance;
    faults << texts.Text(wildcard ? Str_Wildcard_Device_Instance : Str_Bad_Device_Instance)
                  .arg(file, element, text);
    return text;
}

// The device row, or the refusals of its instance and name.
Device Make_Device(const EDE_Settings& settings, const QString& par_gen, QStringList& faults,
                   const lang::String_Table& texts) {
    const QString file = Native(par_gen);
    // MS/TP and the other BACnet type read their instance and name from different elements; the
    // refusals name the element that was read.
    const QLatin1String instance_element =
        comm::Element_Name(comm::Device_Instance_Member(settings.MSTP));
    const QLatin1String name_element = comm::Element_Name(comm::Device_Name_Member(settings.MSTP));
    Device device;
    device.instance =
        Device_Instance(settings.Device_Instance, file, instance_element, faults, texts);
    const QString where = file + QStringLiteral(": ") + name_element;
    const QString name = Served_Text(settings.Device_Name, Device_Name_Chars);
    // The device row uses the instance as both device and object instance, with settable "N" and
    // no unit. Only a name refusal marks it refused; an instance refusal is already in faults.
    const bool named = Check_Served_Name(settings.Device_Name, name, where, faults, texts);
    device.line = {Row_Fields({device.instance,
                               name,
                               Device_Object_Type,
                               device.instance,
                               Device_Description,
                               QStringLiteral("N"),
                               {}}),
                   where, !named};
    return device;
}

// The object rows as the converter serves them, or the refusals of their rows.
QList<Object_Line> Make_Objects(const BACnet_Access_File& file, const Object_Numbering& numbering,
                                const EDE_Settings& settings, const QString& device_instance,
                                QStringList& faults, const lang::String_Table& texts) {
    QList<Object_Line> objects;
    objects.reserve(numbering.objects.size());
    for (const Numbered_Object& numbered : numbering.objects) {
        const Stored_Row& row = file.Rows(numbered.table)[numbered.row];
        // where names the file, the table's element and the row counted from 1, as the refusals
        // show it.
        const QString where =
            texts.Text(Str_Object_Row)
                .arg(file.file,
                     QLatin1String(numbered.table == Access_Table::Read ? "BACnet_in_Read"
                                                                        : "BACnet_in_Write"),
                     QString::number(numbered.row + 1));
        const QString name =
            Served_Text(row.fields.Mnemonic, Object_Name_Chars(settings.Desc_Lenght));
        const bool named = Check_Served_Name(row.fields.Mnemonic, name, where, faults, texts);
        // A unit that is not an integer is listed but does not mark the line refused; the build is
        // refused through the fault list.
        const std::optional<int32_t> unit = base::Int32_Value(row.fields.Eng_Unit);
        if (!unit)
            faults << Row_Attribute_Error(
                file.file, numbered.table, numbered.row + 1, Attribute_Name(Attr_Eng_Unit),
                texts.Text(attribute_text::Not_Integer).arg(row.fields.Eng_Unit), texts);
        const BACnet_Object_Type& kind =
            BACnet_Object_Types()[static_cast<size_t>(numbered.type_index)];
        const int type = kind.object_type;
        const QString instance = QString::number(numbered.instance);
        const QString settable = QLatin1String(numbered.table == Access_Table::Write ? "Y" : "N");
        // The image keeps the unit in 16 bits; an object without a Units property has none.
        const QString unit_code =
            kind.units ? QString::number(static_cast<uint16_t>(unit.value_or(0))) : QString();
        objects.append(
            {type, numbered.instance,
             Line{Row_Fields({device_instance, name, type, instance, name, settable, unit_code}),
                  where, !named}});
    }
    // Sorted by the standard's type number, then by instance, which can differ from the
    // catalogue's record order; equal keys keep their table order.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const Object_Line& a, const Object_Line& b) {
                         return std::pair(a.type, a.instance) < std::pair(b.type, b.instance);
                     });
    return objects;
}

QByteArray Object_Types_File(File_Text& file) {
    // The device type plus every catalogue type, sorted by number and then by name, one line each
    // under a two-column title.
    QList<std::pair<int, const char*>> types{{Device_Object_Type, Device_Standard_Name}};
    for (const BACnet_Object_Type& type : BACnet_Object_Types())
        types.append({type.object_type, type.standard_name});
    std::sort(types.begin(), types.end());
    file.Add({{QStringLiteral("# object-type"), QStringLiteral("object-type-text")}, {}});
    for (const auto& [number, name] : types)
        file.Add({{QString::number(number), QLatin1String(name)}, {}});
    return file.Bytes();
}

QByteArray Units_File(File_Text& file) {
    file.Add({{QStringLiteral("# unit-code"), QStringLiteral("unit-text")}, {}});
    // One line per code from 0 up to Unit_Catalogue_Size - 1, each with its Desc_Unit text.
    for (int unit = 0; unit < Unit_Catalogue_Size; ++unit)
        file.Add({{QString::number(unit), Desc_Unit(unit)}, {}});
    return file.Bytes();
}

QByteArray State_Texts_File(File_Text& file) {
    // Sixteen titles, matching State_Text_Columns: the reference column, then text 1 to text 15.
    QStringList titles{QStringLiteral("# state-text-reference")};
    for (int text = 1; text < State_Text_Columns; ++text)
        titles << QStringLiteral("text %1").arg(text);
    file.Add({titles, {}});
    return file.Bytes(); // no state texts are configured
}

} // namespace

QStringList EDE_Companion_Files(const QString& output) {
    const QFileInfo info(output);
    // completeBaseName drops only the last suffix: "out/points.csv" gives
    // "out/points_ObjTypes.csv", "out/points_Units.csv" and "out/points_StateTexts.csv".
    // Write_Full_Layout_EDE indexes the list in this order.
    const QString base = info.dir().filePath(info.completeBaseName());
    return {base + QStringLiteral("_ObjTypes.csv"), base + QStringLiteral("_Units.csv"),
            base + QStringLiteral("_StateTexts.csv")};
}

QString EDE_Field(const QString& text) {
    // Only a field holding a semicolon, a quote, CR or LF is quoted, with its quotes doubled, so
    // a"b;c becomes "a""b;c"; any other field passes unchanged.
    static const QString special = QStringLiteral(";\"\r\n");
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

std::optional<char32_t> Encode_EDE_Text(const QString& text, EDE_Encoding encoding,
                                        QByteArray& bytes) {
    QByteArray encoded;
    encoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Every code unit is walked even for UTF-8, so a lone surrogate half is refused in either
        // encoding; a full pair counts as one character and skips its low half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return c; // half of a pair is no character
        }
        if (encoding == EDE_Encoding::UTF_8)
            continue;
        // For Windows-1252, the first character without a byte, such as U+0394, ends the scan and
        // is returned.
        const std::optional<char> byte = Windows_1252_Byte(c);
        if (!byte)
            return c;
        encoded += *byte;
    }
    // Bytes are appended only after the whole text has passed, so a failure adds nothing.
    bytes += encoding == EDE_Encoding::UTF_8 ? text.toUtf8() : encoded;
    return std::nullopt;
}

QString Build_Full_Layout_EDE(const EDE_Source& source, EDE_Encoding encoding, const QDateTime& now,
                              EDE_File_Set& files, const lang::String_Table& texts) {
    EDE_Settings settings;
    // Read As_Compiled, so a missing element gives the compile's default and the file names the
    // device the converter serves.
    QString error =
        Read_EDE_Settings(source.ParGen_File, settings, texts, EDE_Reading::As_Compiled);
    if (!error.isEmpty())
        return error;
    const BACnet_Access_File access = Read_BACnet_Access_File(source.BACnet_Slave_File, texts);
    // Only a failed read stops here; a missing access file goes on, while the compact export stops
    // at any status but Loaded.
    if (access.status == project::Load_Status::Failed)
        return access.error;
    error =
        Check_Required_Attributes(access, {Attr_Data_Type, Attr_Eng_Unit, Attr_Mnemonic}, texts);
    if (!error.isEmpty())
        return error;
    const Object_Numbering numbering = Number_Objects(access.Data_Types(Access_Table::Read),
                                                      access.Data_Types(Access_Table::Write));
    // The capacity is checked before any row is formed, on the count of recognised objects.
    error =
        Check_Image_Capacity(access.file, numbering.objects.size(), settings.Desc_Lenght, texts);
    if (!error.isEmpty())
        return error;

    // From here on, faults collect instead of stopping the build: the device, every object row and
    // every line's encoding add to this list, so the refusal names them all at once.
    QStringList faults;
    const Device device = Make_Device(settings, source.ParGen_File, faults, texts);
    const QList<Object_Line> objects =
        Make_Objects(access, numbering, settings, device.instance, faults, texts);

    File_Text ede(EDE_Columns, encoding, faults, texts);
    Add_Header(ede, source.Project_Name, now, texts);
    // Column 0 carries the marker, columns 1 to 4 are mandatory, and the rest are optional.
    QStringList mandatory{QStringLiteral("#mandatory")};
    for (int column = 1; column < EDE_Columns; ++column)
        mandatory << QLatin1String(column < 5 ? "mandatory" : "optional");
    ede.Add({mandatory, {}});
    ede.Add({{QStringLiteral("# keyname"), QStringLiteral("device obj.-instance"),
              QStringLiteral("object-name"), QStringLiteral("object-type"),
              QStringLiteral("object-instance"), QStringLiteral("description"),
              QStringLiteral("present-value-default"), QStringLiteral("min-present-value"),
              QStringLiteral("max-present-value"), QStringLiteral("settable"),
              QStringLiteral("supports COV"), QStringLiteral("hi-limit"),
              QStringLiteral("low-limit"), QStringLiteral("state-text-reference"),
              QStringLiteral("unit-code"), QStringLiteral("vendor-specific-address")},
             {}});
    // The device row comes first, then the objects in their sorted order.
    ede.Add(device.line);
    for (const Object_Line& object : objects)
        ede.Add(object.line);

    // The companions' header names the project too; its refusal is already listed once.
    QStringList repeated;
    // The companions' headers go in before the fault check, while the rest of their lines are
    // added only once the set is accepted.
    File_Text object_types(Reference_List_Columns, encoding, repeated, texts);
    File_Text units(Reference_List_Columns, encoding, repeated, texts);
    File_Text state_texts(State_Text_Columns, encoding, repeated, texts);
    for (File_Text* file : {&object_types, &units, &state_texts})
        Add_Header(*file, source.Project_Name, now, texts);

    // Any fault refuses the whole set: a title line, then each fault on its own line, and files
    // stays unfilled.
    if (!faults.isEmpty())
        return texts.Text(Str_Refused) + u'\n' + faults.join(u'\n');
    files.objects = ede.Bytes();
    files.object_types = Object_Types_File(object_types);
    files.units = Units_File(units);
    files.state_texts = State_Texts_File(state_texts);
    return {};
}

QString Write_Full_Layout_EDE(const EDE_Source& source, const QString& output,
                              EDE_Encoding encoding, const lang::String_Table& texts,
                              const QDateTime& now) {
    EDE_File_Set files;
    QString error = Build_Full_Layout_EDE(source, encoding, now, files, texts);
    if (!error.isEmpty())
        return error;
    const QStringList companions = EDE_Companion_Files(output);
    // The main file first, then the companions in the order EDE_Companion_Files returns them.
    const std::array<std::pair<QString, const QByteArray*>, 4> writes{{
        {output, &files.objects},
        {companions[0], &files.object_types},
        {companions[1], &files.units},
        {companions[2], &files.state_texts},
    }};
    // A refused companion must not leave the main file written alone: every target is checked
    // before the first is written.
    for (const auto& [path, bytes] : writes) {
        error = project::Check_Write_Target(path, texts);
        if (!error.isEmpty())
            return error;
    }
    for (const auto& [path, bytes] : writes) {
        // Each file is replaced atomically in turn; the first save error is returned, and the
        // files after it are not tried.
        error = project::Save_File_Atomically(path, *bytes, texts);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

} // namespace bacnet
