/*
 * Passes requests for single objects or whole aerodromes to one TArincPostgre writer and appends
 * the records it fills to the caller's list. OpenDatabase has to come first, since the writer
 * needs a database to fill anything. The list is never cleared here, so the order of calls is the
 * order of the output. Airways and airspaces are added when the writer returns 0, grouped objects
 * when it reports true.
 */
#include "uDBtoArincLists.h"

#include <algorithm>

namespace {

// The first record of each group the writer filled.
void appendFirstRecords(const TArincObjects& groups, TArincLines& lines) {
    for (const TArincObject& group : groups) AddArincRecord(group.records[0], lines);
}

void appendSections(const TArincSections& sections, TArincLines& lines) {
    for (const TArincRecord& record : sections) AddArincRecord(record, lines);
}

}   // namespace

// With this set to 1, FIR and UIR records carry "32" at column 29 instead of "23".
TArincListExport::TArincListExport() { mWriter.ReportingUnits = 1; }

void TArincListExport::OpenDatabase(db::TPSQLDatabase* database, HMAP map) { mWriter.OpenDatabase(database, map); }

void TArincListExport::AppendPoint(int pointId, int pointType, TArincLines& lines) {
    TArincObject group{};
    mWriter.WritePoint(pointId, pointType, group);
    AddArincRecord(group.records[0], lines);
}

void TArincListExport::AppendAirway(int routeId, TArincLines& lines) {
    TEnrouteObject route;
    if (mWriter.WriteAirway(routeId, route) == 0) appendSections(route.sections, lines);
}

void TArincListExport::AppendAirspace(int airspaceId, TArincLines& lines) {
    TArincSpaceObject space;
    if (mWriter.WriteAirspace(airspaceId, space) == 0) appendSections(space.sections, lines);
}

// The airport record goes in before its runways and gates, and headerOnly stops after it.
void TArincListExport::AppendAerodrome(int adhpId, bool headerOnly, TArincLines& lines) {
    const db::Variant id(adhpId);
    TArincObject airport{};
    mWriter.WriteAirport(id, airport);
    AddArincRecord(airport.records[0], lines);
    if (headerOnly) return;
    TArincObjects groups;
    if (mWriter.WriteRunways(id, groups)) appendFirstRecords(groups, lines);
    if (mWriter.WriteGates(id, groups)) appendFirstRecords(groups, lines);
}

// All procedures of the kind are written first and then filtered by id; an empty id list keeps
// them all. The mode must be 1, as WriteProcedures returns at once for other values.
void TArincListExport::AppendProcedures(int adhpId, int kind, const std::vector<int>& procedureIds,
                                        TArincLines& lines) {
    TAringAdRoute route;
    switch (kind) {
    case 1: mWriter.WriteSids(adhpId, route, 1); break;
    case 2: mWriter.WriteStars(adhpId, route, 1); break;
    case 3: mWriter.WriteApproaches(adhpId, route, 1); break;
    default: return;
    }
    for (const TAringAdRteSection& section : route.sections)
        if (procedureIds.empty() ||
            std::find(procedureIds.begin(), procedureIds.end(), section.procedureId) != procedureIds.end())
            appendSections(section.records, lines);
}

void TArincListExport::AppendIls(int adhpId, TArincLines& lines) {
    TArincObjects groups;
    if (mWriter.WriteIls(db::Variant(adhpId), groups)) appendFirstRecords(groups, lines);
}

void TArincListExport::AppendMls(int adhpId, TArincLines& lines) {
    TArincObjects groups;
    if (mWriter.WriteMls(db::Variant(adhpId), groups)) appendFirstRecords(groups, lines);
}

// Runs the writer once per mode, 0 before 1, with a fresh group list for each pass.
void TArincListExport::AppendMsa(int adhpId, TArincLines& lines) {
    for (const std::uint8_t mode : {std::uint8_t(0), std::uint8_t(1)}) {
        TArincObjects groups;
        if (mWriter.WriteMsa(db::Variant(adhpId), mode, groups)) appendFirstRecords(groups, lines);
    }
}
