#include "hart/hart_variables_dialog.h"
#include "hart/hart_variables_model.h"
#include "project/editor_context.h"
#include "sheet/sheet_actions.h"
#include "sheet/table_view.h"
#include "support/scripted_prompt.h"
#include "support/temp_files.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using hart::HART_Variables_Model;
using Col = HART_Variables_Model::Column;

namespace {

const QByteArray Command_Row = R"(<HART><HART_Variables>
<row Enable="Y" Device_Address="0x0011223344" Preamble_Count="5" Var_Cmd_Type="Command"
     Var_Cmd_Number="3" Cmd_Params="0A" Position="0" Swap="N" ConvInt="N" Var_Operation=""
     TimeOut="100" Mnemonic="cmd"/>
</HART_Variables></HART>)";

} // namespace

/// Spreadsheet habits of the HART variables grid: blocks through the system clipboard, each
/// cell by the rules of typing, Delete, undo across row operations, the context menu.
class Test_HART_Sheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void Pasted_Cell_Takes_What_Typing_Takes_data();
    void Pasted_Cell_Takes_What_Typing_Takes();
    void Pasted_Row_Follows_Its_Type();
    void Paste_Refuses_Every_Bad_Cell_And_Writes_Nothing();
    void Paste_Never_Goes_Past_The_Table();
    void Copied_Block_Pastes_Back_The_Same();
    void Copy_Takes_One_Block_Only();
    void One_Value_Fills_The_Selected_Cells();
    void Open_Drop_Down_Does_Not_Write_Over_A_Paste();
    void Delete_Key_Clears_Editable_Cells();
    void Delete_Key_Empties_A_Whole_Row_As_New();
    void Undo_And_Redo_Across_Row_Operations();
    void Showing_Starts_A_New_History();
    void History_Keeps_The_Last_100_Steps();
    void Context_Menu_Offers_Sheet_And_Row_Actions();

private:
    HART_Variables_Model& Model() const { return dialog_->Model(); }
    QModelIndex Index(int row, int column) const { return Model().index(row, column); }
    QString Cell(int row, int column) const {
        if (HART_Variables_Model::Is_Check_Column(column))
            return Index(row, column).data(Qt::CheckStateRole) == Qt::Checked ? "Y" : "N";
        return Index(row, column).data(Qt::EditRole).toString();
    }
    QString Row_Text(int row) const {
        QStringList cells;
        for (int column = Col::Col_Enable; column < Col::Column_Count; ++column)
            cells << Cell(row, column);
        return cells.join(u'|');
    }
    void Go_To(int row, int column) { dialog_->ASG->setCurrentIndex(Index(row, column)); }
    void Show_Active() {
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog_));
        dialog_->ASG->setFocus();
    }

    QTemporaryDir dir_;
    project::Editor_State state_;
    Scripted_Prompt prompt_;
    hart::TFHARTVariables* dialog_ = nullptr;
};

void Test_HART_Sheet::init() {
    state_ = project::Editor_State();
    state_.HART_Variables_File = dir_.filePath(QStringLiteral("HART_Variables.xml"));
    QVERIFY(Write_Test_File(state_.HART_Variables_File, Command_Row));
    prompt_.Clear();
    dialog_ = new hart::TFHARTVariables({state_, prompt_});
    QVERIFY(dialog_->FormShow());
}

void Test_HART_Sheet::cleanup() {
    delete dialog_;
}

void Test_HART_Sheet::Pasted_Cell_Takes_What_Typing_Takes_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty when the paste is refused
    // Row 1 is a command row, row 2 an empty variable row.
    QTest::newRow("check box N") << 0 << int(Col::Col_Enable) << "N"
                                 << "N";
    QTest::newRow("check box 0") << 0 << int(Col::Col_Enable) << "0"
                                 << "N";
    QTest::newRow("check box false") << 0 << int(Col::Col_Enable) << " FALSE "
                                     << "N";
    QTest::newRow("check box empty") << 0 << int(Col::Col_Enable) << ""
                                     << "N";
    QTest::newRow("check box Y") << 1 << int(Col::Col_Swap) << "y"
                                 << "Y";
    QTest::newRow("check box 1") << 1 << int(Col::Col_Swap) << "1"
                                 << "Y";
    QTest::newRow("check box true") << 1 << int(Col::Col_Conv_Int) << "True"
                                    << "Y";
    QTest::newRow("check box x") << 1 << int(Col::Col_Conv_Int) << "x"
                                 << "Y";
    QTest::newRow("check box refuses other text") << 1 << int(Col::Col_Swap) << "yes"
                                                  << "";
    QTest::newRow("drop-down choice") << 1 << int(Col::Col_Type) << "Var Burst"
                                      << "Var Burst";
    QTest::newRow("drop-down in another case") << 1 << int(Col::Col_Operations) << "X 100 "
                                               << "x 100";
    QTest::newRow("drop-down emptied") << 0 << int(Col::Col_Type) << ""
                                       << "";
    QTest::newRow("drop-down refuses free text") << 1 << int(Col::Col_Type) << "Variable"
                                                 << "";
    QTest::newRow("drop-down refuses a near choice")
        << 1 << int(Col::Col_Operations) << "x 10000000"
        << "";
    QTest::newRow("text as it stands") << 1 << int(Col::Col_Mnemonic) << "\" a\tb \""
                                       << " a\tb ";
    QTest::newRow("read-only cell skipped") << 1 << int(Col::Col_Params) << "0A"
                                            << "";
    QTest::newRow("read-only check box skipped") << 0 << int(Col::Col_Swap) << "Y"
                                                 << "N";
}

void Test_HART_Sheet::Pasted_Cell_Takes_What_Typing_Takes() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const bool skipped = Model().Is_Read_Only(row, column);
    const bool refused = expected.isEmpty() && !skipped && !text.isEmpty();
    const QString before = Row_Text(row);
    Go_To(row, column);
    // One cell as a spreadsheet puts it on the clipboard: its line ends with a line break.
    QCOMPARE(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, text + "\r\n"), !refused);
    if (refused) {
        QCOMPARE(Row_Text(row), before);
        QCOMPARE(prompt_.errors.size(), 1);
        QVERIFY2(
            prompt_.errors[0].contains(
                QStringLiteral("%1, %2: \"%3\"")
                    .arg(row + 1)
                    .arg(Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                         text)),
            qPrintable(prompt_.errors[0]));
        return;
    }
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(Cell(row, column), expected);
    // A read-only cell the paste left alone is named to the user.
    if (skipped)
        QCOMPARE(
            prompt_.informations,
            QStringList{
                state_.Text(1188) +
                QStringLiteral("\n%1, %2: \"%3\"")
                    .arg(row + 1)
                    .arg(Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                         text)});
    else
        QVERIFY(prompt_.informations.isEmpty());
}

void Test_HART_Sheet::Pasted_Row_Follows_Its_Type() {
    // A whole spreadsheet row: Type comes before Params, so a command row takes its Params,
    // and its Swap, Conv Int and Operations are read-only and skipped.
    Go_To(4, Col::Col_Enable);
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(
        dialog_->ASG, "Y\t0x0A0B0C0D0E\t7\tcommand\t128\t0a0b\t10\tY\tx\tx 10\t250\tPump\r\n"));
    QCOMPARE(Row_Text(4), QStringLiteral("Y|0x0A0B0C0D0E|7|Command|128|0a0b|10|N|N||250|Pump"));
    QVERIFY(Model().Is_Read_Only(4, Col::Col_Swap));
    // The cells the command row keeps read-only are named, with the texts they did not take.
    QCOMPARE(prompt_.informations,
             QStringList{state_.Text(1188) +
                         "\n5, Swap: \"Y\"\n5, Conv Int: \"x\"\n5, Operations: \"x 10\""});
    // Changed to a variable row: Params stay (read-only now), the other three are taken.
    Go_To(4, Col::Col_Type);
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "Var\t246\t00\t12\t1\t1\tx 100"));
    QCOMPARE(Row_Text(4), QStringLiteral("Y|0x0A0B0C0D0E|7|Var|246|0a0b|12|Y|Y|x 100|250|Pump"));
    QVERIFY(prompt_.errors.isEmpty());
    QCOMPARE(prompt_.informations.size(), 2);
    QCOMPARE(prompt_.informations[1], state_.Text(1188) + "\n5, Params: \"00\"");
}

void Test_HART_Sheet::Paste_Refuses_Every_Bad_Cell_And_Writes_Nothing() {
    const QString first = Row_Text(0);
    const QString second = Row_Text(1);
    Go_To(0, Col::Col_Preamble_Count);
    QVERIFY(!dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG,
                                                    "9\tVar\n8\tBogus\n7\tVar\tx\n6\tCmd"));
    QCOMPARE(Row_Text(0), first);
    QCOMPARE(Row_Text(1), second);
    QCOMPARE(Row_Text(2), Row_Text(5));
    QCOMPARE(prompt_.errors.size(), 1);
    // Every refused cell is listed; the free-text Var/Cmd Number takes its text.
    const QString& message = prompt_.errors[0];
    QVERIFY2(message.contains(QStringLiteral("2, Type: \"Bogus\"\n4, Type: \"Cmd\"")),
             qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("Var/Cmd Number")));
    // Nothing was pasted, so there is nothing to undo.
    QVERIFY(!dialog_->Sheet->History().Can_Undo());
}

void Test_HART_Sheet::Paste_Never_Goes_Past_The_Table() {
    Go_To(99, Col::Col_Mnemonic);
    const QString last = Row_Text(99);
    QVERIFY(!dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "a\nb\n"));
    QCOMPARE(prompt_.errors.size(), 1);
    QVERIFY2(prompt_.errors[0].contains(QStringLiteral("2 rows and 1 columns")) &&
                 prompt_.errors[0].contains(QStringLiteral("row 100")),
             qPrintable(prompt_.errors[0]));
    // Past the last column too: nothing is dropped silently.
    QVERIFY(!dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "a\tb"));
    QCOMPARE(prompt_.errors.size(), 2);
    QCOMPARE(Row_Text(99), last);
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "a"));
    QCOMPARE(Cell(99, Col::Col_Mnemonic), QStringLiteral("a"));
}

void Test_HART_Sheet::Copied_Block_Pastes_Back_The_Same() {
    Model().setData(Index(0, Col::Col_Mnemonic), "tab\there", Qt::EditRole);
    dialog_->ASG->selectionModel()->select(
        QItemSelection(Index(0, Col::Col_Number), Index(1, Col::Col_Mnemonic)),
        QItemSelectionModel::ClearAndSelect);
    dialog_->Sheet->Clipboard().Copy(dialog_->ASG);
    // The row numbers are not data; check boxes copy as Y/N, cells with a tab in quotes.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Y\t0x0011223344\t5\tCommand\t3\t0A\t0\tN\tN\t\t100\t\"tab\there\"\n"
                            "Y\t\t\t\t\t\t\tN\tN\t\t\t\n"));
    Go_To(10, Col::Col_Number); // pasted from the first data column on
    QVERIFY(dialog_->Sheet->Clipboard().Paste(dialog_->ASG));
    QCOMPARE(Row_Text(10), Row_Text(0));
    QCOMPARE(Row_Text(11), Row_Text(1));
    // Read-only cells that already hold what was pasted are not worth a message.
    QVERIFY(prompt_.informations.isEmpty());
    QVERIFY(dialog_->ASG->selectionModel()->isSelected(Index(11, Col::Col_Mnemonic)));
}

// Cells picked one by one with Ctrl leave gaps: the cells between them must not go along and
// be pasted over others. A block picked in pieces is one block.
void Test_HART_Sheet::Copy_Takes_One_Block_Only() {
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QItemSelectionModel& selection = *dialog_->ASG->selectionModel();
    selection.select(Index(0, Col::Col_Device_Address), QItemSelectionModel::ClearAndSelect);
    selection.select(Index(2, Col::Col_Mnemonic), QItemSelectionModel::Select);
    dialog_->Sheet->Clipboard().Copy(dialog_->ASG);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(prompt_.warnings.size(), 1);
    QVERIFY(prompt_.warnings[0].startsWith(QStringLiteral("Nothing was copied")));

    selection.select(
        QItemSelection(Index(0, Col::Col_Device_Address), Index(0, Col::Col_Preamble_Count)),
        QItemSelectionModel::ClearAndSelect);
    selection.select(
        QItemSelection(Index(0, Col::Col_Device_Address), Index(1, Col::Col_Preamble_Count)),
        QItemSelectionModel::Select); // overlaps the first piece
    dialog_->Sheet->Clipboard().Copy(dialog_->ASG);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0x0011223344\t5\n\t\n"));
    QCOMPARE(prompt_.warnings.size(), 1);
}

void Test_HART_Sheet::One_Value_Fills_The_Selected_Cells() {
    dialog_->ASG->selectionModel()->select(
        QItemSelection(Index(0, Col::Col_Operations), Index(2, Col::Col_Operations)),
        QItemSelectionModel::ClearAndSelect);
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "x 1000\r\n"));
    // The command row's Operations are read-only.
    QCOMPARE(Cell(0, Col::Col_Operations), QString());
    QCOMPARE(Cell(1, Col::Col_Operations), QStringLiteral("x 1000"));
    QCOMPARE(Cell(2, Col::Col_Operations), QStringLiteral("x 1000"));
    QVERIFY(!dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "x 7"));
    QCOMPARE(prompt_.errors.size(), 1);
    QVERIFY(prompt_.errors[0].contains(QStringLiteral("2, Operations: \"x 7\"\n3, Operations")));
    QCOMPARE(Cell(2, Col::Col_Operations), QStringLiteral("x 1000"));
}

void Test_HART_Sheet::Open_Drop_Down_Does_Not_Write_Over_A_Paste() {
    Show_Active();
    Go_To(1, Col::Col_Type);
    dialog_->ASG->edit(Index(1, Col::Col_Type));
    auto* combo = qobject_cast<QComboBox*>(dialog_->ASG->indexWidget(Index(1, Col::Col_Type)));
    QVERIFY(combo);
    QTRY_VERIFY(combo->hasFocus());
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "Command\t7\r\n"));
    QCoreApplication::processEvents();
    QVERIFY(!dialog_->ASG->indexWidget(Index(1, Col::Col_Type)));
    QCOMPARE(Cell(1, Col::Col_Type), QStringLiteral("Command"));
    QCOMPARE(Cell(1, Col::Col_Var_Cmd_Number), QStringLiteral("7"));
}

void Test_HART_Sheet::Delete_Key_Clears_Editable_Cells() {
    Show_Active();
    // Part of the command row: its Params are cleared, although the emptied Type makes them
    // read-only again; Swap, read-only, stays.
    Model().setData(Index(0, Col::Col_Swap), Qt::Checked, Qt::CheckStateRole);
    dialog_->ASG->selectionModel()->select(
        QItemSelection(Index(0, Col::Col_Type), Index(0, Col::Col_Swap)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(dialog_->ASG, Qt::Key_Delete);
    QCOMPARE(Row_Text(0), QStringLiteral("Y|0x0011223344|5|||||Y|N||100|cmd"));
    QVERIFY(dialog_->Sheet->History().Undo());
    QCOMPARE(Cell(0, Col::Col_Type), QStringLiteral("Command"));
}

void Test_HART_Sheet::Delete_Key_Empties_A_Whole_Row_As_New() {
    Show_Active();
    // The whole command row, selected from its number: it becomes a new row, Enable checked,
    // the Swap its Type kept read-only unchecked.
    Model().setData(Index(0, Col::Col_Swap), Qt::Checked, Qt::CheckStateRole);
    QTest::mouseClick(dialog_->ASG->viewport(), Qt::LeftButton, {},
                      dialog_->ASG->visualRect(Index(0, Col::Col_Number)).center());
    QTest::keyClick(dialog_->ASG, Qt::Key_Delete);
    QCOMPARE(Row_Text(0), Row_Text(50));
    QCOMPARE(Row_Text(0), QStringLiteral("Y|||||||N|N|||"));
    // A variable typed there afterwards is polled: it is saved enabled.
    Go_To(0, Col::Col_Device_Address);
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "0x0A0B0C0D0E\t5\tVar\t0\t\t0"));
    Go_To(0, Col::Col_Operations);
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "None\t500\tLevel"));
    QCOMPARE(Row_Text(0), QStringLiteral("Y|0x0A0B0C0D0E|5|Var|0||0|N|N|None|500|Level"));
    dialog_->Btn_OKClick();
    QCOMPARE(prompt_.errors, QStringList());
    QVERIFY2(Read_Test_File(state_.HART_Variables_File).contains(R"(<row Enable="Y")"),
             Read_Test_File(state_.HART_Variables_File).constData());
}

void Test_HART_Sheet::Undo_And_Redo_Across_Row_Operations() {
    const QString loaded = Row_Text(0);
    QVERIFY(!dialog_->Sheet->History().Can_Undo());
    // An edit, a row operation from its button and a paste: three steps.
    Model().setData(Index(0, Col::Col_Mnemonic), "edited", Qt::EditRole);
    QCoreApplication::processEvents();
    const QString edited = Row_Text(0);
    Go_To(0, Col::Col_Device_Address);
    dialog_->Btn_Ins_Row->click();
    QCOMPARE(Row_Text(1), edited);
    Go_To(0, Col::Col_Type);
    QVERIFY(dialog_->Sheet->Clipboard().Paste_Text(dialog_->ASG, "Var"));
    const QString pasted = Row_Text(0);

    // Ctrl+Z undoes the paste, then the insert, and the cell of each step is shown again.
    Show_Active();
    QTest::keyClick(dialog_->ASG, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Row_Text(0), QStringLiteral("Y|||||||N|N|||"));
    QTest::keyClick(dialog_->ASG, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Row_Text(0), edited);
    QCOMPARE(Row_Text(1), Row_Text(2));
    QCOMPARE(dialog_->ASG->currentIndex(), Index(0, Col::Col_Device_Address));
    // The command row got its read-only cells back with its texts.
    QVERIFY(Model().Is_Read_Only(0, Col::Col_Swap) && !Model().Is_Read_Only(0, Col::Col_Params));
    QVERIFY(dialog_->Sheet->History().Undo());
    QCOMPARE(Row_Text(0), loaded);
    QVERIFY(!dialog_->Sheet->History().Undo());

    // Ctrl+Y and Ctrl+Shift+Z redo, in order.
    QTest::keyClick(dialog_->ASG, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Row_Text(0), edited);
    QTest::keyClick(dialog_->ASG, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Row_Text(1), edited);
    QVERIFY(dialog_->Sheet->History().Redo());
    QCOMPARE(Row_Text(0), pasted);
    QVERIFY(!dialog_->Sheet->History().Can_Redo());

    // A new change after an undo ends what could be redone.
    QVERIFY(dialog_->Sheet->History().Undo());
    prompt_.answers << true;
    Go_To(1, Col::Col_Enable);
    dialog_->Btn_Del_Row->click();
    QVERIFY(!dialog_->Sheet->History().Can_Redo());
    QVERIFY(dialog_->Sheet->History().Undo());
    QCOMPARE(Row_Text(1), edited);
}

void Test_HART_Sheet::Showing_Starts_A_New_History() {
    Model().setData(Index(0, Col::Col_Mnemonic), "edited", Qt::EditRole);
    QVERIFY(dialog_->Sheet->History().Can_Undo());
    QVERIFY(dialog_->FormShow());
    QVERIFY(!dialog_->Sheet->History().Can_Undo());
    QVERIFY(!dialog_->Sheet->History().Undo());
    QCOMPARE(Cell(0, Col::Col_Mnemonic), QStringLiteral("cmd"));
    // An import replacing every row is one step.
    QList<hart::HART_Variable_Row> rows(100);
    rows[0].Mnemonic = QStringLiteral("imported");
    dialog_->Sheet->History().Replace_All_Rows(dialog_->ASG, QVariant::fromValue(rows));
    QCOMPARE(Cell(0, Col::Col_Mnemonic), QStringLiteral("imported"));
    QVERIFY(dialog_->Sheet->History().Undo());
    QCOMPARE(Row_Text(0), QStringLiteral("Y|0x0011223344|5|Command|3|0A|0|N|N||100|cmd"));
}

void Test_HART_Sheet::History_Keeps_The_Last_100_Steps() {
    for (int step = 1; step <= 101; ++step) {
        Model().setData(Index(0, Col::Col_Mnemonic), QString::number(step), Qt::EditRole);
        QCoreApplication::processEvents();
    }
    int undone = 0;
    while (dialog_->Sheet->History().Undo())
        ++undone;
    QCOMPARE(undone, 100);
    QCOMPARE(Cell(0, Col::Col_Mnemonic), QStringLiteral("1"));
}

void Test_HART_Sheet::Context_Menu_Offers_Sheet_And_Row_Actions() {
    state_.String_Table.Set(1191, QStringLiteral("Copia"));
    std::unique_ptr<QMenu> menu(dialog_->Sheet->Context_Menu(dialog_->ASG));
    QStringList entries;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    QCOMPARE(entries, QStringList({"Copia", "Paste", "Clear", "Undo", "Redo", "Find", "Delete Row",
                                   "Insert Row", "Copy Row", "Paste Row"}));
    QVERIFY(!menu->actions()[4]->isEnabled()); // nothing to undo yet
    // The row entries are the dialog's own row operations.
    Go_To(0, Col::Col_Enable);
    menu->actions()[menu->actions().size() - 2]->trigger();
    QVERIFY(dialog_->Do_Copy);
}

QTEST_MAIN(Test_HART_Sheet)
#include "test_hart_sheet.moc"
