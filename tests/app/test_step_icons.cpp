#include "app/step_icons.h"

#include <QIcon>
#include <QImage>
#include <QTest>

Q_DECLARE_METATYPE(app::Step_Icon)

namespace {

QImage Image_Of(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

/// The buttons' icons answer from pixels rendered at build time: they must be the pictures the
/// drawing gives, at every size and mode, or the window would change with each build step.
class Test_Step_Icons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void icon_shows_the_drawn_picture_data() {
        QTest::addColumn<app::Step_Icon>("which");
        for (int which = 0; which < app::Step_Icon_Count; ++which)
            QTest::addRow("icon %d", which) << app::Step_Icon(which);
    }

    void icon_shows_the_drawn_picture() {
        QFETCH(app::Step_Icon, which);
        const QIcon drawn(app::Draw_Step_Icon(which));
        const QIcon icon = app::Make_Step_Icon(which);
        const QSize shown(app::Step_Icon_Shown, app::Step_Icon_Shown);

        const QImage pixels(reinterpret_cast<const uchar*>(app::Step_Icon_Pixels(which)),
                            shown.width(), shown.height(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(pixels, Image_Of(drawn.pixmap(shown, 1.0)));
        // The shown size from the rendered pixels, in every mode a button takes; other sizes
        // (a larger screen ratio, a smaller button) from the drawing, as a plain icon scales it.
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
            for (const QSize size : {shown, QSize(16, 16), QSize(44, 44), QSize(64, 64)}) {
                const QByteArray where =
                    QByteArray::number(size.width()) + " mode " + QByteArray::number(int(mode));
                QVERIFY2(Image_Of(icon.pixmap(size, 1.0, mode)) ==
                             Image_Of(drawn.pixmap(size, 1.0, mode)),
                         where.constData());
                QCOMPARE(icon.actualSize(size, mode), drawn.actualSize(size, mode));
            }
        QCOMPARE(icon.availableSizes(), drawn.availableSizes());
    }
};

QTEST_MAIN(Test_Step_Icons)
#include "test_step_icons.moc"
