// The procedure export: SIDs, STARs and approaches as AIXM 5.1.1 procedures with their segment legs,
// holdings as holding patterns, each leg with the flight path the export form built as its curve.
#include "AixmProcedures.h"

#include "Codec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <numbers>
#include <regex>

namespace aixm {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// strnlen stops at the first zero byte or at N, so a field filled to its last byte without a
// terminator is read whole and not beyond. The bytes are converted from cp1251 to UTF-8, so the
// text can be longer than the field.
template <std::size_t N>
std::string recordText(const char (&field)[N]) {
    return win::cp1251ToUtf8(std::string(field, strnlen(field, N)));
}

// The identifier in the registry's text form; empty when it is all zero.
std::string guidText(const std::uint8_t (&guid)[16]) {
    if (std::all_of(std::begin(guid), std::end(guid), [](std::uint8_t b) { return b == 0; })) return {};
    // The first three groups are integers in the machine's byte order, the last eight bytes print
    // as stored. On a little-endian machine the leading bytes 01 02 03 04 print as 04030201.
    std::uint32_t d1 = 0;
    std::uint16_t d2 = 0, d3 = 0;
    std::memcpy(&d1, guid, 4);
    std::memcpy(&d2, guid + 4, 2);
    std::memcpy(&d3, guid + 6, 2);
    // 32 hex digits, four hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", unsigned(d1), unsigned(d2),
                  unsigned(d3), guid[8], guid[9], guid[10], guid[11], guid[12], guid[13], guid[14], guid[15]);
    return text;
}

// The name goes into nameUuid, so changing one changes the identifier of every procedure of that
// kind that has no registered one.
const char* procedureTable(std::int32_t kind) {
    switch (kind) {
    case kAixmSid: return "sid";
    case kAixmStar: return "star";
    case kAixmApproach: return "iap";
    default: return "holding_procedure";
    }
}

std::string procedureUuid(const TAixmRouteHeader& header) {
    const std::string registered = guidText(header.guid);
    return registered.empty() ? nameUuid(procedureTable(header.kind), header.id) : registered;
}

// The leg's feature and the transition's reference to it both call this, which is what makes them
// match.
std::string legUuid(const TAixmRouteLeg& leg) {
    const std::string registered = guidText(leg.guid);
    return registered.empty() ? nameUuid("procedure_leg", leg.id) : registered;
}

// Points keep the identifiers the point export gives them.
std::string pointUuid(const TAixmRoutePoint& point) {
    const std::string registered = guidText(point.guid);
    return registered.empty() ? nameUuid("significant_point", point.id) : registered;
}

// The answer picks the reference element in writePoint, so it has to agree with the kind of
// feature that carries the point's identifier.
bool isNavaid(const TAixmRoutePoint& point) { return point.pointType != 0 && point.pointType != 8 && point.pointType != 9; }

std::string isoDate(const std::uint16_t (&systemTime)[8]) {
    // The array follows the SYSTEMTIME layout, where index 2 is the day of the week and is passed
    // over: 2024, 5, 2, 7 gives 2024-05-07. A year of zero counts as no date and gives today's in
    // UTC.
    int year = systemTime[0], month = systemTime[1], day = systemTime[3];
    if (year == 0) {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        year = utc.tm_year + 1900;
        month = utc.tm_mon + 1;
        day = utc.tm_mday;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The path terminators of the AIXM list of leg types.
constexpr std::initializer_list<const char*> kLegTypes = {"AF", "HA", "HF", "HM", "IF", "PI", "PT", "TF",
                                                          "CA", "CD", "CI", "CR", "CF", "DF", "FA", "FC",
                                                          "FD", "FM", "RF", "VA", "VD", "VI", "VM", "VR"};
constexpr std::initializer_list<const char*> kFixRoles = {"IAF", "IF",  "IF_IAF", "FAF", "FAP", "MAPT",
                                                          "FROP", "SDF", "TP",     "RWY", "VDP"};

// Legs flown on a course or heading: the ones whose course means something.
bool hasCourse(const std::string& pathTerminator) {
    // The first letter decides: CF, VA, FM, HM and PI pass, while IF, TF, DF, AF and RF do not.
    return !pathTerminator.empty() && std::string("CVFHP").find(pathTerminator[0]) != std::string::npos;
}

// The feature of a leg of an approach by its phase and the role of its fix.
const char* approachLegFeature(const TAixmRouteLeg& leg) {
    const char phase = leg.phase[0];
    const std::string role = recordText(leg.fixRole);
    // The tests run from the end of the approach backwards and the first match wins. A leg of
    // phase 'V' whose fix is the MAPT is therefore a FinalLeg, and one without a phase that ends
    // at the FAF is an IntermediateLeg.
    if (phase == 'M') return "MissedApproachLeg";
    if (phase == 'F' || role == "MAPT") return "FinalLeg";
    if (phase == 'V' || role == "FAF" || role == "FAP") return "IntermediateLeg";
    return "InitialLeg";
}

struct ProcedureFeature {
    const char* feature;      // the procedure; none for a holding
    const char* leg;          // its legs' feature
    const char* legOwner;     // the legs' reference back to it
};

// The leg matters only for an approach, whose legs can each be a different feature; writeProcedure
// passes null because it needs the procedure's name alone.
ProcedureFeature featureOf(const TAixmRouteHeader& header, const TAixmRouteLeg* leg) {
    switch (header.kind) {
    case kAixmSid: return {"StandardInstrumentDeparture", "DepartureLeg", "departure"};
    case kAixmStar: return {"StandardInstrumentArrival", "ArrivalLeg", "arrival"};
    case kAixmApproach: return {"InstrumentApproachProcedure", leg ? approachLegFeature(*leg) : "", "approach"};
    // The null names must not reach the writer, so WriteRoute handles holdings before anything
    // uses them.
    default: return {nullptr, "HoldingPattern", nullptr};
    }
}

std::optional<std::string> directionOf(std::int32_t turn) {
    if (turn < 0) return "LEFT";
    if (turn > 0) return "RIGHT";
    return std::nullopt;
}

void writePoint(const char* element, const TAixmRoutePoint& point, const std::string& role, AixmWriter& writer) {
    writer.beginObject(element, "TerminalSegmentPoint");
    // Only a reference is written here; the point's own feature is not part of the procedure's
    // output.
    writer.reference(isNavaid(point) ? "pointChoice_navaidSystem" : "pointChoice_fixDesignatedPoint", pointUuid(point));
    if (role != "OTHER") writer.optionalText("role", listCode(role, kFixRoles));
    writer.endObject();
}

void writeAltitude(const char* element, std::int32_t metres, AixmWriter& writer) {
    // Zero or less stands for a limit that is not given.
    if (metres > 0) writer.measure(element, metres, "M");
}

void writeTrajectory(const char* element, const std::vector<LatLon>& path, AixmWriter& writer) {
    // A line needs two positions, so a leg with a shorter path goes without a curve.
    if (path.size() >= 2) writer.curve(element, path);
}

void writeSegmentLeg(const TAixmRouteHeader& header, const RouteLegPath& item, AixmWriter& writer) {
    const TAixmRouteLeg& leg = item.leg;
    const ProcedureFeature feature = featureOf(header, &leg);
    const std::string pathTerminator = recordText(leg.pathTerminator);
    writer.beginFeature(feature.leg, legUuid(leg));
    writer.optionalText("legTypeARINC", listCode(pathTerminator, kLegTypes));
    // A course the leg row leaves out reads as 0, as one due north would: such a leg goes without.
    if (hasCourse(pathTerminator) && leg.course != 0) {
        writer.text("course", numberText(leg.course));
        // Legs whose terminator starts with V are flown on a heading, the others that pass
        // hasCourse on a track: VA gives HDG_TRUE, CF gives TRUE_TRACK.
        writer.text("courseType", pathTerminator[0] == 'V' ? "HDG_TRUE" : "TRUE_TRACK");
    }
    writer.optionalText("turnDirection", directionOf(leg.turnDirection));
    if (leg.speed > 0) writer.measure("speedLimit", leg.speed, "KM_H");
    if (leg.bankAngle > 0) writer.text("bankAngle", std::to_string(leg.bankAngle));
    if (leg.distance > 0) writer.measure("length", leg.distance, "M");
    // Seconds become minutes, 90 giving 1.5; the floating divisor keeps the fraction.
    if (leg.duration > 0) writer.measure("duration", leg.duration / 60.0, "MIN");
    writeAltitude("upperLimitAltitude", leg.upperAltitude, writer);
    writeAltitude("lowerLimitAltitude", leg.lowerAltitude, writer);
    // An angle can be negative, so only zero counts as absent.
    if (leg.verticalAngle != 0) writer.text("verticalAngle", numberText(leg.verticalAngle));
    if (leg.fix.id != 0) writePoint("endPoint", leg.fix, recordText(leg.fixRole), writer);
    writeTrajectory("trajectory", item.path, writer);
    writer.reference(feature.legOwner, procedureUuid(header));
    writer.endFeature();
}

// A holding stands alone, with no reference to a procedure. Its course is written even when it is
// 0, unlike a segment leg's.
void writeHoldingPattern(const RouteLegPath& item, AixmWriter& writer) {
    const TAixmRouteLeg& leg = item.leg;
    writer.beginFeature("HoldingPattern", legUuid(leg));
    writer.text("inboundCourse", numberText(leg.course));
    writer.optionalText("turnDirection", directionOf(leg.turnDirection));
    writeAltitude("upperLimit", leg.upperAltitude, writer);
    writeAltitude("lowerLimit", leg.lowerAltitude, writer);
    if (leg.speed > 0) writer.measure("speedLimit", leg.speed, "KM_H");
    if (leg.fix.id != 0) writePoint("holdingPoint", leg.fix, {}, writer);
    writeTrajectory("extent", item.path, writer);
    writer.endFeature();
}

// A transition's designator is a designated point's: five letters or digits at most.
bool isTransitionId(const std::string& text) {
    // Built on the first call and kept, because constructing a regex is costly.
    static const std::regex kForm("^[A-Z0-9]{1,5}$");
    return std::regex_match(text, kForm);
}

void writeTransition(const TAixmRouteHeader& header, const std::vector<RouteLegPath>& legs, AixmWriter& writer) {
    writer.beginObject("flightTransition", "ProcedureTransition");
    const std::string fix = recordText(header.transitionFix.ident);
    // An ident that does not have the form is left out, and the transition still lists its legs.
    if (header.transitionFix.id != 0 && isTransitionId(fix)) writer.text("transitionId", fix);
    for (const RouteLegPath& item : legs) {
        writer.beginObject("transitionLeg", "ProcedureTransitionLeg");
        writer.text("seqNumberARINC", std::to_string(item.leg.seqNr));
        // The leg features follow the procedure in the output, so this refers forward to an
        // identifier that writeSegmentLeg will compute again.
        writer.reference("theSegmentLeg", legUuid(item.leg));
        writer.endObject();
    }
    writer.endObject();
}

void writeProcedure(const TAixmRouteHeader& header, const std::vector<RouteLegPath>& legs, AixmWriter& writer) {
    const ProcedureFeature feature = featureOf(header, nullptr);
    const std::string designator = recordText(header.designator);
    writer.beginFeature(feature.feature, procedureUuid(header));
    writer.optionalText("communicationFailureInstruction", recordText(header.comFailure));
    writer.optionalText("name", designator);
    // Any other route type leaves the element out; "NO" is not written.
    if (header.routeType == 2) writer.text("RNAV", "YES");
    const std::string aerodrome = guidText(header.aerodromeGuid);
    // There is no derived identifier to fall back on here: an aerodrome without a registered one
    // is not referenced.
    if (!aerodrome.empty()) writer.reference("airportHeliport", aerodrome);
    for (const char category : recordText(header.categoryCode)) {
        // Each category letter gives an object of its own and everything else is skipped, so "A/B"
        // gives two.
        if (std::string("ABCDEH").find(category) == std::string::npos) continue;
        writer.beginObject("aircraftCharacteristic", "AircraftCharacteristic");
        writer.text("aircraftLandingCategory", std::string(1, category));
        writer.endObject();
    }
    if (!legs.empty()) writeTransition(header, legs, writer);
    if (header.kind == kAixmApproach) {
        const std::string missed = recordText(header.missedApproach);
        if (!missed.empty()) {
            writer.beginObject("missedInstruction", "MissedApproachGroup");
            writer.text("instruction", missed);
            writer.endObject();
        }
    } else {
        // An approach has its designator in the name only; departures and arrivals repeat it here.
        writer.optionalText("designator", designator);
    }
    writer.endFeature();
}

} // namespace

void WriteRoute(const TAixmRouteHeader& header, const std::vector<RouteLegPath>& legs, AixmWriter& writer) {
    if (header.kind == kAixmHolding) {
        // Only legs whose terminator starts with H become patterns; other legs of a holding are
        // not written.
        for (const RouteLegPath& item : legs)
            if (item.leg.pathTerminator[0] == 'H') writeHoldingPattern(item, writer);
        return;
    }
    writeProcedure(header, legs, writer);
    for (const RouteLegPath& item : legs) writeSegmentLeg(header, item, writer);
}

std::vector<LatLon> PathOf(const TAixmPathItem* points, std::int32_t count) {
    std::vector<LatLon> path;
    // A null pointer or a count of zero or less gives an empty path.
    for (std::int32_t i = 0; points && i < count; ++i) {
        const TAixmRoutePosition& p = points[i].point;
        // The positions come in radians and LatLon takes degrees: 0.96 becomes about 55.
        path.push_back({p.latitude * kDegreesPerRadian, p.longitude * kDegreesPerRadian});
    }
    return path;
}

AixmRouteWriter::AixmRouteWriter(std::string path, long long firstGmlIndex)
    : mFile(std::move(path), firstGmlIndex), mNextIndex(firstGmlIndex + 1) {}

void AixmRouteWriter::AppendRoute(const TAixmRouteHeader& header) {
    // The previous route has to be written before mHeader is replaced, because flush pairs mHeader
    // with the legs gathered so far.
    flush();
    mHeader = header;
    mPending = true;
}

// Id and kind are compared together, since procedures of different kinds can share an id. The legs
// of a procedure must arrive in one run: a leg that returns to an earlier procedure would write
// that procedure a second time.
void AixmRouteWriter::AppendLeg(const TAixmRouteHeader& header, const TAixmRouteLeg& leg, std::vector<LatLon> path) {
    // A leg of another procedure than the one appended last starts that procedure.
    if (!mPending || header.id != mHeader.id || header.kind != mHeader.kind) AppendRoute(header);
    mLegs.push_back({leg, std::move(path)});
}

void AixmRouteWriter::Finish() {
    // The last route is still pending, as no other followed to push it out; it must go in before
    // the file is closed off.
    flush();
    mFile.finish();
}

void AixmRouteWriter::flush() {
    // Lets the first AppendRoute, and a Finish without any route, pass without output. A route
    // that has a header but no legs is pending and does get written.
    if (!mPending) return;
    AixmWriter writer(mNextIndex, isoDate(mHeader.validFrom));
    WriteRoute(mHeader, mLegs, writer);
    mFile.append(writer.text());
    // Carrying the index over keeps the numbering of the next route's writer from overlapping this
    // one's.
    mNextIndex = writer.NextIndex();
    // Reset only after the append: if writing throws, the route and its legs remain pending.
    mPending = false;
    mLegs.clear();
}

} // namespace aixm
