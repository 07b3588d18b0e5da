// Site files.
#include "SiteFile.h"

#include "FileUtil.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace gev {
namespace {

// put and get copy values byte for byte as they lie in memory, so the format holds only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little, "site files are written little-endian");

constexpr char kMagic[8] = {'Q', 'O', 'R', 'S', 'I', 'T', 'E', 0x1A};
constexpr char kTail[4] = {'E', 'N', 'D', 'S'};
// decodeSite refuses any other number, so a changed layout under the same number would be misread.
constexpr std::uint32_t kVersion = 1;

class Writer {
public:
    // The argument's type alone fixes the width in the file, hence the explicit casts at the
    // calls. Values go in one at a time, so no struct padding gets in.
    template <class T> void put(T v) { mBytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void text(const std::string& s) {
        put(std::uint32_t(s.size()));
        mBytes += s;
    }
    std::string& bytes() { return mBytes; }

private:
    std::string mBytes;
};

// Walks bytes [begin, end) and throws rather than pass the end. It holds references to the bytes
// and the file name, so both must outlive it.
class Reader {
public:
    Reader(const std::string& bytes, std::size_t begin, std::size_t end, const std::string& fileName)
        : mBytes(bytes), mPos(begin), mEnd(end), mFileName(fileName) {}
    template <class T> T get() {
        need(sizeof(T));
        T v;
        // Copied rather than cast, since texts of any length leave later values at unaligned
        // offsets.
        std::memcpy(&v, mBytes.data() + mPos, sizeof v);
        mPos += sizeof v;
        return v;
    }
    std::string text() {
        const auto n = get<std::uint32_t>();
        // Checked first because substr would quietly shorten a text at the end of the string, or
        // run past the body into the checksum.
        need(n);
        std::string s = mBytes.substr(mPos, n);
        mPos += n;
        return s;
    }
    // A count of items each at least `minSize` bytes long must fit into what is left.
    std::uint32_t count(std::size_t minSize) {
        const auto n = get<std::uint32_t>();
        // Stops a false count before it sizes a vector. With 100 bytes left and 24 per item, 4
        // items (96) pass and 5 (120) are refused.
        if (std::size_t(n) * minSize > mEnd - mPos) damaged();
        return n;
    }
    bool atEnd() const { return mPos == mEnd; }
    [[noreturn]] void damaged() const { throw MapError("the site file \"" + mFileName + "\" is damaged"); }

private:
    void need(std::size_t n) const {
        // Compares with the remainder instead of adding to mPos, so a huge `n` cannot wrap around;
        // mPos never exceeds mEnd.
        if (n > mEnd - mPos) damaged();
    }
    const std::string& mBytes;
    std::size_t mPos, mEnd;
    const std::string& mFileName;
};

std::uint32_t crcOf(const char* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes a 32-bit length, so the data goes in pieces of at most 1 GiB with the running
        // value carried along. 2.5 GiB takes three calls.
        const uInt chunk = uInt(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return std::uint32_t(crc);
}

// Order and widths must mirror readObject exactly, as the fields carry no tags.
void writeObject(Writer& w, int key, const ObjectData& o) {
    w.put(std::int32_t(key));
    w.put(std::int32_t(o.excode));
    // 0xFF stands for an object without a local; readObject turns it back into an empty optional.
    w.put(std::uint8_t(o.local ? int(*o.local) : 0xFF));
    w.put(std::int32_t(o.metricKind));
    w.text(o.text);
    w.put(std::int32_t(o.hAlign));
    w.put(std::int32_t(o.vAlign));
    w.put(std::uint32_t(o.contours.size()));
    for (const auto& contour : o.contours) {
        w.put(std::uint32_t(contour.size()));
        for (const auto& p : contour) {
            w.put(p.x);
            w.put(p.y);
            w.put(p.h);
        }
    }
    w.put(std::uint32_t(o.semantics.size()));
    for (const auto& s : o.semantics) {
        w.put(std::int32_t(s.code));
        w.text(s.text);
        w.put(std::uint8_t(s.number ? 1 : 0));
        // Written even when there is no number, so that a semantic with empty text is always 17
        // bytes: code 4, text length 4, flag 1, number 8.
        w.put(s.number.value_or(0.0));
    }
}

std::pair<int, ObjectData> readObject(Reader& r) {
    const int key = r.get<std::int32_t>();
    ObjectData o;
    o.excode = r.get<std::int32_t>();
    const auto local = r.get<std::uint8_t>();
    if (local != 0xFF) {
        o.local = localFromInt(local);
        // A value localFromInt does not know refuses the file instead of passing for "no local".
        if (!o.local) r.damaged();
    }
    o.metricKind = r.get<std::int32_t>();
    o.text = r.text();
    o.hAlign = r.get<std::int32_t>();
    o.vAlign = r.get<std::int32_t>();
    const auto contours = r.count(4);
    if (contours == 0) r.damaged();
    o.contours.assign(contours, {});
    for (auto& contour : o.contours) {
        // 24 bytes are the three doubles of one point.
        contour.resize(r.count(24));
        for (auto& p : contour) {
            p.x = r.get<double>();
            p.y = r.get<double>();
            p.h = r.get<double>();
        }
    }
    o.semantics.resize(r.count(17));
    for (auto& s : o.semantics) {
        s.code = r.get<std::int32_t>();
        s.text = r.text();
        const bool hasNumber = r.get<std::uint8_t>() != 0;
        // Read whatever the flag says, to keep the position in step with writeObject.
        const double number = r.get<double>();
        if (hasNumber) s.number = number;
    }
    return {key, std::move(o)};
}

} // namespace

// The body is built apart from the file because its length goes in front of it and its checksum
// behind.
std::string encodeSite(const Site& site, const Projection& projection) {
    Writer body;
    body.text(site.name);
    body.text(site.classifier ? site.classifier->fileName : std::string());
    body.put(std::int32_t(site.scale));
    body.put(projection.axisMeridianRad);
    body.put(projection.falseEasting);
    body.put(projection.falseNorthing);
    body.put(projection.scaleFactor);
    body.put(std::int32_t(site.nextKey()));
    body.put(std::uint32_t(site.objectCount()));
    // The file keeps no separate order list: the sequence of the objects is the drawing order.
    // Every key in it must be found on the site, since the result is dereferenced at once.
    for (const int key : site.drawOrder()) writeObject(body, key, *site.find(key));

    Writer file;
    file.bytes().append(kMagic, sizeof kMagic);
    file.put(kVersion);
    file.put(std::uint32_t(body.bytes().size()));
    file.bytes() += body.bytes();
    file.put(crcOf(body.bytes().data(), body.bytes().size()));
    file.bytes().append(kTail, sizeof kTail);
    return std::move(file.bytes());
}

void writeSiteFile(const Site& site, const Projection& projection, const std::string& fileName) {
    const std::string bytes = encodeSite(site, projection);
    // The body is shorter than the whole file, so passing this test also means that the 32-bit
    // length encodeSite stored was not cut off.
    if (bytes.size() > UINT32_MAX) throw MapError("the site is too large for one file");
    writeFileAtomically(fileName, bytes);
}

SiteImage readSiteFile(const std::string& fileName) { return decodeSite(readWholeFile(fileName), fileName); }

SiteImage decodeSite(const std::string& bytes, const std::string& fileName) {
    // The head is 16 bytes: the magic, then version and body length at 4 each. With checksum and
    // tail the smallest size let through is 24.
    const std::size_t head = sizeof kMagic + 8;
    if (bytes.size() < head + 4 + sizeof kTail || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw MapError("\"" + fileName + "\" is not a site file");
    Reader header(bytes, sizeof kMagic, head, fileName);
    if (header.get<std::uint32_t>() != kVersion) throw MapError("the site file \"" + fileName + "\" has an unknown version");
    const std::size_t length = header.get<std::uint32_t>();
    // The size must match exactly, so a body of 100 bytes needs a file of 124. Testing it first
    // keeps the tail comparison and the checksum within the bytes.
    if (bytes.size() != head + length + 4 + sizeof kTail ||
        std::memcmp(bytes.data() + head + length + 4, kTail, sizeof kTail) != 0)
        throw MapError("the site file \"" + fileName + "\" is truncated or damaged");
    std::uint32_t crc;
    std::memcpy(&crc, bytes.data() + head + length, 4);
    if (crc != crcOf(bytes.data() + head, length)) throw MapError("the site file \"" + fileName + "\" is damaged (checksum)");

    // Bounded to the body, so no field can be read out of the checksum or tail.
    Reader r(bytes, head, head + length, fileName);
    SiteImage image;
    image.site = std::make_shared<Site>();
    Site& site = *image.site;
    site.name = r.text();
    image.classifierFile = r.text();
    site.scale = r.get<std::int32_t>();
    image.projection.axisMeridianRad = r.get<double>();
    image.projection.falseEasting = r.get<double>();
    image.projection.falseNorthing = r.get<double>();
    image.projection.scaleFactor = r.get<double>();
    // Put as a negation so that NaN is refused along with zero and negative factors.
    if (!(image.projection.scaleFactor > 0)) r.damaged();
    const int nextKey = r.get<std::int32_t>();
    const auto objects = r.count(40);
    std::vector<int> fileOrder;
    fileOrder.reserve(objects);
    for (std::uint32_t i = 0; i < objects; ++i) {
        auto [key, data] = readObject(r);
        // Asking the site for the key before inserting catches duplicates. Keys start at 1 because
        // 0 marks an object not yet on a site.
        if (key < 1 || key >= Site::kNoKeyLeft || site.find(key)) r.damaged();
        site.insertWithKey(key, std::move(data));
        fileOrder.push_back(key);
    }
    // Keys such as 1, 2, 5 need no order of their own, while 5, 1, 2 do. It is set after the loop,
    // when all the objects it names are present.
    if (!std::is_sorted(fileOrder.begin(), fileOrder.end())) site.setDrawOrder(fileOrder);
    // Leftover body bytes are refused, and so is a stored next key below the one the site has
    // reached through the inserts. A higher one is accepted and taken over.
    if (!r.atEnd() || nextKey < site.nextKey()) r.damaged();
    site.setNextKey(nextKey);
    site.fileName = fileName;
    // Cleared after all the filling above, so a freshly read site counts as unchanged.
    site.changed = false;
    return image;
}

} // namespace gev
