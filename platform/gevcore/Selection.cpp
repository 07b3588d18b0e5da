// Selections.
#include "Selection.h"

#include "gevcore.h"

#include <algorithm>

namespace gev {
namespace {

// <0, 0, >0 as the semantic compares with the condition's value: numbers when both are numbers.
int compare(const Semantic& s, const Condition& c) {
    const auto value = makeTextSemantic(0, c.value).number;
    if (s.number && value) return *s.number < *value ? -1 : *s.number > *value ? 1 : 0;
    return trimmed(s.text).compare(trimmed(c.value));
}

bool holds(const Condition& c, const Semantic& s) {
    switch (c.kind) {
    case kCondPresent: return true;
    case kCondEqual: return c.pattern ? wildcardMatch(trimmed(c.value), trimmed(s.text)) : canonicalValue(s.text) == c.canonical;
    case kCondNotEqual: return compare(s, c) != 0;
    case kCondLess: return compare(s, c) < 0;
    case kCondLessEqual: return compare(s, c) <= 0;
    case kCondGreater: return compare(s, c) > 0;
    case kCondGreaterEqual: return compare(s, c) >= 0;
    default: return false;
    }
}

bool holds(const Condition& c, const ObjectData& data) {
    return std::any_of(data.semantics.begin(), data.semantics.end(),
                       [&](const Semantic& s) { return s.code == c.code && holds(c, s); });
}

bool localSelected(const SelectContext& context, const ObjectData& data) {
    return data.local && (context.localMask & (1u << int(*data.local)));
}

// The keys an indexed condition can hold for; null when the condition needs a scan. An empty set
// (no object has the value) is returned as the shared empty set.
const KeySet* indexedKeys(const Condition& c, const Site& site) {
    static const KeySet none;
    if (c.kind == kCondPresent) {
        const auto* keys = site.index().keysWithCode(c.code);
        return keys ? keys : &none;
    }
    if (c.kind == kCondEqual && !c.pattern) {
        const auto* keys = site.index().keysWithValue(c.code, c.canonical);
        return keys ? keys : &none;
    }
    return nullptr;
}

std::optional<int> firstAbove(const KeySet& keys, int after) {
    const auto it = keys.upper_bound(after);
    return it == keys.end() ? std::nullopt : std::optional<int>(*it);
}

std::optional<int> firstAbove(const std::map<int, ObjectData>& objects, int after) {
    const auto it = objects.upper_bound(after);
    return it == objects.end() ? std::nullopt : std::optional<int>(it->first);
}

// The candidate keys in order: the smallest indexed set for AND, the union of all sets for OR,
// the one local's keys, or every object.
std::optional<int> nextCandidate(const SelectContext& context, const Site& site, int after) {
    std::vector<const KeySet*> sets;
    bool allIndexed = !context.conditions.empty();
    for (const auto& c : context.conditions) {
        const auto* keys = indexedKeys(c, site);
        if (keys) sets.push_back(keys);
        else allIndexed = false;
    }
    if (!context.orLink && !sets.empty()) {
        const auto smallest = *std::min_element(sets.begin(), sets.end(), [](auto* a, auto* b) { return a->size() < b->size(); });
        return firstAbove(*smallest, after);
    }
    if (context.orLink && allIndexed) {
        std::optional<int> best;
        for (const auto* keys : sets)
            if (const auto k = firstAbove(*keys, after); k && (!best || *k < *best)) best = k;
        return best;
    }
    for (int local = 0; local < kLocalCount; ++local)
        if (context.localMask == (1u << local)) return firstAbove(site.keysOfLocal(Local(local)), after);
    return firstAbove(site.objects(), after);
}

} // namespace

bool wildcardMatch(const std::string& pattern, const std::string& text) {
    std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

Condition makeCondition(int kind, int code, const std::string& value) {
    if (kind < kCondLess || kind > kCondPresent) throw MapError("unknown selection condition " + std::to_string(kind));
    Condition c{kind, code, value, canonicalValue(value), value.find_first_of("*?") != std::string::npos};
    return c;
}

bool selects(const SelectContext& context, const ObjectData& data) {
    if (!localSelected(context, data)) return false;
    if (context.conditions.empty()) return true;
    if (context.orLink)
        return std::any_of(context.conditions.begin(), context.conditions.end(), [&](const Condition& c) { return holds(c, data); });
    return std::all_of(context.conditions.begin(), context.conditions.end(), [&](const Condition& c) { return holds(c, data); });
}

std::optional<int> seekAfter(const SelectContext& context, const Site& site, int after) {
    for (auto key = nextCandidate(context, site, after); key; key = nextCandidate(context, site, *key))
        if (const auto* data = site.find(*key); data && selects(context, *data)) return key;
    return std::nullopt;
}

long countSelected(const SelectContext& context, const Site& site) {
    long count = 0;
    for (auto key = seekAfter(context, site, 0); key; key = seekAfter(context, site, *key)) ++count;
    return count;
}

} // namespace gev
