// Scratch maps for the map access library's tests.
#include "TestMap.h"

#include "Codec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace gevtest {

// Gives the tests scratch folders, new maps and small text and file helpers. A folder exists from
// construction to destruction, so a map created in it should be closed first.
ScratchFolder::ScratchFolder() {
    std::random_device random;
    mPath = fs::temp_directory_path() / ("gevcore-test-" + std::to_string(random()));
    fs::create_directories(mPath);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // With ec, file system errors are reported instead of thrown; an exception leaving a
    // destructor would end the program.
    fs::remove_all(mPath, ec);
}

// The name is appended directly, so the directory must end with a separator.
std::string qorRsc() { return std::string(QORVELL_HOST_DIR) + "qor.rsc"; }

HMAP createMap(const fs::path& file, double axisMeridianRad) {
    MAPREGISTEREX reg{};
    EXPECT_EQ(mapRegisterFromMapType(kMapTypeTransverseMercator, &reg), 1);
    // Set after the call that fills reg, so the caller's meridian is the one used.
    reg.AxisMeridian = axisMeridianRad;
    const std::u16string name = win::utf8ToUtf16(file.string());
    const std::u16string rsc = win::utf8ToUtf16(qorRsc());
    HMAP map = mapCreateMapPro(name.c_str(), rsc.c_str(), &reg, nullptr, nullptr, u"Test chart", 0, 0);
    // A failure is recorded but does not stop here, so the caller may receive null.
    EXPECT_NE(map, nullptr) << lastError();
    return map;
}

std::string cp1251(const std::string& utf8) { return win::utf8ToCp1251(utf8); }

std::string lastError() {
    char text[512];
    mapLastErrorText(text, sizeof text);
    return text;
}

std::string semanticText(HOBJ obj, long code, long number) {
    char buffer[256];
    mapSemanticCodeValue(obj, code, buffer, sizeof buffer, number);
    return win::cp1251ToUtf8(buffer);
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be opened gives an empty string.
    return bytes.str();
}

} // namespace gevtest
