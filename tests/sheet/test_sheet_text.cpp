/*
 * Tests sheet::Parse_Sheet_Text and sheet::Sheet_Text, which read and write tab-separated blocks
 * of cells as a list of rows. The parse cases cover line endings (CRLF, LF, lone CR), empty cells
 * and lines, and quoted cells holding tabs, line breaks and doubled quotes. They also cover quotes
 * that stay plain text. The round-trip cases check that writing a block gives the exact text, and
 * that reading that text gives the block back.
 */
#include "sheet/sheet_text.h"

#include <QTest>

using Block = QList<QStringList>;
// Registering the alias lets QTest store Block values in data columns and compare them.
Q_DECLARE_METATYPE(Block)

class Test_Sheet_Text : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Parse_data();
    void Parse();
    void Written_Text_Reads_Back_data();
    void Written_Text_Reads_Back();
};

void Test_Sheet_Text::Parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Block>("cells");
    // Empty input gives no rows at all, while "\n" alone reads as one row holding one empty cell
    // (see the round-trip data).
    QTest::newRow("nothing") << QString() << Block{};
    // A line break at the end closes the last row and does not open another empty row.
    QTest::newRow("one cell, line break after it") << "Var\r\n" << Block{{"Var"}};
    QTest::newRow("CRLF rows") << "a\tb\r\nc\td\r\n" << Block{{"a", "b"}, {"c", "d"}};
    QTest::newRow("LF rows, none after the last") << "a\tb\nc\td" << Block{{"a", "b"}, {"c", "d"}};
    QTest::newRow("lone CR between rows") << "a\rb" << Block{{"a"}, {"b"}};
    QTest::newRow("empty cells kept") << "\ta\t\n\t\t" << Block{{"", "a", ""}, {"", "", ""}};
    // Only the final line break is dropped: the blank line in the middle stays a row with one
    // empty cell.
    QTest::newRow("empty line is a row") << "a\n\nb\n" << Block{{"a"}, {""}, {"b"}};
    QTest::newRow("quoted tab and line breaks") << "\"x\ty\"\t\"one\r\ntwo\"\r\nz\r\n"
                                                << Block{{"x\ty", "one\r\ntwo"}, {"z"}};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\"\tb" << Block{{"say \"hi\"", "b"}};
    // A quote opens a quoted cell only at the start of a cell; elsewhere it is ordinary text.
    QTest::newRow("quote inside an unquoted cell") << "5\" pipe\tb" << Block{{"5\" pipe", "b"}};
    // With no closing quote, the opening quote stays in the text, and the tab and line break still
    // split cells and rows.
    QTest::newRow("quote never closed stays text")
        << "\"open\tb\nc" << Block{{"\"open", "b"}, {"c"}};
    // Rows keep their own lengths; shorter rows are not padded.
    QTest::newRow("rows of other lengths") << "a\tb\tc\nd" << Block{{"a", "b", "c"}, {"d"}};
}

void Test_Sheet_Text::Parse() {
    QFETCH(QString, text);
    QFETCH(Block, cells);
    QCOMPARE(sheet::Parse_Sheet_Text(text), cells);
}

void Test_Sheet_Text::Written_Text_Reads_Back_data() {
    QTest::addColumn<Block>("cells");
    QTest::addColumn<QString>("text");
    // The writer ends every row, the last included, with a single LF, and writes an empty cell as
    // nothing before its tab.
    QTest::newRow("plain block") << Block{{"a", "b"}, {"", "d"}} << "a\tb\n\td\n";
    QTest::newRow("cells that need quotes")
        << Block{{"tab\there", "line\nbreak", "\"quoted\"", "plain"}}
        << "\"tab\there\"\t\"line\nbreak\"\t\"\"\"quoted\"\"\"\tplain\n";
    QTest::newRow("one empty cell") << Block{{""}} << "\n";
}

void Test_Sheet_Text::Written_Text_Reads_Back() {
    QFETCH(Block, cells);
    QFETCH(QString, text);
    // Both directions are checked, so the written text is also read back exactly as the same
    // block.
    QCOMPARE(sheet::Sheet_Text(cells), text);
    QCOMPARE(sheet::Parse_Sheet_Text(text), cells);
}

QTEST_GUILESS_MAIN(Test_Sheet_Text)
#include "test_sheet_text.moc"
