// Garbage into the ARINC 424 reader and decoder, as it comes and cut into 132-column lines: nothing
// may crash, hang or throw; every decoded object has a valid position and writes back as a record.
#include "Arinc424Decode.h"
#include "Arinc424Write.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Traps instead of using assert, so a broken promise stops the run even in builds that define
// NDEBUG.
void check(bool condition) {
    if (!condition) __builtin_trap();
}

// Taking the array by reference keeps its size N, so the search for the null never leaves the
// field.
template <std::size_t N>
bool terminated(const char (&field)[N]) {
    for (char c : field)
        if (c == 0) return true;
    return false;
}

void checkPosition(const T3dPoint& p) {
    check(p.kind == kValidPointKind && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.h));
}

// Blank regions are filled before any decoding, and one decoder serves all records in file order.
// A record it refuses yields no object and is passed over.
void fuzzText(const std::string& text) {
    gev424::ArincFile file = gev424::readArincText(text);
    gev424::fillBlankRegions(file);
    gev424::Decoder decoder;
    for (const gev424::ReadRecord& record : file.records) {
        check(record.group.used >= 1 && record.group.used <= 5);
        if (gev424::isPointSection(record.section)) {
            if (const auto p = decoder.point(record).record) {
                checkPosition(p->position);
                check(terminated(p->ident) && terminated(p->name) && terminated(p->region));
                // Whatever was decoded from garbage must still fit its columns when written, so
                // the length stays exactly 132.
                check(gev424::pointRecord(*p, 0, "2401").size() == 132);
            }
        } else if (gev424::isAerodromeSection(record.section)) {
            if (const auto a = decoder.aerodrome(record).record) {
                checkPosition(a->reference);
                check(terminated(a->icao) && terminated(a->name));
                check(gev424::aerodromeRecord(*a, 0, "2401").size() == 132);
            }
        }
    }
}

// Cuts by byte count, so 300 bytes become pieces of 132, 132 and 36. Line breaks already in the
// input stay and can split a piece further.
std::string asLines(const std::string& bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 132) text += bytes.substr(at, 132) + "\n";
    return text;
}

} // namespace

// There is no try block, so an exception that escapes the reader or decoder ends the run as a
// failure. The explicit size keeps null bytes in the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzText(bytes);
    fuzzText(asLines(bytes));
    return 0;
}
