// The problems of a project with every problem planted once, and the rules behind them.

#include "bacnet/bacnet_access.h"
#include "comm/pargen_validation.h"
#include "data_area/problems.h"
#include "hart/hart_variables.h"
#include "lang/string_table.h"
#include "support/temp_files.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

using data_area::Problem;

// severity, code, table, row, column of a problem: what the fixture pins down.
QString Place(const Problem& f) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QLatin1String(data_area::Severity_Name(f.severity)), f.code,
             QLatin1String(data_area::Table_Name(f.table)))
        .arg(f.row)
        .arg(f.column_name);
}

bacnet::Stored_Row Object(const char* type, int position, int length, const QString& name,
                          const char* bit = "0") {
    bacnet::Stored_Row row;
    row.fields = {QLatin1String(type),       QStringLiteral("62"),
                  QString::number(position), QLatin1String(bit),
                  QString::number(length),   QStringLiteral("N"),
                  QStringLiteral("N"),       name};
    row.present.set();
    return row;
}

// The JSON of @p problems as QJsonDocument writes it: the bytes `lint --json` has always printed.
QByteArray Qt_Json(const QList<Problem>& problems) {
    QJsonArray array;
    for (const Problem& f : problems)
        array.append(QJsonObject{{"severity", QLatin1String(data_area::Severity_Name(f.severity))},
                                 {"code", f.code},
                                 {"file", QLatin1String(data_area::File_Name(f.file))},
                                 {"table", QLatin1String(data_area::Table_Name(f.table))},
                                 {"row", f.row},
                                 {"column", f.column_name},
                                 {"message", f.message}});
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// The text and the JSON as the command line writes them, handed on in pieces of @p piece bytes.
QByteArray Text_In_Pieces(const QList<Problem>& problems, qsizetype piece) {
    QByteArray text;
    data_area::Write_Problems_Text(
        problems, [&text](QByteArrayView bytes) { text += bytes; }, piece);
    return text;
}

QByteArray Json_In_Pieces(const QList<Problem>& problems, qsizetype piece) {
    QByteArray json;
    data_area::Write_Problems_Json(
        problems, [&json](QByteArrayView bytes) { json += bytes; }, piece);
    return json;
}

QStringList Codes(const QList<Problem>& problems) {
    QStringList codes;
    for (const Problem& f : problems)
        codes << f.code;
    return codes;
}

} // namespace

class Test_Problems : public QObject {
    Q_OBJECT

    const lang::String_Table texts_;

private Q_SLOTS:
    void planted_project_gives_each_problem_at_its_place() {
        const QList<Problem> problems = data_area::Lint_Project(PLANTED_PROJECT, texts_);
        QStringList places;
        for (const Problem& f : problems)
            places << Place(f);
        // Not found: HART row 3 (a command inside row 1), row 4 (disabled, over row 1), write
        // rows 1 and 2 (two bits of byte 300), read row 8 (the bit write row 1 fills).
        const QStringList expected{
            "error overlap-hart HART_Variables 2 Position",
            "error beyond-area HART_Variables 5 Position",
            "error invalid HART_Variables 7 Preamble_Count",
            "error invalid HART_Variables 7 TimeOut",
            "error empty-name BACnet_in_Read 3 Mnemonic",
            "error duplicate-name BACnet_in_Read 6 Mnemonic",
            "error invalid BACnet_in_Read 7 Eng_Unit",
            "error write-over-hart BACnet_in_Write 3 Position",
            "error overlap-write BACnet_in_Write 5 Position",
            "warning diagnostic-overlap HART_Variables 6 Position",
            "warning read-unfilled BACnet_in_Read 2 Position",
            "warning name-cut BACnet_in_Read 4 Mnemonic",
            "warning name-charset BACnet_in_Read 5 Mnemonic",
            "warning name-cut BACnet_in_Read 6 Mnemonic",
        };
        QCOMPARE(places, expected);

        // The messages name what the converter will do, in the string table's words.
        const auto message = [&](int i) { return problems[i].message; };
        QCOMPARE(message(0), QStringLiteral("Bytes 2 to 3 are also written by HART row 1"));
        QCOMPARE(message(1), QStringLiteral("The value runs to byte 1441, past the last byte "
                                            "(1439) of the data area"));
        QCOMPARE(message(2),
                 QStringLiteral("Error row 7!! Preamble Count Must be Between 5 and 20"));
        QCOMPARE(message(5),
                 QStringLiteral("The name \"Boiler supply te\", as the converter stores "
                                "it, is already the name of BACnet_in_Read row 4"));
        QCOMPARE(message(8), QStringLiteral("Bytes 502 to 503 are also written by BACnet in Write "
                                            "row 4"));
        QCOMPARE(message(9), QStringLiteral("Bytes 100 to 101 are also written by the HART "
                                            "diagnostic at position 100"));
        QCOMPARE(message(10),
                 QStringLiteral("Bytes 200 to 203 are filled by no HART row and no write object"));
        QVERIFY(message(12).endsWith(QStringLiteral(": ;")));
        QVERIFY(data_area::Has_Errors(problems));
    }

    // The list's order comes from merging the checks' runs: it must be std::sort's, whatever the
    // runs, including none, one key, keys all descending and severities interleaved.
    void problem_keys_sort_as_std_sort_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pattern");
        for (const int count : {0, 1, 2, 7, 1000})
            for (const int pattern : {0, 1, 2, 3})
                QTest::addRow("%d keys, pattern %d", count, pattern) << count << pattern;
    }
    void problem_keys_sort_as_std_sort() {
        QFETCH(int, count);
        QFETCH(int, pattern);
        std::vector<data_area::Problem_Key> keys;
        uint64_t seed = 12345;
        const auto random = [&seed] { return (seed = seed * 6364136223846793005u + 1) >> 33; };
        for (int i = 0; i < count; ++i) {
            uint64_t severity = uint64_t(i % 2), row = uint64_t(i);
            if (pattern == 1) // all descending
                row = uint64_t(count - i);
            else if (pattern == 2) // random
                severity = random() % 3, row = random() % 50;
            else if (pattern == 3) // checks each in file order, one after the other
                row = uint64_t(i % 97);
            keys.emplace_back(severity << 40 | (random() % 2) << 32 | row,
                              (random() % 4) << 32 | uint64_t(i));
        }
        std::vector<data_area::Problem_Key> expected = keys;
        std::sort(expected.begin(), expected.end());
        data_area::Sort_Problem_Keys(keys);
        QVERIFY(keys == expected);
    }

    // Every failure the dialog would show one by one, in its order: the first is its box.
    void all_failures_start_with_the_dialogs_first() {
        const data_area::Area_Project project =
            data_area::Read_Area_Project(PLANTED_PROJECT, texts_);
        const QList<project::Table_Failure> hart_all =
            hart::Check_HART_Variables_All(project.HART_Rows, texts_);
        QCOMPARE(hart_all.size(), 2);
        QCOMPARE(hart_all.front().message, hart::Check_HART_Variables(project.HART_Rows, texts_));

        QList<bacnet::BACnet_Access_Row> read;
        QList<bacnet::BACnet_Access_Row> write;
        for (const bacnet::Stored_Row& row : project.BACnet.read_rows)
            read << row.fields;
        // A second failing row in the write table, and too many objects for 32-character names.
        for (int i = 0; i < 1000; ++i)
            write << Object("Analog Out", 0, i == 1 ? 5 : 4, QStringLiteral("w")).fields;
        const QList<bacnet::Access_Failure> all =
            bacnet::Check_BACnet_Access_All(read, write, true, texts_);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].cell.message, bacnet::Check_BACnet_Access(read, write, true, texts_));
        QCOMPARE(all[1].table, bacnet::Access_Table::Write);
        QCOMPARE(all[1].cell.row, 1); // write row 2
        QCOMPARE(all[1].cell.column, bacnet::Attr_Length + 1);
        // The count is placed at the first object past 1000: write row 1000 - 8 + 1.
        QCOMPARE(all[2].cell.row, 992);
        QCOMPARE(all[2].cell.message,
                 QStringLiteral("Error!! Too many Requests. Max requests 1000"));
    }

    // The communication settings: every failing check, placed at its element.
    void settings_failures_name_their_elements() {
        data_area::Area_Project project;
        project.ParGen_Loaded = true;
        project.ParGen.Ethernet_IP[0] = QStringLiteral("300");
        project.ParGen.BACnet_PORT = QStringLiteral("10000"); // the converter's own port
        const QList<Problem> problems =
            data_area::Find_Problems(project, data_area::Build_Map(project), texts_);
        QCOMPARE(problems.size(), 2);
        QCOMPARE(problems[0].column_name, QStringLiteral("Ethernet_IP1"));
        QCOMPARE(problems[1].column_name, QStringLiteral("BACnet_PORT"));
        QCOMPARE(problems[0].message, comm::Controllo_Dati(project.ParGen, texts_));
        for (const Problem& f : problems) {
            QCOMPARE(f.code, QStringLiteral("invalid"));
            QCOMPARE(f.file, data_area::Project_File::ParGen);
            QCOMPARE(f.row, 0);
        }
    }

    // The wildcard instance passes the dialog's check, but clients cannot address the converter
    // by it: a warning at the instance of the BACnet type in use, opening the dialog there.
    void wildcard_device_instance_warns_at_its_field_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mstp");
        QTest::addColumn<QString>("element"); // empty: no warning
        QTest::addColumn<QString>("control");
        QTest::newRow("BACnet/IP") << "0"
                                   << "4194303"
                                   << "1"
                                   << "BACnet_DEV_IDE"
                                   << "E_BACnet_IP_Slave_Device_Identifier";
        QTest::newRow("MS/TP") << "1"
                               << "1"
                               << "4194303"
                               << "BACnet_Ser_DEV_IDE"
                               << "E_BACnet_MSTP_Slave_Device_Instance";
        QTest::newRow("MS/TP, the unused BACnet/IP one") << "1"
                                                         << "4194303"
                                                         << "1" << QString() << QString();
        QTest::newRow("the last instance") << "0"
                                           << "4194302"
                                           << "1" << QString() << QString();
    }

    void wildcard_device_instance_warns_at_its_field() {
        QFETCH(QString, type);
        QFETCH(QString, ip);
        QFETCH(QString, mstp);
        QFETCH(QString, element);
        QFETCH(QString, control);
        data_area::Area_Project project;
        project.ParGen_Loaded = true;
        project.ParGen.BACnet_Type = type;
        project.ParGen.BACnet_DEV_IDE = ip;
        project.ParGen.BACnet_Ser_DEV_IDE = mstp;
        const QList<Problem> problems =
            data_area::Find_Problems(project, data_area::Build_Map(project), texts_);
        if (element.isEmpty()) {
            QCOMPARE(Codes(problems), QStringList{});
            return;
        }
        QCOMPARE(Codes(problems), QStringList{"device-wildcard"}); // the check accepts it
        const Problem& f = problems.front();
        QCOMPARE(f.severity, data_area::Severity::Warning);
        QCOMPARE(f.file, data_area::Project_File::ParGen);
        QCOMPARE(f.row, 0);
        QCOMPARE(f.column_name, element);
        QCOMPARE(comm::Check_Control(f.check), control);
        QVERIFY2(f.message.contains(QStringLiteral("4194303 is BACnet's wildcard")),
                 qPrintable(f.message));
    }

    void names_compare_as_the_image_stores_them_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("long_names");
        QTest::addColumn<QStringList>("codes");
        const QString a = QStringLiteral("Boiler supply temperature A");
        const QString b = QStringLiteral("Boiler supply temperature B");
        QTest::newRow("equal in their first 16")
            << a << b << false << QStringList{"duplicate-name", "name-cut", "name-cut"};
        QTest::newRow("apart with 32 characters") << a << b << true << QStringList{};
        // One byte a character: U+0154 keeps its low byte 0x54, "T".
        QTest::newRow("high byte dropped")
            << QStringLiteral("Pump \u0154") << QStringLiteral("Pump T") << false
            << QStringList{"duplicate-name", "name-charset"};
        QTest::newRow("blank is no name")
            << QStringLiteral("  ") << QStringLiteral("Pump") << false << QStringList{"empty-name"};
    }

    void names_compare_as_the_image_stores_them() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, long_names);
        QFETCH(QStringList, codes);
        data_area::Area_Project project;
        project.ParGen_Loaded = true;
        project.ParGen.BACnet_Desc_Chars_Limit = long_names ? "1" : "0";
        project.BACnet.status = project::Load_Status::Loaded;
        // Apart in the data area and filled by a write object: only the names can be found.
        project.BACnet.write_rows = {Object("Analog Out", 0, 4, first),
                                     Object("Analog Out", 4, 4, second)};
        QList<Problem> problems =
            data_area::Find_Problems(project, data_area::Build_Map(project), texts_);
        QStringList found = Codes(problems);
        found.sort();
        codes.sort();
        QCOMPARE(found, codes);
    }

    // A check box of the HART table that the dialog shows checked while the compile reads it
    // unchecked: the engineer would see a polled row, a swap or a conversion the converter
    // does not make.
    void check_texts_read_differently_data() {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("Y and N") << QByteArray(R"(Enable="Y" Swap="Y" ConvInt="N")")
                                 << QStringList{};
        QTest::newRow("lower-case y")
            << QByteArray(R"(Enable="y" Swap="N" ConvInt="N")") << QStringList{"Enable: \"y\""};
        QTest::newRow("empty Enable")
            << QByteArray(R"(Enable="" Swap="N" ConvInt="N")") << QStringList{"Enable: \"\""};
        QTest::newRow("Swap 1 on a polled row")
            << QByteArray(R"(Enable="Y" Swap="1" ConvInt="N")") << QStringList{"Swap: \"1\""};
        QTest::newRow("Conv Int missing on a polled row")
            << QByteArray(R"(Enable="Y" Swap="N")") << QStringList{"ConvInt: \"\""};
        QTest::newRow("Enable missing: both poll")
            << QByteArray(R"(Swap="N" ConvInt="N")") << QStringList{};
        QTest::newRow("Swap 1 on a row neither polls")
            << QByteArray(R"(Enable="N" Swap="1" ConvInt="N")") << QStringList{};
    }

    void check_texts_read_differently() {
        QFETCH(QByteArray, attributes);
        QFETCH(QStringList, found);
        QTemporaryDir dir;
        QVERIFY(Write_Test_File(QDir(dir.path()).filePath("HART_Variables.xml"),
                                "<HART><HART_Variables><row " + attributes +
                                    R"( Device_Address="1" Preamble_Count="5" Var_Cmd_Type="Var")"
                                    R"( Var_Cmd_Number="0" Position="0" Var_Operation="None")"
                                    R"( TimeOut="1000" Mnemonic="T"/></HART_Variables></HART>)"));
        QStringList shown;
        for (const Problem& f : data_area::Lint_Project(dir.path(), texts_)) {
            if (f.code != QLatin1String("check-text"))
                continue;
            QCOMPARE(f.severity, data_area::Severity::Warning);
            QCOMPARE(f.row, 1);
            QVERIFY2(f.message.contains(QStringLiteral("the converter reads it as unchecked")),
                     qPrintable(f.message));
            shown << f.column_name + QStringLiteral(": \"") + f.message.section(u'"', 1, 1) + u'"';
        }
        QCOMPARE(shown, found);
    }

    void map_runs_group_bytes_of_the_same_users() {
        const data_area::Area_Project project =
            data_area::Read_Area_Project(PLANTED_PROJECT, texts_);
        const QList<data_area::Map_Run> runs = data_area::Map_Runs(data_area::Build_Map(project));
        QString text = data_area::Map_Text(runs);
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        // Byte 0: HART rows 1 (row 4 is disabled) and read rows 1, 3 .. 7; byte 1 adds the
        // command row 3; bytes 2 and 3 add row 2; the diagnostic alone is no user of a row.
        QCOMPARE(lines.mid(0, 4), (QStringList{"0\t0\t1\t1,3,4,5,6,7\t", "1\t1\t1,3\t1,3,4,5,6,7\t",
                                               "2\t3\t1,2\t1,4,5,6,7\t", "4\t5\t2\t\t"}));
        QVERIFY(lines.contains("300\t300\t\t8\t1,2"));
        QVERIFY(lines.contains("502\t503\t\t\t4,5"));
        QCOMPARE(lines.back(), QStringLiteral("1438\t1439\t5\t\t"));
    }

    // The JSON list is written by hand for speed: its bytes stay those of QJsonDocument, for
    // texts that need escaping, for characters beyond ASCII and for none at all; so do the
    // text's.
    void json_bytes_are_those_of_qjsondocument_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << QStringLiteral("Bytes 40 to 41 are filled by no HART row");
        QTest::newRow("quote and backslash") << QStringLiteral(R"(name "A\B" is long)");
        QTest::newRow("control characters")
            << QString::fromUtf8("tab\tnew\nret\rform\fback\b bell\x07 unit\x1f"
                                 " del\x7f");
        QTest::newRow("beyond ascii") << QString::fromUtf8("Temperatur \xc2\xb0"
                                                           "C \xe2\x82\xac \xf0\x9f\x94\xa5");
        QTest::newRow("lone surrogates")
            << (QStringLiteral("a") + QChar(0xd83d) + QStringLiteral("b") + QChar(0xdc25));
        QTest::newRow("high surrogate last") << (QStringLiteral("a\tb") + QChar(0xd83d));
        QTest::newRow("slash and html") << QStringLiteral("</script> & <b>");
        QTest::newRow("empty") << QString();
    }
    void json_bytes_are_those_of_qjsondocument() {
        QFETCH(QString, message);
        Problem first;
        first.code = QStringLiteral("name-long");
        first.file = data_area::Project_File::BACnet_Slave;
        first.table = data_area::Project_Table::BACnet_in_Write;
        first.row = 1999;
        first.column_name = message;
        first.message = message;
        Problem second = first;
        second.severity = data_area::Severity::Warning;
        second.row = 0;
        second.column_name.clear();
        second.table = data_area::Project_Table::None;
        for (const QList<Problem>& problems :
             {QList<Problem>{}, QList<Problem>{first}, QList<Problem>{first, second}}) {
            QCOMPARE(data_area::Problems_Json(problems), Qt_Json(problems));
            QCOMPARE(Json_In_Pieces(problems, 100), Qt_Json(problems));
            // The command line's text, written as UTF-8 directly, is the text's own.
            const QByteArray text = data_area::Problems_Text(problems).toUtf8();
            QCOMPARE(Text_In_Pieces(problems, data_area::Output_Piece), text);
            QCOMPARE(Text_In_Pieces(problems, 100), text);
        }
    }

    // A text many problems share is written once and then copied: the copies stay right when
    // other texts come between, more than are remembered, for equal texts not shared, and
    // when the output was handed on in between.
    void shared_texts_are_written_as_their_own() {
        QStringList messages;
        for (int i = 0; i < 6; ++i)
            messages << QStringLiteral("Bytes %1 to \"%1\"\tare taken").arg(i);
        QList<Problem> problems;
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 6; ++i) {
                Problem f;
                f.code = QStringLiteral("code-%1").arg(i % 2); // equal, never shared
                f.table = data_area::Project_Table::BACnet_in_Read;
                f.row = round * 6 + i + 1;
                f.column_name = messages[i % 3];
                f.message = messages[(i * 5 + round) % 6];
                problems << f;
            }
        const QByteArray text = data_area::Problems_Text(problems).toUtf8();
        for (const qsizetype piece : {data_area::Output_Piece, qsizetype(300), qsizetype(1)}) {
            QCOMPARE(Json_In_Pieces(problems, piece), Qt_Json(problems));
            QCOMPARE(Text_In_Pieces(problems, piece), text);
        }
    }

    // Messages made thousands of times are filled from their text split once: they stay what
    // QString::arg makes of any text a language file gives, placeholders reordered, repeated,
    // missing or numbered apart, and the marks the split uses standing in the text itself.
    void messages_are_those_of_arg_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("reordered") << QStringLiteral("%3: %2 to %1");
        QTest::newRow("repeated") << QStringLiteral("%1/%1 and %2, %2");
        QTest::newRow("none") << QStringLiteral("Bytes overlap");
        QTest::newRow("numbered apart") << QStringLiteral("%7 to %9 (%5)");
        QTest::newRow("percent signs") << QStringLiteral("100% of %1%%2 %3 %");
        QTest::newRow("marks") << QChar(0xE000) + QStringLiteral(" %1 to %2 row %3 ") +
                                      QChar(0xE001);
        QTest::newRow("third mark") << QStringLiteral("%1 to %2 row %3 ") + QChar(0xE002);
    }
    void messages_are_those_of_arg() {
        QFETCH(QString, text);
        lang::String_Table texts;
        texts.Set(1724, text); // overlap-hart: first byte, last byte, HART row
        texts.Set(1727, text); // read-unfilled: first byte, last byte
        const QList<Problem> problems = data_area::Lint_Project(PLANTED_PROJECT, texts);
        const auto message = [&](const char* code) {
            for (const Problem& f : problems)
                if (f.code == QLatin1String(code))
                    return f.message;
            return QStringLiteral("no %1").arg(QLatin1String(code));
        };
        QCOMPARE(message("overlap-hart"),
                 text.arg(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")));
        QCOMPARE(message("read-unfilled"), text.arg(QStringLiteral("200"), QStringLiteral("203")));
    }

    // The planted project's whole list, every problem once.
    void planted_project_json_is_that_of_qjsondocument() {
        const QList<Problem> problems =
            data_area::Lint_Project(QStringLiteral(PLANTED_PROJECT), lang::String_Table());
        QVERIFY(problems.size() > 10);
        QCOMPARE(data_area::Problems_Json(problems), Qt_Json(problems));
    }
};

QTEST_GUILESS_MAIN(Test_Problems)
#include "test_problems.moc"
