#include "uLegParamPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace {

constexpr int kLeft = 30, kRight = 112, kMid = kLegPictureHeight / 2;

void drawFix(QPainter& p, QPointF at) {
    const QPointF corners[] = {at + QPointF(0, -5), at + QPointF(5, 4), at + QPointF(-5, 4)};
    p.drawPolygon(corners, 3);
}

void drawArrowHead(QPainter& p, QPointF tip) {
    p.drawLine(tip, tip + QPointF(-6, -4));
    p.drawLine(tip, tip + QPointF(-6, 4));
}

// The way of the leg, from its first letter, up to the end point it returns.
QPointF drawWay(QPainter& p, char way, char end) {
    const QPointF start(kLeft, kMid), stop(kRight - 10, kMid);
    switch (way) {
    case 'I':   // the initial fix alone
        drawFix(p, QPointF(kLeft + 40, kMid));
        return {};
    case 'H': {   // a racetrack at the fix
        QPainterPath track;
        track.addRoundedRect(QRectF(kLeft + 14, 5, 60, 18), 9, 9);
        p.drawPath(track);
        drawFix(p, QPointF(kLeft + 14 + 51, 23));
        return {};
    }
    case 'P':   // out, a turn of 45 degrees and back
        p.drawLine(start, QPointF(kLeft + 50, kMid));
        p.drawLine(QPointF(kLeft + 50, kMid), QPointF(kLeft + 62, 4));
        p.drawArc(QRectF(kLeft + 58, 2, 14, 12), 90 * 16, -180 * 16);
        drawFix(p, start);
        return {};
    case 'A': case 'R': {   // an arc about a navaid, or of a radius between fixes
        QPainterPath arc(start);
        arc.quadTo(QPointF((kLeft + kRight) / 2.0, -6), stop);
        p.drawPath(arc);
        if (way == 'A') p.drawEllipse(QPointF((kLeft + kRight) / 2.0, kMid + 8), 2.5, 2.5);
        drawFix(p, start);
        if (end == 'F') drawFix(p, stop);
        return {};
    }
    case 'V': {   // a heading: dashed
        QPen pen = p.pen();
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawLine(start, stop);
        pen.setStyle(Qt::SolidLine);
        p.setPen(pen);
        return stop;
    }
    case 'D':   // direct to the fix from wherever the aircraft is
        p.drawEllipse(start, 2.5, 2.5);
        p.drawLine(start, stop);
        return stop;
    case 'T':   // a track between two fixes
        drawFix(p, start);
        p.drawLine(start, stop);
        return stop;
    default:    // C a course, F from a fix
        if (way == 'F') drawFix(p, start);
        p.drawLine(start, stop);
        return stop;
    }
}

// How the leg ends, from its second letter, at the end of the way.
void drawEnd(QPainter& p, char end, QPointF at) {
    switch (end) {
    case 'F': drawFix(p, at); break;
    case 'A': p.drawLine(at + QPointF(0, -8), at + QPointF(0, 8)); p.drawText(QPointF(at.x() + 2, 9), "H"); break;
    case 'D': p.drawArc(QRectF(at.x() - 10, at.y() - 9, 18, 18), -40 * 16, 80 * 16); drawArrowHead(p, at); break;
    case 'I': p.drawLine(at + QPointF(-6, 9), at + QPointF(8, -9)); drawArrowHead(p, at); break;
    case 'R': p.drawLine(at + QPointF(-10, 10), at + QPointF(6, -10)); p.drawEllipse(at + QPointF(-10, 10), 2, 2); break;
    case 'C': p.drawLine(at + QPointF(4, -8), at + QPointF(4, 8)); drawArrowHead(p, at); break;
    default: drawArrowHead(p, at); break;   // M: open, flown until the controller ends it
    }
}

} // namespace

QImage DrawTerminatorPicture(PathTerminator leg) {
    QImage image(kLegPictureWidth, kLegPictureHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const std::string code = FormatPathTerminator(leg);
    if (code.size() != 2) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 1));
    p.drawText(QRect(2, 0, kLeft - 4, kLegPictureHeight), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(code));
    font.setPixelSize(8);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QPen(Qt::darkBlue, 1.5));
    p.setBrush(Qt::NoBrush);
    const QPointF end = drawWay(p, code[0], code[1]);
    if (!end.isNull()) drawEnd(p, code[1], end);
    return image;
}

const ui::ImageList& ProcList() {
    static const ui::ImageList list = [] {
        std::vector<QImage> pictures(kPathTerminatorCount);
        for (int number = 1; number <= kPathTerminatorCount; ++number) {
            const PathTerminator leg = TerminatorOfNumber(number);
            const int index = LegIconOrder(FormatPathTerminator(leg));
            if (index >= 0 && index < kPathTerminatorCount) pictures[std::size_t(index)] = DrawTerminatorPicture(leg);
        }
        ui::ImageList images(kLegPictureWidth, kLegPictureHeight);
        for (const QImage& picture : pictures) images.Add(picture);
        return images;
    }();
    return list;
}
