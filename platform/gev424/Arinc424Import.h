#pragma once
// The import of an ARINC 424 file: decoding its aerodromes, gates, points and the other kinds, the library's own log,
// and handing the result on, to a window as messages or onto the map as objects.

#include "Arinc424Decode.h"
#include "Arinc424Routes.h"
#include "Windows.h"
#include "gevcore.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gev424 {

struct DecodedFile {
    ArincFile file;
    TArincObjects airportGroups;               // raw records of the decoded aerodromes, in file order
    std::vector<TAdHpRec> airports;
    TArincObjects gateGroups;
    TArincObjects runwayGroups;
    std::vector<TRwyDirectionRec> runways;
    TArincObjects pointGroups;                 // raw records of the decoded points
    std::vector<TNavPoint> points;
    TArincObjects ilsGroups;
    std::vector<TArincIlsRecord> ils;
    TArincObjects mlsGroups;
    std::vector<TArincMlsRecord> mls;
    DecodedRoutes routes;                      // airways, airspaces, holdings, procedures
    std::map<std::string, int> notImported;    // known record types this import does not take
};

DecodedFile decodeArincText(std::string_view text);

// The log: records per type, unknown types with counts, rejected lines and records not decoded.
std::string importLogText(const DecodedFile& decoded, const std::string& fileName);
std::string logFileNameOf(const std::string& fileName);   // "<file>.arinc.LOG"

// Sends the log name, per kind the raw batch, each decoded object and the end (aerodromes, gates,
// runways, points, ILS, MLS), then the routes, airspaces, holdings and each procedure table (a
// begin, per object its header and its batch, an end), then the end of the session, each
// synchronously by WM_COPYDATA. No ARINC 424 record carries obstacles: none are sent.
void sendToWindow(HWND window, const DecodedFile& decoded, const std::string& logFileName);

// Puts the points onto the site of slot 0 and the aerodromes onto that of slot 3 (the map's own site
// for a slot of 0 or a missing list); false when the map refused an object. Runways and landing
// systems are only counted in the log.
bool putOntoMap(HMAP map, const HSITE* sites, const DecodedFile& decoded);

// Reads, decodes and logs the file and hands the result on (to the window when it is not 0);
// false with the reason when the file cannot be read or the map refused an object.
bool importArincFile(const std::string& fileName, HMAP map, HWND window, const HSITE* sites, std::string& failure);

} // namespace gev424
