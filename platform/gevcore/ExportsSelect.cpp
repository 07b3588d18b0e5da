// Exports: selection contexts and the seeks through them.
#include "Exports.h"
#include "Selection.h"
#include "gevcore.h"

using namespace gev;

namespace {

// Selection contexts are created against one site, narrowed by local, condition and link settings,
// then walked object by object or counted. The Registry hands out the handle, and later calls turn
// it back into the context through contextOf. The context itself remembers the last key found, so
// a walk is one kSeekFirst followed by kSeekNext calls until 0 comes back. Helpers reject bad
// input by throwing MapError inside the guarded wrappers.
void* newContext(const std::shared_ptr<Document>& doc, const std::shared_ptr<Site>& site) {
    auto context = std::make_shared<SelectContext>();
    context->doc = doc;
    context->site = site;
    return Registry::instance().add(context);
}

// The context holds its site and document through references that must be locked, so it can
// outlive either; both have to be alive here. A null asked skips the ownership check. The returned
// pointer keeps the site alive while the caller works on it.
std::shared_ptr<Site> contextSite(const SelectContext& context, const std::shared_ptr<Site>& asked) {
    auto site = context.site.lock();
    if (!site || !context.doc.lock()) throw MapError("the selection's site is closed");
    if (asked && asked != site) throw MapError("the selection belongs to another site");
    return site;
}

// Handles, site and flag are checked before anything changes. A miss returns 0 and leaves both the
// cursor and lastKey as they were.
long seek(const std::shared_ptr<Document>& doc, const std::shared_ptr<Site>& asked, HOBJ obj, HSELECT select, long flag) {
    auto& context = contextOf(select);
    auto site = contextSite(context, asked);
    auto& cursor = cursorOf(obj);
    if (flag != kSeekFirst && flag != kSeekNext) throw MapError("unknown seek flag " + std::to_string(flag));
    // Starting from 0 restarts the walk, and lastKey resumes it; after mapClearSelectContext the
    // two flags therefore act alike.
    const auto found = seekAfter(context, *site, flag == kSeekFirst ? 0 : context.lastKey);
    if (!found) {
        setLastError("no further object selected");
        return 0L;
    }
    context.lastKey = found->key;
    cursor.doc = doc;
    cursor.site = site;
    cursor.key = found->key;
    // The cursor is given an owning pointer, which requires the object to be already held by a
    // shared_ptr.
    cursor.take(found->data->shared_from_this());
    return 1L;
}

// Semantic and measure links both end here and share the one orLink flag, so the later call wins
// for both.
long setLink(HSELECT select, long link) {
    auto& context = contextOf(select);
    if (link != kLinkOr && link != kLinkAnd) throw MapError("unknown link " + std::to_string(link));
    context.orLink = link == kLinkOr;
    return 1L;
}

} // namespace

extern "C" {

HSELECT mapCreateSiteSelectContext(HMAP map, HSITE site) {
    return guarded<HSELECT>(nullptr, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOf(map, site, &doc);
        return newContext(doc, s);
    });
}

// The context is still bound to the single site that siteOfAny returns, not to the map as a whole.
HSELECT mapCreateMapSelectContext(HMAP map) {
    return guarded<HSELECT>(nullptr, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOfAny(map, &doc);
        return newContext(doc, s);
    });
}

void mapDeleteSelectContext(HSELECT select) {
    guardedVoid([&] {
        // The result is dropped; the lookup runs only as a check on the handle before removal.
        contextOf(select);
        Registry::instance().remove(select);
    });
}

long mapClearSelectContext(HSELECT select) {
    return guarded(0L, [&] {
        auto& context = contextOf(select);
        // Bits 0 to 4 set, the same mask that mapSelectLocal gives for -1 with check on. The site
        // binding is kept.
        context.localMask = 0x1F;
        context.conditions.clear();
        context.orLink = false;
        context.lastKey = 0;
        return 1L;
    });
}

long mapSelectLocal(HSELECT select, long local, long check) {
    return guarded(0L, [&] {
        auto& context = contextOf(select);
        if (local == -1) {
            context.localMask = check ? 0x1Fu : 0u;
            return 1L;
        }
        // Checked before the shifts below, since shifting by a negative or too large count is
        // undefined.
        if (!localFromInt(local)) throw MapError("unknown local " + std::to_string(local));
        // With local 2 the bit is 4: clearing it takes 0x1F to 0x1B. lastKey is untouched, so a
        // walk under way goes on from its place.
        if (check) context.localMask |= 1u << local;
        else context.localMask &= ~(1u << local);
        return 1L;
    });
}

// Returns the number of conditions after the append, so the first one gives 1. Only kCondPresent
// may come with a null value.
long mapSelectSemanticAppend(HSELECT select, long condition, long code, const char* value) {
    return guarded(0L, [&] {
        auto& context = contextOf(select);
        if (condition != kCondPresent && !value) throw MapError("the condition needs a value");
        context.conditions.push_back(makeCondition(int(condition), int(code), textIn(value)));
        return long(context.conditions.size());
    });
}

long mapSelectSemanticLink(HSELECT select, long link) {
    return guarded(0L, [&] { return setLink(select, link); });
}

long mapSelectMeasureLink(HSELECT select, long link) {
    return guarded(0L, [&] { return setLink(select, link); });
}

long mapSeekSiteSelectObject(HMAP map, HSITE site, HOBJ obj, HSELECT select, long flag) {
    return guarded(0L, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOf(map, site, &doc);
        return seek(doc, s, obj, select, flag);
    });
}

long mapSeekSelectObject(HMAP map, HOBJ obj, HSELECT select, long flag) {
    return guarded(0L, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOfAny(map, &doc);
        return seek(doc, s, obj, select, flag);
    });
}

// Counting leaves lastKey alone, so it can be done in the middle of a walk.
long mapSeekSiteSelectCount(HMAP map, HSITE site, HSELECT select) {
    return guarded(0L, [&] {
        auto s = siteOf(map, site);
        const auto& context = contextOf(select);
        return countSelected(context, *contextSite(context, s));
    });
}

long mapSeekSelectObjectCount(HMAP map, HSELECT select) {
    return guarded(0L, [&] {
        auto s = siteOfAny(map);
        const auto& context = contextOf(select);
        return countSelected(context, *contextSite(context, s));
    });
}

} // extern "C"
