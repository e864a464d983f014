/*
 * Turns a built Report into the bytes of an HTML or PDF file and saves them. Write_Report picks
 * the form, gets the bytes from Report_Html_Bytes or Report_Pdf_Bytes and hands them to the atomic
 * save; empty bytes yield the error message instead. The HTML form embeds the map as a base64 PNG
 * where its named source stood; the PDF form lays the blocks out with Page_Layout in a body
 * shortened by a header and a footer band, then draws each page's bands and content in turn.
 */
#include "report/report_writer.h"

#include "lang/string_table.h"
#include "project/save_file.h"
#include "report/page_layout.h"
#include "report/report.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

constexpr int Str_Cannot_Write_Report = 2291;
// Every pixel size here, of the paint rectangle, the font metrics and the layout, is in dots at
// this resolution.
constexpr int Resolution = 300; // dots per inch of the PDF's layout

// The project's name and the title at the top of the page, its number at the bottom.
void Draw_Bands(QPainter& painter, const Report& report, const QRect& page, const QFont& font,
                const QFontMetrics& metrics, int index, int pages) {
    painter.setFont(font);
    const QRect header(0, 0, page.width(), metrics.height());
    painter.setPen(Qt::black);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, report.Project_Name);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, report.Title);
    painter.setPen(QColor(0xa0, 0xa0, 0xa0));
    // The rule sits a quarter of a line below the header text: with a line height of 40 pixels it
    // is drawn at y 50.
    painter.drawLine(0, metrics.height() + metrics.height() / 4, page.width(),
                     metrics.height() + metrics.height() / 4);
    painter.setPen(Qt::black);
    // Page numbers count from 1: index 2 of 12 pages fills Page_Text's %1 with 3 and %2 with 12.
    painter.drawText(QRect(0, page.height() - metrics.height(), page.width(), metrics.height()),
                     Qt::AlignCenter, report.Page_Text.arg(index + 1).arg(pages));
}

} // namespace

QByteArray Report_Html_Bytes(const Report& report) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    report.Map.save(&buffer, "PNG");
    QString body = report.Body_Html;
    // Only an attribute written exactly as Block_Html writes it is replaced; the data URL carries
    // the picture inline, so the HTML file needs no file beside it.
    body.replace(QStringLiteral("src=\"%1\"").arg(QLatin1String(Map_Image_Name)),
                 QStringLiteral("src=\"data:image/png;base64,%1\"")
                     .arg(QString::fromLatin1(png.toBase64())));
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                       "<title>%1 - %2</title><style>%3 body { font-family: "
                       "sans-serif; font-size: %4pt; } table.grid { "
                       "border-collapse: collapse; } h1, h2, h3 { break-after: avoid; "
                       "page-break-after: avoid; }</style></head>\n<body>\n"
                       "%5\n</body></html>\n")
            .arg(report.Project_Name.toHtmlEscaped(), report.Title.toHtmlEscaped(),
                 Report_Style_Sheet())
            .arg(Body_Point_Size)
            .arg(body);
    return page.toUtf8();
}

QByteArray Report_Pdf_Bytes(const Report& report, const Page_Progress& progress) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
        writer.setTitle(report.Project_Name + QStringLiteral(" - ") + report.Title);
        writer.setCreator(QStringLiteral("Quillon"));

        QFont font = QGuiApplication::font();
        font.setPointSizeF(Body_Point_Size);
        const QRect page = writer.pageLayout().paintRectPixels(Resolution);
        const QFontMetrics metrics(font, &writer);
        // The layout gets the page height minus two bands, and the content is drawn translated
        // down by one band, leaving the top band for the header and the bottom for the footer.
        const int band = metrics.height() * 2; // header and footer bands
        const Page_Layout layout(report.Blocks, report.Map, QGuiApplication::font(), &writer,
                                 QSizeF(page.width(), page.height() - 2 * band));
        const int pages = layout.Pages();
        QPainter painter(&writer);
        for (int index = 0; index < pages; ++index) {
            // The writer starts with one page, so newPage is called only between pages.
            if (index > 0)
                writer.newPage();
            Draw_Bands(painter, report, page, font, metrics, index, pages);
            painter.save();
            painter.translate(0, band);
            layout.Draw_Page(painter, index);
            painter.restore();
            if (progress)
                progress(index + 1, pages);
        }
    }
    return bytes;
}

// "a.PDF" stays a PDF whatever the filter; "report" with the HTML filter becomes "report.html";
// "a.txt" with the PDF filter becomes "a.txt.pdf".
Output_File Output_File_For(const QString& chosen, bool html) {
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return {chosen, false};
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return {chosen, true};
    return {chosen + (html ? QStringLiteral(".html") : QStringLiteral(".pdf")), html};
}

QString Write_Report(const Report& report, const QString& path, bool html,
                     const lang::String_Table& texts, const Page_Progress& progress) {
    const QByteArray bytes = html ? Report_Html_Bytes(report) : Report_Pdf_Bytes(report, progress);
    // Nothing is saved without content; the message names the path with the platform's separators.
    if (bytes.isEmpty())
        return texts.Text(Str_Cannot_Write_Report).arg(QDir::toNativeSeparators(path));
    return project::Save_File_Atomically(path, bytes, texts);
}

} // namespace report
