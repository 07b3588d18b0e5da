#pragma once
// The export of the map's points, navaids and aerodromes into an ARINC 424 file.

#include "gevcore.h"

#include <chrono>
#include <string>

namespace gev424 {

// The records of the map's objects, aerodromes first, numbered from 0, each with the cycle of
// `today`, one line each ending in CRLF.
std::string exportText(HMAP map, std::chrono::sys_days today);

// Writes exportText into the file; false with the reason when it cannot be written.
bool exportArincFile(const std::string& fileName, HMAP map, std::string& failure);

} // namespace gev424
