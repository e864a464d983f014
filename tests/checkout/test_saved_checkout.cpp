// The last checkout of a project, saved in its folder: what Save writes reads back whole;
// no file means none was saved; anything else that cannot be read gives its reason.

#include "checkout/saved_checkout.h"
#include "support/built_in_texts.h"
#include "support/sample_checkout.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class Test_Saved_Checkout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Save_Checkout returns an empty text on success, and Read_Saved_Checkout, given the folder
    // rather than the path, finds checkout.json there and gives back an equal Result.
    void saved_checkout_reads_back() {
        QTemporaryDir dir;
        const QString path = checkout::Saved_Checkout_Path(dir.path());
        QCOMPARE(path, dir.filePath("checkout.json"));
        QCOMPARE(checkout::Save_Checkout(path, Sample_Checkout(), Built_In_Texts()), QString());
        const checkout::Saved_Checkout saved =
            checkout::Read_Saved_Checkout(dir.path(), Built_In_Texts());
        QCOMPARE(saved.error, QString());
        QVERIFY(saved.result);
        QCOMPARE(*saved.result, Sample_Checkout());
    }

    // An empty folder is not an error: no result and no error text, unlike the unreadable cases
    // below.
    void none_saved() {
        QTemporaryDir dir;
        const checkout::Saved_Checkout saved =
            checkout::Read_Saved_Checkout(dir.path(), Built_In_Texts());
        QVERIFY(!saved.result);
        QCOMPARE(saved.error, QString());
    }

    void unreadable_file_gives_its_reason_data() {
        // Each row names what is put at the checkout path and a part the error must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << "text"
                                  << "illegal value";
        // Valid JSON with a device but no checks member; the error names the missing checks.
        QTest::newRow("no checks") << "no checks"
                                   << "checks";
        // A folder or a FIFO at the path must be refused by its file type.
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("fifo") << "fifo"
                              << "not a regular file";
    }
    void unreadable_file_gives_its_reason() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = checkout::Saved_Checkout_Path(dir.path());
        if (kind == "text")
            QVERIFY(Write_Test_File(path, "checked by hand"));
        else if (kind == "no checks")
            QVERIFY(Write_Test_File(path, R"({"device": {"instance": 1, "address": "",
                "name": "", "vendor-id": 0, "max-apdu": 480, "segmentation": "none"}})"));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // A FIFO without a writer would hold a reader that opened it: this returns at once.
        const checkout::Saved_Checkout saved =
            checkout::Read_Saved_Checkout(dir.path(), Built_In_Texts());
        QVERIFY(!saved.result);
        // Every error starts with the full path of the file and then gives the reason.
        QVERIFY2(saved.error.startsWith("The saved checkout " + path + " cannot be read: "),
                 qPrintable(saved.error));
        QVERIFY2(saved.error.contains(reason), qPrintable(saved.error));
    }
};

QTEST_GUILESS_MAIN(Test_Saved_Checkout)
#include "test_saved_checkout.moc"
