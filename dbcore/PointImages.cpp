/*
 * Paints small symbols at run time into transparent images, so callers get a QImage of the size
 * they ask for. Each of the two drawing functions clears its image, returns it blank for an index
 * outside its range, and otherwise draws inside a margin of 1.5 pixels. The point symbols are
 * built from two nested boxes, with hexagon and drawNdb supplying the shapes that several of them
 * share.
 */
#include "PointImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// The radius is half the shorter side, so the hexagon fits a box that is not square. Corners start
// at angle 0 and step by 60 degrees, which puts one corner at the far right and one at the far
// left.
QPolygonF hexagon(const QRectF& box) {
    QPolygonF p;
    const QPointF c = box.center();
    const double r = std::min(box.width(), box.height()) / 2;
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 3 * i;
        p << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return p;
}

// The outline goes first, while the caller's empty brush still applies; setting the brush earlier
// would fill the whole ellipse. The painter keeps the solid brush afterwards, so anything drawn
// later would be filled too.
void drawNdb(QPainter& p, const QRectF& box, const QColor& colour) {
    p.setPen(QPen(colour, 1, Qt::DotLine));
    p.drawEllipse(box);
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    const QPointF c = box.center();
    p.drawEllipse(c, box.width() / 6, box.height() / 6);
}

} // namespace

QImage DrawPointImage(int index, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the fill must come before the early return as well as
    // before painting.
    image.fill(Qt::transparent);
    if (index < 0 || index >= kPointImageCount) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, width - 3, height - 3);
    // For a 16 by 16 image, box runs from 1.5 to 14.5 and inner, 3.2 further in on each side, from
    // 4.7 to 11.3.
    const QRectF inner = box.adjusted(width / 5.0, height / 5.0, -width / 5.0, -height / 5.0);
    const QColor navaid(0x15, 0x3e, 0x9c);
    const QColor locator(0x7b, 0x1f, 0xa2);
    p.setPen(QPen(navaid, 1.2));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0:   // VOR: a hexagon with its centre
        p.drawPolygon(hexagon(box));
        p.drawPoint(box.center());
        break;
    case 1: drawNdb(p, box, navaid); break;
    case 2:   // RSBN: a hexagon with the three bars of a beacon that answers
        p.drawPolygon(hexagon(inner));
        p.drawLine(QPointF(box.left(), box.top()), inner.topLeft());
        p.drawLine(QPointF(box.right(), box.top()), inner.topRight());
        p.drawLine(QPointF(box.center().x(), box.bottom()), QPointF(box.center().x(), inner.bottom()));
        break;
    case 3: {   // designated point: a triangle
        QPolygonF t;
        t << QPointF(box.center().x(), box.top()) << box.bottomRight() << box.bottomLeft();
        p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 1.2));
        p.drawPolygon(t);
        break;
    }
    case 4: p.drawRect(inner.adjusted(-2, -2, 2, 2)); break;   // DME: a square
    case 5:   // VOR/DME: a hexagon in a square
        p.drawRect(box);
        p.drawPolygon(hexagon(inner));
        break;
    case 6: {   // marker: a lens
        QPainterPath lens;
        lens.addEllipse(QRectF(box.left(), box.center().y() - box.height() / 4, box.width(), box.height() / 2));
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 1.2));
        p.drawPath(lens);
        break;
    }
    case 7: drawNdb(p, box, locator); break;
    }
    return image;
}

QImage DrawAerodromeUseImage(int index, int size) {
    static const std::pair<char, Qt::GlobalColor> uses[kAerodromeUseImageCount] = {
        {'C', Qt::darkBlue}, {'M', Qt::darkRed}, {'J', Qt::darkGreen}, {'X', Qt::darkRed}, {'H', Qt::darkMagenta}};
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The check also guards the array access below.
    if (index < 0 || index >= kAerodromeUseImageCount) return image;
    const auto [letter, colour] = uses[index];
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(colour), 1.5));
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    QFont font = p.font();
    // The pixel size must be positive, so size has to be above 6; a size of 16 gives a letter of
    // 10 pixels.
    font.setPixelSize(size - 6);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(letter)));
    return image;
}
