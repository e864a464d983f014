/*
 * Exercises the table row operations on a test grid of four rows and five columns, in both the
 * string and the column grid kind. It covers deleting and inserting rows, copying a row into a
 * clipboard and pasting it back through a scripted prompt, the jump from cell to cell, the row
 * error text, finding where a table ends, asking before rows beyond that end are lost, and finding
 * a text's first control character. Row texts join the cells of columns 1 to 4 with "|". The row
 * number column is checked apart through Row_Numbers.
 */
#include "grid_test_model.h"
#include "lang/string_table.h"
#include "project/editor_dialog.h"
#include "project/table_rows.h"
#include "support/scripted_prompt.h"

#include <QTest>

using project::Grid_Kind;

// Grid_Kind must be registered as a metatype before it can be a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(Grid_Kind)

namespace {

// Columns: 0 row number, 1 check box (Enable), 2 and 3 text, 4 check box.
const QSet<int> Check_Columns{1, 4};
// The count includes column 0, which holds the row number.
constexpr int Columns = 5;

// Every row is in use, and each check cell reads Y or N.
const QStringList Full_Table{"Y|a1|b1|N", "N|a2|b2|Y", "Y|a3|b3|Y", "Y|a4|b4|N"};
// This is the column grid table, where a check cell may also be empty text, as in rows 1 and 2.
const QStringList Full_Column_Table{"Y|a1|b1|N", "N|a2|b2|", "|a3|b3|Y", "Y|a4|b4|N"};

// Chooses whether a Move_Rows row calls Del_Row or Ins_Row.
enum class Operation { Delete, Insert };

} // namespace

// Registered for the same reason as Grid_Kind, so that Operation can be a data column.
Q_DECLARE_METATYPE(Operation)

class Test_Table_Rows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Move_Rows_data();
    void Move_Rows();
    void Copy_Row_Fills_Clipboard_With_Check_Marks();
    void Paste_Row_data();
    void Paste_Row();
    void Row_Operations_Keep_Read_Only_Marks();
    void Jump_Target_data();
    void Jump_Target();
    void Row_Error_Text();
    void Table_End_data();
    void Table_End();
    void Table_End_Question_Asks_Only_For_Lost_Rows();
    void First_Control_Character_data();
    void First_Control_Character();
};

// The row count never changes. Deleting shifts the rows below up and frees the last row. Inserting
// shifts the rows down and drops the last row. In the string grid the freed row is "Y|||N" with
// preset and "N|||N" without it, so preset only checks column 1. For example, deleting row 1 of
// Full_Table with preset gives rows a1, a3, a4, then "Y|||N". In the column grid the freed row is
// empty in every cell, whatever preset says.
void Test_Table_Rows::Move_Rows_data() {
    QTest::addColumn<Grid_Kind>("kind");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("preset");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    const auto S = Grid_Kind::String_Grid;
    const auto C = Grid_Kind::Column_Grid;
    const auto Del = Operation::Delete;
    const auto Ins = Operation::Insert;
    QTest::newRow("string delete middle, preset")
        << S << Del << 1 << true << Full_Table
        << QStringList{"Y|a1|b1|N", "Y|a3|b3|Y", "Y|a4|b4|N", "Y|||N"};
    QTest::newRow("string delete first, no preset")
        << S << Del << 0 << false << Full_Table
        << QStringList{"N|a2|b2|Y", "Y|a3|b3|Y", "Y|a4|b4|N", "N|||N"};
    QTest::newRow("string delete last only empties it")
        << S << Del << 3 << true << Full_Table
        << QStringList{"Y|a1|b1|N", "N|a2|b2|Y", "Y|a3|b3|Y", "Y|||N"};
    QTest::newRow("string insert into full table loses the last row")
        << S << Ins << 1 << true << Full_Table
        << QStringList{"Y|a1|b1|N", "Y|||N", "N|a2|b2|Y", "Y|a3|b3|Y"};
    QTest::newRow("string insert on last row only empties it")
        << S << Ins << 3 << false << Full_Table
        << QStringList{"Y|a1|b1|N", "N|a2|b2|Y", "Y|a3|b3|Y", "N|||N"};
    // Cells holding only blanks are moved as they are, without being trimmed.
    QTest::newRow("string blank-only texts move as they are")
        << S << Del << 0 << true << QStringList{"Y|x||N", "N| |  |Y", "N|||N", "N|||N"}
        << QStringList{"N| |  |Y", "N|||N", "N|||N", "Y|||N"};
    QTest::newRow("column delete middle empties every cell of the last row")
        << C << Del << 1 << true << Full_Column_Table
        << QStringList{"Y|a1|b1|N", "|a3|b3|Y", "Y|a4|b4|N", "|||"};
    QTest::newRow("column delete last") << C << Del << 3 << false << Full_Column_Table
                                        << QStringList{"Y|a1|b1|N", "N|a2|b2|", "|a3|b3|Y", "|||"};
    QTest::newRow("column insert first") << C << Ins << 0 << true << Full_Column_Table
                                         << QStringList{"|||", "Y|a1|b1|N", "N|a2|b2|", "|a3|b3|Y"};
    QTest::newRow("column insert last") << C << Ins << 3 << false << Full_Column_Table
                                        << QStringList{"Y|a1|b1|N", "N|a2|b2|", "|a3|b3|Y", "|||"};
}

void Test_Table_Rows::Move_Rows() {
    QFETCH(Grid_Kind, kind);
    QFETCH(Operation, operation);
    QFETCH(int, row);
    QFETCH(bool, preset);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    // The arguments are the grid kind, 4 rows, 5 columns and the check columns 1 and 4.
    Grid_Test_Model model(kind, 4, Columns, Check_Columns);
    model.Set_Rows(before);
    if (operation == Operation::Delete)
        project::Del_Row(model.Grid(), row, preset);
    else
        project::Ins_Row(model.Grid(), row, preset);
    QCOMPARE(model.Rows(), after);
    // The row numbers stay 1 to 4 after either operation, so they are not moved along with the
    // cell contents.
    QCOMPARE(model.Row_Numbers(), (QStringList{"1", "2", "3", "4"}));
}

// Texts take the cells of columns 1 to 4 in order. Checks marks the positions of the check columns
// (1 and 4) as true. The second copy reuses the same clipboard and overwrites it, and the empty
// check cell of the column grid is copied as "".
void Test_Table_Rows::Copy_Row_Fills_Clipboard_With_Check_Marks() {
    project::Row_Clipboard clipboard;
    Grid_Test_Model strings(Grid_Kind::String_Grid, 4, Columns, Check_Columns);
    strings.Set_Rows(Full_Table);
    project::Copy_Row(strings.Grid(), 1, clipboard);
    QCOMPARE(clipboard.Texts, (QStringList{"N", "a2", "b2", "Y"}));
    QCOMPARE(clipboard.Checks, (QList<bool>{true, false, false, true}));

    Grid_Test_Model columns(Grid_Kind::Column_Grid, 4, Columns, Check_Columns);
    columns.Set_Rows(Full_Column_Table);
    project::Copy_Row(columns.Grid(), 1, clipboard);
    QCOMPARE(clipboard.Texts, (QStringList{"N", "a2", "b2", ""}));
}

// The copied column says whether a row was copied since the table was shown. The answers are the
// scripted replies to questions, errors and questions are what the prompt must record, and result
// is row 2 afterwards.
void Test_Table_Rows::Paste_Row_data() {
    QTest::addColumn<Grid_Kind>("kind");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("clipboard");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("result");

    const auto S = Grid_Kind::String_Grid;
    const auto C = Grid_Kind::Column_Grid;
    const QStringList row{"N", "p", "q", "Y"};
    const QString no_copy = QStringLiteral("Error!!! Copy a valid row before Paste it");
    const QString bad_copy =
        QStringLiteral("Error in the Copy values!!! Copy a valid row before Paste it");
    QTest::newRow("string: no copy in this showing")
        << S << false << row << "Y|a||N" << QList<bool>{} << QStringList{no_copy} << 0 << "Y|a||N";
    QTest::newRow("column: no copy in this showing")
        << C << false << row << "|||" << QList<bool>{} << QStringList{no_copy} << 0 << "|||";
    // A clipboard of two cells does not fit the four columns, so the row is refused with the
    // Copy-values error.
    QTest::newRow("clipboard of another width")
        << S << true << QStringList{"N", "p"} << "|||" << QList<bool>{} << QStringList{bad_copy}
        << 0 << "N|||N";
    // A row whose only content is its check boxes counts as unused. It is overwritten without a
    // question and takes the clipboard's check values too.
    QTest::newRow("string: only check boxes set, no question")
        << S << true << row << "Y|||Y" << QList<bool>{} << QStringList{} << 0 << "N|p|q|Y";
    QTest::newRow("string: used row, No keeps it")
        << S << true << row << "Y|m||N" << QList<bool>{false} << QStringList{} << 1 << "Y|m||N";
    QTest::newRow("string: used row, Yes overwrites")
        << S << true << row << "Y|m||N" << QList<bool>{true} << QStringList{} << 1 << "N|p|q|Y";
    // In the string grid a cell holding only a blank counts as use, so the question is asked. In
    // the column grid that cell counts as empty, and text in a check column alone is not use
    // either.
    QTest::newRow("string: blank-only cell counts as used")
        << S << true << row << "N| ||N" << QList<bool>{false} << QStringList{} << 1 << "N| ||N";
    QTest::newRow("column: blank-only cell counts as empty")
        << C << true << row << "Y|  ||" << QList<bool>{} << QStringList{} << 0 << "N|p|q|Y";
    QTest::newRow("column: text in check column alone is not use")
        << C << true << row << "Y|||N" << QList<bool>{} << QStringList{} << 0 << "N|p|q|Y";
    QTest::newRow("column: used row, No keeps it")
        << C << true << row << "|x||" << QList<bool>{false} << QStringList{} << 1 << "|x||";
}

// Every case pastes into row 2. The prompt records each error and question, and answers the
// questions with the scripted replies in order.
void Test_Table_Rows::Paste_Row() {
    QFETCH(Grid_Kind, kind);
    QFETCH(bool, copied);
    QFETCH(QStringList, clipboard);
    QFETCH(QString, target);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, errors);
    QFETCH(int, questions);
    QFETCH(QString, result);

    const lang::String_Table texts;
    // The Checks list matches Check_Columns, so positions 0 and 3 are check cells.
    const project::Row_Clipboard copied_row{clipboard, {true, false, false, true}};
    Scripted_Prompt prompt;
    prompt.answers = answers;
    Grid_Test_Model model(kind, 4, Columns, Check_Columns);
    model.Set_Row_Text(2, target);

    project::Paste_Row(model.Grid(), 2, copied, copied_row, texts, prompt);
    QCOMPARE(prompt.errors, errors);
    QCOMPARE(prompt.questions.size(), questions);
    // The question text is checked only when a question was asked.
    if (questions > 0)
        QCOMPARE(prompt.questions.first(),
                 QStringLiteral("Row Already used. Do you want to overwrite the values?"));
    QCOMPARE(model.Row_Text(2), result);
}

// Read-only marks stay with the cell position and are not moved with the contents. After row 0 is
// deleted, cell (1,3) is still not editable, cell (0,3) is editable, and row 1 holds what row 2
// held before.
void Test_Table_Rows::Row_Operations_Keep_Read_Only_Marks() {
    Grid_Test_Model model(Grid_Kind::String_Grid, 4, Columns, Check_Columns);
    model.Set_Rows(Full_Table);
    model.read_only.insert({1, 3});
    project::Del_Row(model.Grid(), 0, true);
    QVERIFY(!model.flags(model.index(1, 3)).testFlag(Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, 3)).testFlag(Qt::ItemIsEditable));
    QCOMPARE(model.Row_Text(1), QStringLiteral("Y|a3|b3|Y"));
}

// Moving from a cell goes to the next column. From the last column it goes to column 1 of the next
// row, passing over the row number column. From the last cell it wraps to row 0, column 1.
// Starting in column 0, or with no current cell (-1, -1), returns false.
void Test_Table_Rows::Jump_Target_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<int>("next_row");
    QTest::addColumn<int>("next_column");
    // A table of 100 rows and columns 0..12.
    QTest::newRow("next column") << 6 << 3 << true << 6 << 4;
    QTest::newRow("last column goes to the next row") << 6 << 12 << true << 7 << 1;
    QTest::newRow("last cell wraps to the first row") << 99 << 12 << true << 0 << 1;
    QTest::newRow("row-number column does not move") << 6 << 0 << false << 0 << 0;
    QTest::newRow("no current cell") << -1 << -1 << false << 0 << 0;
}

// The output row and column are compared only when Jump_Target reports a move.
void Test_Table_Rows::Jump_Target() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, moves);
    QFETCH(int, next_row);
    QFETCH(int, next_column);
    int got_row = 0;
    int got_column = 0;
    // 100 is the row count and 13 the column count.
    QCOMPARE(project::Jump_Target(row, column, 100, 13, got_row, got_column), moves);
    if (moves) {
        QCOMPARE(got_row, next_row);
        QCOMPARE(got_column, next_column);
    }
}

// The prefix, the row number exactly as given and the suffix are joined with nothing between them.
void Test_Table_Rows::Row_Error_Text() {
    QCOMPARE(project::Row_Error("Error row ", 12, "!! Type Must be selected"),
             QStringLiteral("Error row 12!! Type Must be selected"));
}

// end_row is -1 when no address is blank. rows_beyond counts the rows below the end that are in
// use; the end row itself is not counted. In the last case row 0's address " " trims to blank, so
// the table ends at row 0. Row 1 holds only check boxes and is not in use, while rows 2 and 3 hold
// text, which gives 2.
void Test_Table_Rows::Table_End_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("end_row");
    QTest::addColumn<int>("rows_beyond");
    // The table ends at the first row whose column 2 (the "address") is blank.
    QTest::newRow("full table") << Full_Table << -1 << 0;
    QTest::newRow("end with nothing below")
        << QStringList{"Y|a1|b1|N", "Y|a2|b2|N", "Y|||N", "N|||Y"} << 2 << 0;
    QTest::newRow("row inserted in the middle")
        << QStringList{"Y|a1|b1|N", "Y|||N", "Y|a3|b3|N", "Y|a4|b4|N"} << 1 << 2;
    QTest::newRow("blank address ends the table, a note below is data")
        << QStringList{"Y| |b1|N", "Y|||N", "Y||note|N", "Y|a4||N"} << 0 << 2;
}

// The address test trims the text first, so an address of blanks only ends the table. The in-use
// test is the same Row_In_Use the grid uses.
void Test_Table_Rows::Table_End() {
    QFETCH(QStringList, rows);
    QFETCH(int, end_row);
    QFETCH(int, rows_beyond);
    Grid_Test_Model model(Grid_Kind::String_Grid, 4, Columns, Check_Columns);
    model.Set_Rows(rows);
    const project::Table_End end = project::Find_Table_End(
        model.rowCount(),
        [&](int row) {
            return model.data(model.index(row, 2), Qt::EditRole).toString().trimmed().isEmpty();
        },
        [&](int row) { return project::Row_In_Use(model.Grid(), row); });
    QCOMPARE(end.end_row, end_row);
    QCOMPARE(end.rows_beyond, rows_beyond);
}

// When no row ends the table (-1), or no row is lost (0), the answer is true without a question.
// Otherwise the question is asked with %1 as end_row + 1 and %2 as rows_beyond, so {4, 3} reads
// "Row 5 ... 3 rows", and the scripted reply is returned.
void Test_Table_Rows::Table_End_Question_Asks_Only_For_Lost_Rows() {
    const QString question = QStringLiteral("Row %1 ends the table, %2 rows lost?");
    Scripted_Prompt prompt;
    QVERIFY(project::Confirm_Table_End(prompt, {-1, 0}, question));
    QVERIFY(project::Confirm_Table_End(prompt, {4, 0}, question));
    QVERIFY(prompt.questions.isEmpty());

    prompt.answers = {false, true};
    QVERIFY(!project::Confirm_Table_End(prompt, {4, 3}, question));
    QVERIFY(project::Confirm_Table_End(prompt, {4, 3}, question));
    QCOMPARE(prompt.questions,
             QStringList(2, QStringLiteral("Row 5 ends the table, 3 rows lost?")));
}

// Printable ASCII is passed over without asking for its category: the edges of that range
// and of the C0 and C1 controls around it.
void Test_Table_Rows::First_Control_Character_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    // Puts the tested character after a name, so that it is not the first character of the text.
    const auto after_name = [](char16_t c) { return QStringLiteral("Boiler ") + QChar(c); };
    QTest::newRow("plain") << QStringLiteral("Boiler supply ~ temp") << QString();
    QTest::newRow("empty") << QString() << QString();
    // The code is the character's UTF-16 value as four uppercase hex digits.
    QTest::newRow("unit separator") << after_name(0x1F) << QStringLiteral("001F");
    QTest::newRow("tab first") << QStringLiteral("\tBoiler") << QStringLiteral("0009");
    QTest::newRow("blank") << after_name(0x20) << QString();
    QTest::newRow("tilde") << after_name(0x7E) << QString();
    QTest::newRow("DEL") << after_name(0x7F) << QStringLiteral("007F");
    QTest::newRow("last C1") << after_name(0x9F) << QStringLiteral("009F");
    QTest::newRow("no-break space") << after_name(0xA0) << QString();
    // The degree sign is not a control, so the line feed after it is the first one reported.
    QTest::newRow("degree, then line feed")
        << QStringLiteral("\u00B0C\n") << QStringLiteral("000A");
}

void Test_Table_Rows::First_Control_Character() {
    QFETCH(QString, text);
    QFETCH(QString, code);
    // No control character gives nullopt, which compares here as an empty string.
    QCOMPARE(project::First_Control_Character(text).value_or(QString()), code);
}

QTEST_GUILESS_MAIN(Test_Table_Rows)
#include "test_table_rows.moc"
