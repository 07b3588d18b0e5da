/*
 * Keeps the regions in one global vector and answers look-ups from it by linear search, without
 * further queries. LoadRegionCache has to run first; until then the look-ups find nothing. Entries
 * stay in ascending id order, so where several share a code the lowest id wins.
 */
#include "RegionCache.h"

#include "FieldText.h"
#include "Query.h"

#include <algorithm>

std::vector<TRegionCacheEntry> RegionCache;

namespace {

// The pointer leads into the vector and is void after the next load, so callers use it at once and
// don't keep it.
const TRegionCacheEntry* regionOf(const db::Variant& id) {
    const auto number = dbcore::valueInteger(id);
    if (!number) return nullptr;
    const auto it = std::find_if(RegionCache.begin(), RegionCache.end(),
                                 [&](const TRegionCacheEntry& e) { return e.Id == *number; });
    return it == RegionCache.end() ? nullptr : &*it;
}

// The member pointer selects the code field to compare. The match is exact and case-sensitive, and
// the code is not trimmed here although the cached values are.
template <class Member>
db::Variant firstIdWhere(Member member, const std::string& code) {
    const auto it = std::find_if(RegionCache.begin(), RegionCache.end(),
                                 [&](const TRegionCacheEntry& e) { return e.*member == code; });
    return it == RegionCache.end() ? db::Variant() : db::Variant(it->Id);
}

} // namespace

void LoadRegionCache(db::TPSQLQuery& query) {
    RegionCache.clear();
    // The column order must match both the field numbers read below and the member order of
    // TRegionCacheEntry.
    query.setSql(R"(SELECT id,world_region,txt_code,txt_name FROM "GEO_BORDER" WHERE NOT world_region IS NULL ORDER BY id)");
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        RegionCache.push_back({query.Fields(0).AsInteger(), query.Fields(1).AsTrimmed(), query.Fields(2).AsTrimmed(),
                               query.Fields(3).AsTrimmed()});
    query.Close();
    query.clearSql();
}

// A blank code counts as no match, so with firstIfAbsent it also yields the first region.
db::Variant RegionIdByCode(const std::string& code, bool firstIfAbsent) {
    db::Variant id;
    if (!dbcore::trimmed(code).empty()) id = firstIdWhere(&TRegionCacheEntry::WorldRegion, code);
    if (id.isNull() && firstIfAbsent && !RegionCache.empty()) id = RegionCache.front().Id;
    return id;
}

db::Variant RegionIdByIso(const std::string& code) {
    return dbcore::trimmed(code).empty() ? db::Variant() : firstIdWhere(&TRegionCacheEntry::IsoCode, code);
}

std::string RegionCode(const db::Variant& id) {
    const TRegionCacheEntry* region = regionOf(id);
    std::string code = region ? region->WorldRegion.substr(0, 2) : std::string();
    code.resize(2, ' ');
    return code;
}

std::string RegionText(const db::Variant& id) {
    const TRegionCacheEntry* region = regionOf(id);
    return region ? region->WorldRegion + " : " + region->Name : "?? : не установлен";
}
