#pragma once
// The regions of "GEO_BORDER" in memory: one entry per row with a world_region, by ascending id,
// and the look-ups between id, ICAO region code and ISO code.

#include "Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db { class TPSQLQuery; }

// The row "Весь мир": as a region all regions, as an entry of a region list every row.
inline constexpr std::int32_t AllRegionsId = 15000;

struct TRegionCacheEntry {
    std::int32_t Id = 0;
    std::string WorldRegion, IsoCode, Name;   // trimmed
};
extern std::vector<TRegionCacheEntry> RegionCache;

// Fills the cache afresh from the database; the query is closed and its SQL cleared.
void LoadRegionCache(db::TPSQLQuery& query);
// The id of the first region whose world_region is the code; null for an empty code. Without a
// match and with `firstIfAbsent`, the first region's id (null when the cache is empty).
db::Variant RegionIdByCode(const std::string& code, bool firstIfAbsent = false);
// The id of the first region whose ISO code (txt_code) is the code; null when none.
db::Variant RegionIdByIso(const std::string& code);
// Two characters: the start of the region's world_region padded with blanks; two blanks for a
// null id or one not in the cache.
std::string RegionCode(const db::Variant& id);
// "UX : Зоревия", or "?? : не установлен" for a null id or one not in the cache.
std::string RegionText(const db::Variant& id);
