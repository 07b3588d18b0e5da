/*
 * Builds input for the import tests in two forms: raw fixed-column record groups and decoded
 * structures. The raw builders all go through rawRecord, which places texts by column on a blank
 * record. The decoded builders start from a zeroed structure, fill its character fields with put
 * and convert position angles with radians, so a field they don't set stays zero. Each returns a
 * value of its own and shares no state, so a test can change single fields before importing.
 */
#pragma once
// Raw ARINC 424 record groups and decoded records as the ARINC 424 library sends them, made by hand.

#include "Arinc424Messages.h"
#include "ArincType.h"
#include "uQveTypes.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace arinctest {

// A 132-column primary record with the given texts at their first columns (1-based).
inline gev424::TArincObject rawRecord(std::initializer_list<std::pair<int, std::string>> fields) {
    gev424::TArincObject group;
    // Blanks every record of the group, not just the first, so columns without a text read as
    // spaces.
    std::memset(group.records, ' ', sizeof group.records);
    group.records[0][0] = 'S';
    // Columns count from 1, so column 14 is written at index 13. Nothing checks the length: a text
    // must end within the record, and where two overlap the later one in the list wins.
    for (const auto& [column, text] : fields) std::memcpy(group.records[0] + column - 1, text.data(), text.size());
    group.used = 1;
    return group;
}

// A point record: section at 5, airport at 7, identifier at 14, region at 20, cycle at 129.
inline gev424::TArincObject pointRecord(const std::string& section, const std::string& airport,
                                        const std::string& ident, const std::string& region) {
    return rawRecord({{5, section}, {7, airport}, {14, ident}, {20, region}, {129, "2401"}});
}

// The region stands at column 11 and the subsection letter at 13 here, unlike in pointRecord,
// where the region is at 20.
inline gev424::TArincObject airportRecord(const std::string& icao, const std::string& region) {
    return rawRecord({{5, "P"}, {7, icao}, {11, region}, {13, "A"}});
}

// The latitude has nine columns, 33 to 41, before the longitude begins at 42; a longer text would
// lose its end to the longitude.
inline gev424::TArincObject gateRecord(const std::string& icao, const std::string& gate, const std::string& lat,
                                       const std::string& lng, const std::string& name) {
    return rawRecord({{5, "P"}, {7, icao}, {11, "UX"}, {13, "B"}, {14, gate}, {33, lat}, {42, lng}, {99, name}});
}

// Positions in the decoded records are in radians, while bearings such as 79 or 259 are passed in
// degrees and stay so.
inline double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// N is deduced from the array, so the copy can't run past the field. Longer text is cut to N
// characters, and text of N or more leaves no closing zero, so such a field must be read by its
// size.
template <std::size_t N>
void put(char (&field)[N], const std::string& text) {
    // Clearing first removes the rest of a longer earlier value when a test overwrites a field.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

inline TNavPoint navPoint(int type, const std::string& ident, const std::string& region,
                          const std::string& airport = {}) {
    TNavPoint p{};
    p.pointType = type;
    put(p.ident, ident);
    put(p.region, region);
    put(p.locationIndicator, airport);
    // In these positions the third and fourth values are latitude and longitude, and the last is
    // the height.
    p.position = {9, 0, radians(55.5), radians(37.25), 0};
    p.validFrom = {2024, 1, 4, 25, 0, 0, 0, 0};
    put(p.name, "POINT " + ident);
    return p;
}

inline TAdHpRec adhpRecord(const std::string& icao, const std::string& region, int kind) {
    TAdHpRec a{};
    a.kind = kind;
    put(a.icao, icao);
    put(a.region, region);
    put(a.iata, "ZZZ");
    put(a.name, "AERODROME " + icao);
    a.reference = {9, 0, radians(55.75), radians(37.5), 150};
    a.flightRules = 1;
    a.transitionAltitude = 1800;
    return a;
}

// A raw runway record: airport at 7, runway identifier at 14 (RW09L).
inline gev424::TArincObject runwayRecord(const std::string& icao, const std::string& runway) {
    return rawRecord({{5, "P"}, {7, icao}, {11, "UX"}, {13, "G"}, {14, runway}});
}

// A bearing left out becomes -1, which lies outside the compass range and can't be mistaken for 0,
// a real bearing.
inline TRwyDirectionRec rwyDirection(const std::string& icao, const std::string& runway, double magnetic = -1,
                                     double truth = -1) {
    TRwyDirectionRec d{};
    put(d.icao, icao);
    put(d.designator, runway);
    d.magBearing = magnetic;
    d.trueBearing = truth;
    d.threshold = {9, 0, radians(55.75), radians(37.5), 148};
    d.protectionLength = 3100;
    d.protectionWidth = 46;
    return d;
}

// A raw localizer (col 13 'I') or MLS (col 13 'L') record: identifier at 14, runway at 28.
inline gev424::TArincObject landingAidRecord(char subsection, const std::string& icao, const std::string& ident,
                                             const std::string& runway) {
    // The field list takes strings, so the single subsection letter is turned into a string of
    // length one.
    return rawRecord({{5, "P"}, {7, icao}, {11, "UX"}, {13, std::string(1, subsection)}, {14, ident}, {28, runway}});
}

inline TArincIlsRecord ilsRecord(const std::string& icao, const std::string& ident, char category, double magnetic) {
    TArincIlsRecord i{};
    put(i.aerodrome, icao);
    put(i.localizer, ident);
    i.category = category;
    i.magBearing = magnetic;
    // The frequency is in hertz: 110.3e6 is 110.3 MHz.
    i.frequency = 110.3e6;
    i.courseWidth = 4.5;
    i.localizerPosition = {9, 0, radians(55.75), radians(37.5), 0};
    // The glide position differs from the localizer's in longitude and height, so mixing up the
    // two would show in the stored values.
    i.glidePosition = {9, 0, radians(55.75), radians(37.25), 149};
    i.glideAngle = 3;
    i.referenceHeight = 15;
    return i;
}

inline TArincMlsRecord mlsRecord(const std::string& icao, const std::string& ident, char category) {
    TArincMlsRecord m{};
    put(m.aerodrome, icao);
    put(m.ident, ident);
    m.category = category;
    m.channel = 600;
    m.magBearing = 259;
    m.azimuthPosition = {9, 0, radians(55.75), radians(37.5), 0};
    m.elevationPosition = {9, 0, radians(55.75), radians(37.25), 149};
    // Right and left differ by one in both pairs, 40 and 41, 60 and 61, so swapped sides are
    // noticeable.
    m.proportionalRight = 40;
    m.proportionalLeft = 41;
    m.coverageRight = 60;
    m.coverageLeft = 61;
    m.angleSpan = 15;
    m.nominalAngle = 3;
    m.minimumAngle = 2.5;
    return m;
}

// An obstacle of region UX at 55°54' N 38°06' E, 180 m, its vertex 75 m, belonging to the aerodrome
// when `link` is '3'.
inline TObstacleRec obstacleRecord(const std::string& ident, const std::string& aerodrome, char link, SYSTEMTIME date) {
    TObstacleRec o{};
    put(o.typeName, ident);
    put(o.region, "UX");
    put(o.aerodrome, aerodrome);
    o.link = link;
    o.stateDate = date;
    // The height of 180 here and the 75 below are separate values: the first is stored with the
    // construction state, the second with its vertex.
    o.position = {9, 0, radians(55.9), radians(38.1), 180};
    o.heightAboveGround = 75;
    put(o.name, "OBSTACLE " + ident);
    put(o.pattern, "HB");
    o.lightColour = 'G';
    o.lightMode = 2;
    o.boxLength = 12;
    o.boxWidth = 8;
    return o;
}

} // namespace arinctest
