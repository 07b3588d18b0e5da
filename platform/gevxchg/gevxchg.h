#pragma once
// The AIXM exchange library, libgevxchg.so ("gevxchg.dll" by name). The export of the database to
// AIXM 5.1.1 files: the library opens a connection of its own, reads what a parameter string asks
// for and writes the file, reporting progress to a window by WM_AIXMPROGRESS. And the export and
// import of the map document itself, through the file dialogs.

#include "TaskExports.h"
#include "Windows.h"
#include "gevcore.h"

#include <cstddef>
#include <cstdint>

// Sent to the export's window with the percentage done in wParam; an answer of 0 stops the export.
inline constexpr UINT WM_AIXMPROGRESS = 0x590;

// What an export did: filled by aixmExportToAIXM.
struct TAixmCounters {
    std::int32_t Total;      // objects the request selected
    std::int32_t Exported;   // objects written
    std::int32_t Errors;     // objects that could not be written, and a failed export
    std::int32_t Percent;    // progress reached
};
static_assert(sizeof(TAixmCounters) == 16);

using AixmHandle = std::intptr_t;

// ---- The procedure export: records as the export form hands them over -----------------------------
// Little-endian, natural alignment, so no padding; bytes no field names are reserved and zero.

// A point: kind (9 for a valid one), latitude and longitude in radians, and 8 bytes of height.
struct TAixmRoutePosition {
    std::int32_t kind;
    std::int32_t reserved4;
    double latitude;
    double longitude;
    double height;
};
static_assert(sizeof(TAixmRoutePosition) == 32);

// A point a procedure flies to or from: a navaid or a designated point.
struct TAixmRoutePoint {
    std::int32_t id;                 // 0: no point
    std::int32_t pointType;          // bits: 1 VOR, 2 NDB, 4 TACAN, 8 designated point, 16 DME, 32 marker
    std::uint8_t reserved8[8];
    std::uint8_t guid[16];           // its registered identifier; all zero when it has none
    std::uint8_t reserved32[64];
    char ident[16];                  // code page 1251, zero-terminated
    std::uint8_t reserved112[56];
    TAixmRoutePosition position;
    std::uint8_t reserved200[392];
};
static_assert(sizeof(TAixmRoutePoint) == 592);
static_assert(offsetof(TAixmRoutePoint, guid) == 16 && offsetof(TAixmRoutePoint, ident) == 96 &&
              offsetof(TAixmRoutePoint, position) == 168);

// Procedure kinds.
inline constexpr std::int32_t kAixmSid = 1, kAixmStar = 2, kAixmApproach = 3, kAixmHolding = 4;

// The header of a SID, STAR, approach or holding (1848 bytes). Texts code page 1251, zero-terminated.
struct TAixmRouteHeader {
    std::int32_t id;
    std::int32_t kind;               // kAixmSid .. kAixmHolding
    std::uint8_t guid[16];
    std::uint16_t validFrom[8];      // SYSTEMTIME: year, month, day of week, day, ...; year 0: not given
    std::uint8_t reserved40[80];
    char designator[8];
    std::uint8_t reserved128[8];
    std::uint8_t aerodromeGuid[16];
    TAixmRoutePoint transitionFix;
    std::uint8_t reserved744[68];
    std::int32_t routeType;          // 2 RNAV, 1 another type, 0 none
    std::uint8_t reserved816[16];
    char categoryCode[8];            // aircraft categories, "ABCD"
    std::uint8_t reserved840[288];
    char comFailure[128];
    std::uint8_t reserved1256[488];
    char missedApproach[64];
    std::uint8_t reserved1808[40];
};
static_assert(sizeof(TAixmRouteHeader) == 1848);
static_assert(offsetof(TAixmRouteHeader, validFrom) == 24 && offsetof(TAixmRouteHeader, designator) == 120 && offsetof(TAixmRouteHeader, aerodromeGuid) == 136 &&
              offsetof(TAixmRouteHeader, transitionFix) == 152 && offsetof(TAixmRouteHeader, routeType) == 812 &&
              offsetof(TAixmRouteHeader, categoryCode) == 832 && offsetof(TAixmRouteHeader, comFailure) == 1128 &&
              offsetof(TAixmRouteHeader, missedApproach) == 1744);

// One leg of a procedure as its flight path was built (2832 bytes). Courses are true, in whole degrees.
struct TAixmRouteLeg {
    std::int32_t id;
    std::int32_t seqNr;
    std::uint8_t guid[16];           // the leg's registered identifier; all zero when it has none
    std::uint8_t reserved24[80];
    char pathTerminator[4];          // "IF", "TF", "CA", ...
    char phase[4];                   // the phase code: "A", "V", "M", ...
    char fixRole[8];                 // "IAF", "FAF", ...
    std::uint8_t reserved120[32];
    TAixmRoutePoint fix;
    std::uint8_t reserved744[1184];
    double course;
    std::uint8_t reserved1936[4];
    std::int32_t turnDirection;      // -1 left, 1 right, 0 none
    std::int32_t speed;              // km/h, 0 none
    std::uint8_t reserved1948[4];
    std::int32_t bankAngle;          // degrees, 0 none
    std::int32_t distance;           // metres, 0 none
    std::int32_t duration;           // seconds, 0 none
    std::uint8_t reserved1964[4];
    std::int32_t lowerAltitude;      // metres, 0 none
    std::int32_t upperAltitude;
    std::uint8_t reserved1976[112];
    double verticalAngle;            // degrees
    std::uint8_t reserved2096[736];
};
static_assert(sizeof(TAixmRouteLeg) == 2832);
static_assert(offsetof(TAixmRouteLeg, pathTerminator) == 104 && offsetof(TAixmRouteLeg, fixRole) == 112 &&
              offsetof(TAixmRouteLeg, fix) == 152 &&
              offsetof(TAixmRouteLeg, course) == 1928 && offsetof(TAixmRouteLeg, turnDirection) == 1940 &&
              offsetof(TAixmRouteLeg, bankAngle) == 1952 && offsetof(TAixmRouteLeg, duration) == 1960 &&
              offsetof(TAixmRouteLeg, lowerAltitude) == 1968 && offsetof(TAixmRouteLeg, verticalAngle) == 2088);

// One point of a leg's flight path (104 bytes): only the point is used.
struct TAixmPathItem {
    std::uint8_t reserved0[24];
    TAixmRoutePosition point;
    std::uint8_t reserved56[48];
};
static_assert(sizeof(TAixmPathItem) == 104 && offsetof(TAixmPathItem, point) == 24);

// A route file handed out by aixmOpenAirportRouteFile; 0 is none.
using AixmRouteFile = std::int32_t;

extern "C" {

// A connection of the library's own with these settings (texts code page 1251); 0 when the server
// refuses it.
AixmHandle aixmConnectAIXM(const char* host, const char* database, int port, const char* user, const char* password);
void aixmDisconnectAIXM(AixmHandle handle);

// Exports what `params` (code page 1251) asks for into the file `fileName` (UTF-16, zero-terminated):
// the head item "head" (kind, region, "aixm", first GML index, date YYYYMMDD) and one item of key
// "point", "route" or "space". Fills the counters and answers 1 when the file was written, 0
// when nothing was (a bad handle or parameter string, a failed query or file), which the counters'
// Errors then count. A stopped export keeps the objects written up to then in a complete file.
int aixmExportToAIXM(AixmHandle handle, HWND window, const char16_t* fileName, const char* params,
                     TAixmCounters* counters);

// The procedure export, route by route: the file opens with the first gml:id index and takes the
// procedures with the flight path of each leg, written as AIXM 5.1.1 procedures (SID, STAR,
// approach) with their segment legs, and holding patterns. A procedure is written once its legs are
// in, at the next route or at the close. The map is the one the paths were built on; the file needs
// nothing of it. Open answers 0 when the file cannot be created; the appends answer 1 when taken,
// 0 for a bad handle or record; the close answers 1 when the file is complete, and removes it
// otherwise.
AixmRouteFile aixmOpenAirportRouteFile(HMAP map, const char16_t* fileName, std::int32_t firstGmlIndex);
int aixmAppendAirportRoute(AixmRouteFile file, const TAixmRouteHeader* header);
int aixmAppendRouteLeg(AixmRouteFile file, const TAixmRouteHeader* header, const TAixmRouteLeg* leg,
                       const TAixmPathItem* points, std::int32_t count);
int aixmCloseAirportRouteFile(AixmRouteFile file);

// The export of the map document: its point, navaid and aerodrome objects on sites of the
// program's classifier into an AIXM 5.1.1 file chosen in the save dialog. 1 when the file was
// written; 0 for a handle that is no document, a missing parameter record, nothing to write (a
// box), a cancelled dialog or a file that could not be written (a box, nothing half-written).
int SaveToAIXM(HMAP map, const TTaskParams* params);

// The import onto the map document: the points, navaids and aerodromes of an AIXM 5.1 file chosen
// in the open dialog become objects of the first site of the program's classifier. 1 when they
// were added; 0 for a handle that is no document, a missing parameter record, a document without
// such a site, a cancelled dialog or a refused file (a box; the document is left as it was).
int CallMapFunctionEx(HMAP map, const TTaskParams* params);

} // extern "C"
