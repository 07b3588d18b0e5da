/*
 * Scales images to one common size on entry, so that drawing is a plain copy onto a transparent
 * bitmap.
 */
#include "ImageList.h"

#include <QPainter>

namespace ui {

void ImageList::Add(const QImage& image) {
    if (image.width() == mWidth && image.height() == mHeight) mImages.push_back(image);
    else mImages.push_back(image.scaled(mWidth, mHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QImage ImageList::Draw(int index) const {
    QImage bitmap(mWidth, mHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; the fill also makes the blank answer for an index
    // outside.
    bitmap.fill(Qt::transparent);
    if (index >= 0 && index < Count()) {
        QPainter painter(&bitmap);
        painter.drawImage(0, 0, mImages[static_cast<std::size_t>(index)]);
    }
    return bitmap;
}

} // namespace ui
