#pragma once
// Decoding the ARINC 424 records that describe an object together: the records of an airway (ER)
// into one batch of segments, an airspace (UC, UR, UF) into its header and outline, a terminal
// procedure (PD, PE, PF and the heliport's HD, HE, HF) into its header and legs; and each holding
// (EP) into its record. Feet become metres, tenths of a nautical mile kilometres or metres, knots
// km/h, and the valid-from date is the first day of the record's AIRAC cycle.

#include "Arinc424Decode.h"

#include <array>
#include <vector>

namespace gev424 {

struct DecodedAirspace {
    TAirspaceRec header{};
    TBaseMetric outline;
};

struct DecodedProcedure {
    TProcHeader header{};
    TQveProcEnroute legs;
};

// The procedure tables, in the order they are sent.
enum ProcedureTable : std::size_t { kSidTable, kStarTable, kApproachTable, kProcedureTables };

struct DecodedRoutes {
    std::vector<TQveEnroute> airways;     // per route, its records by sequence number
    std::vector<DecodedAirspace> airspaces;
    std::vector<THoldingRec> holdings;
    std::array<std::vector<DecodedProcedure>, kProcedureTables> procedures;
};

// ER, UC, UR, UF, EP, and the procedure sections.
bool isRouteSection(const std::string& section);

// Decodes the file's airways, airspaces, holdings and procedures. A fix without a region takes
// the region of a point of that identifier elsewhere in the file.
DecodedRoutes decodeRoutes(const ArincFile& file, Decoder& decoder);

// A limit of five columns: "FL245" keeps its text and gives its level in metres; feet give
// metres and no text; "UNLTD", "UNKNN", "GND" and other words keep their text and give 0.
struct Level {
    std::int32_t metres = 0;
    std::string text;
};
Level levelOf(const char* record, int first);

// Four columns of a course: "0905" 90.5 degrees magnetic, "091T" 91 degrees true; nothing when blank.
struct Course {
    double degrees = 0;
    bool isTrue = false;
};
std::optional<Course> courseOf(const char* record, int first);

} // namespace gev424
