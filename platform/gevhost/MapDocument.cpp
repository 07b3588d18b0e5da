/*
 * Opens a map from a site file or assembles one from a project, and owns the library handles so
 * that they are released on every path out. Refusals while opening become MapOpenError, whereas a
 * failed seek just gives an empty cursor. Paths are kept in UTF-8 and converted to Windows-1251 at
 * the library's boundary.
 */
#include "MapDocument.h"

#include "Codec.h"
#include "IniFile.h"

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace gevmap {

namespace {

constexpr long kReadWrite = 0;

// Runs while the exception is being built, thus before unwinding closes the map and the library
// might replace its last error.
std::string reasonOf(const std::string& what) {
    const std::string reason = lastMapError();
    return reason.empty() ? what : what + ": " + reason;
}

HMAP openOrThrow(const std::string& path) {
    const std::string name = win::utf8ToCp1251(path);
    HMAP map = mapOpenMap(name.c_str(), kReadWrite);
    if (!map) throw MapOpenError(reasonOf("the map cannot be opened"));
    return map;
}

// For the project /maps/a/plan.mpt, "../b/base.sit" becomes /maps/b/base.sit. The work is purely
// textual and does not touch the disk.
std::string besideProject(const fs::path& project, const std::string& path) {
    const fs::path p(path);
    return (p.is_absolute() ? p : project.parent_path() / p).lexically_normal().string();
}

// Closes the map a refusal leaves half-built.
struct CloseOnRefusal {
    // Null once a document has taken the map over.
    HMAP map;
    ~CloseOnRefusal() {
        if (map) mapCloseMap(map);
    }
};

} // namespace

ObjectCursor::~ObjectCursor() {
    if (mObject) mapFreeObject(mObject);
}

ObjectCursor::ObjectCursor(ObjectCursor&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}

ObjectCursor& ObjectCursor::operator=(ObjectCursor&& other) noexcept {
    if (this != &other) {
        if (mObject) mapFreeObject(mObject);
        mObject = std::exchange(other.mObject, nullptr);
    }
    return *this;
}

SelectContext::~SelectContext() {
    if (mSelect) mapDeleteSelectContext(mSelect);
}

std::string lastMapError() {
    char text[512] = {};
    mapLastErrorText(text, sizeof text);
    return win::fromCp1251(text);
}

std::unique_ptr<MapDocument> MapDocument::openMap(const std::string& path) {
    return std::unique_ptr<MapDocument>(new MapDocument(openOrThrow(path), path));
}

std::unique_ptr<MapDocument> MapDocument::openProject(const std::string& path) {
    const fs::path project(path);
    std::error_code ec;
    if (!fs::is_regular_file(project, ec)) throw MapOpenError("no such project file");
    const win::IniFile settings(path);
    const std::string base = settings.ReadString(kProjectMapSection, "PATH", "");
    if (base.empty()) throw MapOpenError("the project names no map ([MAP] PATH)");
    const int count = settings.ReadInteger(kProjectSiteSection, "COUNT", 0);
    if (count < 0) throw MapOpenError("the project's site count is negative");

    // From here on a throw closes the map together with the sites already appended.
    CloseOnRefusal opened{openOrThrow(besideProject(project, base))};
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        const std::string site = settings.ReadString(kProjectSiteSection, "PATH" + number, "");
        if (site.empty()) throw MapOpenError("the project names no site PATH" + number);
        // A missing EDIT entry counts as 1, so a site is writable unless the project says
        // otherwise.
        const bool editable = settings.ReadInteger(kProjectSiteSection, "EDIT" + number, 1) != 0;
        const std::string name = win::utf8ToCp1251(besideProject(project, site));
        if (mapOpenSiteForMap(opened.map, name.c_str(), editable ? kReadWrite : long(kOpenReadOnly)) == 0)
            throw MapOpenError(reasonOf("the site " + site + " cannot be appended"));
    }
    // Emptying the guard hands the map over; otherwise its destructor would close the map the
    // document now holds.
    return std::unique_ptr<MapDocument>(new MapDocument(std::exchange(opened.map, nullptr), path));
}

MapDocument::~MapDocument() { mapCloseMap(mMap); }

// The library counts the appended sites without the main one: a project with two sites gives 3. A
// negative count gives 0.
int MapDocument::siteCount() const {
    const long further = mapGetSiteCount(mMap);
    return further < 0 ? 0 : static_cast<int>(further + 1);
}

HSITE MapDocument::site(int number) const { return mapGetSiteIdent(mMap, number); }

long MapDocument::dataVersion() const { return mapGetDataVersion(mMap); }

ObjectCursor MapDocument::seek(int number, long key) const {
    // The range is checked first, so the library is not asked for a site number outside the map.
    HSITE s = number >= 0 && number < siteCount() ? site(number) : nullptr;
    if (!s) return {};
    ObjectCursor cursor(mapCreateSiteObject(mMap, s, kMetricDouble2D, 0));
    // On a failed seek the cursor's destructor frees the library object.
    if (!cursor || mapSeekSiteObject(mMap, s, cursor.get(), key) == 0) return {};
    return cursor;
}

} // namespace gevmap
