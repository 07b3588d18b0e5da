#pragma once
// The ARINC 424 library, libgev424.so ("gev424.dll" by name). The import reads an ARINC 424 file
// that the operator chooses and either reports every decoded object to a window as WM_COPYDATA
// messages (Arinc424Messages.h) or, without a window, puts the points and aerodromes onto the map
// as objects of the program's classifier, and the airways and airspaces as its line and area objects. The export writes those objects of the map into an
// ARINC 424 file. No exception leaves the library.

#include "TaskExports.h"
#include "gevcore.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// The parameter block of both entry points: the task parameters up to the main window, a zero and
// the mode.
struct TArincDllParams {
    std::int32_t Language;
    std::int32_t HostValue;
    const char* HelpFile;
    const char* IniFile;
    const char* HostFolder;
    const char* AppName;
    HWND MainWindow;
    std::int32_t Reserved;   // 0
    std::int32_t Mode;       // kArincImport or kArincExport
};
static_assert(offsetof(TArincDllParams, MainWindow) == offsetof(TTaskParams, MainWindow));
static_assert(offsetof(TArincDllParams, Reserved) == offsetof(TTaskParams, MainWindow) + sizeof(HWND));
static_assert(offsetof(TArincDllParams, Mode) == offsetof(TArincDllParams, Reserved) + 4);
static_assert(sizeof(TArincDllParams) == offsetof(TArincDllParams, Mode) + 4);

inline constexpr std::int32_t kArincImport = 0, kArincExport = 2;

// The site list of the import, one slot per kind of output; 0 in a slot stands for the map
// document's own site.
inline constexpr int kArincSiteSlots = 10;
inline constexpr int kSlotPoints = 0, kSlotRoutes = 1, kSlotAtcAreas = 2, kSlotAerodromes = 3, kSlotRestricted = 9;

// Reads the file the operator chooses. With a window, reports the log name, then per kind the raw
// batch, one message per decoded object and the end, and last the end of the session; without one
// (0), puts the decoded points, aerodromes, airway segments and airspaces onto the sites of their
// slots. Writes its log
// "<file>.arinc.LOG" beside the file. 1 on success; 0 when the dialog was cancelled, the file could
// not be read or the map could not take the objects.
int mapImportFromArinc(HMAP map, const TArincDllParams* params, HWND window, const HSITE sites[kArincSiteSlots]);

// Writes the map's points, navaids and aerodromes of the program's classifier into the ARINC 424
// file the operator chooses. 1 on success; 0 when cancelled or the file could not be written.
int mapExportToArinc(HMAP map, const TArincDllParams* params);

} // extern "C"
