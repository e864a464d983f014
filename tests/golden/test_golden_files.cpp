// The Demo Plant compiled and exported by quillon-cli, byte for byte against the files kept in
// tests/golden/demo-plant (remade on purpose by tools/remake-golden.sh). A difference is
// reported with its first offset and the field, record or column it lies in.

#include "image/bank_fields.h"
#include "lang/string_table.h"
#include "support/cli_runner.h"
#include "support/temp_files.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using namespace image;

// QUILLON_SOURCE_DIR names the source tree, so the golden files and the demo project are read from
// there and not from the build folder.
const QDir Source(QStringLiteral(QUILLON_SOURCE_DIR));
const QDir Golden(Source.filePath(QStringLiteral("tests/golden/demo-plant")));

// Uppercase hexadecimal offsets: 26 becomes "0x1A". The field-naming test looks for this same form
// in the report.
QString Hex(size_t offset) {
    return QStringLiteral("0x") + QString::number(offset, 16).toUpper();
}

// An empty suffix at the start of a field gives "(version text)", while 3 bytes in gives "(host
// name +3)".
QString Plus(size_t delta) {
    return delta == 0 ? QString() : QStringLiteral(" +%1").arg(delta);
}

/// The field of the parameter block that holds @p offset, named from the bank's field table.
QString Bank1_Field(size_t offset) {
    // Built once for all calls. A field with a label is named by its text in lower case; otherwise
    // its key is used with underscores turned into blanks. An offset outside every field falls
    // back to "parameter block".
    static const lang::String_Table texts;
    for (const Bank_Field& field : Bank1_Layout())
        if (offset >= field.offset && offset < field.offset + field.width) {
            const QString name = field.label ? texts.Text(field.label).toLower()
                                             : QString::fromLatin1(field.key).replace(u'_', u' ');
            return name + Plus(offset - field.offset);
        }
    return QStringLiteral("parameter block");
}

/// The section or record of bank 2 at @p offset; @p golden gives the HART record count.
QString Bank2_Field(size_t offset, const QByteArray& golden, bool long_names) {
    // Bank 2 holds, in order: the BACnet records (their number depends on long names), the
    // description area, fill up to BACnet_Area_Size, the HART header, the HART records and the
    // request bytes.
    const size_t records_end = BACnet_Record_Size * BACnet_Records_Written(long_names);
    if (offset < records_end)
        return QStringLiteral("BACnet object record %1").arg(offset / BACnet_Record_Size) +
               Plus(offset % BACnet_Record_Size);
    if (offset < records_end + Description_Area_Size)
        return QStringLiteral("description area") + Plus(offset - records_end);
    if (offset < BACnet_Area_Size)
        return QStringLiteral("fill after the description area") +
               Plus(offset - records_end - Description_Area_Size);
    // The offset taken from the start of the HART bank, which begins at BACnet_Area_Size.
    const size_t hart = offset - BACnet_Area_Size;
    if (hart < Hart_Header_Size)
        return QStringLiteral("HART bank header") + Plus(hart);
    // Reads the HART record count from the first four header bytes of the golden file, lowest byte
    // first: bytes 03 00 00 00 give 3. Bytes past the end of a short file are left out of the
    // count.
    size_t hart_records = 0;
    for (size_t i = 0; i < 4 && BACnet_Area_Size + i < static_cast<size_t>(golden.size()); ++i)
        hart_records |= size_t(uint8_t(golden[qsizetype(BACnet_Area_Size + i)])) << (8 * i);
    const size_t in_records = hart - Hart_Header_Size;
    // An offset of exactly one record size past the header reads "HART record 1" with no suffix.
    if (in_records < hart_records * Hart_Record_Size)
        return QStringLiteral("HART record %1").arg(in_records / Hart_Record_Size) +
               Plus(in_records % Hart_Record_Size);
    return QStringLiteral("HART request bytes") +
           Plus(in_records - hart_records * Hart_Record_Size);
}

/// Line, column and its header name of an EDE text at @p offset.
QString EDE_Field(size_t offset, const QByteArray& golden) {
    // The line number is one more than the count of newlines before the offset. The column is the
    // number of semicolons since the line start, counting from 0 and reported from 1.
    const QByteArray before = golden.left(static_cast<qsizetype>(offset));
    const qsizetype line_start = before.lastIndexOf('\n') + 1;
    const int line = static_cast<int>(before.count('\n')) + 1;
    const int column = static_cast<int>(before.mid(line_start).count(';'));
    QString name;
    // A line starting "# keyname" gives the column names once "# " is cut off. If there are
    // several such lines, the last one sets the name.
    for (const QByteArray& header : golden.split('\n'))
        if (header.startsWith("# keyname")) {
            const QList<QByteArray> names = header.mid(2).trimmed().split(';');
            if (column < names.size())
                name = QStringLiteral(" (%1)").arg(QString::fromLatin1(names[column]));
        }
    return QStringLiteral("line %1, column %2").arg(line).arg(column + 1) + name;
}

/// The first offset where @p written differs from @p golden, with the field it lies in.
QString First_Difference(const QString& file, const QByteArray& golden, const QByteArray& written,
                         bool long_names) {
    // Only the shorter length is compared. When one file is a prefix of the other, the offset is
    // that length, and the size note below reports the rest.
    const qsizetype common = std::min(golden.size(), written.size());
    qsizetype offset = 0;
    while (offset < common && golden[offset] == written[offset])
        ++offset;
    const auto at = static_cast<size_t>(offset);
    QString where;
    // Any file other than the two bank images is read as EDE text.
    if (file == QLatin1String("bank1.bin"))
        where = Bank1_Field(at);
    else if (file == QLatin1String("bank2.bin"))
        where = Bank2_Field(at, golden, long_names);
    else
        where = EDE_Field(at, golden);
    QString report = QStringLiteral("%1 differs at offset %2 (%3)").arg(file, Hex(at), where);
    if (golden.size() != written.size())
        report += QStringLiteral("; %1 bytes instead of %2").arg(written.size()).arg(golden.size());
    return report;
}

/// Only the time stamp changes from one export to the next; its form does not (the compact
/// layout writes "HH:mm:ss dd/MM/yyyy", the full layout "dd.MM.yyyy HH:mm:ss").
QByteArray Without_Time_Stamp(const QByteArray& ede) {
    // Each time stamp is replaced with its format pattern, so the golden CSV holds the pattern and
    // stays stable. The Latin-1 round trip maps bytes one to one, so no other byte changes.
    static const QRegularExpression compact(
        QStringLiteral("\r\nTIMESTAMP_OF_LAST_CHANGE;\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d{4};"));
    static const QRegularExpression full(QStringLiteral(
        "\r\nTIMESTAMP_OF_LAST_CHANGE;\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d;"));
    return QString::fromLatin1(ede)
        .replace(compact, QStringLiteral("\r\nTIMESTAMP_OF_LAST_CHANGE;HH:mm:ss dd/MM/yyyy;"))
        .replace(full, QStringLiteral("\r\nTIMESTAMP_OF_LAST_CHANGE;dd.MM.yyyy HH:mm:ss;"))
        .toLatin1();
}

} // namespace

class Test_Golden_Files : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString project_;
    // Set in initTestCase from the project file. It decides how many BACnet records Bank2_Field
    // expects.
    bool long_names_ = false;

private Q_SLOTS:
    // The project is copied: the compile writes its bin folder into the project.
    void initTestCase() {
        // The temporary folder and everything written into it are removed when the test object is
        // destroyed.
        QVERIFY(dir_.isValid());
        project_ = dir_.filePath(QStringLiteral("Demo Plant"));
        const QDir demo(Source.filePath(QStringLiteral("examples/Demo Plant")));
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(Write_Test_File(project_ + u'/' + name, Read_Test_File(demo.filePath(name))));
        // Long names are on when the project sets BACnet_Desc_Chars_Limit to 1.
        long_names_ = Read_Test_File(project_ + QStringLiteral("/ParGen.xml"))
                          .contains("<BACnet_Desc_Chars_Limit>1<");

        const QList<QStringList> commands{
            {"compile", project_},
            {"ede", project_, dir_.filePath("ede-compact.csv")},
            {"ede", project_, dir_.filePath("ede-full.csv"), "--full-layout"},
        };
        // The commands run in list order. A non-zero exit stops initTestCase with the command's
        // error output, and Qt then skips the test functions.
        for (const QStringList& command : commands) {
            const Cli_Result result = Run_Cli(command);
            QVERIFY2(result.exit_code == 0, result.err.constData());
        }
    }

    void written_files_match_their_golden_files_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("written");
        QTest::newRow("bank 1") << "bank1.bin" << project_ + "/bin/bank1.bin";
        QTest::newRow("bank 2") << "bank2.bin" << project_ + "/bin/bank2.bin";
        QTest::newRow("EDE compact") << "ede-compact.csv" << dir_.filePath("ede-compact.csv");
        QTest::newRow("EDE full") << "ede-full.csv" << dir_.filePath("ede-full.csv");
    }

    void written_files_match_their_golden_files() {
        QFETCH(QString, file);
        QFETCH(QString, written);
        // A missing golden file reads as empty, so the check below reports its path instead of a
        // byte offset.
        const QByteArray golden = Read_Test_File(Golden.filePath(file));
        QVERIFY2(!golden.isEmpty(), qPrintable(Golden.filePath(file) + " is missing"));
        QByteArray bytes = Read_Test_File(written);
        // Only the CSV exports carry a time stamp; the bank images are compared byte for byte as
        // written.
        if (file.endsWith(QLatin1String(".csv")))
            bytes = Without_Time_Stamp(bytes);
        if (bytes != golden)
            QFAIL(qPrintable(First_Difference(file, golden, bytes, long_names_)));
    }

    // The report names the field a difference lies in, so that a failure says what changed.
    void differences_name_their_field_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bank 1 field start")
            << "bank1.bin" << qsizetype(bank1::Version_Text) << "(version text)";
        QTest::newRow("bank 1 inside a field")
            << "bank1.bin" << qsizetype(bank1::Host_Name + 3) << "(host name +3)";
        QTest::newRow("bank 2 object record")
            << "bank2.bin" << qsizetype(2 * BACnet_Record_Size + 5)
            << "(BACnet object record 2 +5)";
        QTest::newRow("bank 2 HART header")
            << "bank2.bin" << qsizetype(BACnet_Area_Size + 4) << "(HART bank header +4)";
        QTest::newRow("bank 2 HART record")
            << "bank2.bin" << qsizetype(BACnet_Area_Size + Hart_Header_Size + Hart_Record_Size)
            << "(HART record 1)";
        // -1 marks the case whose offset is found at run time in the golden text.
        QTest::newRow("EDE column") << "ede-full.csv" << qsizetype(-1) << "(object-name)";
    }

    void differences_name_their_field() {
        QFETCH(QString, file);
        QFETCH(qsizetype, offset);
        QFETCH(QString, expected);
        const QByteArray golden = Read_Test_File(Golden.filePath(file));
        // The +1 steps past the leading semicolon, so the offset lands on the first letter of the
        // object name.
        if (offset < 0) // the name of the first object after the header lines
            offset = golden.indexOf(";demoplant1;") + 1;
        QByteArray changed = golden;
        // Flipping the lowest bit changes exactly this byte and keeps the size, so the report can
        // only point here.
        changed[offset] = static_cast<char>(golden[offset] ^ 0x01);
        const QString report = First_Difference(file, golden, changed, long_names_);
        QVERIFY2(report.contains(expected), qPrintable(report));
        // The report must also carry the offset itself, written as Hex writes it.
        QVERIFY2(report.contains(Hex(static_cast<size_t>(offset))), qPrintable(report));
    }
};

// Makes a core application without a GUI for the test object.
QTEST_GUILESS_MAIN(Test_Golden_Files)
#include "test_golden_files.moc"
