/*
 * Turns the first 132-column record of a group into one fixed-layout exchange record. The Decoder
 * methods start from a zeroed record, read the main position first and return a failure text when
 * there is none; after that a blank or unreadable number becomes 0 and a missing bearing stays -1,
 * so one bad column does not lose the record. The helpers take 1-based column numbers, while
 * direct indexes are 0-based: r[27] is column 28. The only state kept between calls is the cache
 * of cycle dates.
 */
#include "Arinc424Decode.h"

#include "Arinc424Fields.h"

#include <cmath>
#include <cstring>

namespace gev424 {

// The positions' parts where the import reads them.
static_assert(offsetof(TNavPoint, position) + offsetof(T3dPoint, x) == 176 &&
              offsetof(TNavPoint, position) + offsetof(T3dPoint, y) == 184 &&
              offsetof(TNavPoint, position) + offsetof(T3dPoint, h) == 192);
// These offsets are a binary contract: a field added, removed or resized ahead of the reference
// position stops the build here instead of shifting the data silently.
static_assert(offsetof(TAdHpRec, reference) + offsetof(T3dPoint, x) == 320 &&
              offsetof(TAdHpRec, reference) + offsetof(T3dPoint, y) == 328 &&
              offsetof(TAdHpRec, reference) + offsetof(T3dPoint, h) == 336);

namespace {

// E, W or T and tenths of degrees: east positive.
std::optional<double> magVarOf(const char* record, int first) {
    // The letter stands in column `first` and the digits in the four after it, so E0140 gives 14.0
    // and W0015 gives -1.5. A blank or malformed field gives no value, which callers keep apart
    // from a true zero by their magVarPresent flag.
    const char letter = record[first - 1];
    if (letter != 'E' && letter != 'W' && letter != 'T') return std::nullopt;
    const std::string digits(record + first, 4);
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // stoi cannot throw here, because the loop above has let through exactly four decimal digits.
    const double degrees = std::stoi(digits) / 10.0;
    return letter == 'W' ? -degrees : degrees;
}

// The point type of a VHF navaid by its class (cols 28-29): VOR, DME, TACAN and their pairs.
std::int32_t vhfNavaidType(char vor, char dme) {
    // V with T gives the VOR and TACAN bits together, V with D gives VOR/DME, and V with a blank
    // gives a plain VOR. Without V the answer is TACAN or DME, whatever the first letter is.
    const bool tacan = dme == 'T' || dme == 'M';
    const bool withDme = dme == 'D' || dme == 'I' || dme == 'N' || dme == 'P';
    if (vor == 'V') return tacan ? ptVor | ptTacan : withDme ? ptVorDme : ptVor;
    return tacan ? ptTacan : ptDme;
}

bool isMarkerLetter(char c) { return c == 'I' || c == 'M' || c == 'O' || c == 'C'; }

// The section of a VHF navaid is D followed by a space; comparing with a bare "D" would never
// match.
bool isNavaidSection(const std::string& s) { return s == "D " || s == "DB" || s == "PN"; }

// Rounds to the nearest metre instead of cutting off: 197 ft is 60.05 m and gives 60, 200 ft is
// 60.96 m and gives 61.
std::int32_t wholeMetres(long feet) { return std::int32_t(std::lround(feetToMetres(feet))); }

// A number of the columns in hundredths (0300 gives 3.00); 0 when blank.
double hundredthsOf(const char* record, int first, int last) { return double(numberOf(record, first, last).value_or(0)) / 100; }

// The glide path or elevation station of a landing system (cols 56-74) with its elevation in feet
// from column `elevation` (five columns); none when its position is not given.
std::optional<T3dPoint> secondStationOf(const char* record, int elevation) {
    // A missing second station is no failure: the caller leaves that position zeroed and still
    // keeps the record. A blank elevation counts as 0 ft.
    std::optional<T3dPoint> station = positionOf(record, 56);
    if (station) station->h = feetToMetres(numberOf(record, elevation, elevation + 4).value_or(0));
    return station;
}

// A bearing field of four columns: tenths of a degree magnetic, or three digits and "T" true.
struct Bearing {
    // -1 means that the value is not given, since 0 is a possible bearing. bearingOf sets at most
    // one of the two.
    double magnetic = -1;
    double truth = -1;
};
Bearing bearingOf(const char* record, int first) {
    Bearing b;
    // The third character after the first column decides: 2570 is read as tenths and gives 257.0
    // magnetic.
    if (record[first + 2] == 'T') {
        if (const std::optional<long> degrees = numberOf(record, first, first + 2)) b.truth = double(*degrees);
    } else if (const std::optional<long> tenths = numberOf(record, first, first + 3)) {
        b.magnetic = double(*tenths) / 10;
    }
    return b;
}

} // namespace

// Import uses this test to choose point(), so a section added here also needs a branch in that
// method, or it is decoded as a designated point.
bool isPointSection(const std::string& s) { return isNavaidSection(s) || s == "EA" || s == "PC" || s == "HC"; }
bool isAerodromeSection(const std::string& s) { return s == "PA" || s == "HA"; }

SYSTEMTIME Decoder::cycleStart(const char* record) {
    // Records of one file tend to repeat the same cycle, so its four characters serve as the cache
    // key and the date is worked out once per distinct cycle.
    const std::string cycle(record + 128, 4);
    auto found = mCycles.find(cycle);
    if (found == mCycles.end())
        found = mCycles.emplace(cycle, DateToSystemTime(dbcore::DateTime(AiracCycleDate(cycle)))).first;
    return found->second;
}

Decoded<TNavPoint> Decoder::point(const ReadRecord& read) {
    const char* r = read.group.records[0];
    const std::string& section = read.section;
    const bool navaid = isNavaidSection(section);
    // The value-initialisation matters: copyText writes no terminator and leaves the rest of a
    // field alone, so the fields must start as zeros.
    TNavPoint p{};
    std::optional<T3dPoint> position = positionOf(r, 33);
    if (section == "D ") {
        p.pointType = vhfNavaidType(r[27], r[28]);
        if (!position) position = positionOf(r, 56);   // a DME alone
        // The column number is in hundredths of a megahertz: 11630 becomes 116300000 Hz. The
        // channel below is derived from this value, so the frequency has to be set first.
        p.frequency = double(numberOf(r, 23, 27).value_or(0)) * 10000;
        if (p.pointType & (ptTacan | ptDme)) copyText(p.channel, dmeChannelOf(p.frequency));
    } else if (navaid) {
        p.pointType = isMarkerLetter(r[28]) ? ptNdbMarker : ptNdb;
        // Here the unit is a tenth of a kilohertz, so 03500 becomes 350000 Hz; the factor differs
        // from the VHF one above.
        p.frequency = double(numberOf(r, 23, 27).value_or(0)) * 100;
        std::memcpy(p.ndbClass, r + 27, 2);
    } else {
        p.pointType = ptDesignated;
    }
    if (!position) return {std::nullopt, section + ": the position cannot be read"};
    // Only the VHF navaid layout is read for an elevation; the other sections keep the height that
    // positionOf returned.
    if (const std::optional<long> elevation = section == "D " ? numberOf(r, 80, 84) : std::nullopt)
        position->h = feetToMetres(*elevation);
    p.position = *position;
    // Navaid identifiers take four columns and waypoint identifiers five; the name likewise starts
    // at column 94 for navaids and 99 for the others.
    copyColumns(p.ident, r, 14, navaid ? 17 : 18);
    copyColumns(p.region, r, 20, 21);
    const std::string airport = columns(r, 7, 10);
    // ENRT marks a point that belongs to no airport, and the location indicator then stays empty.
    if (airport != "ENRT") copyColumns(p.locationIndicator, r, 7, 10);
    if (const std::optional<double> magVar = magVarOf(r, 75)) {
        p.magVar = *magVar;
        p.magVarPresent = 1;
    }
    copyColumns(p.name, r, navaid ? 94 : 99, 123);
    p.validFrom = cycleStart(r);
    return {p, {}};
}

Decoded<TAdHpRec> Decoder::aerodrome(const ReadRecord& read) {
    const char* r = read.group.records[0];
    TAdHpRec a{};
    std::optional<T3dPoint> position = positionOf(r, 33);
    if (!position) return {std::nullopt, read.section + ": the position cannot be read"};
    position->h = feetToMetres(numberOf(r, 57, 61).value_or(0));
    a.reference = *position;
    // Public or military (col 81): civil, military, else joint; a heliport is a heliport.
    const char use = r[80];
    // The section is tested before the use letter, so a heliport gets 4 whatever column 81 holds.
    // C and P both give 1, M gives 2, and anything else, a blank included, gives 0.
    a.kind = read.section == "HA" ? 4 : use == 'C' || use == 'P' ? 1 : use == 'M' ? 2 : 0;
    copyColumns(a.icao, r, 7, 10);
    copyColumns(a.iata, r, 14, 16);
    copyColumns(a.region, r, 11, 12);
    if (const std::optional<double> magVar = magVarOf(r, 52)) {
        a.magVar = *magVar;
        a.magVarPresent = 1;
    }
    copyColumns(a.name, r, 94, 123);
    a.flightRules = r[30] == 'Y' ? 1 : 0;
    a.transitionAltitude = std::int32_t(std::lround(feetToMetres(numberOf(r, 71, 75).value_or(0))));
    return {a, {}};
}

Decoded<TRwyDirectionRec> Decoder::runway(const ReadRecord& read) {
    const char* r = read.group.records[0];
    TRwyDirectionRec d{};
    std::optional<T3dPoint> threshold = positionOf(r, 33);
    if (!threshold) return {std::nullopt, "PG: the threshold position cannot be read"};
    threshold->h = feetToMetres(numberOf(r, 67, 71).value_or(0));
    d.threshold = *threshold;
    copyColumns(d.icao, r, 7, 10);
    copyColumns(d.designator, r, 14, 18);
    // One of the two bearings, or both when the field is blank, goes into the record as -1.
    const Bearing bearing = bearingOf(r, 28);
    d.magBearing = bearing.magnetic;
    d.trueBearing = bearing.truth;
    d.protectionLength = wholeMetres(numberOf(r, 23, 27).value_or(0));
    d.protectionWidth = wholeMetres(numberOf(r, 78, 80).value_or(0));
    d.stopwayLength = wholeMetres(numberOf(r, 87, 90).value_or(0));
    return {d, {}};
}

Decoded<TArincIlsRecord> Decoder::ils(const ReadRecord& read) {
    const char* r = read.group.records[0];
    TArincIlsRecord i{};
    const std::optional<T3dPoint> localizer = positionOf(r, 33);
    if (!localizer) return {std::nullopt, "PI: the localizer position cannot be read"};
    // The localizer position has no elevation read for it, unlike the glide path station below,
    // whose feet come from columns 98-102.
    i.localizerPosition = *localizer;
    if (const std::optional<T3dPoint> glide = secondStationOf(r, 98)) i.glidePosition = *glide;
    copyColumns(i.aerodrome, r, 7, 10);
    i.category = r[17];
    copyColumns(i.localizer, r, 14, 17);
    // The same scaling as for VHF navaids: 11030 becomes 110300000 Hz.
    i.frequency = double(numberOf(r, 23, 27).value_or(0)) * 10000;
    // A true bearing in this field is not kept: magBearing is then -1.
    i.magBearing = bearingOf(r, 52).magnetic;
    i.courseWidth = hundredthsOf(r, 84, 87);
    i.glideAngle = hundredthsOf(r, 88, 90);
    i.referenceHeight = feetToMetres(numberOf(r, 96, 97).value_or(0));
    return {i, {}};
}

Decoded<TArincMlsRecord> Decoder::mls(const ReadRecord& read) {
    const char* r = read.group.records[0];
    TArincMlsRecord m{};
    const std::optional<T3dPoint> azimuth = positionOf(r, 33);
    if (!azimuth) return {std::nullopt, "PL: the azimuth position cannot be read"};
    m.azimuthPosition = *azimuth;
    // The elevation station uses the same position columns as an ILS glide path, but its height
    // starts at column 104.
    if (const std::optional<T3dPoint> elevation = secondStationOf(r, 104)) m.elevationPosition = *elevation;
    copyColumns(m.aerodrome, r, 7, 10);
    m.category = r[17];
    copyColumns(m.ident, r, 14, 17);
    m.channel = std::int32_t(numberOf(r, 23, 25).value_or(0));
    m.magBearing = bearingOf(r, 52).magnetic;
    m.proportionalRight = std::int32_t(numberOf(r, 84, 86).value_or(0));
    m.proportionalLeft = std::int32_t(numberOf(r, 87, 89).value_or(0));
    m.coverageRight = std::int32_t(numberOf(r, 90, 92).value_or(0));
    m.coverageLeft = std::int32_t(numberOf(r, 93, 95).value_or(0));
    m.angleSpan = double(numberOf(r, 96, 98).value_or(0));
    if (const std::optional<double> magVar = magVarOf(r, 99)) {
        m.magVar = *magVar;
        m.magVarPresent = 1;
    }
    m.nominalAngle = hundredthsOf(r, 109, 112);
    m.minimumAngle = hundredthsOf(r, 113, 115);
    // Column 22 is the continuation number; our writer puts a back azimuth's "1" there, which can
    // only be read as such when no continuation record follows.
    if (r[21] == '1' && read.group.used <= 1) copyText(m.backAzimuth, "-");
    return {m, {}};
}

std::string dmeChannelOf(double hertz) {
    // 50 kHz steps from 108.00 MHz: X on the tenths, Y on the fifties.
    const double steps = (hertz - 108.0e6) / 50.0e3;
    // The tolerance of 0.02 step is 1 kHz: it absorbs floating-point error and turns away
    // frequencies between the 50 kHz steps. A zero frequency gives a negative step and so an empty
    // channel.
    const long step = std::lround(steps);
    if (std::abs(steps - double(step)) > 0.02 || step < 0 || step > 199) return {};
    // 108.00 to 112.25 MHz: channels 17 to 59; 112.30 to 117.95 MHz: 70 to 126.
    const long tenth = step / 2;
    // Channels 60 to 69 are skipped. For example 116.30 MHz is step 166, tenth 83, so 70 + 40
    // gives "110X"; 112.25 MHz is step 85, tenth 42, and gives "59Y".
    const long channel = tenth < 43 ? 17 + tenth : 70 + (tenth - 43);
    return std::to_string(channel) + (step % 2 ? "Y" : "X");
}

} // namespace gev424
