#include "../../bench/largest_project.h" // the largest project the converter takes
#include "bacnet/bacnet_access.h"
#include "bacnet/served_names.h"
#include "base/version.h"
#include "checkout/saved_checkout.h"
#include "data_area/problems.h"
#include "image/compile_image.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "report/crc32.h"
#include "report/report.h"
#include "report/report_writer.h"
#include "support/built_in_texts.h"
#include "support/sample_checkout.h"
#include "support/temp_files.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

const QDateTime When(QDate(2026, 3, 14), QTime(9, 30));

/// Writes the report of the project in @p folder, named "Plant", in the built-in texts, as the
/// PDF @p pdf; the failure, or an empty text.
QString Write_Plant_Pdf(const QString& folder, const QString& pdf) {
    const auto& texts = Built_In_Texts();
    return report::Write_Report(report::Build_Report(folder, "Plant", When, texts), pdf, false,
                                texts);
}

/// The text of each page of a PDF, as poppler's pdftotext extracts it (ligatures resolved);
/// with @p layout, line by line from the top of the page down.
QStringList Pdf_Pages(const QString& pdf, bool layout = false) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  layout ? QStringList{QStringLiteral("-layout"), pdf, QStringLiteral("-")}
                         : QStringList{pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput())
                            .normalized(QString::NormalizationForm_KC)
                            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

/// A project of @p objects read objects and as many write objects, with names that need
/// escaping, and a HART table, enough for many pages.
bool Write_Large_Project(const QString& folder, int objects) {
    QString rows[2];
    for (int i = 0; i < objects * 2; ++i)
        rows[i / objects] +=
            QStringLiteral(
                R"(<row Data_Type="Analog Value" Eng_Unit="62" Position="%1" Bit="0" )"
                R"(Length="4" Swap="N" SwapWord="Y" Mnemonic="T&lt;%2&gt;&amp;&quot;x"/>)")
                .arg((i * 4) % 1436)
                .arg(i, 4, 10, QLatin1Char('0'));
    QString hart;
    for (int i = 0; i < 100; ++i)
        hart +=
            QStringLiteral(R"(<row Enable="Y" Device_Address="0x10000000%1" Preamble_Count="5" )"
                           R"(Var_Cmd_Type="Var" Var_Cmd_Number="0" Position="%2" Swap="N" )"
                           R"(ConvInt="N" Var_Operation="None" TimeOut="500" Mnemonic="V%3"/>)")
                .arg(i, 2, 10, QLatin1Char('0'))
                .arg(i * 4)
                .arg(i);
    const QDir dir(folder);
    return Write_Test_File(dir.filePath("ParGen.xml"),
                           "<Par_Gen><BACnet_DEV_IDE>77</BACnet_DEV_IDE></Par_Gen>") &&
           Write_Test_File(
               dir.filePath("HART_Variables.xml"),
               ("<HART><HART_Variables>" + hart + "</HART_Variables></HART>").toUtf8()) &&
           Write_Test_File(dir.filePath("BACnet_Slave.xml"),
                           ("<BACnet_to_Modbus><BACnet_in_Read>" + rows[0] +
                            "</BACnet_in_Read><BACnet_in_Write>" + rows[1] +
                            "</BACnet_in_Write></BACnet_to_Modbus>")
                               .toUtf8());
}

/// Copies the demo project into @p folder.
bool Copy_Demo(const QString& folder) {
    const QDir demo(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant"));
    for (const char* name : {"ParGen.xml", "HART_Variables.xml", "BACnet_Slave.xml"})
        if (!QFile::copy(demo.filePath(name), QDir(folder).filePath(name)))
            return false;
    return true;
}

QString Crc_Text(std::span<const uint8_t> bytes) {
    return QStringLiteral("%1").arg(report::Crc32(bytes), 8, 16, QLatin1Char('0')).toUpper();
}

/// The words of a text, compatibility forms resolved.
QSet<QString> Words(const QString& text) {
    const QStringList list =
        text.normalized(QString::NormalizationForm_KC)
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return {list.begin(), list.end()};
}

} // namespace

class Test_Report : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crc32_is_the_zip_checksum_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("crc");
        QTest::newRow("empty") << QByteArray() << 0u;
        QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
        QTest::newRow("sentence") << QByteArray("The quick brown fox jumps over the lazy dog")
                                  << 0x414FA339u;
    }
    void crc32_is_the_zip_checksum() {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, crc);
        QCOMPARE(report::Crc32(
                     {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}),
                 crc);
    }

    // Every object name as the converter serves it and both CRC-32 of the compile are in the
    // text of the PDF; the report compiles in memory and leaves the project's bin alone.
    void pdf_holds_the_object_names_and_the_compiled_crcs_data() {
        QTest::addColumn<bool>("demo");
        QTest::newRow("demo plant") << true;
        QTest::newRow("large project") << false;
    }
    void pdf_holds_the_object_names_and_the_compiled_crcs() {
        QFETCH(bool, demo);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Plant");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(demo ? Copy_Demo(folder) : Write_Large_Project(folder, 300));
        const auto& texts = Built_In_Texts();
        const auto state = std::make_unique<image::Image_State>();
        QCOMPARE(image::Compile_Image(project::Project_Paths::In_Folder(folder), *state, texts),
                 QString());

        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(Write_Plant_Pdf(folder, pdf), QString());
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath("bin")));
        const QStringList pages = Pdf_Pages(pdf);
        QVERIFY2(!pages.isEmpty(), "pdftotext (poppler-utils) gives no text");
        const QString text = pages.join(u'\n').simplified();
        QVERIFY(text.contains(Crc_Text(state->Bank1_Bytes())));
        QVERIFY(text.contains(Crc_Text(state->Bank2_Bytes())));
        QVERIFY(text.contains(QStringLiteral("bank2.bin %1").arg(state->Bank2_Length)));

        const bacnet::BACnet_Access_File file = bacnet::Read_BACnet_Access_File(
            project::Project_Paths::In_Folder(folder).BACnet_Slave_File, texts);
        int names = 0;
        for (const auto* rows : {&file.read_rows, &file.write_rows})
            for (const bacnet::Stored_Row& row : *rows) {
                const QString served = bacnet::Served_Text(row.fields.Mnemonic, 16).simplified();
                QVERIFY2(text.contains(served), qPrintable(served));
                ++names;
            }
        QCOMPARE(names, demo ? 30 : 600);
    }

    // The Demo Plant's report keeps its pages: their number and the text of each, as
    // pdftotext reads them (the program's version stands as VERSION in the file held).
    void demo_plant_pages_stay_as_they_are() {
        QTemporaryDir dir;
        QVERIFY(Copy_Demo(dir.path()));
        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(Write_Plant_Pdf(dir.path(), pdf), QString());
        const QStringList pages = Pdf_Pages(pdf);
        QVERIFY2(!pages.isEmpty(), "pdftotext (poppler-utils) gives no text");
        const QStringList held =
            QString::fromUtf8(Read_Test_File(QStringLiteral(QUILLON_SOURCE_DIR
                                                            "/tests/report/demo-plant-pages.txt")))
                .replace(QStringLiteral("VERSION"), QString::fromLatin1(base::Version))
                .split(u'\f');
        QCOMPARE(pages.size(), held.size());
        for (int page = 0; page < pages.size(); ++page)
            QCOMPARE(pages[page], held[page]);
    }

    // A table that runs over many pages repeats its header on each; every page carries the
    // project's name and its number.
    void large_project_repeats_headers_on_every_page() {
        QTemporaryDir dir;
        const QString small = dir.filePath("Small");
        const QString large = dir.filePath("Large");
        QVERIFY(QDir().mkpath(small) && QDir().mkpath(large));
        QVERIFY(Write_Large_Project(small, 3));
        QVERIFY(Write_Large_Project(large, 300));
        const auto& texts = Built_In_Texts();
        QList<QStringList> pages;
        for (const QString& folder : {small, large}) {
            const QString pdf = folder + ".pdf";
            QCOMPARE(
                report::Write_Report(report::Build_Report(folder, "Boiler <House>", When, texts),
                                     pdf, false, texts),
                QString());
            pages << Pdf_Pages(pdf);
        }
        QVERIFY(pages[1].size() >= pages[0].size() + 5);
        const QRegularExpression object_row(QStringLiteral("T<\\d{4}>&\"x"));
        int object_pages = 0;
        for (int i = 0; i < pages[1].size(); ++i) {
            const QString& page = pages[1].at(i);
            QVERIFY2(page.contains("Boiler <House>"), qPrintable(QString::number(i + 1)));
            QVERIFY(page.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages[1].size())));
            if (page.contains(object_row)) {
                ++object_pages;
                QVERIFY2(page.contains("Name as served") && page.contains("Swap Word"),
                         qPrintable(QString::number(i + 1)));
            }
        }
        QVERIFY(object_pages >= 5);
    }

    // A section heading stands on the page of the table it heads: no page ends with one (in
    // the demo, the BACnet objects' headings would end the first page).
    void headings_stay_with_what_they_head_data() {
        QTest::addColumn<int>("objects"); // 0: the demo plant
        QTest::newRow("demo plant") << 0;
        for (const int objects : {10, 40, 300})
            QTest::newRow(qPrintable(QStringLiteral("%1 objects").arg(objects))) << objects;
    }

    void headings_stay_with_what_they_head() {
        QFETCH(int, objects);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Plant");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(objects ? Write_Large_Project(folder, objects) : Copy_Demo(folder));
        const auto& texts = Built_In_Texts();
        const QString pdf = folder + ".pdf";
        QCOMPARE(Write_Plant_Pdf(folder, pdf), QString());
        QSet<QString> headings;
        for (const int id : {2276, 2278, 2279, 1308, 1309, 2284, 1700, 2286})
            headings << texts.Text(id).normalized(QString::NormalizationForm_KC);
        const QStringList pages = Pdf_Pages(pdf, true);
        QVERIFY(pages.size() > 1);
        for (int page = 0; page < pages.size(); ++page) {
            QStringList lines = pages[page].split(u'\n');
            for (QString& line : lines)
                line = line.trimmed();
            lines.removeAll(QString());
            // The page number stands at the very bottom, below the body.
            QVERIFY2(!lines.isEmpty() && lines.last().startsWith(QStringLiteral("Page ")),
                     qPrintable(lines.value(lines.size() - 1)));
            lines.removeLast();
            QVERIFY2(!lines.isEmpty() && !headings.contains(lines.last()),
                     qPrintable(QStringLiteral("page %1 ends with \"%2\"")
                                    .arg(page + 1)
                                    .arg(lines.value(lines.size() - 1))));
        }
    }

    // The HTML file and the PDF show the same words; values from the files are escaped in the
    // HTML and read as typed in both.
    void html_and_pdf_agree() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Plant");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(Write_Large_Project(folder, 20));
        const auto& texts = Built_In_Texts();
        const report::Report document = report::Build_Report(folder, "Plant", When, texts);
        const QString pdf = dir.filePath("report.pdf");
        const QString html = dir.filePath("report.html");
        QCOMPARE(report::Write_Report(document, pdf, false, texts), QString());
        QCOMPARE(report::Write_Report(document, html, true, texts), QString());

        const QString page = QString::fromUtf8(Read_Test_File(html));
        QVERIFY(page.contains("T&lt;0007&gt;&amp;&quot;x"));
        QVERIFY(!page.contains("T<0007>"));
        QVERIFY(page.contains("src=\"data:image/png;base64,"));
        QTextDocument shown;
        shown.setHtml(page);
        QString pdf_text = Pdf_Pages(pdf).join(u'\n');
        // The page headers and numbers are the PDF's own.
        pdf_text.remove(QRegularExpression(QStringLiteral("Page \\d+ of \\d+")));
        // The picture stands in the text as the object replacement character.
        const QSet<QString> html_words =
            Words(shown.toPlainText().remove(QChar::ObjectReplacementCharacter));
        const QSet<QString> pdf_words = Words(pdf_text);
        QVERIFY(html_words.contains("T<0007>&\"x"));
        QCOMPARE(QSet<QString>(html_words).subtract(pdf_words), QSet<QString>());
        QCOMPARE(QSet<QString>(pdf_words).subtract(html_words), QSet<QString>());
    }

    // An Italian string table gives an Italian report, page numbers included.
    void texts_come_from_the_string_table() {
        lang::String_Table italian;
        QVERIFY(
            italian.Load_Lng_File(QStringLiteral(QUILLON_SOURCE_DIR "/languages/Italiano.lng")));
        QTemporaryDir dir;
        QVERIFY(Copy_Demo(dir.path()));
        const QString pdf = dir.filePath("rapporto.pdf");
        QCOMPARE(report::Write_Report(report::Build_Report(dir.path(), "Impianto", When, italian),
                                      pdf, false, italian),
                 QString());
        const QString text = Pdf_Pages(pdf).join(u'\n');
        for (const int id : {2272, 2276, 2278, 2279, 2284, 2286})
            QVERIFY2(text.contains(italian.Text(id)), qPrintable(italian.Text(id)));
        QVERIFY(text.contains("Pagina 1 di "));
    }

    // A project the compile refuses still gets its report, with the reason where the compiled
    // parts would stand.
    void project_that_does_not_compile_gets_the_reason() {
        QTemporaryDir dir;
        QVERIFY(Write_Test_File(dir.filePath("BACnet_Slave.xml"),
                                "<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" "
                                "Mnemonic=\"A\"/></BACnet_in_Read><BACnet_in_Write/>"
                                "</BACnet_to_Modbus>"));
        const auto& texts = Built_In_Texts();
        const auto state = std::make_unique<image::Image_State>();
        const QString error =
            image::Compile_Image(project::Project_Paths::In_Folder(dir.path()), *state, texts);
        QVERIFY(!error.isEmpty());
        const report::Report document = report::Build_Report(dir.path(), "P", When, texts);
        QVERIFY(document.Body_Html.contains(texts.Text(2289).arg(error).toHtmlEscaped()));
        QVERIFY(!document.Body_Html.contains(texts.Text(2288))); // no CRC column
        QCOMPARE(report::Write_Report(document, dir.filePath("r.pdf"), false, texts), QString());
    }

    // The last saved checkout is the report's point-to-point sheet: one row per check with
    // the object, the property, expected and served, the object's value, the result and the
    // time, in the HTML body and in the PDF's text alike.
    void checkout_sheet_lists_every_check() {
        QTemporaryDir dir;
        QVERIFY(Copy_Demo(dir.path()));
        const auto& texts = Built_In_Texts();
        const checkout::Result saved = Sample_Checkout();
        QCOMPARE(checkout::Save_Checkout(checkout::Saved_Checkout_Path(dir.path()), saved, texts),
                 QString());
        const report::Report document = report::Build_Report(dir.path(), "Plant", When, texts);
        const QString time = saved.summary.finished.toLocalTime().toString("HH:mm:ss");
        const QString cell = QStringLiteral("</td><td class=\"keep\">");
        QVERIFY(document.Body_Html.contains("analog-input 1" + cell +
                                            "units</td><td>62</td><td>64</td><td>21.5</td>"
                                            "<td class=\"keep\">Fail" +
                                            cell + time + "</td>"));
        QVERIFY(document.Body_Html.contains(
            "analog-input 2" + cell +
            "object-name</td><td>PT-201 &lt;PV&gt;</td><td>"
            "PT-201 &lt;PV&gt;</td><td>1.25 (fault, out-of-service)</td>"));
        // A reading is no row of its own: one row per Pass and Fail line.
        QCOMPARE(document.Body_Html.count(cell + time + "</td>"), saved.summary.checks);

        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(report::Write_Report(document, pdf, false, texts), QString());
        const QString text = Pdf_Pages(pdf, true).join(u'\n');
        QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) gives no text");
        const QStringList pdf_rows = {"device 77 object-name Demo Plant Demo Plant Pass " + time,
                                      "analog-input 1 units 62 64 21.5 Fail " + time,
                                      "analog-output 1 object-identifier analog-output 1 Fail " +
                                          time,
                                      "analog-output 2 write-test 7 7 Pass " + time};
        const QString simplified = text.simplified();
        for (const QString& row : pdf_rows)
            QVERIFY2(simplified.contains(row), qPrintable(row));
        QVERIFY(simplified.contains("Device name Demo Plant"));
        QVERIFY(simplified.contains(
            QStringLiteral("Summary 4 objects, %1 checks, 2 failed").arg(saved.summary.checks)));
    }

    // Every section of a long report is in its PDF, in order, to the last one on a page of
    // its own.
    void long_report_keeps_every_section() {
        QTemporaryDir dir;
        QVERIFY(bench::Write_Largest_Project(dir.path()));
        const auto& texts = Built_In_Texts();
        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(Write_Plant_Pdf(dir.path(), pdf), QString());
        const QStringList pages = Pdf_Pages(pdf);
        QVERIFY(pages.size() > 50);
        const QString text = pages.join(u'\f');
        qsizetype at = 0;
        // Communication settings, HART polling table, BACnet objects, the map, the problems,
        // the compiled configuration, the checkout.
        for (const int heading :
             {2276, 2278, 2279, 2284, int(data_area::Str_Problems), 2286, 2200}) {
            const qsizetype found = text.indexOf(texts.Text(heading), at);
            QVERIFY2(found >= 0, qPrintable(texts.Text(heading)));
            at = found;
        }
        QVERIFY(pages.last().contains(texts.Text(2200)));
        QVERIFY(pages.last().contains(texts.Text(2201)));
    }

    // A text taller than a whole page (a device may answer with any name) runs on over the
    // pages under the repeated header: every word printed once, in order.
    void text_taller_than_a_page_runs_on() {
        QTemporaryDir dir;
        QVERIFY(Copy_Demo(dir.path()));
        const auto& texts = Built_In_Texts();
        checkout::Result saved = Sample_Checkout();
        QStringList words;
        for (int i = 0; i < 3000; ++i)
            words << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
        saved.checks[1].served = words.join(u' ');
        QCOMPARE(checkout::Save_Checkout(checkout::Saved_Checkout_Path(dir.path()), saved, texts),
                 QString());
        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(Write_Plant_Pdf(dir.path(), pdf), QString());
        const QStringList pages = Pdf_Pages(pdf);
        const QRegularExpression word(QStringLiteral("\\bw(\\d{4})\\b"));
        int next = 0;
        int pages_with_words = 0;
        for (const QString& page : pages) {
            bool any = false;
            for (const QRegularExpressionMatch& match : word.globalMatch(page)) {
                QCOMPARE(match.captured(1).toInt(), next);
                ++next;
                any = true;
            }
            if (any) {
                ++pages_with_words;
                QVERIFY(page.contains(texts.Text(2212))); // the sheet's header on the page
            }
        }
        QCOMPARE(next, int(words.size()));
        QVERIFY(pages_with_words >= 2);
    }

    // No saved checkout: a line says so; one that cannot be read: its reason, nothing else.
    void checkout_sheet_without_a_readable_checkout_data() {
        QTest::addColumn<QByteArray>("file"); // empty: none saved
        QTest::addColumn<QString>("line");
        QTest::newRow("none saved")
            << QByteArray() << "No checkout of this project has been saved (Check Device, Save).";
        QTest::newRow("broken") << QByteArray("{\"device\": 1}")
                                << "The saved checkout %1 cannot be read: device";
    }
    void checkout_sheet_without_a_readable_checkout() {
        QFETCH(QByteArray, file);
        QFETCH(QString, line);
        QTemporaryDir dir;
        QVERIFY(Copy_Demo(dir.path()));
        const QString path = checkout::Saved_Checkout_Path(dir.path());
        if (!file.isEmpty())
            QVERIFY(Write_Test_File(path, file));
        line = line.arg(QDir::toNativeSeparators(path));
        const auto& texts = Built_In_Texts();
        const report::Report document = report::Build_Report(dir.path(), "Plant", When, texts);
        QVERIFY2(document.Body_Html.contains("<p>" + line.toHtmlEscaped() + "</p>"),
                 qPrintable(line));
        QVERIFY(!document.Body_Html.contains(texts.Text(2211))); // no sheet
        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(report::Write_Report(document, pdf, false, texts), QString());
        QVERIFY(Pdf_Pages(pdf).join(u'\n').simplified().contains(line));
    }

    void output_file_follows_the_name_then_the_filter_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("html_filter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("html");
        QTest::newRow("pdf name") << "a.pdf" << true << "a.pdf" << false;
        QTest::newRow("html name") << "a.HTML" << false << "a.HTML" << true;
        QTest::newRow("htm name") << "a.htm" << false << "a.htm" << true;
        QTest::newRow("bare, pdf") << "a report" << false << "a report.pdf" << false;
        QTest::newRow("bare, html") << "a.report" << true << "a.report.html" << true;
    }
    void output_file_follows_the_name_then_the_filter() {
        QFETCH(QString, chosen);
        QFETCH(bool, html_filter);
        QFETCH(QString, path);
        QFETCH(bool, html);
        const report::Output_File output = report::Output_File_For(chosen, html_filter);
        QCOMPARE(output.path, path);
        QCOMPARE(output.html, html);
    }

    void unwritable_output_is_reported() {
        QTemporaryDir dir;
        const auto& texts = Built_In_Texts();
        const QString error =
            report::Write_Report(report::Build_Report(dir.path(), "P", When, texts),
                                 dir.filePath("missing/folder/r.pdf"), false, texts);
        QVERIFY(error.contains("r.pdf"));
    }
};

QTEST_MAIN(Test_Report)
#include "test_report.moc"
