// Any body in a well-formed site file envelope (magic, version, length, checksum, tail), so that
// the fuzzer reaches the objects instead of failing the checksum: the reader must refuse or read
// it without crashing, and what it read must write and read back the same.
#include "SiteFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string inEnvelope(const std::string& body) {
    std::string bytes("QORSITE\x1A", 8);
    const auto put = [&](std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(1);
    put(std::uint32_t(body.size()));
    bytes += body;
    put(std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    bytes += "ENDS";
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    gev::SiteImage image;
    try {
        image = gev::decodeSite(inEnvelope(body), "fuzz.sit");
    } catch (const gev::MapError&) {
        return 0;
    }
    const std::string written = gev::encodeSite(*image.site, image.projection);
    const gev::SiteImage again = gev::decodeSite(written, "fuzz.sit");
    check(again.site->objectCount() == image.site->objectCount());
    check(gev::encodeSite(*again.site, again.projection) == written);
    return 0;
}
