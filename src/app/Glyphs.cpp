// Button glyphs painted with QPainter on a 20 x 20 grid.
#include "app/Glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

// The logical side of every glyph in pixels; all coordinates below are in this 20 x 20 space, and
// GlyphIcon scales it per pixmap.
constexpr int Size = 20;
const QColor Ink(0x20, 0x20, 0x20);
const QColor Fill(0x9c, 0xc3, 0xe6);

// Builds the cursor arrow from seven fixed points, moved to (x, y) and multiplied by scale; at
// scale 1.0 it spans 9.5 wide by 15 high, so Pointer at (6, 2.5) reaches (15.5, 17.5).
QPolygonF Arrow(qreal x, qreal y, qreal scale) {
    const QPointF pts[] = {{0, 0},      {0, 13},    {3.2, 10}, {5.5, 15},
                           {7.5, 14.2}, {5.3, 9.3}, {9.5, 9.3}};
    QPolygonF p;
    for (const QPointF& pt : pts)
        p << QPointF(x + pt.x() * scale, y + pt.y() * scale);
    return p;
}

// Makes a star of points * 2 corners that alternate between the outer and inner radius, starting
// at the top (-90 degrees) and stepping 180 / points degrees; with 5 points that is 36 degrees a
// step.
QPolygonF Star(QPointF centre, qreal outer, qreal inner, int points) {
    QPolygonF p;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / points;
        p << centre + QPointF(r * qCos(a), r * qSin(a));
    }
    return p;
}

// Draws a 5 x 5 grid of 1.5-pixel squares centred at 3, 7, 11, 15 and 19, and leaves the pen off.
void Dots(QPainter& p, QColor colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int y = 3; y < Size; y += 4)
        for (int x = 3; x < Size; x += 4)
            p.drawRect(QRectF(x - 0.75, y - 0.75, 1.5, 1.5));
}

// Sets the shared ink pen and blue fill first; each case overrides only what it needs.
void Paint(QPainter& p, TGlyph glyph) {
    QPen pen(Ink, 1.4);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Fill);
    switch (glyph) {
    case TGlyph::Pointer:
        p.setBrush(Qt::white);
        p.drawPolygon(Arrow(6, 2.5, 1.0));
        break;
    case TGlyph::Text: {
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case TGlyph::MultiLineText:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 13, 15));
        p.setPen(QPen(Ink, 1.2));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(6, 6 + i * 3), QPointF(i == 3 ? 11 : 14, 6 + i * 3));
        break;
    case TGlyph::Symbol:
        p.setBrush(QColor(0xf5, 0xd0, 0x3c));
        p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
        p.setBrush(Ink);
        p.drawEllipse(QRectF(6.5, 7, 1.6, 1.6));
        p.drawEllipse(QRectF(11.9, 7, 1.6, 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree: a 140-degree span starting at 200 degrees
        // covers the lower part of the ellipse.
        p.drawArc(QRectF(6, 7, 8, 7), 200 * 16, 140 * 16);
        break;
    case TGlyph::Rectangle:
        p.drawRect(QRectF(2.5, 4.5, 15, 11));
        break;
    case TGlyph::Ellipse:
        p.drawEllipse(QRectF(2.5, 4.5, 15, 11));
        break;
    case TGlyph::RoundRect:
        p.drawRoundedRect(QRectF(2.5, 4.5, 15, 11), 4, 4);
        break;
    case TGlyph::Line:
        p.setPen(QPen(Ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 17), QPointF(17, 3));
        break;
    case TGlyph::ClipArt: {
        p.setBrush(QColor(0xd8, 0xec, 0xfa));
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        // The sun and hill are drawn without an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf2, 0xa9, 0x1f));
        p.drawEllipse(QRectF(11.5, 5.5, 4, 4));
        p.setBrush(QColor(0x3d, 0x8b, 0x3d));
        p.drawPolygon(QPolygonF(
            {QPointF(3, 16), QPointF(8, 9), QPointF(11, 13), QPointF(13, 11), QPointF(17, 16)}));
        break;
    }
    case TGlyph::SuperShape: {
        QLinearGradient g(0, 2, 0, 18);
        g.setColorAt(0, QColor(0xff, 0xe0, 0x66));
        g.setColorAt(1, QColor(0xe0, 0x5a, 0x1a));
        p.setBrush(g);
        p.drawPolygon(Star(QPointF(10, 10.6), 8.5, 3.6, 5));
        break;
    }
    case TGlyph::ShowGrid:
        Dots(p, QColor(0x00, 0x80, 0x00));
        break;
    case TGlyph::SnapToGrid:
        Dots(p, QColor(0x00, 0x80, 0x00));
        // Dots turned the pen off and changed the brush, so both are set again for the square.
        p.setPen(QPen(Ink, 1.4));
        p.setBrush(Fill);
        p.drawRect(QRectF(7, 7, 8, 8));
        break;
    case TGlyph::BackgroundArt: {
        QLinearGradient g(0, 4, 0, 16);
        g.setColorAt(0, QColor(0x7f, 0xb8, 0xf0));
        g.setColorAt(1, QColor(0xf7, 0xe2, 0xb4));
        p.setBrush(g);
        p.drawRect(QRectF(1.5, 4.5, 17, 11));
        p.setPen(QPen(Ink, 1.2));
        p.drawLine(QPointF(5, 9), QPointF(15, 9));
        p.drawLine(QPointF(5, 12), QPointF(12, 12));
        break;
    }
    case TGlyph::MouseHelp: {
        p.setBrush(Qt::white);
        // The arrow sits at the left so the question mark fits in the box from x = 9 to the right
        // edge.
        p.drawPolygon(Arrow(2, 2.5, 1.0));
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x1d, 0x3f, 0x73));
        p.drawText(QRectF(9, 2, 11, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
}

} // namespace

// Returns one icon holding two pixmaps, 20 and 40 device pixels, both reporting a 20 x 20 logical
// size through their pixel ratio.
QIcon GlyphIcon(TGlyph glyph) {
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pm(QSize(Size, Size) * scale);
        pm.setDevicePixelRatio(scale);
        // Starts transparent so only the drawn shapes show on the button.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        Paint(p, glyph);
        // Ends painting before the pixmap is handed to the icon, while the painter would otherwise
        // still be active on it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
