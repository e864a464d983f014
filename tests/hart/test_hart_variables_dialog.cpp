/*
 * Drives the HART variables dialog through Table_Editor_Fixture, which init and cleanup use to
 * start a fresh dialog before each test and stop it afterwards. Each test writes the table file
 * named in state_, shows the dialog with FormShow or Execute, then edits the model or clicks
 * buttons. It checks grid cells, the messages and questions collected by prompt_, and the file's
 * bytes. prompt_ answers questions from its answers list in order. The grid holds 100 rows, and
 * each row's read-only cells follow its Type: a Command row edits Params but not Swap, ConvInt or
 * Operations, any other row the reverse.
 */
#include "hart/hart_variables_dialog.h"
#include "hart/hart_variables_model.h"
#include "sheet/table_view.h"
#include "support/built_in_texts.h"
#include "support/table_editor_fixture.h"
#include "support/temp_files.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using hart::HART_Variables_Model;
using Col = HART_Variables_Model::Column;

namespace {

// Row 1 is a command with Params and no operations. Row 2 is a "Var Burst" row without Enable,
// Swap or ConvInt attributes, so those read checked on load. Several tests compare the file
// against this exact text to prove nothing was saved.
const QByteArray Two_Rows = R"(<HART><HART_Variables>
<row Enable="Y" Device_Address="0x0011223344" Preamble_Count="5" Var_Cmd_Type="Command"
     Var_Cmd_Number="3" Cmd_Params="0A" Position="0" Swap="N" ConvInt="N" Var_Operation=""
     TimeOut="100" Mnemonic="cmd"/>
<row Device_Address="12" Preamble_Count="6" Var_Cmd_Type="Var Burst" Var_Cmd_Number="246"
     Position="4" Var_Operation="x 10" TimeOut="200" Mnemonic="var"/>
</HART_Variables></HART>)";

} // namespace

// The fixture supplies dialog_, state_ and prompt_, Start_Dialog and Stop_Dialog, and Cell_Text.
class Test_HART_Variables_Dialog : public QObject, Table_Editor_Fixture<hart::TFHARTVariables> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void Show_Loads_File_And_Read_Only_Rule();
    void Show_Refuses_Unreadable_File();
    void Show_Warns_About_Rows_Beyond_100();
    void Header_Hints_And_Texts();
    void OK_Validates_Then_Saves();
    void OK_Refuses_Control_Characters_In_A_Mnemonic();
    void Delete_Asks_And_Insert_Shifts_Rows();
    void Rows_Keep_Their_Own_Read_Only_Cells_data();
    void Rows_Keep_Their_Own_Read_Only_Cells();
    void Insert_Refuses_To_Push_Out_Row_100();
    void Validation_Error_Takes_The_User_To_The_Cell();
    void Paste_Needs_A_Copy_In_This_Showing();
    void Type_Choice_Applies_Read_Only_Rule();
    void Params_Follow_Type_When_Editor_Opens();
    void Read_Only_Check_Box_Does_Not_Toggle();
    void Main_Window_Step_Opens_The_Dialog();
    void OK_Asks_Before_Dropping_Rows_Below_An_Empty_Address();
    void Cancel_Asks_Only_After_A_Change();
    void Opens_With_The_Grid_Focused_And_Fits_The_Screen();

private:
    // Display text of one model cell, as the grid would show it.
    QString Cell(int row, int column) const { return Cell_Text(dialog_->Model(), row, column); }
    // The first row whose read-only cells are not those of its own Type, or -1.
    int Row_With_Foreign_Read_Only_Cells() const {
        // A row counts as a command only when its Type text is exactly "Command", so empty rows
        // are expected to follow the variable rule.
        const HART_Variables_Model& model = dialog_->Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const bool command = Cell(row, Col::Col_Type) == QLatin1String("Command");
            // A command row must have editable Params, and any other row read-only Params;
            // equality here means the rule is broken.
            if (model.Is_Read_Only(row, Col::Col_Params) == command)
                return row;
            // Swap, ConvInt and Operations must be read-only exactly when the row is a command.
            for (const int column : {Col::Col_Swap, Col::Col_Conv_Int, Col::Col_Operations})
                if (model.Is_Read_Only(row, column) != command)
                    return row;
        }
        return -1;
    }
    // True only when the check-state role holds Qt::Checked; an invalid variant, as on a cell
    // without a box, reads false.
    bool Checked(int row, int column) const {
        return dialog_->Model().data(dialog_->Model().index(row, column), Qt::CheckStateRole) ==
               Qt::Checked;
    }
};

// Every test gets a new dialog, so no state carries over between tests except what lives in the
// file.
void Test_HART_Variables_Dialog::init() {
    Start_Dialog();
}

void Test_HART_Variables_Dialog::cleanup() {
    Stop_Dialog();
}

// Loads Two_Rows and checks the values, the row-number column (index 1 shows "2") and the
// read-only pattern. A loaded row missing Swap and ConvInt reads them checked, but an unused row
// shows Swap unchecked with Enable checked. Row 100 is empty and so follows the variable rule. A
// second FormShow discards an unsaved edit.
void Test_HART_Variables_Dialog::Show_Loads_File_And_Read_Only_Rule() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(Cell(0, Col::Col_Type), QStringLiteral("Command"));
    QCOMPARE(Cell(1, Col::Col_Operations), QStringLiteral("x 10"));
    QCOMPARE(Cell(1, Col::Col_Number), QStringLiteral("2"));
    // Missing Swap and ConvInt read checked; an empty row shows them unchecked.
    QVERIFY(Checked(1, Col::Col_Swap) && Checked(1, Col::Col_Conv_Int));
    QVERIFY(!Checked(2, Col::Col_Swap) && Checked(2, Col::Col_Enable));
    const HART_Variables_Model& model = dialog_->Model();
    QVERIFY(!model.Is_Read_Only(0, Col::Col_Params));
    QVERIFY(model.Is_Read_Only(0, Col::Col_Swap) && model.Is_Read_Only(0, Col::Col_Operations));
    QVERIFY(model.Is_Read_Only(1, Col::Col_Params));
    QVERIFY(!model.Is_Read_Only(1, Col::Col_Conv_Int));
    QVERIFY(model.Is_Read_Only(99, Col::Col_Params));

    // Every showing starts again from the file.
    dialog_->Model().setData(dialog_->Model().index(0, Col::Col_Mnemonic), "changed", Qt::EditRole);
    QVERIFY(dialog_->FormShow());
    QCOMPARE(Cell(0, Col::Col_Mnemonic), QStringLiteral("cmd"));
}

// Execute on a malformed file returns Rejected without ever showing the dialog. It reports one
// error naming the file and leaves the file's bytes unchanged.
void Test_HART_Variables_Dialog::Show_Refuses_Unreadable_File() {
    const QByteArray broken = "<HART><HART_Variables><row></HART>";
    QVERIFY(Write_Test_File(state_.HART_Variables_File, broken));
    QCOMPARE(dialog_->Execute(), int(QDialog::Rejected));
    QCOMPARE(prompt_.errors.size(), 1);
    QVERIFY(prompt_.errors.first().contains(QStringLiteral("HART_Variables.xml")));
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(Read_Test_File(state_.HART_Variables_File), broken);
}

// The first 100 of 102 rows are shown, and one information message mentions the total of 102 so
// the user knows rows were left out.
void Test_HART_Variables_Dialog::Show_Warns_About_Rows_Beyond_100() {
    QByteArray xml = "<HART><HART_Variables>";
    for (int i = 1; i <= 102; ++i)
        xml += "<row Device_Address=\"" + QByteArray::number(i) + "\"/>";
    xml += "</HART_Variables></HART>";
    QVERIFY(Write_Test_File(state_.HART_Variables_File, xml));
    QVERIFY(dialog_->FormShow());
    QCOMPARE(Cell(99, Col::Col_Device_Address), QStringLiteral("100"));
    QCOMPARE(prompt_.informations.size(), 1);
    QVERIFY(prompt_.informations.first().contains(QStringLiteral("102")));
}

// Checks the window title, button captions, column header texts and header hints. Column 0 has no
// hint, and body cells give no tooltip at all (an invalid variant).
void Test_HART_Variables_Dialog::Header_Hints_And_Texts() {
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("Definition of HART Variables List"));
    QCOMPARE(dialog_->L_SW_Code->text(), QStringLiteral("VX20417"));
    QCOMPARE(dialog_->Btn_Del_Row->text(), QStringLiteral("Delete Row"));
    QCOMPARE(dialog_->Btn_Scan->text(), QStringLiteral("Scan"));
    const HART_Variables_Model& model = dialog_->Model();
    QCOMPARE(model.headerData(Col::Col_TimeOut, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("TimeOut"));
    QCOMPARE(model.headerData(Col::Col_Enable, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Enable/Disable the Row with HART Variable"));
    QCOMPARE(model.headerData(Col::Col_TimeOut, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Insert the TimeOut expressed in Milliseconds"));
    QCOMPARE(model.headerData(Col::Col_Mnemonic, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Insert a Description of HART Variable or Command"));
    QVERIFY(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!model.data(model.index(3, Col::Col_Enable), Qt::ToolTipRole).isValid());
}

// The first OK fails on Position 1440 in row 2: the error names that row, the file stays as
// written and the dialog is not accepted. After the fix, row 1 is disabled and row 4 gets an
// address but no Enable while row 3 stays empty, so OK asks once before dropping row 4. Accepting
// saves two rows.
void Test_HART_Variables_Dialog::OK_Validates_Then_Saves() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    HART_Variables_Model& model = dialog_->Model();
    model.setData(model.index(1, Col::Col_Position), "1440", Qt::EditRole);
    dialog_->Btn_OK->click();
    QCOMPARE(prompt_.errors,
             QStringList{QStringLiteral("Error row 2!! Position Must be Between 0 and 1440")});
    QCOMPARE(Read_Test_File(state_.HART_Variables_File), Two_Rows);
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));

    model.setData(model.index(1, Col::Col_Position), "1439", Qt::EditRole);
    model.setData(model.index(0, Col::Col_Enable), Qt::Unchecked, Qt::CheckStateRole);
    model.setData(model.index(3, Col::Col_Device_Address), "77", Qt::EditRole);
    model.setData(model.index(3, Col::Col_Enable), Qt::Unchecked, Qt::CheckStateRole);
    prompt_.answers = {true}; // save although row 4 lies below the empty row 3
    dialog_->Btn_OK->click();
    // Still one error means the second OK added none; the only error is the one from the first
    // click.
    QCOMPARE(prompt_.errors.size(), 1);
    QCOMPARE(prompt_.questions.size(), 1);
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    const hart::HART_Variables_Load saved =
        hart::Load_HART_Variables(state_.HART_Variables_File, Built_In_Texts());
    QCOMPARE(saved.rows.size(), 2); // row 4 (disabled) lies after the empty row 3
    QCOMPARE(saved.rows[0].Enable, false);
    QCOMPARE(saved.rows[1].Position, QStringLiteral("1439"));
}

// A file that already holds such a name still opens; OK refuses it as its other checks do.
void Test_HART_Variables_Dialog::OK_Refuses_Control_Characters_In_A_Mnemonic() {
    // The entities decode to a carriage return and line feed, so the loaded Mnemonic holds real
    // control characters. The error names U+000D, the first such character found.
    QByteArray stored = Two_Rows;
    stored.replace(R"(Mnemonic="var")", R"(Mnemonic="two&#13;&#10;lines")");
    QVERIFY(Write_Test_File(state_.HART_Variables_File, stored));
    QVERIFY(dialog_->FormShow());
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(Cell(1, Col::Col_Mnemonic), QStringLiteral("two\r\nlines"));

    dialog_->Btn_OK->click();
    QCOMPARE(prompt_.errors,
             QStringList{QStringLiteral("Error row 2!! Mnemonic must not contain control "
                                        "characters such as line breaks or tabs (U+000D)")});
    QCOMPARE(Read_Test_File(state_.HART_Variables_File), stored);
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));

    // Clears the recorded error so the following isEmpty check looks only at the second OK.
    prompt_.Clear();
    HART_Variables_Model& model = dialog_->Model();
    model.setData(model.index(1, Col::Col_Mnemonic), "two lines", Qt::EditRole);
    dialog_->Btn_OK->click();
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    QCOMPARE(
        hart::Load_HART_Variables(state_.HART_Variables_File, Built_In_Texts()).rows[1].Mnemonic,
        QStringLiteral("two lines"));
}

// Declining the delete question (which shows the 1-based row number) leaves the grid as it was.
// Accepting moves every later row up one: "last" goes from index 99 to 98, and row 100 becomes a
// fresh empty row with Enable checked and Swap unchecked. Insert at row 1 then puts an empty row
// there and pushes the rest down.
void Test_HART_Variables_Dialog::Delete_Asks_And_Insert_Shifts_Rows() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    HART_Variables_Model& model = dialog_->Model();
    model.setData(model.index(99, Col::Col_Mnemonic), "last", Qt::EditRole);
    dialog_->ASG->setCurrentIndex(model.index(0, Col::Col_Mnemonic));

    prompt_.answers = {false};
    dialog_->Btn_Del_Row->click();
    QCOMPARE(prompt_.questions,
             QStringList{QStringLiteral("Are you sure to delete the Row number 1")});
    QCOMPARE(Cell(0, Col::Col_Type), QStringLiteral("Command"));

    prompt_.answers = {true};
    dialog_->Btn_Del_Row->click();
    QCOMPARE(Cell(0, Col::Col_Type), QStringLiteral("Var Burst"));
    QCOMPARE(Cell(98, Col::Col_Mnemonic), QStringLiteral("last"));
    QCOMPARE(Cell(99, Col::Col_Mnemonic), QString());
    QVERIFY(Checked(99, Col::Col_Enable) && !Checked(99, Col::Col_Swap));

    dialog_->ASG->setCurrentIndex(model.index(0, Col::Col_Mnemonic));
    dialog_->Btn_Ins_Row->click();
    QCOMPARE(Cell(0, Col::Col_Type), QString());
    QVERIFY(Checked(0, Col::Col_Enable));
    QCOMPARE(Cell(1, Col::Col_Type), QStringLiteral("Var Burst"));
}

// Each operation moves or overwrites whole rows, which must carry their read-only pattern with
// them.
void Test_HART_Variables_Dialog::Rows_Keep_Their_Own_Read_Only_Cells_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("insert above a command row") << "insert";
    QTest::newRow("delete below a command row") << "delete";
    QTest::newRow("paste a command row") << "paste command";
    QTest::newRow("paste a variable row over a command row") << "paste variable";
}

// Row 9 is turned into a command and its rule applied explicitly, so the grid starts consistent
// (checked by the first Row_With_Foreign_Read_Only_Cells call). Insert above it moves it to row
// 10, delete removes the command at row 1, and the pastes put a command row or a variable row over
// another row. After each, every row's read-only cells must match its own Type.
void Test_HART_Variables_Dialog::Rows_Keep_Their_Own_Read_Only_Cells() {
    QFETCH(QString, operation);
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows)); // row 1 Command, 2 Var Burst
    QVERIFY(dialog_->FormShow());
    HART_Variables_Model& model = dialog_->Model();
    // Row 9 made a command row through its Type choice.
    model.setData(model.index(8, Col::Col_Type), "Command", Qt::EditRole);
    model.Apply_Read_Only_Rule(8);
    QCOMPARE(Row_With_Foreign_Read_Only_Cells(), -1);
    const auto at = [&](int row) { dialog_->ASG->setCurrentIndex(model.index(row, 1)); };
    // Answers yes to the question that delete or paste asks.
    prompt_.answers = {true};
    if (operation == QLatin1String("insert")) {
        at(2);
        dialog_->Btn_Ins_Row->click();
        QCOMPARE(Cell(9, Col::Col_Type), QStringLiteral("Command"));
    } else if (operation == QLatin1String("delete")) {
        at(0);
        dialog_->Btn_Del_Row->click();
        QCOMPARE(Cell(0, Col::Col_Type), QStringLiteral("Var Burst"));
    } else {
        const bool command = operation == QLatin1String("paste command");
        at(command ? 0 : 1);
        dialog_->Btn_Copy_Row->click();
        at(command ? 4 : 8);
        dialog_->Btn_Paste_Row->click();
        QCOMPARE(Cell(command ? 4 : 8, Col::Col_Type),
                 command ? QStringLiteral("Command") : QStringLiteral("Var Burst"));
    }
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(Row_With_Foreign_Read_Only_Cells(), -1);
}

// With data in row 100, Insert Row is refused from row 2 and from row 100 alike, with the same
// error both times and no row moved. Once row 100's only data, its Mnemonic, is cleared, inserting
// at row 2 succeeds, moves "Var Burst" down to index 2 and adds no error.
void Test_HART_Variables_Dialog::Insert_Refuses_To_Push_Out_Row_100() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    HART_Variables_Model& model = dialog_->Model();
    model.setData(model.index(99, Col::Col_Mnemonic), "last", Qt::EditRole);
    const QString refusal = QStringLiteral(
        "Row 100, the last row of the table, holds data that Insert Row would push out of the "
        "table. Delete or empty that row first.");
    for (const int row : {1, 99}) {
        dialog_->ASG->setCurrentIndex(model.index(row, Col::Col_Mnemonic));
        dialog_->Btn_Ins_Row->click();
    }
    QCOMPARE(prompt_.errors, QStringList(2, refusal));
    QCOMPARE(Cell(1, Col::Col_Type), QStringLiteral("Var Burst"));
    QCOMPARE(Cell(2, Col::Col_Type), QString());
    QCOMPARE(Cell(99, Col::Col_Mnemonic), QStringLiteral("last"));

    // Once the last row is empty the insert goes ahead.
    model.setData(model.index(99, Col::Col_Mnemonic), "", Qt::EditRole);
    dialog_->ASG->setCurrentIndex(model.index(1, Col::Col_Mnemonic));
    dialog_->Btn_Ins_Row->click();
    QCOMPARE(prompt_.errors.size(), 2);
    QCOMPARE(Cell(2, Col::Col_Type), QStringLiteral("Var Burst"));
}

// Row 47 is filled with values that pass every check except Position 1440. Selecting row 1 and
// scrolling to the top first means the following checks can only pass if OK itself moves the view.
void Test_HART_Variables_Dialog::Validation_Error_Takes_The_User_To_The_Cell() {
    QVERIFY(dialog_->FormShow());
    HART_Variables_Model& model = dialog_->Model();
    const QStringList row_47{"0x0011223344", "5", "Var", "0", "", "1440", "None", "100"};
    const QList<int> columns{Col::Col_Device_Address, Col::Col_Preamble_Count, Col::Col_Type,
                             Col::Col_Var_Cmd_Number, Col::Col_Params,         Col::Col_Position,
                             Col::Col_Operations,     Col::Col_TimeOut};
    for (int i = 0; i < columns.size(); ++i)
        model.setData(model.index(46, columns[i]), row_47[i], Qt::EditRole);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    dialog_->ASG->setCurrentIndex(model.index(0, Col::Col_Enable));
    dialog_->ASG->scrollToTop();

    // After the error, the failing cell must be current, the only selected cell and fully visible,
    // with keyboard focus in the grid and the dialog still open.
    dialog_->Btn_OK->click();
    QCOMPARE(prompt_.errors,
             QStringList{QStringLiteral("Error row 47!! Position Must be Between 0 and 1440")});
    const QModelIndex position = model.index(46, Col::Col_Position);
    QCOMPARE(dialog_->ASG->currentIndex(), position);
    QCOMPARE(dialog_->ASG->selectionModel()->selectedIndexes(), QModelIndexList{position});
    QVERIFY(dialog_->ASG->viewport()->rect().contains(dialog_->ASG->visualRect(position)));
    QTRY_COMPARE(QApplication::focusWidget(), dialog_->ASG);
    QVERIFY(dialog_->isVisible());
}

// Copy sets Do_Copy and stores the row's 12 cell texts in state_.Row_Clipboard, which outlives the
// showing. The next FormShow clears Do_Copy, so Paste refuses with an error and changes nothing
// even though the clipboard still holds data.
void Test_HART_Variables_Dialog::Paste_Needs_A_Copy_In_This_Showing() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    HART_Variables_Model& model = dialog_->Model();
    dialog_->ASG->setCurrentIndex(model.index(1, Col::Col_Mnemonic));
    dialog_->Btn_Copy_Row->click();
    QVERIFY(dialog_->Do_Copy);
    QCOMPARE(state_.Row_Clipboard.Texts.size(), 12);

    QVERIFY(dialog_->FormShow());
    QVERIFY(!dialog_->Do_Copy);
    dialog_->ASG->setCurrentIndex(model.index(5, Col::Col_Mnemonic));
    dialog_->Btn_Paste_Row->click();
    QCOMPARE(prompt_.errors,
             QStringList{QStringLiteral("Error!!! Copy a valid row before Paste it")});
    QCOMPARE(Cell(5, Col::Col_Mnemonic), QString());

    // Copying the empty row 6 makes Paste valid again. Pasting it over row 2 asks once, then gives
    // row 2 the look of an empty row: no address, Enable checked, Swap unchecked.
    dialog_->Btn_Copy_Row->click(); // empty row 6
    dialog_->ASG->setCurrentIndex(model.index(1, Col::Col_Mnemonic));
    prompt_.answers = {true};
    dialog_->Btn_Paste_Row->click();
    QCOMPARE(prompt_.questions.size(), 1);
    QCOMPARE(Cell(1, Col::Col_Device_Address), QString());
    QVERIFY(Checked(1, Col::Col_Enable) && !Checked(1, Col::Col_Swap));
}

// Opens the Type editor on row 5; the combo found among the grid's children offers 3 choices, and
// choice 2 reads back as "Command". activated is emitted by hand because setCurrentIndex alone
// does not emit it. Choosing makes Params editable and makes Swap and Operations read-only, down
// to the missing ItemIsEditable flag.
void Test_HART_Variables_Dialog::Type_Choice_Applies_Read_Only_Rule() {
    QVERIFY(dialog_->FormShow());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    const QModelIndex type = dialog_->Model().index(4, Col::Col_Type);
    dialog_->ASG->setCurrentIndex(type);
    dialog_->ASG->edit(type);
    auto* combo = dialog_->ASG->findChild<QComboBox*>();
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    combo->setCurrentIndex(2);
    Q_EMIT combo->activated(2);
    QCOMPARE(Cell(4, Col::Col_Type), QStringLiteral("Command"));
    const HART_Variables_Model& model = dialog_->Model();
    QVERIFY(!model.Is_Read_Only(4, Col::Col_Params));
    QVERIFY(model.Is_Read_Only(4, Col::Col_Swap) && model.Is_Read_Only(4, Col::Col_Operations));
    QVERIFY(!model.flags(model.index(4, Col::Col_Operations)).testFlag(Qt::ItemIsEditable));
}

// After deleting the command row, row 1 holds "Var Burst", so edit() on its Params must open no
// editor widget.
void Test_HART_Variables_Dialog::Params_Follow_Type_When_Editor_Opens() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    HART_Variables_Model& model = dialog_->Model();
    // After the delete, row 1 holds "Var Burst": its Params take no editor.
    prompt_.answers = {true};
    dialog_->ASG->setCurrentIndex(model.index(0, Col::Col_Mnemonic));
    dialog_->Btn_Del_Row->click();
    const QModelIndex params = model.index(0, Col::Col_Params);
    dialog_->ASG->setCurrentIndex(params);
    dialog_->ASG->edit(params);
    QVERIFY(model.Is_Read_Only(0, Col::Col_Params));
    QVERIFY(!dialog_->ASG->indexWidget(params));
}

// Space on the Swap box of the command row leaves it unchecked because the cell is read-only. On
// an empty row, which follows the variable rule, Space checks it.
void Test_HART_Variables_Dialog::Read_Only_Check_Box_Does_Not_Toggle() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    HART_Variables_Model& model = dialog_->Model();
    dialog_->ASG->setFocus();
    dialog_->ASG->setCurrentIndex(model.index(0, Col::Col_Swap)); // command row
    QTest::keyClick(dialog_->ASG, Qt::Key_Space);
    QVERIFY(!Checked(0, Col::Col_Swap));
    dialog_->ASG->setCurrentIndex(model.index(2, Col::Col_Swap)); // empty row: a variable row
    QTest::keyClick(dialog_->ASG, Qt::Key_Space);
    QVERIFY(Checked(2, Col::Col_Swap));
}

// The main window's button goes through the same load step. With a malformed file it shows one
// error naming the file. With no file the dialog opens modally: the zero-delay timer runs inside
// the modal loop, records whether the dialog is the active modal widget and rejects it. Rejecting
// must not create the file.
void Test_HART_Variables_Dialog::Main_Window_Step_Opens_The_Dialog() {
    Main_Window_Fixture main;
    QCOMPARE(main.created, 0);
    app::TFQuillonFirmWare& window = main.window;
    QVERIFY(window.HART_Variables_Dialog());

    QVERIFY(Write_Test_File(main.state.HART_Variables_File, "<HART>"));
    window.Btn_HART_Variables->click();
    QCOMPARE(main.prompt.errors.size(), 1);
    QVERIFY(main.prompt.errors.first().contains(QStringLiteral("HART_Variables.xml")));

    QFile::remove(main.state.HART_Variables_File);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget() == window.HART_Variables_Dialog();
        window.HART_Variables_Dialog()->reject();
    });
    window.Btn_HART_Variables->click();
    QVERIFY(shown);
    QVERIFY(!QFile::exists(main.state.HART_Variables_File));
}

// Row 3 is made a valid command, then Insert Row at row 2 pushes rows 2 and 3 down and leaves an
// empty row 2. That puts two rows with data below the first empty address, the count the question
// reports.
void Test_HART_Variables_Dialog::OK_Asks_Before_Dropping_Rows_Below_An_Empty_Address() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    HART_Variables_Model& model = dialog_->Model();
    model.setData(model.index(2, Col::Col_Device_Address), "0x0011223355", Qt::EditRole);
    model.setData(model.index(2, Col::Col_Preamble_Count), "5", Qt::EditRole);
    model.setData(model.index(2, Col::Col_Type), "Command", Qt::EditRole);
    model.setData(model.index(2, Col::Col_Var_Cmd_Number), "1", Qt::EditRole);
    model.setData(model.index(2, Col::Col_Position), "8", Qt::EditRole);
    model.setData(model.index(2, Col::Col_TimeOut), "100", Qt::EditRole);
    // Insert Row in the middle of three valid rows leaves rows 3 and 4 below an empty row 2.
    dialog_->ASG->setCurrentIndex(model.index(1, Col::Col_Mnemonic));
    dialog_->Btn_Ins_Row->click();
    const QByteArray original = Read_Test_File(state_.HART_Variables_File);

    // Declining saves nothing, keeps the dialog open and selects the empty row 2 (index 1) so the
    // user sees where the table ends. The rows below it stay in the grid.
    prompt_.answers = {false};
    dialog_->Btn_OK->click();
    QCOMPARE(prompt_.questions,
             QStringList{QStringLiteral(
                 "Row 2 has no Device Address, so the table is saved only up to it. Rows with "
                 "data below it that would be lost: 2. Do you want to save anyway?")});
    QCOMPARE(Read_Test_File(state_.HART_Variables_File), original);
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    QCOMPARE(dialog_->ASG->Current_Row(), 1);
    QVERIFY(dialog_->ASG->selectionModel()->isRowSelected(1, {}));
    QCOMPARE(Cell(2, Col::Col_Mnemonic), QStringLiteral("var"));
    QCOMPARE(Cell(3, Col::Col_Device_Address), QStringLiteral("0x0011223355"));

    // Accepting saves only the rows above the empty one, here just the command row. Reloading then
    // leaves nothing below the end, so the third OK asks no question (the count stays 2).
    prompt_.answers = {true};
    dialog_->Btn_OK->click();
    QCOMPARE(prompt_.questions.size(), 2);
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    const hart::HART_Variables_Load saved =
        hart::Load_HART_Variables(state_.HART_Variables_File, Built_In_Texts());
    QCOMPARE(saved.rows.size(), 1);
    QCOMPARE(saved.rows[0].Mnemonic, QStringLiteral("cmd"));

    // Nothing below the end of the table: no question.
    QVERIFY(dialog_->FormShow());
    dialog_->Btn_OK->click();
    QCOMPARE(prompt_.questions.size(), 2);
}

// Writing the same text back into a cell does not count as a change, so Cancel closes without
// asking. For each way out, unchecking Enable in row 6 marks a change: the first answer, no, keeps
// the dialog and the edit, and the second, yes, closes it as Rejected. The file is never written.
void Test_HART_Variables_Dialog::Cancel_Asks_Only_After_A_Change() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    HART_Variables_Model& model = dialog_->Model();
    // Typing the same text over a cell changes nothing.
    model.setData(model.index(0, Col::Col_Mnemonic), "cmd", Qt::EditRole);
    dialog_->Btn_Cancel->click();
    QVERIFY(prompt_.questions.isEmpty());
    QVERIFY(!dialog_->isVisible());

    const QString question = QStringLiteral("Do you want to exit without saving changes?");
    for (const char* way : {"Cancel", "Esc", "close box"}) {
        QVERIFY(dialog_->FormShow());
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
        model.setData(model.index(5, Col::Col_Enable), Qt::Unchecked, Qt::CheckStateRole);
        const auto leave = [&] {
            if (qstrcmp(way, "Cancel") == 0)
                dialog_->Btn_Cancel->click();
            else if (qstrcmp(way, "Esc") == 0)
                QTest::keyClick(dialog_, Qt::Key_Escape);
            else
                dialog_->close();
        };
        // Clears earlier records so each pass sees exactly its own one or two questions.
        prompt_.Clear();
        prompt_.answers = {false, true};
        leave();
        QCOMPARE(prompt_.questions, QStringList{question});
        QVERIFY2(dialog_->isVisible(), way);
        QVERIFY(!Checked(5, Col::Col_Enable));
        leave();
        QCOMPARE(prompt_.questions.size(), 2);
        QVERIFY2(!dialog_->isVisible(), way);
        QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    }
    QCOMPARE(Read_Test_File(state_.HART_Variables_File), Two_Rows);
}

// On opening, focus lands in the grid, and Space there goes to the grid rather than to a button
// such as Delete Row. A read-only Params cell can still be made current with a mouse click. The
// dialog must fit the available screen, have a positive minimum size and keep OK, Cancel and Scan
// inside its bounds.
void Test_HART_Variables_Dialog::Opens_With_The_Grid_Focused_And_Fits_The_Screen() {
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Two_Rows));
    QVERIFY(dialog_->FormShow());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    QTRY_COMPARE(QApplication::focusWidget(), dialog_->ASG);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(prompt_.questions.isEmpty()); // Space is the grid's, never Delete Row's

    // A read-only cell can still be selected.
    const QModelIndex params = dialog_->Model().index(1, Col::Col_Params);
    QVERIFY(dialog_->Model().Is_Read_Only(1, Col::Col_Params));
    dialog_->ASG->scrollTo(params);
    QTest::mouseClick(dialog_->ASG->viewport(), Qt::LeftButton, {},
                      dialog_->ASG->visualRect(params).center());
    QCOMPARE(dialog_->ASG->currentIndex(), params);

    const QRect screen = dialog_->screen()->availableGeometry();
    QVERIFY(dialog_->width() <= screen.width() && dialog_->height() <= screen.height());
    QVERIFY(dialog_->minimumWidth() > 0 && dialog_->minimumHeight() > 0);
    for (QPushButton* button : {dialog_->Btn_OK, dialog_->Btn_Cancel, dialog_->Btn_Scan})
        QVERIFY(dialog_->rect().contains(button->geometry()));
    QVERIFY(dialog_->Btn_Del_Row->toolTip().isEmpty()); // its hint text is blank
}

// Creates a full application object because these tests show widgets, move focus and send key and
// mouse events.
QTEST_MAIN(Test_HART_Variables_Dialog)
#include "test_hart_variables_dialog.moc"
