// The airways of an ARINC 424 import: each batch is one route, matched with the route of its
// designator stored for its date; its segment rows are reused in order, added or deleted so that the
// route has one row per fix, and written. Also what the later kinds share: the vertical limits, the
// points by identifier and region, and the code-list ids.
#include "uArincToDB.h"

#include "uArincToDBFields.h"

#include "DomainLoader.h"

#include <algorithm>
#include <cmath>
#include <charconv>

using namespace arincimport;

namespace {

constexpr TArincTriggerSet kRouteTables[] = {
    {"en_route_rte", "enr", 255}, {"rte_seg", "rte", 255}, {"rte_seg_use", "rteu", 255}, {"rte_seg_use_lvl", "rtel", 255}};

// One position of a route: its rte_seg row and its point.
struct RoutePosition {
    // Zero means that no stored row fell to this position; WriteRoute then inserts one and puts
    // its id here.
    std::int32_t segment = 0;
    // Zero stands for a fix that was not found. The segment loop skips such a position, and the
    // end row writes it as null.
    std::int32_t point = 0;
    // Variation at this fix. It turns magnetic tracks into true ones: the forward track uses its
    // own position's value, the reverse track that of the next position.
    double magVar = 0;
};

// What the records of a route give the route row.
struct RouteValues {
    std::string designator;
    db::TDateTime date = 0;
    std::string airac;
    std::string locations;
    std::int32_t upper = 0;
    std::int32_t lower = 0;
};

// The route values of the records in use (all but the last), numbering those records.
RouteValues gatherRoute(std::span<TEnrouteSegment> records) {
    RouteValues v;
    // Starting from today means that only an earlier validity date can replace it, and the
    // earliest one wins together with its cycle. With records valid since 40 and 12 days ago the
    // route gets the date of 40 days ago; with none before today it keeps today and an empty
    // airac.
    v.date = today();
    // Marks the first record in use, which gives the designator and seeds the lower limit. Without
    // the seed the minimum would be taken against the initial 0 and could never rise above it.
    bool first = true;
    std::int32_t sequence = 0;
    // Written as k + 1 < size() because size() - 1 would wrap round on an empty span. A batch of
    // one record yields no segment at all.
    for (std::size_t k = 0; k + 1 < records.size(); ++k) {
        TEnrouteSegment& r = records[k];
        if (r.used != 1) continue;
        if (first) v.designator = fieldText(r.designator, sizeof r.designator);
        if (const std::optional<db::TDateTime> date = dateOf(r.validFrom); date && *date < v.date) {
            v.date = *date;
            v.airac = fieldText(r.airac, sizeof r.airac);
        }
        // The slash is part of the text searched for, so a code is compared up to its end. Regions
        // UU, UL, UU build "UU/UL/", and the second UU adds nothing.
        const std::string location = fieldText(r.regionCode, sizeof r.regionCode) + "/";
        if (v.locations.find(location) == std::string::npos) v.locations += location;
        v.upper = std::max(v.upper, r.limits.upper);
        // The route's lower limit is the lowest of its segments'.
        v.lower = first ? r.limits.lower : std::min(v.lower, r.limits.lower);
        // Numbers run from 1 without gaps over the records in use, whatever was skipped between
        // them; WriteRoute gives the end row the number after the last one.
        r.seqNr = ++sequence;
        // Cleared here and set again by WriteRoute once the start fix has been found.
        r.start.id = 0;
        first = false;
    }
    // Drops the closing slash: "UU/UL/" becomes "UU/UL". A lone "/", left by records without a
    // region, stays, and WriteRoute does not count it as several locations.
    if (v.locations.size() > 1) v.locations.pop_back();
    std::erase(v.locations, '_');
    return v;
}

// Both an id of 0 (nothing found) and a limit of 0 (nothing given) have to reach the database as
// null, not as a number.
db::Variant positive(std::int32_t value) { return value > 0 ? db::Variant(value) : db::Variant(); }

} // namespace

// ---- What the kinds share -------------------------------------------------------------------------

db::Variant TArincImportDB::CodeId(const std::string& domain, const std::string& code) {
    // Each domain is loaded on its first use and then answered from mDomains. The loading goes
    // through mQuery because callers ask for codes while the statement in mWork is only partly
    // bound.
    auto found = mDomains.find(domain);
    if (found == mDomains.end()) {
        found = mDomains.emplace(domain, TZevuDomain{}).first;
        LoadDomain(mQuery, domain, found->second, true);
    }
    return idOf(code, found->second);
}

// Our catalogue writes the performance as "RNPn".
db::Variant TArincImportDB::RnpId(double value) {
    if (value <= 0) return {};
    // The shortest form of a double takes at most 24 characters, so 32 are enough and the error
    // code of to_chars needs no check.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;   // 5 as 5, 2.5 as 2.5
    return CodeId("CODE_RNP", "RNP" + std::string(text, end));
}

// The points of a region are read once per block: a route or procedure names many of them.
std::optional<TArincImportDB::FoundPoint> TArincImportDB::FindSignificantPoint(const std::string& ident,
                                                                               const std::string& region) {
    if (ident.empty()) return std::nullopt;
    auto points = mPointsByRegion.find(region);
    if (points == mPointsByRegion.end()) {
        // The entry is made before the rows are read, so a region without points leaves an empty
        // map and is not queried again.
        points = mPointsByRegion.emplace(region, std::map<std::string, FoundPoint>{}).first;
        mLookup.setSql("SELECT trim(p.code_id), p.id, p.val_mag_var FROM vsign_point p JOIN \"GEO_BORDER\" b "
                       "ON b.id = p.border WHERE trim(b.world_region) = :region AND p.code_id IS NOT NULL ORDER BY p.id");
        mLookup.ParamByName("region").setAsString(region);
        // Rows come in id order and try_emplace keeps what is already there, so of several points
        // with one identifier the lowest id is used.
        for (mLookup.Open(); !mLookup.Eof(); mLookup.Next())
            points->second.try_emplace(mLookup.Fields(0).AsString(),
                                       FoundPoint{mLookup.Fields(1).AsInteger(), mLookup.Fields(2).AsFloat()});
        mLookup.Close();
    }
    const auto found = points->second.find(ident);
    if (found == points->second.end()) return std::nullopt;
    return found->second;
}

// Stricter than FindSignificantPoint, since an empty region is refused too. The result is a
// Variant, null when there is no point, so that it can be bound to a parameter directly.
db::Variant TArincImportDB::FindProcedurePoint(const std::string& ident, const std::string& region) {
    if (ident.empty() || region.empty()) return {};
    const std::optional<FoundPoint> point = FindSignificantPoint(ident, region);
    return point ? db::Variant(point->id) : db::Variant();
}

// Binds one limit as value, unit and reference code to the three named parameters. The level text
// decides whether the value comes from its own digits or from the metres passed in.
void TArincImportDB::SetLevelParams(db::TPSQLQuery& query, const std::string& levelText, std::int32_t reference,
                                    std::int32_t value, const char* valueParam, const char* unitParam,
                                    const char* codeParam) {
    if (levelText.starts_with("FL")) {
        // "FL195" gives 195 with the unit FL, and the value argument is ignored. A bare "FL" gives
        // an empty string here, since substr accepts a position equal to the length, and is
        // written as 0.
        const std::string digits = levelText.substr(2, 3);
        const bool number = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        query.ParamByName(valueParam).setAsInteger(number ? std::stoi(digits) : 0);
        query.ParamByName(unitParam).setValue(CodeId("UOM_DIST_VER", "FL"));
    } else {
        query.ParamByName(valueParam).setAsInteger(value);
        query.ParamByName(unitParam).setValue(CodeId("UOM_DIST_VER", "M"));
    }
    // Indexed by reference - 1, so references 1 to 4 pick an entry and a higher one leaves the
    // code null.
    static constexpr const char* kReferences[] = {"HEI", "QNH", "QFE", "W84"};
    // The first letter can overrule the reference: a text such as "GND" or "UNL" is coded ALT
    // whatever the reference says, while "FL195" with reference 2 is coded QNH. The blank for an
    // empty text matches none of the letters, so only the reference counts then.
    const char letter = levelText.empty() ? ' ' : levelText[0];
    if (reference <= 0 || letter == 'G' || letter == 'S' || letter == 'U')
        query.ParamByName(codeParam).setValue(CodeId("CODE_DIST_VER", "ALT"));
    else if (reference <= 4)
        query.ParamByName(codeParam).setValue(CodeId("CODE_DIST_VER", kReferences[reference - 1]));
    else
        query.ParamByName(codeParam).Clear();
}

// The statement in the query must already be set and must name all six parameters used here, as
// the update in WriteSegment does.
void TArincImportDB::SetLimitsParams(db::TPSQLQuery& query, const TVerticalLimits& limits) {
    SetLevelParams(query, fieldText(limits.upperText, sizeof limits.upperText), limits.upperReference, limits.upper,
                   "upper", "uomupper", "codeupper");
    SetLevelParams(query, fieldText(limits.lowerText, sizeof limits.lowerText), limits.lowerReference, limits.lower,
                   "lower", "uomlower", "codelower");
}

// ---- Routes -------------------------------------------------------------------------------------

void TArincImportDB::BeginRoutes() { PrepareBlock(Kind::Routes, kRouteTables, [] {}); }

void TArincImportDB::EndRoutes() { EndBlock(Kind::Routes); }

void TArincImportDB::WriteRoutes(std::span<TEnrouteSegment> records) {
    if (!HasDatabase() || records.empty()) return;
    InRecordGroup("en_route_rte", fieldText(records.front().designator, sizeof records.front().designator),
                  [&] { WriteRoute(records); });
}

void TArincImportDB::WriteRoute(std::span<TEnrouteSegment> records) {
    // Must come first: it also numbers the records and clears their start ids, which the steps
    // below rely on.
    const RouteValues values = gatherRoute(records);
    // One position per record is enough, because the last record supplies no segment and leaves
    // room for the end fix. Four records with the first three in use need three start rows and one
    // end row.
    std::vector<RoutePosition> positions(records.size());

    // The stored route of the designator valid on the date; an open end of its period holds.
    db::Variant routeId;
    mWork.setSql("SELECT s.id, s.route, p.id FROM rte_seg s JOIN en_route_rte r ON r.id = s.route "
                 "LEFT JOIN significant_point p ON p.id = s.point WHERE r.txt_desig = :desig "
                 "AND (r.data_wef IS NULL OR r.data_wef <= :sdate) AND (r.data_til IS NULL OR r.data_til >= :sdate) "
                 "ORDER BY s.id");
    mWork.ParamByName("desig").setAsString(values.designator);
    mWork.ParamByName("sdate").setAsDate(values.date);
    mWork.Open();
    // Ids are only collected while the result is open; the deletes reuse mWork, and setting their
    // SQL inside the loop would replace the query being read.
    std::vector<std::int32_t> surplus;
    for (std::size_t row = 0; !mWork.Eof(); ++row, mWork.Next()) {
        if (routeId.isNull()) routeId = mWork.Fields(1).AsInteger();
        // Stored rows fill the positions from the front in id order. With five stored rows and
        // four records the fifth becomes surplus; with two stored rows the last two positions keep
        // segment 0 and get new rows below.
        if (row < positions.size()) positions[row] = {mWork.Fields(0).AsInteger(), mWork.Fields(2).AsInteger(), 0};
        else surplus.push_back(mWork.Fields(0).AsInteger());
    }
    mWork.Close();
    for (const std::int32_t id : surplus) {
        mWork.setSql("DELETE FROM rte_seg WHERE id = :id");
        mWork.ParamByName("id").setAsInteger(id);
        mWork.ExecSQL();
    }

    // Both statements share the parameters bound after the branch; only the insert has :desig. The
    // update leaves the stored designator and end date as they are.
    if (routeId.isNull()) {
        routeId = LookupId(1, {});
        mWork.setSql(std::string("INSERT INTO en_route_rte (id, txt_desig, airac, data_wef, data_til, txt_loc_desig, "
                                 "val_upper_m, val_lower_m, mode, valid) VALUES (:id, :desig, :airac, :sdate, ") +
                     kOpenEndDate + ", :locdesig, :upper, :lower, 'W', 'Y')");
        mWork.ParamByName("desig").setAsString(fieldText(records.front().designator, sizeof records.front().designator));
    } else {
        mWork.setSql("UPDATE en_route_rte SET airac = :airac, data_wef = :sdate, txt_loc_desig = :locdesig, "
                     "val_upper_m = :upper, val_lower_m = :lower, mode = 'W', valid = 'Y' WHERE id = :id");
    }
    mWork.ParamByName("airac").setValue(LookupId(5, values.airac));
    mWork.ParamByName("sdate").setAsDate(values.date);
    // The list is cut to 48 bytes. Sixteen two-letter regions with their slashes take 47 and still
    // fit; a seventeenth would make 50.
    mWork.ParamByName("locdesig").setAsString(values.locations.substr(0, 48));
    mWork.ParamByName("upper").setAsInteger(values.upper);
    mWork.ParamByName("lower").setAsInteger(values.lower);
    mWork.ParamByName("id").setValue(routeId);
    mWork.ExecSQL();

    // Missing rows are inserted as bare placeholders, so that everything after this point can be
    // an UPDATE by id for old and new rows alike.
    for (RoutePosition& position : positions) {
        if (position.segment != 0) continue;
        position.segment = std::int32_t(LookupId(1, {}).toInt64());
        mWork.setSql("INSERT INTO rte_seg (id, route, seqnr, point) VALUES (:id, :route, 0, NULL)");
        mWork.ParamByName("id").setAsInteger(position.segment);
        mWork.ParamByName("route").setValue(routeId);
        mWork.ExecSQL();
    }

    // Every fix is looked up, so that a route whose fixes changed gets the new ones.
    const bool severalLocations = values.locations.find('/') != std::string::npos && values.locations.find('/') > 1;
    // Indexes of the records in use. The n-th entry belongs to positions[n], which keeps the rows
    // contiguous even where records are skipped.
    std::vector<std::size_t> inUse;
    for (std::size_t k = 0; k + 1 < records.size(); ++k) {
        TEnrouteSegment& r = records[k];
        if (r.used != 1) continue;
        // Taken before the push_back below, while the size is still the index of the next unfilled
        // position.
        RoutePosition& position = positions[inUse.size()];
        inUse.push_back(k);
        const std::optional<FoundPoint> fix =
            FindSignificantPoint(fieldText(r.start.ident, sizeof r.start.ident), fieldText(r.start.region, sizeof r.start.region));
        position.point = fix ? fix->id : 0;
        position.magVar = fix ? fix->magVar : 0;
        if (!fix)
            LogError(102, "en_route_rte", "Сегмент № " + std::to_string(k + 1) + " Точка не найдена : " + fixText(r.start));
    }
    if (inUse.empty()) return;
    // The end row: the end fix of the last segment, null when it is not found.
    const TEnrouteSegment& last = records[inUse.back()];
    // The last record is never counted in, so inUse is at least one shorter than positions and the
    // row for the end fix exists.
    RoutePosition* end = inUse.size() < positions.size() ? &positions[inUse.size()] : nullptr;
    if (end) {
        const std::optional<FoundPoint> fix =
            FindSignificantPoint(fieldText(last.end.ident, sizeof last.end.ident), fieldText(last.end.region, sizeof last.end.region));
        end->point = fix ? fix->id : 0;
        end->magVar = fix ? fix->magVar : 0;
    }
    // A second pass is needed because each segment takes the variation of the fix after it, which
    // is known only once all the points have been looked up.
    for (std::size_t at = 0; at < inUse.size(); ++at) {
        TEnrouteSegment& r = records[inUse[at]];
        const RoutePosition& position = positions[at];
        if (position.point == 0) continue;
        r.id = position.segment;
        r.start.id = position.point;
        r.start.magVar = position.magVar;
        const double endMagVar = at + 1 < positions.size() ? positions[at + 1].magVar : 0;
        WriteSegment(r, endMagVar, severalLocations);
    }
    if (end) {
        mWork.setSql("UPDATE rte_seg SET seqnr = :seqnr, point = :point, valid = 'Y' WHERE id = :id");
        // The end row continues the numbering: after segments 1 to 3 it gets 4.
        mWork.ParamByName("seqnr").setAsInteger(last.seqNr + 1);
        mWork.ParamByName("point").setValue(positive(end->point));
        mWork.ParamByName("id").setAsInteger(end->segment);
        mWork.ExecSQL();
    }
}

// Fills a row that already exists. The record must carry its row id, sequence number, start point
// and variation, which WriteRoute and gatherRoute have set.
void TArincImportDB::WriteSegment(const TEnrouteSegment& r, double endMagVar, bool severalLocations) {
    mWork.setSql(
        "UPDATE rte_seg SET border = :border, seqnr = :seqnr, point = :point, code_type = :ctype, code_rnp = :rnp, "
        "code_lvl = :lvl, code_class_acft = :cls, code_intl = :intl, code_civ = :civ, val_wid = :wid, uom_wid = :uomwid, "
        "val_len = :len, uom_dist = :uomdist, val_true_track = :truetrack, val_revers_true_track = :revtrue, "
        "val_mag_track = :magtrack, val_revers_mag_track = :revmag, val_dist_ver_upper = :upper, "
        "uom_dist_ver_upper = :uomupper, code_dist_ver_upper = :codeupper, val_dist_ver_lower = :lower, "
        "uom_dist_ver_lower = :uomlower, code_dist_ver_lower = :codelower, val_dist_ver_mnm = :mnm, "
        "uom_dist_ver_mnm = :uommnm, valid = 'Y' WHERE id = :id");
    const std::string region = fieldText(r.start.region, sizeof r.start.region);
    // A border already set in the record wins; otherwise it is looked up by the region of the
    // start fix, and without a region it stays null.
    mWork.ParamByName("border").setValue(r.border != 0 ? db::Variant(r.border)
                                         : region.empty() ? db::Variant() : LookupId(4, region));
    mWork.ParamByName("seqnr").setAsInteger(r.seqNr);
    mWork.ParamByName("point").setAsInteger(r.start.id);
    mWork.ParamByName("ctype").setValue(CodeId("CODE_TYPE_RTE", "CONV"));
    mWork.ParamByName("rnp").setValue(RnpId(r.widthNm));
    // A zero byte means no letter was given. Both that and a letter the code list does not know
    // fall back to "B", so the level is not left null for want of a match.
    const char letter = r.limits.tail[15];
    const db::Variant level = letter ? CodeId("CODE_LVL", std::string(1, letter)) : db::Variant();
    mWork.ParamByName("lvl").setValue(level.isNull() ? CodeId("CODE_LVL", "B") : level);
    mWork.ParamByName("cls").setValue(CodeId("CODE_CLASS_ACFT", "ALL"));
    mWork.ParamByName("intl").setValue(CodeId("CODE_INTL_RTE", severalLocations ? "D" : "I"));
    mWork.ParamByName("civ").setValue(CodeId("CODE_MIL", "CIVIL"));
    // One nautical mile is 1852 m, so this converts to metres rounded to the nearest ten: 5 gives
    // 926 and then 9260, while 4 gives 740.8, rounded to 741, and then 7410.
    if (r.widthNm > 0) mWork.ParamByName("wid").setAsFloat(std::round(r.widthNm * 185.2) * 10);
    else mWork.ParamByName("wid").Clear();
    mWork.ParamByName("uomwid").setValue(CodeId("UOM_DIST_HORZ", "M"));
    mWork.ParamByName("len").setAsFloat(r.lengthKm);
    mWork.ParamByName("uomdist").setValue(CodeId("UOM_DIST_HORZ", "KM"));
    // All four are set to null first, because the branches below bind just the directions that the
    // segment allows and for which a track is given.
    for (const char* name : {"truetrack", "revtrue", "magtrack", "revmag"}) mWork.ParamByName(name).Clear();
    const bool forward = r.direction == kAlongRoute || r.direction == kBothWays;
    const bool backward = r.direction == kAgainstRoute || r.direction == kBothWays;
    // A track of -1 means not given; 0 is a real bearing and is written.
    if (forward && r.track != -1) {
        mWork.ParamByName("truetrack").setAsFloat(AddBearing(r.start.magVar, r.track));
        mWork.ParamByName("magtrack").setAsInteger(r.track);
    }
    if (backward && r.reverseTrack != -1) {
        // The reverse track starts at the far fix, so the variation of that end applies, not that
        // of the start.
        mWork.ParamByName("revtrue").setAsFloat(AddBearing(endMagVar, r.reverseTrack));
        mWork.ParamByName("revmag").setAsInteger(r.reverseTrack);
    }
    SetLimitsParams(mWork, r.limits);
    std::int32_t minimum = 0;
    // routeData is raw storage, so the number is copied out bytewise; reading it through a cast
    // pointer could break alignment and aliasing rules.
    std::memcpy(&minimum, r.limits.routeData, sizeof minimum);
    mWork.ParamByName("mnm").setValue(positive(minimum));
    mWork.ParamByName("uommnm").setValue(CodeId("UOM_DIST_VER", "M"));
    mWork.ParamByName("id").setAsInteger(r.id);
    mWork.ExecSQL();
}
