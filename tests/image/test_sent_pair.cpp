/*
 * Tests keeping the last compiled pair of banks and listing what a new compile changes against it.
 * Each test writes a small project with one Analog Input object into a temporary folder and
 * compiles it into banks with Compile_Banks. Keep_Sent_Pair keeps the current pair, and
 * Changes_Since_Sent compares the current banks with the kept ones, reporting a first update while
 * nothing has been kept. The order that matters is compile, keep, compile again, compare; a
 * damaged or missing pair gives an error text instead.
 */
#include "image/sent_pair.h"
#include "image/update_device.h"
#include "image_fixtures.h"

#include <QTest>

namespace {

// Only the BACnet port differs between projects, so a second compile with another port changes
// exactly one line.
Project_Fixture Project(const QString& port) {
    return {Par_Gen({{"BACnet_Type", "0"}, {"BACnet_PORT", port}}),
            {},
            BACnet_Slave({Object_Row("Analog Input", "T1")}, {})};
}

void Compile_Into(const QString& folder, const Project_Fixture& project) {
    project.Write_To(folder);
    // An empty text means the compile succeeded.
    QCOMPARE(image::Compile_Banks(folder, Built_In_Texts()), QString());
}

} // namespace

class Test_Sent_Pair : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void first_then_changes_since_the_kept_pair() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Project("47808"));
        image::Update_Changes changes = image::Changes_Since_Sent(dir.path(), Built_In_Texts());
        QVERIFY(changes.first_update);
        QVERIFY(image::Update_Changes_Text(changes, Built_In_Texts()).startsWith("First update"));

        QCOMPARE(image::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        changes = image::Changes_Since_Sent(dir.path(), Built_In_Texts());
        // Right after keeping, the current pair equals the kept one: no error and no changed
        // lines.
        QVERIFY(!changes.first_update && changes.error.isEmpty() && changes.lines.isEmpty());
        QCOMPARE(image::Update_Changes_Text(changes, Built_In_Texts()),
                 QStringLiteral("This update changes nothing in the Device's configuration."));

        // The kept pair outlives the next compile, which replaces the bin folder.
        Compile_Into(dir.path(), Project("47809"));
        changes = image::Changes_Since_Sent(dir.path(), Built_In_Texts());
        QCOMPARE(changes.lines, QStringList{"settings BACnet port: 47808 -> 47809"});
        QCOMPARE(image::Update_Changes_Text(changes, Built_In_Texts()),
                 QStringLiteral("This update changes on the Device:\n"
                                "settings BACnet port: 47808 -> 47809"));

        // Kept again: the new pair replaces the old one whole.
        QCOMPARE(image::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        QVERIFY(image::Changes_Since_Sent(dir.path(), Built_In_Texts()).lines.isEmpty());
        // bin holds the two banks and the sent folder only; Hidden is included so a leftover
        // hidden entry would also fail the comparison.
        QCOMPARE(QDir(dir.filePath("bin"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"bank1.bin", "bank2.bin", "sent"}));
    }

    void damaged_kept_pair_says_why() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Project("47808"));
        QCOMPARE(image::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        const QString kept = QDir(image::Sent_Pair_Folder(dir.path())).filePath("bank2.bin");
        // Shortening the kept bank2.bin by one byte damages the kept pair; the text must name that
        // file as the cause.
        QVERIFY(Write_Test_File(kept, Read_Test_File(kept).chopped(1)));
        const image::Update_Changes changes =
            image::Changes_Since_Sent(dir.path(), Built_In_Texts());
        // A damaged kept pair is not taken for a first update.
        QVERIFY(!changes.first_update);
        const QString text = image::Update_Changes_Text(changes, Built_In_Texts());
        QVERIFY2(text.startsWith("The configuration sent last cannot be compared: bank2.bin"),
                 qPrintable(text));
    }

    void nothing_to_keep_without_banks() {
        QTemporaryDir dir;
        // An empty bin folder: there is nothing to keep, the error names bank1.bin, and the
        // comparison still reports a first update.
        QVERIFY(QDir(dir.path()).mkdir("bin"));
        const QString error = image::Keep_Sent_Pair(dir.path(), Built_In_Texts());
        QVERIFY2(error.contains("bank1.bin"), qPrintable(error));
        QVERIFY(image::Changes_Since_Sent(dir.path(), Built_In_Texts()).first_update);
    }
};

QTEST_GUILESS_MAIN(Test_Sent_Pair)
#include "test_sent_pair.moc"
