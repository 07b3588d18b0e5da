#pragma once
// Libraries loaded by name from a given folder: "folder/gevhost.dll" opens "folder/libgevhost.so",
// never a search path, as the maker's DLLs are found beside the host.

#include "Windows.h"

#include <string>

namespace win {

// The file that a library name stands for: the folder part is kept, "name.dll" becomes "libname.so".
std::string libraryFileName(const std::string& path);

// Null when the file is missing or cannot be loaded; LastLibraryError() then says why.
HMODULE LoadLibrary(const std::string& path);
void* GetProcAddress(HMODULE module, const char* name);
void FreeLibrary(HMODULE module);
std::string LastLibraryError();

} // namespace win
