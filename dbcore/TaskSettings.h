#pragma once
// Values the task settings set outside the data module, read by the level-band filters, the route
// output and the label placement of the map output; and the host settings the session shares.

#include "IniFile.h"

#include <cstdint>
#include <string>

// Level boundaries in metres, in the order the band filters and the exchange formats read them.
struct TLevelLimits {
    std::int32_t First = 0;      // read by no level band
    std::int32_t LevelUp = 8100;
    std::int32_t LevelG1 = 1500;
    std::int32_t Fourth = 50;    // read by no level band
    std::int32_t LevelG2 = 22000;   // until the settings are applied; their default is 22400
};
static_assert(sizeof(TLevelLimits) == 20);

inline constexpr std::int32_t kDefaultLevelG1 = 1500, kDefaultLevelUp = 8100, kDefaultLevelG2 = 22400;

inline TLevelLimits LevelLimits;
// Where new labels are placed: 0 at the point, 1 to 4 the quadrants of the label positions list.
inline std::uint8_t LabelShiftQuadrant = 0;
inline std::int32_t LabelShiftDistance = 20000;   // metres

// The common section of the host settings file; a logged-in user's own one adds "-" and the nickname.
inline constexpr const char* kCommonSettingsSection = "QVE";

// The password new users and the first run's remembered login get: a setting of the host settings
// file, defaulting to the value the program has always used.
inline std::string InitialPassword(const std::string& iniPath) {
    return win::IniFile(iniPath).ReadString(kCommonSettingsSection, "InitialPassword", "730629");
}
