#pragma once

#include <QLabel>
#include <QUrl>

namespace app {

/// @brief A label of plain text that never wraps, without indent or frame, measured
/// once for each text and font. QLabel lays its text out three times for its size hints (as
/// wide as it likes, as narrow, and for the height of one line), which for such a label are
/// one and the same size: the window's labels paid that at every start.
class Line_Label : public QLabel {
public:
    explicit Line_Label(QWidget* parent = nullptr);

    QSize sizeHint() const override { return Text_Size() + Extra(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    /// The text's own size, as a plain QLabel measures it.
    QSize Text_Size() const;
    /// The room around the text: contents margins and margin.
    QSize Extra() const;
    /// Where the text stands in the label, as it is drawn.
    QRect Text_Rect() const;

private:
    mutable bool measured_ = false;
    mutable QString measured_text_;
    mutable QFont measured_font_;
    mutable int measured_flags_ = 0;
    mutable int measured_width_ = 0;
    mutable QSize text_size_;
};

/// @brief A link: its caption as plain text, in the palette's link colour and underlined, with
/// a pointing hand over the caption. A click on the caption reports the target through
/// linkActivated, as a rich-text link would, without a rich-text document to build and lay out
/// at every start; a translated caption is never read as markup.
class Link_Label : public Line_Label {
    Q_OBJECT
public:
    explicit Link_Label(QWidget* parent = nullptr);

    void Set_Link(const QUrl& target, const QString& caption);
    QUrl Target() const { return target_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool On_Caption(const QPointF& point) const;

    QUrl target_;
    bool pressed_ = false;
};

} // namespace app
