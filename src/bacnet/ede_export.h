#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace lang {
class String_Table;
}

namespace project {
class User_Prompt;
}

namespace bacnet {

/// One object line of the EDE file, every field a text.
struct TBACnet_EDE_Obj {
    QString Keyname;        // device instance, "_", the whole Mnemonic, "_", object instance
    QString DevObjInstance; // the same for every object
    QString ObjectName;     // the Mnemonic cut to 16 or 32 characters
    QString ObjectType;     // the standard's object type number
    QString ObjectInstance;
    QString Description; // as ObjectName
    QString UnitCode;    // the Eng_Unit attribute as it stands
};

/// What the export reads from `ParGen.xml`.
struct EDE_Settings {
    QString Device_Instance;  // empty when the file or the element is missing
    QString Device_Name;      // of the same BACnet type; empty when missing
    bool MSTP = false;        // BACnet type 1: the serial elements hold instance and name
    bool Desc_Lenght = false; // 32-character names
};

/// The compact layout is what the converter's tools always wrote; the full layout is the
/// standard EDE file (with its companion files) that building-automation tools import.
enum class EDE_Layout { Compact, Full };

/// Text encoding of the full layout; the compact layout keeps its 8-bit text.
enum class EDE_Encoding { UTF_8, Windows_1252 };

/// How the file is written: a layout alone means UTF-8 for the full layout.
struct EDE_Format {
    EDE_Layout layout = EDE_Layout::Compact;
    EDE_Encoding encoding = EDE_Encoding::UTF_8;

    // Not explicit: a layout alone converts.
    EDE_Format(EDE_Layout layout_ = EDE_Layout::Compact,
               EDE_Encoding encoding_ = EDE_Encoding::UTF_8)
        : layout(layout_), encoding(encoding_) {}
};

/// The project files and names one export works from.
struct EDE_Source {
    QString ParGen_File;
    QString BACnet_Slave_File;
    QString Project_Name;
};

/// What a missing element of `ParGen.xml` gives the export.
enum class EDE_Reading {
    As_Stored,   // the compact layout: an empty text, as the converter's tools always wrote it
    As_Compiled, // the full layout: the compile's default, so the file names the served device
};

/// @brief Reads the export settings: the device instance and device name of the chosen BACnet
/// type (`BACnet_Ser_DEV_IDE` and `BACnet_Ser_NAME_STA` for MS/TP, type 1, else
/// `BACnet_DEV_IDE` and `BACnet_NAME_STA`) and the description-length option. A missing file gives
/// empty texts and short names (the compile then writes no device name or instance); one that
/// cannot be read gives an error to show.
[[nodiscard]] QString Read_EDE_Settings(const QString& par_gen_path, EDE_Settings& settings,
                                        const lang::String_Table& texts,
                                        EDE_Reading reading = EDE_Reading::As_Stored);

/// @brief The objects of both tables, read rows first, each with the next instance of its type.
/// Rows whose Data_Type names no type the converter knows are left out, as the compile
/// leaves them out. A missing `BACnet_Slave.xml` gives no object.
[[nodiscard]] QString Collect_EDE_Objects(const QString& bacnet_slave_path,
                                          const EDE_Settings& settings,
                                          QList<TBACnet_EDE_Obj>& objects,
                                          const lang::String_Table& texts);

/// The compact file's bytes: the seven header lines, then one line per object, every line
/// ended by CR LF, 8-bit text.
QByteArray EDE_File_Bytes(const QString& project_name, const QDateTime& now,
                          const QList<TBACnet_EDE_Obj>& objects);

/// @brief Writes the EDE file of the project to @p output, replacing it atomically; the full
/// layout also writes its three companion files beside it (EDE_Companion_Files).
/// Empty on success, else the message to show (from @p texts); nothing is written then.
[[nodiscard]] QString Write_EDE_File(const EDE_Source& source, const QString& output,
                                     EDE_Format format, const lang::String_Table& texts,
                                     const QDateTime& now = QDateTime::currentDateTime());

/// @brief The export step after the save dialog: the ".csv" rule, the overwrite question
/// (Yes, No and Cancel; only Yes writes) when the file or, for the full layout, one of its
/// companion files exists, then the file. A failure goes to the error box.
/// True when the file was written.
bool Export_EDE_Step(const EDE_Source& source, const QString& chosen, EDE_Format format,
                     project::User_Prompt& prompt, const lang::String_Table& texts);

/// The name chosen in the save dialog with ".csv" appended unless it already ends so (any case).
QString EDE_File_Name(const QString& chosen);

} // namespace bacnet
