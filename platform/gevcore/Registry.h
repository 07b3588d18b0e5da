#pragma once
// The registry of live handles. Every handle the library gives out is a number it never gives out
// again, so that a freed or closed handle is recognised as stale instead of being followed.
// The library runs on the one GUI thread of its host.

#include "Model.h"

#include <GeographicLib/Geoid.hpp>

#include <memory>
#include <unordered_map>
#include <variant>

namespace gev {

// An object handle: the object as last read, committed or edited. What was read or committed is
// shared with the site until the first change, which copies it.
class ObjectCursor {
public:
    std::weak_ptr<Document> doc;
    std::weak_ptr<Site> site;
    int key = 0;             // 0: not on the site yet

    const ObjectData& data() const { return *mData; }
    ObjectData& edit();
    const std::shared_ptr<const ObjectData>& shared() const { return mData; }
    void take(std::shared_ptr<const ObjectData> data) { mData = std::move(data); }

private:
    std::shared_ptr<const ObjectData> mData = makeObjectData();
};

struct Condition {
    int kind = 0;            // kCond...
    int code = 0;
    std::string value;       // UTF-8, as given
    ValueKey key;            // valueKeyOf(value)
    bool pattern = false;    // holds '*' or '?'
};

struct SelectContext {
    std::weak_ptr<Document> doc;
    std::weak_ptr<Site> site;
    unsigned localMask = 0x1F;
    std::vector<Condition> conditions;
    bool orLink = false;
    int lastKey = 0;         // the object the walk stands on
};

struct CrossPoints {
    std::vector<PlaneXY> points;
};

struct SiteRef {
    std::weak_ptr<Document> doc;
    std::weak_ptr<Site> site;
};

using Entry = std::variant<std::shared_ptr<Document>, SiteRef, std::shared_ptr<ObjectCursor>,
                           std::shared_ptr<SelectContext>, std::shared_ptr<const Classifier>,
                           std::shared_ptr<CrossPoints>, std::shared_ptr<GeographicLib::Geoid>>;

class Registry {
public:
    static Registry& instance();
    void* add(Entry entry);
    void remove(void* handle);
    template <class F> void forEachDocument(F visit) const {
        for (const auto& [handle, entry] : mEntries)
            if (const auto* doc = std::get_if<std::shared_ptr<Document>>(&entry)) visit(**doc);
    }
    // The entry of that kind, or null for an unknown, stale or other kind of handle.
    template <class T> T* find(void* handle) {
        const auto it = mEntries.find(handle);
        return it == mEntries.end() ? nullptr : std::get_if<T>(&it->second);
    }

private:
    std::unordered_map<void*, Entry> mEntries;
    std::uintptr_t mNext = 0x10000;
};

// Resolvers for the exports: each throws MapError for a handle that is not what it should be.
std::shared_ptr<Document> documentOf(void* map);
std::shared_ptr<Site> siteOf(void* map, void* site, std::shared_ptr<Document>* doc = nullptr);
ObjectCursor& cursorOf(void* obj);
std::shared_ptr<Document> documentOf(const ObjectCursor& cursor);
std::shared_ptr<Site> siteOf(const ObjectCursor& cursor);
SelectContext& contextOf(void* select);
std::shared_ptr<const Classifier> classifierOf(void* rsc);
// Registers a new document with its handle and handles for its further sites.
void* registerDocument(std::shared_ptr<Document> doc);
void* registerSite(const std::shared_ptr<Document>& doc, const std::shared_ptr<Site>& site);
// Forgets the document, its sites and their classifier handles.
void forgetDocument(void* map, Document& doc);
void forgetSite(Site& site);
void* classifierHandleOf(Site& site);

} // namespace gev
