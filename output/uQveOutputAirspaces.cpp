// Airspaces on the map: the border line and its label, their outlines and attributes, and the
// comparison with what an earlier run drew.
#include "uQveOutput.h"

#include "Codec.h"
#include "FieldText.h"
#include "PlaneGeometry.h"
#include "uQveReader.h"
#include "uQveUtils.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

using dbcore::trimmed;

namespace {

// 2.5 degrees in radians, the unit of the azimuths it is added to.
constexpr double kArcStep = 2.5 * std::numbers::pi / 180;
constexpr double kMinArcRadius = 1;           // metres
constexpr double kLabelLength = 5000;         // metres along the plane's y
constexpr double kNorthOffset = 0.01;         // radians of latitude to find the meridian
// A ring of 37 points at 10 degree steps runs from 0 to 360 degrees, so its last point falls on
// the first and closes it.
constexpr int kRhumbPoints = 37, kRingPoints = 37;
constexpr int kAreaTolerance = 10;            // in 10000ths of the area

// Zones T, P, D, R and airspaces of an unlisted type carry no class, hours or units.
bool isZone(std::int32_t type) { return type >= 6 && type <= 10; }
// For this type ReadFromMap skips the ATS units, and UpdateSemantics leaves class, hours and units
// alone; they are written only when the object is created.
constexpr std::int32_t kFir = 1;

// Reference indexes of a level (TVerticalLimits).
constexpr std::int32_t kRefHeight = 1, kRefQnh = 2, kRefQfe = 3;

// Trims as well as extracts, so blanks around a stored text do not count as a difference.
template <std::size_t N>
std::string text(const char (&field)[N]) { return trimmed(RecordText(field)); }

// A level text as the chart shows it with its reference: a height in brackets, the pressure
// references after it.
std::string levelText(const char (&level)[8], std::int32_t reference) {
    // With the text 300, a height reads (300) and a QFE level reads 300 QFE. The finished form is
    // what the map stores and what is later compared.
    const std::string value = text(level);
    switch (reference) {
    case kRefHeight: return "(" + value + ")";
    case kRefQnh: return value + " QFN";   // as the charts have always read it
    case kRefQfe: return value + " QFE";
    default: return value;
    }
}

std::string replaced(std::string s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

// Three decimals, so 124350000 becomes 124.350. UpdateAtsUnits compares frequencies in this form,
// and differences too small to show in it are ignored.
std::string frequencyText(std::uint32_t hertz) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", hertz / 1e6);
    return buffer;
}

// The ATS units of the language block that the name order selects.
const TServiceRec* atsUnits(const TAirspaceRec& space, std::uint8_t nameOrder) {
    return nameOrder == 1 ? space.servicesAlt : space.services;
}

bool inTolerance(double ratio) {
    // The ratio is scaled to whole 10000ths before the test: 1.0004 gives 10004 and passes, 1.002
    // gives 10020 and fails. The limits themselves, 9990 and 10010, pass.
    const long long r = roundHalfEven(ratio * 10000);
    return r >= 10000 - kAreaTolerance && r <= 10000 + kAreaTolerance;
}

// The text attributes of an airspace as written, in the order they are compared, with the width
// the comparison takes.
struct TTextAttribute {
    int code;
    std::string value;
    int width;
};

std::array<TTextAttribute, 6> textAttributes(const TAirspaceRec& s, std::uint8_t nameOrder) {
    std::string name9, name19, ident11, ident13;
    // Order 0 puts nameAlt and identAlt into smName and smIdent, and order 1 puts name and ident
    // there. Any other order leaves all four texts empty, which UpdateSemantics treats as
    // attributes to delete where the map has them.
    if (nameOrder == 0) {
        name19 = text(s.name);
        ident13 = text(s.ident);
        name9 = text(s.nameAlt);
        ident11 = text(s.identAlt);
    } else if (nameOrder == 1) {
        name9 = text(s.name);
        ident11 = text(s.ident);
        name19 = text(s.nameAlt);
        ident13 = text(s.identAlt);
    }
    // The widths equal the field sizes ReadFromMap fills for the same attributes; change them
    // together.
    return {{{smName, name9, 32},
             {smNameAlt, name19, 32},
             {smIdent, ident11, 16},
             {smIdentAlt, ident13, 16},
             {smUpperText, levelText(s.limits.upperText, s.limits.upperReference), 8},
             {smLowerText, levelText(s.limits.lowerText, s.limits.lowerReference), 8}}};
}

// The text of a record's attribute as read back, by code.
std::string mapText(const TAirspaceRec& s, int code) {
    // A record read back is laid out by attribute, not by language: name holds whatever smName
    // held, under either name order. Level texts already carry their brackets or reference, so
    // levelText must not be applied to them again.
    switch (code) {
    case smName: return text(s.name);
    case smNameAlt: return text(s.nameAlt);
    case smIdent: return text(s.ident);
    case smIdentAlt: return text(s.identAlt);
    case smUpperText: return text(s.limits.upperText);
    // Stands for smLowerText. A code added to textAttributes needs its own case here, or it would
    // be compared with the lower level text.
    default: return text(s.limits.lowerText);
    }
}

} // namespace

std::span<const std::int32_t> TSpaceObject::OwnCodes() const {
    static constexpr std::int32_t kCodes[] = {ocAirspaceFirst, ocAirspaceSecond, ocAirspaceLabel};
    return kCodes;
}

// Search and creation both take the code from here; with different codes an earlier border would
// not be found and a second one would be drawn.
int TSpaceObject::BorderCode() const { return BorderClass == 1 ? ocAirspaceSecond : ocAirspaceFirst; }

// ---- Outlines -------------------------------------------------------------------------------------

void TSpaceObject::BuildBorder(HOBJ object, const TBaseMetric& outline, bool close) {
    // Clears the points already there, so the same routine can fill a new object or redraw one
    // from the map.
    if (const long count = mapPointCount(object, 0); count > 0) mapDeletePartObject(object, 1, count, 0);
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TMetricItem& item = outline[i];
        // The last item wraps round to the first, so an arc or rhumb line in last place leads back
        // to the start of the outline.
        const TMetricItem& next = outline[(i + 1) % n];
        switch (item.kind) {
        case mkVertex: mapAppendPointGeoWGS84(object, item.point.x, item.point.y, 0); break;
        case mkRhumbLine: {
            const DOUBLEPOINT from{item.point.x, item.point.y}, to{next.point.x, next.point.y};
            std::array<DOUBLEPOINT, kRhumbPoints> points{};
            // Points are added only when the library delivers the full number. Otherwise the item
            // adds nothing, not even its own vertex, and the outline runs straight from the
            // previous point to the next item.
            if (mapLoxodrome(Map(), &from, &to, points.data(), kRhumbPoints) == kRhumbPoints)
                for (const auto& p : points) mapAppendPointGeoWGS84(object, p.X, p.Y, 0);
            break;
        }
        case mkArcLeft: ArcPoints(object, item.point, next.point, item.centre, false); break;
        case mkArcRight: ArcPoints(object, item.point, next.point, item.centre, true); break;
        case mkStateBorder: AppendStateBorder(object, item, next); break;
        case mkCircle:
            // A circle counts only as the first item and with a radius, which is kept in point.h.
            // In any other position, or with a zero radius, it is skipped and the loop goes on.
            if (i != 0 || item.point.h == 0) break;
            AppendCircle(object, item);
            return;   // a circle is the whole outline
        case mkEllipse:
            if (i != 0 || item.point.h == 0) break;
            AppendEllipse(object, item);
            // The ring already ends where it began, so leaving here also bypasses the closing
            // point below.
            return;
        default: break;
        }
    }
    // Outlines of one or two items are never closed this way, and neither are objects for which
    // the library returns something other than 0.
    if (close && n > 2 && mapGetExclusiveSubject(object, 0) == 0)
        mapAppendPointGeoWGS84(object, outline.front().point.x, outline.front().point.y, 0);
}

void TSpaceObject::ArcPoints(HOBJ object, const T3dPoint& start, const T3dPoint& end, const T3dPoint& centre,
                             bool clockwise) const {
    // The exact start and end are appended as given, while the points between them are computed
    // from centre and radius. Neighbouring segments therefore meet even if the radius does not
    // quite fit the end points.
    mapAppendPointGeoWGS84(object, start.x, start.y, 0);
    const double r = std::fabs(centre.h);
    // The radius comes in centre.h. Below one metre only the start point is drawn, and the next
    // item continues from there.
    if (r < kMinArcRadius) return;
    double a1 = 0, a2 = 0;
    mapInversePositionComputation(Map(), centre.x, centre.y, start.x, start.y, &a1);
    mapInversePositionComputation(Map(), centre.x, centre.y, end.x, end.y, &a2);
    auto append = [&](double azimuth) {
        double b = 0, l = 0, back = 0;
        if (mapDirectPositionComputation(Map(), centre.x, centre.y, azimuth, r, &b, &l, &back))
            mapAppendPointGeoWGS84(object, b, l, 0);
    };
    if (clockwise) {
        // Unwraps the end azimuth so the loop can count upwards across north: from 350 to 20
        // degrees, the end becomes 380 and the steps run 350, 352.5 and on to 380. Equal azimuths
        // give a single step, not a full turn.
        if (a2 < a1) a2 += 2 * std::numbers::pi;
        for (; a1 <= a2; a1 += kArcStep) append(a1);
    } else {
        // The mirror case raises the start instead: from 20 down to 350 degrees, it begins at 380
        // and descends.
        if (a1 < a2) a1 += 2 * std::numbers::pi;
        for (; a1 >= a2; a1 -= kArcStep) append(a1);
    }
    mapAppendPointGeoWGS84(object, end.x, end.y, 0);
}

void TSpaceObject::AppendStateBorder(HOBJ object, const TMetricItem& item, const TMetricItem& next) const {
    // Without the border source the item adds nothing, its own point included.
    if (!Borders) return;
    mapAppendPointGeoWGS84(object, item.point.x, item.point.y, 0);
    T3dArray part;
    // The two ends go in as plane coordinates, but the points that come back are appended as
    // latitude and longitude. The next item's point is not added here, since that item draws it.
    Borders->GetStateBorderPart(item.stateId, ToPlane(item.point), part, ToPlane(next.point));
    for (const T3dPoint& p : part) mapAppendPointGeoWGS84(object, p.x, p.y, 0);
}

void TSpaceObject::AppendCircle(HOBJ object, const TMetricItem& item) const {
    const T3dPoint centre = ToPlane(item.point);
    const double radius = std::fabs(item.point.h);
    for (int k = 0; k < kRingPoints; ++k) {
        // The ring is laid out in plane coordinates round the projected centre, so it is appended
        // with the plane call and not the geographic one.
        const T3dPoint p = PolarPoint(centre, kValidPointKind, radius, k * std::numbers::pi / 18, 0, 0);
        mapAppendPointPlane(object, p.x, p.y, 0);
    }
}

void TSpaceObject::AppendEllipse(HOBJ object, const TMetricItem& item) const {
    const T3dPoint centre = ToPlane(item.point);
    // For an ellipse the centre field holds no position: x is the ratio of the second axis to the
    // first and y the azimuth of the first axis in degrees. A first half-axis of 2000 with ratio
    // 0.5 gives a second of 1000.
    const double a = std::fabs(item.point.h), b = a * item.centre.x;
    for (int k = 0; k < kRingPoints; ++k) {
        const double t = k * std::numbers::pi / 18;
        mapAppendPointPlane(object, centre.x + a * std::cos(t), centre.y + b * std::sin(t), 0);
    }
    T3dPoint north = item.point;
    // A helper point due north of the centre; the direction to it on the plane shows how far the
    // meridian leans from the map's first axis there.
    north.x += kNorthOffset;
    const double meridian = PointAzimuth(centre, ToPlane(north));
    // The library turns the first plane axis towards the second by a positive angle, so the first
    // axis comes to the true azimuth measured from the meridian's direction on the map.
    const double angle = item.centre.y * std::numbers::pi / 180 + meridian;
    const DOUBLEPOINT pivot{centre.x, centre.y};
    // Turns the points already in the object, so it has to come after the ring is complete.
    mapRotateObject(object, &pivot, &angle);
}

void TSpaceObject::CorrectDirection(HOBJ object) const {
    // Borders drawn counter-clockwise are reversed. This depends on the finished points, so it
    // must follow BuildBorder.
    if (mapObjectDirect(object, 0) == kDirectCounterClockwise) mapChangeObjectDirect(object, 0);
}

// Compares by area first and by union second, and redraws the working object itself when they
// disagree. An empty outline, or a map object whose area cannot be computed, counts as unchanged
// and keeps the drawn border.
bool TSpaceObject::OutlineChanged(const TBaseMetric& outline) {
    double mapArea = 0;
    if (outline.empty() || !mapSquareEx(Work(), &mapArea)) return false;
    // A scratch object that is only measured; it is not committed here.
    const TMapObject comparison = CreateObject(ocScratchOutline, kLocalArea);
    BuildBorder(comparison.get(), outline, false);
    bool changed = false;
    double dbArea = 0;
    if (mapSquareEx(comparison.get(), &dbArea) && dbArea > 0) {
        changed = !inTolerance(std::fabs(mapArea / dbArea));
        if (!changed) {
            // Two outlines of one area in different places: their union is larger than either.
            const TMapObject united(mapCreateSiteObject(Map(), Site(), kMetricDouble2D, 0));
            double unionArea = 0;
            // With equal areas of 100 that overlap by half, the union is 150 and the ratio 0.667,
            // which is far out of tolerance. A union that fails or has no area also counts as a
            // change, so doubt leads to a redraw.
            changed = !mapGetObjectsUnion(Work(), comparison.get(), united.get()) ||
                      !mapSquareEx(united.get(), &unionArea) || !(unionArea > 0) ||
                      !inTolerance(mapArea / unionArea);
        }
    }
    if (changed) BuildBorder(Work(), outline, true);
    return changed;
}

// ---- Attributes -----------------------------------------------------------------------------------

void TSpaceObject::WriteSemantics(HOBJ object, const TAirspaceRec& space) {
    SetDbId(object, space.id);
    SetSemInt(object, smAirspaceType, space.spaceType);
    for (const auto& a : textAttributes(space, NameOrder)) SetSemText(object, a.code, a.value);
    SetLevels(object, space.limits.upper, space.limits.lower, 0);
    if (isZone(space.spaceType)) return;
    // The map keeps the class list with backslashes in place of commas, so C,D is stored as C\D.
    // ReadFromMap turns it back.
    SetSemText(object, smAirspaceClasses, replaced(text(space.spaceClass), ',', '\\'));
    SetSemInt(object, smWorkHours, space.workHours);
    const TServiceRec* units = atsUnits(space, NameOrder);
    const int callSignCodes[2] = {smCallSign, smCallSign2}, frequencyCodes[2] = {smFrequency, smFrequency2};
    for (int u = 0; u < 2; ++u) {
        const std::string callSign = text(units[u].callSigns[0].text);
        // A unit without a call sign is left out whole, its frequency included.
        if (callSign.empty()) continue;
        SetSemText(object, callSignCodes[u], callSign);
        SetSemText(object, frequencyCodes[u], frequencyText(units[u].frequency));
    }
}

void TSpaceObject::ReadFromMap(HOBJ object, TAirspaceRec& space) const {
    space = TAirspaceRec{};
    PutText(space, space.name, 32, GetSemText(object, smName));
    PutText(space, space.nameAlt, 32, GetSemText(object, smNameAlt));
    PutText(space, space.ident, 16, GetSemText(object, smIdent));
    PutText(space, space.identAlt, 16, GetSemText(object, smIdentAlt));
    PutText(space, space.limits.upperText, 8, GetSemText(object, smUpperText));
    PutText(space, space.limits.lowerText, 8, GetSemText(object, smLowerText));
    space.spaceType = roundHalfEvenInt(mapSemanticCodeDoubleValue(object, smAirspaceType, 1));
    if (isZone(space.spaceType)) return;
    PutText(space, space.spaceClass, 8, replaced(GetSemText(object, smAirspaceClasses), '\\', ','));
    space.workHours = roundHalfEvenInt(mapSemanticCodeDoubleValue(object, smWorkHours, 1));
    if (space.spaceType == kFir) return;
    const int callSignCodes[2] = {smCallSign, smCallSign2}, frequencyCodes[2] = {smFrequency, smFrequency2};
    for (int u = 0; u < 2; ++u) {
        // The units go into services whatever the name order is; UpdateAtsUnits relies on this
        // when it compares them with the language block it selected.
        TServiceRec& unit = space.services[u];
        PutText(unit, unit.callSigns[0].text, 56, GetSemText(object, callSignCodes[u]));
        unit.frequency = std::uint32_t(roundHalfEven(mapSemanticCodeDoubleValue(object, frequencyCodes[u], 1) * 1e6));
    }
}

bool TSpaceObject::UpdateSemantics(const TAirspaceRec& dbSpace, const TAirspaceRec& mapSpace) {
    // This method only clears the flag; the attribute helpers called below are what can raise it.
    // It must be reset before the first of them, or a change from the previous object would leak
    // into the result.
    SemanticsChanged = false;
    HOBJ object = Work();
    if (dbSpace.spaceType != mapSpace.spaceType) SetSemInt(object, smAirspaceType, dbSpace.spaceType);
    for (const auto& a : textAttributes(dbSpace, NameOrder)) {
        if (!TextDiffers(a.value, mapText(mapSpace, a.code), a.width)) continue;
        // A text that has become empty removes the attribute instead of storing an empty value.
        if (a.value.empty()) DeleteSem(object, a.code);
        else SetSemText(object, a.code, a.value);
    }
    // Called without a comparison of its own, because ReadFromMap restores the level texts but not
    // the numeric levels.
    SetLevels(object, dbSpace.limits.upper, dbSpace.limits.lower, 0);
    if (dbSpace.spaceType != kFir && !isZone(dbSpace.spaceType)) {
        const std::string spaceClass = text(dbSpace.spaceClass);
        if (TextDiffers(spaceClass, text(mapSpace.spaceClass), 8))
            SetSemText(object, smAirspaceClasses, replaced(spaceClass, ',', '\\'));
        if (dbSpace.workHours != mapSpace.workHours) SetSemInt(object, smWorkHours, dbSpace.workHours);
        UpdateAtsUnits(dbSpace, mapSpace);
    }
    return SemanticsChanged;
}

void TSpaceObject::UpdateAtsUnits(const TAirspaceRec& dbSpace, const TAirspaceRec& mapSpace) {
    HOBJ object = Work();
    const TServiceRec* units = atsUnits(dbSpace, NameOrder);
    // A unit counts as in use when it has a frequency. With none in use, neither branch below runs
    // and the map keeps its units.
    const int inUse = (units[0].frequency > 0) + (units[1].frequency > 0);
    const bool mapHasSecond = mapSpace.services[1].frequency != 0;
    const int callSignCodes[2] = {smCallSign, smCallSign2}, frequencyCodes[2] = {smFrequency, smFrequency2};
    // Writes unit u where it differs from the map's unit u, or always.
    auto write = [&](int u, bool always) {
        const std::string callSign = text(units[u].callSigns[0].text);
        if (always || TextDiffers(callSign, text(mapSpace.services[u].callSigns[0].text), 56))
            SetSemText(object, callSignCodes[u], callSign);
        const std::string frequency = frequencyText(units[u].frequency);
        if (always || frequency != frequencyText(mapSpace.services[u].frequency))
            SetSemText(object, frequencyCodes[u], frequency);
    };
    if (inUse == 1) {
        // Going from two units to one removes the second pair and rewrites the first
        // unconditionally. With one unit on both sides, only the texts that differ are written.
        if (mapHasSecond) {
            DeleteSem(object, smCallSign2);
            DeleteSem(object, smFrequency2);
        }
        write(0, mapHasSecond);
    } else if (inUse == 2) {
        // If the map had no second unit, both pairs are written in full; otherwise each text is
        // written only where it differs.
        write(0, !mapHasSecond);
        write(1, !mapHasSecond);
    }
}

// ---- Output ---------------------------------------------------------------------------------------

int TSpaceObject::OutputAirspace(const TAirspaceRec& space, const TBaseMetric& outline) {
    // Unlike for aerodromes, an output that is not ready gets its own state, so the caller can
    // tell it from an unchanged airspace.
    OutputState = osNotReady;
    if (!IsReady()) return 0;
    OutputState = osUnchanged;
    TIntArray keys;
    if (!FindByDbId(space.id, BorderCode(), 0, keys, kLocalLine)) {
        const TMapObject object = CreateObject(BorderCode(), kLocalLine);
        WriteNewStatus(object.get());
        WriteSemantics(object.get(), space);
        BuildBorder(object.get(), outline, true);
        CorrectDirection(object.get());
        OutputState = osCreated;
        return int(mapCommitObject(object.get()));
    }
    const int key = KeepLast(keys);
    if (key == 0) return 0;
    TAirspaceRec onMap;
    ReadFromMap(Work(), onMap);
    bool rebuilt = false;
    // The order matters: OutlineChanged runs only when no attribute changed, and it has already
    // redrawn the border when it returns true. The rebuilt flag records that case.
    const bool changed = UpdateSemantics(space, onMap) || (rebuilt = OutlineChanged(outline));
    if (!changed) return key;
    // Reached after an attribute change, where the outline was not compared; it is simply redrawn
    // from the database.
    if (!rebuilt) BuildBorder(Work(), outline, true);
    SetSemInt(Work(), StatusSemantic, stChanged);
    CorrectDirection(Work());
    mapCommitObject(Work());
    OutputState = osUpdated;
    return key;
}

int TSpaceObject::OutputAirspaceLabel(const TAirspaceRec& space, const TBaseMetric& outline) {
    if (!IsReady()) return 0;
    TIntArray keys;
    if (FindByDbId(space.id, ocAirspaceLabel, 0, keys, kLocalVector)) {
        const int key = KeepLast(keys);
        if (key == 0) return 0;
        TAirspaceRec onMap;
        ReadFromMap(Work(), onMap);
        // Only attributes are updated on an existing label. Its vector is left in place, even if
        // the outline has moved.
        if (UpdateSemantics(space, onMap)) {
            SetSemInt(Work(), StatusSemantic, stChanged);
            mapCommitObject(Work());
        }
        return key;
    }
    // Needed only for a new label, which is anchored at the first point of the outline; an
    // existing label was handled above without it.
    if (outline.empty()) return 0;
    const TMapObject object = CreateObject(ocAirspaceLabel, kLocalVector);
    WriteNewStatus(object.get());
    WriteSemantics(object.get(), space);
    const T3dPoint& first = outline.front().point;
    mapAppendPointGeoWGS84(object.get(), first.x, first.y, 0);
    // Reads the first point back in plane coordinates to place the second one 5000 metres along y,
    // so the geographic append has to come before it.
    mapAppendPointPlane(object.get(), mapXPlane(object.get(), 1, 0), mapYPlane(object.get(), 1, 0) + kLabelLength, 0);
    return int(mapCommitObject(object.get()));
}
