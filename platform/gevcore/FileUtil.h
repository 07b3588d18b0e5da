#pragma once
// Whole-file reads and writes that never leave a half-written file behind.

#include <string>

namespace gev {

// Throws MapError when the file cannot be read.
std::string readWholeFile(const std::string& fileName);
// Writes beside the target, flushes, then renames over it.
void writeFileAtomically(const std::string& fileName, const std::string& bytes);
// A file name handed in through the C interface (code page 1251) as a UTF-8 path.
std::string pathFromCp1251(const char* name);

} // namespace gev
