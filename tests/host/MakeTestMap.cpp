// Writes the maps of the host's transcripts: host_test_map FOLDER CLASSIFIER writes FOLDER/demo.sit
// on the program's classifier, and FOLDER/topo.sit on a copy of it under a name of its own
// (FOLDER/topo.rsc), a map without aeronautical charts; the sites an earlier run kept for the maps
// (FOLDER/demo.sit.ini) go with them. Beside them FOLDER/demo.asc, the demo height matrix around
// Zorevsk (UXAA); host_test_map --matrix FILE writes that matrix alone.
#include "DemoMatrix.h"
#include "MapFixture.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// A classifier like the program's, but under a name that is not the program's.
void writeForeignClassifier(const std::filesystem::path& file, const std::string& ownClassifier) {
    std::ifstream in(ownClassifier);
    if (!in) throw std::runtime_error(ownClassifier + " cannot be read");
    std::ofstream out(file);
    for (std::string line; std::getline(in, line);) out << (line.rfind("NAME\t", 0) == 0 ? "NAME\tTopography" : line) << '\n';
    if (!out) throw std::runtime_error(file.string() + " cannot be written");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: host_test_map FOLDER CLASSIFIER | host_test_map --matrix FILE" << std::endl;
        return 2;
    }
    try {
        if (std::string(argv[1]) == "--matrix") {
            maptest::writeDemoMatrix(argv[2]);
            return 0;
        }
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        std::filesystem::remove(folder / "demo.sit");
        std::filesystem::remove(folder / "demo.sit.ini");
        maptest::writeDemoSite((folder / "demo.sit").string(), argv[2]);
        maptest::writeDemoMatrix((folder / "demo.asc").string());
        std::filesystem::remove(folder / "topo.sit");
        writeForeignClassifier(folder / "topo.rsc", argv[2]);
        maptest::writePointSite((folder / "topo.sit").string(), (folder / "topo.rsc").string(), maptest::kNorth,
                                maptest::kEast);
    } catch (const std::exception& e) {
        std::cerr << "host_test_map: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
