// The precision approach terrain chart: the terrain profile 1100 m out from the threshold with the
// glide path, and the navaids, localizers, ground lights and approach light rows near the centre
// line on a plan strip, each with its height mark.
#include "uAipChart.h"

#include "AipMapText.h"
#include "Codec.h"
#include "DataSet.h"
#include "FieldText.h"
#include "Number.h"
#include "uQveReader.h"
#include "uQveUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {

using aip::PutObjectText;
using aip::AppendTextSemantic;

// Draws the terrain sheet for one runway direction. The sheet's tagged objects come first: they
// receive their texts and yield the two origins and the scale t on which the later drawing
// depends. Terrain heights are then sampled along the approach, and the glide path, the objects
// near the centre line and the profile are placed from those shared sheet values. Plan objects
// need the strip origin, while height marks and the profile need the base line origin. Whatever
// lacks its origin is left out and the rest is still drawn.
constexpr int kTagRwyDir = 10, kTagThrElev = 14, kTagRwyId = 16, kTagBaseLine = 50, kTagSlope = 51, kTagProfile = 52;
constexpr long kTagSemantic = 9;
constexpr int kTerrainChartType = 11;

// The sheet: 1100 m of the approach, the band of heights from 12 m below to 42 m above the
// threshold, samples every 10 m; the base line spans 5500 units of t.
constexpr double kApproachLength = 1100, kBandBelow = 12, kBandAbove = 42, kSampleSpacing = 10;
// Scales are in units of t per metre: 5 along the approach, so 1100 m fill the 5500 units of the
// base line, 30 for heights and 10 across the strip. Heights are thus drawn six times larger than
// distances.
constexpr double kBaseLineUnits = 5500, kAlongScale = 5, kHeightScale = 30, kAcrossScale = 10;
constexpr double kLateralLimit = 40, kAngleLimitDeg = 3, kLightMarkHeight = 2;
// A height mark above the terrain rather than at an elevation is passed as -1000 less that height.
constexpr double kRelativeHeight = -1000;
// Samples at or below this have no height.
constexpr double kNoData = -10000;

constexpr long kGlidePathCode = 1001051, kProfileCode = 1001051;
constexpr long kNavaidCode = 1001090, kNavaidMarkCode = 1001091, kGroundLightCode = 5000610;
constexpr long kLightRowCode = 1001093, kLightRowMarkCode = 1001092;
constexpr long kSpacingAlongSemantic = 50, kSpacingAcrossSemantic = 51, kLightsAcrossSemantic = 52,
               kLightsAlongSemantic = 53;

constexpr std::int32_t kLocalizerKind = 70, kGroundLightKind = 71, kLightGroupKind = 72;
constexpr std::int32_t kTerrainKinds[] = {1, 2, 16, 32, 34, kLocalizerKind, kGroundLightKind, kLightGroupKind};
// Each type stands between a colon and a space, which isLightRowType relies on for whole-word
// matching; a new type needs both.
constexpr const char* kLightRowTypes = ":CL :AIM ";

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }


std::string objectText(HOBJ object) {
    std::array<char, 1024> buffer{};
    mapGetText(object, buffer.data(), long(buffer.size()), 0);
    return win::fromCp1251(buffer.data());
}

// Reads a run of at most two digits; false for more.
bool skipDigits(const std::string& text, std::size_t& at) {
    // An empty run succeeds, which is how an absent width or precision gets through. The position
    // moves past the digits even when the result is false.
    std::size_t digits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
    return digits <= 2;
}

// The conversion "%[flags][width][.precision]f" (or e, g, a) that starts at `at`, with a point as
// decimal separator whatever the process locale.
std::optional<std::string> formatConversion(const std::string& text, std::size_t& at, double value) {
    // The terminator test is needed because strchr also finds the closing zero of its own list, so
    // an embedded zero byte would pass as a flag.
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != '\0' && std::strchr("-+ #0", text[end])) ++end;
    if (!skipDigits(text, end)) return std::nullopt;
    // The increment steps over the point before the digits are read. A point with no digits is
    // accepted, and printf takes it as precision zero.
    if (end < text.size() && text[end] == '.' && !skipDigits(text, ++end)) return std::nullopt;
    // Length modifiers and the star width end up here and are refused, so the conversion handed to
    // snprintf consumes exactly one double.
    if (end >= text.size() || text[end] == '\0' || !std::strchr("fFeEgGaA", text[end])) return std::nullopt;
    const std::string conversion = text.substr(at, end - at + 1);
    // The first call only measures. For "%.2f" and 3 it returns 4, the buffer gets 5 characters to
    // hold the terminator, and the resize drops that again.
    const int size = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (size < 0) return std::nullopt;
    std::string out(std::size_t(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), conversion.c_str(), value);
    out.resize(std::size_t(size));
    const std::string point = std::localeconv()->decimal_point;
    if (point != ".")
        if (const auto found = out.find(point); found != std::string::npos) out.replace(found, point.size(), ".");
    // Left on the conversion letter rather than after it, because the loop in slopeText advances
    // once more.
    at = end;
    return out;
}

// The slope text: a template text holding exactly one floating conversion (besides "%%") gets the
// value in its place; any other text is no format for one number, and nothing is made of it.
std::optional<std::string> slopeText(const std::string& format, double value) {
    std::string out;
    bool converted = false;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            out += format[at];
        } else if (at + 1 < format.size() && format[at + 1] == '%') {
            out += '%';
            ++at;
        } else {
            // A second conversion is treated like a malformed one and rejects the whole text.
            const auto number = converted ? std::nullopt : formatConversion(format, at, value);
            if (!number) return std::nullopt;
            out += *number;
            converted = true;
        }
    }
    if (!converted) return std::nullopt;
    return out;
}

// A new object of the sheet with its points, committed.
void drawObject(HMAP map, HSITE site, long code, long local, const std::vector<DOUBLEPOINT>& points,
                const std::function<void(HOBJ)>& semantics = {}) {
    // The object is freed on each path after this, and one that could not be registered is freed
    // without being committed. Failures are not reported, so a missing object does not stop the
    // rest of the sheet.
    HOBJ object = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (!object) return;
    if (mapRegisterObject(object, code, local)) {
        for (const DOUBLEPOINT& p : points) mapAppendPointPlane(object, p.X, p.Y, 0);
        // The callback runs before the commit, so that what it adds is stored with the object.
        if (semantics) semantics(object);
        mapCommitObject(object);
    }
    mapFreeObject(object);
}

bool isTerrainKind(std::int32_t kind) {
    return std::find(std::begin(kTerrainKinds), std::end(kTerrainKinds), kind) != std::end(kTerrainKinds);
}

bool isLightRowType(const std::string& positionCode) {
    // The delimiters prevent partial matches: "CL" is searched as ":CL " and found, while "C"
    // becomes ":C " and is not. An empty code gives ": ", which does not occur either.
    return std::string(kLightRowTypes).find(":" + positionCode + " ") != std::string::npos;
}

// From MEHT over the threshold up the path to 42 m above it, or to 1100 m out when it stays lower.
std::vector<DOUBLEPOINT> glidePath(const DOUBLEPOINT& o, double t, double meht, double angleDeg) {
    // The slope is a divisor below, so the angle must not be zero; MakeTerrainChart skips the path
    // in that case.
    const double slope = std::tan(radians(angleDeg));
    // Distance at which the path reaches the top of the band. With 15 m over the threshold and 3
    // degrees it is 27 / 0.0524, about 515 m, and the line ends there. With 1 degree it would be
    // about 1547 m, so the line is cut at 1100 m, where it is about 34 m high.
    const double reach = (kBandAbove - meht) / slope;
    // In plane coordinates X carries the height on the sheet and Y the distance from the
    // threshold.
    const DOUBLEPOINT start{o.X + kHeightScale * t * meht, o.Y};
    if (reach <= kApproachLength) return {start, {o.X + kHeightScale * t * kBandAbove, o.Y + kAlongScale * t * reach}};
    return {start, {o.X + kHeightScale * t * (meht + kApproachLength * slope), o.Y + kAlongScale * t * kApproachLength}};
}

// The terrain above or below the threshold at each sample; a sample without a height on the base line.
std::vector<DOUBLEPOINT> profileLine(const DOUBLEPOINT& o, double t, const std::vector<double>& heights,
                                     double thresholdElevation) {
    std::vector<DOUBLEPOINT> points;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double along = o.Y + kAlongScale * t * kSampleSpacing * double(i);
        // For a threshold at 100 m, a sample of 104 m lies 30 * 4 = 120 units of t above the base
        // line.
        points.push_back({heights[i] <= kNoData ? o.X : o.X + kHeightScale * t * (heights[i] - thresholdElevation), along});
    }
    return points;
}

} // namespace

bool TAirportAIPChart::MakeTerrainChart(db::TDataSet& runways) {
    const db::TField* id = runways.Active() && !runways.IsEmpty() ? runways.FindField("id") : nullptr;
    // False comes only from these checks. Once they pass the result is true, even when the sheet
    // cannot be created.
    if (!ChartKindCanRun({kTerrainChartType}) || !id || FieldAsInteger(id->Value(), 0) == 0) return false;

    TRwyDirectionRec direction;
    Reader.ReadRwyDirection(id->Value(), direction);
    const std::string designator = dbcore::trimmed(RecordText(direction.designator));
    long frameKey = 0;
    HSITE site = CreateChartSite("brd" + AerodromeText("code_icao") + "_RW" + designator + "_TERR", frameKey);
    if (!site) return true;

    TTerrainSheet sheet;
    sheet.map = ChartMap(site);
    sheet.site = site;
    // Must be set before the heights are read, since they are clamped around it.
    sheet.thresholdElevation = direction.threshold.h;
    // Goes before all drawing, because it finds the base line, the strip origin and t. The heights
    // follow, since the marks drawn with the entries stand on them.
    FillTerrainTags(sheet, direction);
    ReadTerrainHeights(sheet, direction);
    // Drawn from the base line only: without it the sheet has no origin nor scale.
    if (direction.vasisAngle != 0 && sheet.base)
        drawObject(sheet.map, site, kGlidePathCode, kLocalLine, glidePath(*sheet.base, sheet.t, direction.meht, direction.vasisAngle));
    DrawTerrainEntries(sheet, direction);
    if (sheet.base)
        drawObject(sheet.map, site, kProfileCode, kLocalLine,
                   profileLine(*sheet.base, sheet.t, sheet.heights, sheet.thresholdElevation));
    FinishChart(site, 0, 0);
    return true;
}

void TAirportAIPChart::FillTerrainTags(TTerrainSheet& sheet, const TRwyDirectionRec& direction) {
    const std::string designator = dbcore::trimmed(RecordText(direction.designator));
    ForEachTaggedObject(sheet.map, sheet.site, [&](HOBJ object, int number, const std::string&) {
        switch (number) {
        case kTagRwyDir: PutObjectText(object, (Language == kLanguageRussian ? "ВПП " : "RWY ") + designator); break;
        // A zero id means there is no direction record to take an elevation from.
        case kTagThrElev: PutObjectText(object, direction.id != 0 ? win::formatFixed(direction.threshold.h, 1) : "nil"); break;
        case kTagRwyId: PutObjectText(object, designator); break;
        case kTagBaseLine:
            if (mapPointCount(object, 0) >= 2) {
                DOUBLEPOINT first{}, second{};
                mapGetPlanePoint(object, &first, 1, 0);
                mapGetPlanePoint(object, &second, 2, 0);
                sheet.base = first;
                sheet.t = (second.Y - first.Y) / kBaseLineUnits;
            }
            break;
        case kTagSlope:
            // The object's present text serves as the format, so it is read before being replaced.
            // A text that slopeText refuses stays as it is.
            if (const auto text = slopeText(dbcore::trimmed(win::utf8Left(objectText(object), 64)), direction.vasisAngle))
                PutObjectText(object, *text);
            break;
        case kTagProfile:
            if (mapPointCount(object, 0) >= 1) {
                DOUBLEPOINT first{};
                mapGetPlanePoint(object, &first, 1, 0);
                // Only the first point is used: it is the threshold's place on the plan strip.
                // Without it TerrainObject draws neither symbols nor their marks.
                sheet.strip = first;
            }
            break;
        default: break;
        }
    });
}

// Samples at 10 m steps in the document's plane from the threshold out along the approach, as far
// as 1100 m reach; samples with a height are kept within the sheet's band.
void TAirportAIPChart::ReadTerrainHeights(TTerrainSheet& sheet, const TRwyDirectionRec& direction) const {
    // On this and the other early returns the sheet's heights stay untouched, and with no samples
    // TerrainMark draws nothing.
    if (mapGetMtrCount(DocumentMap) < 1 || direction.threshold.kind != 9) return;
    double b = direction.threshold.x, l = direction.threshold.y, h = 0, bOut = 0, lOut = 0, azimuthOut = 0;
    // The approach lies opposite to the landing direction, hence the added 180 degrees: for a
    // bearing of 90 the end point is 1100 m out at 270. This has to run on the geodetic
    // coordinates, before the next calls overwrite them with plane ones.
    if (!mapDirectPositionComputation(DocumentMap, b, l, radians(direction.trueBearing + 180), kApproachLength, &bOut, &lOut,
                                      &azimuthOut))
        return;
    mapGeoWGS84ToPlane3D(DocumentMap, &b, &l, &h);
    mapGeoWGS84ToPlane3D(DocumentMap, &bOut, &lOut, &h);
    const double dx = bOut - b, dy = lOut - l, distance = std::hypot(dx, dy);
    // Rounding up and then using count - 1 steps keeps the spacing at exactly 10 m without passing
    // the end point. A plane distance of 1100 m gives 110 samples, the last at 1090 m; 1100.4 m
    // gives 111, the last at 1100 m.
    const long count = long(std::ceil(distance / kSampleSpacing));
    // A single sample would leave no line to read along.
    if (count < 2) return;
    const double reach = kSampleSpacing * double(count - 1) / distance;
    const DOUBLEPOINT first{b, l}, last{b + dx * reach, l + dy * reach};
    std::vector<double> heights(std::size_t(count), kNoHeight);
    if (mapGetHeightArray(DocumentMap, heights.data(), count, &first, &last) < 1) return;
    // A threshold at 100 m limits samples to 88 to 142 m. Samples without a height are left out of
    // the clamping, which would otherwise turn them into terrain at the bottom of the band.
    for (double& height : heights)
        if (height > kNoData)
            height = std::clamp(height, sheet.thresholdElevation - kBandBelow, sheet.thresholdElevation + kBandAbove);
    sheet.heights = std::move(heights);
}

std::vector<TAirportAIPChart::TTerrainEntry> TAirportAIPChart::TerrainEntries(const TRwyDirectionRec& direction) {
    std::vector<TTerrainEntry> entries;
    const int aerodromeId = AerodromeId();
    TNavPoints navaids;
    Reader.ReadAdNavaids(aerodromeId, navaids);
    // Navaids keep their own point type as kind, and DrawTerrainEntries later drops the types the
    // sheet does not show. The other sources get kinds of their own.
    for (const TNavPoint& point : navaids)
        entries.push_back({point.pointType, dbcore::trimmed(RecordText(point.ident)), point.position, {}});
    const bool russian = Language == kLanguageRussian;
    TIlsParams ils;
    Reader.ReadIls(aerodromeId, ils);
    for (const TIlsParam& item : ils)
        if (item.llzPosition.kind == 9) entries.push_back({kLocalizerKind, russian ? "КРМ" : "LLZ", item.llzPosition, {}});
    TAeroLights lights;
    Reader.ReadAeroLights(aerodromeId, lights);
    for (const TAeroLight& light : lights)
        if (light.position.kind == 9) entries.push_back({kGroundLightKind, russian ? "КНС" : "ALG", light.position, {}});
    TLightSystems systems;
    Reader.ReadRwyLightSystems(direction, systems);
    // Each group of a matching system becomes an entry without a name that carries the group
    // itself, from which TerrainObject takes the counts and spacings of the row.
    for (const TLightSystem& system : systems)
        if (isLightRowType(system.positionCode))
            for (const TLightGroup& group : system.groups)
                if (group.position.kind == 9) entries.push_back({kLightGroupKind, {}, group.position, group});
    return entries;
}

void TAirportAIPChart::DrawTerrainEntries(TTerrainSheet& sheet, const TRwyDirectionRec& direction) {
    if (direction.threshold.kind != 9) return;
    for (const TTerrainEntry& entry : TerrainEntries(direction)) {
        if (!isTerrainKind(entry.kind)) continue;
        double azimuth = 0;
        // Measured from the object to the threshold, so for an object on the extended centre line
        // the azimuth equals the landing bearing and delta is near zero. Beyond the threshold it
        // is near 180 degrees.
        const double s = mapInversePositionComputation(DocumentMap, entry.position.x, entry.position.y, direction.threshold.x,
                                                       direction.threshold.y, &azimuth);
        const double delta = azimuth - radians(direction.trueBearing);
        const long long offDeg = std::llround(std::abs(delta * 180 / std::numbers::pi));
        if (!(s < kApproachLength)) continue;
        // Azimuths wrap at north: with a bearing of 1 degree and an azimuth of 359 the difference
        // is 358, which is really 2 degrees off and is kept. The angle is rounded first, so 2.4
        // degrees passes and 2.6 does not. Light groups skip this test and are held by the lateral
        // limit alone, since near the threshold a small offset already makes a wide angle.
        if (entry.kind != kLightGroupKind && offDeg >= kAngleLimitDeg && offDeg <= 360 - kAngleLimitDeg) continue;
        if (entry.kind == kGroundLightKind) TerrainObject(sheet, entry, kGroundLightCode, kNavaidMarkCode, delta, s);
        else if (entry.kind == kLightGroupKind) TerrainObject(sheet, entry, kLightRowCode, kLightRowMarkCode, delta, s);
        else TerrainObject(sheet, entry, kNavaidCode, kNavaidMarkCode, delta, s);
    }
}

void TAirportAIPChart::TerrainObject(TTerrainSheet& sheet, const TTerrainEntry& entry, long code1, long code2, double delta,
                                     double s) {
    // Splits the distance into parts across and along the centre line. At 1000 m and 2 degrees
    // off, y is about 35 m, inside the 40 m limit, and x about 999 m. An object behind the
    // threshold gets a negative x and is refused below.
    const double y = s * std::sin(delta), x = s * std::cos(delta);
    if (!sheet.strip || !(std::abs(y) < kLateralLimit) || !(x > 0 && x < kApproachLength + 1)) return;
    const DOUBLEPOINT& p = *sheet.strip;
    const double t = sheet.t;
    if (code1 != kLightRowCode) {
        drawObject(sheet.map, sheet.site, code1, kLocalPoint, {{p.X + kAcrossScale * t * y, p.Y + kAlongScale * t * x}},
                   [&](HOBJ object) { AppendTextSemantic(object, kTagSemantic, entry.ident); });
        // The mark goes to the profile at the same distance along, using the object's own
        // elevation.
        TerrainMark(sheet, code2, x, entry.position.h);
        return;
    }
    const TLightGroup& row = entry.lights;
    // Five lights 30 m apart give 150 m, one spacing beyond the last light, so the loop below,
    // which stops short of the end, makes five marks.
    const double length = double(row.lightsAlong) * row.spacingAlong;
    // An odd number of lights above one shifts the line by one spacing across: three lights 1.5 m
    // apart move it 15 units of t. A single light or an even number leaves it on the strip's axis.
    // The measured y does not enter here.
    const double offset = row.lightsAcross > 1 && row.lightsAcross % 2 == 1 ? kAcrossScale * t * row.spacingAcross : 0;
    drawObject(sheet.map, sheet.site, kLightRowCode, kLocalLine,
               {{p.X + offset, p.Y + kAlongScale * t * x},
                {p.X + offset, p.Y + kAlongScale * t * std::min(x + length, kApproachLength)}},
               [&](HOBJ object) {
                   // Spacings are stored as whole units of t, with the factors of the along and
                   // across scales: 30 m along becomes 150 and 1.5 m across becomes 15.
                   mapAppendSemanticLong(object, kSpacingAlongSemantic, std::lround(row.spacingAlong * 5));
                   mapAppendSemanticLong(object, kSpacingAcrossSemantic, std::lround(row.spacingAcross * 10));
                   mapAppendSemanticLong(object, kLightsAlongSemantic, row.lightsAlong);
                   mapAppendSemanticLong(object, kLightsAcrossSemantic, row.lightsAcross);
               });
    // One mark per light of the row: the row ends at x + length.
    if (row.spacingAlong > 0)
        for (double v = x; v < std::min(x + length, kApproachLength); v += row.spacingAlong)
            TerrainMark(sheet, code2, v, kRelativeHeight - kLightMarkHeight);
}

void TAirportAIPChart::TerrainMark(TTerrainSheet& sheet, long code, double v, double height) {
    // Takes the nearest sample, not an interpolated height: 34 m out uses sample 3 and 35 m uses
    // sample 4.
    const long long i = std::llround(v / kSampleSpacing);
    // A sample without a height has no terrain to stand on.
    if (!sheet.base || i < 0 || i >= (long long)sheet.heights.size() || sheet.heights[std::size_t(i)] <= kNoData) return;
    const double terrain = sheet.heights[std::size_t(i)];
    // Lights are passed as -1002, which gives -1000 + 1002 = 2 m above the terrain. Other objects
    // come with an elevation, and the terrain is subtracted.
    double r = height < kRelativeHeight ? kRelativeHeight - height : height - terrain;
    // An object lower than its terrain sample still gets a mark, one metre tall.
    if (r < 0) r = 1;
    const DOUBLEPOINT& o = *sheet.base;
    // With the threshold at 100 m, terrain at 104 and an object at 110, e is -4 and r is 6, so the
    // foot lies 120 and the top 300 units of t above the base line. The foot uses the same clamped
    // sample as the profile and therefore meets it at the sample points.
    const double e = sheet.thresholdElevation - terrain, t = sheet.t;
    // The vector runs from the top down to the terrain, so the order of the two points sets its
    // direction.
    drawObject(sheet.map, sheet.site, code, kLocalVector,
               {{o.X - kHeightScale * t * (e - r), o.Y + kAlongScale * t * v}, {o.X - kHeightScale * t * e, o.Y + kAlongScale * t * v}});
}
