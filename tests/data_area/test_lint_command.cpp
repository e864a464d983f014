// quillon-cli lint and map: their fixed output, the JSON agreeing with the text, exit codes.

#include "support/cli_runner.h"
#include "support/temp_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Demo_Plant = QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant");

// Splits output into non-empty lines and each line into its tab-separated fields; empty output
// gives an empty list.
QList<QStringList> Lines(const QByteArray& out) {
    QList<QStringList> lines;
    for (const QString& line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts))
        lines << line.split(u'\t');
    return lines;
}

// Joins a JSON array of row numbers with commas, the form the map text uses; a value that is not
// an array gives an empty string.
QString Rows(const QJsonValue& value) {
    QStringList rows;
    for (const QJsonValue& row : value.toArray())
        rows << QString::number(row.toInt());
    return rows.join(u',');
}

} // namespace

class Test_Lint_Command : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The text line and the JSON object for the same finding must hold the same seven fields, in
    // the order severity, code, file, table, row, column, message.
    void lint_text_and_json_agree() {
        const Cli_Result text = Run_Cli({"lint", PLANTED_PROJECT});
        QCOMPARE(text.exit_code, 1); // the planted project has errors
        const Cli_Result json = Run_Cli({"lint", PLANTED_PROJECT, "--json"});
        QCOMPARE(json.exit_code, 1);
        const QList<QStringList> lines = Lines(text.out);
        const QJsonArray array = QJsonDocument::fromJson(json.out).array();
        // The planted project yields 14 findings in all.
        QCOMPARE(lines.size(), 14);
        QCOMPARE(array.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject object = array[i].toObject();
            QCOMPARE(object.keys().size(), 7);
            const QStringList from_json{object["severity"].toString(),
                                        object["code"].toString(),
                                        object["file"].toString(),
                                        object["table"].toString(),
                                        QString::number(object["row"].toInt()),
                                        object["column"].toString(),
                                        object["message"].toString()};
            QCOMPARE(lines[i], from_json);
        }
        // The first finding is an error and the last is a warning, which the comparison shows in
        // that order; only the first six fields of the last one are pinned.
        QCOMPARE(lines.front(),
                 (QStringList{"error", "overlap-hart", "HART_Variables.xml", "HART_Variables", "2",
                              "Position", "Bytes 2 to 3 are also written by HART row 1"}));
        QCOMPARE(lines.back().mid(0, 6), (QStringList{"warning", "name-cut", "BACnet_Slave.xml",
                                                      "BACnet_in_Read", "6", "Mnemonic"}));
    }

    // Each map line is one run of bytes: first, last, then the HART, read and write rows that
    // touch it.
    void map_text_and_json_agree() {
        const Cli_Result text = Run_Cli({"map", PLANTED_PROJECT});
        QCOMPARE(text.exit_code, 0);
        const Cli_Result json = Run_Cli({"map", PLANTED_PROJECT, "--json"});
        QCOMPARE(json.exit_code, 0);
        const QList<QStringList> lines = Lines(text.out);
        const QJsonArray array = QJsonDocument::fromJson(json.out).array();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(array.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject run = array[i].toObject();
            QCOMPARE(lines[i], (QStringList{QString::number(run["first"].toInt()),
                                            QString::number(run["last"].toInt()), Rows(run["hart"]),
                                            Rows(run["read"]), Rows(run["write"])}));
        }
    }

    // The demo plant may report warnings, but it has no errors, and lint exits 0.
    void demo_plant_has_no_errors() {
        const Cli_Result result = Run_Cli({"lint", Demo_Plant});
        QCOMPARE(result.exit_code, 0);
        for (const QStringList& line : Lines(result.out))
            QCOMPARE(line.front(), QStringLiteral("warning"));
    }

    // Usage errors exit with 2 and a missing folder with 1.
    void usage_and_missing_folder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit_code");
        QTest::newRow("lint without folder") << QStringList{"lint"} << 2;
        QTest::newRow("lint unknown option") << QStringList{"lint", "x", "--csv"} << 2;
        QTest::newRow("lint two folders") << QStringList{"lint", "a", "b"} << 2;
        QTest::newRow("map without folder") << QStringList{"map", "--json"} << 2;
        QTest::newRow("lint no such folder") << QStringList{"lint", "/nonexistent/q"} << 1;
        QTest::newRow("map no such folder") << QStringList{"map", "/nonexistent/q"} << 1;
    }

    void usage_and_missing_folder() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exit_code);
        const Cli_Result result = Run_Cli(arguments);
        QCOMPARE(result.exit_code, exit_code);
        // Whichever failure it is, nothing goes to stdout and a message goes to stderr.
        QVERIFY(result.out.isEmpty());
        QVERIFY(!result.err.isEmpty());
    }

    // The wildcard device instance is a warning at its element: lint still exits 0.
    void wildcard_device_instance_is_a_warning() {
        // The project holds only ParGen.xml, so this warning is the only finding.
        QTemporaryDir dir;
        QVERIFY(Write_Test_File(dir.filePath("ParGen.xml"),
                                "<Par_Gen><BACnet_DEV_IDE>4194303</BACnet_DEV_IDE></Par_Gen>"));
        const Cli_Result lint = Run_Cli({"lint", dir.path()});
        QCOMPARE(lint.exit_code, 0);
        const QList<QStringList> lines = Lines(lint.out);
        QCOMPARE(lines.size(), 1);
        // A finding outside any table has an empty table and row 0, and its column names the
        // element.
        QCOMPARE(lines.front().mid(0, 6), (QStringList{"warning", "device-wildcard", "ParGen.xml",
                                                       "", "0", "BACnet_DEV_IDE"}));
        QVERIFY2(lines.front()[6].contains("wildcard"), qPrintable(lines.front()[6]));
    }

    // A folder with no project files gives an empty JSON array and no map output, and both
    // commands exit 0.
    void empty_project_is_clean() {
        QTemporaryDir dir;
        const Cli_Result lint = Run_Cli({"lint", dir.path(), "--json"});
        QCOMPARE(lint.exit_code, 0);
        QCOMPARE(QJsonDocument::fromJson(lint.out).array().size(), 0);
        const Cli_Result map = Run_Cli({"map", dir.path()});
        QCOMPARE(map.exit_code, 0);
        QVERIFY(map.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(Test_Lint_Command)
#include "test_lint_command.moc"
