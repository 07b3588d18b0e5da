#pragma once
// The procedure export's records in the AIXM library's layouts, filled from the reader's header
// and leg and from a constructed leg path; and the progress of the export.

#include "gevxchg.h"
#include "uQveTypes.h"

#include <functional>
#include <string>
#include <vector>

// What the records need beyond the reader's: the registered identifier of a row by its id (all
// zero for none), which the reader leaves out for points and legs; and a leg's phase and fix role
// codes, of which the reader keeps the code list ids.
struct AixmLegCodes {
    std::string phase, fixRole;
};
struct AixmRowLookup {
    std::function<TGUID(std::int32_t id)> guid;
    std::function<AixmLegCodes(std::int32_t legId)> legCodes;
};

TAixmRouteHeader AixmRouteHeaderOf(const TProcHeader& header, const AixmRowLookup& lookup);
TAixmRouteLeg AixmRouteLegOf(const TProcLeg& leg, const AixmRowLookup& lookup);
// One element per path point, every byte zero but the point's.
std::vector<TAixmPathItem> AixmPathOf(const T3dArray& path);

// The percentage after `exported` of `total` objects, rounded to the nearest (a half to the even).
int AixmProgressPercent(int exported, int total);
