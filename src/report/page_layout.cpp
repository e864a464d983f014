#include "report/page_layout.h"

#include "report/table_geometry.h"
#include "report/text_shaper.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace report {

namespace {

// The page is laid out in the device's pixels; sizes below are CSS pixels (1/96 inch) and
// points, as in the report's style sheet.
constexpr qreal Document_Margin = 4;
constexpr qreal Table_Border = 1;
constexpr qreal Cell_Padding = 2;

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

} // namespace

/// Lays the blocks out page by page, into the pages of the layout it builds.
class Page_Layout::Builder {
public:
    Builder(Page_Layout& result, QSizeF body)
        : result_(result), shaper_(*result.shaper_), scale_(shaper_.Device()->logicalDpiY() / 96.0),
          body_(body) {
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
        const Laid_Text& text = shaper_.Lay(style.font, Collapsed(block.text), Width());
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
                     shaper_.Lay(style.font, Collapsed(block.text), Width()).Height(0, 1);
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
            return Table_Opening(Measure(block.table));
        }
        case Block::Kind::Picture:
            return result_.picture_.height() * scale_;
        case Block::Kind::Legend:
            return Legend_Height(block.legend);
        default: {
            const Block_Style style = Style_Of(block.kind);
            return shaper_.Lay(style.font, Collapsed(block.text), Width()).Height(0, 1);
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
            document->documentLayout()->setPaintDevice(shaper_.Device());
            document->setDefaultFont(shaper_.Font(Body_Font));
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

    // What must stand on the page a table starts: its top borders, the header row, and the
    // first line of the first row above the bottom borders.
    qreal Table_Opening(const Table_Geometry& table) const {
        const qreal first_line = table.heights.size() > 1 ? table.First_Line(1) + 2 * border_ : 0;
        return 4 * border_ + table.heights.front() + first_line;
    }

    const Table_Geometry& Measure(const Report_Table& table) {
        auto found = geometries_.find(&table);
        if (found == geometries_.end())
            found =
                geometries_
                    .emplace(&table, Measure_Table(table, shaper_,
                                                   {margin_, Width(), body_, border_, padding_}))
                    .first;
        return found->second;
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
        const Table_Geometry& geometry = Measure(table);
        // A table follows what stands before it with no gap.
        pending_margin_ = 0;
        Open_Block(0);
        // The header and the first row start on the same page, or the table starts the next.
        if (!page_empty_ && y_ + Table_Opening(geometry) > Bottom())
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
        for (const Table_Cell& cell : geometry.rows[0]) {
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
            const Table_Cell& cell = cells[index];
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
        for (const Table_Cell& cell : geometry.rows[size_t(row)])
            if (cell.column == edge || cell.column + cell.span == edge)
                return true;
        return false;
    }

    Page_Layout& result_;
    Text_Shaper& shaper_;
    qreal scale_;
    QSizeF body_;
    qreal margin_ = 0;
    qreal border_ = 0;
    qreal padding_ = 0;
    qreal y_ = 0;
    qreal pending_margin_ = 0;
    bool page_empty_ = true;
    bool first_block_ = true;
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
    : shaper_(std::make_unique<Text_Shaper>(base_font, device)), picture_(picture) {
    Builder builder(*this, body_size);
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

} // namespace report
