#pragma once
// Selections: which objects of a site a context lets through, and the walk over them in key
// order. A walk goes on from the key it last stood on, so deleting or changing the current object
// does not lose its place. Equality and presence conditions are answered from the site's index.

#include "Registry.h"

#include <optional>

namespace gev {

Condition makeCondition(int kind, int code, const std::string& value);
bool selects(const SelectContext& context, const ObjectData& data);
// A selected object: its key and the site's object itself.
struct Found {
    int key;
    const ObjectData* data;
};
// The first selected object above key `after`.
std::optional<Found> seekAfter(const SelectContext& context, const Site& site, int after);
long countSelected(const SelectContext& context, const Site& site);
// '*' any run of characters, '?' one character.
bool wildcardMatch(const std::string& pattern, const std::string& text);

} // namespace gev
