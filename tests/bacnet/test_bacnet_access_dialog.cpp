/*
 * Drives the BACnet access dialog as a user would, through `Table_Editor_Fixture`. The fixture
 * gives a fresh `dialog_` for each test, `state_` with the file paths and the string table, and
 * `prompt_`, which records the errors, questions and informations the dialog shows and replays
 * scripted `answers`. With no answer scripted, a question counts as no. Modal sub-dialogs (the
 * unit picker, the file dialog, the dialog itself in the main window) are driven from
 * `QTimer::singleShot(0, ...)` lambdas, which run inside the modal event loop once it starts.
 * After each lambda returns, the test checks what it saw and what reached the cells.
 */
#include "bacnet/bacnet_access_dialog.h"
#include "bacnet/bacnet_access_model.h"
#include "bacnet/eng_unit_dialog.h"
#include "bacnet_fixtures.h"
#include "sheet/table_view.h"
#include "support/built_in_texts.h"
#include "support/table_editor_fixture.h"
#include "support/temp_files.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using bacnet::Access_Table;
using bacnet::BACnet_Access_Model;
using Col = BACnet_Access_Model::Column;

// The fixture is instantiated with the dialog class, so `dialog_` is of that type and
// `Start_Dialog`/`Stop_Dialog` create and destroy it.
class Test_BACnet_Access_Dialog : public QObject,
                                  Table_Editor_Fixture<bacnet::TFBACnetSlaveSetAccess> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void Show_Loads_File_With_Swap_Defaults();
    void Row_Count_Follows_Description_Option();
    void Show_Refuses_Bad_Input();
    void Show_Warns_About_Rows_Beyond_The_Table();
    void Texts_Come_From_The_String_Table();
    void Copy_On_One_Page_Paste_On_The_Other_Refused();
    void Delete_Asks_With_Row_Number();
    void Data_Type_Choice_Presets_Length();
    void Unit_Picker_Takes_The_Highlighted_Unit();
    void Unit_Picker_Finds_By_Name_Or_Number();
    void Unit_Picker_Cancel_And_Typed_Number();
    void Insert_Refuses_To_Push_Out_The_Last_Row();
    void Validation_Error_Takes_The_User_To_The_Cell_data();
    void Validation_Error_Takes_The_User_To_The_Cell();
    void OK_Validates_Then_Saves();
    void OK_Refuses_Control_Characters_In_A_Mnemonic();
    void OK_Asks_Before_Dropping_Rows();
    void Cancel_Asks_Only_After_Changes();
    void Main_Window_Steps();

private:
    // Reads a cell's text from the dialog's model for the given table, not from the widget.
    QString Cell(Access_Table table, int row, int column) const {
        return Cell_Text(dialog_->Model(table), row, column);
    }
    // Edits through `setData` with the edit role, the same path a grid editor takes, so the
    // model's own handling of the edit applies.
    void Set_Cell(Access_Table table, int row, int column, const QString& text) {
        BACnet_Access_Model& model = dialog_->Model(table);
        model.setData(model.index(row, column), text, Qt::EditRole);
    }
    // Column 0 is the row number, so columns 1 to `Column_Count - 1` take the fields in column
    // order: type, unit, position, bit, length, swap, swap word, mnemonic. This list must stay in
    // that order. The mnemonic is "m", so a filled row is never empty.
    void Fill_Row(Access_Table table, int row, const QString& type) {
        const bacnet::BACnet_Access_Row values = Grid_Row(type);
        const QStringList texts{values.Data_Type, values.Eng_Unit, values.Position, values.Bit,
                                values.Length,    values.Swap,     values.SwapWord, "m"};
        for (int column = 1; column < Col::Column_Count; ++column)
            Set_Cell(table, row, column, texts[column - 1]);
    }
    // Double-clicks the cell's centre in the viewport. The cell is only found there when the grid
    // is shown and the cell is visible.
    void Double_Click(sheet::Table_View* grid, int row, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

// Each test starts with a new dialog, so copy flags, prompts and files from one test do not reach
// the next.
void Test_BACnet_Access_Dialog::init() {
    Start_Dialog();
}

void Test_BACnet_Access_Dialog::cleanup() {
    Stop_Dialog();
}

// The read row has no swap attributes. Showing the dialog pads the read table to 2000 rows and
// fills both swap cells with "N", and it opens on the read page.
void Test_BACnet_Access_Dialog::Show_Loads_File_With_Swap_Defaults() {
    QVERIFY(Write_Test_File(
        state_.BACnet_Slave_File,
        Access_File({R"(<row Data_Type="Analog Input" Eng_Unit="62" Position="3" Bit="" )"
                     R"(Length="4" Mnemonic="T"/>)"},
                    {Access_Row("Analog Out", "7", "2", "O")})));
    QVERIFY(dialog_->FormShow());
    QCOMPARE(dialog_->Model(Access_Table::Read).rowCount(), 2000);
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Position), QStringLiteral("3"));
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Swap), QStringLiteral("N"));
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Swap_Word), QStringLiteral("N"));
    QCOMPARE(Cell(Access_Table::Write, 0, Col::Col_Mnemonic), QStringLiteral("O"));
    QCOMPARE(Cell(Access_Table::Read, 1, Col::Col_Data_Type), QString());
    QCOMPARE(dialog_->NByte_IN, 1440);
    QCOMPARE(dialog_->NByte_OUT, 1440);
    QCOMPARE(dialog_->PC_BACnet->currentIndex(), 0);
    // Saved back untouched, with both swap boxes written "N".
    dialog_->bitbtn1Click();
    QVERIFY(prompt_.errors.isEmpty());
    QVERIFY(Read_Test_File(state_.BACnet_Slave_File)
                .contains(R"(Length="4" Swap="N" SwapWord="N" Mnemonic="T")"));
}

// `BACnet_Desc_Chars_Limit` set to 1 turns on `Desc_Lenght`, and the tables shrink to 1000 rows.
// An unreadable parameter file does not stop the dialog: the flag is off and the tables have 2000
// rows.
void Test_BACnet_Access_Dialog::Row_Count_Follows_Description_Option() {
    QVERIFY(Write_Test_File(state_.ParGen_File,
                            Par_Gen_File("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")));
    QVERIFY(dialog_->FormShow());
    QVERIFY(dialog_->Desc_Lenght);
    QCOMPARE(dialog_->Model(Access_Table::Write).rowCount(), 1000);
    QVERIFY(Write_Test_File(state_.ParGen_File, "<Par_Gen><BACnet_Desc"));
    QVERIFY(dialog_->FormShow());
    QVERIFY(!dialog_->Desc_Lenght);
    QCOMPARE(dialog_->Model(Access_Table::Read).rowCount(), 2000);
}

// The second read row lacks `Length`, so showing fails. `Execute` returns Rejected after exactly
// one error that names the file, the table, the row and the attribute.
void Test_BACnet_Access_Dialog::Show_Refuses_Bad_Input() {
    QVERIFY(Write_Test_File(
        state_.BACnet_Slave_File,
        Access_File({Access_Row("Analog Input"), R"(<row Data_Type="Analog Input" Eng_Unit="1" )"
                                                 R"(Position="0" Bit="0" Mnemonic=""/>)"},
                    {})));
    QCOMPARE(dialog_->Execute(), int(QDialog::Rejected));
    QCOMPARE(prompt_.errors.size(), 1);
    QVERIFY2(prompt_.errors.first().contains("BACnet_Slave.xml") &&
                 prompt_.errors.first().contains(
                     "table BACnet_in_Read, row 2: attribute Length is missing"),
             qPrintable(prompt_.errors.first()));
}

// With the 1000-row limit, a file of 1002 write rows shows its first 1000, the last of them at
// index 999, and warns once about the 2 rows the next save drops.
void Test_BACnet_Access_Dialog::Show_Warns_About_Rows_Beyond_The_Table() {
    QVERIFY(Write_Test_File(state_.ParGen_File,
                            Par_Gen_File("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")));
    QVERIFY(Write_Test_File(state_.BACnet_Slave_File,
                            Access_File({}, QStringList(1002, Access_Row("Analog Out")))));
    QVERIFY(dialog_->FormShow());
    QCOMPARE(prompt_.informations.size(), 1);
    QCOMPARE(prompt_.informations.first(),
             QStringLiteral("BACnet_Slave.xml holds 1002 rows in \"BACnet in Write\": the table "
                            "shows the first 1000, the other 2 will be dropped on the next save."));
    QCOMPARE(Cell(Access_Table::Write, 999, Col::Col_Data_Type), QStringLiteral("Analog Out"));
}

// Only the two texts set here change after `Set_Lang`. Every other text keeps its built-in
// English, and a tooltip with no text stays empty.
void Test_BACnet_Access_Dialog::Texts_Come_From_The_String_Table() {
    state_.String_Table.Set(1308, QStringLiteral("Lettura"));
    state_.String_Table.Set(1326, QStringLiteral("Unita"));
    dialog_->Set_Lang();
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("BACnet Set Access"));
    QCOMPARE(dialog_->PC_BACnet->tabText(0), QStringLiteral("Lettura"));
    QCOMPARE(dialog_->PC_BACnet->tabText(1), QStringLiteral("BACnet in Write"));
    QCOMPARE(dialog_->Model(Access_Table::Write).headerData(2, Qt::Horizontal, Qt::DisplayRole),
             QVariant(QStringLiteral("Unita")));
    QCOMPARE(dialog_->Model(Access_Table::Read).headerData(7, Qt::Horizontal, Qt::DisplayRole),
             QVariant(QStringLiteral("Swap Word")));
    QCOMPARE(dialog_->Btn_CopyRow->toolTip(),
             QStringLiteral("Copy all Fields of the Selected Row"));
    QVERIFY(dialog_->Btn_DelRow->toolTip().isEmpty());
    QCOMPARE(dialog_->Unit_Picker()->Btn_Select_Eng_Unit->text(),
             QStringLiteral("Select Engineering Unit"));
}

// A copy belongs to the page it was made on: copying on the read page sets only `Do_Copy_Read`, so
// pasting on the write page is refused and leaves the cell empty, while pasting on the read page
// fills row 5.
void Test_BACnet_Access_Dialog::Copy_On_One_Page_Paste_On_The_Other_Refused() {
    QVERIFY(dialog_->FormShow());
    Fill_Row(Access_Table::Read, 0, "Analog Input");
    dialog_->ACG_BACnet_in_Read->setCurrentIndex(
        dialog_->Model(Access_Table::Read).index(0, Col::Col_Mnemonic));
    dialog_->Btn_CopyRow->click();
    QVERIFY(dialog_->Do_Copy_Read && !dialog_->Do_Copy_Write);

    dialog_->PC_BACnet->setCurrentIndex(1);
    dialog_->ACG_BACnet_in_Write->setCurrentIndex(
        dialog_->Model(Access_Table::Write).index(3, Col::Col_Data_Type));
    dialog_->Btn_PasteRow->click();
    QCOMPARE(prompt_.errors, QStringList{"Error!!! Copy a valid row before Paste it"});
    QCOMPARE(Cell(Access_Table::Write, 3, Col::Col_Data_Type), QString());

    dialog_->PC_BACnet->setCurrentIndex(0);
    dialog_->ACG_BACnet_in_Read->setCurrentIndex(
        dialog_->Model(Access_Table::Read).index(5, Col::Col_Data_Type));
    dialog_->Btn_PasteRow->click();
    QCOMPARE(Cell(Access_Table::Read, 5, Col::Col_Data_Type), QStringLiteral("Analog Input"));

    // A new showing forgets the copy.
    QVERIFY(dialog_->FormShow());
    QVERIFY(!dialog_->Do_Copy_Read && !dialog_->Do_Copy_Write);
}

// The question names the row counted from 1. With no answer scripted it counts as no, so row 0
// stays. After a yes, the rows below move up one and the row they leave is empty.
void Test_BACnet_Access_Dialog::Delete_Asks_With_Row_Number() {
    QVERIFY(dialog_->FormShow());
    Fill_Row(Access_Table::Write, 0, "Analog Out");
    Fill_Row(Access_Table::Write, 1, "Binary Out");
    dialog_->PC_BACnet->setCurrentIndex(1);
    dialog_->ACG_BACnet_in_Write->setCurrentIndex(
        dialog_->Model(Access_Table::Write).index(0, Col::Col_Position));
    dialog_->Btn_DelRow->click();
    QCOMPARE(prompt_.questions, QStringList{"Are you sure to delete the Row number 1"});
    QCOMPARE(Cell(Access_Table::Write, 0, Col::Col_Data_Type), QStringLiteral("Analog Out"));
    prompt_.answers = {true};
    dialog_->Btn_DelRow->click();
    QCOMPARE(Cell(Access_Table::Write, 0, Col::Col_Data_Type), QStringLiteral("Binary Out"));
    QCOMPARE(Cell(Access_Table::Write, 1, Col::Col_Data_Type), QString());
}

void Test_BACnet_Access_Dialog::Data_Type_Choice_Presets_Length() {
    QVERIFY(dialog_->FormShow());
    // The grid must be on screen for `edit` to open an editor widget on the cell.
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    // Opens the data-type combo on a cell of the given table's page. It checks that the combo
    // offers 13 read types or 10 write types, picks the type, and commits by emitting `activated`
    // and then `closeEditor`, as a user's choice would. Each choice then triggers the length
    // preset.
    const auto choose = [this](Access_Table table, int row, const QString& type) {
        sheet::Table_View* grid = dialog_->Grid_View(table);
        dialog_->PC_BACnet->setCurrentIndex(table == Access_Table::Read ? 0 : 1);
        const QModelIndex cell = dialog_->Model(table).index(row, Col::Col_Data_Type);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* combo = qobject_cast<QComboBox*>(grid->indexWidget(cell));
        QVERIFY(combo);
        QCOMPARE(combo->count(), table == Access_Table::Read ? 13 : 10);
        const int choice = combo->findText(type);
        combo->setCurrentIndex(choice);
        Q_EMIT combo->activated(choice);
        Q_EMIT grid->itemDelegate()->closeEditor(combo);
    };
    // Large Analog Value sets 8 and Binary Out sets 1 in the write table. In the read table Analog
    // Input leaves the length empty, while a blank Binary Input gets 1.
    choose(Access_Table::Write, 0, "Large Analog Value");
    QCOMPARE(Cell(Access_Table::Write, 0, Col::Col_Length), QStringLiteral("8"));
    choose(Access_Table::Write, 0, "Binary Out");
    QCOMPARE(Cell(Access_Table::Write, 0, Col::Col_Length), QStringLiteral("1"));
    choose(Access_Table::Read, 0, "Analog Input");
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Length), QString());
    choose(Access_Table::Read, 1, "Binary Input");
    QCOMPARE(Cell(Access_Table::Read, 1, Col::Col_Length), QStringLiteral("1"));
}

// Double-clicking a unit cell opens the picker modally. The timer lambda runs inside it: it
// records the picker's opening state, picks category 1 and its unit 1, and presses OK. OK alone
// takes the highlighted unit; "Select Engineering Unit" need not be pressed first.
void Test_BACnet_Access_Dialog::Unit_Picker_Takes_The_Highlighted_Unit() {
    QVERIFY(dialog_->FormShow());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    bacnet::TFBACnet_Eng_Unit* picker = dialog_->Unit_Picker();
    Set_Cell(Access_Table::Read, 2, Col::Col_Eng_Unit, "62");
    QStringList shown;
    QTimer::singleShot(0, [&] {
        shown = QStringList{picker->E_Selected_EU->text(), picker->Label5->text(),
                            picker->CB_Select_Type->currentText(),
                            picker->CB_Select_Unit->currentText()};
        picker->CB_Select_Type->setCurrentIndex(1); // Area
        picker->CB_Select_TypeSelect();
        picker->CB_Select_Unit->setCurrentIndex(1);
        shown << picker->Label5->text();
        picker->Btn_OK->click(); // without pressing "Select Engineering Unit"
    });
    Double_Click(dialog_->ACG_BACnet_in_Read, 2, Col::Col_Eng_Unit);
    // It opens on the current unit: its category and its row.
    QCOMPARE(shown, (QStringList{"62", "-> degrees-Celsius", "Temperature", "degrees-Celsius",
                                 "-> square-centimeters"}));
    // The cell stores the number only. The name appears only in the grid's display text, checked
    // next.
    QCOMPARE(Cell(Access_Table::Read, 2, Col::Col_Eng_Unit), QStringLiteral("116"));
    // The grid shows the unit's name beside the number it keeps.
    const BACnet_Access_Model& read = dialog_->Model(Access_Table::Read);
    QCOMPARE(read.index(2, Col::Col_Eng_Unit).data().toString(),
             QStringLiteral("116 square-centimeters"));

    // A number outside the catalogue keeps the category last chosen, at its first unit.
    QTimer::singleShot(0, [&] {
        shown = QStringList{picker->Label5->text(), picker->CB_Select_Type->currentText(),
                            picker->CB_Select_Unit->currentText()};
        picker->CB_Select_Type->setCurrentIndex(22); // Other
        picker->CB_Select_TypeSelect();
        picker->CB_Select_Unit->setCurrentIndex(29);
        shown << picker->Label5->text();
        picker->Btn_OK->click();
    });
    dialog_->PC_BACnet->setCurrentIndex(1);
    Double_Click(dialog_->ACG_BACnet_in_Write, 0, Col::Col_Eng_Unit);
    QCOMPARE(shown, (QStringList{"-> unknown", "Area", "square-meters", "-> per-mille"}));
    QCOMPARE(Cell(Access_Table::Write, 0, Col::Col_Eng_Unit), QStringLiteral("207"));
}

void Test_BACnet_Access_Dialog::Unit_Picker_Finds_By_Name_Or_Number() {
    QVERIFY(dialog_->FormShow());
    bacnet::TFBACnet_Eng_Unit* picker = dialog_->Unit_Picker();
    Set_Cell(Access_Table::Read, 0, Col::Col_Eng_Unit, "95");
    // Collects the category, the number of units offered, the selected number and the label, so
    // each search step is checked in one comparison.
    const auto shown = [picker] {
        return QStringList{picker->CB_Select_Type->currentText(),
                           QString::number(picker->CB_Select_Unit->count()),
                           picker->E_Selected_EU->text(), picker->Label5->text()};
    };
    QList<QStringList> seen;
    QList<bool> ok_enabled;
    // Searches run inside `Execute`: by name, then by number, then for text that matches nothing.
    // After the failed search, OK and Enter must leave the picker open, which `isVisible` records,
    // and only Cancel closes it.
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(picker->E_Find_Unit, QStringLiteral("Per Mille"));
        seen << shown();
        picker->E_Find_Unit->setText(QStringLiteral("166"));
        seen << shown();
        ok_enabled << picker->Btn_OK->isEnabled();
        picker->E_Find_Unit->setText(QStringLiteral("no such unit"));
        seen << shown();
        ok_enabled << picker->Btn_OK->isEnabled() << picker->Btn_Select_Eng_Unit->isEnabled();
        // Neither the button nor Enter takes a unit that is no longer shown.
        picker->Btn_OK->click();
        QTest::keyClick(picker->E_Find_Unit, Qt::Key_Return);
        ok_enabled << picker->isVisible();
        picker->Btn_Cancel->click();
    });
    const int answer = picker->Execute(QStringLiteral("95"));
    QCOMPARE(seen.value(0), (QStringList{"Other", "1", "207", "-> per-mille"}));
    QCOMPARE(seen.value(1),
             (QStringList{"Acceleration", "1", "166", "-> meters-per-second-per-second"}));
    // Nothing found: the lists are empty, nothing is selected and OK is disabled.
    QCOMPARE(seen.value(2), (QStringList{"", "0", "", ""}));
    // OK is enabled after the search by number, and OK and Select are both disabled after the
    // failed search. The last `true` shows the picker still open after the OK click and the Enter
    // key.
    QCOMPARE(ok_enabled, (QList<bool>{true, false, false, true}));
    QCOMPARE(answer, int(QDialog::Rejected));
    // Through the access dialog: OK after a find that matches nothing writes nothing.
    QTimer::singleShot(0, [&] {
        picker->E_Find_Unit->setText(QStringLiteral("no such unit"));
        picker->Btn_OK->click();
        picker->Btn_Cancel->click();
    });
    // `Open_Unit_Picker` writes to the cell only when the picker accepts. Here OK does nothing and
    // Cancel closes it, so the "95" stays.
    dialog_->Open_Unit_Picker(Access_Table::Read, 0);
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Eng_Unit), QStringLiteral("95"));

    // The next showing starts with an empty find box and every category.
    int categories = 0;
    QString find_text = QStringLiteral("not shown");
    QTimer::singleShot(0, [&] {
        categories = picker->CB_Select_Type->count();
        find_text = picker->E_Find_Unit->text();
        picker->Btn_Cancel->click();
    });
    dialog_->Open_Unit_Picker(Access_Table::Read, 0);
    QCOMPARE(categories, 23);
    QCOMPARE(find_text, QString());
}

// Pressing Select and then Cancel commits nothing, so the cell keeps "95".
void Test_BACnet_Access_Dialog::Unit_Picker_Cancel_And_Typed_Number() {
    QVERIFY(dialog_->FormShow());
    bacnet::TFBACnet_Eng_Unit* picker = dialog_->Unit_Picker();
    Set_Cell(Access_Table::Read, 0, Col::Col_Eng_Unit, "95");
    QTimer::singleShot(0, [&] {
        picker->Btn_Select_Eng_Unit->click();
        picker->Btn_Cancel->click();
    });
    dialog_->Open_Unit_Picker(Access_Table::Read, 0);
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Eng_Unit), QStringLiteral("95"));

    QString label;
    // A number typed into the selected field is taken as it is when OK is pressed. The label shows
    // what the picker maps 300 to.
    QTimer::singleShot(0, [&] {
        picker->E_Selected_EU->setText(QStringLiteral("300"));
        label = picker->Label5->text();
        picker->Btn_OK->click();
    });
    dialog_->Open_Unit_Picker(Access_Table::Read, 0);
    QCOMPARE(label, QStringLiteral("-> no-units"));
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Eng_Unit), QStringLiteral("300"));
}

// Insert shifts the rows below down by one, which would push out the last row. A filled mnemonic
// alone counts as data there, so the insert is refused, the error gives the row counted from 1
// (2000), and both rows keep their text.
void Test_BACnet_Access_Dialog::Insert_Refuses_To_Push_Out_The_Last_Row() {
    QVERIFY(dialog_->FormShow());
    Fill_Row(Access_Table::Read, 0, "Analog Input");
    Set_Cell(Access_Table::Read, 1999, Col::Col_Mnemonic, "last");
    dialog_->ACG_BACnet_in_Read->setCurrentIndex(
        dialog_->Model(Access_Table::Read).index(0, Col::Col_Mnemonic));
    dialog_->Btn_InsRow->click();
    QCOMPARE(prompt_.errors,
             QStringList{"Row 2000, the last row of the table, holds data that Insert Row would "
                         "push out of the table. Delete or empty that row first."});
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Data_Type), QStringLiteral("Analog Input"));
    QCOMPARE(Cell(Access_Table::Read, 1999, Col::Col_Mnemonic), QStringLiteral("last"));

    // The write table's last row is empty: its insert goes ahead.
    Fill_Row(Access_Table::Write, 0, "Analog Out");
    dialog_->PC_BACnet->setCurrentIndex(1);
    dialog_->ACG_BACnet_in_Write->setCurrentIndex(
        dialog_->Model(Access_Table::Write).index(0, Col::Col_Mnemonic));
    dialog_->Btn_InsRow->click();
    QCOMPARE(prompt_.errors.size(), 1);
    QCOMPARE(Cell(Access_Table::Write, 1, Col::Col_Data_Type), QStringLiteral("Analog Out"));
}

// One failing cell per table, checked while the other page is showing. The message gives the row
// counted from 1 (index 299 is row 300), and the column names the cell the dialog must bring into
// view.
void Test_BACnet_Access_Dialog::Validation_Error_Takes_The_User_To_The_Cell_data() {
    QTest::addColumn<bool>("read_fails");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("read row 300 while the write page shows")
        << true << 299 << int(Col::Col_Length)
        << "Error row 300!! [BACnet in Read] Length with variable \"Analog Input\" must be "
           "between 1 and 4";
    QTest::newRow("write row 3 while the read page shows")
        << false << 2 << int(Col::Col_Position)
        << "Error row 3!! [BACnet in Write] Position must be between 0 and 1439";
}

void Test_BACnet_Access_Dialog::Validation_Error_Takes_The_User_To_The_Cell() {
    QFETCH(bool, read_fails);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, message);
    const Access_Table failing = read_fails ? Access_Table::Read : Access_Table::Write;
    QVERIFY(dialog_->FormShow());
    // Rows 0 up to the failing row are all filled. An empty row before it would end the table, and
    // the failure would never be reached.
    for (int r = 0; r <= row; ++r)
        Fill_Row(failing, r, read_fails ? "Analog Input" : "Analog Out");
    // "9" is longer than Analog Input's 4 bytes. "1440" is one past the last position.
    Set_Cell(failing, row, column, read_fails ? "9" : "1440");
    dialog_->show();
    // The window must be active for the focus check at the end to be able to pass.
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    dialog_->PC_BACnet->setCurrentIndex(read_fails ? 1 : 0);

    // On failure the dialog switches to the failing page, makes the cell current and the only one
    // selected, scrolls it into view and focuses the grid. Focus may arrive through the event
    // loop, which is why `QTRY_COMPARE` waits for it.
    dialog_->bitbtn1Click();
    QCOMPARE(prompt_.errors, QStringList{message});
    QCOMPARE(dialog_->Shown_Table(), failing);
    sheet::Table_View* grid = dialog_->Grid_View(failing);
    const QModelIndex cell = dialog_->Model(failing).index(row, column);
    QCOMPARE(grid->currentIndex(), cell);
    QCOMPARE(grid->selectionModel()->selectedIndexes(), QModelIndexList{cell});
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(cell)));
    QTRY_COMPARE(QApplication::focusWidget(), grid);
}

// A failed check writes no file and leaves the result Rejected, so the dialog stays open. Position
// 1436 with length 4 ends on byte 1439 and passes. The saved file then holds one row per table,
// because only row 0 was filled.
void Test_BACnet_Access_Dialog::OK_Validates_Then_Saves() {
    QVERIFY(dialog_->FormShow());
    Fill_Row(Access_Table::Read, 0, "Analog Input");
    Fill_Row(Access_Table::Write, 0, "Analog Out");
    Set_Cell(Access_Table::Write, 0, Col::Col_Position, "1440");
    dialog_->bitbtn1Click();
    QCOMPARE(prompt_.errors,
             QStringList{"Error row 1!! [BACnet in Write] Position must be between 0 and 1439"});
    QVERIFY(!QFile::exists(state_.BACnet_Slave_File));
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));

    prompt_.Clear();
    Set_Cell(Access_Table::Write, 0, Col::Col_Position, "1436");
    dialog_->bitbtn1Click();
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    const bacnet::BACnet_Access_Load saved =
        bacnet::Load_BACnet_Access(state_.BACnet_Slave_File, 2000, Built_In_Texts());
    QCOMPARE(saved.tables[0].size(), 1);
    QCOMPARE(saved.tables[1].first().Position, QStringLiteral("1436"));
}

// A file that already holds such a name still opens; OK refuses it as its other checks do.
void Test_BACnet_Access_Dialog::OK_Refuses_Control_Characters_In_A_Mnemonic() {
    // The entities `&#10;` and `&#9;` put a line break and a tab into the mnemonics. Loading
    // accepts them, and the cell holds the real line break.
    const QByteArray stored = Access_File({Access_Row("Analog Input", "0", "4", "two&#10;lines")},
                                          {Access_Row("Analog Out", "4", "4", "tab&#9;here")});
    QVERIFY(Write_Test_File(state_.BACnet_Slave_File, stored));
    QVERIFY(dialog_->FormShow());
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(Cell(Access_Table::Read, 0, Col::Col_Mnemonic), QStringLiteral("two\nlines"));

    // Checks stop at the first failure: the read table is reported first, and the write tab only
    // once the read mnemonic is fixed. The message gives the code point of the character found.
    dialog_->bitbtn1Click();
    QCOMPARE(prompt_.errors, QStringList{"Error row 1!! [BACnet in Read] Mnemonic must not "
                                         "contain control characters such as line breaks or "
                                         "tabs (U+000A)"});
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    prompt_.Clear();
    Set_Cell(Access_Table::Read, 0, Col::Col_Mnemonic, "two lines");
    dialog_->bitbtn1Click();
    QCOMPARE(prompt_.errors, QStringList{"Error row 1!! [BACnet in Write] Mnemonic must not "
                                         "contain control characters such as line breaks or "
                                         "tabs (U+0009)"});
    // A refused OK leaves the file byte for byte as it was loaded.
    QCOMPARE(Read_Test_File(state_.BACnet_Slave_File), stored);

    prompt_.Clear();
    Set_Cell(Access_Table::Write, 0, Col::Col_Mnemonic, "tab here");
    dialog_->bitbtn1Click();
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
}

// Write row 1 is empty while rows 2 and 3 hold data. The question names that row counted from 1
// and says 2 rows would be lost. Without an answer nothing is saved, and the dialog shows the
// write page with the empty row current.
void Test_BACnet_Access_Dialog::OK_Asks_Before_Dropping_Rows() {
    QVERIFY(dialog_->FormShow());
    Fill_Row(Access_Table::Write, 0, "Analog Out");
    Fill_Row(Access_Table::Write, 2, "Analog Out");
    Fill_Row(Access_Table::Write, 3, "Analog Out");
    dialog_->bitbtn1Click();
    QCOMPARE(prompt_.questions,
             QStringList{"[BACnet in Write] Row 2 has no Data Type, so the table is saved only "
                         "up to it. Rows with data below it that would be lost: 2. Do you want "
                         "to save anyway?"});
    QVERIFY(!QFile::exists(state_.BACnet_Slave_File));
    QCOMPARE(dialog_->PC_BACnet->currentIndex(), 1);
    QCOMPARE(dialog_->ACG_BACnet_in_Write->Current_Row(), 1);

    prompt_.Clear();
    // With a yes, the file is saved up to the empty row, which leaves a single write row.
    prompt_.answers = {true};
    dialog_->bitbtn1Click();
    QCOMPARE(prompt_.questions.size(), 1);
    const bacnet::BACnet_Access_Load saved =
        bacnet::Load_BACnet_Access(state_.BACnet_Slave_File, 2000, Built_In_Texts());
    QCOMPARE(saved.tables[1].size(), 1);
}

// Cancel asks only when the rows differ from what was loaded. Setting the cell back to empty
// leaves nothing to lose, so no question is asked, and the file is never touched.
void Test_BACnet_Access_Dialog::Cancel_Asks_Only_After_Changes() {
    QVERIFY(
        Write_Test_File(state_.BACnet_Slave_File, Access_File({Access_Row("Analog Input")}, {})));
    QVERIFY(dialog_->FormShow());
    dialog_->Btn_Cancel->click();
    QVERIFY(prompt_.questions.isEmpty());

    QVERIFY(dialog_->FormShow());
    Set_Cell(Access_Table::Write, 5, Col::Col_Mnemonic, "new");
    dialog_->Btn_Cancel->click();
    QCOMPARE(prompt_.questions,
             QStringList{QStringLiteral("Do you want to exit without saving changes?")});
    // Changed back: nothing to lose.
    prompt_.Clear();
    Set_Cell(Access_Table::Write, 5, Col::Col_Mnemonic, "");
    dialog_->Btn_Cancel->click();
    QVERIFY(prompt_.questions.isEmpty());
    QVERIFY(Read_Test_File(state_.BACnet_Slave_File).contains("Analog Input"));
}

// Runs the dialog from the main window. A broken file gives one error that names it when the
// button is pressed, and a valid file opens the dialog modally, where the timer lambda checks it
// and rejects it.
void Test_BACnet_Access_Dialog::Main_Window_Steps() {
    Main_Window_Fixture main;
    QCOMPARE(main.created, 0);
    app::TFQuillonFirmWare& window = main.window;
    QVERIFY(window.BACnet_Access_Dialog());

    QVERIFY(Write_Test_File(main.state.BACnet_Slave_File, "<BACnet_to_Modbus>"));
    window.Btn_BACnet_SetAccess->click();
    QCOMPARE(main.prompt.errors.size(), 1);
    QVERIFY(main.prompt.errors.first().contains(QStringLiteral("BACnet_Slave.xml")));

    QVERIFY(Write_Test_File(main.state.BACnet_Slave_File,
                            Access_File({Access_Row("Analog Input", "0", "4", "Temp")}, {})));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget() == window.BACnet_Access_Dialog();
        window.BACnet_Access_Dialog()->reject();
    });
    window.Btn_BACnet_SetAccess->click();
    QVERIFY(shown);

    // The EDE step: the save dialog starts in the project folder; ".csv" is appended.
    QString start_folder;
    // The file dialog's own `accept` is queued, so it runs after the lambda returns and the chosen
    // file is taken as selected. The name "objects" is saved with ".csv" appended.
    QTimer::singleShot(0, [&] {
        auto* file_dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(file_dialog);
        start_folder = file_dialog->directory().absolutePath();
        file_dialog->selectFile(QDir(main.state.Project_Folder).filePath("objects"));
        QMetaObject::invokeMethod(file_dialog, "accept", Qt::QueuedConnection);
    });
    window.Btn_BACnet_EDE_File->click();
    QCOMPARE(QDir(start_folder), QDir(main.state.Project_Folder));
    const QByteArray ede = Read_Test_File(QDir(main.state.Project_Folder).filePath("objects.csv"));
    // The EDE file uses CRLF line ends. It starts with the project-name line and ends with the
    // line for the single "Temp" object, whose unit is 62.
    QVERIFY2(ede.startsWith("PROJECT_NAME; Tolmex--Plant;;;;;;\r\n"), ede.constData());
    QVERIFY2(ede.endsWith("\r\n_Temp_0;;Temp;0;0;Temp;62;\r\n"), ede.constData());
}

QTEST_MAIN(Test_BACnet_Access_Dialog)
#include "test_bacnet_access_dialog.moc"
