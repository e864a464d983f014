// A writer never replaces what is not a regular file: a pipe named as the output (or a device
// node: as the superuser, /dev/null itself) stays what it is, and the command fails.

#include "hostile_files.h"
#include "support/cli_runner.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Is_Pipe(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

class Test_Pipe_Targets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Writer_Refuses_A_Pipe_data();
    void Writer_Refuses_A_Pipe();
};

void Test_Pipe_Targets::Writer_Refuses_A_Pipe_data() {
    QTest::addColumn<QStringList>("arguments"); // PROJECT and OUTPUT stand for the two paths
    QTest::addColumn<QString>("pipe");          // the file name that is a pipe
    const QString out = QStringLiteral("out.csv");
    QTest::newRow("csv export hart")
        << QStringList{"csv", "export", "PROJECT", "hart", "OUTPUT"} << out;
    QTest::newRow("csv export bacnet")
        << QStringList{"csv", "export", "PROJECT", "bacnet", "OUTPUT"} << out;
    QTest::newRow("report pdf") << QStringList{"report", "PROJECT", "OUTPUT"} << out;
    QTest::newRow("report html") << QStringList{"report", "PROJECT", "OUTPUT", "--html"} << out;
    QTest::newRow("ede compact layout") << QStringList{"ede", "PROJECT", "OUTPUT"} << out;
    QTest::newRow("ede full layout")
        << QStringList{"ede", "PROJECT", "OUTPUT", "--full-layout"} << out;
    // The main file must not be left written alone when a companion is refused.
    QTest::newRow("ede full layout, a companion")
        << QStringList{"ede", "PROJECT", "OUTPUT", "--full-layout"}
        << QStringLiteral("out_Units.csv");
    QTest::newRow("lang-template") << QStringList{"lang-template", "OUTPUT"} << out;
}

void Test_Pipe_Targets::Writer_Refuses_A_Pipe() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, pipe);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Project"));
    QVERIFY(Copy_Demo_Plant(project));
    const QString output = dir.filePath(QStringLiteral("out.csv"));
    const QString pipe_path = dir.filePath(pipe);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe_path).constData(), 0600), 0);
    // Held open for reading, so that a writer opening the pipe never waits for a reader.
    const int reader = ::open(QFile::encodeName(pipe_path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    arguments.replaceInStrings(QStringLiteral("PROJECT"), project);
    arguments.replaceInStrings(QStringLiteral("OUTPUT"), output);

    const Cli_Result result = Run_Cli(arguments);
    char byte = 0;
    const ssize_t read_bytes = ::read(reader, &byte, 1);
    ::close(reader);

    QCOMPARE(result.exit_code, 1);
    QVERIFY2(result.err.contains(": it is not a regular file (a pipe, a device or a folder), "
                                 "which is never replaced"),
             result.err.constData());
    QVERIFY(Is_Pipe(pipe_path));
    QVERIFY2(read_bytes <= 0, "the command wrote into the pipe");
    // Nothing else was written beside it (the full layout's companion files neither).
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name),
             QStringList({"Project", pipe}));
}

QTEST_GUILESS_MAIN(Test_Pipe_Targets)
#include "test_pipe_targets.moc"
