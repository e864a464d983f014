#include "image_fixtures.h"
#include "support/cli_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

Project_Fixture Base() {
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
    project.Write_To(folder);
    const auto state = std::make_unique<image::Image_State>();
    QVERIFY(
        image::Compile_Image(project::Project_Paths::In_Folder(folder), *state, Built_In_Texts())
            .isEmpty());
    QVERIFY(image::Write_Image_Files(*state, folder, Built_In_Texts()).isEmpty());
}

QStringList Keys(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Project_Fixture)

class Test_Decode_Cli : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        for (const char* line : {"BACnet port: 47808", "Host name: \"plant\""})
            QVERIFY2(lines.mid(1, hart - 1).contains(line), line);
        QVERIFY(!result.out.contains("secret"));
        QCOMPARE(lines.mid(hart + 1, bacnet - hart - 1),
                 QStringList({"1: device_address 0x261A0012AB preamble 5 type 2 number 3 "
                              "position 8 operation 0 timeout 1500 params 0102",
                              "2: device_address 0x0000000000 preamble 5 type 0 number 246 "
                              "position 12 operation 0 timeout 0 params -"}));
        QCOMPARE(lines.mid(bacnet + 1, 3),
                 QStringList({"read 1 \"T1\": type 0 type_name \"ANALOG INPUT\" instance 0 unit 62 "
                              "position 10 bit 0 length 4 swap 0 swap_word 0",
                              "write 3 \"Valve\": type 1 type_name \"ANALOG OUT\" instance 0 unit "
                              "62 position 10 bit 0 length 4 swap 0 swap_word 0",
                              "read 2 \"Pump\": type 5 type_name \"BINARY VALUE\" instance 0 unit "
                              "62 position 10 bit 0 length 4 swap 0 swap_word 0"}));
    }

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
        QVERIFY(!settings.contains("web_password"));
        const QJsonObject command = root["hart"].toArray().at(0).toObject();
        QCOMPARE(Keys(command), Sorted({"device_address", "preamble", "type", "number", "position",
                                        "operation", "timeout", "params"}));
        QCOMPARE(command["device_address"].toString(), QStringLiteral("0x261A0012AB"));
        QCOMPARE(command["params"].toString(), QStringLiteral("0102"));
        QCOMPARE(command["type"].toInt(), 2);
        const QJsonArray objects = root["bacnet"].toArray();
        QCOMPARE(objects.size(), 3);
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
        QVERIFY(Write_Test_File(bank2, Read_Test_File(bank2).chopped(1)));
        const Cli_Result refused = Run_Cli({"decode", dir.filePath("bin")});
        QCOMPARE(refused.exit_code, 1);
        QVERIFY(refused.out.isEmpty());
        QVERIFY2(refused.err.contains("bank2.bin, HART record 1 params_length"), refused.err);
        QCOMPARE(Run_Cli({"decode", dir.filePath("none")}).exit_code, 1);
        for (const QStringList& usage :
             {QStringList{"decode"}, QStringList{"decode", "a", "b"},
              QStringList{"decode", "--json"}, QStringList{"decode", "a", "--json", "x"}})
            QCOMPARE(Run_Cli(usage).exit_code, 2);
    }

    void diff_names_the_changed_field_data() {
        QTest::addColumn<Project_Fixture>("changed");
        QTest::addColumn<QStringList>("lines");
        const Project_Fixture base = Base();
        const auto with_par_gen = [&](const QString& from, const QString& to) {
            Project_Fixture project = base;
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
        QTest::newRow("same") << base << QStringList();
        QTest::newRow("port") << with_par_gen("47808", "47809")
                              << QStringList{"settings BACnet port: 47808 -> 47809"};
        QTest::newRow("host name") << with_par_gen(">plant<", ">boiler<")
                                   << QStringList{"settings Host name: \"plant\" -> \"boiler\""};
        QTest::newRow("password") << with_par_gen("secret", "public")
                                  << QStringList{"settings Web pages password: changed"};
        QTest::newRow("HART position") << with_hart(R"(Position="12")", R"(Position="16")")
                                       << QStringList{"hart 2: position 12 -> 16"};
        QTest::newRow("HART request bytes")
            << with_hart("0102", "0103") << QStringList{"hart 1: params 0102 -> 0103"};
        QTest::newRow("HART row added")
            << with_hart("</HART_Variables>", R"(<row Enable="Y"/></HART_Variables>)")
            << QStringList{"hart 3: added"};
        QTest::newRow("HART row disabled")
            << with_hart(R"(Enable="Y" Var_Cmd_Number="246")", R"(Enable="N")")
            << QStringList{"hart 2: removed"};
        QTest::newRow("unit") << with_bacnet(R"(Eng_Unit="62" Position="10" Bit="0" Length="4" )"
                                             R"(Mnemonic="Pump")",
                                             R"(Eng_Unit="95" Position="10" Bit="0" Length="4" )"
                                             R"(Mnemonic="Pump")")
                              << QStringList{"bacnet read 2 \"Pump\": unit 62 -> 95"};
        QTest::newRow("name") << with_bacnet("\"T1\"", "\"T2\"")
                              << QStringList{"bacnet read 1 \"T2\": name \"T1\" -> \"T2\""};
        QTest::newRow("swap") << with_bacnet(R"(Mnemonic="Valve" )", R"(Mnemonic="Valve" Swap="Y")")
                              << QStringList{"bacnet write 3 \"Valve\": swap 0 -> 1"};
        QTest::newRow("object added")
            << with_bacnet("</BACnet_in_Write>",
                           "<row " + Object_Row("Analog Value", "Set") + "/></BACnet_in_Write>")
            << QStringList{"bacnet write 4 \"Set\": added"};
        QTest::newRow("object removed")
            << with_bacnet("<row " + Object_Row("Analog Out", "Valve") + "/>", "")
            << QStringList{"bacnet write 3 \"Valve\": removed"};
    }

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
        QCOMPARE(Read_Test_File(dir.filePath("bin/bank1.bin")), bank1); // nothing written
    }

    void diff_other_folder_refusal_and_usage() {
        QTemporaryDir sent;
        Compile_Into(sent.path(), Base());
        QTemporaryDir project;
        Base().Write_To(project.path());
        QCOMPARE(Run_Cli({"diff", project.path(), sent.filePath("bin")}).exit_code, 0);
        QVERIFY(!QFileInfo::exists(project.filePath("bin/bank1.bin")));
        const Cli_Result no_pair = Run_Cli({"diff", project.path()});
        QCOMPARE(no_pair.exit_code, 1);
        QVERIFY2(no_pair.err.contains("bank1.bin"), no_pair.err);
        QVERIFY(Write_Test_File(project.filePath("ParGen.xml"), "<Par_Gen><A></B>"));
        const Cli_Result refused = Run_Cli({"diff", project.path(), sent.filePath("bin")});
        QCOMPARE(refused.exit_code, 1);
        QVERIFY2(refused.err.contains("ParGen.xml"), refused.err);
        QCOMPARE(Run_Cli({"diff"}).exit_code, 2);
        QCOMPARE(Run_Cli({"diff", "a", "b", "c"}).exit_code, 2);
    }
};

QTEST_GUILESS_MAIN(Test_Decode_Cli)
#include "test_decode_cli.moc"
