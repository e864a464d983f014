/*
 * Implements plain-text labels that measure their one line once per text, font, alignment and
 * width and then reuse that size for both size hints. The link variant hit-tests the mouse against
 * the rectangle where the caption is drawn, and it reports a press and release on the caption
 * through linkActivated.
 */
#include "app/line_label.h"

#include <QMouseEvent>
#include <QStyle>

namespace app {

namespace {

// The room and the alignment flags QLabel measures a line of plain text with.
constexpr int Room = 2000;

} // namespace

Line_Label::Line_Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

// Adds both contents margins and twice margin() on each axis: contents margins of 1 px and a
// margin of 2 px give 6 px.
QSize Line_Label::Extra() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right() + 2 * margin(),
            margins.top() + margins.bottom() + 2 * margin()};
}

// The cached size is reused only while text, font, alignment flags and the available width all
// match the last measurement; any change measures again. The result is raised to the minimum size
// less Extra: a 50x14 text with a 100x20 minimum and a 4x4 Extra gives 96x16, so sizeHint is
// 100x20.
QSize Line_Label::Text_Size() const {
    ensurePolished(); // the style may still set the font, as QLabel's own hints allow for
    const Qt::LayoutDirection direction =
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, alignment())) &
                      ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const int width = Room - Extra().width();
    if (!measured_ || text() != measured_text_ || font() != measured_font_ ||
        flags != measured_flags_ || width != measured_width_) {
        text_size_ = fontMetrics().boundingRect(0, 0, width, Room, flags, text()).size();
        measured_text_ = text();
        measured_font_ = font();
        measured_flags_ = flags;
        measured_width_ = width;
        measured_ = true;
    }
    return text_size_.expandedTo(minimumSize() - Extra());
}

// Hit-testing uses the same rectangle as drawing: the contents area shrunk by the margin, with the
// text size placed in it by alignment and layout direction.
QRect Line_Label::Text_Rect() const {
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    return QStyle::alignedRect(layoutDirection(), alignment(), Text_Size(), area);
}

Link_Label::Link_Label(QWidget* parent) : Line_Label(parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setForegroundRole(QPalette::Link);
    // Tracking is needed to get move events with no button held, so the cursor can change as the
    // mouse passes over the caption.
    setMouseTracking(true);
}

void Link_Label::Set_Link(const QUrl& target, const QString& caption) {
    target_ = target;
    setText(caption);
}

bool Link_Label::On_Caption(const QPointF& point) const {
    return !text().isEmpty() && Text_Rect().contains(point.toPoint());
}

void Link_Label::mouseMoveEvent(QMouseEvent* event) {
    if (On_Caption(event->position()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QLabel::mouseMoveEvent(event);
}

void Link_Label::leaveEvent(QEvent* event) {
    unsetCursor();
    QLabel::leaveEvent(event);
}

void Link_Label::mousePressEvent(QMouseEvent* event) {
    // A press counts only when it is a left press on the caption; mouseReleaseEvent needs it
    // before it reports a click.
    pressed_ = event->button() == Qt::LeftButton && On_Caption(event->position());
    QLabel::mousePressEvent(event);
}

// As a rich-text link: the press and the release both on the caption.
void Link_Label::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && On_Caption(event->position());
    // Cleared before anything else runs, so a release that does not count still ends the press.
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Q_EMIT linkActivated(target_.toString());
}

} // namespace app
