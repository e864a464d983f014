#include "report/report_writer.h"

#include "lang/string_table.h"
#include "project/save_file.h"
#include "report/report.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace report {

namespace {

constexpr int Str_Cannot_Write_Report = 2291;
constexpr int Resolution = 300; // dots per inch of the PDF's layout
constexpr double Body_Point_Size = 8.5;

QString Style_Sheet() {
    return QStringLiteral("h1 { font-size: 16pt; } h2 { font-size: 12pt; margin-top: 14px; } "
                          "h3 { font-size: 10pt; } th { background-color: #e4e4e4; } "
                          "table.grid { border-color: #a0a0a0; border-style: solid; } "
                          "th, td { font-size: 7.5pt; } td.keep { white-space: nowrap; } "
                          "table.wide th, table.wide td { font-size: 6.5pt; }");
}

bool Is_Heading(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().headingLevel() > 0;
}

int Page_Of(qreal y, qreal page_height) {
    return int(std::floor(y / page_height));
}

// Top and bottom of the first line of @p block, in the document's coordinates.
std::pair<qreal, qreal> First_Line(const QTextDocument& document, const QTextBlock& block) {
    const QRectF rect = document.documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout() ? block.layout()->lineAt(0) : QTextLine();
    if (!line.isValid())
        return {rect.top(), rect.bottom()};
    return {rect.top() + line.y(), rect.top() + line.y() + line.height()};
}

// What must stand on the page of the headings before @p block: the first line of a
// paragraph; of a table, the first line of its first row after the header rows.
QTextBlock Kept_With_Heading(const QTextDocument& document, const QTextBlock& block) {
    auto* table = qobject_cast<QTextTable*>(document.frameAt(block.position()));
    if (!table)
        return block;
    const int row = std::min(table->format().headerRowCount(), table->rows() - 1);
    return table->cellAt(row, 0).firstCursorPosition().block();
}

// QTextDocument knows no "keep with next" (CSS page-break-after: avoid is not read): a
// heading, or a run of headings, that would end a page while what it heads starts the next
// one starts that page itself.
void Keep_Headings_With_What_Follows(QTextDocument& document) {
    const qreal page_height = document.pageSize().height();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!Is_Heading(block) || Is_Heading(block.previous()))
            continue;
        QTextBlock after = block.next();
        while (Is_Heading(after))
            after = after.next();
        if (!after.isValid())
            return;
        const qreal top = First_Line(document, block).first;
        const qreal kept_bottom = First_Line(document, Kept_With_Heading(document, after)).second;
        const int page = Page_Of(top, page_height);
        // Already at the top of its page: a break would only leave a page empty.
        const bool starts_page = top - page * page_height <= block.blockFormat().topMargin() + 1;
        if (starts_page || Page_Of(kept_bottom - 1, page_height) == page)
            continue;
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).mergeBlockFormat(format);
        // The layout would redo only part of what follows and draw some of it empty.
        document.markContentsDirty(block.position(), document.characterCount() - block.position());
    }
}

} // namespace

QByteArray Report_Html_Bytes(const Report& report) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    report.Map.save(&buffer, "PNG");
    QString body = report.Body_Html;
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
            .arg(report.Project_Name.toHtmlEscaped(), report.Title.toHtmlEscaped(), Style_Sheet())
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

        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        QFont font = document.defaultFont();
        font.setPointSizeF(Body_Point_Size);
        document.setDefaultFont(font);
        document.setDefaultStyleSheet(Style_Sheet());
        document.addResource(QTextDocument::ImageResource,
                             QUrl(QString::fromLatin1(Map_Image_Name)), report.Map);
        document.setHtml(report.Body_Html);

        QPainter painter(&writer);
        const QRect page = writer.pageLayout().paintRectPixels(Resolution);
        const QFontMetrics metrics(font, &writer);
        const int band = metrics.height() * 2; // header and footer bands
        const QSizeF body_size(page.width(), page.height() - 2 * band);
        document.setPageSize(body_size);
        Keep_Headings_With_What_Follows(document);
        const int pages = document.pageCount();
        painter.setFont(font);
        for (int index = 0; index < pages; ++index) {
            if (index > 0)
                writer.newPage();
            const QRect header(0, 0, page.width(), metrics.height());
            painter.setPen(Qt::black);
            painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, report.Project_Name);
            painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, report.Title);
            painter.setPen(QColor(0xa0, 0xa0, 0xa0));
            painter.drawLine(0, metrics.height() + metrics.height() / 4, page.width(),
                             metrics.height() + metrics.height() / 4);
            painter.setPen(Qt::black);
            painter.drawText(
                QRect(0, page.height() - metrics.height(), page.width(), metrics.height()),
                Qt::AlignCenter, report.Page_Text.arg(index + 1).arg(pages));

            painter.save();
            const double top = index * body_size.height();
            painter.translate(0, band - top);
            const QRectF clip(0, top, body_size.width(), body_size.height());
            painter.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = clip;
            context.palette.setColor(QPalette::Text, Qt::black);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
            if (progress)
                progress(index + 1, pages);
        }
    }
    return bytes;
}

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
    if (bytes.isEmpty())
        return texts.Text(Str_Cannot_Write_Report).arg(QDir::toNativeSeparators(path));
    return project::Save_File_Atomically(path, bytes, texts);
}

} // namespace report
