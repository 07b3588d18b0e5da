#pragma once
// A list of images of one size, addressed by index, as toolbars and buttons take them.

#include <QImage>

#include <vector>

namespace ui {

class ImageList {
public:
    ImageList(int width, int height) : mWidth(width), mHeight(height) {}

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Count() const { return static_cast<int>(mImages.size()); }
    // Scaled to the list's size when it differs.
    void Add(const QImage& image);
    // A blank image of the list's size with image `index` drawn at 0, 0; blank for an index outside.
    QImage Draw(int index) const;

private:
    int mWidth;
    int mHeight;
    std::vector<QImage> mImages;
};

} // namespace ui
