// Points and navaids on the map, and the fixes of procedure legs.
#include "uQveOutput.h"

#include "Codec.h"
#include "FieldText.h"
#include "GeoidMagVar.h"
#include "Number.h"
#include "Transliteration.h"
#include "uQveUtils.h"

#include <cmath>

using dbcore::trimmed;

namespace {

constexpr double kSameTolerance = 10;       // metres between the map's point and the database's
constexpr double kPointLabelLength = 5000;  // metres
constexpr double kFixLabelLength = 1000;
constexpr double kNoPositionBelow = 1e-6;   // radians: an end without a computed position
constexpr double kNoElevationBelow = -400;  // metres, written as 0

bool isDesignated(std::int32_t type) { return type == ptDesignated || type == ptDesignated2; }
bool isVorFrequency(std::int32_t type) { return type == ptVor || type == ptVorDme; }
bool isNdbFrequency(std::int32_t type) { return type == ptNdb || type == ptNdbMarker; }
bool hasChannel(std::int32_t type) { return type == ptTacan || type == ptDme; }
bool isNavaid(std::int32_t type) {
    return type == ptVor || type == ptNdb || type == ptTacan || type == ptDme || type == ptVorDme || type == ptMarker ||
           type == ptNdbMarker;
}
// Types 8 to 12 carry no elevation; the comparison skips it for 8 to 14.
bool writesElevation(std::int32_t type) { return type < 8 || type > 12; }
bool comparesElevation(std::int32_t type) { return type < 8 || type > 14; }

// Two pairs of types count as one: the NDB types with each other and the designated types with
// each other. A point that OutputPoint has drawn as ptDesignated2 thus does not look changed when
// it next comes as ptDesignated.
bool sameType(std::int32_t a, std::int32_t b) {
    return a == b || (isNdbFrequency(a) && isNdbFrequency(b)) || (isDesignated(a) && isDesignated(b));
}

std::string left(const std::string& utf8, std::size_t count) { return win::utf8Left(utf8, count); }
// The record fields are CP1251, the texts here UTF-8. The cut comes before the trimming, so the
// result may be shorter than count but holds no blanks at its ends.
std::string text(const char* field, std::size_t size, std::size_t count) {
    return trimmed(left(win::fromCp1251(field, size), count));
}
template <std::size_t N>
std::string text(const char (&field)[N], std::size_t count = N) { return text(field, N, count); }


} // namespace

// ---- Points ---------------------------------------------------------------------------------------

std::span<const std::int32_t> TPointObject::OwnCodes() const {
    static constexpr std::int32_t kCodes[] = {ocPoint, ocPointLabel};
    return kCodes;
}

// Gives the point the form its attributes have on the map: names in the chosen order, the
// identifier transliterated where needed, the elevation with the geoid height. OutputPoint
// compares this form with what ReadFromMap returns, so a change here has to suit both
// WriteSemantics and the comparison. A NameOrder other than 0 or 1 leaves names and identifier
// empty.
TNavPoint TPointObject::AsWritten(const TNavPoint& point) const {
    TNavPoint written = point;
    const std::string name = text(point.name), nameAlt = text(point.nameAlt, 60), ident = text(point.ident, 8);
    std::string first, second, code;
    if (NameOrder == 0) {
        first = name;
        second = nameAlt;
        code = ident;
    } else if (NameOrder == 1) {
        first = nameAlt;
        second = name;
        // Transliteration can give more letters than it takes, so the result is cut to 8 again.
        code = left(Transliterate(ident, TranslitMode), 8);
    }
    PutText(written, written.name, 64, first);
    PutText(written, written.nameAlt, 64, second);
    PutText(written, written.ident, 16, code);
    if (writesElevation(point.pointType))
        written.position.h = point.position.h < kNoElevationBelow ? 0 : AddGeoidHeightAt(point.position);
    return written;
}

void TPointObject::WriteSemantics(HOBJ object, const TNavPoint& point) {
    // The conversion happens in here, so callers pass the database's point. Passing the result of
    // AsWritten would add the geoid height twice and swap or transliterate the names again.
    const TNavPoint written = AsWritten(point);
    SetDbId(object, point.id);
    SetSemText(object, smName, text(written.name));
    SetSemText(object, smNameAlt, text(written.nameAlt));
    SetSemText(object, smIdent, text(written.ident));
    SetSemInt(object, smPointType, point.pointType);
    SetSemText(object, smLatitudeText, FormatDms(true, 0, point.position.x));
    SetSemText(object, smLongitudeText, FormatDms(false, 0, point.position.y));
    SetSemText(object, smRegion, text(point.region));
    if (point.magVar != 0 && std::fabs(point.magVar) < 90)
        SetSemText(object, smMagVar, win::formatDouble(point.magVar) + "°");
    // The record holds hertz: 113500000 is written as 113.5 for a VOR, and 525000 as 525 for an
    // NDB.
    if (isVorFrequency(point.pointType)) SetSemFloat(object, smFrequency, point.frequency / 1e6);
    else if (isNdbFrequency(point.pointType)) SetSemFloat(object, smFrequency, point.frequency / 1e3);
    else if (hasChannel(point.pointType)) SetSemText(object, smChannel, text(point.channel));
    if (writesElevation(point.pointType)) SetSemFloat(object, smElevation, written.position.h);
}

void TPointObject::ReadFromMap(HOBJ object, TNavPoint& point) const {
    point = TNavPoint{};
    point.pointType = roundHalfEvenInt(mapSemanticCodeDoubleValue(object, smPointType, 1));
    PutText(point, point.name, 64, GetSemText(object, smName));
    PutText(point, point.nameAlt, 64, GetSemText(object, smNameAlt));
    PutText(point, point.ident, 16, GetSemText(object, smIdent));
    PutText(point, point.region, 4, GetSemText(object, smRegion));
    point.position = FirstPointGeo(object);
    point.position.kind = GeoidState.PointKind;
    // The metric keeps no height: the elevation lives in its attribute.
    point.position.h = mapSemanticCodeDoubleValue(object, smElevation, 1);
    if (hasChannel(point.pointType) || point.pointType == ptVorDme)
        PutText(point, point.channel, 8, GetSemText(object, smChannel));
    const double frequency = mapSemanticCodeDoubleValue(object, smFrequency, 1);
    // Rounding to whole hertz takes out the floating-point remainder of the conversion, which lets
    // IsSameAs compare frequencies for equality.
    if (isVorFrequency(point.pointType)) point.frequency = double(roundHalfEven(frequency * 1e6));
    else if (isNdbFrequency(point.pointType)) point.frequency = double(roundHalfEven(frequency * 1e3));
}

// The second argument has to come from AsWritten, as the map holds converted names and heights.
// Type, names and position within 10 m are tested first for each point, then identifier, region,
// frequency, channel and elevation as far as the type calls for them.
bool TPointObject::IsSameAs(const TNavPoint& mapPoint, const TNavPoint& dbPoint) const {
    const std::int32_t type = dbPoint.pointType;
    if (!sameType(mapPoint.pointType, type)) return false;
    if (TextDiffers(text(mapPoint.name), text(dbPoint.name), 64) ||
        TextDiffers(text(mapPoint.nameAlt, 60), text(dbPoint.nameAlt, 60), 60))
        return false;
    if (!IsNear(mapPoint.position, dbPoint.position, kSameTolerance)) return false;
    if (isDesignated(type)) return true;
    if (text(mapPoint.ident, 8) != text(dbPoint.ident, 8) || text(mapPoint.region) != text(dbPoint.region))
        return false;
    if ((isVorFrequency(type) || isNdbFrequency(type)) && mapPoint.frequency != dbPoint.frequency) return false;
    if (hasChannel(type) && text(mapPoint.channel) != text(dbPoint.channel)) return false;
    return !comparesElevation(type) || std::fabs(mapPoint.position.h - dbPoint.position.h) < 0.1;
}

int TPointObject::OutputPoint(const TNavPoint& point, int typeShift) {
    OutputState = osUnchanged;
    if (!IsReady()) return 0;
    TNavPoint p = point;
    // The shift applies to a local copy and only to ptDesignated, so the caller's point and the
    // other types stay as given.
    if (p.pointType == ptDesignated) p.pointType += typeShift;
    TIntArray keys;
    if (!FindByDbId(p.id, ocPoint, 0, keys, kLocalPoint)) {
        const TMapObject object = CreateObject(ocPoint, kLocalPoint);
        mapAppendPointGeoWGS84(object.get(), p.position.x, p.position.y, 0);
        WriteNewStatus(object.get());
        WriteSemantics(object.get(), p);
        OutputState = osCreated;
        return int(mapCommitObject(object.get()));
    }
    const int key = KeepLast(keys);
    if (key == 0) return 0;
    TNavPoint onMap;
    ReadFromMap(Work(), onMap);
    if (IsSameAs(onMap, AsWritten(p))) {
        // A move within the 10 m tolerance leaves the point where it is, but the coordinate texts
        // still follow the database. CommitIfChanged decides whether they need storing, and
        // OutputState remains osUnchanged.
        SetSemText(Work(), smLatitudeText, FormatDms(true, 0, p.position.x));
        SetSemText(Work(), smLongitudeText, FormatDms(false, 0, p.position.y));
        CommitIfChanged(Work());
        return key;
    }
    mapDeletePointPlane(Work(), 1, 0);
    mapAppendPointGeoWGS84(Work(), p.position.x, p.position.y, 0);
    SetSemInt(Work(), StatusSemantic, stChanged);
    WriteSemantics(Work(), p);
    OutputState = osUpdated;
    mapCommitObject(Work());
    return key;
}

int TPointObject::OutputLabel(const TNavPoint& point) {
    if (!IsReady()) return 0;
    TIntArray keys;
    if (!FindByDbId(point.id, ocPointLabel, 0, keys, kLocalVector)) {
        const TMapObject object = CreateObject(ocPointLabel, kLocalVector);
        AppendLabelVector(object.get(), point.position, kPointLabelLength);
        WriteSemantics(object.get(), point);
        return int(mapCommitObject(object.get()));
    }
    const int key = KeepLast(keys);
    if (key == 0) return 0;
    // An existing label gets fresh attributes but keeps its vector, so its place on the map stays
    // as it was.
    WriteSemantics(Work(), point);
    CommitIfChanged(Work());
    return key;
}

void TPointObject::RetypeNineToEight(const TNavPoint& point) {
    TIntArray keys;
    FindByDbId(point.id, ocPoint, 0, keys, kLocalPoint);
    // More than one object may carry the id. Each is loaded into Work() by SeekKey and checked by
    // itself, and those of another type are left alone.
    for (const int key : keys) {
        if (!SeekKey(key) || roundHalfEvenInt(mapSemanticCodeDoubleValue(Work(), smPointType, 1)) != ptDesignated2)
            continue;
        SetSemInt(Work(), StatusSemantic, stChanged);
        SetSemInt(Work(), smPointType, ptDesignated);
        mapCommitObject(Work());
    }
}

bool TPointObject::FindByIdent(const std::string& ident, const std::string& region, TNavPoint& point) {
    if (!IsReady() || trimmed(ident).empty()) return false;
    // The conditions are given to the map as CP1251 strings, hence the conversion. An empty region
    // is left out of them, so the first point found with the identifier is taken, whatever its
    // region.
    const std::string code = win::utf8ToCp1251(trimmed(ident)), area = win::utf8ToCp1251(trimmed(region));
    mapClearSelectContext(Select());
    mapSelectLocal(Select(), -1, 0);
    mapSelectLocal(Select(), kLocalPoint, 1);
    mapSelectSemanticAppend(Select(), kCondEqual, smIdent, code.c_str());
    if (!area.empty()) mapSelectSemanticAppend(Select(), kCondEqual, smRegion, area.c_str());
    mapSelectSemanticLink(Select(), kLinkAnd);
    const bool found = mapSeekSiteSelectObject(Map(), Site(), Work(), Select(), kSeekFirst) > 0;
    if (found) {
        ReadFromMap(Work(), point);
        // Unlike a point from the database, this one carries the map object's key as its id.
        point.id = std::int32_t(mapObjectKey(Work()));
    }
    // The conditions would otherwise still be in force for the next search made with Select().
    mapClearSelectContext(Select());
    return found;
}

// ---- Procedure fixes ------------------------------------------------------------------------------

int TTerminalPointObject::FixRole(const TTerminalFix& fix) const {
    if (text(fix.fixRole) == "FAF") return 10;
    const std::int32_t kind = fix.legEnd.endKind;
    // For route type 2 a fly-over fix gives 5 and any other 6, since DrawFixes sets flyOver to 1
    // or 0. Remaining ends keep their kind as the role, and FAF above takes precedence over both.
    if (fix.header.routeType == 2 && (kind == 1 || kind == 2)) return 6 - fix.flyOver;
    return kind;
}

namespace {

// A coordinate of nearly 0 stands for a missing one, so an end within about 6 m of the equator or
// the zero meridian also counts as having no position.
bool hasPosition(const TLegEnd& end) {
    return std::fabs(end.fixPoint.x) >= kNoPositionBelow && std::fabs(end.fixPoint.y) >= kNoPositionBelow;
}

} // namespace

int TTerminalPointObject::OutputFix(const TTerminalFix& fix) {
    if (!IsReady() || fix.legEnd.endKind == 0) return 0;
    if (isNavaid(fix.fix.pointType)) return OutputPoint(fix.fix, 0);
    if (!hasPosition(fix.legEnd)) return 0;
    TIntArray keys;
    FindByDbId(fix.fix.id, ocFix, 0, keys, kLocalPoint);
    for (const int key : keys) DeleteByKey(key);
    const TMapObject object = CreateObject(ocFix, kLocalPoint);
    SetSemInt(object.get(), smFixRole, FixRole(fix));
    mapAppendPointGeoWGS84(object.get(), fix.legEnd.fixPoint.x, fix.legEnd.fixPoint.y, 0);
    SetDbId(object.get(), fix.fix.id);
    // Kind 1 ends at a fix and shows its identifier. Kinds 3 and 4 are computed ends, for which
    // the leg builders keep the direction across the course in the point's third value.
    if (fix.legEnd.endKind == 1) SetSemText(object.get(), smIdent, text(fix.fix.ident, 8));
    else if (fix.legEnd.endKind == 3 || fix.legEnd.endKind == 4)
        SetSemFloat(object.get(), smFixDirection, fix.legEnd.fixPoint.h);
    return int(mapCommitObject(object.get()));
}

int TTerminalPointObject::OutputFixLabel(const TTerminalFix& fix) {
    const TLegEnd& end = fix.legEnd;
    if (!IsReady() || end.fixOutput == 0 || end.endKind == 0) return 0;
    if (isNavaid(fix.fix.pointType)) {
        const int key = OutputLabel(fix.fix);
        // The label is loaded into Work() by its key before the constraint texts are added, as a
        // newly made one was built in an object of its own.
        if (!SeekKey(key)) return 0;
        SetConstraintTexts(Work(), fix);
        mapCommitObject(Work());
        return key;
    }
    if (!hasPosition(end)) return 0;
    TIntArray keys;
    FindByDbId(fix.fix.id, ocFixLabel, 0, keys, kLocalVector);
    for (const int key : keys) DeleteByKey(key);
    const TMapObject label = CreateObject(ocFixLabel, kLocalVector);
    HOBJ object = label.get();
    SetSemInt(object, smFixRole, FixRole(fix));
    AppendLabelVector(object, end.fixPoint, kFixLabelLength);
    // Only kind 1 gets the point's full attributes; for the others the navaid's identifier and the
    // coordinates of the computed end are written.
    if (end.endKind == 1) {
        WriteSemantics(object, fix.fix);
    } else {
        SetDbId(object, fix.fix.id);
        SetSemText(object, smIdent, text(end.navaidIdent, 8));
        SetSemText(object, smLatitudeText, FormatDms(true, 0, end.fixPoint.x));
        SetSemText(object, smLongitudeText, FormatDms(false, 0, end.fixPoint.y));
    }
    if (end.fixOutput > 0) SetConstraintTexts(object, fix);
    // The name from bearing and distance, as "A045° D12.5 " (kilometres, one decimal).
    std::string name;
    const double km = end.distance / 1000.0;
    // The -1 from SetLegEnd means that there is no value, while 0 is a real bearing, so the test
    // is for not negative.
    if (end.bearing >= 0) {
        name = "A" + CourseText(end.bearing);
        SetSemInt(object, smFixBearing, end.bearing);
    }
    if (end.distance >= 0) {
        name += (name.empty() ? "D" : " D") + win::formatFixed(km, 1) + " ";
        // With a bearing the distance attribute is in kilometres, without one in whole metres:
        // 12500 is stored as 12.5 or as 12500.
        if (end.bearing >= 0) SetSemFloat(object, smFixDistance, km);
        else SetSemInt(object, smFixDistance, end.distance);
    }
    if (!name.empty()) SetSemText(object, smName, name + " " + text(end.navaidIdent));
    return int(mapCommitObject(object));
}

void TTerminalPointObject::SetConstraintTexts(HOBJ object, const TTerminalFix& fix) {
    const TLegEnd& end = fix.legEnd;
    // Legs that end at an altitude (CA, FA, HA, VA) show their second altitude.
    const int pt = fix.pathTerminator;
    // The numbers are those of the path terminators listed with the procedure legs: 2 is ptCA, 8
    // ptFA, 12 ptHA and 19 ptVA. Both places must stay in step.
    const int shown = pt == 2 || pt == 8 || pt == 12 || pt == 19 ? end.upper : end.lower;
    SetSemInt(object, smLowerText, end.lower);
    SetSemInt(object, smUpperText, end.upper);
    SetSemInt(object, smConstraintKind, end.constraint);
    const std::string value = std::to_string(shown);
    switch (end.constraint) {
    case 0: SetSemText(object, smConstraintText, value); break;
    case 1: SetSemText(object, smConstraintText, value + " или выше"); break;
    case 2: SetSemText(object, smConstraintText, value + " или ниже"); break;
    case 3: SetSemText(object, smConstraintText, "ниже " + value); break;
    case 4: SetSemText(object, smConstraintText, value + " - " + std::to_string(end.upper)); break;
    default: break;
    }
}
