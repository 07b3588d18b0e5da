#pragma once
// The segment tools of the routes page that write: the copy of one segment's parameters and usages
// onto others and the standard usage structure of a segment. Each runs in one transaction, so a
// failure half-way leaves the route's segments, usages and levels as they were.

#include "InputRoutes.h"
#include "uQveUtils.h"

#include <cstdint>
#include <optional>

class TQveDbReader;
namespace db { class TPSQLDatabase; }

// The lengths and tracks of the route's segments as the reader reads them (those whose next row has
// a point), or of `onlySegment` alone, each written with one UPDATE, all in one transaction. A route
// of fewer than two segment rows is refused with the error shown. False when nothing was written.
// The variation of an end is the matrix's when one is open, else the point's own.
struct TRouteMetricUnits {
    TLengthUnits units;
    const TZevuDomain& distanceUnits;   // UOM_DIST_HORZ
};
bool WriteRouteMetric(db::TPSQLDatabase& database, TQveDbReader& reader, std::int32_t routeId,
                      std::optional<std::int32_t> onlySegment, const TRouteMetricUnits& units,
                      const TInverseGeodesy& inverse);

enum class TSegmentCopy {
    FromPrevious = 0,   // the nearest earlier live segment onto the current one
    OntoOthers = 1,     // the current segment onto every other segment of the route
};

// False, with the error shown, when there is no earlier segment to copy from; nothing changes then.
// `parametersToo` false copies only the usages and their levels.
bool CopySegmentParameters(db::TPSQLDatabase& database, std::int32_t routeId, std::int32_t segmentId,
                           TSegmentCopy mode, std::int32_t seqnr, bool parametersToo);

// The code lists the standard structure writes by: levels in FL of UOM_DIST_VER, CODE_DIR, CODE_RTE_AVBL.
struct TSegmentUseLists {
    const TZevuDomain& levelUnits;
    const TZevuDomain& directions;
    const TZevuDomain& usages;
};
// Adds the standard structure's usages and levels to the segment, by its limits and tracks.
void AddStandardSegmentUses(db::TPSQLDatabase& database, std::int32_t segmentId, const TSegmentUseLists& lists);
