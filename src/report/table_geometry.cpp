/*
 * Measures a report table for the PDF so that its columns match what Qt's rich-text engine gives
 * the same table as HTML. Compute_Geometry first breaks the table into rows of placed cells, keeps
 * only the rows that hold each column's widest texts, and lays those out as a real QTextDocument
 * table to read back the column widths. Column_Widths repeats the engine's sizing in 1/64-pixel
 * fixed point, here only to decide whether even the minimum widths overflow the page, which makes
 * wrapping texts break anywhere. Every cell of every row is then shaped at its column's width to
 * get the row heights. The geometry keeps pointers to the Laid_Text the shaper returns by
 * reference.
 */
#include "report/table_geometry.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <set>

namespace report {

// The tallest first line among the row's cells, plus padding above and below: first lines of 30
// and 34 with padding 4 give 42.
qreal Table_Geometry::First_Line(int row) const {
    qreal height = 0;
    for (const Table_Cell& cell : rows[size_t(row)])
        height = std::max(height, cell.text->Height(0, 1));
    return height + 2 * padding;
}

namespace {

class Table_Measure {
public:
    Table_Measure(Text_Shaper& shaper, const Table_Frame& frame)
        : shaper_(shaper), margin_(frame.left), width_(frame.width), body_(frame.body),
          border_(frame.border), padding_(frame.padding) {}

    Table_Geometry Compute_Geometry(const Report_Table& table) {
        const std::vector<std::vector<Place>> rows = Table_Cells(table);
        // Laying out only these rows keeps the rich-text pass small for a long table.
        const Report_Table deciding = Deciding_Rows(table, rows);
        Table_Geometry geometry = Columns(deciding);
        // Even the narrowest columns overflow the page: texts that may wrap break anywhere.
        const QTextOption::WrapMode wrap = Narrowest_Overflow(deciding)
                                               ? QTextOption::WrapAnywhere
                                               : QTextOption::WrapAtWordBoundaryOrAnywhere;
        // Row 0 is the header row that Table_Cells puts first, so it gets the header font and its
        // cells are marked centred.
        for (size_t row = 0; row < rows.size(); ++row)
            Add_Row(geometry, table, rows[row], row == 0, wrap);
        return geometry;
    }

private:
    struct Place {
        QString text;
        int column;
        int span;
    };

    Table_Geometry Columns(const Report_Table& deciding) {
        Table_Geometry geometry;
        geometry.padding = padding_;
        geometry.widths = Rich_Text_Widths(deciding);
        // The first column starts after the frame's left edge and two borders; each next one steps
        // on by the previous width plus two borders: left 100, border 1 and widths 200 and 300
        // give lefts 102 and 304.
        qreal x = margin_ + 2 * border_;
        for (const qreal width : geometry.widths) {
            geometry.lefts.push_back(x);
            x += width + 2 * border_;
        }
        return geometry;
    }

    bool Narrowest_Overflow(const Report_Table& deciding) {
        const std::vector<qreal> widths =
            Column_Widths(deciding, QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Two borders for the table and two for each column: the same allowance Column_Widths
        // takes off the page width.
        qreal total = 2 * border_ + int(widths.size()) * 2 * border_;
        for (const qreal width : widths)
            total += width;
        return total > Width();
    }

    // Each cell's text shaped for its column: on one line where it fits or must, else wrapped.
    void Add_Row(Table_Geometry& geometry, const Report_Table& table, const std::vector<Place>& row,
                 bool header, QTextOption::WrapMode wrap) {
        const Font_Id font = header ? (table.wide ? Wide_Header_Font : Header_Font)
                                    : (table.wide ? Wide_Cell_Font : Cell_Font);
        std::vector<Table_Cell> cells;
        qreal height = 0;
        for (const Place& place : row) {
            // A spanning cell may use the space from its first column's start to its last column's
            // end, less padding on both sides: with lefts 102 and 304, widths 200 and 300 and
            // padding 4, a span of 2 from column 0 gets 304 + 300 - 102 - 8 = 494.
            const size_t last = size_t(place.column + place.span - 1);
            const qreal width = geometry.lefts[last] + geometry.widths[last] -
                                geometry.lefts[size_t(place.column)] - 2 * padding_;
            const QTextOption::WrapMode mode =
                Mode_Of(table, place.column, header || place.span > 1, wrap);
            // Each text is laid unbounded first, and laid again at the column's width only when
            // wider and allowed to wrap; a ManualWrap cell keeps its single line even when wider.
            const Laid_Text* laid = &shaper_.Lay(font, place.text, -1, mode);
            if (laid->natural > width && mode != QTextOption::ManualWrap)
                laid = &shaper_.Lay(font, place.text, width, mode);
            cells.push_back({laid, place.column, place.span, header});
            // The row is as tall as its tallest cell with all its lines, padding included.
            height = std::max(height, laid->Height(0, laid->Lines()) + 2 * padding_);
        }
        geometry.rows.push_back(std::move(cells));
        geometry.heights.push_back(height);
    }

    // The cells of each row as the document holds them, the header row first: before a line
    // under the row before, the empty cells it leaves, then the line across its columns.
    static std::vector<std::vector<Place>> Table_Cells(const Report_Table& table) {
        std::vector<std::vector<Place>> rows;
        std::vector<Place> header;
        for (int column = 0; column < table.headers.size(); ++column)
            header.push_back({Collapsed(table.headers.at(column)), column, 1});
        rows.push_back(std::move(header));
        for (const Table_Row& row : table.rows) {
            std::vector<Place> cells;
            if (row.Is_Line_Under()) {
                // Each skipped column gets an empty Place, matching the empty cells Table_Html
                // writes, so that the spanning line starts in the same column.
                for (int column = 0; column < row.skip; ++column)
                    cells.push_back({QString(), column, 1});
                cells.push_back({Collapsed(row.cells.value(0)), row.skip, row.span});
            } else {
                for (int column = 0; column < row.cells.size(); ++column)
                    cells.push_back({Collapsed(row.cells.at(column)), column, 1});
            }
            rows.push_back(std::move(cells));
        }
        return rows;
    }

    static QTextOption::WrapMode Mode_Of(const Report_Table& table, int column, bool header,
                                         QTextOption::WrapMode wrap) {
        // The caller passes header || span > 1 as header, so header cells and spanning lines
        // follow the table's wrap mode like the wrapping columns; every other cell stays on one
        // line.
        if (header || table.wrapping.contains(column))
            return wrap;
        return QTextOption::ManualWrap; // kept to one line
    }

    // Column widths the way a rich-text table sizes them, in its fixed-point units (1/64
    // pixel, divisions truncated) so that the same texts wrap: each column at least as wide
    // as its widest unbreakable text, then the space left shared out up to each column's
    // widest text; when even the narrowest columns overflow the page, texts that may wrap
    // break anywhere.
    using Fixed = qint64;
    // The product is truncated toward zero: 10.3 pixels become 659 units.
    static Fixed To_Fixed(qreal value) { return Fixed(value * 64); }

    std::vector<qreal> Column_Widths(const Report_Table& table, QTextOption::WrapMode wrap) {
        const int columns = int(table.headers.size());
        const Font_Id cell_font = table.wide ? Wide_Cell_Font : Cell_Font;
        const Font_Id header_font = table.wide ? Wide_Header_Font : Header_Font;
        const Fixed padding = 2 * To_Fixed(padding_);
        // Minimums start at 64 units, one pixel; a maximum stays at -1 unless some text in the
        // column has a positive maximum, and such a column never grows.
        std::vector<Fixed> minimum(size_t(columns), 64);
        std::vector<Fixed> maximum(size_t(columns), -1);
        const std::vector<std::vector<Place>> rows = Table_Cells(table);
        for (int column = 0; column < columns; ++column) {
            for (size_t row = 0; row < rows.size(); ++row) {
                for (const Place& place : rows[row]) {
                    if (place.column != column)
                        continue;
                    const bool header = row == 0;
                    const Laid_Text& laid =
                        shaper_.Lay(header ? header_font : cell_font, place.text, -1,
                                    Mode_Of(table, column, header || place.span > 1, wrap));
                    // Each text's minimum plus padding on both sides raises the minimums of the
                    // columns it covers, split over a span by Share.
                    Share(minimum, column, place.span, To_Fixed(laid.minimum) + padding);
                    if (laid.maximum > 0)
                        Share_Maximum(maximum, minimum, column, place.span,
                                      To_Fixed(laid.maximum) + padding);
                }
            }
        }
        // The page width less all borders and all minimums; when that is zero or negative, the
        // loop below does nothing and the minimums stand.
        Fixed remaining =
            To_Fixed(Width()) - 2 * To_Fixed(border_) - columns * 2 * To_Fixed(border_);
        std::vector<Fixed> widths = minimum;
        for (const Fixed width : minimum)
            remaining -= width;
        std::vector<int> growing;
        for (int column = 0; column < columns; ++column)
            if (maximum[size_t(column)] >= 0)
                growing.push_back(column);
        // In each pass the k-th growing column gets remaining / (columns left), capped at what its
        // maximum still allows; passes repeat until nothing remains or a pass gives nothing. With
        // 100 left and room of 10, 100 and 100: the first gets 10, the second min(100, 90 / 2) =
        // 45, the third 45, and 0 remain.
        for (Fixed last = remaining; remaining > 0; last = remaining) {
            for (size_t k = 0; k < growing.size(); ++k) {
                const size_t column = size_t(growing[k]);
                const Fixed share = std::min(maximum[column] - widths[column],
                                             remaining / Fixed(growing.size() - k));
                widths[column] += share;
                remaining -= share;
            }
            if (remaining == last)
                break;
        }
        std::vector<qreal> result;
        for (const Fixed width : widths)
            result.push_back(qreal(width) / 64);
        return result;
    }

    // Walks the span left to right, raising each column to at least an equal part of what is still
    // unshared, then taking what that column now holds from it: 300 over three columns holding 64,
    // 200 and 64 gives the first 100, the second keeps 200, and the walk stops with 0 left.
    static void Share(std::vector<Fixed>& widths, int column, int span, Fixed width) {
        for (int n = 0; n < span; ++n) {
            Fixed& at = widths[size_t(column + n)];
            at = std::max(at, width / (span - n));
            width -= at;
            if (width <= 0)
                break;
        }
    }

    static void Share_Maximum(std::vector<Fixed>& maximum, const std::vector<Fixed>& minimum,
                              int column, int span, Fixed width) {
        // The first column's own maximum is part of the amount shared, and each covered column's
        // maximum is set, not raised, to the larger of its minimum and its part: 300 over two
        // columns with minimums 64 gives each 150.
        Fixed to_share = std::max(maximum[size_t(column)], width);
        for (int n = 0; n < span; ++n) {
            Fixed& at = maximum[size_t(column + n)];
            at = std::max(minimum[size_t(column + n)], to_share / (span - n));
            to_share -= at;
            if (to_share <= 0)
                break;
        }
    }

    // The rows that decide the column widths: for each column, the rows with its widest text
    // and its widest unbreakable text, among the ordinary cells and among the lines across
    // several columns apart.
    Report_Table Deciding_Rows(const Report_Table& table,
                               const std::vector<std::vector<Place>>& rows) {
        const Font_Id cell_font = table.wide ? Wide_Cell_Font : Cell_Font;
        struct Widest {
            qreal width = -1;
            int row = -1;
            // Only a strictly larger candidate replaces the current one, so ties keep the earliest
            // row; starting at -1 lets even a zero-width text be taken.
            void Take(qreal candidate, int at) {
                if (candidate > width) {
                    width = candidate;
                    row = at;
                }
            }
        };
        // [column][spanning]: widest text, widest unbreakable text
        std::vector<std::array<std::pair<Widest, Widest>, 2>> widest(table.headers.size());
        // Row 0 of rows is the header, which the deciding table copies whole, so the scan starts
        // at 1 and row - 1 indexes table.rows.
        for (int row = 1; row < int(rows.size()); ++row) {
            for (const Place& place : rows[size_t(row)]) {
                const bool spanning = place.span > 1;
                const Laid_Text& laid =
                    shaper_.Lay(cell_font, place.text, -1,
                                Mode_Of(table, place.column, spanning,
                                        QTextOption::WrapAtWordBoundaryOrAnywhere));
                // Spanning lines are tracked apart from ordinary cells, so one long line across
                // several columns does not stand in for a column's widest ordinary text.
                auto& [text, word] = widest[size_t(place.column)][spanning ? 1 : 0];
                text.Take(laid.maximum, row - 1);
                word.Take(laid.minimum, row - 1);
            }
        }
        // The set keeps a row that is widest in several columns only once, and yields the rows in
        // table order.
        std::set<int> chosen;
        for (const auto& column : widest)
            for (const auto& [text, word] : column)
                for (const int row : {text.row, word.row})
                    if (row >= 0)
                        chosen.insert(row);
        Report_Table deciding;
        deciding.headers = table.headers;
        deciding.wrapping = table.wrapping;
        deciding.wide = table.wide;
        for (const int row : chosen)
            deciding.rows.append(table.rows.at(row));
        return deciding;
    }

    // The widths a rich-text table gives its columns depend only on each column's widest
    // text and widest unbreakable text: the header and the deciding rows, laid out by the
    // rich-text engine, get the same widths as the whole table.
    std::vector<qreal> Rich_Text_Widths(const Report_Table& deciding) {
        // The proxy table passes through the same Blocks_Html and style sheet as the HTML report,
        // with the shaper's paint device, its body font and the body's page size, so the engine
        // sizes its columns as it would in the document.
        Block proxy;
        proxy.kind = Block::Kind::Table;
        proxy.table = deciding;
        QTextDocument document;
        document.documentLayout()->setPaintDevice(shaper_.Device());
        document.setDefaultFont(shaper_.Font(Body_Font));
        document.setDefaultStyleSheet(Report_Style_Sheet());
        document.setPageSize(body_);
        document.setHtml(Blocks_Html({proxy}, QString()));
        // Each column from its header cell: where its text starts, and the last one's width.
        std::vector<QRectF> cells;
        // The table is the root frame's first child frame; without it, cells stays empty and so do
        // the widths.
        const auto* laid_out =
            qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
        for (int column = 0; laid_out && column < deciding.headers.size(); ++column)
            cells.push_back(document.documentLayout()->blockBoundingRect(
                laid_out->cellAt(0, column).firstCursorPosition().block()));
        std::vector<qreal> widths;
        // Each column but the last is the distance between the starts of neighbouring header
        // texts, minus two borders; the last is its text block's width plus padding on both sides.
        // With header texts at x 104 and 306 and borders of 1, the first column is 200 wide.
        for (size_t column = 0; column < cells.size(); ++column)
            widths.push_back(column + 1 < cells.size()
                                 ? cells[column + 1].x() - cells[column].x() - 2 * border_
                                 : cells[column].width() + 2 * padding_);
        return widths;
    }

    qreal Width() const { return width_; }

    Text_Shaper& shaper_;
    qreal margin_;
    qreal width_;
    QSizeF body_;
    qreal border_;
    qreal padding_;
};

} // namespace

Table_Geometry Measure_Table(const Report_Table& table, Text_Shaper& shaper,
                             const Table_Frame& frame) {
    // Each call measures with a fresh Table_Measure that copies the frame's values and borrows the
    // shaper only for this table.
    return Table_Measure(shaper, frame).Compute_Geometry(table);
}

} // namespace report
