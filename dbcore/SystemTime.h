#pragma once
// The date record of the library-exchange records (the Windows SYSTEMTIME layout) and the
// date-time it converts to.

#include <chrono>
#include <cstdint>

struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;   // 0 Sunday
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
    friend bool operator==(const SYSTEMTIME&, const SYSTEMTIME&) = default;
};
static_assert(sizeof(SYSTEMTIME) == 16);

namespace dbcore {
// A calendar date and time of day, without a time zone, to the millisecond.
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;
} // namespace dbcore
