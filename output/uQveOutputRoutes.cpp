// Route segments on the map: the layer and usage cuts, segment lines and "MR" routes, their CDR
// labels and end points, and the merging of lines that several routes share.
#include "uQveOutput.h"

#include "Codec.h"
#include "FieldText.h"
#include "Number.h"
#include "PlaneGeometry.h"
#include "TaskSettings.h"
#include "Transliteration.h"
#include "uGevWindow.h"
#include "uQveUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using dbcore::trimmed;

namespace {

constexpr double kEndTolerance = 10;        // metres between a line's ends and the segment's
constexpr int kBelowBoundary = 150;         // metres: the lower layer ends this far below LevelUp
constexpr double kLabelOffset = 1000;       // metres: segment labels beside and along the line

// Difference bits of DiffSegment.
constexpr int dbDesignator = 1, dbUpperText = 2, dbLowerText = 4, dbMoved = 8, dbLength = 16, dbTrack = 32,
              dbReverseTrack = 64, dbUsageTexts = 128, dbLevelClass = 2048;

// Reads the whole field, converts it from code page 1251 and only then cuts it, so `count` means
// characters of the converted text and not bytes. The trim comes last, so blanks at the front of a
// field still use up part of `count`. Without a second argument nothing is cut off but blanks.
template <std::size_t N>
std::string text(const char (&field)[N], std::size_t count = N) {
    return trimmed(win::utf8Left(win::fromCp1251(field, N), count));
}

// A course text "000°" as its number; -1 without the degree sign or a number.
int courseOf(const std::string& value) {
    // The sign takes two bytes in UTF-8, so its own length is cut off and not 1: "005°" leaves
    // "005" and gives 5. The cut is made at the end of the text, so the sign has to be the last
    // character.
    const std::string degree = "°";
    if (value.find(degree) == std::string::npos) return -1;
    const auto number = win::parseInteger(value.substr(0, value.size() - degree.size()));
    return number ? int(*number) : -1;
}

// The second literal is spelled with Cyrillic letters that look the same, so a designator typed in
// either alphabet is taken for an "MR" route.
bool isMrRoute(const std::string& designator) { return designator.starts_with("MR") || designator.starts_with("МР"); }
bool twoWay(const TEnrouteSegment& segment) { return segment.direction == kBothWays; }
int lineCode(const TEnrouteSegment& segment) { return twoWay(segment) ? ocSegmentTwoWay : ocSegmentOneWay; }
// The course a one-way line carries: its track, or the reverse track when it has none.
int oneWayCourse(const TEnrouteSegment& segment) { return segment.track >= 0 ? segment.track : segment.reverseTrack; }

// An empty band is written as lower 1 above upper 0. OutputSegment tests for upper below lower and
// then marks the line as gone instead of drawing it.
void exclude(TVerticalLimits& limits) {
    limits.lower = 1;
    limits.upper = 0;
}

// The designators of a line's 9, "A/B" for a line that several routes share.
std::vector<std::string> designatorList(const std::string& list) {
    // For "A1/B2" the first turn ends at the slash, the second at the end of the text, where npos
    // is brought down to the size and `to + 1` ends the loop. Blank parts, as in "A1//B2", are
    // dropped.
    std::vector<std::string> names;
    std::size_t from = 0;
    while (from < list.size()) {
        const std::size_t to = std::min(list.find('/', from), list.size());
        if (std::string name = trimmed(list.substr(from, to - from)); !name.empty()) names.push_back(std::move(name));
        from = to + 1;
    }
    return names;
}

// Compares whole names, so "A1" is not found in "A12/B3", where a plain search for the text would
// find it.
bool designatorListHolds(const std::string& list, const std::string& designator) {
    const auto names = designatorList(list);
    return std::find(names.begin(), names.end(), designator) != names.end();
}

} // namespace

double SymbolSize(std::int32_t pointType) {
    for (const auto& s : SymbolSizes)
        if (s.pointType == pointType) return s.size;
    return 0;
}

// The array is static because the span only points at it and has to stay valid after the return.
std::span<const std::int32_t> TRouteObject::OwnCodes() const {
    static constexpr std::int32_t kCodes[] = {ocSegmentTwoWay, ocSegmentOneWay, ocMrRoute, ocSegmentClassLabel,
                                              ocSegmentCdrLabel};
    return kCodes;
}

// ---- One segment ----------------------------------------------------------------------------------

std::uint8_t TRouteObject::OutputSegment(TEnrouteSegment& segment) {
    if (!IsReady()) return 0;
    // The cuts below work in the record itself. The limits are put back before the return, so the
    // same segment can be output again for another layer or usage; this also undoes the texts
    // OutputMrRoute puts into them.
    const TVerticalLimits before = segment.limits;
    int matched = 0;
    // Mode 1 cuts by layer and modes 16 to 31 by usage class; with other modes the limits pass as
    // they were read, and `matched` stays 0.
    if (Mode == 1) CutToLayer(segment.limits);
    else if (Mode >= 16 && Mode <= 31) matched = CutToUsage(segment);
    std::uint8_t result = 0;
    // Catches a band emptied by a cut, and also one that was already upside down on arrival.
    // Nothing is drawn for it; the result is 1 if a line was on the map to be marked, else 0.
    if (segment.limits.upper < segment.limits.lower) {
        result = MarkSegmentGone(segment.id) ? 1 : 0;
    } else {
        std::string designator = text(segment.designator);
        // The designator is converted and shortened in the record before anything is compared or
        // written, so the map and the record hold the same spelling. Unlike the limits, this
        // change stays in the segment after the return.
        if (NameOrder != 0 && TranslitMode == 0) designator = Transliterate(designator, 0);
        PutText(segment, segment.designator, 5, designator);
        result = isMrRoute(text(segment.designator)) ? OutputMrRoute(segment, matched)
                                                      : OutputNormalSegment(segment, matched);
    }
    segment.limits = before;
    return result;
}

// Layer 1 keeps what lies above LevelUp, layer 2 what lies below it. With LevelUp at 8400 a band
// from 3000 to 10000 becomes 8400 to 10000 in layer 1 and 3000 to 8250 in layer 2, while 3000 to
// 8000 is emptied in layer 1 and left alone in layer 2.
void TRouteObject::CutToLayer(TVerticalLimits& limits) const {
    const int boundary = LevelLimits.LevelUp;
    if (Layer == 1) {
        if (limits.upper > boundary && limits.lower < boundary) {
            limits.lower = boundary;
            // The level text is a literal and is not worked out from LevelUp, so number and text
            // must be kept in step by hand. The same holds for the text of the lower layer.
            PutText(limits, limits.lowerText, 6, "FL275");
        } else if (limits.upper < boundary) {
            exclude(limits);
        }
    } else if (Layer == 2) {
        if (limits.upper > boundary && limits.lower < boundary) {
            if (limits.upper > boundary - kBelowBoundary) {
                limits.upper = boundary - kBelowBoundary;
                PutText(limits, limits.upperText, 6, "FL270");
            }
        } else if (limits.lower > boundary) {
            exclude(limits);
        }
    }
}

// The low four bits of Mode are the classes asked for, and the segment must have all of them. Mode
// 21 asks for bits 1 and 4: a segment with usageBits 4 has only one of the two, so its band is
// emptied and 4 is returned. If all are there, the limits become the merged bands of just those
// classes.
int TRouteObject::CutToUsage(TEnrouteSegment& segment) const {
    const int asked = Mode & 15;
    if ((segment.usageBits & asked) != asked) {
        exclude(segment.limits);
        return segment.usageBits & asked;
    }
    TVerticalLimits merged = DefaultVerticalLimits;
    for (int k = 0; k < 4; ++k)
        if (asked & (1 << k)) MergeVerticalLimits(segment.usageBands[k], merged);
    segment.limits = merged;
    return asked;
}

// The line is kept on the map and only gets the status stGone. The search covers the two segment
// codes, so a line of an "MR" route is not touched here. The result tells whether a line with the
// id was found.
bool TRouteObject::MarkSegmentGone(int id) {
    TIntArray keys;
    FindByDbId(id, ocSegmentTwoWay, ocSegmentOneWay, keys, kLocalLine);
    for (const int key : keys)
        if (SeekKey(key)) {
            SetSemInt(Work(), StatusSemantic, stGone);
            mapCommitObject(Work());
        }
    return !keys.empty();
}

// Finds the line by the segment's id, compares it with the record and then either draws a new line
// or updates the old one. The labels come after the line has been committed, because they are
// linked to it by its key.
std::uint8_t TRouteObject::OutputNormalSegment(const TEnrouteSegment& segment, int matchedBits) {
    TIntArray keys;
    FindByDbId(segment.id, ocSegmentTwoWay, ocSegmentOneWay, keys, kLocalLine);
    // With several lines for one id one is kept. The code below relies on Work() standing on the
    // object whose key comes back. Without a line, onMap stays blank and no bits are set.
    const int key = keys.empty() ? 0 : KeepFirst(keys);
    TMapSegment onMap;
    if (key != 0) ReadSegmentFromMap(Work(), false, onMap);
    const int bits = key == 0 ? 0 : DiffSegment(onMap, segment, twoWay(segment) ? 1 : 0);
    // A segment that no longer runs along the line it shares with other routes gets a line of its
    // own again; the shared line stays with the others.
    const bool leavesSharedLine = onMap.dbIds.size() > 1 && (bits & dbMoved);
    // The id and name must leave the shared line before the new one is made; otherwise the next
    // run would find two lines for this segment.
    if (leavesSharedLine) DetachSegment(Work(), segment);
    if (key == 0 || leavesSharedLine) {
        const TMapObject line = CreateObject(lineCode(segment), kLocalLine);
        WriteNewSegment(line.get(), segment, matchedBits);
        const int created = int(mapCommitObject(line.get()));
        // Writing the labels moves Work() to other objects, so the line is sought again before the
        // class levels go into it. Usage modes, 16 and up, get no labels.
        if (Mode < 2 && OutputSegmentLabels(segment, created) && SeekKey(created)) {
            WriteClassLevels(Work(), segment);
            mapCommitObject(Work());
        }
        return osCreated;
    }
    std::uint8_t result = osUnchanged;
    if (bits) {
        // UpdateSegment writes the level texts but not the numeric levels, so they are set here,
        // together with the status.
        SetLevels(Work(), segment.limits.upper, segment.limits.lower, 0);
        SetSemInt(Work(), StatusSemantic, stChanged);
        UpdateSegment(Work(), segment, bits);
        result = osUpdated;
    }
    // Written on each run, even when nothing else differs, and not counted as an update.
    SetSemInt(Work(), smUsageBits, matchedBits);
    mapCommitObject(Work());
    // Work() may stand on a label by now and has to be brought back to the line. A change in the
    // labels alone also makes the result osUpdated.
    if (Mode < 2 && OutputSegmentLabels(segment, key) && SeekKey(key)) {
        WriteClassLevels(Work(), segment);
        SetSemInt(Work(), StatusSemantic, stChanged);
        mapCommitObject(Work());
        result = osUpdated;
    }
    return result;
}

void TRouteObject::DetachSegment(HOBJ line, const TEnrouteSegment& segment) {
    // Runs from the last attribute to the first, since a deletion moves the later ones down by
    // one: going forwards, the attribute after a deleted one would be skipped.
    for (long n = mapSemanticAmount(line); n >= 1; --n)
        if (mapSemanticCode(line, n) == DbIdSemantic && roundHalfEvenInt(mapSemanticDoubleValue(line, n)) == segment.id)
            mapDeleteSemantic(line, n);
    std::vector<std::string> names = designatorList(GetSemText(line, smName));
    const std::string designator = text(segment.designator);
    // A single name stays even if it is this segment's. Several segments on the line can carry the
    // same name, and the ones that remain still need it.
    if (names.size() > 1) std::erase(names, designator);
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : "/") + name;
    SetSemText(line, smName, list);
    mapCommitObject(line);
}

// Fills a new line but does not commit it; the caller does, and gets the key from the commit.
void TRouteObject::WriteNewSegment(HOBJ line, const TEnrouteSegment& segment, int matchedBits) {
    WriteNewStatus(line);
    SetDbId(line, segment.id);
    AppendDesignator(line, text(segment.designator));
    SetSemInt(line, smNumber, segment.seqNr);
    if (Mode < 2 && !text(segment.attribute300).empty()) SetSemText(line, smLevelClass, text(segment.attribute300, 4));
    SetSemFloat(line, smLengthKm, segment.lengthKm);
    SetSemText(line, smUpperText, text(segment.limits.upperText));
    SetSemText(line, smLowerText, text(segment.limits.lowerText));
    // Slot 0 of the levels holds the segment's own band. WriteClassLevels uses slots 1 to 3 for
    // the three CDR classes.
    SetLevels(line, segment.limits.upper, segment.limits.lower, 0);
    if (segment.otherBand.filled) {
        SetSemText(line, smUsageUpperText, text(segment.otherBand.upperText));
        SetSemText(line, smUsageLowerText, text(segment.otherBand.lowerText));
    }
    SetSemInt(line, smUsageBits, matchedBits);
    SetEndIdents(line, segment);
    SetCourseTexts(line, segment);
    SetSymbolSizes(line, segment);
    AppendSegmentMetric(line, segment);
}

// A class counts as present when its band has an upper text. Classes without one write nothing to
// their slot.
void TRouteObject::WriteClassLevels(HOBJ line, const TEnrouteSegment& segment) {
    for (int c = 0; c < 3; ++c) {
        const TVerticalLimits& band = segment.cdrBands[c];
        if (!text(band.upperText).empty()) SetLevels(line, band.upper, band.lower, c + 1);
    }
}

// The CDR text and the sequence number are written on each call, the rest only where DiffSegment
// found a difference.
void TRouteObject::UpdateSegment(HOBJ line, const TEnrouteSegment& segment, int bits) {
    SetSemText(line, smCdrText, text(segment.cdrText));
    SetSemInt(line, smNumber, segment.seqNr);
    if (bits & dbMoved) {
        // The code is set before the points, since a changed direction also arrives as dbMoved and
        // needs the other line code. Symbol sizes and end idents belong to the ends and are
        // written again with them.
        mapRegisterObject(line, lineCode(segment), kLocalLine);
        ReplaceMetric(line, segment, false);
        SetSymbolSizes(line, segment);
        SetEndIdents(line, segment);
    }
    if (bits & dbDesignator) AppendDesignator(line, text(segment.designator));
    if (bits & dbUpperText) SetSemText(line, smUpperText, text(segment.limits.upperText));
    if (bits & dbLowerText) SetSemText(line, smLowerText, text(segment.limits.lowerText));
    if ((bits & dbLength) && segment.lengthKm > 0) SetSemFloat(line, smLengthKm, segment.lengthKm);
    if (bits & (dbTrack | dbReverseTrack)) SetCourseTexts(line, segment);
    if (bits & dbUsageTexts) {
        SetSemText(line, smUsageUpperText, text(segment.otherBand.upperText));
        SetSemText(line, smUsageLowerText, text(segment.otherBand.lowerText));
    }
    if (bits & dbLevelClass) SetSemText(line, smLevelClass, text(segment.attribute300, 4));
    mapCommitObject(line);
}

// ---- "MR" routes ----------------------------------------------------------------------------------

std::uint8_t TRouteObject::OutputMrRoute(TEnrouteSegment& segment, int matchedBits) {
    // The texts as the line carries them, so that the next run compares like with like.
    TVerticalLimits& limits = segment.limits;
    if (limits.upper < 1) PutText(limits, limits.upperText, 6, "UNL");
    if (limits.lower < 1) PutText(limits, limits.lowerText, 6, "GND");
    TIntArray keys;
    // The second code is 0 because "MR" lines have just one code, while the normal segments are
    // searched under two.
    if (!FindByDbId(segment.id, ocMrRoute, 0, keys, kLocalLine)) {
        const TMapObject object = CreateObject(ocMrRoute, kLocalLine);
        HOBJ line = object.get();
        WriteNewStatus(line);
        SetDbId(line, segment.id);
        SetSemText(line, smName, text(segment.designator));
        if (segment.lengthKm > 0) SetSemFloat(line, smLengthKm, segment.lengthKm);
        SetSemText(line, smUpperText, text(limits.upperText));
        SetSemText(line, smLowerText, text(limits.lowerText));
        SetSemInt(line, smUsageBits, matchedBits);
        SetLevels(line, limits.upper, limits.lower, 0);
        SetEndIdents(line, segment);
        AppendMrMetric(line, segment);
        mapCommitObject(line);
        return osCreated;
    }
    if (KeepFirst(keys) == 0) return osUnchanged;
    TMapSegment onMap;
    ReadSegmentFromMap(Work(), true, onMap);
    std::uint8_t result = osUnchanged;
    // Kind 2 stops the comparison before lengths and courses, which the short read above has not
    // filled. The mask keeps to the four bits UpdateMrRoute can act on.
    if (const int bits = DiffSegment(onMap, segment, 2) & (dbDesignator | dbUpperText | dbLowerText | dbMoved)) {
        SetLevels(Work(), limits.upper, limits.lower, 0);
        UpdateMrRoute(Work(), segment, bits);
        result = osUpdated;
    }
    SetSemInt(Work(), smUsageBits, matchedBits);
    mapCommitObject(Work());
    return result;
}

// The name is replaced and not added to a list, as an "MR" line belongs to one route. The commit
// is left to the caller.
void TRouteObject::UpdateMrRoute(HOBJ line, const TEnrouteSegment& segment, int bits) {
    SetSemInt(line, smNumber, segment.seqNr);
    if (bits & dbMoved) ReplaceMetric(line, segment, true);
    if (bits & dbDesignator) SetSemText(line, smName, text(segment.designator));
    if (bits & dbUpperText) SetSemText(line, smUpperText, text(segment.limits.upperText));
    if (bits & dbLowerText) SetSemText(line, smLowerText, text(segment.limits.lowerText));
}

// ---- Geometry and attributes ----------------------------------------------------------------------

std::pair<T3dPoint, T3dPoint> TRouteObject::SegmentEnds(const TEnrouteSegment& segment) const {
    // A segment flown only backwards has its ends exchanged, so that the line on the map runs in
    // the direction of flight. DiffSegment and SetSymbolSizes count on the same exchange.
    const T3dPoint start = ToPlane(segment.start.position), end = ToPlane(segment.end.position);
    if (segment.direction == kAgainstRoute) return {end, start};
    return {start, end};
}

// Puts extra points at 15, 50 and 85 percent of the length; a one-way line leaves out the one at
// 85. On a line of 100 km the two-way points are at 0, 15, 50, 85 and 100 km. The comparison with
// 0.85 is exact because both sides are the same literal.
void TRouteObject::AppendSegmentMetric(HOBJ line, const TEnrouteSegment& segment) const {
    const auto [start, end] = SegmentEnds(segment);
    const double d = PointDistance(start, end), a = PointAzimuth(start, end);
    std::vector<T3dPoint> points = {start};
    for (const double part : {0.15, 0.5, 0.85}) {
        if (part == 0.85 && !twoWay(segment)) continue;
        points.push_back(PolarPoint(start, kValidPointKind, part * d, a, 0, 0));
    }
    points.push_back(end);
    for (const auto& p : points) mapAppendPointPlane(line, p.x, p.y, 0);
}

// Draws start, middle and end in route order, whatever the direction of the segment.
void TRouteObject::AppendMrMetric(HOBJ line, const TEnrouteSegment& segment) const {
    const T3dPoint start = ToPlane(segment.start.position), end = ToPlane(segment.end.position);
    mapAppendPointPlane(line, start.x, start.y, 0);
    mapAppendPointPlane(line, (start.x + end.x) / 2, (start.y + end.y) / 2, 0);
    mapAppendPointPlane(line, end.x, end.y, 0);
}

// Deletes point 1 until none is left, as the remaining points move up each time, then draws the
// line afresh. The object keeps its key and its attributes.
void TRouteObject::ReplaceMetric(HOBJ line, const TEnrouteSegment& segment, bool mrRoute) const {
    while (mapPointCount(line, 0) > 0) mapDeletePointPlane(line, 1, 0);
    if (mrRoute) AppendMrMetric(line, segment);
    else AppendSegmentMetric(line, segment);
}

// Takes the ends in the order SegmentEnds draws them; otherwise the sizes of a backward segment
// would sit at the wrong ends.
void TRouteObject::SetSymbolSizes(HOBJ line, const TEnrouteSegment& segment) {
    const bool backwards = segment.direction == kAgainstRoute;
    const TNavPoint& first = backwards ? segment.end : segment.start;
    const TNavPoint& last = backwards ? segment.start : segment.end;
    SetSemFloat(line, smStartSymbol, SymbolSize(first.pointType));
    SetSemFloat(line, smEndSymbol, SymbolSize(last.pointType));
}

// A one-way line has its only course in smCourse, even if that is the reverse track: track -1 with
// reverse track 185 writes 185 there. DiffSegment reads it back the same way.
void TRouteObject::SetCourseTexts(HOBJ line, const TEnrouteSegment& segment) {
    if (twoWay(segment)) {
        if (segment.track >= 0) SetSemText(line, smCourse, CourseText(segment.track));
        if (segment.reverseTrack >= 0) SetSemText(line, smReverseCourse, CourseText(segment.reverseTrack));
    } else if (oneWayCourse(segment) >= 0) {
        SetSemText(line, smCourse, CourseText(oneWayCourse(segment)));
    }
}

// The idents stand in route order, also for a line drawn backwards. Each is cut to 8 characters
// again after the conversion, which can make a text longer.
void TRouteObject::SetEndIdents(HOBJ line, const TEnrouteSegment& segment) {
    auto ident = [this](const TNavPoint& p) {
        const std::string code = text(p.ident, 8);
        return NameOrder != 0 && TranslitMode == 0 ? win::utf8Left(Transliterate(code, 0), 8) : code;
    };
    SetSemText(line, smEndIdents, ident(segment.start) + "-" + ident(segment.end));
}

// Adds the name behind a slash, so "A1" and "B2" make "A1/B2". A name already in the list is not
// added twice, which lets the call be repeated on each run.
void TRouteObject::AppendDesignator(HOBJ line, const std::string& designator) {
    const std::string name = trimmed(designator), list = GetSemText(line, smName);
    if (designatorListHolds(list, name)) return;
    SetSemText(line, smName, list.empty() ? name : list + "/" + name);
}

// ---- Reading back and comparing -------------------------------------------------------------------

void TRouteObject::ReadSegmentFromMap(HOBJ object, bool shortRead, TMapSegment& line) const {
    line = TMapSegment{};
    TEnrouteSegment& s = line.segment;
    line.designators = GetSemText(object, smName);
    line.dbIds = DbIds(object);
    line.code = mapObjectExcode(object);
    PutText(s, s.designator, 5, line.designators);
    PutText(s.limits, s.limits.upperText, 6, GetSemText(object, smUpperText));
    PutText(s.limits, s.limits.lowerText, 6, GetSemText(object, smLowerText));
    s.start.position = FirstPointGeo(object);
    s.end.position = LastPointGeo(object);
    // -1 means no course. Zero would be read as a real course, and the short read returns with
    // these values as they are.
    s.track = s.reverseTrack = -1;
    if (shortRead) return;
    const std::string idents = GetSemText(object, smEndIdents);
    // Splits at the first dash, the one SetEndIdents puts between the two idents. A text without a
    // dash, or with nothing before it, leaves both idents blank.
    if (const auto dash = idents.find('-'); dash != std::string::npos && dash > 0) {
        PutText(s.start, s.start.ident, 16, idents.substr(0, dash));
        PutText(s.end, s.end.ident, 16, idents.substr(dash + 1));
    }
    s.lengthKm = mapSemanticCodeDoubleValue(object, smLengthKm, 1);
    PutText(s, s.attribute300, 4, GetSemText(object, smLevelClass));
    s.levelClass = roundHalfEvenInt(mapSemanticCodeDoubleValue(object, smLevelClass, 1));
    s.track = courseOf(GetSemText(object, smCourse));
    s.reverseTrack = courseOf(GetSemText(object, smReverseCourse));
    PutText(s, s.cdrText, 63, GetSemText(object, smCdrText));
    // The general usage texts are compared (bit 7), so they are read back with the rest.
    PutText(s.otherBand, s.otherBand.upperText, 6, GetSemText(object, smUsageUpperText));
    PutText(s.otherBand, s.otherBand.lowerText, 6, GetSemText(object, smUsageLowerText));
}

// Compares the ends in the given order only. Callers that accept a line drawn the other way round
// test a swapped copy as well.
bool TRouteObject::EndsNear(const TEnrouteSegment& a, const TEnrouteSegment& b) const {
    return IsNear(a.start.position, b.start.position, kEndTolerance) &&
           IsNear(a.end.position, b.end.position, kEndTolerance);
}

// Kind 0 is a one-way segment, 1 a two-way one and 2 an "MR" route. The bits returned choose what
// the update methods write, and 0 means the line can stay as it is.
int TRouteObject::DiffSegment(const TMapSegment& line, const TEnrouteSegment& segment, int kind) const {
    const TEnrouteSegment& m = line.segment;
    int bits = 0;
    if (!designatorListHolds(line.designators, text(segment.designator))) bits |= dbDesignator;
    TEnrouteSegment swapped = m;
    std::swap(swapped.start.position, swapped.end.position);
    // A line of several routes keeps the attributes of the segment it was first drawn from; it
    // stays as long as its ends are the segment's, in either order.
    if (kind != 2 && line.dbIds.size() > 1) {
        if (!EndsNear(m, segment) && !EndsNear(swapped, segment)) bits |= dbMoved;
        return bits;
    }
    // Both sides are cut to 6 characters, the length the map texts are read back with, so that a
    // longer text does not count as a change on each run.
    if (text(m.limits.upperText, 6) != text(segment.limits.upperText, 6)) bits |= dbUpperText;
    if (text(m.limits.lowerText, 6) != text(segment.limits.lowerText, 6)) bits |= dbLowerText;
    // The line of a segment flown only backwards runs from its end to its start.
    if (!EndsNear(m, segment) && !(segment.direction == kAgainstRoute && EndsNear(swapped, segment))) bits |= dbMoved;
    if (kind == 2) return bits;
    // A segment whose direction changed is drawn again with the code of its new direction.
    if (line.code != lineCode(segment)) bits |= dbMoved;
    if (m.lengthKm != segment.lengthKm) bits |= dbLength;
    if (kind == 1) {
        if (m.track != segment.track) bits |= dbTrack;
        if (m.reverseTrack != segment.reverseTrack) bits |= dbReverseTrack;
    } else {
        // The line holds its single course as the track, so both sides are reduced to one course
        // before they are compared. Either bit makes UpdateSegment write the courses.
        const int course = m.track >= 0 ? m.track : m.reverseTrack;
        if (course != oneWayCourse(segment)) bits |= segment.direction == kAlongRoute ? dbTrack : dbReverseTrack;
    }
    if (text(m.otherBand.upperText, 6) != text(segment.otherBand.upperText, 6) ||
        text(m.otherBand.lowerText, 6) != text(segment.otherBand.lowerText, 6))
        bits |= dbUsageTexts;
    if (text(m.attribute300, 4) != text(segment.attribute300, 4)) bits |= dbLevelClass;
    return bits;
}

// ---- Labels ---------------------------------------------------------------------------------------

bool TRouteObject::DeleteLabels(int id) {
    // Removes the labels of both codes. The result is true if there were any, which
    // OutputSegmentLabels hands on as a change.
    TIntArray keys;
    FindByDbId(id, ocSegmentClassLabel, ocSegmentCdrLabel, keys, kLocalVector);
    for (const int key : keys) DeleteByKey(key);
    return !keys.empty();
}

bool TRouteObject::OutputSegmentLabels(const TEnrouteSegment& segment, int lineKey) {
    if (!IsReady()) return false;
    // Without a CDR text there is nothing to show, and with CDR bands over the whole height of the
    // segment no separate label is wanted; labels from an earlier run are removed in both cases.
    if (text(segment.cdrText).empty() || segment.cdrCoversSegment) return DeleteLabels(segment.id);
    const auto [start, end] = SegmentEnds(segment);
    const double d = PointDistance(start, end), a = PointAzimuth(start, end);
    // The label starts beside the point at 40 percent of the line, 1000 m off at a right angle,
    // and runs 1000 m parallel to it. On a line of 50 km it lies beside the stretch from 20 to 21
    // km.
    const T3dPoint along = PolarPoint(start, kValidPointKind, 0.4 * d, a, 0, 0);
    const T3dPoint first = PolarPoint(along, kValidPointKind, kLabelOffset, a + std::numbers::pi / 2, 0, 0);
    const T3dPoint second = PolarPoint(first, kValidPointKind, kLabelOffset, a, 0, 0);
    std::string digits;
    TVerticalLimits merged = DefaultVerticalLimits;
    for (int c = 0; c < 3; ++c)
        if (!text(segment.cdrBands[c].upperText).empty()) {
            // Collects the classes present as digits, so classes 1 and 3 give "13", which
            // OutputLabel stores as the number 13. Their bands are merged into one for the remark
            // label.
            digits += char('1' + c);
            MergeVerticalLimits(segment.cdrBands[c], merged);
        }
    bool changed = false;
    const int classes = OutputLabel(segment, ocSegmentClassLabel, digits, merged, {first, second}, changed);
    const int remark = OutputLabel(segment, ocSegmentCdrLabel, digits, merged, {first, second}, changed);
    LinkChildren(lineKey, {remark, classes}, 1);
    return changed;
}

// Returns the key of the label, or 0 when none could be kept. `changed` is only ever set to true
// here, so one variable serves both calls.
int TRouteObject::OutputLabel(const TEnrouteSegment& segment, int code, const std::string& digits,
                              const TVerticalLimits& merged, const std::pair<T3dPoint, T3dPoint>& points,
                              bool& changed) {
    const int number = digits.empty() ? 0 : std::stoi(digits);
    const bool remark = code == ocSegmentCdrLabel;
    TIntArray keys;
    if (!FindByDbId(segment.id, code, 0, keys, kLocalVector)) {
        const TMapObject object = CreateObject(code, kLocalVector);
        HOBJ label = object.get();
        SetDbId(label, segment.id);
        SetSemInt(label, smLevelClass, number);
        if (remark) {
            SetSemText(label, smCdrText, text(segment.cdrText));
            if (!digits.empty()) {
                SetSemText(label, smUpperText, text(merged.upperText));
                SetSemText(label, smLowerText, text(merged.lowerText));
            }
        }
        mapAppendPointPlane(label, points.first.x, points.first.y, 0);
        mapAppendPointPlane(label, points.second.x, points.second.y, 0);
        changed = true;
        return int(mapCommitObject(label));
    }
    const int key = KeepLast(keys);
    if (key == 0) return 0;
    const bool digitsChanged = roundHalfEvenInt(mapSemanticCodeDoubleValue(Work(), smLevelClass, 1)) != number;
    // The class label shows only the digits and can stay if they are equal. The remark label is
    // written in any case, as its text may differ while the digits do not; that alone is not
    // reported as a change.
    if (!digitsChanged && !remark) return key;
    SetSemInt(Work(), smLevelClass, number);
    if (remark) {
        SetSemText(Work(), smCdrText, text(segment.cdrText));
        if (!text(segment.limits.upperText).empty()) {
            SetSemText(Work(), smUpperText, text(merged.upperText));
            SetSemText(Work(), smLowerText, text(merged.lowerText));
        }
    }
    mapCommitObject(Work());
    changed = changed || digitsChanged;
    return key;
}

// ---- End points and composition -------------------------------------------------------------------

void TRouteObject::OutputSegmentEnds(const TEnrouteSegment& segment, bool withEnd) {
    if (!IsReady() || !PointOutput) return;
    auto output = [this](const TNavPoint& point) {
        // An end without a database point (id 0) would be drawn anew on every run.
        if (point.id <= 0) return;
        // Both objects must exist before they can be linked, so label and point are output first
        // and their keys are passed on.
        const int label = PointOutput->OutputLabel(point);
        const int key = PointOutput->OutputPoint(point, 0);
        PointOutput->LinkObjects(key, label);
        if (point.pointType == ptDesignated2) PointOutput->RetypeNineToEight(point);
    };
    output(segment.start);
    if (withEnd) output(segment.end);
}

// Works in three steps: read all segment lines, list the pairs with the same ends, then merge.
// Nothing is changed while the map is being searched. The result is the number of lines merged
// away.
int TRouteObject::ComposeSegments(const TGevWindow* window) {
    if (!IsReady()) return 0;
    if (window) window->ShowStatus("Компоновка участков маршрутов ОВД");
    struct Line {
        int key;
        TMapSegment read;
    };
    std::vector<Line> lines;
    // Clears every local object type from the selection and then adds lines only.
    mapClearSelectContext(Select());
    mapSelectLocal(Select(), -1, 0);
    mapSelectLocal(Select(), kLocalLine, 1);
    for (long found = mapSeekSiteSelectObject(Map(), Site(), Work(), Select(), kSeekFirst); found > 0;
         found = mapSeekSiteSelectObject(Map(), Site(), Work(), Select(), kSeekNext)) {
        const long code = mapObjectExcode(Work());
        if ((code != ocSegmentTwoWay && code != ocSegmentOneWay) || GetSemText(Work(), StatusSemantic) == "1")
            continue;
        Line line{int(mapObjectKey(Work())), {}};
        ReadSegmentFromMap(Work(), true, line.read);
        lines.push_back(std::move(line));
    }
    mapClearSelectContext(Select());
    struct Merge {
        int earlier, later;
        std::string designators;
        TIntArray ids;
    };
    std::vector<Merge> merges;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const TEnrouteSegment& a = lines[i].read.segment;
            // This is a copy, because its ends are exchanged for the second test. Lines drawn in
            // opposite directions between the same points also count as a pair; their codes are
            // not compared.
            TEnrouteSegment b = lines[j].read.segment;
            const bool same = EndsNear(a, b);
            std::swap(b.start.position, b.end.position);
            if (same || EndsNear(a, b))
                merges.push_back({lines[i].key, lines[j].key, lines[j].read.designators, lines[j].read.dbIds});
        }
    int merged = 0;
    for (const auto& m : merges) {
        // A line merged away earlier is neither merged into nor merged again.
        if (!SeekKey(m.later) || !SeekKey(m.earlier)) continue;
        ++merged;
        for (const auto& name : designatorList(m.designators)) AppendDesignator(Work(), name);
        // Every id of the later line, so that the next run finds the line by each of its segments.
        for (const int id : m.ids) SetDbId(Work(), id);
        // The earlier line is committed with all names and ids before the later one is deleted, so
        // no segment is without a line in between.
        mapCommitObject(Work());
        DeleteByKey(m.later);
    }
    return merged;
}
