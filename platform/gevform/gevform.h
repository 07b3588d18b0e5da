#pragma once
// The map-sheet library, libgevform.so ("gevform.dll" by name): makes a new, empty map sheet.

#include "TaskExports.h"

extern "C" {

inline constexpr unsigned kGevformBufferBytes = 1025;

// Makes a new map sheet on the classifier `rscFile`, named `areaName`, in the file `sheetFile`
// (all three zero-terminated code page 1251 in buffers of kGevformBufferBytes). When that file
// exists already, the sheet goes to the first free name "<name> (2).<ext>", "<name> (3).<ext>" ...
// and the buffer receives it: an existing file is never overwritten. Nothing is asked of the
// operator. Result 1 when the sheet was written, 0 when none was made (a missing buffer, an empty
// name, a classifier that cannot be read, a file that cannot be written).
int GevformSitCreate(char* sheetFile, char* rscFile, char* areaName, const TTaskParams* params);

} // extern "C"
