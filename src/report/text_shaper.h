#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <array>
#include <deque>
#include <vector>

class QPaintDevice;

namespace report {

/// The report's fonts, all from the body's: the headings, the table cells and their headers,
/// and the smaller cells of a wide table.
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

/// A text shaped once in a device's font: its lines, their sizes and their glyphs.
struct Laid_Text {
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

/// Runs of white space become one space and the ends are trimmed, as in the HTML.
QString Collapsed(const QString& text);

/// @brief Shapes the report's texts for one paint device, each distinct text in a font, a wrap
/// mode and a width once, and keeps what it shaped for as long as it lives.
class Text_Shaper {
public:
    Text_Shaper(const QFont& base_font, QPaintDevice* device);
    Text_Shaper(const Text_Shaper&) = delete;
    Text_Shaper& operator=(const Text_Shaper&) = delete;

    /// @p text in @p font, on one line when @p width is negative, else wrapped at @p width.
    const Laid_Text& Lay(Font_Id font, const QString& text, qreal width,
                         QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere);

    const QFont& Font(Font_Id font) const { return fonts_[font]; }
    QPaintDevice* Device() const { return device_; }

private:
    struct Key {
        int font;
        int mode;
        qint64 width; // in 1/64 device pixels, -1 for one line
        QString text;

        bool operator==(const Key& other) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.font, key.mode, key.width, key.text);
        }
    };

    QPaintDevice* device_;
    std::array<QFont, Font_Count> fonts_;
    std::deque<Laid_Text> laid_;
    QHash<Key, const Laid_Text*> cache_;
};

} // namespace report
