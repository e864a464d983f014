/*
 * Runs quillon-cli through Run_Cli and checks the conventions every command shares. --help and
 * --version exit 0 and print on standard output. A wrong command line exits 2, prints nothing on
 * standard output and puts a usage text on standard error. The strings command prints one "id,
 * tab, text" line for each string id.
 */
#include "support/cli_runner.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

class Test_Cli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conventions() {
        Cli_Result help = Run_Cli({"--help"});
        QCOMPARE(help.exit_code, 0);
        QVERIFY(help.out.contains("strings"));
        Cli_Result version = Run_Cli({"--version"});
        QCOMPARE(version.exit_code, 0);
        QCOMPARE(version.out, QByteArray("1.002\n"));
        // An empty command line, an unknown command and one file too many are each usage errors.
        for (const QStringList& wrong :
             {QStringList{}, QStringList{"frobnicate"}, QStringList{"strings", "a", "b"}}) {
            Cli_Result result = Run_Cli(wrong);
            QCOMPARE(result.exit_code, 2);
            QVERIFY(result.out.isEmpty());
            QVERIFY(result.err.contains("Usage"));
        }
    }

    void strings_prints_every_entry() {
        QTemporaryDir dir;
        const QString lng = dir.filePath("Italiano.lng");
        QVERIFY(Write_Test_File(lng, "\xEF\xBB\xBFSTR15 = Nuova \xC3\xA8\xC2\xB6\n"));
        Cli_Result result = Run_Cli({"strings", lng});
        QCOMPARE(result.exit_code, 0);
        const QList<QByteArray> lines = result.out.split('\n');
        // The file sets only entry 15, yet all ids from 0 to 2899 are printed. Entry 0 keeps its
        // built-in text "Begin", and the last two bytes of entry 15's text do not appear in its
        // line.
        QCOMPARE(lines.size(), 2901); // 2900 lines and the final line end
        QCOMPARE(lines[0], QByteArray("0\tBegin"));
        QCOMPARE(lines[15], QByteArray("15\tNuova \xC3\xA8"));
        QCOMPARE(lines[57], QByteArray("57\t "));
        QCOMPARE(lines[2899], QByteArray("2899\t "));

        // A missing language file is a runtime failure, exit 1, and not a usage error.
        Cli_Result missing = Run_Cli({"strings", dir.filePath("none.lng")});
        QCOMPARE(missing.exit_code, 1);
        QVERIFY(missing.out.isEmpty());
        QVERIFY(!missing.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(Test_Cli)
#include "test_cli.moc"
