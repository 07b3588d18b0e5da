// The registry of live handles.
#include "Registry.h"

namespace gev {
namespace {

// The classifier handle of each site, made on first demand.
std::unordered_map<const Site*, void*>& siteClassifierHandles() {
    // Keyed by the site's address, so an entry has to go before its site does: a later site at the
    // same address would otherwise be handed the earlier one's handle. forgetSite does this.
    static std::unordered_map<const Site*, void*> handles;
    return handles;
}

} // namespace

// Every object data is made by makeObjectData, writable; unshared, it is this
// cursor's own to change.
ObjectData& ObjectCursor::edit() {
    // A count above one means the site or another holder still reads this data, so the cursor
    // moves to a copy first. A second edit in a row finds the count at one and copies nothing.
    if (mData.use_count() != 1) mData = makeObjectData(*mData);
    return const_cast<ObjectData&>(*mData);
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

void* Registry::add(Entry entry) {
    mNext += 0x10;   // aligned values, never reused
    // The number is only a key into mEntries and is not followed as a pointer. The first is
    // 0x10010, the next 0x10020.
    void* handle = reinterpret_cast<void*>(mNext);
    mEntries.emplace(handle, std::move(entry));
    return handle;
}

void Registry::remove(void* handle) { mEntries.erase(handle); }

std::shared_ptr<Document> documentOf(void* map) {
    auto* doc = Registry::instance().find<std::shared_ptr<Document>>(map);
    if (!doc) throw MapError("not a map handle");
    return *doc;
}

std::shared_ptr<Site> siteOf(void* map, void* site, std::shared_ptr<Document>* docOut) {
    auto doc = documentOf(map);
    if (docOut) *docOut = doc;
    // The map handle doubles as the handle of the first site, which registerDocument gives none of
    // its own.
    if (site == map) return doc->sites.front();
    auto* ref = Registry::instance().find<SiteRef>(site);
    if (!ref) throw MapError("not a site handle");
    auto owner = ref->doc.lock();
    auto s = ref->site.lock();
    if (!s || owner != doc) throw MapError("the site does not belong to this map");
    return s;
}

ObjectCursor& cursorOf(void* obj) {
    auto* cursor = Registry::instance().find<std::shared_ptr<ObjectCursor>>(obj);
    if (!cursor) throw MapError("not an object handle");
    return **cursor;
}

std::shared_ptr<Document> documentOf(const ObjectCursor& cursor) {
    auto doc = cursor.doc.lock();
    if (!doc) throw MapError("the object's map is closed");
    return doc;
}

std::shared_ptr<Site> siteOf(const ObjectCursor& cursor) {
    auto site = cursor.site.lock();
    // Both are tested because another owner may keep the site alive after its document has gone.
    if (!site || !cursor.doc.lock()) throw MapError("the object's site is closed");
    return site;
}

SelectContext& contextOf(void* select) {
    auto* context = Registry::instance().find<std::shared_ptr<SelectContext>>(select);
    if (!context) throw MapError("not a selection handle");
    return **context;
}

std::shared_ptr<const Classifier> classifierOf(void* rsc) {
    auto* classifier = Registry::instance().find<std::shared_ptr<const Classifier>>(rsc);
    if (!classifier) throw MapError("not a classifier handle");
    return *classifier;
}

void* registerDocument(std::shared_ptr<Document> doc) {
    // Starts at 1 because the first site answers to the map handle. The loop has to finish before
    // `doc` is moved from below.
    for (std::size_t i = 1; i < doc->sites.size(); ++i) registerSite(doc, doc->sites[i]);
    return Registry::instance().add(std::move(doc));
}

void* registerSite(const std::shared_ptr<Document>& doc, const std::shared_ptr<Site>& site) {
    site->handle = Registry::instance().add(SiteRef{doc, site});
    return site->handle;
}

void forgetSite(Site& site) {
    // The first site of a document normally has a null handle and is passed over here.
    if (site.handle) Registry::instance().remove(site.handle);
    site.handle = nullptr;
    auto& handles = siteClassifierHandles();
    if (auto it = handles.find(&site); it != handles.end()) {
        Registry::instance().remove(it->second);
        handles.erase(it);
    }
}

void forgetDocument(void* map, Document& doc) {
    for (auto& site : doc.sites) forgetSite(*site);
    // Comes last: dropping this entry may release the last owner of `doc` and its sites.
    Registry::instance().remove(map);
}

void* classifierHandleOf(Site& site) {
    if (!site.classifier) throw MapError("the site has no classifier");
    auto& handles = siteClassifierHandles();
    auto it = handles.find(&site);
    // The remembered handle may have been removed from the registry on its own, so it counts only
    // while it still resolves; otherwise a new one replaces it.
    if (it != handles.end() && Registry::instance().find<std::shared_ptr<const Classifier>>(it->second)) return it->second;
    void* handle = Registry::instance().add(site.classifier);
    handles[&site] = handle;
    return handle;
}

} // namespace gev
