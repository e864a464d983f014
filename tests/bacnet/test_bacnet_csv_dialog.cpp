/*
 * Drives the BACnet access dialog through CSV export and import, using copies of the demo plant
 * project in a temporary folder. init() gives each test a fresh session state and dialog, and
 * FormShow() must run before the tables hold the project's rows. The tests check three things: a
 * byte-exact round trip through CSV and save, an import counting as a single undo step, and the
 * row limit that a ParGen setting sets. Errors are collected by the scripted prompt instead of
 * being shown.
 */
#include "app/session_state.h"
#include "bacnet/bacnet_access_dialog.h"
#include "bacnet/bacnet_access_model.h"
#include "bacnet_fixtures.h"
#include "sheet/sheet_actions.h"
#include "support/scripted_prompt.h"
#include "support/temp_files.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using bacnet::Access_Table;
using Col = bacnet::BACnet_Access_Model::Column;

namespace {

const QByteArray Header = "Table,Data Type,Eng. Unit,Position,Start Bit,Length,Swap,Swap Word,"
                          "Mnemonic\r\n";

} // namespace

class Test_BACnet_Csv_Dialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    app::Session_State state_;
    Scripted_Prompt prompt_;
    bacnet::TFBACnetSlaveSetAccess* dialog_ = nullptr;

    // Removes any earlier copy first, because QFile::copy does not overwrite an existing file.
    // Then makes the copy owner read-write so the dialog can save over it. Returns false if any
    // step fails.
    bool Copy_Demo(const char* name, const QString& to) {
        QFile::remove(to);
        return QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant/") +
                               QLatin1String(name),
                           to) &&
               QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }

private Q_SLOTS:
    void init() {
        // dir_ lives for the whole test class, so each test starts from a reset state and newly
        // copied project files, not from what the last test saved.
        state_ = app::Session_State();
        state_.Project_Folder = dir_.path();
        state_.ParGen_File = dir_.filePath(QStringLiteral("ParGen.xml"));
        state_.BACnet_Slave_File = dir_.filePath(QStringLiteral("BACnet_Slave.xml"));
        QVERIFY(Copy_Demo("ParGen.xml", state_.ParGen_File));
        QVERIFY(Copy_Demo("BACnet_Slave.xml", state_.BACnet_Slave_File));
        prompt_.Clear();
        dialog_ = new bacnet::TFBACnetSlaveSetAccess({state_, prompt_});
    }

    void cleanup() { delete dialog_; }

    void buttons_carry_their_texts() {
        QCOMPARE(dialog_->Btn_Export_Csv->text(), QStringLiteral("Export CSV"));
        QCOMPARE(dialog_->Btn_Import_Csv->text(), QStringLiteral("Import CSV"));
    }

    void export_then_import_saves_the_same_file() {
        QVERIFY(dialog_->FormShow());
        const QByteArray original = Read_Test_File(state_.BACnet_Slave_File);
        const QList<bacnet::BACnet_Access_Row> read = dialog_->Model(Access_Table::Read).Rows();
        const QList<bacnet::BACnet_Access_Row> write = dialog_->Model(Access_Table::Write).Rows();
        const QString csv = dir_.filePath(QStringLiteral("list.csv"));
        QVERIFY(dialog_->Export_Csv(csv));
        auto& model = dialog_->Model(Access_Table::Write);
        // This edit is made after the export, so the import must undo it: the write table comes
        // back equal to the exported rows, not merged with them.
        model.setData(model.index(0, Col::Col_Mnemonic), QStringLiteral("edited"), Qt::EditRole);
        // With the project file gone, it appears again only after bitbtn1Click below, which shows
        // that the import alone does not save.
        QVERIFY(QFile::remove(state_.BACnet_Slave_File));
        QVERIFY(dialog_->Import_Csv(csv));
        QCOMPARE(prompt_.errors, QStringList());
        QCOMPARE(dialog_->Model(Access_Table::Read).Rows(), read);
        QCOMPARE(model.Rows(), write);
        QVERIFY(!QFile::exists(state_.BACnet_Slave_File));
        dialog_->bitbtn1Click();
        QCOMPARE(prompt_.errors, QStringList());
        QCOMPARE(Read_Test_File(state_.BACnet_Slave_File), original);
    }

    // An import is one step of the undo history: both tables come back at once, and again.
    void import_is_one_undo_step() {
        QVERIFY(dialog_->FormShow());
        const QList<bacnet::BACnet_Access_Row> read = dialog_->Model(Access_Table::Read).Rows();
        const QList<bacnet::BACnet_Access_Row> write = dialog_->Model(Access_Table::Write).Rows();
        const QString csv = dir_.filePath(QStringLiteral("one.csv"));
        QVERIFY(Write_Test_File(csv, Header + "Write,Analog Value,62,0,0,4,N,N,only\r\n"));
        QVERIFY(dialog_->Import_Csv(csv));
        const QList<bacnet::BACnet_Access_Row> imported_write =
            dialog_->Model(Access_Table::Write).Rows();
        QCOMPARE(imported_write.front().Mnemonic, QStringLiteral("only"));
        QVERIFY(dialog_->Sheet->History().Undo());
        QCOMPARE(dialog_->Model(Access_Table::Read).Rows(), read);
        QCOMPARE(dialog_->Model(Access_Table::Write).Rows(), write);
        QVERIFY(dialog_->Sheet->History().Redo());
        QCOMPARE(dialog_->Model(Access_Table::Write).Rows(), imported_write);
        // The CSV holds no Read lines, so the import left the read table empty rather than keeping
        // its earlier rows.
        QCOMPARE(dialog_->Model(Access_Table::Read).Rows().front(), bacnet::BACnet_Access_Row());
    }

    void import_follows_the_object_limit_of_the_project() {
        // With this setting FormShow gives each table 1000 rows, as the next check shows.
        QVERIFY(Write_Test_File(state_.ParGen_File, Par_Gen_File("<BACnet_Desc_Chars_Limit>1"
                                                                 "</BACnet_Desc_Chars_Limit>")));
        QVERIFY(dialog_->FormShow());
        QCOMPARE(dialog_->Model(Access_Table::Read).rowCount(), 1000);
        QByteArray list = Header;
        for (int i = 0; i < 1001; ++i)
            list += "Write,Analog Value,62,0,0,4,N,N,v\r\n";
        const QString csv = dir_.filePath(QStringLiteral("many.csv"));
        QVERIFY(Write_Test_File(csv, list));
        const QList<bacnet::BACnet_Access_Row> write = dialog_->Model(Access_Table::Write).Rows();
        QVERIFY(!dialog_->Import_Csv(csv));
        QCOMPARE(prompt_.errors.size(), 1);
        QVERIFY(prompt_.errors.front().endsWith(
            QStringLiteral("\nline 1002, column 1: the table holds at most 1000 rows")));
        QCOMPARE(dialog_->Model(Access_Table::Write).Rows(), write);

        // Within the limit the tables keep their 1000 rows; the write table is filled.
        list.chop(QByteArray("Write,Analog Value,62,0,0,4,N,N,v\r\n").size());
        QVERIFY(Write_Test_File(csv, list));
        QVERIFY(dialog_->Import_Csv(csv));
        // The list holds only Write lines, so the read table is left with 1000 default rows.
        QCOMPARE(dialog_->Model(Access_Table::Read).Rows(), QList<bacnet::BACnet_Access_Row>(1000));
        QCOMPARE(dialog_->Model(Access_Table::Write).rowCount(), 1000);
        QCOMPARE(dialog_->Model(Access_Table::Write).Rows().back().Mnemonic, QStringLiteral("v"));
    }
};

QTEST_MAIN(Test_BACnet_Csv_Dialog)
#include "test_bacnet_csv_dialog.moc"
