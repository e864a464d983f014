// Hostile project files through every reader the user reaches: the dialogs' load paths, the
// project check, the compile and the EDE export of quillon-cli. Each gets a message or its
// defaults, never a crash or a hang, and no file of the project changes.

#include "app/session_state.h"
#include "app/settings.h"
#include "comm/pargen_dialog.h"
#include "hart/hart_variables_dialog.h"
#include "hostile_files.h"
#include "support/cli_runner.h"
#include "support/scripted_prompt.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

/// Marks a case whose "file" is a folder of that name.
const QByteArray Folder_Instead = "<a folder stands here>";

// Each of these names gets every case of Hostile_Project_File_data and
// Ill_Formed_File_Is_Refused_data, so the three readers face the same list.
const QStringList Project_File_Names{QStringLiteral("ParGen.xml"),
                                     QStringLiteral("HART_Variables.xml"),
                                     QStringLiteral("BACnet_Slave.xml")};

/// A text field of each file, to fill with hostile text.
QByteArray With_Text(const QString& file, const QByteArray& text) {
    // The text goes into two fields of ParGen.xml and of HART_Variables.xml, and into one field of
    // BACnet_Slave.xml. Any name other than the first two gets the BACnet layout.
    if (file == QLatin1String("ParGen.xml"))
        return "<Par_Gen><Eth_Conn_Device_Name>" + text +
               "</Eth_Conn_Device_Name><BACnet_NAME_STA>" + text + "</BACnet_NAME_STA></Par_Gen>";
    if (file == QLatin1String("HART_Variables.xml"))
        return R"(<HART><HART_Variables><row Enable="Y" Device_Address="1" Preamble_Count="5" )"
               R"(Var_Cmd_Type="Command" Var_Cmd_Number="3" Cmd_Params=")" +
               text + R"(" Position="0" TimeOut="10" Mnemonic=")" + text +
               R"("/></HART_Variables></HART>)";
    return R"(<BACnet_to_Modbus><BACnet_in_Read><row Data_Type="Analog Input" Eng_Unit="62" )"
           R"(Position="0" Bit="0" Length="4" Swap="N" SwapWord="N" Mnemonic=")" +
           text + R"("/></BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>)";
}

QByteArray Control_Characters() {
    QByteArray text;
    // Bytes 1 to 31, without tab, line feed and carriage return, give 28 bytes; those three are
    // the only ones below 32 that XML 1.0 allows. With 0x7f the result has 29 bytes. Byte 0 is not
    // included: the "nul inside" case carries it.
    for (char c = 1; c < 32; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            text += c;
    return text + "\x7f";
}

QByteArray All_Bytes() {
    QByteArray bytes;
    // Because 7 is odd, i*7 mod 256 runs through all 256 byte values once every 256 steps, so the
    // 4096 bytes hold each value 16 times. For example, i = 37 gives 259 & 0xff = 3.
    for (int i = 0; i < 4096; ++i)
        bytes += char((i * 7) & 0xff);
    return bytes;
}

QByteArray Deeply_Nested(const QByteArray& root, int depth) {
    // For root HART and depth 2 this gives <HART><a><a></a></a></HART>. Each level adds 7 bytes,
    // so depth 100000 makes about 700 kB.
    return "<" + root + ">" + QByteArray("<a>").repeated(depth) +
           QByteArray("</a>").repeated(depth) + "</" + root + ">";
}

QByteArray Root_Of(const QString& file) {
    if (file == QLatin1String("ParGen.xml"))
        return "Par_Gen";
    if (file == QLatin1String("HART_Variables.xml"))
        return "HART";
    // Any name but the first two gets the BACnet root, matching the fall-through of With_Text.
    return "BACnet_to_Modbus";
}

/// Many rows: more than any table of the program holds.
QByteArray Too_Many_Rows(const QString& file) {
    if (file == QLatin1String("ParGen.xml"))
        return "<Par_Gen>" + QByteArray("<BACnet_Type>1</BACnet_Type>").repeated(5000) +
               "</Par_Gen>";
    // The one-row file of With_Text is cut into three parts: everything before <row, the row up to
    // and including its />, and the rest. Only the row is repeated. The text "m" holds no />, so
    // the first /> after <row ends the row.
    const QByteArray row = With_Text(file, "m");
    const qsizetype open = row.indexOf("<row");
    const qsizetype close = row.indexOf("/>", open) + 2;
    return row.left(open) + row.mid(open, close - open).repeated(3000) + row.mid(close);
}

} // namespace

// Two dialogs are built once and reused for every row of Hostile_Project_File and for
// Read_Only_Project. Load_In_Dialogs points them at each new folder.
class Test_Malformed_Files : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void Hostile_Project_File_data();
    void Hostile_Project_File();
    void Read_Only_Project();
    void Hostile_Settings_File_data();
    void Hostile_Settings_File();
    void Ill_Formed_File_Is_Refused_data();
    void Ill_Formed_File_Is_Refused();

private:
    /// Runs the dialogs' load paths on the project in @p folder.
    void Load_In_Dialogs(const QString& folder);
    // Fails the case when a command ends with any exit code besides 0 or 1, or when its standard
    // error holds a sanitizer report.
    static void Verify_Cli_Result(const Cli_Result& result, const char* command);

    app::Session_State state_;
    Scripted_Prompt prompt_;
    std::unique_ptr<comm::TFParGen> pargen_;
    std::unique_ptr<hart::TFHARTVariables> hart_;
};

// Runs once before all rows, and the two dialogs made here serve every later case.
void Test_Malformed_Files::initTestCase() {
    state_.SW_Code = QStringLiteral("VX20417");
    pargen_ = std::make_unique<comm::TFParGen>(project::Editor_Context{state_, prompt_});
    hart_ = std::make_unique<hart::TFHARTVariables>(project::Editor_Context{state_, prompt_});
}

void Test_Malformed_Files::Hostile_Project_File_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    for (const QString& file : Project_File_Names) {
        // Each file gets the same 20 built-in cases, then one case for each file in its corpus
        // folder: 60 rows plus the corpus.
        const QByteArray demo = Demo_File(file);
        const auto add = [&](const char* name, const QByteArray& bytes) {
            QTest::addRow("%s %s", qPrintable(file), name) << file << bytes;
        };
        add("empty", QByteArray());
        add("blanks only", " \r\n\t ");
        add("truncated", demo.left(demo.size() / 2));
        // Keeps the first =" and one character after it, so the file ends inside an attribute
        // value. With no =" in the demo, indexOf gives -1 and only two bytes remain.
        add("cut inside a tag", demo.left(demo.indexOf("=\"") + 3));
        add("wrong root", "<Conf_Settings><BACnet_in_Read/></Conf_Settings>");
        add("not xml", "this is not a project file\n");
        add("binary", All_Bytes());
        add("utf-8 with bom", "\xEF\xBB\xBF" + demo);
        add("utf-16le with bom", To_Utf16(demo, QStringEncoder::Utf16LE));
        add("utf-16be with bom", To_Utf16(demo, QStringEncoder::Utf16BE));
        // Drops the first two bytes of the UTF-16LE text, the size of one UTF-16 byte order mark.
        add("utf-16le without bom", To_Utf16(demo, QStringEncoder::Utf16LE).mid(2));
        add("control characters", With_Text(file, Control_Characters()));
        add("nul inside", With_Text(file, QByteArray("ab\0cd", 5)));
        add("non-ascii", With_Text(file, "R\xC3\xA9"
                                         "acteur \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x94\xA5"));
        add("invalid utf-8", With_Text(file, "\xC3\x28\xA0\xA1\xFF\xFE"));
        add("100000-character text", With_Text(file, QByteArray(100000, 'x')));
        add("100000 blanks", With_Text(file, QByteArray(100000, ' ')));
        add("deep nesting", Deeply_Nested(Root_Of(file), 100000));
        add("too many rows", Too_Many_Rows(file));
        // Folder_Instead makes Hostile_Project_File put a folder at the file's path instead of
        // writing these bytes.
        add("folder instead of file", Folder_Instead);
        // Every file in this name's corpus folder becomes a row of its own. A missing folder lists
        // nothing and adds no row.
        QDir corpus(QDir(Corpus_Folder()).filePath(file));
        for (const QString& name : corpus.entryList(QDir::Files))
            QTest::addRow("%s corpus %s", qPrintable(file), qPrintable(name))
                << file << Read_Test_File(corpus.filePath(name));
    }
}

void Test_Malformed_Files::Hostile_Project_File() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Project"));
    // The other two files are sound, so every reader reaches the hostile one.
    QVERIFY(Copy_Demo_Plant(folder));
    const QString path = QDir(folder).filePath(file);
    // Removing the file first proves the demo holds it, and clears the path for the folder case.
    QVERIFY(QFile::remove(path));
    // Creating path/inside leaves a folder, with a folder in it, where the file stood.
    if (bytes == Folder_Instead)
        QVERIFY(QDir().mkpath(QDir(path).filePath(QStringLiteral("inside"))));
    else
        QVERIFY(Write_Test_File(path, bytes));
    // Taken once the hostile file is in place and compared with the same call at the end. Any
    // write by the dialogs, check, compile or ede therefore fails the case.
    const Folder_Snapshot before = Snapshot(folder, QStringLiteral("bin"));

    Load_In_Dialogs(folder);
    const Cli_Result check = Run_Cli({QStringLiteral("check"), folder});
    Verify_Cli_Result(check, "check");
    // Exit code 1 is allowed only with a message: on standard output for check, on standard error
    // for compile and ede.
    if (check.exit_code == 1)
        QVERIFY2(!check.out.trimmed().isEmpty(), "check failed without a message");
    const Cli_Result compile = Run_Cli({QStringLiteral("compile"), folder});
    Verify_Cli_Result(compile, "compile");
    if (compile.exit_code == 1)
        QVERIFY2(compile.err.contains("compile failed: "), compile.err.constData());

    // The CSV goes beside the project folder, not inside it, so the snapshot is not touched by the
    // export's own output.
    const Cli_Result ede =
        Run_Cli({QStringLiteral("ede"), folder, dir.filePath(QStringLiteral("Demo.csv"))});
    Verify_Cli_Result(ede, "ede");
    if (ede.exit_code == 1)
        QVERIFY2(!ede.err.trimmed().isEmpty(), "ede failed without a message");

    QVERIFY2(Snapshot(folder, QStringLiteral("bin")) == before, "a project file changed");
}

// Every project file is owner-read-only and the folder allows only read and search. check must
// still pass on the sound demo, and compile must fail with its message and leave the folder
// exactly as it was.
void Test_Malformed_Files::Read_Only_Project() {
    QTemporaryDir dir;
    SKIP_UNLESS_PERMISSIONS_ENFORCED(dir.path());
    const QString folder = dir.filePath(QStringLiteral("Project"));
    QVERIFY(Copy_Demo_Plant(folder));
    const auto read_only = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    for (const QString& name : Project_File_Names)
        QVERIFY(QFile::setPermissions(QDir(folder).filePath(name), QFileDevice::ReadOwner));
    QVERIFY(QFile::setPermissions(folder, read_only));
    const Folder_Snapshot before = Snapshot(folder);

    Load_In_Dialogs(folder);
    const Cli_Result check = Run_Cli({QStringLiteral("check"), folder});
    QCOMPARE(check.exit_code, 0);
    const Cli_Result compile = Run_Cli({QStringLiteral("compile"), folder});
    QCOMPARE(compile.exit_code, 1);
    QVERIFY2(compile.err.contains("compile failed: "), compile.err.constData());
    QVERIFY(Snapshot(folder) == before);
    // Write is given back so the temporary directory can delete the folder's entries.
    QFile::setPermissions(folder, read_only | QFileDevice::WriteOwner);
}

void Test_Malformed_Files::Load_In_Dialogs(const QString& folder) {
    state_.Project_Folder = folder;
    app::Set_Files(state_);
    // Errors from earlier rows are cleared, so the count below sees only this load.
    prompt_.Clear();
    QString error;
    // A refused load of ParGen.xml must say which file. For the HART dialog, exactly one prompt
    // error must appear, naming HART_Variables.xml.
    if (!pargen_->FormShow(error))
        QVERIFY2(error.contains(QStringLiteral("ParGen.xml")), qPrintable(error));
    if (!hart_->FormShow())
        QVERIFY(prompt_.errors.size() == 1 &&
                prompt_.errors.first().contains(QStringLiteral("HART_Variables.xml")));
}

void Test_Malformed_Files::Verify_Cli_Result(const Cli_Result& result, const char* command) {
    QVERIFY2(result.exit_code == 0 || result.exit_code == 1,
             qPrintable(QStringLiteral("%1 crashed or hung").arg(QLatin1String(command))));
    // Both strings mark sanitizer reports. Under a sanitizer build, memory and undefined-behaviour
    // errors therefore fail the case even when the exit code is 0 or 1.
    QVERIFY2(!result.err.contains("Sanitizer") && !result.err.contains("runtime error"),
             result.err.constData());
}

// The same kinds of damage as for the project files, aimed at Quillon.xml, plus its own corpus.
void Test_Malformed_Files::Hostile_Settings_File_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("binary") << All_Bytes();
    // A settings text that is sound except for being encoded as UTF-16.
    QTest::newRow("utf-16le with bom")
        << To_Utf16("<Conf_Settings><lastlang><language>Italiano</language></lastlang>"
                    "</Conf_Settings>",
                    QStringEncoder::Utf16LE);
    QTest::newRow("100000-character language") << "<Conf_Settings><lastlang><language>" +
                                                      QByteArray(100000, 'x') +
                                                      "</language></lastlang></Conf_Settings>";
    QTest::newRow("deep nesting") << Deeply_Nested("Conf_Settings", 100000);
    QDir corpus(QDir(Corpus_Folder()).filePath(QStringLiteral("Quillon.xml")));
    for (const QString& name : corpus.entryList(QDir::Files))
        QTest::addRow("corpus %s", qPrintable(name)) << Read_Test_File(corpus.filePath(name));
}

void Test_Malformed_Files::Hostile_Settings_File() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    app::Session_State state;
    app::Init_Folders(state, dir.path());
    QVERIFY(Write_Test_File(app::Settings_File(state), bytes));
    // An empty warning is allowed; any other warning must name Quillon.xml.
    const QString warning = app::Load_Settings(state);
    if (!warning.isEmpty())
        QVERIFY2(warning.contains(QStringLiteral("Quillon.xml")), qPrintable(warning));
    // Loading never rewrites the settings file, even when its bytes are refused.
    QCOMPARE(Read_Test_File(app::Settings_File(state)), bytes);
}

// Each row breaks one well-formedness rule of XML. position is the start of the text the error
// must give after the file name.
void Test_Malformed_Files::Ill_Formed_File_Is_Refused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("position"); // where the fault stands
    for (const QString& file : Project_File_Names) {
        const QByteArray demo = Demo_File(file);
        const QByteArray root = "<" + Root_Of(file) + ">";
        QVERIFY(demo.startsWith(root + "\n"));
        const QByteArray body = demo.mid(root.size());
        const auto add = [&](const char* name, const QByteArray& bytes, const char* position) {
            QTest::addRow("%s %s", qPrintable(file), name) << file << bytes << QByteArray(position);
        };
        // The first value wins in the parser, so the file would read as a sound one.
        if (file == QLatin1String("ParGen.xml"))
            add("attribute twice", "<Par_Gen Position=\"0\" Position=\"1400\">" + body,
                "line 1, column 23");
        else
            add("attribute twice",
                QByteArray(demo).replace(" Position=\"0\"", " Position=\"0\" Position=\"1400\""),
                "line 3, column ");
        add("< in an attribute value", "<" + Root_Of(file) + " note=\"a<b\">" + body,
            "line 1, column ");
        add("-- in a comment", root + "<!-- a -- b -->" + body, "line 1, column ");
        add("]]> in text", root + "a]]>" + body, "line 1, column ");
        // These two are appended after the root's end, so only the word "line" is checked.
        add("XML declaration after the start", demo + "<?xml version=\"1.0\"?>\n", "line ");
        add("DOCTYPE after the root", demo + "<!DOCTYPE " + Root_Of(file) + ">\n", "line ");
    }
}

void Test_Malformed_Files::Ill_Formed_File_Is_Refused() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, position);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Project"));
    QVERIFY(Copy_Demo_Plant(folder));
    QVERIFY(Write_Test_File(QDir(folder).filePath(file), bytes));
    const QByteArray where = file.toUtf8() + ": " + position;
    const Cli_Result check = Run_Cli({QStringLiteral("check"), folder});
    QCOMPARE(check.exit_code, 1);
    QVERIFY2(check.out.contains(where), check.out.constData());
    const Cli_Result compile = Run_Cli({QStringLiteral("compile"), folder});
    QCOMPARE(compile.exit_code, 1);
    QVERIFY2(compile.err.contains(where), compile.err.constData());
    // A refused compile writes no first bank image.
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("bin/bank1.bin"))));
}

QTEST_MAIN(Test_Malformed_Files)
#include "test_malformed_files.moc"
