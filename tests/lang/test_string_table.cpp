/*
 * Checks lang::String_Table, a table of 2900 texts indexed by number. The table can be changed in
 * three ways: Set for one entry, Apply_Lng_Lines for "STR<id> = text" lines, and Load_Lng_File for
 * a whole language file. Load_Default_Strings returns every entry to its built-in English text.
 * Split_Lines provides the line splitting, and Load_Language picks a file by language name inside
 * a folder, falling back to English and reporting the name it ended with. Each test builds its own
 * table, and files come from Write_Test_File in a fresh QTemporaryDir.
 */
#include "lang/string_table.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <QTest>

class Test_String_Table : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Valid numbers run from 0 to 2899. Number 2900, one past the end, yields a null QString
    // rather than a blank, so a caller can tell a missing entry from one holding " ".
    void defaults() {
        lang::String_Table table;
        QCOMPARE(table.Count(), 2900);
        QCOMPARE(table[9], QStringLiteral("None Configuration Opened "));
        QCOMPARE(table[18], QStringLiteral("Error! Project not Valid"));
        QCOMPARE(table[57], QStringLiteral(" "));
        QCOMPARE(table[2899], QStringLiteral(" "));
        QCOMPARE(table[2900], QString());
    }

    // Built-in texts are kept character for character. That includes leading and trailing blanks,
    // the doubled ampersand that a Qt label shows as one, and printf-style placeholders left for
    // the caller to fill. Numbers with no text of their own hold a single blank.
    void default_texts_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("main window, trailing blank") << 9 << "None Configuration Opened ";
        QTest::newRow("main window, joined label")
            << 11 << "Opened Configuration of the Converter : ";
        QTest::newRow("main window hint") << 28 << "Set The HART Variables Access";
        QTest::newRow("new configuration message")
            << 106 << "Error! Name project is not valid because directory already exists";
        QTest::newRow("open configuration label") << 202 << "List of Avaliable Configurations";
        QTest::newRow("options, blanks both ends") << 317 << " to ";
        QTest::newRow("options page separator") << 306 << " / ";
        QTest::newRow("options check box")
            << 320 << "Jump into next field in the tables by pressing the Enter Key";
        QTest::newRow("communication title") << 400 << "Set Communication";
        QTest::newRow("communication hint")
            << 980 << "Insert teh Position in Data Array where save the HART Diagnostic";
        QTest::newRow("communication octet hint") << 932 << "Insert Fourth byte of Primary DNS";
        QTest::newRow("communication message, apostrophes")
            << 790
            << "Error BACnet!! BACnet Device Name is not correct (allowed characters are 'a'..'z' "
               "and '0'..'1')";
        QTest::newRow("communication message, trailing blank")
            << 981 << "Error HART Master!! Diagnostic Position must be between 0 and ";
        QTest::newRow("row paste message")
            << 1101 << "Error in the Copy values!!! Copy a valid row before Paste it";
        QTest::newRow("export overwrite question")
            << 1105 << "File already exists. Do you want to overwrite?";
        QTest::newRow("HART variables row prefix") << 1237 << "Error row ";
        QTest::newRow("HART variables header") << 1250 << "TimeOut";
        QTest::newRow("HART variables message") << 1246 << "!! Position Must be Between 0 and ";
        QTest::newRow("BACnet access, embedded quotes")
            << 1335
            << "!! [BACnet in Read] Length with variable \"Analog Input\" must be between 1 and 4";
        QTest::newRow("BACnet access write header") << 1362 << "Swap Word";
        QTest::newRow("BACnet access limit") << 1359 << "Error!! Too many Requests. Max requests ";
        QTest::newRow("engineering unit button") << 1408 << "Select Engineering Unit";
        QTest::newRow("device update check box") << 1518 << "Read Back";
        QTest::newRow("device update warning") << 1536 << "Device Not Found!";
        QTest::newRow("HART scan doubled ampersand") << 1601 << "Scan && Decode HART Network";
        QTest::newRow("HART scan status, placeholder")
            << 1625 << "Devices Search Started - Devices Found %d - Waiting...";
        QTest::newRow("HART scan label") << 1642 << "Num Devices";
        QTest::newRow("hint without text") << 1208 << " ";
        QTest::newRow("other model") << 2000 << " ";
    }

    void default_texts() {
        QFETCH(int, id);
        QFETCH(QString, expected);
        const lang::String_Table table;
        QCOMPARE(table[id], expected);
    }

    // Each row applies one line to a fresh table and checks one entry; a row expecting the default
    // text shows the whole line was ignored. The pilcrow marks where the text starts and ends, so
    // blanks next to it survive trimming. A lone pilcrow is the shown way to set an entry to an
    // empty string, since plain empty text is ignored.
    void language_lines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expected");
        const QString pilcrow(QChar(0x00B6));
        QTest::newRow("plain") << "STR15 = Nuova" << 15 << "Nuova";
        QTest::newRow("surrounding blanks trimmed") << "  STR15 =   Nuova  \t" << 15 << "Nuova";
        QTest::newRow("comment cut") << "STR15 = Nuova /#/ note" << 15 << "Nuova";
        // Only slash, hash, slash starts a comment; other runs of slashes and hashes stay in the
        // text.
        QTest::newRow("slashes before the comment kept")
            << "STR15 = a/b //# c/#/ note" << 15 << "a/b //# c";
        QTest::newRow("comment mark at the end") << "STR15 = x /#/" << 15 << "x";
        QTest::newRow("empty before comment ignored")
            << "STR15 = /#/ note" << 15 << "New Configuration";
        QTest::newRow("trailing blank kept by pilcrow")
            << "STR15 = Nuova " + pilcrow << 15 << "Nuova ";
        QTest::newRow("both pilcrows") << "STR15 = " + pilcrow + " x " + pilcrow << 15 << " x ";
        QTest::newRow("lone pilcrow empties") << "STR15 = " + pilcrow << 15 << "";
        QTest::newRow("lower-case prefix ignored") << "str15 = Nuova" << 15 << "New Configuration";
        QTest::newRow("prefix not first ignored") << "xSTR15 = Nuova" << 15 << "New Configuration";
        QTest::newRow("second equals kept") << "STR15 = a=b" << 15 << "a=b";
        // Without a blank before "=", the last digit of the number is lost: "STR12=Uno" is read as
        // number 1, so entry 1 becomes "Uno" while entry 12 keeps its default, as the next row
        // checks.
        QTest::newRow("no blank before equals loses a digit") << "STR12=Uno" << 1 << "Uno";
        QTest::newRow("no blank: entry 12 untouched") << "STR12=Uno" << 12 << "Information";
        QTest::newRow("no equals") << "STR15 Nuova" << 15 << "New Configuration";
        QTest::newRow("id not a number") << "STR1x = Nuova" << 1 << "Step 1";
        QTest::newRow("empty text ignored") << "STR15 =   " << 15 << "New Configuration";
        // Numbers outside 0..2899 are ignored: "STR2900" leaves the last entry its blank, and
        // "STR-1" changes nothing, checked on entry 0.
        QTest::newRow("id 2899 accepted") << "STR2899 = last" << 2899 << "last";
        QTest::newRow("id 2900 ignored") << "STR2900 = x" << 2899 << " ";
        QTest::newRow("negative id ignored") << "STR-1 = x" << 0 << "Begin";
    }

    void language_lines() {
        QFETCH(QString, line);
        QFETCH(int, id);
        QFETCH(QString, expected);
        lang::String_Table table;
        table.Apply_Lng_Lines({line});
        QCOMPARE(table[id], expected);
        // Checked after every row: no line, valid or not, adds or removes entries.
        QCOMPARE(table.Count(), 2900);
    }

    void later_line_wins_and_others_keep_defaults() {
        lang::String_Table table;
        // Lines are applied in order, so the second assignment to 15 replaces the first, and a
        // line without the prefix is skipped without stopping the rest.
        table.Apply_Lng_Lines({"STR15 = A", "heading", "STR15 = B"});
        QCOMPARE(table[15], QStringLiteral("B"));
        QCOMPARE(table[16], QStringLiteral("Open Configuration"));
    }

    // Each row lists, separated by commas, the changes made to entry 15 before the reset; every
    // kind of change, alone or combined, must be undone by Load_Default_Strings.
    void defaults_come_back_after_any_change_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("one entry set") << "set";
        QTest::newRow("language lines") << "lines";
        QTest::newRow("language file") << "file";
        QTest::newRow("changed twice") << "set,lines";
    }

    void defaults_come_back_after_any_change() {
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString path = dir.filePath("Italiano.lng");
        QVERIFY(Write_Test_File(path, "STR15 = Nuova"));
        lang::String_Table table;
        table.Load_Default_Strings(); // a second reset of an unchanged table changes nothing
        QCOMPARE(table[15], QStringLiteral("New Configuration"));
        for (const QString& step : change.split(u',')) {
            if (step == "set")
                table.Set(15, QStringLiteral("Nuova"));
            else if (step == "lines")
                table.Apply_Lng_Lines({"STR15 = Nuova"});
            else
                QVERIFY(table.Load_Lng_File(path));
            QCOMPARE(table[15], QStringLiteral("Nuova"));
        }
        table.Load_Default_Strings();
        QCOMPARE(table[15], QStringLiteral("New Configuration"));
        QCOMPARE(table.Count(), 2900);
    }

    // Split_Lines ends a line at CR LF, at a lone CR and at a lone LF, and returns one more piece
    // than there are line ends. Empty text gives one empty line, and text ending in a line end
    // gives a final empty piece. In "\r\r\n" the first CR stands alone and the CR LF counts once,
    // so two ends give three empty pieces; "\n\r" is two ends, LF then CR.
    void lines_of_a_file_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("lf, last ended") << "a\nb\n" << QStringList{"a", "b", ""};
        QTest::newRow("cr lf") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("cr alone") << "a\rb" << QStringList{"a", "b"};
        QTest::newRow("cr before cr lf") << "\r\r\n" << QStringList{"", "", ""};
        QTest::newRow("lf cr is two ends") << "a\n\rb" << QStringList{"a", "", "b"};
    }

    void lines_of_a_file() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(lang::Split_Lines(text), lines);
    }

    // The same two lines are written in four encodings, each with its own line end. The UTF-16
    // rows start with their byte-order marks and split each UTF-16 unit into low and high bytes:
    // low byte first for little-endian, high byte first for big-endian. The 8-bit row has no mark
    // and holds a byte that is not valid UTF-8, which must still read as U+00C0.
    void encodings_and_line_ends_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray utf16le("\xFF\xFE", 2);
        for (QChar c : QStringLiteral("STR15 = \u00C0b\r\nSTR16 = c"))
            utf16le += char(c.unicode() & 0xFF), utf16le += char(c.unicode() >> 8);
        QByteArray utf16be("\xFE\xFF", 2);
        for (QChar c : QStringLiteral("STR15 = \u00C0b\rSTR16 = c"))
            utf16be += char(c.unicode() >> 8), utf16be += char(c.unicode() & 0xFF);
        QTest::newRow("utf-8 bom, lf") << QByteArray("\xEF\xBB\xBFSTR15 = \xC3\x80"
                                                     "b\nSTR16 = c");
        QTest::newRow("8-bit, cr") << QByteArray("STR15 = \xC0"
                                                 "b\rSTR16 = c");
        QTest::newRow("utf-16le, crlf") << utf16le;
        QTest::newRow("utf-16be, cr") << utf16be;
    }

    void encodings_and_line_ends() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("Test.lng");
        QVERIFY(Write_Test_File(path, bytes));
        lang::String_Table table;
        QVERIFY(table.Load_Lng_File(path));
        QCOMPARE(table[15], QStringLiteral("\u00C0b"));
        QCOMPARE(table[16], QStringLiteral("c"));
    }

    // Load_Language reads <folder>/<name>.lng. When that file is missing, as in this empty folder,
    // name becomes "English" and the table keeps its defaults, since no English.lng exists here
    // either.
    void load_language_fallbacks() {
        QTemporaryDir dir;
        lang::String_Table table;
        QString name = QStringLiteral("Italiano");
        lang::Load_Language(table, dir.path(), name);
        QCOMPARE(name, QStringLiteral("English"));
        QCOMPARE(table[15], QStringLiteral("New Configuration"));

        QVERIFY(Write_Test_File(dir.filePath("Italiano.lng"), "STR15 = Nuova\nSTR16 = Apri"));
        QVERIFY(Write_Test_File(dir.filePath("Deutsch.lng"), "STR16 = Offnen"));
        name = QStringLiteral("Italiano");
        lang::Load_Language(table, dir.path(), name);
        QCOMPARE(table[15], QStringLiteral("Nuova"));
        // A file lacking an entry shows English there, never the previous language.
        name = QStringLiteral("Deutsch");
        lang::Load_Language(table, dir.path(), name);
        QCOMPARE(name, QStringLiteral("Deutsch"));
        QCOMPARE(table[15], QStringLiteral("New Configuration"));
        QCOMPARE(table[16], QStringLiteral("Offnen"));
    }

    void language_names_are_plain_names_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../Outside";
        QTest::newRow("absolute") << "OUTSIDE_ABSOLUTE";
        QTest::newRow("backslash") << "..\\Outside";
    }

    // A name that climbs out of the folder, is an absolute path or contains a backslash is refused
    // like a missing file. Name becomes "English" and LANGUAGE/English.lng is loaded, so entry 15
    // reads "English file", not "Outside". The absolute row needs the temporary folder's path, so
    // its marker is replaced before the call.
    void language_names_are_plain_names() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString language = dir.filePath("LANGUAGE");
        QVERIFY(Write_Test_File(dir.filePath("Outside.lng"), "STR15 = Outside"));
        QVERIFY(Write_Test_File(QDir(language).filePath("English.lng"), "STR15 = English file"));
        if (name == "OUTSIDE_ABSOLUTE")
            name = dir.filePath("Outside");
        lang::String_Table table;
        lang::Load_Language(table, language, name);
        QCOMPARE(name, QStringLiteral("English"));
        QCOMPARE(table[15], QStringLiteral("English file"));
    }

    // A file that exists but cannot be read is not treated as missing: unlike the fallback, name
    // stays as given and the table is untouched.
    void unreadable_file_leaves_table_and_name() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Broken.lng"))); // a folder cannot be read as a file
        lang::String_Table table;
        QString name = QStringLiteral("Broken");
        lang::Load_Language(table, dir.path(), name);
        QCOMPARE(name, QStringLiteral("Broken"));
        QCOMPARE(table[15], QStringLiteral("New Configuration"));
    }

    // Load_Lng_File returns false for a file that never ends and for one larger than
    // Max_Lng_File_Size. The large file holds a valid line followed by Max_Lng_File_Size blanks,
    // so it passes the limit by that line's length. Entry 15 keeping its default shows that the
    // valid line was not applied.
    void endless_or_oversized_files_are_not_read() {
        // A link to a device that never ends would be read until memory runs out.
        QTemporaryDir dir;
        lang::String_Table table;
        QVERIFY(QFile::link("/dev/zero", dir.filePath("Zero.lng")));
        QVERIFY(!table.Load_Lng_File(dir.filePath("Zero.lng")));
        QByteArray big = "STR15 = Big\r\n";
        big.append(QByteArray(lang::String_Table::Max_Lng_File_Size, ' '));
        QVERIFY(Write_Test_File(dir.filePath("Big.lng"), big));
        QVERIFY(!table.Load_Lng_File(dir.filePath("Big.lng")));
        QCOMPARE(table[15], QStringLiteral("New Configuration"));
    }
};

// A core application without widgets is enough, as the table needs no GUI.
QTEST_GUILESS_MAIN(Test_String_Table)
#include "test_string_table.moc"
