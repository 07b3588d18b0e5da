#pragma once
// The in-memory lists the aerodrome readers deliver besides the movement area: landing aids,
// surface light systems with their light groups, ground lights, obstacles around an object or a
// runway direction, meteorological minima, the OCA/OCH table of an approach, the minimum sector
// altitude, addresses and working hours. The map output draws the first ones, the AIP pages write
// them all. Like the movement area they never cross a library boundary: texts are strings and
// references to the movement area are checked indices into its arrays.

#include "AerodromeRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TIlsParam {
    std::int32_t id = 0;
    std::int32_t runwayDirection = 0;   // the direction it serves, 0 when none
    std::string remark;
    std::string category;               // name of the ILS category in "code_cat_ldg_aid"
    double llzFrequency = 0;            // Hz
    double llzMagBearing = 0;           // degrees
    double llzTrueBearing = 0;          // degrees
    std::int32_t llzCourseWidth = 0;    // as stored
    T3dPoint llzPosition;               // kind 0 without a valid localizer; height: elevation in metres
    double gpFrequency = 0;             // Hz
    double gpAngle = 0;                 // degrees
    double referenceDatumHeight = 0;    // metres
    T3dPoint gpPosition;                // kind 0 without a valid glide path
};
using TIlsParams = std::vector<TIlsParam>;

struct TMlsParam {
    std::int32_t id = 0;
    std::string name;
    std::string ident;
    std::int16_t channel = 0;
    std::uint8_t military = 0;          // 1 when code_mil is "Y"
    double azMagBearing = 0;            // degrees
    double azTrueBearing = 0;           // degrees
    T3dPoint azPosition;                // kind 0 without a valid azimuth antenna
    double minElevationAngle = 0;       // degrees
    T3dPoint elPosition;                // kind 0 without a valid elevation antenna
};
using TMlsParams = std::vector<TMlsParam>;

// Where a light system stands.
inline constexpr std::uint8_t lkNone = 0, lkRunway = 1, lkRwyDirection = 2, lkTaxiway = 3, lkTlof = 4;

struct TLightGroup {
    T3dPoint position;                  // height 0
    std::int32_t lightsAlong = 1;
    std::int32_t lightsAcross = 1;
    double spacingAlong = 0;            // whole metres
    double spacingAcross = 0;           // whole metres
    std::uint8_t symmetric = 0;         // 1 when code_symmetry is "Y"
    char intensity = ' ';               // third character of the intensity code (LIL, LIM, LIH)
    std::int32_t colour = 0;            // Windows colour value 0x00BBGGRR
};

struct TLightSystem {
    std::int32_t id = 0;
    // The element of the infrastructure record the system was located in, by kind: a runway
    // (lkRunway, and lkRwyDirection with `direction` into its directions), a taxiway (lkTaxiway)
    // or an apron (lkTlof). Valid only while that record stays as it was read.
    std::uint8_t kind = lkNone;
    std::optional<std::size_t> element;
    std::optional<std::size_t> direction;
    std::string description;
    std::string positionCode;
    std::vector<TLightGroup> groups;
};
using TLightSystems = std::vector<TLightSystem>;

struct TAeroLight {
    std::int32_t id = 0;
    std::string name;
    std::string ident;
    T3dPoint position;                  // height: elevation in metres
};
using TAeroLights = std::vector<TAeroLight>;

// The obstacles recorded for an object or for a runway direction.
struct TAdHpObstacles {
    std::int32_t directionId = 0;
    T3dPoint threshold;
    std::vector<TAdHpObstacle> obstacles;
};
using TProfileObstacles = std::vector<TAdHpObstacles>;

// Height and visibility (or RVR) in metres; -1 and -1 until a row gives them.
struct TMinimumPair {
    std::int32_t height = -1;
    std::int32_t visibility = -1;
};

// The minima of one runway direction and aircraft category. Approach pairs 1 to 12 are
// DA_H RVR VIS ILS LOC PAR ILS_TDZ LOC_TDZ PAR_TDZ ILS_ALS LOC_ALS PAR_ALS, take-off pairs 1 to 6
// RL CL RVR DAY RL_CL RLCM (index n - 1).
struct TRwyMeteominimum {
    std::string designator;
    std::string category;
    std::array<TMinimumPair, 12> approach{};
    std::array<TMinimumPair, 6> takeoff{};
    std::uint8_t hasApproach = 0;
    std::uint8_t hasTakeoff = 0;
};
using TAdHpMeteominimum = std::vector<TRwyMeteominimum>;

// OCA and OCH of one aircraft category, metres.
struct TOchBlock {
    std::uint8_t present = 0;
    std::int32_t oca = 0;
    std::int32_t och = 0;
    std::uint8_t fromThreshold = 0;     // 1 when the OCH reference is "THR"
};

// The OCA/OCH of one approach type for the categories A to D.
struct TOchRow {
    std::string code;                   // at most 6 characters
    std::string name;                   // at most 32 characters
    std::string fullName;               // at most 32 characters
    std::array<TOchBlock, 4> categories{};
};
using TTableOCH = std::vector<TOchRow>;

struct TMsaSector {
    std::int32_t bearing = 0;           // degrees
    std::int32_t altitude = 0;          // metres
    std::uint8_t isHeight = 0;          // 1 when the altitude is a height ("HEI")
    std::int32_t outerRadius = 0;       // kilometres
};

struct TSectorMSA {
    std::int32_t groupId = 0;
    std::uint8_t fromReference = 0;     // 1 bearings measured from the reference point, 0 towards it
    std::uint8_t trueBearings = 0;      // 1 true, 0 magnetic
    std::vector<TMsaSector> sectors;
};

// The addresses of an object, those of one kind joined by ",".
struct TQveAddress {
    std::string postal, fax, phone, telegraph, afs, email, web;
};

struct TWorkTimeRow {
    double validFrom = 0;               // whole days since 30.12.1899, 0 when none
    double validUntil = 0;
    std::int16_t start = 0;             // hours x 100 + minutes
    std::int16_t end = 0;
    std::string days;                   // "MON" or "MON-FRI", at most 31 characters
};
using TWorkTime = std::vector<TWorkTimeRow>;
