#pragma once
// The AIXM exchange library, libgevxchg.so ("gevxchg.dll" by name): the export and import entry
// points that work on the map document itself. The AIXM 5.1 files they write and read come with
// the AIXM exchange; until then they answer what they find on the document.

#include "TaskExports.h"
#include "gevcore.h"

extern "C" {

// The export of the map document: the number of objects on its sites (the main map and every
// further site) that the export takes; 0 when the handle is not a document or the parameter
// record is missing. Nothing is written yet.
int SaveToAIXM(HMAP map, const TTaskParams* params);

// The import onto the map document: 1 when the handle is a document and the parameter record is
// there, else 0. Nothing is imported yet and the document is left as it is.
int CallMapFunctionEx(HMAP map, const TTaskParams* params);

} // extern "C"
