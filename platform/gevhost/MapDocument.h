#pragma once
// The map the host shows: a document of the map access library opened from a site file, or from a
// map project (a settings file naming the base map and the sites to append), closed with the object.
// Beside it the owners of the library's object cursors and selection contexts.

#include "gevcore.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace gevmap {

struct MapOpenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One owner of an object cursor; freed with the object.
class ObjectCursor {
public:
    ObjectCursor() = default;
    explicit ObjectCursor(HOBJ object) : mObject(object) {}
    ~ObjectCursor();
    ObjectCursor(ObjectCursor&& other) noexcept;
    ObjectCursor& operator=(ObjectCursor&& other) noexcept;

    HOBJ get() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    HOBJ mObject = nullptr;
};

// One owner of a selection context.
class SelectContext {
public:
    explicit SelectContext(HSELECT select) : mSelect(select) {}
    ~SelectContext();
    SelectContext(const SelectContext&) = delete;
    SelectContext& operator=(const SelectContext&) = delete;

    HSELECT get() const { return mSelect; }

private:
    HSELECT mSelect;
};

class MapDocument {
public:
    // Each throws MapOpenError with the reason; nothing stays open after a refusal.
    static std::unique_ptr<MapDocument> openMap(const std::string& path);
    static std::unique_ptr<MapDocument> openProject(const std::string& path);
    ~MapDocument();   // writes changed sites to their files
    MapDocument(const MapDocument&) = delete;
    MapDocument& operator=(const MapDocument&) = delete;

    HMAP handle() const { return mMap; }
    // The file that was opened: the site file, or the project file.
    const std::string& path() const { return mPath; }
    // The sites, the main one (number 0) included.
    int siteCount() const;
    HSITE site(int number) const;
    long dataVersion() const;
    // A cursor on the object of that key on site `number`; empty when there is none.
    ObjectCursor seek(int number, long key) const;

private:
    MapDocument(HMAP map, std::string path) : mMap(map), mPath(std::move(path)) {}

    HMAP mMap;
    std::string mPath;
};

// The reason of the map access library's last refusal.
std::string lastMapError();

// Settings of a map project file: [MAP] PATH, [SITELIST] COUNT and PATH0.. (EDITn 0 opens the site
// for reading only); relative paths are taken from the project's folder.
inline constexpr const char* kProjectMapSection = "MAP";
inline constexpr const char* kProjectSiteSection = "SITELIST";

} // namespace gevmap
