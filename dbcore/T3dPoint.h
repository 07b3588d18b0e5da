#pragma once
// The point record every geometry, reader and output unit passes around, and its lists.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// kind (9 marks a valid point), x (latitude in radians or the first plane coordinate, metres),
// y (longitude or the second plane coordinate), then a height or two 32-bit integers in the same
// 8 bytes. A circle uses x and y as its centre and the height as its radius.
struct T3dPoint {
    std::int32_t kind = 0;
    std::int32_t reserved = 0;   // alignment of the doubles; always zero
    double x = 0;
    double y = 0;
    double h = 0;

    // The two 32-bit integers that share the bytes of the height.
    std::int32_t integer(int index) const {
        std::int32_t pair[2];
        std::memcpy(pair, &h, sizeof pair);
        return pair[index == 0 ? 0 : 1];
    }
    void setIntegers(std::int32_t first, std::int32_t second) {
        const std::int32_t pair[2] = {first, second};
        std::memcpy(&h, pair, sizeof pair);
    }

    friend bool operator==(const T3dPoint&, const T3dPoint&) = default;
};
static_assert(sizeof(T3dPoint) == 32);
static_assert(offsetof(T3dPoint, x) == 8 && offsetof(T3dPoint, y) == 16 && offsetof(T3dPoint, h) == 24);

inline constexpr std::int32_t kValidPointKind = 9;

using T3dArray = std::vector<T3dPoint>;
using TIntegerArray = std::vector<std::int32_t>;
