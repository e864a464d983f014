/*
 * Tests the XML file layer built on pugixml. Parsing bytes gives a Load_Status and, on failure, an
 * error that begins with the file name and gives a line and column. The tests read child text,
 * numbers, flags and attributes with defaults, and save a document so that it loads back with the
 * same values. Most rows list markup and encodings that must be refused or must be read, values
 * that cannot be saved, and limits on file size and document memory. Piecewise_Buffer feeds
 * Read_At_Most small pieces from a device whose size is either known or unknown.
 */
#include "project/xml_file.h"
#include "support/built_in_texts.h"
#include "support/temp_files.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

/// Bytes handed out at most 1000 a read, by a device that may say it is sequential (a pipe,
/// whose size is unknown) or not (a file).
class Piecewise_Buffer : public QIODevice {
public:
    // sequential decides whether size() reports the data length or 0.
    Piecewise_Buffer(const QByteArray& data, bool sequential)
        : data_(data), sequential_(sequential) {}
    bool isSequential() const override { return sequential_; }
    // A pipe-like device reports 0, so a reader cannot size its buffer in advance.
    qint64 size() const override { return sequential_ ? 0 : data_.size(); }

protected:
    // Hands out the smallest of what was asked, 1000 and what is left. 2500 bytes come as 1000,
    // 1000 and 500, and after that 0, which QIODevice takes as the end of the data.
    qint64 readData(char* data, qint64 most) override {
        const qint64 n = std::min<qint64>({most, 1000, data_.size() - at_});
        std::memcpy(data, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    // The device only reads: every write fails with -1.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    // The offset of the next byte to hand out.
    qint64 at_ = 0;
    bool sequential_;
};

class Test_Xml_File : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An element that is present but empty reads as empty text, while a missing element gives the
    // default. Child_Int falls back to its default for empty or non-numeric text such as "x1".
    // Child_Flag reads "1" as true, and "true" or a missing element as false.
    void record_values_with_defaults() {
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Parse_Xml("<Par_Gen><B>7</B><A></A><C>x1</C><F>true</F><G>1</G>"
                                    "<B>9</B></Par_Gen>",
                                    "ParGen.xml", doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        const pugi::xml_node root = project::Root_Node(doc);
        QCOMPARE(project::Child_Text(root, "A", "def"), QString());
        QCOMPARE(project::Child_Text(root, "Missing", "def"), QStringLiteral("def"));
        QCOMPARE(project::Child_Int(root, "B", 3), 7); // first match counts
        QCOMPARE(project::Child_Int(root, "A", 3), 3);
        QCOMPARE(project::Child_Int(root, "C", 3), 3);
        QCOMPARE(project::Child_Flag(root, "F"), false);
        QCOMPARE(project::Child_Flag(root, "G"), true);
        QCOMPARE(project::Child_Flag(root, "Missing"), false);
    }

    // Rows are read in document order, and a row without the attribute gives the default.
    void table_rows_by_position() {
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Parse_Xml("<HART><HART_Variables><row a=\"1\"/><row/></HART_Variables>"
                                    "</HART>",
                                    "HART_Variables.xml", doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        const pugi::xml_node table = project::Child(project::Root_Node(doc), "HART_Variables");
        QStringList values;
        for (pugi::xml_node row : table.children("row"))
            values << project::Attr_Text(row, "a", "none");
        QCOMPARE(values, QStringList({"1", "none"}));
    }

    void parse_error_names_file_and_position() {
        pugi::xml_document doc;
        QString error;
        QCOMPARE(
            project::Parse_Xml("<Par_Gen>\n<A>1</B>", "ParGen.xml", doc, error, Built_In_Texts()),
            project::Load_Status::Failed);
        QVERIFY2(error.startsWith("ParGen.xml: line 2"), qPrintable(error));
    }

    // A missing file is told apart from a broken one: it gives Missing and leaves the error empty.
    void missing_file_is_not_an_error() {
        QTemporaryDir dir;
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Load_Xml_File(dir.filePath("none.xml"), doc, error, Built_In_Texts()),
                 project::Load_Status::Missing);
        QVERIFY(error.isEmpty());
    }

    // The saved bytes start with the root element and have no XML declaration. The version comment
    // comes after the closing root tag. The é comes back after loading, and saving the reloaded
    // document gives the same bytes again.
    void write_root_then_comment_without_declaration() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        pugi::xml_document doc;
        pugi::xml_node root = project::New_Document(doc, "Par_Gen");
        project::Add_Text_Child(root, "Name", QStringLiteral("caf\u00E9"));
        QCOMPARE(project::Save_Xml_File(doc, path, Built_In_Texts()), QString());
        const QByteArray bytes = Read_Test_File(path);
        QVERIFY2(bytes.startsWith("<Par_Gen>"), bytes.constData());
        QVERIFY(bytes.indexOf("</Par_Gen>") < bytes.indexOf("<!--SW_VERSION = 1.002-->"));

        pugi::xml_document again;
        QString error;
        QCOMPARE(project::Load_Xml_File(path, again, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        QCOMPARE(project::Child_Text(project::Root_Node(again), "Name", {}),
                 QStringLiteral("caf\u00E9"));
        // Saving the same content twice gives the same bytes.
        QCOMPARE(project::Save_Xml_File(again, path, Built_In_Texts()), QString());
        QCOMPARE(Read_Test_File(path), bytes);
    }

    // Every string in message must appear in the error. Lines and columns count from 1, and
    // columns count characters. In the UTF-16 surrogate row, "<P>" takes columns 1 to 3 after the
    // mark and the lone surrogate is column 4.
    void refused_text_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("message");
        QTest::newRow("byte not UTF-8, no declaration")
            << QByteArray("<P>\n<M>Temp \xB0"
                          "C</M></P>")
            << QStringList{"line 2, column 9", "B0", "UTF-8"};
        QTest::newRow("UTF-8 cut short at the end")
            << QByteArray("<P><M>\xC3") << QStringList{"line 1, column 7", "C3"};
        QTest::newRow("byte windows-1252 leaves unassigned")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<P>\x81</P>")
            << QStringList{"line 2, column 4", "81", "windows-1252"};
        QTest::newRow("byte beyond US-ASCII")
            << QByteArray("<?xml version='1.0' encoding='US-ASCII'?><P>\xE9</P>")
            << QStringList{"column 45", "E9", "US-ASCII"};
        QTest::newRow("encoding we cannot read")
            << QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><P/>")
            << QStringList{"\"Shift_JIS\" is not supported"};
        QTest::newRow("UTF-16 declared without its mark")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><P/>")
            << QStringList{"declares UTF-16"};
        // The length is given because the bytes hold zeros: the 2-byte mark, six bytes of "<P>",
        // the 2-byte surrogate and eight bytes of "</P>" make 18.
        QTest::newRow("UTF-16 lone surrogate")
            << QByteArray("\xFF\xFE<\0P\0>\0\x00\xD8<\0/\0P\0>\0", 18)
            << QStringList{"line 1, column 4", "UTF-16"};
        // The 11 bytes leave a final UTF-16 unit that has only one of its two bytes.
        QTest::newRow("UTF-16 ends inside a character")
            << QByteArray("\xFE\xFF\0<\0P\0/\0>\0", 11) << QStringList{"ends inside"};
        QTest::newRow("two root elements")
            << QByteArray("<P/>\n<Q/>") << QStringList{"line 2, column 1", "second root"};
        QTest::newRow("text beside the root") << QByteArray("<P/>junk") << QStringList{"text"};
        // The comment fills columns 1 to 10, so the error is reported at the end of the input.
        QTest::newRow("only a comment")
            << QByteArray("<!-- c -->") << QStringList{"column 11", "No document element"};
        // "<P><M>a " takes 8 columns, so the ampersand is column 9.
        QTest::newRow("raw ampersand")
            << QByteArray("<P><M>a & b</M></P>") << QStringList{"line 1, column 9", "&amp;"};
        QTest::newRow("unknown entity")
            << QByteArray("<P><M a=\"&foo;\"/></P>") << QStringList{"column 10"};
        QTest::newRow("character reference to nothing")
            << QByteArray("<P>&#0;</P>") << QStringList{"column 4"};
        QTest::newRow("control character")
            << QByteArray("<P>a\x01</P>") << QStringList{"column 5", "control character 01"};
        // The length 9 keeps the bytes after the nul, and the nul itself is column 5.
        QTest::newRow("nul cutting the file short")
            << QByteArray("<P/>\0<Q/>", 9) << QStringList{"column 5", "control character 00"};
        // What the parser lets pass although XML forbids it.
        QTest::newRow("attribute given twice")
            << QByteArray("<P>\n<row Position=\"0\" Bit='1' Position=\"1400\"/></P>")
            << QStringList{"line 2, column 27", "attribute Position is given twice"};
        QTest::newRow("< in an attribute value")
            << QByteArray("<P><row Mnemonic=\"a<b\"/></P>")
            << QStringList{"line 1, column 20", "\"<\" is not allowed in an attribute value"};
        QTest::newRow("-- inside a comment")
            << QByteArray("<P><!-- a -- b --></P>")
            << QStringList{"line 1, column 11", "\"--\" is not allowed inside a comment"};
        QTest::newRow("comment ending in --->")
            << QByteArray("<P><!-- a ---></P>") << QStringList{"line 1, column 11", "\"--\""};
        QTest::newRow("]]> in text")
            << QByteArray("<P><M>a]]>b</M></P>")
            << QStringList{"line 1, column 8", "\"]]>\" is not allowed in text"};
        QTest::newRow("XML declaration after the start")
            << QByteArray("<P/>\n<?xml version=\"1.0\"?>")
            << QStringList{"line 2, column 1", "\"<?xml\" is allowed only once"};
        // A single blank before the declaration already puts it after the start.
        QTest::newRow("XML declaration after a blank")
            << QByteArray(" <?xml version=\"1.0\"?><P/>") << QStringList{"line 1, column 2"};
        QTest::newRow("XML declaration inside the root")
            << QByteArray("<P><?xml version=\"1.0\"?></P>") << QStringList{"column 4"};
        // The target is matched in any mix of case, so "XmL" is reserved too.
        QTest::newRow("reserved target in other letters")
            << QByteArray("<P><?XmL x?></P>") << QStringList{"column 4", "<?xml"};
        QTest::newRow("DOCTYPE after the root")
            << QByteArray("<P/>\n<!DOCTYPE P>")
            << QStringList{"line 2, column 1", "\"<!DOCTYPE\" is allowed only once"};
        QTest::newRow("second DOCTYPE")
            << QByteArray("<!DOCTYPE P><!DOCTYPE P><P/>") << QStringList{"column 13", "DOCTYPE"};
    }

    // Each row is markup that must load, together with the text that <M> must hold.
    void sound_markup_is_read_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // of <M>
        // A "]>" inside a comment or inside an entity value does not end the DOCTYPE.
        QTest::newRow("declaration at the start, DOCTYPE before the root")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE P [\n<!-- ] > -->\n"
                          "<!ENTITY e \"]>\">]>\n<P><M>x</M></P>")
            << "x";
        QTest::newRow("empty comment, hyphens in text")
            << QByteArray("<P><!----><M>a--b</M><!-- - --></P>") << "a--b";
        // "]]>" is refused only in text, so it passes in an attribute value. The CDATA section
        // ends at its first "]]>", so it holds "<]]", and "&gt;" then adds ">", giving "]] ><]]>".
        QTest::newRow("brackets in text and values, CDATA")
            << QByteArray("<P a=\"]]>\" b='x>y' c=\"&lt;\"><M>]] ><![CDATA[<]]]]>&gt;</M></P>")
            << "]] ><]]>";
        // Only the target xml itself is reserved, so xml-stylesheet and xmlfoo pass.
        QTest::newRow("other processing instructions")
            << QByteArray("<?xml-stylesheet href=\"a\"?><P><?xmlfoo?><M>v</M></P>") << "v";
        QTest::newRow("blanks around =, same name in two elements")
            << QByteArray("<P a = \"1\"><M a=\"1\">w</M></P>") << "w";
    }

    void sound_markup_is_read() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Parse_Xml(bytes, "ParGen.xml", doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        QCOMPARE(project::Child_Text(project::Root_Node(doc), "M", {}), text);
    }

    // Each value is tried once in an element and once in an attribute. where is the path the error
    // must name, and row[2] counts rows from 1.
    void values_a_file_cannot_keep_are_not_saved_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("as_attribute");
        QTest::addColumn<QString>("where");
        for (const bool attribute : {false, true}) {
            const QString where = attribute ? "/P/T/row[2]/@Mnemonic" : "/P/Web_Password";
            const auto add = [&](const char* name, const QString& value) {
                QTest::addRow("%s %s", attribute ? "attribute" : "element", name)
                    << value << attribute << where;
            };
            add("escape", QStringLiteral("pass\x1bword"));
            add("form feed", QStringLiteral("a\x0c"));
            add("nul", QString("a") + QChar(0) + "b");
            add("U+FFFE", QString("a") + QChar(0xFFFE));
            add("U+FFFF", QString(QChar(0xFFFF)));
            add("lone surrogate", QString("a") + QChar(0xD800) + "b");
        }
    }

    // The file already holds "<P/>", so a refused save can be shown to leave it untouched. The
    // first row keeps a value that can be saved, so the error must point at the second row.
    void values_a_file_cannot_keep_are_not_saved() {
        QFETCH(QString, value);
        QFETCH(bool, as_attribute);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        QVERIFY(Write_Test_File(path, "<P/>"));
        pugi::xml_document doc;
        pugi::xml_node root = project::New_Document(doc, "P");
        pugi::xml_node table = root.append_child("T");
        project::Set_Attr(table.append_child("row"), "Mnemonic", "sound");
        project::Set_Attr(table.append_child("row"), "Mnemonic",
                          as_attribute ? value : QStringLiteral("sound"));
        project::Add_Text_Child(root, "Web_Password", as_attribute ? QStringLiteral("x") : value);
        const QString error = project::Save_Xml_File(doc, path, Built_In_Texts());
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY2(error.contains(where + " holds a character that the file cannot keep"),
                 qPrintable(error));
        QCOMPARE(Read_Test_File(path), QByteArray("<P/>"));
    }

    void values_a_file_keeps_come_back_the_same() {
        // Tab, line feed, carriage return, C1 characters, a leading U+FEFF,
        // markup characters and characters beyond the first plane all load again as they were.
        const QStringList values{QStringLiteral("a\tb\nc"), QStringLiteral(" \n "),
                                 QString("x") + QChar(0x85) + QChar(0x9F) + QChar(0xFFFD),
                                 QString(QChar(0xFEFF)) + QStringLiteral("starts like a mark"),
                                 QStringLiteral("<a> & \"b\" 'c' ]]> -- \U0001F525")};
        QTemporaryDir dir;
        const QString path = dir.filePath("T.xml");
        for (const QString& value : values) {
            pugi::xml_document doc;
            pugi::xml_node root = project::New_Document(doc, "P");
            // The trailing carriage returns must load back as they were, and not be turned into
            // line feeds.
            project::Add_Text_Child(root, "M", value + QStringLiteral("\r\n\r"));
            project::Set_Attr(root.append_child("row"), "A", value + QStringLiteral("\r"));
            QCOMPARE(project::Save_Xml_File(doc, path, Built_In_Texts()), QString());
            pugi::xml_document read;
            QString error;
            QCOMPARE(project::Load_Xml_File(path, read, error, Built_In_Texts()),
                     project::Load_Status::Loaded);
            const pugi::xml_node loaded = project::Root_Node(read);
            QCOMPARE(project::Child_Text(loaded, "M", {}), value + QStringLiteral("\r\n\r"));
            QCOMPARE(project::Attr_Text(loaded.child("row"), "A", {}),
                     value + QStringLiteral("\r"));
        }
    }

    // After a failed parse the document has no root, so nothing half-read is left in it.
    void refused_text() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, message);
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Parse_Xml(bytes, "ParGen.xml", doc, error, Built_In_Texts()),
                 project::Load_Status::Failed);
        QVERIFY2(error.startsWith("ParGen.xml: "), qPrintable(error));
        for (const QString& part : message)
            QVERIFY2(error.contains(part), qPrintable(error));
        QVERIFY(!project::Root_Node(doc));
    }

    // Long runs of plain text are read a word of eight bytes at a time: a refused character
    // is found at every place of a word, after a long value.
    void refused_character_found_anywhere_in_a_long_value_data() {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("control character") << QByteArray("\x1f") << "control character 1F";
        QTest::newRow("raw ampersand") << QByteArray("& ") << "&amp;";
        // These are the UTF-8 bytes of U+FFFF.
        QTest::newRow("U+FFFF") << QByteArray("\xEF\xBF\xBF") << "U+FFFE or U+FFFF";
    }
    void refused_character_found_anywhere_in_a_long_value() {
        QFETCH(QByteArray, refused);
        QFETCH(QString, message);
        // Sixteen lengths from 40 to 55 put the refused bytes at each of the eight places in a
        // word twice. "<P><M>" takes 6 columns, so with 40 x characters before it the refused
        // character is column 47.
        for (int before = 40; before < 56; ++before) {
            const QByteArray bytes = "<P><M>" + QByteArray(before, 'x') + refused + "</M></P>";
            pugi::xml_document doc;
            QString error;
            QCOMPARE(project::Parse_Xml(bytes, "ParGen.xml", doc, error, Built_In_Texts()),
                     project::Load_Status::Failed);
            const QString column = QStringLiteral("column %1:").arg(7 + before);
            QVERIFY2(error.contains(column) && error.contains(message), qPrintable(error));
        }
    }

    void declared_encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString temp = QStringLiteral("Temp \u00B0C");
        // windows-1252 reads byte 0x80 as the euro sign and 0xB0 as the degree sign. ISO-8859-1
        // reads 0x80 as U+0080, and the encoding name matches in any case.
        QTest::newRow("windows-1252")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><P><M>\x80 Temp \xB0"
                          "C</M></P>")
            << QStringLiteral("\u20AC ") + temp;
        QTest::newRow("ISO-8859-1, single quotes, any case")
            << QByteArray("<?xml version='1.0' encoding='iso-8859-1' ?><P><M>\x80 Temp \xB0"
                          "C</M></P>")
            << QStringLiteral("\u0080 ") + temp;
        QTest::newRow("UTF-8 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><M>Temp \xC2\xB0"
                          "C</M></P>")
            << temp;
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF<P><M>Temp \xC2\xB0"
                                                  "C</M></P>")
                                    << temp;
        const QString xml = QStringLiteral("<P><M>Temp \u00B0C \U0001F600</M></P>");
        // Writes each UTF-16 unit of xml as two bytes in the chosen order, after the mark if there
        // is one. The emoji takes two units.
        const auto utf16 = [&](bool big, bool mark) {
            QByteArray bytes = mark ? QByteArray(big ? "\xFE\xFF" : "\xFF\xFE") : QByteArray();
            for (const QChar c : xml) {
                const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
                bytes += big ? QByteArray(1, high) + low : QByteArray(1, low) + high;
            }
            return bytes;
        };
        // mid(6, 10) skips the 6 units of "<P><M>" and takes "Temp " (5), "°C" (2), a blank (1)
        // and the emoji (2).
        QTest::newRow("UTF-16LE mark") << utf16(false, true) << xml.mid(6, 10);
        // UTF-16 in big-endian order is still read without a mark.
        QTest::newRow("UTF-16BE without mark") << utf16(true, false) << xml.mid(6, 10);
        // The length 4 keeps the zero bytes of the UTF-32LE mark. Each code point follows as four
        // bytes, lowest first.
        QByteArray utf32("\xFF\xFE\0\0", 4);
        for (const char32_t c : xml.toUcs4())
            for (int i = 0; i < 4; ++i)
                utf32 += char((c >> (8 * i)) & 0xFF);
        QTest::newRow("UTF-32LE mark") << utf32 << xml.mid(6, 10);
    }

    void declared_encodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Parse_Xml(bytes, "ParGen.xml", doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        QCOMPARE(project::Child_Text(project::Root_Node(doc), "M", {}), text);
    }

    // Byte E9 of the ISO-8859-1 file loads as é. The save writes it back as the UTF-8 bytes C3 A9,
    // and loading again gives the same text.
    void latin1_file_saved_back_as_utf8() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        QVERIFY(Write_Test_File(path,
                                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                "<Par_Gen><Eth_Conn_Device_Name>Caf\xE9</Eth_Conn_Device_Name>"
                                "</Par_Gen>"));
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Load_Xml_File(path, doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        QCOMPARE(project::Save_Xml_File(doc, path, Built_In_Texts()), QString());
        QVERIFY(Read_Test_File(path).contains("Caf\xC3\xA9<"));
        QCOMPARE(project::Load_Xml_File(path, doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        QCOMPARE(project::Child_Text(project::Root_Node(doc), "Eth_Conn_Device_Name", {}),
                 QStringLiteral("Caf\u00E9"));
    }

    // An element's text joins its text and CDATA pieces and skips comments, so "47" and "808" read
    // as 47808 and "AB", "C<D" and "EF" as ABC<DEF.
    void element_text_is_all_its_pieces() {
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Parse_Xml("<Par_Gen><BACnet_PORT>47<!-- x -->808</BACnet_PORT>"
                                    "<BACnet_NAME_STA>AB<![CDATA[C<D]]>EF</BACnet_NAME_STA>"
                                    "<F><!-- on -->1</F></Par_Gen>",
                                    "ParGen.xml", doc, error, Built_In_Texts()),
                 project::Load_Status::Loaded);
        const pugi::xml_node root = project::Root_Node(doc);
        QCOMPARE(project::Child_Int(root, "BACnet_PORT", 0), 47808);
        QCOMPARE(project::Child_Text(root, "BACnet_NAME_STA", {}), QStringLiteral("ABC<DEF"));
        QCOMPARE(project::Child_Flag(root, "F"), true);
    }

    void files_that_are_not_read_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("larger than 64 MB") << "sparse"
                                           << "larger than 64 MB";
        QTest::newRow("link to a device") << "device"
                                          << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("link to nothing") << "dangling"
                                         << "does not exist";
    }

    void files_that_are_not_read() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("HART_Variables.xml");
        if (kind == "sparse") {
            QFile file(path);
            // resize makes the file 65 MB long without any data being written, which puts it past
            // the 64 MB limit.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(65 * 1024 * 1024));
        } else if (kind == "device") {
            // The device is reached through a link, so the link is followed before the file type
            // is judged.
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            // The link dangles, because gone.xml is never created.
            QVERIFY(QFile::link(dir.filePath("gone.xml"), path));
        }
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Load_Xml_File(path, doc, error, Built_In_Texts()),
                 project::Load_Status::Failed);
        // The error begins with the path in native separators.
        QVERIFY2(error.startsWith(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void millions_of_empty_rows_are_refused() {
        // 50 MB of empty rows would take gigabytes as a document.
        QTemporaryDir dir;
        const QString path = dir.filePath("HART_Variables.xml");
        // 1024 * 1024 copies of the 6-byte row make 6 MB. Eight writes give 48 MB, which stays
        // under the 64 MB file limit, so the refusal comes from the memory the document would
        // take.
        QByteArray rows("<row/>");
        rows = rows.repeated(1024 * 1024);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<HART><HART_Variables>");
        for (int i = 0; i < 8; ++i)
            file.write(rows);
        file.write("</HART_Variables></HART>");
        file.close();
        pugi::xml_document doc;
        QString error;
        QCOMPARE(project::Load_Xml_File(path, doc, error, Built_In_Texts()),
                 project::Load_Status::Failed);
        QVERIFY2(error.contains("more than 64 MB of memory"), qPrintable(error));
        // A smaller budget shows the same at any size.
        QCOMPARE(project::Parse_Xml("<HART>" + QByteArray("<row/>").repeated(20000) + "</HART>",
                                    "HART_Variables.xml", doc, error, Built_In_Texts(),
                                    {1024 * 1024, 64 * 1024}),
                 project::Load_Status::Failed);
        QVERIFY2(error.contains("more than 64 KB of memory"), qPrintable(error));
    }

    // Each size is tried once on a device of known size and once on one of unknown size.
    void read_at_most_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("sequential"); // a pipe: no size known beforehand
        for (const bool sequential : {false, true}) {
            const char* kind = sequential ? "pipe" : "file";
            QTest::addRow("%s: empty", kind) << qint64(0) << qint64(100000) << sequential;
            QTest::addRow("%s: at the limit", kind)
                << qint64(100000) << qint64(100000) << sequential;
            QTest::addRow("%s: one past the limit", kind)
                << qint64(100001) << qint64(100000) << sequential;
            QTest::addRow("%s: far past the limit", kind)
                << qint64(300000) << qint64(100000) << sequential;
            // A small file must not cost the limit's worth of memory on every read.
            QTest::addRow("%s: small, 64 MB limit", kind)
                << qint64(10) << qint64(64 * 1024 * 1024) << sequential;
        }
    }

    void read_at_most() {
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(bool, sequential);
        // Left uninitialized because every byte is filled next.
        QByteArray source(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            source[i] = char(i * 7);
        Piecewise_Buffer device(source, sequential);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QByteArray bytes;
        QVERIFY(project::Read_At_Most(device, limit, bytes));
        // Read_At_Most keeps one byte past the limit, so a caller can tell a source larger than
        // the limit from one exactly at it. Sources of 100001 or 300000 bytes both give 100001
        // bytes.
        QCOMPARE(bytes, source.left(std::min(size, limit + 1)));
        // The buffer may not grow much beyond what was read, so a 10-byte source does not reserve
        // the 64 MB limit.
        QVERIFY2(bytes.capacity() <= std::max<qint64>(size, 0) + 1024 * 1024,
                 qPrintable(QString::number(bytes.capacity())));
    }

    void save_into_missing_folder_reports_error() {
        QTemporaryDir dir;
        // The folder sub does not exist, so the save must fail and return an error.
        const QString path = dir.filePath("sub/ParGen.xml"); // folder missing: cannot write
        pugi::xml_document doc;
        project::New_Document(doc, "Par_Gen");
        QVERIFY(!project::Save_Xml_File(doc, path, Built_In_Texts()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(Test_Xml_File)
#include "test_xml_file.moc"
