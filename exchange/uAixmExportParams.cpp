/*
 * Turns the form's choices into the text the export library receives, as items of the shape
 * key="value" with comma-separated fields. The functions share no state and work only from their
 * arguments. Fields are positional: an unset filter leaves its field empty and keeps the comma, so
 * the later fields do not shift. The infrastructure function differs in returning a list of files,
 * each with its own item, and the last function settles the extension of the output path.
 */
#include "uAixmExportParams.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

std::string upperTrimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toUpper().toStdString(); }

std::string bandLimit(int metres) {
    char text[16];
    // Heights are written in tens of metres, padded to four digits and with the remainder cut off:
    // 6100 gives M0610, 905 gives M0090.
    std::snprintf(text, sizeof text, "M%04d", metres / 10);
    return text;
}

// The item words of the type lists, by item index (0 every type).
template <std::size_t N>
std::string wordOf(const char* const (&words)[N], int item) {
    // The sign is tested before the cast, because a negative item would become a huge unsigned
    // index. Items outside 1..N give an empty word.
    return item >= 1 && std::size_t(item) <= N ? words[item - 1] : "";
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string AixmParamItem(const std::string& key, const std::string& value) { return key + "=\"" + value + "\""; }

std::string AixmLevelBand(int item, const TLevelLimits& limits) {
    switch (item) {
    case 1: return bandLimit(limits.LevelUp) + "-" + bandLimit(limits.LevelG2);
    case 2: return bandLimit(limits.LevelG1) + "-" + bandLimit(limits.LevelUp);
    case 3: return "GND-" + bandLimit(limits.LevelG1);
    case 4: return bandLimit(limits.LevelG2) + "-UNL";
    default: return "";
    }
}

long long AixmFirstGmlIndex(const std::string& gmlIndexText) {
    const std::string text = QString::fromStdString(gmlIndexText).trimmed().toStdString();
    long long index = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The whole trimmed text must be a non-negative number: "500" and "0" are kept, while "",
    // "12a", "-5" and a value too large for long long all give 10000.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && index >= 0 ? index : 10000;
}

std::int32_t AixmRouteGmlIndex(const std::string& gmlIndexText) {
    // The head carries the full 64-bit index, but here it must fit 32 bits: 3000000000 becomes
    // 2147483647.
    return std::int32_t(std::clamp<long long>(AixmFirstGmlIndex(gmlIndexText), 0, std::numeric_limits<std::int32_t>::max()));
}

std::string BuildAixmHead(int page, const std::string& regionText, const std::string& aerodromeIcao,
                          const std::string& gmlIndexText, const std::string& date) {
    const bool airport = page == 8 || page == 9;
    // Pages 8 and 9 use the aerodrome code, pages 0 to 4 the first two characters of the region
    // text, and pages 5 to 7 nothing, which becomes ALL below. Page 0 with region "UU" and index
    // 500 starts the value with route,UU,aixm,500.
    std::string region = airport ? QString::fromStdString(aerodromeIcao).trimmed().toStdString()
                         : page <= 4 ? QString::fromStdString(regionText).left(2).trimmed().toStdString()
                                     : std::string();
    if (region.empty() || region == "WR") region = "ALL";
    return AixmParamItem("head", std::string(airport ? "airport" : "route") + "," + region + ",aixm," +
                                     std::to_string(AixmFirstGmlIndex(gmlIndexText)) + "," + date);
}

std::string AixmPointItem(int typeItem, const std::string& name) {
    constexpr const char* kTypes[] = {"VOR", "NDB", "VORNDB", "TACAN", "DESIGN", "DME", "VORDME", "NDBMKR", "MKR"};
    return AixmParamItem("point", wordOf(kTypes, typeItem) + "," + upperTrimmed(name));
}

std::string AixmRouteItem(bool withPoints, const std::string& designator, const std::string& band) {
    // Unlike point and space names, the designator keeps its letter case.
    return AixmParamItem("route", std::string(withPoints ? "Y" : "N") + "," +
                                      QString::fromStdString(designator).trimmed().toStdString() + "," + band);
}

std::string AixmSpaceItem(int typeItem, const std::string& name, const std::string& band) {
    constexpr const char* kTypes[] = {"FIR", "CTA", "TMA", "CTR", "T", "P", "R", "D", "TSA"};
    return AixmParamItem("space", wordOf(kTypes, typeItem) + "," + upperTrimmed(name) + "," + band);
}

std::string AixmAirportItem(bool byName, const std::string& text) {
    const std::string t = upperTrimmed(text);
    return AixmParamItem("airport", t.empty() ? "all" : (byName ? "N-" : "C-") + t);
}

std::string AixmObstacleItem(bool limitHeight, const std::string& heightText, const std::string& name) {
    std::string height;
    if (limitHeight) {
        const std::string h = QString::fromStdString(heightText).trimmed().toStdString();
        long long value = 0;
        const auto [end, error] = std::from_chars(h.data(), h.data() + h.size(), value);
        // Unreadable or partly numeric text counts as 0, so "120.5" gives 0. With the limit off
        // the field stays empty, which is distinct from 0.
        height = std::to_string(error == std::errc() && end == h.data() + h.size() ? value : 0);
    }
    return AixmParamItem("obstacle", height + "," + upperTrimmed(name));
}

std::string AixmLightItem(bool aeroLights) { return AixmParamItem("feature", aeroLights ? "light,aerolight" : "light"); }

std::vector<AixmFileExport> AixmInfrastructureExports(const AixmInfrastructureChoice& choice, const std::string& mainPath) {
    const std::filesystem::path main(mainPath);
    std::vector<AixmFileExport> files;
    std::string features = "rwy,protect,twy,apron,stand";
    // A part not offered or not ticked is left out entirely. One that asks for its own file but
    // has a blank name joins the main file's features instead.
    const auto take = [&](const AixmSeparateFile& part, const char* feature, bool offered) {
        if (!offered || !part.exported) return;
        const std::string name = QString::fromStdString(part.name).trimmed().toStdString();
        if (part.ownFile && !name.empty()) {
            // Only a bare name: the separate file stays in the main file's folder.
            const std::string bare = std::filesystem::path(name).filename().string();
            // The main extension is appended, not substituted, so "ils.v2" beside out.xml becomes
            // ils.v2.xml.
            files.push_back({(main.parent_path() / (bare + main.extension().string())).string(),
                             AixmParamItem("feature", feature)});
        } else {
            features += std::string(",") + feature;
        }
    };
    take(choice.ils, "ils", choice.landingAids);
    take(choice.mls, "mls", choice.landingAids);
    take(choice.units, "unit", true);
    take(choice.organisations, "orgauth", true);
    // The main file goes last because its feature list is complete only after the four calls
    // above.
    files.push_back({mainPath, AixmParamItem("feature", features)});
    return files;
}

std::string AixmExportFileName(const std::string& path, int filterIndex) {
    std::filesystem::path name(path);
    // Filters 1 to 3 replace whatever follows the last dot: "plan.v2" becomes plan.aixm here.
    // Other filter values keep a known extension or append one, giving plan.v2.xml.
    if (filterIndex == 2) return name.replace_extension(".aixm").string();
    if (filterIndex == 1 || filterIndex == 3) return name.replace_extension(".xml").string();
    return endsWith(path, ".xml") || endsWith(path, ".aixm") ? path : path + ".xml";
}
