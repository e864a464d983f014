#include "report/text_shaper.h"

#include "report/report_document.h"

#include <algorithm>

namespace report {

namespace {

constexpr qreal Unlimited = 1e7; // a line width no text of the report reaches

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

} // namespace

// Most texts have no white space to collapse and are taken as they are.
QString Collapsed(const QString& text) {
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text.at(at);
        if (c.isSpace() && (c != u' ' || at == 0 || at == size - 1 || text.at(at + 1).isSpace()))
            return text.simplified();
    }
    return text;
}

Text_Shaper::Text_Shaper(const QFont& base_font, QPaintDevice* device) : device_(device) {
    // Headings are two, one and a half and 1.2 times the body's size, as the rich-text engine
    // sets them; table headers are bold.
    const std::array<std::pair<qreal, bool>, Font_Count> sizes{{{Body_Point_Size, false},
                                                                {2 * Body_Point_Size, true},
                                                                {1.5 * Body_Point_Size, true},
                                                                {1.2 * Body_Point_Size, true},
                                                                {Cell_Point_Size, false},
                                                                {Cell_Point_Size, true},
                                                                {Wide_Cell_Point_Size, false},
                                                                {Wide_Cell_Point_Size, true}}};
    for (int id = 0; id < Font_Count; ++id) {
        fonts_[id] = base_font;
        fonts_[id].setPointSizeF(sizes[id].first);
        fonts_[id].setBold(sizes[id].second);
    }
}

const Laid_Text& Text_Shaper::Lay(Font_Id font, const QString& text, qreal width,
                                  QTextOption::WrapMode mode) {
    const Key key{font, int(mode), width < 0 ? -1 : qint64(width * 64), text};
    if (const auto found = cache_.constFind(key); found != cache_.constEnd())
        return **found;
    // Measured with the device's fonts, as they will be drawn.
    Laid_Text& laid = laid_.emplace_back(text, fonts_[font], device_);
    QTextOption option;
    option.setWrapMode(mode);
    laid.layout.setTextOption(option);
    laid.layout.setCacheEnabled(true);
    Shape(laid, width);
    cache_.insert(key, &laid);
    return laid;
}

} // namespace report
