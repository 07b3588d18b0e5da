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
    case kCondEqual: return c.pattern ? wildcardMatch(trimmed(c.value), trimmed(s.text)) : canonicalValue(s.text) == c.key.canonical;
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

std::optional<Found> firstAbove(const KeySet& keys, int after) {
    const auto it = keys.upper_bound(after);
    return it == keys.end() ? std::nullopt : std::optional<Found>(Found{*it, nullptr});
}

// The keys an indexed condition holds for: whole numbers from the numeric index, other values
// and presence from the general one.
struct IndexedKeys {
    const KeySet* set = nullptr;   // null: `numeric` holds them
    NumericIndex::Keys numeric;

    std::size_t size() const { return set ? set->size() : std::size_t(numeric.count); }
    // The object comes along when the numeric index knows it.
    std::optional<Found> firstAbove(int after) const {
        if (set) return gev::firstAbove(*set, after);
        std::optional<Found> first;
        for (int i = 0; i < numeric.count; ++i)
            if (const auto& h = numeric.held[i]; h.key > after && (!first || h.key < first->key)) first = Found{h.key, h.object};
        return first;
    }
};

// Nothing when the condition needs a scan. No object with the value gives the shared empty set.
std::optional<IndexedKeys> indexedKeys(const Condition& c, const Site& site) {
    static const KeySet none;
    const auto orNone = [](const KeySet* keys) { return IndexedKeys{keys ? keys : &none, {}}; };
    if (c.kind == kCondPresent) return orNone(site.index().keysWithCode(c.code));
    if (c.kind != kCondEqual || c.pattern) return std::nullopt;
    if (c.key.whole) {
        IndexedKeys keys{nullptr, site.index().numeric().keysWith(c.code, *c.key.whole)};
        if (!keys.numeric.crowded) return keys;
    }
    return orNone(site.index().keysWithValue(c.code, c.key.canonical));
}

// A key to look at, and which condition the index has already proved for it: the condition
// whose keys were walked, every condition (an OR answered wholly by the index), or none.
constexpr int kNoneProved = -1, kAllProved = -2;
struct Candidate {
    Found found;
    int proved;
};

std::optional<Candidate> withProof(std::optional<Found> found, int proved) {
    return found ? std::optional<Candidate>(Candidate{*found, proved}) : std::nullopt;
}

// The candidate keys in order: the smallest indexed set for AND, the union of all sets for OR,
// the one local's keys, or every object.
std::optional<Candidate> nextCandidate(const SelectContext& context, const Site& site, int after) {
    const auto& conditions = context.conditions;
    if (!conditions.empty() && !context.orLink) {
        std::optional<IndexedKeys> smallest;
        int proved = kNoneProved;
        for (std::size_t i = 0; i < conditions.size(); ++i)
            if (auto keys = indexedKeys(conditions[i], site); keys && (!smallest || keys->size() < smallest->size())) {
                smallest = keys;
                proved = int(i);
            }
        if (smallest) return withProof(smallest->firstAbove(after), proved);
    }
    if (!conditions.empty() && context.orLink) {
        std::optional<Found> best;
        bool allIndexed = true;
        for (const auto& c : conditions) {
            const auto keys = indexedKeys(c, site);
            if (!keys) {
                allIndexed = false;
                break;
            }
            if (const auto k = keys->firstAbove(after); k && (!best || k->key < best->key)) best = k;
        }
        if (allIndexed) return withProof(best, kAllProved);
    }
    for (int local = 0; local < kLocalCount; ++local)
        if (context.localMask == (1u << local)) return withProof(firstAbove(site.keysOfLocal(Local(local)), after), kNoneProved);
    return withProof(firstAbove(site.keys(), after), kNoneProved);
}

// Whether the object passes the context; the condition the index proved is not asked again.
bool passes(const SelectContext& context, const ObjectData& data, int proved) {
    if (!localSelected(context, data)) return false;
    if (context.conditions.empty() || proved == kAllProved) return true;
    const auto& conditions = context.conditions;
    const auto held = [&](const Condition& c) { return &c - conditions.data() == proved || holds(c, data); };
    return context.orLink ? std::any_of(conditions.begin(), conditions.end(), held)
                          : std::all_of(conditions.begin(), conditions.end(), held);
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
    Condition c{kind, code, value, valueKeyOf(value), value.find_first_of("*?") != std::string::npos};
    return c;
}

bool selects(const SelectContext& context, const ObjectData& data) { return passes(context, data, kNoneProved); }

std::optional<Found> seekAfter(const SelectContext& context, const Site& site, int after) {
    for (auto c = nextCandidate(context, site, after); c; c = nextCandidate(context, site, c->found.key)) {
        Found& found = c->found;
        if (!found.data) found.data = site.find(found.key);
        if (found.data && passes(context, *found.data, c->proved)) return found;
    }
    return std::nullopt;
}

long countSelected(const SelectContext& context, const Site& site) {
    long count = 0;
    for (auto found = seekAfter(context, site, 0); found; found = seekAfter(context, site, found->key)) ++count;
    return count;
}

} // namespace gev
