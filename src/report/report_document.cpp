/*
 * Turns a report's blocks into HTML and supplies the style sheet that HTML is set in. Blocks_Html
 * walks the blocks in order and hands each to Block_Html, which chooses the markup by kind and
 * passes tables and legends to their own builders; block texts and table cells go through Escaped.
 * The classes the table builder writes ("grid", "wide", "keep") are the ones the style sheet
 * styles, and its sizes and colours come from the constants the PDF layout also uses.
 */
#include "report/report_document.h"

namespace report {

namespace {

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A wide table gets both classes, so the "table.grid" border rule and the smaller "table.wide"
// cell size both apply.
QString Table_Html(const Report_Table& table) {
    QString html = QStringLiteral("<table class=\"%1\" border=\"1\" cellspacing=\"0\" "
                                  "cellpadding=\"2\"><thead><tr>")
                       .arg(table.wide ? QStringLiteral("grid wide") : QStringLiteral("grid"));
    for (const QString& header : table.headers)
        html += QStringLiteral("<th>") + Escaped(header) + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead><tbody>");
    for (const Table_Row& row : table.rows) {
        html += QStringLiteral("<tr>");
        // A line under leaves skip empty cells, then one cell spanning span columns with the first
        // cell's text; skip 2 and span 3 give two empty cells and a cell with colspan 3, and
        // value(0) yields an empty text for a row without cells.
        if (row.Is_Line_Under()) {
            html += QStringLiteral("<td></td>").repeated(row.skip) +
                    QStringLiteral("<td colspan=\"%1\">").arg(row.span) +
                    Escaped(row.cells.value(0)) + QStringLiteral("</td>");
        } else {
            // Columns not listed in wrapping get class "keep", which the style sheet maps to
            // white-space: nowrap, so they stay on one line.
            for (int column = 0; column < row.cells.size(); ++column)
                html += (table.wrapping.contains(column) ? QStringLiteral("<td>")
                                                         : QStringLiteral("<td class=\"keep\">")) +
                        Escaped(row.cells.at(column)) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table>");
}

QString Legend_Html(const QList<Legend_Entry>& legend) {
    QString html = QStringLiteral("<table cellspacing=\"4\"><tr>");
    for (const Legend_Entry& entry : legend)
        html += QStringLiteral("<td bgcolor=\"%1\" width=\"14\">&nbsp;&nbsp;&nbsp;</td><td>%2</td>")
                    .arg(entry.colour.name(), Escaped(entry.text));
    return html + QStringLiteral("</tr></table>");
}

QString Block_Html(const Block& block, const QString& picture_name) {
    switch (block.kind) {
    case Block::Kind::Title:
        return QStringLiteral("<h1>") + Escaped(block.text) + QStringLiteral("</h1>");
    case Block::Kind::Heading:
        return (block.new_page ? QStringLiteral("<h2 style=\"page-break-before: always\">")
                               : QStringLiteral("<h2>")) +
               Escaped(block.text) + QStringLiteral("</h2>");
    case Block::Kind::Subheading:
        return QStringLiteral("<h3>") + Escaped(block.text) + QStringLiteral("</h3>");
    case Block::Kind::Paragraph:
        return QStringLiteral("<p>") + Escaped(block.text) + QStringLiteral("</p>");
    case Block::Kind::Table:
        return Table_Html(block.table);
    case Block::Kind::Picture:
        // The HTML writer finds this exact src attribute by Map_Image_Name and swaps in the
        // embedded PNG, so the markup must keep this form.
        return QStringLiteral("<p><img src=\"%1\"/></p>").arg(picture_name);
    case Block::Kind::Legend:
        return Legend_Html(block.legend);
    }
    return {};
}

} // namespace

// The colours enter as "#rrggbb" names, so Header_Colour 0xffe4e4e4 becomes "#e4e4e4"; the sizes
// enter as plain numbers, e.g. "7.5pt".
QString Report_Style_Sheet() {
    return QStringLiteral("h1 { font-size: 16pt; } h2 { font-size: 12pt; margin-top: 14px; } "
                          "h3 { font-size: 10pt; } th { background-color: %1; } "
                          "table.grid { border-color: %2; border-style: solid; } "
                          "th, td { font-size: %3pt; } td.keep { white-space: nowrap; } "
                          "table.wide th, table.wide td { font-size: %4pt; }")
        .arg(QColor(Header_Colour).name(), QColor(Border_Colour).name(),
             QString::number(Cell_Point_Size), QString::number(Wide_Cell_Point_Size));
}

QString Blocks_Html(const QList<Block>& blocks, const QString& picture_name) {
    QString html;
    for (const Block& block : blocks)
        html += Block_Html(block, picture_name);
    return html;
}

} // namespace report
