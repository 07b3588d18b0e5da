#pragma once
// Scratch maps for the map access library's tests: a folder of their own, a new document on the
// program's classifier, and the code page 1251 texts the library takes.

#include "gevcore.h"

#include <filesystem>
#include <string>

namespace gevtest {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::filesystem::path file(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

std::string qorRsc();
// A new site file as a document; axis meridian in radians.
HMAP createMap(const std::filesystem::path& file, double axisMeridianRad = 0);
std::string cp1251(const std::string& utf8);
std::string lastError();
// The first value of semantic `code` as UTF-8, "" when absent.
std::string semanticText(HOBJ obj, long code, long number = 1);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
std::string readBytes(const std::filesystem::path& file);

} // namespace gevtest
