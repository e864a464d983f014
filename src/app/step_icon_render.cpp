// step_icon_render OUTPUT.cpp: renders every step icon at the main window's button size, exactly
// as QIcon scales the drawn canvas, and writes the pixels as the C++ source of
// Step_Icon_Pixels. Run by the build on the offscreen platform, so that the configurator shows
// its buttons without drawing them at start.

#include "app/step_icon_drawing.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

QByteArray Pixel_Rows(const QImage& picture) {
    QByteArray text = "    {";
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            text += "0x" + QByteArray::number(row[x], 16) + "u,";
        text += "\n     ";
    }
    return text + "},\n";
}

QByteArray Source() {
    QByteArray text = "// Made by step_icon_render from step_icon_drawing.cpp at build time.\n"
                      "#include \"app/step_icons.h\"\n\nnamespace app {\n\nnamespace {\n\n"
                      "const quint32 Pixels[Step_Icon_Count][Step_Icon_Shown * Step_Icon_Shown] "
                      "= {\n";
    const QSize shown(app::Step_Icon_Shown, app::Step_Icon_Shown);
    for (int which = 0; which < app::Step_Icon_Count; ++which) {
        const QIcon icon(app::Draw_Step_Icon(app::Step_Icon(which)));
        text += Pixel_Rows(
            icon.pixmap(shown, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return text + "};\n\n} // namespace\n\nconst quint32* Step_Icon_Pixels(Step_Icon which) {\n"
                  "    return Pixels[int(which)];\n}\n\n} // namespace app\n";
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: step_icon_render OUTPUT.cpp\n", stderr);
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray source = Source();
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit()) {
        std::fprintf(stderr, "step_icon_render: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
