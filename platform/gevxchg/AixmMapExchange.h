#pragma once
// The AIXM exchange of the map document itself, without a database: the program's point, navaid
// and aerodrome objects into a file of the save dialog, and a file of the open dialog onto the first
// site of the program's classifier. Every failure is a box on the host's main window.

#include "TaskExports.h"
#include "gevcore.h"

namespace aixm {

// 1 when the file was written; 0 when there was nothing to write, the dialog was cancelled or the
// file could not be written (then nothing is left at its name but what was there before).
int SaveMapToAixm(HMAP map, const TTaskParams& params);
// 1 when the file's objects were added; 0 when the document has no site of the program's
// classifier, the dialog was cancelled, the file was refused or held nothing to add, or the map
// refused an object: the document is then left as it was.
int LoadAixmOntoMap(HMAP map, const TTaskParams& params);

} // namespace aixm
