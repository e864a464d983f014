#include "app/step_icons.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>

namespace app {

namespace {

/// @brief Answers the buttons' size from the picture rendered at build time and every other
/// request from the drawn canvas, which it draws only when first asked for. Both go through a
/// plain QIcon, so sizes, modes (a disabled button's grey) and caching stay Qt's own.
class Step_Icon_Engine final : public QIconEngine {
public:
    explicit Step_Icon_Engine(Step_Icon which) : which_(which) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Device ratio 1: the size asked for is already in device pixels.
        return Icon_For(size).pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon_For(size).actualSize(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(Step_Icon_Canvas, Step_Icon_Canvas)};
    }

    QIconEngine* clone() const override { return new Step_Icon_Engine(which_); }

private:
    const QIcon& Icon_For(const QSize& size) {
        if (size == QSize(Step_Icon_Shown, Step_Icon_Shown)) {
            if (shown_.isNull())
                shown_ = QIcon(QPixmap::fromImage(
                    QImage(reinterpret_cast<const uchar*>(Step_Icon_Pixels(which_)),
                           Step_Icon_Shown, Step_Icon_Shown, QImage::Format_ARGB32_Premultiplied)));
            return shown_;
        }
        if (drawn_.isNull())
            drawn_ = QIcon(Draw_Step_Icon(which_));
        return drawn_;
    }

    Step_Icon which_;
    QIcon shown_;
    QIcon drawn_;
};

} // namespace

QIcon Make_Step_Icon(Step_Icon which) {
    return QIcon(new Step_Icon_Engine(which));
}

} // namespace app
