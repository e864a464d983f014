/*
 * Runs the decode and diff commands of the command-line tool end to end and checks exit code,
 * standard output and standard error. Each test writes a project fixture into a temporary folder
 * and compiles it into bank1.bin and bank2.bin under bin; Compile_Into must run before any bank
 * file is read or edited. Some tests then edit bank bytes, using Fix_Checksum so the stored
 * checksum still matches and the edited field alone decides the outcome. The exit codes checked
 * are 0 for success or no difference, 1 for a refusal or a difference, and 2 for wrong usage.
 */
#include "image_fixtures.h"
#include "support/cli_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>

namespace {

// The baseline project every test compiles, whose values reappear in the expected output: port
// 47808 and host name "plant" in settings, the command row with address 0x261A0012AB and params
// 0102 as HART record 1, and T1, Pump and Valve as BACnet objects. The password "secret" is set so
// tests can check that it never appears in any output.
Project_Fixture Base() {
    // The second HART row gives no Device_Address, TimeOut or Var_Cmd_Type, and decode shows it
    // with address 0x0000000000, timeout 0 and type 0.
    return {Par_Gen({{"BACnet_Type", "0"},
                     {"BACnet_PORT", "47808"},
                     {"Eth_Conn_Device_Name", "plant"},
                     {"Web_Pages_Password", "secret"}}),
            Hart_Variables({R"(Enable="Y" Device_Address="0x261A0012AB" Var_Cmd_Type="Command" )"
                            R"(Var_Cmd_Number="3" Cmd_Params="0102" Position="8" TimeOut="1500")",
                            R"(Enable="Y" Var_Cmd_Number="246" Position="12")"}),
            BACnet_Slave({Object_Row("Analog Input", "T1"), Object_Row("Binary Value", "Pump")},
                         {Object_Row("Analog Out", "Valve")})};
}

// Writes @p project into a fresh folder and compiles it into its bin folder.
void Compile_Into(const QString& folder, const Project_Fixture& project) {
    // The project files must exist first, because Compile_Image reads them through the paths of
    // the folder.
    project.Write_To(folder);
    const auto state = std::make_unique<image::Image_State>();
    // An empty error string means success. A failed check here returns from this helper only, not
    // from the calling test.
    QVERIFY(
        image::Compile_Image(project::Project_Paths::In_Folder(folder), *state, Built_In_Texts())
            .isEmpty());
    // Writes the compiled banks into the bin folder, which decode, diff and the simulator read
    // afterwards.
    QVERIFY(image::Write_Image_Files(*state, folder, Built_In_Texts()).isEmpty());
}

// Sorted so the result can be compared with a sorted expected list, whatever order the object
// gives.
QStringList Keys(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Takes the list by value so that a braced list written in any order can be sorted and compared
// with Keys.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// A view over the array's bytes without a copy; it stays valid only while the array lives
// unchanged.
std::span<const uint8_t> Span(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

// Bank 1 edits keep the checksum right, so that the edited field itself is what is judged.
void Fix_Checksum(QByteArray& bank1) {
    const uint32_t sum = image::Parameter_Block_Checksum(Span(bank1));
    // Stores the sum little endian at 0x7FC..0x7FF, low byte first: a sum of 0x12345678 is written
    // as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bank1[0x7FC + i] = char(sum >> (8 * i));
}

// Runs quillon-cli or converter-sim and gives up after a while: a reader blocked in open()
// must fail the test, not hang it.
Cli_Result Run_Bounded(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Cli_Result result;
    // Waits at most 20000 ms. On timeout the process is killed and waited for, and exit_code keeps
    // the default of Cli_Result.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        result.err = "still running: blocked reading the bank files";
        return result;
    }
    // A crash yields -1, so it can never pass as exit code 0 or 1.
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The host name field of bank 1, at most 31 characters, zero padded.
void Put_Host_Name(QByteArray& bank1, const QByteArray& name) {
    constexpr qsizetype Host_Name = 0x514;
    // leftJustified with truncation yields exactly 32 bytes, so the replace keeps the bank length:
    // "plant" becomes 5 characters followed by 27 zero bytes.
    bank1.replace(Host_Name, 32, name.leftJustified(32, '\0', true));
    // The host name lies inside the checksummed block, so every edit is summed again.
    Fix_Checksum(bank1);
}

} // namespace

// Registers the fixture type so it can be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(Project_Fixture)

class Test_Decode_Cli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Text output puts "settings" on the first line, followed by a "hart" header and then a
    // "bacnet" header, each on a line of its own.
    void decode_prints_three_sections() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Base());
        const Cli_Result result = Run_Cli({"decode", dir.filePath("bin")});
        QCOMPARE(result.exit_code, 0);
        const QStringList lines = QString::fromUtf8(result.out).split(u'\n');
        const qsizetype hart = lines.indexOf("hart");
        const qsizetype bacnet = lines.indexOf("bacnet");
        QCOMPARE(lines.first(), QStringLiteral("settings"));
        QVERIFY(hart > 0 && bacnet > hart);
        // Only the lines between "settings" and "hart" are searched, so each setting must appear
        // in its own section.
        for (const char* line : {"BACnet port: 47808", "Host name: \"plant\""})
            QVERIFY2(lines.mid(1, hart - 1).contains(line), line);
        QVERIFY(!result.out.contains("secret"));
        // HART rows are numbered from 1. Both rows show preamble 5 and operation 0 although the
        // fixture sets neither.
        QCOMPARE(lines.mid(hart + 1, bacnet - hart - 1),
                 QStringList({"1: device_address 0x261A0012AB preamble 5 type 2 number 3 "
                              "position 8 operation 0 timeout 1500 params 0102",
                              "2: device_address 0x0000000000 preamble 5 type 0 number 246 "
                              "position 12 operation 0 timeout 0 params -"}));
        // The objects are numbered across the read table and then the write table (T1 1, Pump 2,
        // Valve 3), but are printed in the order T1, Valve, Pump. Type names are printed in upper
        // case.
        QCOMPARE(lines.mid(bacnet + 1, 3),
                 QStringList({"read 1 \"T1\": type 0 type_name \"ANALOG INPUT\" instance 0 unit 62 "
                              "position 10 bit 0 length 4 swap 0 swap_word 0",
                              "write 3 \"Valve\": type 1 type_name \"ANALOG OUT\" instance 0 unit "
                              "62 position 10 bit 0 length 4 swap 0 swap_word 0",
                              "read 2 \"Pump\": type 5 type_name \"BINARY VALUE\" instance 0 unit "
                              "62 position 10 bit 0 length 4 swap 0 swap_word 0"}));
    }

    // The JSON form carries the same three sections as its only top-level keys, and "hart" and
    // "bacnet" are arrays.
    void decode_json_keys() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Base());
        const Cli_Result result = Run_Cli({"decode", dir.filePath("bin"), "--json"});
        QCOMPARE(result.exit_code, 0);
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(result.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(Keys(root), QStringList({"bacnet", "hart", "settings"}));
        const QJsonObject settings = root["settings"].toObject();
        QCOMPARE(settings["bacnet_port"].toInt(), 47808);
        QCOMPARE(settings["host_name"].toString(), QStringLiteral("plant"));
        // The password has no JSON key either.
        QVERIFY(!settings.contains("web_password"));
        const QJsonObject command = root["hart"].toArray().at(0).toObject();
        QCOMPARE(Keys(command), Sorted({"device_address", "preamble", "type", "number", "position",
                                        "operation", "timeout", "params"}));
        QCOMPARE(command["device_address"].toString(), QStringLiteral("0x261A0012AB"));
        QCOMPARE(command["params"].toString(), QStringLiteral("0102"));
        QCOMPARE(command["type"].toInt(), 2);
        const QJsonArray objects = root["bacnet"].toArray();
        QCOMPARE(objects.size(), 3);
        // Index 1 is Valve, the same order the text output uses.
        const QJsonObject valve = objects.at(1).toObject();
        QCOMPARE(Keys(valve), Sorted({"table", "type", "type_name", "instance", "name", "unit",
                                      "position", "bit", "length", "swap", "swap_word"}));
        QCOMPARE(valve["table"].toString(), QStringLiteral("write"));
        QCOMPARE(valve["type"].toInt(), 1);
        QCOMPARE(valve["name"].toString(), QStringLiteral("Valve"));
    }

    void decode_refusal_and_usage() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Base());
        const QString bank2 = dir.filePath("bin/bank2.bin");
        // One byte cut off the end of bank 2 is enough for the reader to refuse the pair.
        QVERIFY(Write_Test_File(bank2, Read_Test_File(bank2).chopped(1)));
        const Cli_Result refused = Run_Cli({"decode", dir.filePath("bin")});
        QCOMPARE(refused.exit_code, 1);
        // A refused decode prints nothing to standard output, not even the sections that did read;
        // the error names file, record and field.
        QVERIFY(refused.out.isEmpty());
        QVERIFY2(refused.err.contains("bank2.bin, HART record 1 params_length"), refused.err);
        // A folder that does not exist is a refusal (1), not a usage error.
        QCOMPARE(Run_Cli({"decode", dir.filePath("none")}).exit_code, 1);
        // Usage errors, each exit code 2: no folder, two folders, --json without a folder, and an
        // extra argument after --json.
        for (const QStringList& usage :
             {QStringList{"decode"}, QStringList{"decode", "a", "b"},
              QStringList{"decode", "--json"}, QStringList{"decode", "a", "--json", "x"}})
            QCOMPARE(Run_Cli(usage).exit_code, 2);
    }

    // Each row edits one value in the text of the fixture's source files and expects exactly these
    // diff lines. Each lambda edits a copy of base, so the rows do not affect one another.
    void diff_names_the_changed_field_data() {
        QTest::addColumn<Project_Fixture>("changed");
        QTest::addColumn<QStringList>("lines");
        const Project_Fixture base = Base();
        const auto with_par_gen = [&](const QString& from, const QString& to) {
            Project_Fixture project = base;
            // A plain byte replace: if "from" does not occur, the project stays as it was.
            project.par_gen.replace(from.toUtf8(), to.toUtf8());
            return project;
        };
        const auto with_hart = [&](const QString& from, const QString& to) {
            Project_Fixture project = base;
            project.hart.replace(from.toUtf8(), to.toUtf8());
            return project;
        };
        const auto with_bacnet = [&](const QString& from, const QString& to) {
            Project_Fixture project = base;
            project.bacnet.replace(from.toUtf8(), to.toUtf8());
            return project;
        };
        // No change gives no lines and exit code 0.
        QTest::newRow("same") << base << QStringList();
        QTest::newRow("port") << with_par_gen("47808", "47809")
                              << QStringList{"settings BACnet port: 47808 -> 47809"};
        // The angle brackets restrict the match to element text, so only the host name value is
        // replaced.
        QTest::newRow("host name") << with_par_gen(">plant<", ">boiler<")
                                   << QStringList{"settings Host name: \"plant\" -> \"boiler\""};
        // A password change is reported without printing either value.
        QTest::newRow("password") << with_par_gen("secret", "public")
                                  << QStringList{"settings Web pages password: changed"};
        QTest::newRow("HART position") << with_hart(R"(Position="12")", R"(Position="16")")
                                       << QStringList{"hart 2: position 12 -> 16"};
        QTest::newRow("HART request bytes")
            << with_hart("0102", "0103") << QStringList{"hart 1: params 0102 -> 0103"};
        QTest::newRow("HART row added")
            << with_hart("</HART_Variables>", R"(<row Enable="Y"/></HART_Variables>)")
            << QStringList{"hart 3: added"};
        // A row set to Enable="N" is reported as removed, not as changed.
        QTest::newRow("HART row disabled")
            << with_hart(R"(Enable="Y" Var_Cmd_Number="246")", R"(Enable="N")")
            << QStringList{"hart 2: removed"};
        // Every object in Base has unit 62, so the replaced text runs up to Mnemonic="Pump" so
        // that only that row matches.
        QTest::newRow("unit") << with_bacnet(R"(Eng_Unit="62" Position="10" Bit="0" Length="4" )"
                                             R"(Mnemonic="Pump")",
                                             R"(Eng_Unit="95" Position="10" Bit="0" Length="4" )"
                                             R"(Mnemonic="Pump")")
                              << QStringList{"bacnet read 2 \"Pump\": unit 62 -> 95"};
        // The line names the object by its new name and shows the old name in the change.
        QTest::newRow("name") << with_bacnet("\"T1\"", "\"T2\"")
                              << QStringList{"bacnet read 1 \"T2\": name \"T1\" -> \"T2\""};
        QTest::newRow("swap") << with_bacnet(R"(Mnemonic="Valve" )", R"(Mnemonic="Valve" Swap="Y")")
                              << QStringList{"bacnet write 3 \"Valve\": swap 0 -> 1"};
        // A new object appended to the write table takes number 4, after Valve's 3.
        QTest::newRow("object added")
            << with_bacnet("</BACnet_in_Write>",
                           "<row " + Object_Row("Analog Value", "Set") + "/></BACnet_in_Write>")
            << QStringList{"bacnet write 4 \"Set\": added"};
        QTest::newRow("object removed")
            << with_bacnet("<row " + Object_Row("Analog Out", "Valve") + "/>", "")
            << QStringList{"bacnet write 3 \"Valve\": removed"};
    }

    // Base is compiled into bin, and then the project sources are replaced by the changed fixture.
    // diff with only the project folder compares those sources with the banks already in bin.
    void diff_names_the_changed_field() {
        QFETCH(Project_Fixture, changed);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        Compile_Into(dir.path(), Base());
        const QByteArray bank1 = Read_Test_File(dir.filePath("bin/bank1.bin"));
        changed.Write_To(dir.path());
        const Cli_Result result = Run_Cli({"diff", dir.path()});
        QCOMPARE(QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts), lines);
        QCOMPARE(result.exit_code, lines.isEmpty() ? 0 : 1);
        QVERIFY(result.err.isEmpty());
        // diff must leave bin untouched, so bank 1 still holds the bytes of the first compile.
        QCOMPARE(Read_Test_File(dir.filePath("bin/bank1.bin")), bank1); // nothing written
    }

    // A FIFO, a device or a folder in place of a bank file is refused before it is opened:
    // opening a FIFO would wait for a writer for ever.
    void bank_that_is_not_a_file_is_refused_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("bank");
        // Paths of the two programs, taken from the environment; each is empty if its variable is
        // not set.
        const QString cli = qEnvironmentVariable("QUILLON_CLI");
        const QString sim = qEnvironmentVariable("QUILLON_SIM");
        for (const QString bank : {"bank1.bin", "bank2.bin"}) {
            QTest::addRow("decode %s", qPrintable(bank)) << cli << QStringList{"decode"} << bank;
            QTest::addRow("diff %s", qPrintable(bank)) << cli << QStringList{"diff"} << bank;
        }
        // The simulator gets the bin folder after --image, so this row covers its own bank reader.
        QTest::addRow("converter-sim")
            << sim << QStringList{"--port", "0", "--image"} << "bank1.bin";
    }

    void bank_that_is_not_a_file_is_refused() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, bank);
        QTemporaryDir dir;
        Compile_Into(dir.path(), Base());
        const QString path = dir.filePath("bin/" + bank);
        QVERIFY(QFile::remove(path));
        // Mode 0600 FIFO with no writer: any open() of it would block.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // decode and the simulator get the bin folder last. diff gets the project folder and then,
        // on the next line, the bin folder, so the FIFO is read as the compiled side.
        arguments << (arguments.first() == "diff" ? dir.path() : dir.filePath("bin"));
        if (arguments.first() == "diff")
            arguments << dir.filePath("bin");
        // Run_Bounded turns a hang into a failed check with its own message.
        const Cli_Result result = Run_Bounded(program, arguments);
        QVERIFY2(result.exit_code == 1, result.err.constData());
        QVERIFY2(result.err.contains(bank.toUtf8() + ", file: it is not a regular file"),
                 result.err.constData());
    }

    // A bank far too long is refused with its real length, not the length read before giving up.
    void oversized_bank_states_its_real_size() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Base());
        QFile bank1(dir.filePath("bin/bank1.bin"));
        QVERIFY(bank1.open(QIODevice::ReadWrite));
        // Growing the file pads it with zero bytes. The error must state 1000000, not just the
        // count read before the reader stopped.
        QVERIFY(bank1.resize(1000000));
        bank1.close();
        const Cli_Result result = Run_Cli({"decode", dir.filePath("bin")});
        QCOMPARE(result.exit_code, 1);
        QVERIFY2(
            result.err.contains("bank1.bin, size: the file is 1000000 bytes long, expected 2048"),
            result.err.constData());
    }

    // 4194303 is the wildcard that addresses any device: no converter is served under it. The
    // compile refuses it, so the pair is made by hand here.
    void device_identifier_beyond_the_last_instance_is_refused_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QByteArray>("refusal");
        // Offsets 0x134 (BACnet/IP) and 0x12C (MS/TP) hold the device identifier. 4194302 is the
        // last allowed value, and an empty refusal means decode succeeds.
        QTest::newRow("IP last") << "0" << qsizetype(0x134) << 4194302u << QByteArray();
        QTest::newRow("IP wildcard")
            << "0" << qsizetype(0x134) << 4194303u
            << QByteArray("bank1.bin, BACnet/IP device identifier: holds 4194303, a device "
                          "instance is a number from 0 to 4194302");
        QTest::newRow("MS/TP last") << "1" << qsizetype(0x12C) << 4194302u << QByteArray();
        QTest::newRow("MS/TP wildcard")
            << "1" << qsizetype(0x12C) << 4194303u
            << QByteArray("bank1.bin, MS/TP device instance: holds 4194303");
        // 0xFFFFFFFF checks that the whole unsigned value is printed, as 4294967295.
        QTest::newRow("MS/TP beyond") << "1" << qsizetype(0x12C) << 0xFFFFFFFFu
                                      << QByteArray("MS/TP device instance: holds 4294967295");
    }

    void device_identifier_beyond_the_last_instance_is_refused() {
        QFETCH(QString, type);
        QFETCH(qsizetype, offset);
        QFETCH(quint32, value);
        QFETCH(QByteArray, refusal);
        Project_Fixture project = Base();
        // Only BACnet_Type is set, so the compile picks the IP or MS/TP layout whose identifier
        // field the row edits.
        project.par_gen = Par_Gen({{"BACnet_Type", type}});
        QTemporaryDir dir;
        Compile_Into(dir.path(), project);
        const QString path = dir.filePath("bin/bank1.bin");
        QByteArray bank1 = Read_Test_File(path);
        // Little endian: 4194303 = 0x3FFFFF is written as FF FF 3F 00.
        for (int i = 0; i < 4; ++i)
            bank1[offset + i] = char(value >> (8 * i));
        Fix_Checksum(bank1);
        QVERIFY(Write_Test_File(path, bank1));
        const Cli_Result result = Run_Cli({"decode", dir.filePath("bin")});
        QCOMPARE(result.exit_code, refusal.isEmpty() ? 0 : 1);
        // For an accepting row the refusal is empty, and contains of an empty array always holds.
        QVERIFY2(result.err.contains(refusal), result.err.constData());
    }

    // A byte the compile always writes the same way is reported by its offset and bytes.
    void diff_reports_fixed_bytes_by_offset() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Base());
        const QString path = dir.filePath("bin/bank1.bin");
        QByteArray bank1 = Read_Test_File(path);
        bank1[0x00C] = char(0x81); // the serial baud rate, 9600 = 80 25 00 00
        Fix_Checksum(bank1);
        QVERIFY(Write_Test_File(path, bank1));
        const Cli_Result result = Run_Cli({"diff", dir.path()});
        QCOMPARE(result.exit_code, 1);
        // The sent byte is shown first and the freshly compiled byte second, with the offset
        // printed as three hex digits for bank 1.
        QCOMPARE(QString::fromUtf8(result.out), QStringLiteral("bank1 0x00C..0x00C: 81 -> 80\n"));
        const Cli_Result decode = Run_Cli({"decode", dir.filePath("bin")});
        QCOMPARE(decode.exit_code, 0);
        // decode lists such a byte, by offset and value, at the end of the settings section, just
        // before the "hart" header.
        QVERIFY2(decode.out.contains("\nbank1 0x00C..0x00C: 81\nhart\n"), decode.out.constData());
    }

    // Names from the files are printed with their line breaks, quotes and control characters
    // escaped: they can neither forge a line nor reach the terminal.
    void text_output_escapes_names() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Base());
        const QString path = dir.filePath("bin/bank1.bin");
        QByteArray bank1 = Read_Test_File(path);
        // The newline and the trailing quote would otherwise yield a line that looks like a HART
        // diff entry.
        Put_Host_Name(bank1, "plant\nhart 1: position 1 -> 2\"");
        QVERIFY(Write_Test_File(path, bank1));
        const Cli_Result diff = Run_Cli({"diff", dir.path()});
        QCOMPARE(diff.exit_code, 1);
        // The newline is printed as \n and the quote as \", so the whole name stays one quoted
        // value on one line.
        QCOMPARE(QString::fromUtf8(diff.out),
                 QStringLiteral("settings Host name: \"plant\\nhart 1: position 1 -> 2\\\"\" "
                                "-> \"plant\"\n"));

        Put_Host_Name(bank1, "a\x1b[2J\x07\\b\x9b");
        QVERIFY(Write_Test_File(path, bank1));
        const Cli_Result decode = Run_Cli({"decode", dir.filePath("bin")});
        QCOMPARE(decode.exit_code, 0);
        QVERIFY2(decode.out.contains("Host name: \"a\\x1B[2J\\x07\\\\b\\x9B\"\n"),
                 decode.out.constData());
        for (const char control : {'\x1b', '\x07'})
            QVERIFY(!decode.out.contains(control));
        // Byte 0x9B must not come out as the UTF-8 encoding of the C1 control U+009B either.
        QVERIFY(!decode.out.contains("\xc2\x9b")); // U+009B in UTF-8
        const QJsonObject settings =
            QJsonDocument::fromJson(Run_Cli({"decode", dir.filePath("bin"), "--json"}).out)
                .object()["settings"]
                .toObject();
        // JSON keeps the raw name, read as Latin-1, and relies on JSON escaping instead.
        QCOMPARE(settings["host_name"].toString(), QString::fromLatin1("a\x1b[2J\x07\\b\x9b"));
    }

    // diff can take the compiled banks from another folder: here the project folder has sources
    // only, and the banks come from the second folder's bin.
    void diff_other_folder_refusal_and_usage() {
        QTemporaryDir sent;
        Compile_Into(sent.path(), Base());
        QTemporaryDir project;
        Base().Write_To(project.path());
        QCOMPARE(Run_Cli({"diff", project.path(), sent.filePath("bin")}).exit_code, 0);
        // Comparing against another folder writes no banks into the project.
        QVERIFY(!QFileInfo::exists(project.filePath("bin/bank1.bin")));
        // Without the second folder diff looks in the project's own bin, which does not exist, and
        // names the missing bank.
        const Cli_Result no_pair = Run_Cli({"diff", project.path()});
        QCOMPARE(no_pair.exit_code, 1);
        QVERIFY2(no_pair.err.contains("bank1.bin"), no_pair.err);
        // Malformed XML in the sources is refused, and the error names the file.
        QVERIFY(Write_Test_File(project.filePath("ParGen.xml"), "<Par_Gen><A></B>"));
        const Cli_Result refused = Run_Cli({"diff", project.path(), sent.filePath("bin")});
        QCOMPARE(refused.exit_code, 1);
        QVERIFY2(refused.err.contains("ParGen.xml"), refused.err);
        QCOMPARE(Run_Cli({"diff"}).exit_code, 2);
        QCOMPARE(Run_Cli({"diff", "a", "b", "c"}).exit_code, 2);
    }
};

// The tool runs as a separate process, so the test itself needs no widgets.
QTEST_GUILESS_MAIN(Test_Decode_Cli)
#include "test_decode_cli.moc"
