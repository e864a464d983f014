// The rules every command's arguments follow: --help, unknown options, and names that begin
// with "-", which are paths only after "--" so that a mistyped option never becomes a file.

#include "support/cli_runner.h"
#include "support/temp_files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// These fifteen commands each get a --help row and an unknown-option row at the end of
// arguments_data.
const QStringList Command_Names{"strings", "compile", "check", "update",   "lang-template",
                                "scan",    "ede",     "lint",  "map",      "decode",
                                "diff",    "report",  "csv",   "discover", "checkout"};

// A copy of the Demo Plant in @p folder.
bool Copy_Demo(const QString& folder) {
    // The folder and its parents are made first because QFile::copy does not create them. The
    // first of the three files that fails to copy makes the result false.
    if (!QDir().mkpath(folder))
        return false;
    for (const char* name : {"ParGen.xml", "HART_Variables.xml", "BACnet_Slave.xml"})
        if (!QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant/") +
                             QLatin1String(name),
                         QDir(folder).filePath(QLatin1String(name))))
            return false;
    return true;
}

// Runs quillon-cli in @p folder, so that relative names land there. The report's Qt Gui wants
// a runtime folder of its own, else it says so on standard error.
Cli_Result Run_Cli_In(const QString& folder, const QStringList& arguments) {
    // A single runtime folder is made on the first call. It serves every row of the run and is
    // removed when the test program ends.
    static const QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    return Run_In(process, qEnvironmentVariable("QUILLON_CLI"), arguments);
}

} // namespace

class Test_Command_Line : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arguments_data() {
        // arguments() replaces the text PROJECT, in whichever argument holds it, with the path of
        // a fresh Demo Plant copy.
        QTest::addColumn<QStringList>("arguments"); // PROJECT: a copy of the Demo Plant
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QByteArray>("out");       // what standard output holds
        QTest::addColumn<QByteArray>("err");       // what standard error holds
        QTest::addColumn<QString>("written");      // the file written in the working folder
        QTest::addColumn<QByteArray>("beginning"); // the beginning of that file

        // "-x.pdf" reads as an unknown short option. The command stops with its usage and writes
        // no file.
        QTest::newRow("report: an option's slip is no file name")
            << QStringList{"report", "PROJECT", "-x.pdf"} << 2 << QByteArray()
            << QByteArray("Usage: quillon-cli report PROJECT_FOLDER OUTPUT.pdf [--html]\n")
            << QString() << QByteArray();
        // After --, the same name is a file: it is written in the working folder and starts with
        // the PDF signature.
        QTest::newRow("report: a name with a dash after --")
            << QStringList{"report", "PROJECT", "--", "-x.pdf"} << 0 << QByteArray() << QByteArray()
            << "-x.pdf" << QByteArray("%PDF");
        QTest::newRow("report: --html before --")
            << QStringList{"report", "--html", "PROJECT", "--", "-x.html"} << 0 << QByteArray()
            << QByteArray() << "-x.html" << QByteArray("<!DOCTYPE html>");
        // A lone dash is taken neither as standard output nor as a file name, so the command
        // refuses it with its usage.
        QTest::newRow("ede: a lone dash is no file name")
            << QStringList{"ede", "PROJECT", "-"} << 2 << QByteArray()
            << QByteArray("Usage: quillon-cli ede PROJECT_FOLDER OUTPUT_FILE") << QString()
            << QByteArray();
        // Behind --, "-" names an ordinary file in the working folder, recognised by its first
        // bytes. Standard output stays empty.
        QTest::newRow("ede: a lone dash after --")
            << QStringList{"ede", "PROJECT", "--", "-"} << 0 << QByteArray() << QByteArray() << "-"
            << QByteArray("PROJECT_NAME;");
        QTest::newRow("ede: an unknown short option")
            << QStringList{"ede", "PROJECT", "-x"} << 2 << QByteArray()
            << QByteArray("Usage: quillon-cli ede") << QString() << QByteArray();
        // The export begins with the UTF-8 byte order mark, followed by the HART header.
        QTest::newRow("csv export: a dash name after --")
            << QStringList{"csv", "export", "PROJECT", "hart", "--", "-list.csv"} << 0
            << QByteArray() << QByteArray() << "-list.csv"
            << QByteArray("\xEF\xBB\xBF"
                          "Enable,");
        QTest::newRow("csv export: a dash name before --")
            << QStringList{"csv", "export", "PROJECT", "hart", "-list.csv"} << 2 << QByteArray()
            << QByteArray("Usage: quillon-cli csv") << QString() << QByteArray();
        QTest::newRow("lang-template: a lone dash is no file name")
            << QStringList{"lang-template", "-"} << 2 << QByteArray()
            << QByteArray("Usage: quillon-cli lang-template [FILE]\n") << QString() << QByteArray();
        QTest::newRow("lint: --help")
            << QStringList{"lint", "--help"} << 0
            << QByteArray("Usage: quillon-cli lint PROJECT_FOLDER [--json]\n\nlist the project's "
                          "problems")
            << QByteArray() << QString() << QByteArray();
        // --help wins over the other arguments: the usage goes to standard output and out.pdf is
        // never written.
        QTest::newRow("report: --help among other arguments writes nothing")
            << QStringList{"report", "PROJECT", "out.pdf", "--help"} << 0
            << QByteArray("Usage: quillon-cli report") << QByteArray() << QString() << QByteArray();
        QTest::newRow("scan: -h, with its notes")
            << QStringList{"scan", "-h"} << 0
            << QByteArray("Usage: quillon-cli scan IP [--devices N] [--port P] [--import "
                          "PROJECT_FOLDER [--objects]]\n"
                          "  N: devices to search for, 1 to 64 (default 64)\n")
            << QByteArray() << QString() << QByteArray();
        // Behind --, "--json" is the project folder's name. No such folder exists, so the run
        // fails with exit 1.
        QTest::newRow("lint: an option after -- is a name")
            << QStringList{"lint", "--", "--json"} << 1 << QByteArray()
            << QByteArray("quillon-cli: project folder --json not found\n") << QString()
            << QByteArray();
        // "--json=yes" gives a value to a flag, which is a usage error, exit 2.
        QTest::newRow("lint: a flag takes no value")
            << QStringList{"lint", "PROJECT", "--json=yes"} << 2 << QByteArray()
            << QByteArray("Usage: quillon-cli lint") << QString() << QByteArray();
        // A missing folder is a runtime failure, exit 1, reported in one line.
        QTest::newRow("check: one message for a missing project folder")
            << QStringList{"check", "none"} << 1 << QByteArray()
            << QByteArray("quillon-cli: project folder none not found\n") << QString()
            << QByteArray();

        // The usage prefix ends in a space after the command name, so "Usage: quillon-cli csv "
        // cannot match a longer name. For an unknown option, standard error must hold the parser's
        // message line directly followed by that usage.
        for (const QString& name : Command_Names) {
            const QByteArray usage = "Usage: quillon-cli " + name.toUtf8() + ' ';
            QTest::addRow("%s --help", qPrintable(name))
                << QStringList{name, "--help"} << 0 << usage << QByteArray() << QString()
                << QByteArray();
            QTest::addRow("%s with an unknown option", qPrintable(name))
                << QStringList{name, "--no-such-option"} << 2 << QByteArray()
                << "quillon-cli " + name.toUtf8() + ": Unknown option 'no-such-option'.\n" + usage
                << QString() << QByteArray();
        }
    }

    void arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QString, written);
        QFETCH(QByteArray, beginning);
        QTemporaryDir dir;
        const QString project = dir.filePath("Project");
        QVERIFY(Copy_Demo(project));
        arguments.replaceInStrings("PROJECT", project);

        const Cli_Result result = Run_Cli_In(dir.path(), arguments);
        QTEST(result.exit_code, "exit_code");
        // An empty expectation demands an empty stream. Otherwise standard output must begin with
        // the expected text and standard error must contain it, and a failure shows what was
        // actually printed.
        if (out.isEmpty())
            QCOMPARE(result.out, QByteArray());
        else
            QVERIFY2(result.out.startsWith(out), result.out.constData());
        if (err.isEmpty())
            QCOMPARE(result.err, QByteArray());
        else
            QVERIFY2(result.err.contains(err), result.err.constData());
        // Nothing but the file the command was to write.
        QStringList expected{"Project"};
        if (!written.isEmpty())
            expected << written;
        expected.sort();
        QStringList found =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        found.sort();
        QCOMPARE(found, expected);
        if (!written.isEmpty())
            QVERIFY(Read_Test_File(dir.filePath(written)).startsWith(beginning));
    }
};

QTEST_GUILESS_MAIN(Test_Command_Line)
#include "test_command_line.moc"
