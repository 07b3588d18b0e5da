#pragma once
// The procedure export's records in the AIXM library's layouts, filled from the reader's header
// and leg and from a constructed leg path; and the progress of the export.

#include "gevxchg.h"
#include "uQveTypes.h"

#include <functional>
#include <vector>

// The registered identifier of a point by its id (all zero for none).
using AixmPointGuid = std::function<TGUID(std::int32_t pointId)>;

TAixmRouteHeader AixmRouteHeaderOf(const TProcHeader& header, const AixmPointGuid& pointGuid);
TAixmRouteLeg AixmRouteLegOf(const TProcLeg& leg, const AixmPointGuid& pointGuid);
// One element per path point, every byte zero but the point's.
std::vector<TAixmPathItem> AixmPathOf(const T3dArray& path);

// The percentage after `exported` of `total` objects, rounded to the nearest (a half to the even).
int AixmProgressPercent(int exported, int total);
