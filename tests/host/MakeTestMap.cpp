// Writes the demo map of the host's transcripts: make_test_map FOLDER CLASSIFIER writes FOLDER/demo.sit.
#include "MapFixture.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: host_test_map FOLDER CLASSIFIER" << std::endl;
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    try {
        std::filesystem::create_directories(folder);
        std::filesystem::remove(folder / "demo.sit");
        maptest::writeDemoSite((folder / "demo.sit").string(), argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "host_test_map: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
