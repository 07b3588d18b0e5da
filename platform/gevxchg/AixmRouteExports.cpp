// The exported functions of the procedure export: route files by handle.
#include "gevxchg.h"

#include "AixmProcedures.h"
#include "Codec.h"

#include <map>
#include <memory>

namespace {

// Bounds the scan for the terminator in fileNameOf, counted in UTF-16 units; a longer name is cut
// there.
constexpr std::size_t kFileNameLimit = 2048;

// Owns the open writers. `last` counts up before use, so handles start at 1 and 0 is left to mean
// failure.
struct RouteFiles {
    std::map<AixmRouteFile, std::unique_ptr<aixm::AixmRouteWriter>> open;
    AixmRouteFile last = 0;
};

RouteFiles& routeFiles() {
    static RouteFiles files;
    return files;
}

aixm::AixmRouteWriter* routeFileOf(AixmRouteFile handle) {
    const auto found = routeFiles().open.find(handle);
    return found == routeFiles().open.end() ? nullptr : found->second.get();
}

// A null name gives an empty string, which the open function refuses.
std::u16string fileNameOf(const char16_t* name) {
    std::u16string result;
    for (; name && *name && result.size() < kFileNameLimit; ++name) result += *name;
    return result;
}

} // namespace

extern "C" AixmRouteFile aixmOpenAirportRouteFile(HMAP, const char16_t* fileName, std::int32_t firstGmlIndex) {
    try {
        const std::u16string name = fileNameOf(fileName);
        if (name.empty()) return 0;
        // The writer is built before a handle is taken, so a constructor that throws leaves the
        // table and the counter as they were.
        auto writer = std::make_unique<aixm::AixmRouteWriter>(win::utf16ToUtf8(name), firstGmlIndex);
        RouteFiles& files = routeFiles();
        const AixmRouteFile handle = ++files.last;
        files.open[handle] = std::move(writer);
        return handle;
    } catch (...) {
        // Exceptions must not cross the C interface, so each exported function turns them into 0.
        return 0;
    }
}

extern "C" int aixmAppendAirportRoute(AixmRouteFile file, const TAixmRouteHeader* header) {
    try {
        aixm::AixmRouteWriter* writer = routeFileOf(file);
        if (!writer || !header) return 0;
        writer->AppendRoute(*header);
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" int aixmAppendRouteLeg(AixmRouteFile file, const TAixmRouteHeader* header, const TAixmRouteLeg* leg,
                                  const TAixmPathItem* points, std::int32_t count) {
    try {
        aixm::AixmRouteWriter* writer = routeFileOf(file);
        // A leg without a path may come with null points, as long as the count is not positive.
        if (!writer || !header || !leg || (count > 0 && !points)) return 0;
        writer->AppendLeg(*header, *leg, aixm::PathOf(points, count));
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" int aixmCloseAirportRouteFile(AixmRouteFile file) {
    auto found = routeFiles().open.find(file);
    if (found == routeFiles().open.end()) return 0;
    // Taken out of the table before Finish, so the handle is spent even when finishing fails, and
    // closing it again returns 0.
    std::unique_ptr<aixm::AixmRouteWriter> writer = std::move(found->second);
    routeFiles().open.erase(found);
    try {
        writer->Finish();
        return 1;
    } catch (...) {
        return 0;   // the writer removes the unfinished file
    }
}
