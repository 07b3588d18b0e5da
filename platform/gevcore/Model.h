#pragma once
// The library's data: documents of sites, sites of keyed objects, the semantic index of a site.

#include "Classifier.h"
#include "Geodesy.h"
#include "Grids.h"
#include "HugePages.h"

#include <absl/container/btree_set.h>
#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gev {

// A refusal with its reason; exports turn it into their failure value and keep the text.
struct MapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PlanePoint {
    double x = 0, y = 0, h = 0;   // X north, Y east, height
    friend bool operator==(const PlanePoint&, const PlanePoint&) = default;
};
using Contour = std::vector<PlanePoint>;

// One semantic: text as written (UTF-8) and, when the text reads as a number, that number.
struct Semantic {
    int code = 0;
    std::string text;
    std::optional<double> number;
    friend bool operator==(const Semantic&, const Semantic&) = default;
};
Semantic makeTextSemantic(int code, const std::string& text);
Semantic makeNumberSemantic(int code, double value);
// The text without the blanks around it.
std::string trimmed(const std::string& s);
// The text that equal values share: the shortest number text for numbers ("32900" and "32900.0"
// alike), the trimmed text otherwise.
std::string canonicalValue(const std::string& text);

enum class Local : int { Line = 0, Area = 1, Point = 2, Text = 3, Vector = 4 };
inline constexpr int kLocalCount = 5;
std::optional<Local> localFromInt(long value);

// Made by makeObjectData only: a seek hands the site's object to a cursor from the index's pointer.
struct ObjectData : std::enable_shared_from_this<ObjectData> {
    int excode = 0;
    std::optional<Local> local;
    std::int32_t metricKind = 0;
    std::vector<Contour> contours = {Contour{}};   // [0] the main contour, never absent
    std::vector<Semantic> semantics;
    std::string text;                              // UTF-8
    int hAlign = 0, vAlign = 0;
};

// Every object's data is made here: shared, and from the objects' pool.
template <class... Args> std::shared_ptr<ObjectData> makeObjectData(Args&&... args) {
    return std::allocate_shared<ObjectData>(PoolAllocator<ObjectData>(), std::forward<Args>(args)...);
}

// Object keys in order; a B-tree keeps a seek to a few cache lines on sites of 100,000 objects.
using KeySet = absl::btree_set<int>;

// What equal semantic values share: the canonical text, and the whole number when the value is
// one the numeric index holds.
struct ValueKey {
    std::string canonical;
    std::optional<std::int64_t> whole;
};
ValueKey valueKeyOf(const std::string& text);

// Whole-number semantic values: (code, value) to the keys of the objects holding it, in one
// open-addressing table of plain integers, so that a seek by database id reads a cache line or
// two. A value held by more than kCrowd objects (a status, a kind) is marked crowded once and
// left to the general index from then on.
class NumericIndex {
public:
    static constexpr int kCrowd = 8;
    struct Held {
        int key;
        const ObjectData* object;   // the site's, while the entry lives
    };
    struct Keys {
        Held held[kCrowd];
        int count = 0;
        bool crowded = false;
    };
    void add(int code, std::int64_t value, Held held);
    void remove(int code, std::int64_t value, int key);
    Keys keysWith(int code, std::int64_t value) const;
    void clear();

private:
    struct Entry {
        std::int64_t value;
        std::int32_t code;
        std::int32_t key;   // an object's key (from 1), or kFree, kGone, kCrowded
        const ObjectData* object;
    };
    std::size_t home(int code, std::int64_t value) const;
    void grow();

    std::vector<Entry, HugePageAllocator<Entry>> mEntries;   // a power of two in size, at most half not free
    std::size_t mUsed = 0;         // entries that are not free (gone ones included)
    std::size_t mLive = 0;         // entries that hold a key or mark a crowded value
};

// Semantic index of a site: object keys by (code, canonical value) and by code alone, and the
// whole-number values once more in the numeric index.
class SemanticIndex {
public:
    // `data` is the object as the site keeps it: the numeric index points to it.
    void add(int key, const ObjectData& data);
    void remove(int key, const ObjectData& data);
    const KeySet* keysWithValue(int code, const std::string& canonical) const;
    const KeySet* keysWithCode(int code) const;
    const NumericIndex& numeric() const { return mNumeric; }
    void clear();

private:
    absl::flat_hash_map<int, absl::flat_hash_map<std::string, KeySet>> mByValue;
    absl::flat_hash_map<int, KeySet> mByCode;
    NumericIndex mNumeric;
};

class Site {
public:
    std::string name;              // UTF-8
    std::string fileName;          // UTF-8 path; empty for a temporary site
    std::shared_ptr<const Classifier> classifier;
    int scale = 100000;
    bool readOnly = false;
    bool changed = false;
    void* handle = nullptr;        // the registry's handle of this site (0 for a main site)

    std::size_t objectCount() const { return mByKey.size(); }
    const KeySet& keys() const { return mKeys; }
    const ObjectData* find(int key) const;
    // The object as stored, to be shared by a cursor; null when no object has the key.
    std::shared_ptr<const ObjectData> shared(int key) const;
    int insert(std::shared_ptr<const ObjectData> data);   // the new key
    void insertWithKey(int key, ObjectData data);         // reading a file
    void replace(int key, std::shared_ptr<const ObjectData> data);
    bool erase(int key);
    // Keys run from 1 to below kNoKeyLeft, so that the next key is always a number too.
    static constexpr int kNoKeyLeft = INT32_MAX;
    int nextKey() const { return mNextKey; }
    void setNextKey(int key) { mNextKey = key; }
    const SemanticIndex& index() const { return mIndex; }
    const KeySet& keysOfLocal(Local local) const { return mByLocal[int(local)]; }
    // Every object in key order.
    template <class F> void forEachObject(F visit) const {
        for (const int key : mKeys) visit(key, *mByKey.find(key)->second);
    }
    // The drawing order, in which the site is drawn and written to its file: the keys that
    // setDrawOrder named, then every other key in key order (key order until it is set).
    std::vector<int> drawOrder() const;
    // `keys` are keys of the site, each once; throws otherwise and leaves the order as it was.
    void setDrawOrder(const std::vector<int>& keys);
    // Plane coordinates of every point go through `change` (a new projection, a move); objects
    // that cursors share are copied first.
    template <class F> void transformAll(F change) {
        for (auto& [key, data] : mByKey) {
            auto moved = makeObjectData(*data);
            for (auto& contour : moved->contours)
                for (auto& p : contour) change(p);
            mIndex.remove(key, *data);
            mIndex.add(key, *moved);
            data = std::move(moved);
        }
        changed = true;
    }

private:
    void place(int key, std::shared_ptr<const ObjectData> data);

    absl::flat_hash_map<int, std::shared_ptr<const ObjectData>> mByKey;
    KeySet mKeys;                                         // the same keys in order, for walks
    SemanticIndex mIndex;
    KeySet mByLocal[kLocalCount];
    int mNextKey = 1;
    std::vector<int> mDrawOrder;                          // may still hold erased keys
    absl::flat_hash_set<int> mDrawOrdered;                // the live keys of mDrawOrder
};

class Document {
public:
    Projection projection;
    std::vector<std::shared_ptr<Site>> sites;   // [0] the main site
    std::vector<std::shared_ptr<const HeightGrid>> matrices;
    bool temporary = false;
    double pictureOriginX = 0, pictureOriginY = 0;   // plane point of picture (0, 0)
    double showScale = 100000;
    long version = 1;

    Site& main() { return *sites.front(); }
    // Reprojects every site to a new plane.
    void setProjection(const Projection& p);
    // Writes every changed site that has a file; the first failure is thrown after trying all.
    void saveChangedSites();
    // Picture (0, 0) at the upper left corner of the main site's frame, or the plane's origin.
    void placePictureOrigin();
};

// Bounding frame of a site's points, nothing for an empty site.
struct Frame {
    double x1, y1, x2, y2;
};
std::optional<Frame> frameOf(const ObjectData& data);
std::optional<Frame> frameOf(const Site& site);

} // namespace gev
