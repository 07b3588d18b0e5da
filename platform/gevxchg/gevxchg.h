#pragma once
// The AIXM exchange library, libgevxchg.so ("gevxchg.dll" by name). The export of the database to
// AIXM 5.1.1 files: the library opens a connection of its own, reads what a parameter string asks
// for and writes the file, reporting progress to a window by WM_AIXMPROGRESS. And the export and
// import of the map document itself, through the file dialogs.

#include "TaskExports.h"
#include "Windows.h"
#include "gevcore.h"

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
