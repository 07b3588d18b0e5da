/*
 * Paints a tool button as a coloured rounded tile with a short white label. The image index
 * selects an entry of a constant table, whose group gives the colour and decides on the corner
 * mark. Nothing is cached, so each call paints a new image. Drawing the label needs a
 * QGuiApplication to exist already, because it uses fonts.
 */
#include "ButtonArt.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// Input and Output entries share labels, for example "ТЧ" at indices 2 and 17, so the colour and
// the corner mark tell them apart.
enum class Group { Connect, Input, Output, Publish, Dictionary, Exchange, Frame };

// The label is UTF-8 and must be decoded before its letters are counted.
struct Art {
    const char* label;
    Group group;
};

// By image index: a short label and the command group that sets the colour.
constexpr std::array<Art, kButtonImageCount> kArt = {{
    {"", Group::Frame},         {"БД", Group::Connect},     {"ТЧ", Group::Input},      {"МР", Group::Input},
    {"ЗН", Group::Input},       {"АП", Group::Input},       {"ПР", Group::Input},      {"SID", Group::Input},
    {"STR", Group::Input},      {"IAP", Group::Input},      {"ОЖ", Group::Input},      {"ИНФ", Group::Input},
    {"РТС", Group::Input},      {"СТО", Group::Input},      {"МБВ", Group::Input},     {"МЕТ", Group::Input},
    {"СНС", Group::Input},      {"ТЧ", Group::Output},      {"МР", Group::Output},     {"ОВД", Group::Output},
    {"ЗОП", Group::Output},     {"АД", Group::Output},      {"ПР", Group::Output},     {"SID", Group::Output},
    {"STR", Group::Output},     {"IAP", Group::Output},     {"ИНФ", Group::Output},    {"СТО", Group::Output},
    {"АИП", Group::Publish},    {"КРТ", Group::Publish},    {"ВС", Group::Dictionary}, {"ОРГ", Group::Dictionary},
    {"КАТ", Group::Dictionary}, {"A>", Group::Exchange},    {"A<", Group::Exchange},   {"НАС", Group::Frame},
    {"?", Group::Frame},        {"X", Group::Frame},        {"АДМ", Group::Frame},     {"M>", Group::Exchange},
    {"M<", Group::Exchange},
}};

QColor colourOf(Group group) {
    switch (group) {
    case Group::Connect: return QColor(0x2e, 0x7d, 0x32);
    case Group::Input: return QColor(0x15, 0x65, 0xc0);
    case Group::Output: return QColor(0x00, 0x83, 0x8f);
    case Group::Publish: return QColor(0x6a, 0x1b, 0x9a);
    case Group::Dictionary: return QColor(0x8d, 0x6e, 0x63);
    case Group::Exchange: return QColor(0xef, 0x6c, 0x00);
    case Group::Frame: return QColor(0x54, 0x6e, 0x7a);
    }
    // Reached only by a value outside the enumeration, as each group returns above.
    return Qt::gray;
}

} // namespace

QImage DrawButtonImage(int index, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels. Filling it before the index check makes an index out
    // of range give a fully transparent image of the requested size.
    image.fill(Qt::transparent);
    if (index < 0 || index >= kButtonImageCount) return image;
    const Art& art = kArt[static_cast<std::size_t>(index)];

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel leaves room for the outline, which is centred on the edge of the tile
    // and would otherwise be cut off.
    const QRectF tile(1, 1, width - 2, height - 2);
    p.setPen(QPen(colourOf(art.group).darker(140), 1));
    p.setBrush(colourOf(art.group));
    p.drawRoundedRect(tile, 4, 4);
    if (art.group == Group::Output) {   // output commands carry a corner mark: drawn onto the map
        QPainterPath mark;
        // The triangle sits in the lower right corner: for a 32 by 32 image its points are
        // (30,22), (30,30) and (22,30).
        mark.moveTo(width - 2, height - 10);
        mark.lineTo(width - 2, height - 2);
        mark.lineTo(width - 10, height - 2);
        mark.closeSubpath();
        p.fillPath(mark, QColor(255, 255, 255, 200));
    }
    const QString label = QString::fromUtf8(art.label);
    QFont font;
    font.setBold(true);
    // Labels over two characters get a smaller font: at height 24 "ТЧ" is drawn at 12 pixels and
    // "SID" at 8. The floor of 7 holds for very low images, where the division would give less.
    font.setPixelSize(std::max(7, label.size() > 2 ? height / 3 : height / 2));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(tile, Qt::AlignCenter, label);
    return image;
}
