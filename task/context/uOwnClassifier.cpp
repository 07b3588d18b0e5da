/*
 * Accepts a classifier only when three checks pass in turn: name, series keys, then the drawing
 * function of one segment object. The first failure ends the test, so an unreadable name or
 * missing series gives false.
 */
#include "uOwnClassifier.h"

#include "Codec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

struct SeriesKey {
    long excode;
    long local;
    std::int32_t keySemantic;
};

// The series the map output writes, each with the attribute that tells its objects apart.
constexpr std::array<SeriesKey, 12> kSeriesKeys = {{
    {2000100, kLocalPoint, 200}, {2000200, kLocalVector, 200}, {3000200, kLocalLine, 300},
    {3000100, kLocalLine, 300},  {3000300, kLocalVector, 300}, {3000400, kLocalVector, 300},
    {4000500, kLocalLine, 400},  {4000100, kLocalArea, 400},   {4000200, kLocalVector, 400},
    {5000100, kLocalPoint, 500}, {5000200, kLocalVector, 500}, {6000100, kLocalVector, 600},
}};
constexpr long kOneWaySegment = 3000200;
constexpr std::size_t kNameSize = 256;

std::string trimmedUpper(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // Blank text leaves both positions at npos, so it becomes empty without reaching substr; " Qor
    // a " ends up as "QOR A".
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    // The unsigned char parameter keeps UTF-8 bytes above 127 non-negative, as std::toupper
    // requires.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool nameIsOwn(HRSC classifier) {
    char name[kNameSize] = {};
    if (mapGetRscName(classifier, name, sizeof name) <= 0) return false;
    // Searching backwards from position 0 can match only at the start: "QOR2" passes, "MY QOR"
    // does not.
    return trimmedUpper(win::cp1251ToUtf8(name)).rfind("QOR", 0) == 0;
}

bool seriesHaveTheirKeys(HRSC classifier) {
    return std::all_of(kSeriesKeys.begin(), kSeriesKeys.end(), [classifier](const SeriesKey& s) {
        RSCSERIA seria{};
        // The describe call must succeed before KeySemantic counts; one series with another key
        // rejects the classifier.
        return mapSeriaDescribe(classifier, s.excode, s.local, &seria) != 0 && seria.KeySemantic == s.keySemantic;
    });
}

bool oneWaySegmentIsOneWayLine(HRSC classifier) {
    const long incode = mapGetRscObjectCodeByNumber(classifier, kOneWaySegment, kLocalLine, 1);
    return mapGetRscObjectFunction(classifier, incode) == kFunctionOneWayLine;
}

} // namespace

bool IsOwnClassifier(HRSC classifier) {
    return nameIsOwn(classifier) && seriesHaveTheirKeys(classifier) && oneWaySegmentIsOneWayLine(classifier);
}
