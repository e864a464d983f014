/*
 * Tests how the compiled bank pair is kept as the "sent" pair and compared with later compiles.
 * Compile_Banks writes bank1.bin and bank2.bin into the project's bin folder. Keep_Sent_Pair
 * copies them into Sent_Pair_Folder. Changes_Since_Sent compares the current banks with the kept
 * ones and reports first_update, an error or change lines, which Update_Changes_Text turns into a
 * message. To keep a pair, the new pair is staged in bin/.sent-new and swapped in through an
 * image::Folder_Swap, either by one folder exchange or by two renames through .sent-old. The tests
 * inject swaps that fail, and plant leftover staging folders, to check that a kept pair is never
 * lost.
 */
#include "image/image_fixtures.h"
#include "update/sent_pair.h"
#include "update/update_device.h"

#include <QTest>

namespace {

// A project that differs between calls only in its BACnet port, so two compiles differ by exactly
// one change line.
Project_Fixture Project(const QString& port) {
    return {Par_Gen({{"BACnet_Type", "0"}, {"BACnet_PORT", port}}),
            {},
            BACnet_Slave({Object_Row("Analog Input", "T1")}, {})};
}

// QCOMPARE inside a helper only returns from the helper on failure; QTest still marks the case as
// failed, but the caller goes on running.
void Compile_Into(const QString& folder, const Project_Fixture& project) {
    project.Write_To(folder);
    QCOMPARE(update::Compile_Banks(folder, Built_In_Texts()), QString());
}

// The two banks in @p folder, one after the other.
QByteArray Pair_In(const QString& folder) {
    // Joins the two banks so that one comparison checks both files of a pair.
    return Read_Test_File(QDir(folder).filePath("bank1.bin")) +
           Read_Test_File(QDir(folder).filePath("bank2.bin"));
}

// Hidden entries are included, so leftover .sent-new or .sent-old folders show up in the listing.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class Test_Sent_Pair : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void first_then_changes_since_the_kept_pair() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Project("47808"));
        update::Update_Changes changes = update::Changes_Since_Sent(dir.path(), Built_In_Texts());
        // Nothing has been kept yet, so there is nothing to compare with, and the message starts
        // with "First update".
        QVERIFY(changes.first_update);
        QVERIFY(update::Update_Changes_Text(changes, Built_In_Texts()).startsWith("First update"));

        // An empty string means the pair was kept.
        QCOMPARE(update::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        changes = update::Changes_Since_Sent(dir.path(), Built_In_Texts());
        // The banks are identical to the kept pair, so there is neither an error nor any change
        // line.
        QVERIFY(!changes.first_update && changes.error.isEmpty() && changes.lines.isEmpty());
        QCOMPARE(update::Update_Changes_Text(changes, Built_In_Texts()),
                 QStringLiteral("This update changes nothing in the Device's configuration."));

        // The kept pair outlives the next compile, which replaces the bin folder.
        Compile_Into(dir.path(), Project("47809"));
        changes = update::Changes_Since_Sent(dir.path(), Built_In_Texts());
        // Only the port changed between the compiles, so it is the single change line, given as
        // old -> new.
        QCOMPARE(changes.lines, QStringList{"settings BACnet port: 47808 -> 47809"});
        QCOMPARE(update::Update_Changes_Text(changes, Built_In_Texts()),
                 QStringLiteral("This update changes on the Device:\n"
                                "settings BACnet port: 47808 -> 47809"));

        // Kept again: the new pair replaces the old one whole.
        QCOMPARE(update::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        QVERIFY(update::Changes_Since_Sent(dir.path(), Built_In_Texts()).lines.isEmpty());
        // After a successful keep, bin holds just the two banks and "sent", with no staging folder
        // left behind.
        QCOMPARE(QDir(dir.filePath("bin"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"bank1.bin", "bank2.bin", "sent"}));
    }

    // The new pair is staged beside the kept one, then the two change places. A failure
    // between the two steps (or a kill there) leaves the previous pair whole.
    void failure_between_staging_and_swap_keeps_the_previous_pair_data() {
        // Row true fails the injected exchange itself. Row false makes the exchange unavailable,
        // so the keep falls back to renames, and the rename out of the staged folder fails.
        QTest::addColumn<bool>("exchange"); // else the file system renames twice
        QTest::newRow("folder exchange fails") << true;
        QTest::newRow("second rename fails") << false;
    }

    void failure_between_staging_and_swap_keeps_the_previous_pair() {
        QFETCH(bool, exchange);
        QTemporaryDir dir;
        Compile_Into(dir.path(), Project("47808"));
        QCOMPARE(update::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        const QString bin = dir.filePath("bin");
        const QString kept = update::Sent_Pair_Folder(dir.path());
        // The pair from the first compile, used later to prove that the failed keep did not touch
        // it.
        const QByteArray previous = Pair_In(kept);
        Compile_Into(dir.path(), Project("47809"));

        // What a kill at this point leaves: the new pair staged, the previous one whole.
        bool interrupted_whole = false;
        const QString staged = QDir(bin).filePath(".sent-new");
        // Called at the moment of failure. It records whether .sent-new holds the new pair (the
        // same bytes as bin) and whether the previous pair is still whole where it should be at
        // that step: in the kept folder if the exchange fails, or in .sent-old once the first
        // rename has moved it there. It returns false to make the step fail.
        const auto interrupt = [&] {
            const QString previous_place = exchange ? kept : QDir(bin).filePath(".sent-old");
            interrupted_whole =
                Pair_In(staged) == Pair_In(bin) && Pair_In(previous_place) == previous;
            return false;
        };
        image::Folder_Swap swap = image::Folder_Swap::System();
        if (exchange) {
            // An exchange returning false means it failed; returning std::nullopt, as in the other
            // branch, means no exchange was made.
            swap.exchange = [&](const QString&, const QString&) -> std::optional<bool> {
                return interrupt();
            };
        } else {
            swap.exchange = [](const QString&, const QString&) { return std::nullopt; };
            // The original rename is captured by value before it is replaced. The first rename, of
            // the kept pair to .sent-old, still goes through, and only the move of the staged
            // folder fails.
            swap.rename = [&, system = swap.rename](const QString& from, const QString& to) {
                return from == staged ? interrupt() : system(from, to);
            };
        }
        const QString error = update::Keep_Sent_Pair(dir.path(), Built_In_Texts(), swap);
        // The error names the kept folder in native separators, so the user can tell which folder
        // was affected.
        QVERIFY2(error.contains(QDir::toNativeSeparators(kept)), qPrintable(error));
        QVERIFY(interrupted_whole);
        QCOMPARE(Pair_In(kept), previous);
        // The kept pair is still the one for port 47808, so the new compile still shows as a
        // change.
        QCOMPARE(update::Changes_Since_Sent(dir.path(), Built_In_Texts()).lines,
                 QStringList{"settings BACnet port: 47808 -> 47809"});
        // Even a failed keep clears its staging folders out of bin.
        QCOMPARE(Entries(bin), QStringList({"bank1.bin", "bank2.bin", "sent"}));
    }

    // A keep killed half-way leaves its staging folders in "bin", which the compile carries
    // into the new "bin": the next keep clears them, and puts a pair set aside back first.
    void next_keep_clears_what_an_interrupted_one_left_data() {
        // The names are separated by spaces. The kept pair is renamed to the first name, and a
        // half-written pair goes into .sent-new when that name is listed.
        QTest::addColumn<QString>("left"); // the folders a kill left, the kept pair moved there
        QTest::newRow("pair staged") << "sent .sent-new";
        QTest::newRow("previous pair set aside") << ".sent-old .sent-new";
        QTest::newRow("previous pair set aside, nothing staged") << ".sent-old";
    }

    void next_keep_clears_what_an_interrupted_one_left() {
        QFETCH(QString, left);
        QTemporaryDir dir;
        Compile_Into(dir.path(), Project("47808"));
        QCOMPARE(update::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        const QString bin = dir.filePath("bin");
        const QStringList folders = left.split(u' ');
        // In the rows where the pair was set aside, "sent" no longer exists, as after a kill
        // between the two renames.
        if (folders.first() != "sent")
            QVERIFY(QDir(bin).rename("sent", folders.first()));
        if (folders.contains(".sent-new"))
            QVERIFY(Write_Test_File(QDir(bin).filePath(".sent-new/bank1.bin"), "half"));
        Compile_Into(dir.path(), Project("47809"));
        // The last name listed is one of the leftovers, and it must still be in the new bin after
        // the recompile.
        QVERIFY(Entries(bin).contains(folders.last())); // carried along by the compile

        QCOMPARE(update::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        // The next keep leaves only the banks and "sent", whichever leftovers it started from.
        QCOMPARE(Entries(bin), QStringList({"bank1.bin", "bank2.bin", "sent"}));
        // The kept pair ends up equal to the current banks, and not to the half-written staged
        // one.
        QCOMPARE(Pair_In(update::Sent_Pair_Folder(dir.path())), Pair_In(bin));
    }

    void damaged_kept_pair_says_why() {
        QTemporaryDir dir;
        Compile_Into(dir.path(), Project("47808"));
        QCOMPARE(update::Keep_Sent_Pair(dir.path(), Built_In_Texts()), QString());
        const QString kept = QDir(update::Sent_Pair_Folder(dir.path())).filePath("bank2.bin");
        // chopped(1) drops the last byte of the kept bank2.bin, so its size no longer fits a bank.
        QVERIFY(Write_Test_File(kept, Read_Test_File(kept).chopped(1)));
        const update::Update_Changes changes =
            update::Changes_Since_Sent(dir.path(), Built_In_Texts());
        // A damaged kept pair is reported as an error; it is not treated as a first update.
        QVERIFY(!changes.first_update);
        const QString text = update::Update_Changes_Text(changes, Built_In_Texts());
        QVERIFY2(text.startsWith("The configuration sent last cannot be compared: bank2.bin"),
                 qPrintable(text));
    }

    // bin exists but holds no banks: keeping fails and names bank1.bin, and with nothing kept, the
    // next update is still a first update.
    void nothing_to_keep_without_banks() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("bin"));
        const QString error = update::Keep_Sent_Pair(dir.path(), Built_In_Texts());
        QVERIFY2(error.contains("bank1.bin"), qPrintable(error));
        QVERIFY(update::Changes_Since_Sent(dir.path(), Built_In_Texts()).first_update);
    }
};

QTEST_GUILESS_MAIN(Test_Sent_Pair)
#include "test_sent_pair.moc"
