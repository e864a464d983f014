#include "report/page_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace report {

namespace {

// The page is laid out in the device's pixels; sizes below are CSS pixels (1/96 inch) and
// points, as in the report's style sheet.
constexpr qreal Document_Margin = 4;
constexpr qreal Table_Border = 1;
constexpr qreal Cell_Padding = 2;
constexpr qreal Unlimited = 1e7;
constexpr QRgb Border_Colour = 0xffa0a0a0;
constexpr QRgb Header_Colour = 0xffe4e4e4;

enum Font_Id {
    Body_Font,
    Title_Font,
    Heading_Font,
    Subheading_Font,
    Cell_Font,
    Header_Font,
    Wide_Cell_Font,
    Wide_Header_Font,
    Font_Count
};

struct Block_Style {
    Font_Id font;
    qreal top; // margins in CSS pixels
    qreal bottom;
};

Block_Style Style_Of(Block::Kind kind) {
    switch (kind) {
    case Block::Kind::Title:
        return {Title_Font, 18, 12};
    case Block::Kind::Heading:
        return {Heading_Font, 14, 12};
    case Block::Kind::Subheading:
        return {Subheading_Font, 14, 12};
    default:
        return {Body_Font, 12, 12};
    }
}

struct Text_Key {
    int font;
    int mode;
    qint64 width; // in 1/64 device pixels, -1 for one line
    QString text;

    bool operator==(const Text_Key& other) const = default;
};

// Runs of white space become one space and the ends are trimmed, as in the HTML; most texts
// have none to collapse and are taken as they are.
QString Collapsed(const QString& text) {
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text.at(at);
        if (c.isSpace() && (c != u' ' || at == 0 || at == size - 1 || text.at(at + 1).isSpace()))
            return text.simplified();
    }
    return text;
}

size_t qHash(const Text_Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.mode, key.width, key.text);
}

} // namespace

struct Page_Layout::Laid_Text {
    Laid_Text(const QString& text, const QFont& font, QPaintDevice* device)
        : layout(text, font, device) {}

    QTextLayout layout;
    std::vector<qreal> tops;                    // of each line, from the first line's top
    std::vector<qreal> heights;                 // of each line
    std::vector<qreal> widths;                  // natural width of each line
    qreal natural = 0;                          // the widest line
    qreal minimum = 0;                          // the widest part that cannot break
    qreal maximum = 0;                          // the width on one line, trailing spaces included
    mutable std::vector<QList<QGlyphRun>> runs; // of each line, made when first drawn

    /// The glyphs of line @p line, shaped once.
    const QList<QGlyphRun>& Runs(int line) const {
        if (runs.empty())
            runs.resize(tops.size());
        QList<QGlyphRun>& at = runs[size_t(line)];
        if (at.isEmpty())
            at = layout.lineAt(line).glyphRuns();
        return at;
    }

    qreal Height(int first, int count) const {
        return count <= 0 ? 0 : tops[first + count - 1] + heights[first + count - 1] - tops[first];
    }
    int Lines() const { return int(tops.size()); }
};

/// Lays the blocks out page by page; owns the shaping cache while it works.
class Page_Layout::Builder {
public:
    Builder(Page_Layout& result, const QFont& base_font, QPaintDevice* device, QSizeF body)
        : result_(result), device_(device), scale_(device->logicalDpiY() / 96.0), body_(body) {
        // Headings are two, one and a half and 1.2 times the body's size.
        const std::array<std::pair<qreal, bool>, Font_Count> sizes{{{8.5, false},
                                                                    {17, true},
                                                                    {12.75, true},
                                                                    {10.2, true},
                                                                    {7.5, false},
                                                                    {7.5, true},
                                                                    {6.5, false},
                                                                    {6.5, true}}};
        for (int id = 0; id < Font_Count; ++id) {
            fonts_[id] = base_font;
            fonts_[id].setPointSizeF(sizes[id].first);
            fonts_[id].setBold(sizes[id].second);
        }
        // The rich-text engine keeps margins and borders to whole pixels.
        margin_ = std::round(Document_Margin * scale_);
        border_ = std::round(Table_Border * scale_);
        padding_ = Cell_Padding * scale_;
        New_Page();
    }

    void Add(const QList<Block>& blocks) {
        for (int index = 0; index < blocks.size(); ++index) {
            const Block& block = blocks.at(index);
            if (block.kind == Block::Kind::Table) {
                Add_Table(block.table);
                continue;
            }
            if (block.new_page && !page_empty_)
                New_Page();
            else if (Is_Heading(block) && !Heading_Fits_With_Next(blocks, index))
                New_Page();
            if (block.kind == Block::Kind::Picture)
                Add_Picture(Style_Of(block.kind));
            else if (block.kind == Block::Kind::Legend)
                Add_Legend(block.legend);
            else
                Add_Text_Block(block);
        }
    }

private:
    // --- shaping --------------------------------------------------------------------------

    const Laid_Text& Lay(int font, const QString& text, qreal width,
                         QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere) {
        const Text_Key key{font, int(mode), width < 0 ? -1 : qint64(width * 64), text};
        if (const auto found = cache_.constFind(key); found != cache_.constEnd())
            return **found;
        // Measured with the device's fonts, as they will be drawn.
        auto laid = std::make_unique<Laid_Text>(text, fonts_[font], device_);
        QTextOption option;
        option.setWrapMode(mode);
        laid->layout.setTextOption(option);
        laid->layout.setCacheEnabled(true);
        Shape(*laid, width);
        const Laid_Text* pointer = laid.get();
        result_.laid_.push_back(std::move(laid));
        cache_.insert(key, pointer);
        return *pointer;
    }

    void Shape(Laid_Text& laid, qreal width) {
        QTextLayout& layout = laid.layout;
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width < 0 ? Unlimited : width);
            line.setPosition(QPointF(0, y));
            laid.tops.push_back(y);
            laid.heights.push_back(line.height());
            laid.widths.push_back(line.naturalTextWidth());
            laid.natural = std::max(laid.natural, line.naturalTextWidth());
            y += line.height();
        }
        layout.endLayout();
        laid.minimum = layout.minimumWidth();
        laid.maximum = layout.maximumWidth();
    }

    // --- pages ----------------------------------------------------------------------------

    Page& Current() { return result_.pages_.back(); }
    qreal Top() const { return margin_; }
    qreal Bottom() const { return body_.height() - margin_; }
    qreal Width() const { return body_.width() - 2 * margin_; }

    void New_Page() {
        result_.pages_.emplace_back();
        y_ = Top();
        pending_margin_ = 0;
        page_empty_ = true;
    }

    // The gap before a block: the larger of the block's top margin and the one before's
    // bottom margin.
    void Open_Block(qreal top_margin) {
        if (first_block_)
            top_margin = 0;
        first_block_ = false;
        y_ += std::max(pending_margin_, top_margin * scale_);
        pending_margin_ = 0;
    }

    void Close_Block(qreal bottom_margin) { pending_margin_ = bottom_margin * scale_; }

    void Put_Text(const Laid_Text& text, int first, int count, QPointF at) {
        Current().texts.push_back({&text, first, count, at});
        page_empty_ = false;
    }

    void Fill(const QRectF& rect, QRgb colour) { Current().fills.push_back({rect, colour}); }

    static bool Is_Heading(const Block& block) {
        return block.kind == Block::Kind::Title || block.kind == Block::Kind::Heading ||
               block.kind == Block::Kind::Subheading;
    }

    // --- text blocks ----------------------------------------------------------------------

    void Add_Text_Block(const Block& block) {
        const Block_Style style = Style_Of(block.kind);
        const Laid_Text& text = Lay(style.font, Collapsed(block.text), Width());
        Open_Block(style.top);
        for (int line = 0; line < text.Lines(); ++line) {
            if (y_ + text.heights[line] > Bottom() && !page_empty_)
                New_Page();
            Put_Text(text, line, 1, QPointF(margin_, y_));
            y_ += text.heights[line];
        }
        Close_Block(style.bottom);
    }

    // A heading, or a run of headings, starts a new page when what it heads (the first line
    // of a paragraph, the header and first row of a table) would not stand on its page.
    bool Heading_Fits_With_Next(const QList<Block>& blocks, int index) {
        if (page_empty_ || (index > 0 && Is_Heading(blocks.at(index - 1))))
            return true;
        qreal y = y_;
        qreal pending = pending_margin_;
        for (int next = index; next < blocks.size(); ++next) {
            const Block& block = blocks.at(next);
            if (Is_Heading(block) && !(next > index && block.new_page)) {
                const Block_Style style = Style_Of(block.kind);
                y += std::max(pending, style.top * scale_) +
                     Lay(style.font, Collapsed(block.text), Width()).Height(0, 1);
                pending = style.bottom * scale_;
                continue;
            }
            if (block.new_page)
                return true;
            return y + Gap_Before(block, pending) + First_Height(block) <= Bottom();
        }
        return true;
    }

    // A table follows what stands before it with no gap; other blocks keep the larger of
    // their top margin and the bottom margin before them.
    qreal Gap_Before(const Block& block, qreal pending) const {
        if (block.kind == Block::Kind::Table || block.kind == Block::Kind::Legend)
            return 0;
        return std::max(pending, Style_Of(block.kind).top * scale_);
    }

    qreal First_Height(const Block& block) {
        switch (block.kind) {
        case Block::Kind::Table: {
            const Table_Geometry& table = Measure_Table(block.table);
            const qreal header = 2 * border_ + table.heights.front();
            return border_ + header + (table.heights.size() > 1 ? table.First_Line(1) : 0);
        }
        case Block::Kind::Picture:
            return result_.picture_.height() * scale_;
        case Block::Kind::Legend:
            return Legend_Height(block.legend);
        default: {
            const Block_Style style = Style_Of(block.kind);
            return Lay(style.font, Collapsed(block.text), Width()).Height(0, 1);
        }
        }
    }

    // --- the picture and its legend -------------------------------------------------------

    void Add_Picture(const Block_Style& style) {
        const QSizeF size = QSizeF(result_.picture_.size()) * scale_;
        Open_Block(style.top);
        if (y_ + size.height() > Bottom() && !page_empty_)
            New_Page();
        Current().pictures.push_back(QRectF(QPointF(margin_, y_), size));
        page_empty_ = false;
        y_ += size.height();
        Close_Block(style.bottom);
    }

    // The legend is a small table of colour swatches and texts: the rich-text engine sets it,
    // and it is drawn as set.
    const QTextDocument& Legend_Document(const QList<Legend_Entry>& legend) {
        std::unique_ptr<QTextDocument>& document = result_.legends_[&legend];
        if (!document) {
            Block block;
            block.kind = Block::Kind::Legend;
            block.legend = legend;
            document = std::make_unique<QTextDocument>();
            document->documentLayout()->setPaintDevice(device_);
            document->setDefaultFont(fonts_[Body_Font]);
            document->setDefaultStyleSheet(Report_Style_Sheet());
            document->setDocumentMargin(0);
            document->setPageSize(QSizeF(Width(), -1));
            document->setHtml(Blocks_Html({block}, QString()));
        }
        return *document;
    }

    qreal Legend_Height(const QList<Legend_Entry>& legend) {
        return Legend_Document(legend).documentLayout()->documentSize().height();
    }

    void Add_Legend(const QList<Legend_Entry>& legend) {
        pending_margin_ = 0; // a table, as the legend is, follows with no gap
        Open_Block(0);
        const qreal height = Legend_Height(legend);
        if (y_ + height > Bottom() && !page_empty_)
            New_Page();
        Current().documents.push_back({&Legend_Document(legend), QPointF(margin_, y_)});
        page_empty_ = false;
        y_ += height;
        Close_Block(0);
    }

    // --- tables ---------------------------------------------------------------------------

    struct Cell {
        const Laid_Text* text;
        int column;
        int span;
        bool centred;
    };

    struct Table_Geometry {
        std::vector<qreal> lefts;            // of each column's content, padding included
        std::vector<qreal> widths;           // of each column, padding included
        std::vector<std::vector<Cell>> rows; // the header row first
        std::vector<qreal> heights;          // of each row, padding included
        qreal padding = 0;

        qreal Right() const { return lefts.back() + widths.back(); }
        qreal First_Line(int row) const {
            qreal height = 0;
            for (const Cell& cell : rows[size_t(row)])
                height = std::max(height, cell.text->Height(0, 1));
            return height + 2 * padding;
        }
    };

    struct Place {
        QString text;
        int column;
        int span;
    };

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
    static Fixed To_Fixed(qreal value) { return Fixed(value * 64); }

    std::vector<qreal> Column_Widths(const Report_Table& table, QTextOption::WrapMode wrap) {
        const int columns = int(table.headers.size());
        const Font_Id cell_font = table.wide ? Wide_Cell_Font : Cell_Font;
        const Font_Id header_font = table.wide ? Wide_Header_Font : Header_Font;
        const Fixed padding = 2 * To_Fixed(padding_);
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
                        Lay(header ? header_font : cell_font, place.text, -1,
                            Mode_Of(table, column, header || place.span > 1, wrap));
                    Share(minimum, column, place.span, To_Fixed(laid.minimum) + padding);
                    if (laid.maximum > 0)
                        Share_Maximum(maximum, minimum, column, place.span,
                                      To_Fixed(laid.maximum) + padding);
                }
            }
        }
        Fixed remaining =
            To_Fixed(Width()) - 2 * To_Fixed(border_) - columns * 2 * To_Fixed(border_);
        std::vector<Fixed> widths = minimum;
        for (const Fixed width : minimum)
            remaining -= width;
        std::vector<int> growing;
        for (int column = 0; column < columns; ++column)
            if (maximum[size_t(column)] >= 0)
                growing.push_back(column);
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
        Fixed to_share = std::max(maximum[size_t(column)], width);
        for (int n = 0; n < span; ++n) {
            Fixed& at = maximum[size_t(column + n)];
            at = std::max(minimum[size_t(column + n)], to_share / (span - n));
            to_share -= at;
            if (to_share <= 0)
                break;
        }
    }

    // The widths a rich-text table gives its columns depend only on each column's widest
    // text and widest unbreakable text: a small table of the header and the rows that hold
    // them, laid out by the rich-text engine, gives the same widths as the whole table.
    // The rows that decide the column widths: for each column, the rows with its widest text
    // and its widest unbreakable text, among the ordinary cells and among the lines across
    // several columns apart.
    Report_Table Deciding_Rows(const Report_Table& table,
                               const std::vector<std::vector<Place>>& rows) {
        const Font_Id cell_font = table.wide ? Wide_Cell_Font : Cell_Font;
        struct Widest {
            qreal width = -1;
            int row = -1;
            void Take(qreal candidate, int at) {
                if (candidate > width) {
                    width = candidate;
                    row = at;
                }
            }
        };
        // [column][spanning]: widest text, widest unbreakable text
        std::vector<std::array<std::pair<Widest, Widest>, 2>> widest(table.headers.size());
        for (int row = 1; row < int(rows.size()); ++row) {
            for (const Place& place : rows[size_t(row)]) {
                const bool spanning = place.span > 1;
                const Laid_Text& laid = Lay(cell_font, place.text, -1,
                                            Mode_Of(table, place.column, spanning,
                                                    QTextOption::WrapAtWordBoundaryOrAnywhere));
                auto& [text, word] = widest[size_t(place.column)][spanning ? 1 : 0];
                text.Take(laid.maximum, row - 1);
                word.Take(laid.minimum, row - 1);
            }
        }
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
        Block proxy;
        proxy.kind = Block::Kind::Table;
        proxy.table = deciding;
        QTextDocument document;
        document.documentLayout()->setPaintDevice(device_);
        document.setDefaultFont(fonts_[Body_Font]);
        document.setDefaultStyleSheet(Report_Style_Sheet());
        document.setPageSize(body_);
        document.setHtml(Blocks_Html({proxy}, QString()));
        // Each column from its header cell: where its text starts, and the last one's width.
        std::vector<QRectF> cells;
        const auto* laid_out =
            qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
        for (int column = 0; laid_out && column < deciding.headers.size(); ++column)
            cells.push_back(document.documentLayout()->blockBoundingRect(
                laid_out->cellAt(0, column).firstCursorPosition().block()));
        std::vector<qreal> widths;
        for (size_t column = 0; column < cells.size(); ++column)
            widths.push_back(column + 1 < cells.size()
                                 ? cells[column + 1].x() - cells[column].x() - 2 * border_
                                 : cells[column].width() + 2 * padding_);
        return widths;
    }

    const Table_Geometry& Measure_Table(const Report_Table& table) {
        auto found = geometries_.find(&table);
        if (found == geometries_.end())
            found = geometries_.emplace(&table, Compute_Geometry(table)).first;
        return found->second;
    }

    Table_Geometry Compute_Geometry(const Report_Table& table) {
        const std::vector<std::vector<Place>> rows = Table_Cells(table);
        const Report_Table deciding = Deciding_Rows(table, rows);
        std::vector<qreal> widths =
            Column_Widths(deciding, QTextOption::WrapAtWordBoundaryOrAnywhere);
        qreal total = 2 * border_ + int(widths.size()) * 2 * border_;
        for (const qreal width : widths)
            total += width;
        // Even the narrowest columns overflow the page: texts that may wrap break anywhere.
        const QTextOption::WrapMode wrap =
            total > Width() ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
        widths = Rich_Text_Widths(deciding);
        Table_Geometry geometry;
        geometry.padding = padding_;
        geometry.widths = widths;
        qreal x = margin_ + 2 * border_;
        for (const qreal width : widths) {
            geometry.lefts.push_back(x);
            x += width + 2 * border_;
        }
        const Font_Id cell_font = table.wide ? Wide_Cell_Font : Cell_Font;
        const Font_Id header_font = table.wide ? Wide_Header_Font : Header_Font;
        for (size_t row = 0; row < rows.size(); ++row) {
            std::vector<Cell> cells;
            qreal height = 0;
            for (const Place& place : rows[row]) {
                const bool header = row == 0;
                const int last = place.column + place.span - 1;
                const qreal width = geometry.lefts[size_t(last)] + widths[size_t(last)] -
                                    geometry.lefts[size_t(place.column)] - 2 * padding_;
                const Font_Id font = header ? header_font : cell_font;
                const QTextOption::WrapMode mode =
                    Mode_Of(table, place.column, header || place.span > 1, wrap);
                const Laid_Text* laid = &Lay(font, place.text, -1, mode);
                if (laid->natural > width && mode != QTextOption::ManualWrap)
                    laid = &Lay(font, place.text, width, mode);
                cells.push_back({laid, place.column, place.span, header});
                height = std::max(height, laid->Height(0, laid->Lines()) + 2 * padding_);
            }
            geometry.rows.push_back(std::move(cells));
            geometry.heights.push_back(height);
        }
        return geometry;
    }

    // One stretch of a table on one page: its top, and the rows or parts of rows on it.
    struct Row_Part {
        int row;
        qreal top;
        qreal height;
        std::vector<int> first_lines; // per cell
        std::vector<int> line_counts; // per cell
    };

    void Add_Table(const Report_Table& table) {
        const Table_Geometry& geometry = Measure_Table(table);
        // A table follows what stands before it with no gap.
        pending_margin_ = 0;
        Open_Block(0);
        // The header and the first row start on the same page, or the table starts the next.
        if (geometry.rows.size() > 1 && !page_empty_ &&
            y_ + 4 * border_ + geometry.heights[0] + geometry.First_Line(1) >
                Bottom() - 2 * border_)
            New_Page();
        std::vector<Row_Part> parts;
        qreal table_top = y_;
        qreal y = Start_Stretch(geometry, table_top, parts);
        for (int row = 1; row < int(geometry.rows.size()); ++row) {
            std::vector<int> done(geometry.rows[size_t(row)].size(), 0);
            while (true) {
                const qreal limit = Bottom() - 2 * border_ - padding_;
                if (const auto part = Fit_Row(geometry, row, done, y, limit, parts.size() == 1)) {
                    parts.push_back(*part);
                    y = std::ceil(y + part->height + 2 * border_); // rows start on whole pixels
                }
                if (Row_Done(geometry, row, done))
                    break;
                // What is left of the row goes on the next page, under the header again.
                End_Stretch(geometry, table_top, parts, true);
                New_Page();
                table_top = y_;
                y = Start_Stretch(geometry, table_top, parts);
            }
        }
        End_Stretch(geometry, table_top, parts, false);
        y_ = y;
        page_empty_ = false;
        Close_Block(0);
    }

    // The table's top border and its header row; returns where the next row starts.
    qreal Start_Stretch(const Table_Geometry& geometry, qreal top, std::vector<Row_Part>& parts) {
        parts.clear();
        Row_Part header{0, top + 2 * border_, geometry.heights[0], {}, {}};
        for (const Cell& cell : geometry.rows[0]) {
            header.first_lines.push_back(0);
            header.line_counts.push_back(cell.text->Lines());
        }
        parts.push_back(header);
        return std::ceil(header.top + header.height + 2 * border_);
    }

    // The lines of each cell of @p row, from those already placed (@p done), that end above
    // @p limit; none when not even one line fits. On a page of its own (@p fresh) a row
    // places at least one line of each cell, however tall.
    std::optional<Row_Part> Fit_Row(const Table_Geometry& geometry, int row, std::vector<int>& done,
                                    qreal top, qreal limit, bool fresh) const {
        Row_Part part{row, top, 0, {}, {}};
        const auto& cells = geometry.rows[size_t(row)];
        bool any = false;
        qreal content = 0;
        for (size_t index = 0; index < cells.size(); ++index) {
            const Laid_Text& text = *cells[index].text;
            int count = 0;
            while (done[index] + count < text.Lines() &&
                   top + padding_ + text.Height(done[index], count + 1) <= limit)
                ++count;
            if (fresh && count == 0 && done[index] < text.Lines())
                count = 1;
            any = any || count > 0;
            part.first_lines.push_back(done[index]);
            part.line_counts.push_back(count);
            content = std::max(content, text.Height(done[index], count));
        }
        if (!any)
            return std::nullopt;
        for (size_t index = 0; index < cells.size(); ++index)
            done[index] += part.line_counts[index];
        part.height = content + 2 * padding_;
        return part;
    }

    static bool Row_Done(const Table_Geometry& geometry, int row, const std::vector<int>& done) {
        const auto& cells = geometry.rows[size_t(row)];
        for (size_t index = 0; index < cells.size(); ++index)
            if (done[index] < cells[index].text->Lines())
                return false;
        return true;
    }

    // Draws the rows of one page's stretch: backgrounds, texts and borders. A stretch that
    // goes on over the page reaches down to the page's bottom.
    void End_Stretch(const Table_Geometry& geometry, qreal top, std::vector<Row_Part>& parts,
                     bool continues) {
        if (parts.empty())
            return;
        if (continues)
            parts.back().height =
                std::max(parts.back().height, Bottom() - 2 * border_ - parts.back().top);
        const qreal left = geometry.lefts.front() - 2 * border_;
        const qreal right = geometry.Right() + 2 * border_;
        const qreal bottom = parts.back().top + parts.back().height + 2 * border_;
        // The table's outer border.
        Fill(QRectF(left, top, right - left, border_), Border_Colour);
        Fill(QRectF(left, bottom - border_, right - left, border_), Border_Colour);
        Fill(QRectF(left, top, border_, bottom - top), Border_Colour);
        Fill(QRectF(right - border_, top, border_, bottom - top), Border_Colour);
        for (const Row_Part& part : parts)
            Draw_Row(geometry, part);
        Column_Borders(geometry, parts);
        page_empty_ = false;
    }

    void Draw_Row(const Table_Geometry& geometry, const Row_Part& part) {
        const auto& cells = geometry.rows[size_t(part.row)];
        const qreal left = geometry.lefts.front() - border_;
        const qreal right = geometry.Right() + border_;
        // The borders above and under the row's cells.
        Fill(QRectF(left, part.top - border_, right - left, border_), Border_Colour);
        Fill(QRectF(left, part.top + part.height, right - left, border_), Border_Colour);
        for (size_t index = 0; index < cells.size(); ++index) {
            const Cell& cell = cells[index];
            const qreal x = geometry.lefts[size_t(cell.column)];
            const qreal width = geometry.lefts[size_t(cell.column + cell.span - 1)] +
                                geometry.widths[size_t(cell.column + cell.span - 1)] - x;
            if (part.row == 0)
                Fill(QRectF(x, part.top, width, part.height), Header_Colour);
            const int first = part.first_lines[index];
            for (int line = first; line < first + part.line_counts[index]; ++line) {
                const qreal inset =
                    cell.centred ? (width - 2 * padding_ - cell.text->widths[size_t(line)]) / 2 : 0;
                Put_Text(*cell.text, line, 1,
                         QPointF(x + padding_ + std::max<qreal>(inset, 0),
                                 part.top + padding_ + cell.text->Height(first, line - first + 1) -
                                     cell.text->heights[size_t(line)]));
            }
        }
    }

    // The borders between cells: a band of two borders at each edge a row's cells share,
    // one long band for each run of rows with the same edge.
    void Column_Borders(const Table_Geometry& geometry, const std::vector<Row_Part>& parts) {
        const int columns = int(geometry.widths.size());
        for (int edge = 0; edge <= columns; ++edge) {
            const qreal x =
                edge < columns ? geometry.lefts[size_t(edge)] - border_ : geometry.Right();
            qreal run_top = -1;
            qreal run_bottom = -1;
            for (const Row_Part& part : parts) {
                if (!Has_Edge(geometry, part.row, edge)) {
                    Flush_Edge(x, edge, columns, run_top, run_bottom);
                    continue;
                }
                if (run_top < 0)
                    run_top = part.top - border_;
                run_bottom = part.top + part.height + border_;
            }
            Flush_Edge(x, edge, columns, run_top, run_bottom);
        }
    }

    void Flush_Edge(qreal x, int edge, int columns, qreal& top, qreal& bottom) {
        if (top < 0)
            return;
        // Inner edges carry the borders of the cells on both sides.
        const qreal width = (edge == 0 || edge == columns) ? border_ : 2 * border_;
        const qreal at = edge == 0 ? x : (edge == columns ? x : x - border_);
        Fill(QRectF(at, top, width, bottom - top), Border_Colour);
        top = -1;
        bottom = -1;
    }

    static bool Has_Edge(const Table_Geometry& geometry, int row, int edge) {
        for (const Cell& cell : geometry.rows[size_t(row)])
            if (cell.column == edge || cell.column + cell.span == edge)
                return true;
        return false;
    }

    Page_Layout& result_;
    QPaintDevice* device_;
    qreal scale_;
    QSizeF body_;
    std::array<QFont, Font_Count> fonts_;
    qreal margin_ = 0;
    qreal border_ = 0;
    qreal padding_ = 0;
    qreal y_ = 0;
    qreal pending_margin_ = 0;
    bool page_empty_ = true;
    bool first_block_ = true;
    QHash<Text_Key, const Laid_Text*> cache_;
    std::map<const Report_Table*, Table_Geometry> geometries_;
};

namespace {

struct Merged_Run {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

void Merge(std::vector<Merged_Run>& runs, const QGlyphRun& run, QPointF origin) {
    const QRawFont font = run.rawFont();
    auto found = std::find_if(runs.begin(), runs.end(),
                              [&](const Merged_Run& merged) { return merged.font == font; });
    if (found == runs.end()) {
        runs.push_back({font, {}, {}});
        found = runs.end() - 1;
    }
    found->glyphs += run.glyphIndexes();
    for (const QPointF& position : run.positions())
        found->positions.push_back(position + origin);
}

} // namespace

Page_Layout::Page_Layout(const QList<Block>& blocks, const QImage& picture, const QFont& base_font,
                         QPaintDevice* device, QSizeF body_size)
    : picture_(picture) {
    Builder builder(*this, base_font, device, body_size);
    builder.Add(blocks);
}

Page_Layout::~Page_Layout() = default;

void Page_Layout::Draw_Page(QPainter& painter, int page) const {
    const Page& content = pages_.at(size_t(page));
    // Backgrounds and borders do not overlap: one call for each colour's rectangles, each
    // drawing operation costing the PDF writer a change of state.
    std::map<QRgb, std::vector<QRectF>> by_colour;
    for (const Fill_Item& fill : content.fills)
        by_colour[fill.colour].push_back(fill.rect);
    painter.setPen(Qt::NoPen);
    for (const auto& [colour, rects] : by_colour) {
        painter.setBrush(QColor::fromRgb(colour));
        painter.drawRects(rects.data(), int(rects.size()));
    }
    painter.setBrush(Qt::NoBrush);
    for (const QRectF& rect : content.pictures)
        painter.drawImage(rect, picture_);
    for (const auto& [document, at] : content.documents) {
        painter.save();
        painter.translate(at);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.setPen(Qt::black);
    // All the glyphs of one font on the page in one run: the PDF writer spends as much on
    // opening and closing a piece of text as on a few glyphs.
    std::vector<Merged_Run> runs;
    for (const Text_Item& item : content.texts) {
        const qreal top = item.text->tops[size_t(item.first_line)];
        const QPointF origin = item.at - QPointF(0, top);
        for (int line = item.first_line; line < item.first_line + item.lines; ++line)
            for (const QGlyphRun& run : item.text->Runs(line))
                Merge(runs, run, origin);
    }
    for (const Merged_Run& merged : runs) {
        QGlyphRun run;
        run.setRawFont(merged.font);
        run.setGlyphIndexes(merged.glyphs);
        run.setPositions(merged.positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

QStringList Page_Layout::Page_Texts(int page) const {
    QStringList texts;
    for (const Text_Item& item : pages_.at(size_t(page)).texts) {
        const QTextLine line = item.text->layout.lineAt(item.first_line);
        texts << item.text->layout.text().mid(line.textStart(), line.textLength());
    }
    return texts;
}

} // namespace report
