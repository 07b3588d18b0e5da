#pragma once
// A reader bound to the data module's connection on a fresh demo database (region "UX"), and the
// small helpers the reader tests share to add rows of their own.

#include "DemoDb.h"
#include "uQveReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace readertest {

class ReaderTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        if (IsSkipped()) return;
        reader.SetDatabase(&dm().DB);
    }
    // The id an INSERT ... RETURNING id gives.
    int insert(const std::string& statement) { return sqlInt(statement + " RETURNING id"); }
    int pointId(const std::string& name) {
        return sqlInt("SELECT id FROM significant_point WHERE txt_name = '" + name + "'");
    }
    std::string code(const std::string& domain, const std::string& value) {
        return std::to_string(catalogId(domain, value));
    }

    TQveDbReader reader;
};

// An angle of degrees, minutes and seconds in radians, as a packed coordinate should read.
inline double radians(double degrees, double minutes, double seconds) {
    return (degrees + minutes / 60 + seconds / 3600) * M_PI / 180;
}

template <class Record>
bool allZero(const Record& r) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    return std::all_of(bytes, bytes + sizeof r, [](unsigned char b) { return b == 0; });
}

// Fills every byte, to show which bytes a read leaves.
template <class Record>
void fillBytes(Record& r, unsigned char byte) {
    std::memset(static_cast<void*>(&r), byte, sizeof r);
}

} // namespace readertest
