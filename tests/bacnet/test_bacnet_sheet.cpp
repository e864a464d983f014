/*
 * Tests the spreadsheet behaviour of the dialog's read and write grids through its Sheet actions.
 * init() writes a BACnet_Slave.xml with one filled row per table and no ParGen.xml, and FormShow()
 * loads it. After that, only row 0 of each table holds data. The helpers read and set cells
 * through the models with Qt::EditRole, so the checks compare model text and not what is drawn.
 * Paste and Find start from the grid's current cell, which Go_To sets.
 */
#include "bacnet/bacnet_access_dialog.h"
#include "bacnet/bacnet_access_model.h"
#include "bacnet_fixtures.h"
#include "project/editor_context.h"
#include "sheet/sheet_actions.h"
#include "sheet/table_view.h"
#include "support/scripted_prompt.h"
#include "support/temp_files.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using bacnet::Access_Table;
using bacnet::BACnet_Access_Model;
using Col = BACnet_Access_Model::Column;

/// Spreadsheet habits of the two BACnet access grids: block paste into a grid whose cells hold
/// only text, Find through both tables, one history for both.
class Test_BACnet_Sheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void Paste_Into_A_Text_Only_Grid_data();
    void Paste_Into_A_Text_Only_Grid();
    void Paste_Never_Goes_Past_The_Last_Row();
    void Find_Goes_On_Into_The_Other_Table();
    void Find_Box_Opens_With_Ctrl_F();
    void One_History_For_Both_Tables();
    void Undo_Keys_Work_Right_After_A_Row_Button();

private:
    BACnet_Access_Model& Model(Access_Table table) const { return dialog_->Model(table); }
    // Eight cells from Data Type through Mnemonic, in the CSV header's order, so "Analog
    // Out|62|4|0|4|N|N|Valve" reads as type, unit, position, start bit, length, swap, swap word
    // and mnemonic. An empty row gives seven bars.
    QString Row_Text(Access_Table table, int row) const {
        QStringList cells;
        for (int column = Col::Col_Data_Type; column < Col::Column_Count; ++column)
            cells << Model(table).index(row, column).data(Qt::EditRole).toString();
        return cells.join(u'|');
    }
    void Go_To(Access_Table table, int row, int column) {
        dialog_->Grid_View(table)->setCurrentIndex(Model(table).index(row, column));
    }
    void Set_Cell(Access_Table table, int row, int column, const QString& text) {
        Model(table).setData(Model(table).index(row, column), text, Qt::EditRole);
    }

    QTemporaryDir dir_;
    project::Editor_State state_;
    Scripted_Prompt prompt_;
    bacnet::TFBACnetSlaveSetAccess* dialog_ = nullptr;
};

void Test_BACnet_Sheet::init() {
    state_ = project::Editor_State();
    state_.ParGen_File = dir_.filePath(QStringLiteral("ParGen.xml"));
    state_.BACnet_Slave_File = dir_.filePath(QStringLiteral("BACnet_Slave.xml"));
    QVERIFY(Write_Test_File(state_.BACnet_Slave_File,
                            Access_File({Access_Row("Analog Input", "0", "4", "Flow")},
                                        {Access_Row("Analog Out", "4", "4", "Valve")})));
    prompt_.Clear();
    dialog_ = new bacnet::TFBACnetSlaveSetAccess({state_, prompt_});
    QVERIFY(dialog_->FormShow());
}

void Test_BACnet_Sheet::cleanup() {
    delete dialog_;
}

void Test_BACnet_Sheet::Paste_Into_A_Text_Only_Grid_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("row");     // the row afterwards; empty when refused
    QTest::addColumn<QString>("refused"); // the cell named in the message
    const int read = int(Access_Table::Read);
    const int write = int(Access_Table::Write);
    // A whole row pasted from Data Type on. The type is matched without regard to case and is
    // written in its listed spelling. The empty start bit stays empty, "x" in Swap becomes Y, and
    // "N" stays N.
    QTest::newRow("every kind of cell")
        << write << int(Col::Col_Data_Type) << "large analog value\t65\t10\t\t8\tx\tN\tBoiler\r\n"
        << "Large Analog Value|65|10||8|Y|N|Boiler"
        << "";
    // Two cells pasted from Swap: TRUE sets Swap to Y and 0 sets Swap Word to N. The other cells
    // keep the file's values.
    QTest::newRow("check boxes from a spreadsheet") << write << int(Col::Col_Swap) << "TRUE\t0\r\n"
                                                    << "Analog Out|62|4|0|4|Y|N|Valve"
                                                    << "";
    // An empty cell makes Swap empty, not N, while 1 sets Swap Word to Y.
    QTest::newRow("empty check box is never set") << write << int(Col::Col_Swap) << "\t1\r\n"
                                                  << "Analog Out|62|4|0|4||Y|Valve"
                                                  << "";
    // Only the type is pasted, yet Length changes from 4 to 1 for Binary Out.
    QTest::newRow("a type alone presets its length")
        << write << int(Col::Col_Data_Type) << "Binary Out\r\n"
        << "Binary Out|62|4|0|1|N|N|Valve"
        << "";
    // In refused cases, row index 0 appears as row 1 in the message, followed by the column name
    // and the quoted text.
    QTest::newRow("read table has no write types")
        << read << int(Col::Col_Data_Type) << "Analog Out"
        << ""
        << "1, Data Type: \"Analog Out\"";
    QTest::newRow("position beyond the data area") << read << int(Col::Col_Position) << "1440"
                                                   << ""
                                                   << "1, Position: \"1440\"";
    QTest::newRow("start bit beyond 7") << write << int(Col::Col_Start_Bit) << "8"
                                        << ""
                                        << "1, Start Bit: \"8\"";
}

void Test_BACnet_Sheet::Paste_Into_A_Text_Only_Grid() {
    QFETCH(int, table);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, row);
    QFETCH(QString, refused);
    const auto which = Access_Table(table);
    const QString before = Row_Text(which, 0);
    Go_To(which, 0, column);
    // Paste_Text returns true only when the whole block was taken. A refused paste must leave the
    // row unchanged and report exactly one error.
    QCOMPARE(dialog_->Sheet->Clipboard().Paste_Text(dialog_->Grid_View(which), text),
             refused.isEmpty());
    if (refused.isEmpty()) {
        QCOMPARE(Row_Text(which, 0), row);
        QVERIFY(prompt_.errors.isEmpty());
        return;
    }
    QCOMPARE(Row_Text(which, 0), before);
    QCOMPARE(prompt_.errors.size(), 1);
    QVERIFY2(prompt_.errors[0].contains(refused), qPrintable(prompt_.errors[0]));
}

void Test_BACnet_Sheet::Paste_Never_Goes_Past_The_Last_Row() {
    // Row 1999 is the read table's last row. Three lines from row 1998 would need one more row, so
    // the whole paste is refused and row 1998 stays empty. Two lines fit exactly.
    Go_To(Access_Table::Read, 1998, Col::Col_Mnemonic);
    QVERIFY(!dialog_->Sheet->Clipboard().Paste_Text(dialog_->ACG_BACnet_in_Read, "a\nb\nc\n"));
    QCOMPARE(prompt_.errors.size(), 1);
    QVERIFY(prompt_.errors[0].contains(QStringLiteral("row 1999")));
    QCOMPARE(Row_Text(Access_Table::Read, 1998), QStringLiteral("|||||||"));
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ACG_BACnet_in_Read, "a\nb\n"));
    QCOMPARE(Row_Text(Access_Table::Read, 1999), QStringLiteral("|||||||b"));
}

void Test_BACnet_Sheet::Find_Goes_On_Into_The_Other_Table() {
    Set_Cell(Access_Table::Read, 5, Col::Col_Mnemonic, "Boiler flow");
    Set_Cell(Access_Table::Write, 2, Col::Col_Mnemonic, "BOILER pump");
    sheet::Sheet_Actions& sheet = *dialog_->Sheet;
    Go_To(Access_Table::Read, 0, Col::Col_Data_Type);
    // A match counts only when its table is the one shown on the tab page and the grid's current
    // cell is the expected one.
    const auto found = [this](Access_Table table, int row, int column) {
        return dialog_->Shown_Table() == table &&
               dialog_->Grid_View(table)->currentIndex() == Model(table).index(row, column);
    };
    // Matching ignores case: "boiler" first finds "Boiler flow" in the read table, then "BOILER
    // pump" after passing into the write table.
    QVERIFY(sheet.Find().Find_Next(dialog_->ACG_BACnet_in_Read, "boiler"));
    QVERIFY(found(Access_Table::Read, 5, Col::Col_Mnemonic));
    QVERIFY(sheet.Find().Find_Next(dialog_->ACG_BACnet_in_Read, "boiler"));
    QVERIFY(found(Access_Table::Write, 2, Col::Col_Mnemonic));
    // Round to the start of the read table.
    QVERIFY(sheet.Find().Find_Next(dialog_->ACG_BACnet_in_Write, "boiler"));
    QVERIFY(found(Access_Table::Read, 5, Col::Col_Mnemonic));
    // A unit is found by the name the grid shows for its number; check boxes are not searched.
    QVERIFY(sheet.Find().Find_Next(dialog_->ACG_BACnet_in_Read, "Celsius"));
    // The search starts after read row 5. Read row 0's unit cell comes earlier in that order, so
    // it is passed over for write row 0.
    QVERIFY(found(Access_Table::Write, 0, Col::Col_Eng_Unit));
    // No match is reported as an information, not an error, with the searched text in quotes.
    QVERIFY(!sheet.Find().Find_Next(dialog_->ACG_BACnet_in_Write, "N\t"));
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(prompt_.informations, QStringList{"The text \"N\t\" was not found."});
    // The only match is found again from itself.
    Set_Cell(Access_Table::Read, 5, Col::Col_Mnemonic, QString());
    // With read row 5 cleared, write row 2 is the only match. Searching on from it wraps through
    // both tables and stops on it again.
    QVERIFY(sheet.Find().Find_Next(dialog_->ACG_BACnet_in_Write, "boiler"));
    QVERIFY(sheet.Find().Find_Next(dialog_->ACG_BACnet_in_Write, "boiler"));
    QVERIFY(found(Access_Table::Write, 2, Col::Col_Mnemonic));
}

void Test_BACnet_Sheet::Find_Box_Opens_With_Ctrl_F() {
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    dialog_->ACG_BACnet_in_Read->setFocus();
    // The shortcut goes to the focused read grid. The box it opens is reached through Find(), and
    // its text field is looked up by object name.
    QTest::keyClick(dialog_->ACG_BACnet_in_Read, Qt::Key_F, Qt::ControlModifier);
    QDialog* box = dialog_->Sheet->Find().Find_Box();
    QVERIFY(box && box->isVisible());
    auto* text = box->findChild<QLineEdit*>(QStringLiteral("E_Find"));
    QVERIFY(text);
    text->setText(QStringLiteral("valve"));
    // Return searches from the read grid. "Valve" in write row 0 matches without regard to case,
    // and finding it switches the shown page to the write table.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(dialog_->Shown_Table(), Access_Table::Write);
    QCOMPARE(dialog_->ACG_BACnet_in_Write->currentIndex(),
             Model(Access_Table::Write).index(0, Col::Col_Mnemonic));
    // F3 in a grid finds the same text again.
    Set_Cell(Access_Table::Read, 3, Col::Col_Mnemonic, "Valve 2");
    // The find box took the activation, so the dialog is made active again before F3 is sent to a
    // grid.
    dialog_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    dialog_->ACG_BACnet_in_Write->setFocus();
    // F3 repeats "valve" from write row 0. Nothing after it in the write table matches, so the
    // search wraps into the read table and stops at row 3.
    QTest::keyClick(dialog_->ACG_BACnet_in_Write, Qt::Key_F3);
    QCOMPARE(dialog_->Shown_Table(), Access_Table::Read);
    QCOMPARE(dialog_->ACG_BACnet_in_Read->currentIndex(),
             Model(Access_Table::Read).index(3, Col::Col_Mnemonic));
}

void Test_BACnet_Sheet::One_History_For_Both_Tables() {
    const QString read = Row_Text(Access_Table::Read, 0);
    const QString write = Row_Text(Access_Table::Write, 0);
    sheet::Sheet_Actions& sheet = *dialog_->Sheet;
    Go_To(Access_Table::Read, 0, Col::Col_Swap);
    // This clear is the first of three history steps. The undos below take them back newest first.
    sheet.Clipboard().Clear(dialog_->ACG_BACnet_in_Read); // a check box of text only is emptied
    QCOMPARE(Row_Text(Access_Table::Read, 0), QStringLiteral("Analog Input|62|0|0|4||N|Flow"));
    dialog_->PC_BACnet->setCurrentIndex(1);
    Go_To(Access_Table::Write, 0, Col::Col_Mnemonic);
    Set_Cell(Access_Table::Write, 0, Col::Col_Mnemonic, "edited");
    // An import of both tables is one step.
    sheet.History().Record_Step([this] {
        // Row 2 of the read table is filled from Grid_Rows(3) and the write table is emptied. Both
        // changes happen inside one lambda, so they make one step.
        Model(Access_Table::Read).Set_Rows(Grid_Rows(3), 2000);
        Model(Access_Table::Write).Set_Rows({}, 2000);
    });
    QCOMPARE(Row_Text(Access_Table::Read, 2), QStringLiteral("Analog Input|62|0|0|4|N|N|"));

    QVERIFY(sheet.History().Undo());
    QCOMPARE(Row_Text(Access_Table::Read, 2), QStringLiteral("|||||||"));
    // One undo restored both tables: read row 2 is empty again, and write row 0 holds the edit
    // made before the step.
    QCOMPARE(Row_Text(Access_Table::Write, 0), QStringLiteral("Analog Out|62|4|0|4|N|N|edited"));
    QVERIFY(sheet.History().Undo());
    QCOMPARE(Row_Text(Access_Table::Write, 0), write);
    // Undoing the read table's step shows the read page again.
    QVERIFY(sheet.History().Undo());
    QCOMPARE(Row_Text(Access_Table::Read, 0), read);
    QCOMPARE(dialog_->Shown_Table(), Access_Table::Read);
    QVERIFY(sheet.History().Redo());
    QVERIFY(sheet.History().Redo());
    // The last step redone is the write edit, so the write page is shown again.
    QCOMPARE(dialog_->Shown_Table(), Access_Table::Write);
    QCOMPARE(Row_Text(Access_Table::Write, 0), QStringLiteral("Analog Out|62|4|0|4|N|N|edited"));
}

// Ctrl+Z and Ctrl+Y belong to the whole dialog: after a row button took the focus, they undo
// and redo without a click in a grid first, on either page.
void Test_BACnet_Sheet::Undo_Keys_Work_Right_After_A_Row_Button() {
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    dialog_->PC_BACnet->setCurrentIndex(1);
    Go_To(Access_Table::Write, 0, Col::Col_Mnemonic);
    const QString row = Row_Text(Access_Table::Write, 0);
    // Ins Row inserts an empty row at the current cell, write row 0, and the file's row moves down
    // to row 1.
    QTest::mouseClick(dialog_->Btn_InsRow, Qt::LeftButton);
    // Focus is put on the button so the keys below are sent while no grid has focus.
    dialog_->Btn_InsRow->setFocus();
    QCOMPARE(Row_Text(Access_Table::Write, 1), row);
    QTest::keyClick(dialog_->Btn_InsRow, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Row_Text(Access_Table::Write, 0), row);
    // After the undo, row 1 is the file's empty second row again.
    QCOMPARE(Row_Text(Access_Table::Write, 1), QStringLiteral("|||||||"));
    // Ctrl+Y is sent to whatever widget has focus now and still redoes the insert.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Row_Text(Access_Table::Write, 1), row);
}

QTEST_MAIN(Test_BACnet_Sheet)
#include "test_bacnet_sheet.moc"
