/*
 * Tests the report command of quillon-cli by running it as a separate process. One data-driven
 * test runs it on the example Demo Plant project with no display in its environment and checks the
 * first bytes of the written file for PDF or HTML. The other passes wrong or incomplete arguments
 * and checks the exit code and that something went to standard error. The helper in the anonymous
 * namespace strips display variables from its own QProcess before handing it to Run_In, while the
 * failure cases go through Run_Cli with the inherited environment.
 */
#include "support/cli_runner.h"
#include "support/temp_files.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QUILLON_SOURCE_DIR is a string macro pasted in at compile time. The space in the folder name
// stays inside one argument, since QProcess passes each list entry whole.
const QString Demo = QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant");

/// Runs quillon-cli as from a console without any display: no platform chosen, no X or
/// Wayland display to connect to.
Cli_Result Run_Without_Display(const QStringList& arguments) {
    // Starts from the full system environment so that QUILLON_CLI and search paths stay, and
    // removes only the three display variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The environment is set before Run_In starts the process. Run_In waits up to 60 seconds and
    // leaves exit_code at -1 on a timeout or an abnormal end.
    return Run_In(process, qEnvironmentVariable("QUILLON_CLI"), arguments);
}

} // namespace

class Test_Report_Command : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writes_pdf_or_html_without_a_display_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("start");
        // The pdf row passes no option, so PDF is the format chosen by default. Each row gives the
        // bytes the written file must begin with.
        QTest::newRow("pdf") << QStringList() << QByteArray("%PDF-");
        QTest::newRow("html") << QStringList{"--html"} << QByteArray("<!DOCTYPE html>");
    }
    void writes_pdf_or_html_without_a_display() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        // The file name ends in .pdf for the html row too, so the format follows the --html option
        // and not the extension.
        const QString output = dir.filePath("Demo Plant report.pdf");
        const Cli_Result result =
            Run_Without_Display(QStringList{"report", Demo, output} + options);
        // err becomes the failure message, so the program's own complaint appears in the test log.
        QVERIFY2(result.exit_code == 0, result.err.constData());
        const QByteArray written = Read_Test_File(output);
        QVERIFY(written.startsWith(start));
        // Only the html row has options, and only HTML output can be searched as text for the
        // section heading and the project name.
        if (!options.isEmpty())
            QVERIFY(written.contains("<h2>BACnet objects</h2>") && written.contains("Demo Plant"));
        // Running the report must not create a bin folder inside the example project.
        QVERIFY(!QFileInfo::exists(Demo + "/bin"));
    }

    void usage_and_failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit_code");
        // Usage errors (missing, unknown or extra arguments) expect exit code 2.
        QTest::newRow("nothing") << QStringList{"report"} << 2;
        QTest::newRow("no output") << QStringList{"report", Demo} << 2;
        QTest::newRow("unknown option") << QStringList{"report", Demo, "out.pdf", "--xml"} << 2;
        QTest::newRow("too many") << QStringList{"report", Demo, "a.pdf", "b.pdf"} << 2;
        // A project that cannot be read or an output that cannot be written is a failure at run
        // time and expects exit code 1 instead of 2.
        QTest::newRow("no project") << QStringList{"report", "/nonexistent/quillon", "a.pdf"} << 1;
        QTest::newRow("unwritable output")
            << QStringList{"report", Demo, "/nonexistent/quillon/a.pdf"} << 1;
    }
    void usage_and_failures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exit_code);
        const Cli_Result result = Run_Cli(arguments);
        QCOMPARE(result.exit_code, exit_code);
        // Every case, usage error or failure, must say something on standard error.
        QVERIFY(!result.err.isEmpty());
    }
};

// The test binary itself needs no GUI; only the child process is kept from a display.
QTEST_GUILESS_MAIN(Test_Report_Command)
#include "test_report_command.moc"
