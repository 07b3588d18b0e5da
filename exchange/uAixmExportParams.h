#pragma once
// The parameter strings of the AIXM export form (key="value" items joined by ","), the export file's
// name by the chosen save filter, and the files of the infrastructure page. Plain functions, so
// that the form only gathers its controls' state.

#include "TaskSettings.h"

#include <cstdint>
#include <string>
#include <vector>

// `key="value"`.
std::string AixmParamItem(const std::string& key, const std::string& value);

// The level band of a band box's item: 1 upper (LevelUp-LevelG2), 2 lower (LevelG1-LevelUp),
// 3 "GND-" LevelG1, 4 LevelG2 "-UNL", each limit metres / 10 as "M0000"; "" for item 0.
std::string AixmLevelBand(int item, const TLevelLimits& limits);

// The head item: kind "route" on pages 0 to 7, "airport" on 8 and 9; the region is the first two
// characters of `regionText` (pages 0 to 4) or the aerodrome's ICAO code (pages 8 and 9), "ALL"
// when empty or "WR"; the first GML index the number in `gmlIndexText` (10000 when it is none);
// `date` as YYYYMMDD.
std::string BuildAixmHead(int page, const std::string& regionText, const std::string& aerodromeIcao,
                          const std::string& gmlIndexText, const std::string& date);
long long AixmFirstGmlIndex(const std::string& gmlIndexText);
// The same as the route file takes it: within 32 bits.
std::int32_t AixmRouteGmlIndex(const std::string& gmlIndexText);

// The items of the pages; names are upper-cased and trimmed here.
std::string AixmPointItem(int typeItem, const std::string& name);
std::string AixmRouteItem(bool withPoints, const std::string& designator, const std::string& band);
std::string AixmSpaceItem(int typeItem, const std::string& name, const std::string& band);
std::string AixmAirportItem(bool byName, const std::string& text);
std::string AixmObstacleItem(bool limitHeight, const std::string& heightText, const std::string& name);
std::string AixmLightItem(bool aeroLights);

// The infrastructure page: each landing aid, the units and the organisations go to a file of their
// own when asked and given a name, else into the main file's feature list.
struct AixmSeparateFile {
    bool exported = false;     // the export box
    bool ownFile = false;      // "в отдельный файл"
    std::string name;          // the file edit
};
struct AixmInfrastructureChoice {
    bool landingAids = true;   // the landing-aid group is enabled
    AixmSeparateFile ils, mls, units, organisations;
};
struct AixmFileExport {
    std::string path, item;
};
// The separate files first, then the main file.
std::vector<AixmFileExport> AixmInfrastructureExports(const AixmInfrastructureChoice& choice, const std::string& mainPath);

// The export file's name: filter 2 ("*.aixm") gives it the extension ".aixm", filters 1 and 3
// ".xml"; without a known filter (0) a name ending in ".xml" or ".aixm" stays, another gets ".xml".
std::string AixmExportFileName(const std::string& path, int filterIndex);
