#pragma once
// The in-memory records of an aerodrome's runways and movement area as the reader delivers them:
// runways with their sections, centre lines and directions, taxiways, aprons, gates and stands,
// surface outlines and taxi routes. Unlike the exchange records they never cross a library
// boundary, so texts are strings (cut to the widths the chart and AIP texts expect) and arrays
// are vectors. Elements refer to each other by index into the arrays of the same record, never by
// pointer (a resized array would leave a pointer dangling); ElementAt checks an index on every use.

#include "uQveTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The element an index names, or nothing when there is no index or it lies outside the array.
template <class T>
const T* ElementAt(const std::vector<T>& items, std::optional<std::size_t> index) {
    return index && *index < items.size() ? &items[*index] : nullptr;
}
template <class T>
T* ElementAt(std::vector<T>& items, std::optional<std::size_t> index) {
    return index && *index < items.size() ? &items[*index] : nullptr;
}

// One rwy_geometry row: a section of a runway.
struct TRwySection {
    std::int32_t length = 0;        // metres
    std::int32_t width = 0;         // metres
    std::string strength;           // at most 31 characters
};
using TRwyMetric = std::vector<TRwySection>;

// Kinds of a centre-line point.
inline constexpr std::uint8_t clPlain = 0, clDirection = 1, clHolding = 2;

// One point of a runway or taxiway centre line.
struct TClinePoint {
    // The direction of the same runway the point belongs to (an index into its directions);
    // nothing for taxiway points, plain points and points of a direction the runway lacks.
    std::optional<std::size_t> direction;
    std::uint8_t kind = clPlain;    // clPlain, clDirection (its rwydir is set), clHolding
    T3dPoint point;                 // radians; height: elevation in metres
    std::int32_t horzDist = 0;      // stored horizontal distance, 0 when null
};
using TClineLine = std::vector<TClinePoint>;

struct TRunway {
    std::int32_t id = 0;
    std::string designator;         // at most 31 characters
    std::int32_t nominalLength = 0; // metres, as are the next three
    std::int32_t nominalWidth = 0;
    std::int32_t stripLength = 0;
    std::int32_t stripWidth = 0;
    TSurfaceDescription surface;
    TRwyMetric sections;            // in seqnr order
    TClineLine centreLine;          // in seqnr order
    std::vector<TRwyDirectionRec> directions;
};
using TRunways = std::vector<TRunway>;

// The direction record a runway centre-line point belongs to; nothing when it has none.
inline const TRwyDirectionRec* DirectionOf(const TRunway& runway, const TClinePoint& point) {
    return ElementAt(runway.directions, point.direction);
}

struct TTaxyway {
    std::int32_t id = 0;
    std::string designator;         // at most 31 characters
    std::int32_t width = 0;         // metres
    TSurfaceDescription surface;
    std::string strength;           // at most 31 characters
    TClineLine centreLine;          // clHolding marks a holding position, clPlain any other point
};
using TTaxyways = std::vector<TTaxyway>;

struct TApron {
    std::int32_t id = 0;
    T3dPoint reference;             // kind 0 until the first vertex of the apron's outline is known
    std::string name;               // at most 31 characters
    std::string strength;           // at most 31 characters
    TSurfaceDescription surface;
};
using TAprons = std::vector<TApron>;

struct TGate {
    std::int32_t id = 0;
    std::string designator;         // at most 31 characters
    T3dPoint position;              // height: elevation in metres
    std::string restrictions;       // restrictions of use, at most 255 characters
    std::optional<std::size_t> apron;   // index into the aprons of the same record
};
using TGates = std::vector<TGate>;

// Owners of a surface outline.
inline constexpr std::uint8_t okNone = 0, okRunway = 1, okTaxiway = 2, okApron = 3;

struct TSurfBorder {
    std::int32_t id = 0;
    std::int32_t objectId = 0;      // the runway, taxiway or apron row; 0 when none
    std::uint8_t ownerKind = okNone;
    std::optional<std::size_t> owner;   // index into the runways, taxiways or aprons by ownerKind
    dbcore::Variant elevationUnit;  // CATALOG id of uom_elev
    T3dArray vertices;              // height: elevation in metres
};
using TAdhpSurface = std::vector<TSurfBorder>;

// Kinds of a taxi route.
inline constexpr std::int32_t trOther = 0, trBeforeSid = 1, trAfterStar = 2, trGateSid = 3, trGateStar = 4;

// One vertex of a taxi route's centre line with the arc point of the vertex.
struct TRudderVertex {
    T3dPoint vertex;                // height: elevation in metres
    T3dPoint arc;
};

struct TRudderRoute {
    std::int32_t id = 0;
    std::int32_t gateId = 0;        // the gate the route starts or ends at, 0 when none
    std::int32_t kind = trOther;
    std::string remark;
    std::string elevationUnit;      // code of the elevation unit ("M", "FT")
    std::vector<TRudderVertex> centreLine;
};
using TRudderRoutes = std::vector<TRudderRoute>;

// The movement area of one aerodrome.
struct TAirportInfraStruct {
    std::int32_t adhpId = 0;        // 0 when the aerodrome was not found
    TRunways runways;
    TTaxyways taxiways;
    TAprons aprons;
    TGates gates;
    TAdhpSurface surfaces;
    TRudderRoutes routes;
};
