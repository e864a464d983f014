/*
 * Draws each step icon as line art on a transparent square canvas, in coordinates 0 to 64.
 * Draw_Step_Icon gives one fresh painter the Ink outline pen and no brush. One helper per icon
 * then draws its outline first and switches to an Accent pen or brush for its highlight. The
 * painter keeps that pen and brush, so everything drawn after the switch is in Accent.
 */
#include "app/step_icon_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace app {

namespace {

// Ink is the outline colour; Accent marks the one detail each picture stresses.
const QColor Ink(0x2b, 0x5b, 0x8c);
const QColor Accent(0xd9, 0x82, 0x1e);

// A page whose outline cuts the top-right corner from (40,6) to (52,18); the polyline draws the
// fold. New, EDE_File and Report draw their detail over it.
void Document(QPainter& p) {
    QPainterPath page;
    page.moveTo(14, 6);
    page.lineTo(40, 6);
    page.lineTo(52, 18);
    page.lineTo(52, 58);
    page.lineTo(14, 58);
    page.closeSubpath();
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(40, 6), QPointF(40, 18), QPointF(52, 18)}));
}

void Draw_New(QPainter& p) {
    Document(p);
    p.setPen(QPen(Accent, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(33, 28, 33, 48);
    p.drawLine(23, 38, 43, 38);
}

// A folder with a tab at its top left. The Accent line is the opened front flap, reaching x 62,
// past the folder's right edge.
void Draw_Open(QPainter& p) {
    p.drawPolygon(QPolygonF({QPointF(6, 14), QPointF(24, 14), QPointF(30, 20), QPointF(56, 20),
                             QPointF(56, 52), QPointF(6, 52)}));
    p.setPen(QPen(Accent, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(14, 30), QPointF(62, 30), QPointF(54, 52)}));
}

void Draw_Communication(QPainter& p) {
    // Three nodes of a network.
    p.drawLine(32, 18, 14, 46);
    p.drawLine(32, 18, 50, 46);
    p.drawLine(14, 46, 50, 46);
    // The nodes are filled after the links are drawn, so each disc hides the line ends under it;
    // their outline stays Ink.
    p.setBrush(Accent);
    for (const QPointF centre : {QPointF(32, 16), QPointF(13, 47), QPointF(51, 47)})
        p.drawEllipse(centre, 8, 8);
}

void Draw_HART_Variables(QPainter& p) {
    // A table: header row and two columns.
    p.drawRoundedRect(QRectF(8, 10, 48, 44), 3, 3);
    p.drawLine(8, 24, 56, 24);
    p.drawLine(8, 39, 56, 39);
    p.drawLine(26, 10, 26, 54);
    p.setPen(QPen(Accent, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(33, 17, 49, 17);
}

void Draw_BACnet_Access(QPainter& p) {
    // A building, the BACnet side.
    p.drawPolyline(QPolygonF(
        {QPointF(10, 58), QPointF(10, 20), QPointF(32, 8), QPointF(54, 20), QPointF(54, 58)}));
    p.drawLine(4, 58, 60, 58);
    // With a square cap, a point of width 5 is a 5-pixel square, so the loops give two rows of
    // three windows.
    p.setPen(QPen(Accent, 5, Qt::SolidLine, Qt::SquareCap));
    for (const int y : {28, 42})
        for (const int x : {22, 32, 42})
            p.drawPoint(x, y);
}

void Draw_EDE_File(QPainter& p) {
    Document(p);
    p.setPen(QPen(Accent, 4, Qt::SolidLine, Qt::RoundCap));
    for (const int y : {28, 37, 46})
        p.drawLine(22, y, 44, y);
}

void Draw_Update(QPainter& p) {
    // An arrow down into the device.
    p.drawRoundedRect(QRectF(8, 40, 48, 16), 3, 3);
    p.setPen(QPen(Accent, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(32, 6, 32, 32);
    p.drawPolyline(QPolygonF({QPointF(21, 22), QPointF(32, 33), QPointF(43, 22)}));
}

void Draw_Information(QPainter& p) {
    p.drawEllipse(QPointF(32, 32), 25, 25);
    p.setPen(QPen(Accent, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(32, 19);
    p.drawLine(32, 30, 32, 46);
}

void Draw_Options(QPainter& p) {
    // Three sliders.
    const std::array<int, 3> knobs{22, 42, 30};
    for (size_t i = 0; i < knobs.size(); ++i) {
        // The tracks run at y 14, 32 and 50. The knobs, at x 22, 42 and 30, are drawn in a second
        // loop, so their fill covers the tracks.
        const int y = 14 + int(i) * 18;
        p.drawLine(8, y, 56, y);
    }
    p.setBrush(Accent);
    for (size_t i = 0; i < knobs.size(); ++i)
        p.drawEllipse(QPointF(knobs[i], 14 + int(i) * 18), 6, 6);
}

void Draw_Close(QPainter& p) {
    p.drawEllipse(QPointF(32, 32), 25, 25);
    p.setPen(QPen(Accent, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(23, 23, 41, 41);
    p.drawLine(41, 23, 23, 41);
}

void Draw_Problems(QPainter& p) {
    p.drawPolygon(QPolygonF({QPointF(32, 6), QPointF(59, 56), QPointF(5, 56)}));
    p.setPen(QPen(Accent, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(32, 24, 32, 38);
    p.drawPoint(32, 48);
}

void Draw_Data_Area(QPainter& p) {
    // A block of bytes, one of them taken.
    p.drawRect(QRectF(8, 8, 48, 48));
    // Lines at 24 and 40 each way make three by three cells. The centre cell spans 24 to 40, and
    // the filled square from 27 to 37 sits inside it.
    for (const int at : {24, 40}) {
        p.drawLine(8, at, 56, at);
        p.drawLine(at, 8, at, 56);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawRect(QRectF(27, 27, 10, 10));
}

void Draw_Report(QPainter& p) {
    // A page with a bar chart: the configuration written down.
    Document(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    // Every bar ends at y 50 (38+12, 28+22, 33+17), so the three bars share one baseline.
    p.drawRect(QRectF(20, 38, 7, 12));
    p.drawRect(QRectF(30, 28, 7, 22));
    p.drawRect(QRectF(40, 33, 7, 17));
}

void Draw_Check_Device(QPainter& p) {
    // The device, and a tick: what it serves was checked.
    p.drawRoundedRect(QRectF(6, 30, 40, 26), 3, 3);
    p.drawLine(14, 43, 26, 43);
    p.setPen(QPen(Accent, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(30, 20), QPointF(40, 30), QPointF(58, 8)}));
}

} // namespace

QPixmap Draw_Step_Icon(Step_Icon which) {
    QPixmap canvas(Step_Icon_Canvas, Step_Icon_Canvas);
    // A new QPixmap holds undefined pixels; the fill keeps everything outside the lines
    // see-through.
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (which) {
    case Step_Icon::New:
        Draw_New(p);
        break;
    case Step_Icon::Open:
        Draw_Open(p);
        break;
    case Step_Icon::Communication:
        Draw_Communication(p);
        break;
    case Step_Icon::HART_Variables:
        Draw_HART_Variables(p);
        break;
    case Step_Icon::BACnet_Access:
        Draw_BACnet_Access(p);
        break;
    case Step_Icon::EDE_File:
        Draw_EDE_File(p);
        break;
    case Step_Icon::Update:
        Draw_Update(p);
        break;
    case Step_Icon::Information:
        Draw_Information(p);
        break;
    case Step_Icon::Options:
        Draw_Options(p);
        break;
    case Step_Icon::Close:
        Draw_Close(p);
        break;
    case Step_Icon::Problems:
        Draw_Problems(p);
        break;
    case Step_Icon::Data_Area:
        Draw_Data_Area(p);
        break;
    case Step_Icon::Report:
        Draw_Report(p);
        break;
    case Step_Icon::Check_Device:
        Draw_Check_Device(p);
        break;
    }
    // The painter is ended before the canvas is returned, so all drawing on it is finished.
    p.end();
    return canvas;
}

} // namespace app
