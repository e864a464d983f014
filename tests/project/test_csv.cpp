/*
 * Tests the CSV layer for point lists. Read_Csv decodes bytes, detects the separator, splits
 * records with quoting and gives each record the line it starts on, or returns an error with no
 * records. Write_Csv produces text that Read_Csv reads back unchanged. Smaller helpers check
 * single cells, header rows and problem lists, and Read_Csv_File reads a file within a size limit.
 * Messages come from the default String_Table passed in, so they read in English.
 */
#include "lang/string_table.h"
#include "project/csv.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

using project::Csv_Problem;

// Registering QList<QStringList> lets it serve as a test data column.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// Fields and Lines flatten a read into plain field lists and start lines, so whole results compare
// with one QCOMPARE.
QList<QStringList> Fields(const project::Csv_Read& read) {
    QList<QStringList> fields;
    for (const project::Csv_Record& record : read.records)
        fields << record.fields;
    return fields;
}

QList<int> Lines(const project::Csv_Read& read) {
    QList<int> lines;
    for (const project::Csv_Record& record : read.records)
        lines << record.line;
    return lines;
}

} // namespace

class Test_Csv : public QObject {
    Q_OBJECT

    const lang::String_Table texts_;

private Q_SLOTS:
    // The separator and Windows-1252 flag are checked through QTEST, which reads them from the row
    // by column name.
    void reads_what_spreadsheets_save_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<bool>("windows_1252");

        QTest::newRow("comma, CR LF")
            << QByteArray("a,b\r\nc,d\r\n") << QList<QStringList>{{"a", "b"}, {"c", "d"}}
            << QList<int>{1, 2} << QChar(',') << false;
        // ';' is chosen here, so the comma is plain text inside "b,c".
        QTest::newRow("semicolon, LF, no final line end")
            << QByteArray("a;b,c;d\n1;2;3")
            << QList<QStringList>{{"a", "b,c", "d"}, {"1", "2", "3"}} << QList<int>{1, 2}
            << QChar(';') << false;
        QTest::newRow("lone CR ends a record")
            << QByteArray("a\rb") << QList<QStringList>{{"a"}, {"b"}} << QList<int>{1, 2}
            << QChar(',') << false;
        QTest::newRow("byte-order mark, UTF-8")
            << QByteArray("\xEF\xBB\xBFT\xC3\xA8,x\r\n")
            << QList<QStringList>{{QString::fromUtf8("T\xC3\xA8"), "x"}} << QList<int>{1}
            << QChar(',') << false;
        // Bytes that are not valid UTF-8 are decoded as Windows-1252 and the flag is set; the
        // expected text is written in UTF-8 for the comparison.
        QTest::newRow("Windows-1252 when not UTF-8")
            << QByteArray("Temp \xB0"
                          "C;\x80 \x93q\x94\r\n")
            << QList<QStringList>{{QString::fromUtf8("Temp \xC2\xB0"
                                                     "C"),
                                   QString::fromUtf8("\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D")}}
            << QList<int>{1} << QChar(';') << true;
        // A UTF-8 lead byte with nothing after it makes the text invalid UTF-8, so it falls back
        // the same way.
        QTest::newRow("cut UTF-8 sequence reads as Windows-1252")
            << QByteArray("a\xC3") << QList<QStringList>{{QString::fromUtf8("a\xC3\x83")}}
            << QList<int>{1} << QChar(',') << true;
        QTest::newRow("quotes: separators, doubled quotes, blanks")
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\" x \",\"\"\r\n")
            << QList<QStringList>{{"a,b", "say \"hi\"", " x ", ""}} << QList<int>{1} << QChar(',')
            << false;
        QTest::newRow("quoted line breaks count as lines")
            << QByteArray("h1;h2\r\n\"one\r\ntwo\";\"x\ny\"\r\nnext;z\r\n")
            << QList<QStringList>{{"h1", "h2"}, {"one\r\ntwo", "x\ny"}, {"next", "z"}}
            << QList<int>{1, 2, 5} << QChar(';') << false;
        QTest::newRow("separator in quotes does not count for the detection")
            << QByteArray("\"a;b;c\",d\n") << QList<QStringList>{{"a;b;c", "d"}} << QList<int>{1}
            << QChar(',') << false;
        // An empty line is a record with one empty field; it is not skipped.
        QTest::newRow("empty line and empty fields")
            << QByteArray("a,\n\n,b\n") << QList<QStringList>{{"a", ""}, {""}, {"", "b"}}
            << QList<int>{1, 2, 3} << QChar(',') << false;
        // No bytes give no records and no error, with ',' as the separator.
        QTest::newRow("nothing") << QByteArray() << QList<QStringList>{} << QList<int>{}
                                 << QChar(',') << false;
    }

    void reads_what_spreadsheets_save() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, records);
        const project::Csv_Read read = project::Read_Csv(bytes, texts_);
        QVERIFY2(!read.error, qPrintable(read.error ? read.error->message : QString()));
        QCOMPARE(Fields(read), records);
        QTEST(Lines(read), "lines");
        QTEST(read.separator, "separator");
        QTEST(read.windows_1252, "windows_1252");
    }

    void refuses_broken_text_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");

        QTest::newRow("quote not closed") << QByteArray("a,b\nc,\"d\ne\n") << 2 << 2
                                          << "a quoted field is not closed (a quote is missing)";
        QTest::newRow("text after the closing quote")
            << QByteArray("a,b\n\"c\"x,d\n") << 2 << 1 << "text after the closing quote of a field";
        QTest::newRow("too many fields")
            << QByteArray("a,b,c,d,e\n") << 1 << 5 << "more than 4 fields in one line";
        QTest::newRow("too many lines") << QByteArray("1\n2\n3\n4\n") << 0 << 0
                                        << "more than 3 lines; a point list never has that many";
        QTest::newRow("too large") << QByteArray(41, 'x') << 0 << 0
                                   << "the file is larger than 40 bytes; a point list never is";
    }

    void refuses_broken_text() {
        QFETCH(QByteArray, bytes);
        project::Csv_Limits limits;
        limits.Max_Bytes = 40;
        limits.Max_Records = 3;
        limits.Max_Fields = 4;
        const project::Csv_Read read = project::Read_Csv(bytes, texts_, limits);
        QVERIFY(read.error);
        // On any error no records are returned, not even those read before it.
        QVERIFY(read.records.isEmpty());
        QTEST(read.error->line, "line");
        QTEST(read.error->column, "column");
        QTEST(read.error->message, "message");
    }

    // Each record covers a case the writer must quote: either separator, quotes, CR LF and lone
    // LF, leading or trailing blanks and tabs.
    void writes_what_it_reads_back() {
        const QList<QStringList> records{{"Table", "Mnemonic"},
                                         {"plain", "a,b"},
                                         {"say \"hi\"", "two\r\nlines"},
                                         {" lead", "trail\t"},
                                         {"", QString::fromUtf8("\xC2\xB0"
                                                                "C \xE2\x82\xAC")},
                                         {"semi;colon", "lf\nonly"}};
        const QByteArray bytes = project::Write_Csv(records);
        // Output starts with a UTF-8 byte-order mark, uses ',' and ends records with CR LF. Plain
        // fields stay unquoted, and quotes inside a field are doubled.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFTable,Mnemonic\r\nplain,\"a,b\"\r\n"));
        QVERIFY(bytes.contains("\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n\" lead\",\"trail\t\"\r\n"));
        QVERIFY(bytes.contains("\r\n\"semi;colon\",\"lf\nonly\"\r\n"));
        const project::Csv_Read read = project::Read_Csv(bytes, texts_);
        QVERIFY(!read.error);
        QCOMPARE(Fields(read), records);
        // The CR LF inside the third record moves every later record down one line, so 5 follows
        // 3.
        QCOMPARE(Lines(read), (QList<int>{1, 2, 3, 5, 6, 7}));
    }

    void cell_values() {
        // Check_Box_Value ignores case and surrounding blanks. Empty or blank cells read as
        // unchecked, and unknown words give no value at all rather than false.
        for (const char* on : {"Y", "y", " 1", "true", "TRUE", "x", "X "})
            QCOMPARE(project::Check_Box_Value(on), std::optional<bool>(true));
        for (const char* off : {"N", "n", "0", "false", "", "  "})
            QCOMPARE(project::Check_Box_Value(off), std::optional<bool>(false));
        for (const char* neither : {"yes", "2", "checked"})
            QVERIFY(!project::Check_Box_Value(neither));
        const QStringList choices{"Var", "Var Burst", "Command"};
        // Choice_Value matches regardless of case and surrounding blanks and returns the choice as
        // spelled in the list. An empty cell is accepted as empty, and part of a choice is not a
        // match.
        QCOMPARE(project::Choice_Value(" var burst ", choices),
                 std::optional<QString>("Var Burst"));
        QCOMPARE(project::Choice_Value("", choices), std::optional<QString>(""));
        QVERIFY(!project::Choice_Value("Burst", choices));
        // First_Unkeepable gives the index of the first character a project file cannot keep, or
        // -1; tab, CR and LF are kept, code 1 is not.
        QCOMPARE(project::First_Unkeepable(QStringLiteral("a\tb\r\nc")), -1);
        QCOMPARE(project::First_Unkeepable(QStringLiteral("ab") + QChar(1)), 2);
        QCOMPARE(project::Unkeepable_Message(QStringLiteral("x") + QChar(0xFFFF), texts_),
                 QStringLiteral("character U+FFFF cannot be kept in a project file"));
    }

    void header_and_problem_texts() {
        const QStringList titles{"Enable", "Type"};
        // Titles are compared ignoring case and surrounding blanks. A wrong or missing title is
        // reported at its column with the title required, and an extra field at its column with
        // both counts.
        QVERIFY(!project::Check_Header({1, {" enable", "TYPE "}}, titles, texts_));
        QCOMPARE(*project::Check_Header({1, {"Enable", "Kind"}}, titles, texts_),
                 (Csv_Problem{1, 2, "the column title must be \"Type\""}));
        QCOMPARE(*project::Check_Header({1, {"Enable"}}, titles, texts_),
                 (Csv_Problem{1, 2, "the column title must be \"Type\""}));
        QCOMPARE(*project::Check_Header({1, {"Enable", "Type", "More"}}, titles, texts_),
                 (Csv_Problem{1, 3, "3 fields where the point list has 2"}));
        QCOMPARE(project::Problem_List({{4, 2, "bad %1"}, {0, 0, "whole"}}, texts_),
                 QStringLiteral("line 4, column 2: bad %1\nwhole"));
    }

    void reads_files_within_the_limit() {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.csv");
        // Read_Csv_File returns an empty string on success with bytes filled in. Otherwise it
        // returns a message: over the limit, missing file, or a folder.
        QVERIFY(Write_Test_File(path, "a,b\r\n"));
        QByteArray bytes;
        QCOMPARE(project::Read_Csv_File(path, bytes, texts_), QString());
        QCOMPARE(bytes, QByteArray("a,b\r\n"));
        project::Csv_Limits limits;
        limits.Max_Bytes = 4;
        QVERIFY(project::Read_Csv_File(path, bytes, texts_, limits).contains("larger than 4"));
        QVERIFY(!project::Read_Csv_File(dir.filePath("none.csv"), bytes, texts_).isEmpty());
        QVERIFY(project::Read_Csv_File(dir.path(), bytes, texts_).contains("not a regular file"));
    }
};

QTEST_GUILESS_MAIN(Test_Csv)
#include "test_csv.moc"
