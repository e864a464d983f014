#pragma once

#include "report/report_document.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QPaintDevice;
class QTextDocument;
class QPainter;

namespace report {

struct Laid_Text;
class Text_Shaper;

/// @brief The report's blocks set on pages of a given body size, the way a rich-text document
/// would set them: headings that stay with what they head, tables that repeat their header row
/// on every page and break between rows (a row taller than what is left breaks between its
/// lines), paragraphs that break between lines. Measured once with the fonts of the paint
/// device; every distinct text is shaped once and drawn from the same shaping.
class Page_Layout {
public:
    /// Sets @p blocks (and @p picture where a picture block stands) on pages of @p body_size
    /// device pixels, in fonts derived from @p base_font for @p device.
    Page_Layout(const QList<Block>& blocks, const QImage& picture, const QFont& base_font,
                QPaintDevice* device, QSizeF body_size);
    ~Page_Layout();
    Page_Layout(const Page_Layout&) = delete;
    Page_Layout& operator=(const Page_Layout&) = delete;

    int Pages() const { return int(pages_.size()); }

    /// Draws page @p page (from 0) with its top left corner at the painter's origin.
    void Draw_Page(QPainter& painter, int page) const;

private:
    struct Text_Item {
        const Laid_Text* text;
        int first_line;
        int lines;
        QPointF at; // top left of the first line drawn
    };
    struct Fill_Item {
        QRectF rect;
        QRgb colour;
    };
    struct Page {
        std::vector<Fill_Item> fills;
        std::vector<Text_Item> texts;
        std::vector<QRectF> pictures;
        std::vector<std::pair<const QTextDocument*, QPointF>> documents;
    };
    class Builder;

    std::unique_ptr<Text_Shaper> shaper_; // owns every text the pages draw
    std::vector<Page> pages_;
    QImage picture_;
    std::map<const QList<Legend_Entry>*, std::unique_ptr<QTextDocument>> legends_;
};

} // namespace report
