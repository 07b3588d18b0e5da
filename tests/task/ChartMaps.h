#pragma once
// Chart files for the tests of new charts and of the start-up question: maps made on the program's
// classifier or on a foreign one, in a folder of the test's own.

#include "Codec.h"
#include "gevcore.h"

#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace charttest {

inline const std::string kQorRsc = std::string(QORVELL_HOST_DIR) + "qor.rsc";

class ChartFolder {
public:
    std::string path(const std::string& name) const { return mDir.filePath(QString::fromStdString(name)).toStdString(); }

    // A classifier like the program's, but under a name that is not the program's.
    std::string foreignRsc() const {
        const std::string file = path("topo.rsc");
        std::ifstream in(kQorRsc);
        std::ofstream out(file);
        for (std::string line; std::getline(in, line);) out << (line.rfind("NAME\t", 0) == 0 ? "NAME\tTopography" : line) << '\n';
        return file;
    }

    // A new chart file as a document, at scale 200000; closed by the folder.
    HMAP createMap(const std::string& name, const std::string& rsc, std::int32_t scale = 200000) {
        MAPREGISTEREX reg{};
        mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
        reg.Scale = scale;
        win::copyToCp1251(reg.Name, sizeof reg.Name, name);
        HMAP map = mapCreateMapPro(win::utf8ToUtf16(path(name)).c_str(), win::utf8ToUtf16(rsc).c_str(), &reg, nullptr,
                                   nullptr, nullptr, 0, 0);
        if (map) mMaps.push_back(map);
        return map;
    }

    // The folder's files, by name.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const QString& name : QDir(mDir.path()).entryList(QDir::Files, QDir::Name)) names.push_back(name.toStdString());
        return names;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    void closeMaps() {
        for (HMAP map : mMaps) mapCloseMap(map);
        mMaps.clear();
    }
    ~ChartFolder() { closeMaps(); }

private:
    QTemporaryDir mDir;
    std::vector<HMAP> mMaps;
};

inline std::string siteName(HMAP map, HSITE site) {
    std::array<char, 256> name{};
    mapGetSiteName(map, site, name.data(), static_cast<long>(name.size()));
    return win::fromCp1251(name.data(), name.size());
}

// The scale a chart file was written with, read back by opening it alone.
inline long fileScale(const std::string& file) {
    HMAP map = mapOpenMap(win::utf8ToCp1251(file).c_str(), static_cast<long>(kOpenReadOnly));
    const long scale = map ? mapGetMapScale(map) : -1;
    if (map) mapCloseMap(map);
    return scale;
}

} // namespace charttest
