#pragma once
// The procedure export of the AIXM export form's procedure pages: each procedure read, the flight
// path of its legs built, and all handed to the AIXM library's route file.

#include "gevxchg.h"
#include "uQveTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TAdRouteObject;
class TQveDbReader;
struct AixmLibraryFunctions;
namespace db { class TPSQLDatabase; }

// What a run works with: the reader and its database, the path constructor and the library with
// its four route functions, and the map the paths are built on.
struct AixmRouteExport {
    TQveDbReader& reader;
    db::TPSQLDatabase& database;
    TAdRouteObject& paths;
    const AixmLibraryFunctions& library;
    HMAP map;
};

// Exports the procedures (and holdings) of the ids in order from the aerodrome into the file; the
// counters take the total and the exported count, and `progress` each percentage. Throws when
// the file cannot be created or completed.
void ExportAirportProcedures(const AixmRouteExport& run, const std::u16string& file, std::int32_t firstGmlIndex,
                             const TAdHpRec& aerodrome, const std::vector<int>& ids, TAixmCounters& counters,
                             const std::function<void(int)>& progress);
