#pragma once
// The parameter string of an export: items key="value" joined by ",". The first is the head
// (kind, region, "aixm", first GML index, date YYYYMMDD); the second names what is exported.

#include <string>
#include <vector>

namespace aixm {

struct AixmHead {
    std::string kind;        // "route" or "airport"
    std::string region;      // a world region ("UX") or "ALL"
    long long firstGmlIndex = 10000;
    std::string date;        // ISO "YYYY-MM-DD"
};

struct AixmItem {
    std::string key;                  // "point", "route", "space", ...
    std::vector<std::string> values;  // the value split at ","
    const std::string& value(std::size_t index) const;   // "" past the end
};

struct AixmRequest {
    AixmHead head;
    AixmItem item;
};

// Throws AixmError for a string that does not keep to the form, a missing head or item, a GML
// index that is no number or a date that is no date.
AixmRequest parseAixmParams(const std::string& text);

} // namespace aixm
