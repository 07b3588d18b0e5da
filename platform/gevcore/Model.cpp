// Documents, sites, objects and the semantic index.
#include "Model.h"

#include "Number.h"
#include "SiteFile.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gev {
// Turns semantic texts into comparable keys and keeps the objects of a site in step with the key
// sets and indexes that find them. Insertion, replacement and erasure update the semantic index
// from the stored object, so an object has to leave the index with the same data it entered with.
// The semantic index files values under their canonical text and passes whole numbers on to a hash
// table that points at the stored objects. Documents reproject, save and frame their sites on top
// of this.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// "7.50" and "7.5" share one canonical text but have no whole number; text that does not parse is
// its own key once trimmed.
ValueKey valueKeyOf(const std::string& text) {
    const std::string t = trimmed(text);
    const auto number = win::parseDouble(t);
    if (!number) return {t, std::nullopt};
    // Whole numbers up to 2^53 are exact in a double, so equal texts give equal integers.
    const bool whole = std::fabs(*number) <= 9007199254740992.0 && *number == std::trunc(*number);
    // Minus zero compares equal to zero but may be written differently, so both are formatted from
    // plain 0.0.
    return {win::formatDouble(*number == 0 ? 0.0 : *number), whole ? std::optional<std::int64_t>(std::int64_t(*number)) : std::nullopt};
}

std::string canonicalValue(const std::string& text) { return valueKeyOf(text).canonical; }

// The blanks stay in the stored text; they are dropped only for reading the number.
Semantic makeTextSemantic(int code, const std::string& text) {
    return {code, text, win::parseDouble(trimmed(text))};
}

Semantic makeNumberSemantic(int code, double value) { return {code, win::formatDouble(value), value}; }

// The range is tested on the long, before the cast to int could cut it: 4 passes, 5 and -1 give
// nothing.
std::optional<Local> localFromInt(long value) {
    if (value < 0 || value >= kLocalCount) return std::nullopt;
    return Local(int(value));
}

namespace {
// These states share the key field with object keys, which start at 1. A free slot ends a probe, a
// gone one does not.
constexpr std::int32_t kFree = 0, kGone = -1, kCrowded = -2;
} // namespace

// The mask works because the size is a power of two, and the shift brings high bits down to where
// the mask keeps them. The table must not be empty, so callers test that or grow first.
std::size_t NumericIndex::home(int code, std::int64_t value) const {
    std::uint64_t h = std::uint64_t(value) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(std::uint32_t(code)) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    return std::size_t(h) & (mEntries.size() - 1);
}

// A table four times the live entries, without the gone ones.
void NumericIndex::grow() {
    auto old = std::move(mEntries);
    // 32 live entries ask for 4 * 33 = 132 and get 256 slots; 10 live ones among many gone ask for
    // 44 and get 64.
    mEntries.assign(std::bit_ceil(std::max<std::size_t>(64, 4 * (mLive + 1))), Entry{0, 0, kFree, nullptr});
    mUsed = 0;
    for (const Entry& e : old) {
        if (e.key == kFree || e.key == kGone) continue;
        std::size_t i = home(e.code, e.value);
        while (mEntries[i].key != kFree) i = (i + 1) & (mEntries.size() - 1);
        mEntries[i] = e;
        ++mUsed;
    }
}

void NumericIndex::add(int code, std::int64_t value, Held held) {
    // Gone slots count as used here: every probe loop stops only at a free slot, so at least half
    // the table has to stay free.
    if (2 * (mUsed + 1) > mEntries.size()) grow();
    const std::size_t mask = mEntries.size() - 1;
    std::size_t i = home(code, value), reusable = mEntries.size();
    int same = 0;
    for (; mEntries[i].key != kFree; i = (i + 1) & mask) {
        const Entry& e = mEntries[i];
        if (e.key == kGone) {
            // The first gone slot is remembered, but the probe goes on, since the same key or a
            // crowded mark may lie further along.
            if (reusable == mEntries.size()) reusable = i;
        } else if (e.code == code && e.value == value) {
            // An object may carry the same semantic twice; one entry serves for both.
            if (e.key == kCrowded || e.key == held.key) return;
            ++same;
        }
    }
    // With eight other holders found, the ninth is stored as the crowded mark instead of its key.
    const Entry entry = same >= kCrowd ? Entry{value, code, kCrowded, nullptr} : Entry{value, code, held.key, held.object};
    if (reusable != mEntries.size()) {
        // A gone slot is already counted in mUsed, so only a free one raises it.
        mEntries[reusable] = entry;
    } else {
        mEntries[i] = entry;
        ++mUsed;
    }
    ++mLive;
}

void NumericIndex::remove(int code, std::int64_t value, int key) {
    if (mEntries.empty()) return;
    const std::size_t mask = mEntries.size() - 1;
    for (std::size_t i = home(code, value); mEntries[i].key != kFree; i = (i + 1) & mask) {
        Entry& e = mEntries[i];
        if (e.key == key && e.code == code && e.value == value) {
            // Marking the slot free would cut off entries that were pushed past it by collisions.
            e.key = kGone;
            --mLive;
            return;
        }
    }
}

NumericIndex::Keys NumericIndex::keysWith(int code, std::int64_t value) const {
    Keys keys;
    if (mEntries.empty()) return keys;
    const std::size_t mask = mEntries.size() - 1;
    for (std::size_t i = home(code, value); mEntries[i].key != kFree; i = (i + 1) & mask) {
        const Entry& e = mEntries[i];
        if (e.key == kGone || e.code != code || e.value != value) continue;
        if (e.key == kCrowded) {
            // Keys gathered before the mark are not the full list, so callers must look at crowded
            // before they use held.
            keys.crowded = true;
            return keys;
        }
        // This stays within the array because add stores no more than kCrowd keys for one value.
        keys.held[keys.count++] = {e.key, e.object};
    }
    return keys;
}

void NumericIndex::clear() {
    mEntries.clear();
    mUsed = mLive = 0;
}

void SemanticIndex::add(int key, const ObjectData& data) {
    for (const auto& s : data.semantics) {
        const ValueKey value = valueKeyOf(s.text);
        if (value.whole) mNumeric.add(s.code, *value.whole, {key, &data});
        mByValue[s.code][value.canonical].insert(key);
        mByCode[s.code].insert(key);
    }
}

// A semantic repeated in the object finds its key already gone the second time, which the lookups
// allow for.
void SemanticIndex::remove(int key, const ObjectData& data) {
    for (const auto& s : data.semantics) {
        const ValueKey value = valueKeyOf(s.text);
        if (value.whole) mNumeric.remove(s.code, *value.whole, key);
        if (auto byCode = mByValue.find(s.code); byCode != mByValue.end()) {
            if (auto byValue = byCode->second.find(value.canonical); byValue != byCode->second.end()) {
                byValue->second.erase(key);
                // Empty sets are dropped, so a value that nobody holds is answered with null.
                if (byValue->second.empty()) byCode->second.erase(byValue);
            }
        }
        if (auto it = mByCode.find(s.code); it != mByCode.end()) {
            it->second.erase(key);
            if (it->second.empty()) mByCode.erase(it);
        }
    }
}

// The pointer is good only until the index next changes, as the hash maps may move their sets.
const KeySet* SemanticIndex::keysWithValue(int code, const std::string& canonical) const {
    const auto byCode = mByValue.find(code);
    if (byCode == mByValue.end()) return nullptr;
    const auto byValue = byCode->second.find(canonical);
    return byValue == byCode->second.end() ? nullptr : &byValue->second;
}

const KeySet* SemanticIndex::keysWithCode(int code) const {
    const auto it = mByCode.find(code);
    return it == mByCode.end() ? nullptr : &it->second;
}

void SemanticIndex::clear() {
    mByValue.clear();
    mByCode.clear();
    mNumeric.clear();
}

// The pointer lasts while the site keeps this object; shared() also keeps it alive past a replace
// or erase.
const ObjectData* Site::find(int key) const {
    const auto it = mByKey.find(key);
    return it == mByKey.end() ? nullptr : it->second.get();
}

std::shared_ptr<const ObjectData> Site::shared(int key) const {
    const auto it = mByKey.find(key);
    return it == mByKey.end() ? nullptr : it->second;
}

int Site::insert(std::shared_ptr<const ObjectData> data) {
    if (mNextKey == kNoKeyLeft) throw MapError("the site has no free object key left");
    const int key = mNextKey;
    place(key, std::move(data));
    return key;
}

void Site::insertWithKey(int key, ObjectData data) {
    if (key < 1 || key >= kNoKeyLeft || mByKey.contains(key)) throw MapError("object key " + std::to_string(key) + " is not free");
    place(key, makeObjectData(std::move(data)));
}

void Site::place(int key, std::shared_ptr<const ObjectData> data) {
    // The index stores the object's address, which stays good when the shared pointer moves into
    // the map below.
    mIndex.add(key, *data);
    if (data->local) mByLocal[int(*data->local)].insert(key);
    mKeys.insert(key);
    mByKey.emplace(key, std::move(data));
    // Reading keys 3, 900 and 12 leaves 901 as the next key.
    mNextKey = std::max(mNextKey, key + 1);
    changed = true;
}

void Site::replace(int key, std::shared_ptr<const ObjectData> data) {
    auto it = mByKey.find(key);
    if (it == mByKey.end()) throw MapError("object " + std::to_string(key) + " is no longer on the site");
    const ObjectData& old = *it->second;
    // The old data has to leave the index before the assignment below, which may destroy it.
    mIndex.remove(key, old);
    if (old.local) mByLocal[int(*old.local)].erase(key);
    mIndex.add(key, *data);
    if (data->local) mByLocal[int(*data->local)].insert(key);
    it->second = std::move(data);
    changed = true;
}

bool Site::erase(int key) {
    auto it = mByKey.find(key);
    if (it == mByKey.end()) return false;
    // The index and the local set are cleared from the object's data, so this comes before the map
    // lets go of it.
    mIndex.remove(key, *it->second);
    if (it->second->local) mByLocal[int(*it->second->local)].erase(key);
    mByKey.erase(it);
    mKeys.erase(key);
    mDrawOrdered.erase(key);
    changed = true;
    return true;
}

// With 5, 2 named and keys 1, 2, 5, 7 on the site, the order is 5, 2, 1, 7. Erased keys are passed
// over.
std::vector<int> Site::drawOrder() const {
    std::vector<int> order;
    order.reserve(mKeys.size());
    for (const int key : mDrawOrder)
        if (mDrawOrdered.contains(key)) order.push_back(key);
    for (const int key : mKeys)
        if (!mDrawOrdered.contains(key)) order.push_back(key);
    return order;
}

void Site::setDrawOrder(const std::vector<int>& keys) {
    // The whole list is checked against a local set before any member is touched.
    absl::flat_hash_set<int> named;
    named.reserve(keys.size());
    for (const int key : keys)
        if (!mByKey.contains(key) || !named.insert(key).second)
            throw MapError("object key " + std::to_string(key) + " is not on the site or named twice");
    mDrawOrder = keys;
    mDrawOrdered = std::move(named);
    changed = true;
}

void Document::setProjection(const Projection& p) {
    const Projection old = projection;
    if (old == p) return;
    for (auto& site : sites)
        site->transformAll([&](PlanePoint& point) {
            // Each point goes back to degrees through the old projection and then to the new
            // plane; the height stays.
            const PlaneXY xy = geoToPlane(p, planeToGeo(old, {point.x, point.y}));
            point.x = xy.x;
            point.y = xy.y;
        });
    projection = p;
    ++version;
}

void Document::saveChangedSites() {
    std::optional<MapError> first;
    for (auto& site : sites) {
        if (!site->changed || site->readOnly || site->fileName.empty()) continue;
        try {
            writeSiteFile(*site, projection, site->fileName);
            // Cleared only after the write succeeded, so a failed site is tried again at the next
            // save.
            site->changed = false;
        } catch (const MapError& e) {
            if (!first) first = e;
        }
    }
    if (first) throw *first;
}

void Document::placePictureOrigin() {
    const auto frame = frameOf(main());
    // X points north, so the upper left corner has the greatest X and the smallest Y: X 100 to 900
    // and Y 50 to 400 give (900, 50).
    pictureOriginX = frame ? frame->x2 : 0;
    pictureOriginY = frame ? frame->y1 : 0;
}

std::optional<Frame> frameOf(const ObjectData& data) {
    std::optional<Frame> f;
    for (const auto& contour : data.contours)
        for (const auto& p : contour) {
            // The first point starts the frame, so that zero is not drawn into it.
            if (!f) f = Frame{p.x, p.y, p.x, p.y};
            f->x1 = std::min(f->x1, p.x);
            f->y1 = std::min(f->y1, p.y);
            f->x2 = std::max(f->x2, p.x);
            f->y2 = std::max(f->y2, p.y);
        }
    return f;
}

std::optional<Frame> frameOf(const Site& site) {
    std::optional<Frame> f;
    site.forEachObject([&](int, const ObjectData& data) {
        const auto g = frameOf(data);
        // An object without points has no frame and must not widen the site's.
        if (!g) return;
        if (!f) f = g;
        f->x1 = std::min(f->x1, g->x1);
        f->y1 = std::min(f->y1, g->y1);
        f->x2 = std::max(f->x2, g->x2);
        f->y2 = std::max(f->y2, g->y2);
    });
    return f;
}

} // namespace gev
