/*
 * Turns the route, airspace, holding and procedure records of a read file into the program's own
 * structures. decodeRoutes drives it: it collects the regions of the file's points, groups the
 * records of a kind by their key columns, orders each group by sequence number and passes it to
 * the builder for that kind; a holding is built from a single record. Just the primary record of
 * each ReadRecord is used. The groups hold pointers into the ArincFile, so its records must stay
 * in place until decoding ends. A record's column n is r[n - 1], while the helper functions take
 * the column number itself.
 */
#include "Arinc424Routes.h"

#include "Arinc424Fields.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace gev424 {

namespace {

using Regions = std::unordered_map<std::string, std::string>;

bool isProcedureSection(const std::string& s) {
    return s.size() == 2 && (s[0] == 'P' || s[0] == 'H') && (s[1] == 'D' || s[1] == 'E' || s[1] == 'F');
}

// Records of one section gathered by a key in the order their keys first appear, each group
// ordered by its sequence number (stable, so equal numbers keep the file's order).
struct Grouped {
    // The pointers lead into the records of the ArincFile and own nothing.
    std::vector<std::vector<const char*>> groups;
};

template <class Key, class Sequence>
Grouped groupRecords(const ArincFile& file, bool (*takes)(const std::string&), Key key, Sequence sequence) {
    Grouped out;
    std::unordered_map<std::string, std::size_t> index;
    for (const ReadRecord& record : file.records) {
        if (!takes(record.section)) continue;
        const char* r = record.group.records[0];
        // The next free group number is offered with each key and is taken up just when the key is
        // new. Keys A, B, A therefore give the groups 0, 1, 0. Records of one key need not be
        // neighbours in the file.
        const auto [at, added] = index.try_emplace(key(record), out.groups.size());
        if (added) out.groups.emplace_back();
        out.groups[at->second].push_back(r);
    }
    for (auto& group : out.groups)
        std::stable_sort(group.begin(), group.end(),
                         [&](const char* a, const char* b) { return sequence(a) < sequence(b); });
    return out;
}

// The region of an identifier when the record gives none: that of a point of the file.
std::string regionOf(const std::string& ident, std::string region, const Regions& regions) {
    if (!region.empty()) return region;
    const auto found = regions.find(ident);
    return found != regions.end() ? found->second : std::string();
}

// An identifier with its region; returns the region.
std::string copyFix(TNavPoint& fix, const char* r, int identFirst, int identLast, int regionFirst,
                    const Regions& regions) {
    // A region written in the record wins over the one found by identifier; the lookup serves
    // blank columns. When neither gives one, the region is set to an empty text.
    const std::string ident = columns(r, identFirst, identLast);
    const std::string region = regionOf(ident, columns(r, regionFirst, regionFirst + 1), regions);
    copyText(fix.ident, ident);
    copyText(fix.region, region);
    return region;
}

void setCycle(SYSTEMTIME& validFrom, char (&airac)[8], const char* r, Decoder& decoder) {
    validFrom = decoder.cycleStart(r);
    copyColumns(airac, r, 129, 132);
}

// A limit into its value and text fields.
void putLevel(std::int32_t& value, char (&text)[8], const Level& level) {
    value = level.metres;
    copyText(text, level.text);
}

// Tenths of a nautical mile to metres, rounded.
std::int32_t tenthsNmToMetres(long tenths) { return std::int32_t(std::lround(double(tenths) * kMetresPerTenthNm)); }

// The required navigation performance as the writer gives it: the value times ten in 3 digits.
double rnpOf(const char* r, int first) { return double(numberOf(r, first, first + 2).value_or(0)) / 10; }

// ---- Airways ------------------------------------------------------------------------------------

TEnrouteSegment segmentOf(const char* r, Decoder& decoder, const Regions& regions) {
    TEnrouteSegment s{};
    s.seqNr = std::int32_t(numberOf(r, 26, 29).value_or(0));
    setCycle(s.validFrom, s.airac, r, decoder);
    copyColumns(s.designator, r, 14, 18);
    // The segment's location: the ICAO region of its start fix.
    copyText(s.regionCode, copyFix(s.start, r, 30, 34, 35, regions));
    putLevel(s.limits.lower, s.limits.lowerText, levelOf(r, 84));
    putLevel(s.limits.upper, s.limits.upperText, levelOf(r, 94));
    // Just the metres of the level at column 89 are kept, at the start of routeData; its text is
    // dropped. memcpy is used because the target is raw storage and not an integer field.
    const std::int32_t minimum = levelOf(r, 89).metres;
    std::memcpy(s.limits.routeData, &minimum, sizeof minimum);
    s.limits.tail[15] = r[45] == ' ' ? 0 : r[45];
    // F and B restrict the direction; any other character, a blank included, means both ways.
    s.direction = r[46] == 'F' ? kAlongRoute : r[46] == 'B' ? kAgainstRoute : kBothWays;
    s.widthNm = rnpOf(r, 57);
    const std::optional<Course> track = courseOf(r, 71), reverse = courseOf(r, 79);
    // -1 stands for a missing course, because 0 is a valid one. The degrees are rounded to whole
    // numbers here, unlike in procedure legs.
    s.track = track ? std::int32_t(std::lround(track->degrees)) : -1;
    s.reverseTrack = reverse ? std::int32_t(std::lround(reverse->degrees)) : -1;
    // The field counts tenths of a nautical mile: 0125 is 12.5 NM, which gives 23.15 km.
    s.lengthKm = double(numberOf(r, 75, 78).value_or(0)) * kMetresPerTenthNm / 1000;
    s.used = 1;
    return s;
}

// Record k runs from fix k to fix k + 1; the last one only names the end fix.
TQveEnroute airwayOf(const std::vector<const char*>& records, Decoder& decoder, const Regions& regions) {
    TQveEnroute segments;
    segments.reserve(records.size());
    for (const char* r : records) segments.push_back(segmentOf(r, decoder, regions));
    // The end of a segment is known just from the record behind it, so this needs the group in
    // sequence order. Writing the condition as k + 1 < size also keeps an empty list from wrapping
    // around. The last segment keeps its end as segmentOf left it, and a reader of the airway has
    // to treat it as the closing fix.
    for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
        std::memcpy(segments[k].end.ident, segments[k + 1].start.ident, sizeof segments[k].end.ident);
        std::memcpy(segments[k].end.region, segments[k + 1].start.region, sizeof segments[k].end.region);
    }
    return segments;
}

// ---- Airspaces ----------------------------------------------------------------------------------

bool isAirspaceSection(const std::string& s) { return s == "UC" || s == "UR" || s == "UF"; }

// The columns of an airspace record that differ between FIR/UIR and the others.
struct AirspaceColumns {
    // keyLast is the last column that identifies the airspace, sequenceFirst the first of four
    // sequence columns, and boundary the column where the boundary element starts.
    int keyLast, sequenceFirst, boundary;
};
AirspaceColumns airspaceColumns(const char* r) {
    return r[5] == 'F' ? AirspaceColumns{15, 16, 33} : AirspaceColumns{20, 21, 31};
}

// Type numbers of the import: by the letter of col 9 (UC, UR) or the indicator of col 15 (UF).
std::int32_t airspaceType(const char* r) {
    static const std::unordered_map<char, std::int32_t> controlled = {{'C', 2}, {'M', 3}, {'Z', 4}};
    static const std::unordered_map<char, std::int32_t> restrictive = {{'T', 6}, {'P', 7}, {'D', 8}, {'R', 9}, {'U', 10}};
    if (r[5] == 'F') return r[14] == 'U' ? 12 : 1;
    // The same letter could mean different things in the two sections, so each has its own table.
    // A letter missing from the table gives 0: a UR record with D yields 8, one with an unlisted
    // letter yields 0.
    const auto& types = r[5] == 'C' ? controlled : restrictive;
    const auto found = types.find(r[8]);
    return found == types.end() ? 0 : found->second;
}

// An unit letter of a controlled or restrictive airspace's limit: M above the sea (QNH), A above
// the ground (HEI).
std::int32_t referenceOf(char unit) { return unit == 'M' ? 2 : unit == 'A' ? 1 : 0; }

TAirspaceRec airspaceHeaderOf(const char* r, Decoder& decoder) {
    TAirspaceRec a{};
    a.spaceType = airspaceType(r);
    setCycle(a.validFrom, a.airac, r, decoder);
    // The two layouts differ in the order of the limits as well as in their columns: here the
    // upper limit comes first, in the other branch the lower one.
    if (r[5] == 'F') {
        copyColumns(a.ident, r, 7, 10);
        // A FIR record names no region: that of its identifier, as the writer keys it.
        copyText(a.region, columns(r, 7, 8));
        copyColumns(a.name, r, 99, 123);
        putLevel(a.limits.upper, a.limits.upperText, levelOf(r, 81));
        putLevel(a.limits.lower, a.limits.lowerText, levelOf(r, 86));
    } else {
        copyColumns(a.region, r, 7, 8);
        // The identifier is five columns wide in a controlled airspace and ten in a restrictive
        // one.
        copyColumns(a.ident, r, 10, r[5] == 'C' ? 14 : 19);
        if (r[5] == 'C' && r[16] != ' ') a.spaceClass[0] = r[16];
        copyColumns(a.name, r, 94, 123);
        putLevel(a.limits.lower, a.limits.lowerText, levelOf(r, 82));
        putLevel(a.limits.upper, a.limits.upperText, levelOf(r, 88));
        // The unit letter follows directly behind its five-column limit: the lower limit fills
        // columns 82 to 86 and its unit is column 87, index 86. The upper limit ends at column 92,
        // with its unit at index 92.
        a.limits.lowerReference = referenceOf(r[86]);
        a.limits.upperReference = referenceOf(r[92]);
    }
    std::memcpy(a.limits.routeData, &a.limits.lower, sizeof a.limits.lower);
    a.hasOutline = 1;
    return a;
}

// The letter alone decides the kind; the column behind it is not looked at. Letters not listed are
// treated like G.
std::int32_t elementKind(char via) {
    switch (via) {
    case 'H': return mkRhumbLine;
    case 'L': return mkArcLeft;
    case 'R': return mkArcRight;
    case 'C': return mkCircle;
    default: return mkVertex;   // G, a great circle
    }
}

TMetricItem boundaryOf(const char* r, int first) {
    TMetricItem e{};
    e.kind = elementKind(r[first - 1]);
    // All offsets count from the first boundary column, which lets both layouts share this code.
    // With first = 31 the vertex starts at column 33, the arc origin at 52 and the radius fills 71
    // to 74; with 33 each lies two columns further on.
    const std::optional<T3dPoint> vertex = positionOf(r, first + 2), origin = positionOf(r, first + 21);
    // Tenths of a nautical mile again: 0050 is 5 NM, or 9260 m.
    const double radius = double(numberOf(r, first + 40, first + 43).value_or(0)) * kMetresPerTenthNm;
    // A circle has no start point, so its centre goes into point and its radius into the height of
    // point. The centre is taken from the vertex columns if they are filled, otherwise from the
    // origin columns.
    if (e.kind == mkCircle) {
        e.point = vertex ? *vertex : origin.value_or(T3dPoint{});
        e.point.h = radius;
    } else {
        e.point = vertex.value_or(T3dPoint{});
        // An arc keeps its start in point, and its centre and radius in centre, with the radius
        // again in the height. Code that uses these heights must look at kind first, since they
        // are no elevations.
        if ((e.kind == mkArcLeft || e.kind == mkArcRight) && origin) {
            e.centre = *origin;
            e.centre.h = radius;
        }
    }
    return e;
}

DecodedAirspace airspaceOf(const std::vector<const char*>& records, Decoder& decoder) {
    DecodedAirspace a;
    a.header = airspaceHeaderOf(records.front(), decoder);
    // One look at the first record is enough, because the section is part of the group key and all
    // records of a group share one layout. A group has at least one record, so front() is valid.
    const int boundary = airspaceColumns(records.front()).boundary;
    for (const char* r : records) a.outline.push_back(boundaryOf(r, boundary));
    return a;
}

// ---- Holdings -----------------------------------------------------------------------------------

THoldingRec holdingOf(const char* r, Decoder& decoder, const Regions& regions) {
    THoldingRec h{};
    const std::string place = columns(r, 7, 10);
    // ENRT in the aerodrome columns marks an enroute holding, which gets no aerodrome.
    h.holdingKind = place == "ENRT" ? 1 : 0;
    if (h.holdingKind == 0) copyText(h.aerodromeIcao, place);
    setCycle(h.validFrom, h.airac, r, decoder);
    copyFix(h.fix, r, 28, 32, 33, regions);
    const std::optional<Course> inbound = courseOf(r, 40);
    // The course of the record is turned by 180 degrees and kept below 360: 270 becomes 90, and
    // 180 becomes 0. A missing course gives -1.
    h.inboundCourse = inbound ? std::fmod(inbound->degrees + 180, 360) : -1;
    h.turnDirection = r[43] == 'L' ? -1 : r[43] == 'R' ? 1 : 0;
    h.length = tenthsNmToMetres(numberOf(r, 45, 47).value_or(0));
    // Tenths of a minute times 6 are seconds: 10 is one minute, or 60.
    h.duration = std::int32_t(numberOf(r, 48, 49).value_or(0) * 6);
    putLevel(h.altitudes.lower, h.altitudes.lowerText, levelOf(r, 50));
    putLevel(h.altitudes.upper, h.altitudes.upperText, levelOf(r, 55));
    // The flag is set together with the speed, so that a record without one can be told from a
    // speed of 0. 230 knots become 426 km/h.
    if (const std::optional<long> knots = numberOf(r, 60, 62)) {
        const std::int32_t kmh = std::int32_t(std::lround(double(*knots) * 1.852));
        std::memcpy(h.altitudes.routeData + 4, &kmh, sizeof kmh);
        h.altitudes.filled = 1;
    }
    // The radius has three decimals of a nautical mile, and a thousandth is 1.852 m: 002000 is 2
    // NM, or 3704 m.
    h.radius = std::int32_t(std::lround(double(numberOf(r, 66, 71).value_or(0)) * 1.852));
    copyColumns(h.designator, r, 99, 123);
    h.used = 1;
    return h;
}

// ---- Procedures ---------------------------------------------------------------------------------

ProcedureTable tableOf(char subsection) {
    // Whatever is neither D nor E counts as an approach.
    return subsection == 'D' ? kSidTable : subsection == 'E' ? kStarTable : kApproachTable;
}

// The procedure type letter of our code lists: for a SID or STAR its RNAV (4 to 6) and FMS route
// types, otherwise conventional; an approach keeps its route type letter.
char procedureTypeLetter(ProcedureTable table, char routeType) {
    if (table == kApproachTable) return routeType;
    if (routeType >= '4' && routeType <= '6') return 'R';
    if (std::string_view("FMSTV").find(routeType) != std::string_view::npos) return 'F';
    return 'C';
}

// The fix role by the waypoint description code (cols 40-43).
std::string fixRoleOf(const char* r) {
    // Column 43 is asked first; an M in column 42 counts just when column 43 names no role.
    switch (r[42]) {
    case 'A': case 'C': case 'D': return "IAF";
    case 'B': return "IF";
    case 'F': return "FAF";
    case 'I': return "FAP";
    case 'M': return "MAPT";
    default: return r[41] == 'M' ? "MAPT" : "";
    }
}

std::int32_t altitudeDescriptionNumber(char c) {
    // A character that is not listed gives 0. legOf also stores the character itself, so it is not
    // lost.
    switch (c) {
    case '+': return 1;
    case '@': return 2;
    case '-': return 3;
    case 'B': return 4;
    default: return 0;
    }
}

TProcLeg legOf(const char* r, const Regions& regions) {
    TProcLeg l{};
    l.seqNr = std::int32_t(numberOf(r, 27, 29).value_or(0));
    copyColumns(l.pathTerminator, r, 48, 49);
    if (r[19] != ' ') l.phase[0] = r[19];
    copyText(l.fixRole, fixRoleOf(r));
    // E is kept as a code but names no side, so the direction below stays 0 for it.
    if (r[43] == 'L' || r[43] == 'R' || r[43] == 'E') l.turnValidCode[0] = r[43];
    l.turnDirection = r[43] == 'L' ? -1 : r[43] == 'R' ? 1 : 0;
    // Three states are told apart: 0 for a blank, 2 for Y and 1 for any other character.
    l.turnValid = r[49] == 'Y' ? 2 : r[49] == ' ' ? 0 : 1;
    copyFix(l.fix, r, 30, 34, 35, regions);
    copyFix(l.navaid, r, 51, 54, 55, regions);
    const std::optional<Course> course = courseOf(r, 71);
    l.course = course ? course->degrees : -1;
    l.courseKind = course && course->isTrue ? 1 : 0;
    // Column 75 tells time from distance. T010 is one minute and gives 60 seconds; 0055 is 5.5 NM
    // and gives 10186 m. The field that does not apply keeps its 0.
    if (r[74] == 'T') l.duration = std::int32_t(numberOf(r, 76, 78).value_or(0) * 6);
    else l.distance = tenthsNmToMetres(numberOf(r, 75, 78).value_or(0));
    l.theta = double(numberOf(r, 63, 66).value_or(0)) / 10;
    // This reads back the path terminator stored further up, so that copy has to come before it.
    const std::string path = RecordText(l.pathTerminator);
    // For these two leg types the radius comes from columns 57 to 62 in thousandths of a nautical
    // mile and is stored in rho as well. For all others rho is read from its own columns in
    // tenths, and arcRadius stays 0. Both end up in metres.
    if (path == "RF" || path == "AR") {
        l.arcRadius = double(numberOf(r, 57, 62).value_or(0)) * 1.852;
        l.rho = l.arcRadius;
    } else {
        l.rho = double(numberOf(r, 67, 70).value_or(0)) * kMetresPerTenthNm;
    }
    l.altitudes.tail[14] = r[82];
    l.altitudeDescription = altitudeDescriptionNumber(r[82]);
    // The altitude at column 85 goes into upper whatever the description says. With '+' and a
    // single altitude, the value thus stands in upper although it is a lower bound;
    // altitudeDescription has to be read along with it.
    putLevel(l.altitudes.upper, l.altitudes.upperText, levelOf(r, 85));
    putLevel(l.altitudes.lower, l.altitudes.lowerText, levelOf(r, 90));
    l.speed = std::int32_t(std::lround(double(numberOf(r, 100, 102).value_or(0)) * 1.852));
    // The angle is given in hundredths of a degree: 300 is 3 degrees.
    l.verticalAngle = double(numberOf(r, 103, 106).value_or(0)) / 100;
    l.used = 1;
    return l;
}

// The runway of a transition "RW09L" (an approach's: its route type letter and the runway).
std::string runwayOfTransition(ProcedureTable table, const std::string& transition, char routeType) {
    if (transition.starts_with("RW")) return transition.substr(2);
    // With route type I, I09L gives 09L. The digit test keeps a transition fix whose name merely
    // starts with the route type letter from being taken for a runway. An empty result means the
    // transition is no runway.
    if (table == kApproachTable && transition.size() > 1 && transition[0] == routeType &&
        std::isdigit(static_cast<unsigned char>(transition[1])))
        return transition.substr(1);
    return {};
}

DecodedProcedure procedureOf(const std::vector<const char*>& records, Decoder& decoder, const Regions& regions) {
    // The header comes from the record with the lowest sequence number. What it takes from columns
    // 7 to 25 is the same in all records of the group, because these columns are the group key;
    // the cycle and the navigation performance are those of this one record.
    const char* r = records.front();
    const ProcedureTable table = tableOf(r[12]);
    DecodedProcedure p;
    TProcHeader& h = p.header;
    h.kind = table == kSidTable ? pkSid : table == kStarTable ? pkStar : pkApproach;
    setCycle(h.validFrom, h.airac, r, decoder);
    copyColumns(h.designator, r, 14, 19);
    copyColumns(h.designatorLong, r, 14, 19);
    copyColumns(h.aerodromeIcao, r, 7, 10);
    const std::string transition = columns(r, 21, 25);
    const std::string runway = runwayOfTransition(table, transition, r[19]);
    // A procedure gets a runway or a transition fix, not both; with blank transition columns it
    // gets neither.
    if (!runway.empty()) {
        copyText(h.runwayDesignator, runway);
    } else if (!transition.empty()) {
        // A transition fix lies in the region of a point of that name, else in the procedure's.
        copyText(h.transitionFix.ident, transition);
        const auto found = regions.find(transition);
        copyText(h.transitionFix.region, found != regions.end() ? found->second : columns(r, 11, 12));
    }
    h.routeTypeFirst = procedureTypeLetter(table, r[19]);
    h.rnp = rnpOf(r, 45);
    h.hasLegs = 1;
    for (const char* leg : records) p.legs.push_back(legOf(leg, regions));
    return p;
}

} // namespace

// These are the sections decodeRoutes picks up, so a section added to one must be added to the
// other.
bool isRouteSection(const std::string& s) {
    return s == "ER" || s == "EP" || isAirspaceSection(s) || isProcedureSection(s);
}

Level levelOf(const char* r, int first) {
    Level level;
    const std::string text = columns(r, first, first + 4);
    // A flight level keeps its text beside the metres: FL195 is 19500 ft, or 5944 m. Plain feet
    // such as 05000 give 1524 m and no text. Anything else, for example UNLTD, is kept as text and
    // the metres stay at their default.
    if (text.starts_with("FL")) {
        level.text = text;
        level.metres = std::int32_t(std::lround(feetToMetres(numberOf(r, first + 2, first + 4).value_or(0) * 100)));
    } else if (const std::optional<long> feet = numberOf(r, first, first + 4)) {
        level.metres = std::int32_t(std::lround(feetToMetres(*feet)));
    } else {
        level.text = text;
    }
    return level;
}

std::optional<Course> courseOf(const char* r, int first) {
    // A T in the fourth column makes it a true course in whole degrees: 347T is 347. Otherwise all
    // four columns are tenths of a degree, so 3470 is also 347 but not marked as true.
    if (r[first + 2] == 'T') {
        const std::optional<long> degrees = numberOf(r, first, first + 2);
        if (!degrees) return std::nullopt;
        return Course{double(*degrees), true};
    }
    const std::optional<long> tenths = numberOf(r, first, first + 3);
    if (!tenths) return std::nullopt;
    return Course{double(*tenths) / 10, false};
}

DecodedRoutes decodeRoutes(const ArincFile& file, Decoder& decoder) {
    DecodedRoutes out;
    const Regions regions = pointRegions(file);
    // The columns are captured by value because the returned function outlives this call. A
    // sequence number that cannot be read counts as 0 and sorts to the front.
    auto sequence = [](int first, int last) { return [=](const char* r) { return numberOf(r, first, last).value_or(0); }; };

    // The designator alone is the key, so all records of that name in the file form one airway.
    const Grouped airways = groupRecords(
        file, [](const std::string& s) { return s == "ER"; },
        [](const ReadRecord& r) { return columns(r.group.records[0], 14, 18); }, sequence(26, 29));
    for (const auto& records : airways.groups) out.airways.push_back(airwayOf(records, decoder, regions));

    const Grouped airspaces = groupRecords(
        file, isAirspaceSection,
        [](const ReadRecord& r) {
            // The class (col 17) stands in the first record of a controlled airspace only.
            const char* rec = r.group.records[0];
            std::string key = r.section + std::string(rec + 6, std::size_t(airspaceColumns(rec).keyLast - 6));
            // The key starts with the two section characters and continues from column 7, which
            // puts column 17 at position 2 + 10. Left in, the class would separate the first
            // record from the rest of its outline.
            if (r.section == "UC") key[2 + 10] = ' ';
            return key;
        },
        [](const char* r) {
            const int first = airspaceColumns(r).sequenceFirst;
            return numberOf(r, first, first + 3).value_or(0);
        });
    for (const auto& records : airspaces.groups) out.airspaces.push_back(airspaceOf(records, decoder));

    // Each holding is complete in one record, so these are neither grouped nor sorted and stay in
    // file order.
    for (const ReadRecord& record : file.records)
        if (record.section == "EP") out.holdings.push_back(holdingOf(record.group.records[0], decoder, regions));

    // The key covers the 19 columns from 7 to 25, down to the route type and transition. Each
    // transition of a procedure therefore becomes a DecodedProcedure of its own.
    const Grouped procedures = groupRecords(
        file, isProcedureSection,
        [](const ReadRecord& r) { return r.section + std::string(r.group.records[0] + 6, 19); }, sequence(27, 29));
    for (const auto& records : procedures.groups) {
        DecodedProcedure p = procedureOf(records, decoder, regions);
        out.procedures[tableOf(records.front()[12])].push_back(std::move(p));
    }
    return out;
}

} // namespace gev424
