// Reads back the chart sites a run made: check_chart_site FOLDER KEEP... opens every ".sit" file of
// FOLDER but the KEEP files (the chart the run worked on), in name order, and prints for each
// "chart <file> objects <n> order ok" when its drawing order puts areas, lines, vectors, points and
// texts in that order ("order broken at <position>" otherwise), then "chart <file> text <code>
// <text>" for every text object in drawing order and "chart <file> code <code> <count>" for every
// object code, in code order.
#include "Codec.h"
#include "gevcore.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void checkSite(const fs::path& file) {
    const std::string name = file.filename().string();
    HMAP map = mapOpenMap(win::utf8ToCp1251(file.string()).c_str(), long(kOpenReadOnly));
    if (!map) {
        std::cout << "chart " << name << " unreadable\n";
        return;
    }
    const long count = mapGetSiteDrawOrder(map, map, nullptr, 0);
    std::vector<long> keys(std::size_t(std::max(count, 0L)));
    mapGetSiteDrawOrder(map, map, keys.data(), long(keys.size()));
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    std::map<long, int> codes;
    std::vector<std::string> texts;
    int lastRank = 0;
    long broken = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (mapSeekSiteObject(map, map, obj, keys[i]) <= 0) continue;
        const long local = mapObjectLocal(obj);
        const int rank = localDrawingRank(local);
        if (rank < lastRank && broken == 0) broken = long(i) + 1;
        lastRank = std::max(lastRank, rank);
        ++codes[mapObjectExcode(obj)];
        if (local == kLocalText) {
            char text[512] = {};
            mapGetText(obj, text, sizeof text, 0);
            texts.push_back(std::to_string(mapObjectExcode(obj)) + " " + win::fromCp1251(text));
        }
    }
    mapFreeObject(obj);
    mapCloseMap(map);
    std::cout << "chart " << name << " objects " << keys.size()
              << (broken ? " order broken at " + std::to_string(broken) : std::string(" order ok")) << "\n";
    for (const std::string& text : texts) std::cout << "chart " << name << " text " << text << "\n";
    for (const auto& [code, n] : codes) std::cout << "chart " << name << " code " << code << " " << n << "\n";
}

}   // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: check_chart_site FOLDER KEEP...\n";
        return 2;
    }
    const std::vector<std::string> kept(argv + 2, argv + argc);
    std::vector<fs::path> sites;
    for (const auto& entry : fs::directory_iterator(argv[1]))
        if (entry.path().extension() == ".sit" &&
            std::find(kept.begin(), kept.end(), entry.path().filename().string()) == kept.end())
            sites.push_back(entry.path());
    std::sort(sites.begin(), sites.end());
    for (const fs::path& site : sites) checkSite(site);
    return 0;
}
