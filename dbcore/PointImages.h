#pragma once
// The pictures of the point types in lists (the data module's PointList), drawn at run time in the
// chart symbols' manner: 0 VOR, 1 NDB, 2 RSBN/TACAN, 3 designated point, 4 DME, 5 VOR/DME,
// 6 marker, 7 locator.

#include <QImage>

inline constexpr int kPointImageCount = 8;
inline constexpr int kPointImageSize = 16;

QImage DrawPointImage(int index, int width, int height);

// The pictures of an aerodrome's use in lists, numbered as OpsImageIndex counts from its first:
// 0 civil, 1 military, 2 joint, 3 military with civil use, 4 experimental or heliport.
inline constexpr int kAerodromeUseImageCount = 5;
QImage DrawAerodromeUseImage(int index, int size);
