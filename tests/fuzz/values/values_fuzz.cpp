// Free text into the coordinate parsers and raw doubles into the packed-coordinate conversions:
// nothing may crash, hang or throw, and every conversion must keep its promises.
#include "ArincUtils.h"
#include "uQveUtils.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// Minutes and seconds of a packed value are below 60: no "60" ever leaves a conversion.
bool wellFormedPacked(double packed) {
    const double v = std::fabs(packed);
    const double whole = std::floor(v);
    const auto w = static_cast<long long>(whole);
    return w / 100 % 100 < 60 && double(w % 100) + (v - whole) < 60;
}

void fuzzText(const std::string& text) {
    for (const T3dPoint& p : ParseCoordList(text)) {
        check(p.kind == 9 && std::isfinite(p.x) && std::isfinite(p.y));
        check(std::fabs(p.x) < 2 && std::fabs(p.y) < 18);   // at most 99°99'99.99" and 999°99'...
    }
    const double parsed = ParseCoordText(text);
    check(parsed == kUnreadableCoord || std::isfinite(parsed));
    if (const auto value = CoordFromText(text)) check(std::isfinite(*value));
    for (const char* mask : CoordMasks) {
        const std::string matched = MatchCoordMask(mask, text);
        check(matched.empty() || matched == text);
    }
    T3dArray list;
    CutCoordPair(text, int(text.size() % 16) - 1, list);
    const std::size_t split = text.size() / 2;
    ReadCoordFields(text.substr(0, split), text.substr(split));
    DmsToRadians(dbcore::Variant(text));
    LevelText(dbcore::Variant(text), "FL", true);
    AiracCycleDate(text);
}

// Field writers stay inside their record whatever number they are given.
void fuzzFields(double value, int decimals) {
    std::string record(132, '#');
    const std::span<char> tail(record.data() + 128, 4);
    PutMagVarField(tail, value);
    PutCourseField(tail, decimals % 2 == 0, value);
    PutNumberField(tail, 4, decimals, value);
    PutDistanceField(tail, decimals % 2, 4, decimals, value);
    PutAltitudeField(dbcore::Variant(value), decimals % 2 ? "FL" : "M", tail, 4);
    PutLevelField(tail, dbcore::Variant(value), "M");
    PutFrequencyField(tail, dbcore::Variant(value), "HVUCivN"[decimals]);
    PutCoordFields(tail, tail, 3, value, value);
    check(record.size() == 132);
}

void fuzzPacked(double packed, double radians, int decimals) {
    const double r = DmsToRadians(packed);
    check(std::isfinite(r));
    const double back = RadiansToDms(radians);
    check(std::isfinite(back) && wellFormedPacked(back));
    if (std::isfinite(radians) && std::fabs(radians) < 4) {
        // The same angle comes back to within the millionth of a second the packed form keeps.
        check(std::fabs(DmsToRadians(back) - radians) < 1e-11);
        check(wellFormedPacked(PointToPackedDms(MakePoint(radians, radians, 0, 0)).x));
        const std::string label = FormatDms(true, -decimals, radians);
        check(label.find("'60") == std::string::npos);
        const std::string field = FormatDmsField(decimals, false, radians);
        check(field.size() >= 8 && field.substr(6, 2) != "60" && field.substr(4, 2) != "60");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzText(std::string(reinterpret_cast<const char*>(data), size));
    if (size >= 17) {
        double packed, radians;
        std::memcpy(&packed, data, sizeof packed);
        std::memcpy(&radians, data + 8, sizeof radians);
        fuzzPacked(packed, radians, data[16] % 7);
        fuzzFields(packed, data[16] % 7);
    }
    return 0;
}
