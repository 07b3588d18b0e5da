// The ILS and MLS of an ARINC 424 import: a raw batch finds each stored system with its two
// components and the runway direction it serves and reserves ids for what is new; each decoded
// system writes its row and its components.
#include "uArincToDB.h"

#include "uArincToDBFields.h"

#include "Database.h"

#include <algorithm>

using namespace arincimport;

namespace {

// State of an entry whose rows are already in the database. The other two states set here are 0
// for a system found in the database, which is updated, and 1 for a new one, which is inserted.
constexpr std::uint8_t kWritten = 255;

// The system's own table comes first and its two component tables follow; PrepareLandingAids hands
// the whole set to PrepareBlock.
constexpr TArincTriggerSet kIlsTables[] = {{"ils", "ils", 255}, {"ils_gp", "ilsg", 255}, {"ils_llz", "ilsl", 255}};
constexpr TArincTriggerSet kMlsTables[] = {{"mls", "mls", 255}, {"mls_azimuth", "mlsa", 255}, {"mls_elevation", "mlse", 255}};

// Decides in WriteIls whether a glide path is written or a stored one deleted. A category outside
// these three, even an unknown character, counts as having a glide path.
bool withoutGlidePath(char category) { return category == '0' || category == 'A' || category == 'F'; }

// Maps the record's category character to the code looked up in mLandingCategories. Whatever is
// not '1', '2' or '3' becomes NOCAT, so '0' and 'F' give the same code and the result is never
// null.
const char* categoryCode(char category) {
    switch (category) {
    case '1': return "I";
    case '2': return "II";
    case '3': return "III";
    default: return "NOCAT";
    }
}

// The ils row holds no identifier: that is code_id of its localizer, which is why PrepareIls
// searches through ils_llz.
const char* kIlsInsert = "INSERT INTO ils (id, adhp, rwydir, code_cat, mode, valid) VALUES (:id, :adhp, :rwydir, :cat, 'W', 'Y')";
// The updates have no parameters for the parent id or the identifier, so the writers bind those
// for an insert alone. The parameter names here must stay in step with the writers.
const char* kIlsUpdate = "UPDATE ils SET code_cat = :cat, rwydir = :rwydir, mode = 'W', valid = 'Y' WHERE id = :id";
const char* kLocalizerInsert =
    "INSERT INTO ils_llz (id, ils, code_id, val_freq, uom_freq, val_mag_brg, val_true_brg, val_wid_course, geo_lat, "
    "geo_long, valid) VALUES (:id, :ils, :codeid, :freq, :uomfreq, :magbrg, :truebrg, :wid, :lat, :lng, 'Y')";
const char* kLocalizerUpdate =
    "UPDATE ils_llz SET val_freq = :freq, uom_freq = :uomfreq, val_mag_brg = :magbrg, val_true_brg = :truebrg, "
    "val_wid_course = :wid, geo_lat = :lat, geo_long = :lng, valid = 'Y' WHERE id = :id";
const char* kGlidePathInsert =
    "INSERT INTO ils_gp (id, ils, val_slope, val_rdh, uom_rdh, geo_lat, geo_long, val_elev, uom_elev, valid) "
    "VALUES (:id, :ils, :slope, :rdh, :uomrdh, :lat, :lng, :elev, :uomelev, 'Y')";
const char* kGlidePathUpdate =
    "UPDATE ils_gp SET val_slope = :slope, val_rdh = :rdh, uom_rdh = :uomrdh, geo_lat = :lat, geo_long = :lng, "
    "val_elev = :elev, uom_elev = :uomelev, valid = 'Y' WHERE id = :id";
// Unlike ils, the mls row carries the identifier itself, so an MLS can be found even when both of
// its components are missing.
const char* kMlsInsert =
    "INSERT INTO mls (id, adhp, rwydir, code_id, code_cat, code_channel, code_mil, mode, valid) "
    "VALUES (:id, :adhp, :rwydir, :codeid, :codecat, :channel, :mil, 'W', 'Y')";
const char* kMlsUpdate = "UPDATE mls SET rwydir = :rwydir, code_cat = :codecat, code_channel = :channel, code_mil = :mil, "
                         "mode = 'W', valid = 'Y' WHERE id = :id";
const char* kAzimuthInsert =
    "INSERT INTO mls_azimuth (id, mls, code_type, val_true_brg, val_mag_brg, geo_lat, geo_long, val_angle_prop_left, "
    "val_angle_prop_right, val_angle_cover_left, val_angle_cover_right, valid) VALUES (:id, :mls, :type, :truebrg, "
    ":magbrg, :lat, :lng, :propleft, :propright, :coverleft, :coverright, 'Y')";
const char* kAzimuthUpdate =
    "UPDATE mls_azimuth SET code_type = :type, val_true_brg = :truebrg, val_mag_brg = :magbrg, geo_lat = :lat, "
    "geo_long = :lng, val_angle_prop_left = :propleft, val_angle_prop_right = :propright, "
    "val_angle_cover_left = :coverleft, val_angle_cover_right = :coverright, valid = 'Y' WHERE id = :id";
const char* kElevationInsert =
    "INSERT INTO mls_elevation (id, mls, val_angle_nml, val_angle_mnm, val_angle_span, geo_lat, geo_long, val_elev, "
    "uom_elev, valid) VALUES (:id, :mls, :angnom, :angmin, :angspan, :lat, :lng, :elev, :uomelev, 'Y')";
const char* kElevationUpdate =
    "UPDATE mls_elevation SET val_angle_nml = :angnom, val_angle_mnm = :angmin, val_angle_span = :angspan, "
    "geo_lat = :lat, geo_long = :lng, val_elev = :elev, uom_elev = :uomelev, valid = 'Y' WHERE id = :id";

} // namespace

// What the ILS and the MLS preparation differ in.
struct TArincImportDB::LandingAidKind {
    Kind kind;
    std::span<const TArincTriggerSet> tables;
    bool localizers;                 // the records with 'I' in column 13
    // Points to the member list to fill, mIls or mMls, so that one preparation serves both kinds.
    TArrayPrepareAdhpObject TArincImportDB::*list;
    // PrepareLandingAids reads the columns by position: 0 system, 1 first component, 2 second
    // component, 3 direction id, 4 its designator, 5 variation. The statement must also take :adhp
    // and :sign.
    const char* select;              // ids of the system and its components, its direction and desig, the variation
};

// Linear search by ICAO code, then by identifier, adding whatever is missing. A system repeated
// before it is written gets its existing entry back, and the later record then overwrites what was
// prepared.
TLandingAidIndex TArincImportDB::FindOrAddLandingAid(TArrayPrepareAdhpObject& list, const std::string& icao,
                                                     const std::string& ident) {
    auto adhp = std::find_if(list.begin(), list.end(), [&](const TPrepareAdhpObject& a) { return a.icao == icao; });
    if (adhp == list.end()) {
        // The aerodrome starts with a null id, which tells PrepareLandingAids that it has yet to
        // be looked up.
        list.push_back({db::Variant(), icao, {}});
        adhp = list.end() - 1;
    }
    auto& systems = adhp->systems;
    // Written entries are passed over, so a system that is prepared again after its writing gets a
    // fresh entry instead of changing the finished one.
    auto system = std::find_if(systems.begin(), systems.end(),
                               [&](const TReferenceRecord& r) { return r.state != kWritten && r.ident == ident; });
    if (system == systems.end()) {
        TReferenceRecord added;
        added.ident = ident;
        systems.push_back(added);
        system = systems.end() - 1;
    }
    // Positions are returned rather than pointers, because a later push_back may move the
    // elements.
    return {int(adhp - list.begin()), int(system - systems.begin())};
}

// The read-only counterpart of FindOrAddLandingAid: it adds nothing, and it does not skip written
// entries, which LandingAidToWrite filters out itself.
TLandingAidIndex TArincImportDB::FindLandingAid(const TArrayPrepareAdhpObject& list, const std::string& icao,
                                                const std::string& ident) {
    const auto adhp = std::find_if(list.begin(), list.end(), [&](const TPrepareAdhpObject& a) { return a.icao == icao; });
    if (adhp == list.end()) return {};
    const auto system = std::find_if(adhp->systems.begin(), adhp->systems.end(),
                                     [&](const TReferenceRecord& r) { return r.ident == ident; });
    // The aerodrome is known but the system is not: the negative system index is what
    // LandingAidToWrite tests for.
    if (system == adhp->systems.end()) return {int(adhp - list.begin()), -1};
    return {int(adhp - list.begin()), int(system - adhp->systems.begin())};
}

// Returns the lowest id among the aerodrome's directions with this designator, or 0 when there is
// none; the row writers turn that 0 into null. It reuses mLookup, so a caller must have read and
// closed its own result first.
std::int32_t TArincImportDB::FindRunwayDirection(const db::Variant& adhp, const std::string& designator) {
    mLookup.setSql("SELECT D.id FROM rwy_direction D JOIN rwy R ON D.rwy = R.id WHERE R.adhp = :adhp "
                   "AND D.txt_desig = :rwydir ORDER BY D.id LIMIT 1");
    mLookup.ParamByName("adhp").setValue(adhp);
    mLookup.ParamByName("rwydir").setAsString(designator);
    mLookup.Open();
    const std::int32_t id = mLookup.IsEmpty() ? 0 : mLookup.Fields(0).AsInteger();
    mLookup.Close();
    return id;
}

// Runs inside PrepareBlock over the raw groups and leaves one entry per system in the kind's list,
// with ids, state and runway direction ready for the decoded record that is written later.
void TArincImportDB::PrepareLandingAids(const gev424::TArincObjects& batch, const LandingAidKind& kind) {
    if (!HasDatabase()) return LogError(101, "ils,mls", "База закрыта");
    PrepareBlock(kind.kind, kind.tables, [&] {
        TArrayPrepareAdhpObject& list = this->*kind.list;
        for (const gev424::TArincObject& group : batch) {
            // The first record of a group is enough here: identifier, aerodrome and runway are all
            // taken from it.
            const char* raw = group.records[0];
            // Index 12 is column 13. ILS and MLS groups may come in one batch, and each
            // preparation passes over the other's.
            if ((raw[12] == 'I') != kind.localizers) continue;
            const TLandingAidIndex at = FindOrAddLandingAid(list, columns(raw, 7, 10), columns(raw, 14, 17));
            TPrepareAdhpObject& adhp = list[std::size_t(at.adhp)];
            // The id is looked up once per aerodrome and then reused by its other systems; an
            // aerodrome that was not found is tried again with its next record.
            if (adhp.adhp.isNull()) adhp.adhp = LookupId(6, adhp.icao);
            // The entry stays in the list without ids. LandingAidToWrite turns it away because the
            // aerodrome id is still null.
            if (adhp.adhp.isNull()) continue;
            TReferenceRecord& entry = adhp.systems[std::size_t(at.system)];
            const std::string runway = columns(raw, 28, 32);
            // Drops the two-character prefix: "RW09L" gives "09L" and "RW27" gives "27". A field
            // of two characters or fewer gives an empty designator.
            const std::string designator = runway.size() > 2 ? runway.substr(2) : std::string();
            mLookup.setSql(kind.select);
            mLookup.ParamByName("adhp").setValue(adhp.adhp);
            mLookup.ParamByName("sign").setAsString(entry.ident);
            mLookup.Open();
            if (!mLookup.IsEmpty()) {
                entry.state = 0;
                entry.id = mLookup.Fields(0).Value();
                // The components come from left joins, so a null id means the stored system lacks
                // that component. The flags are kept apart from the ids because a missing
                // component receives a reserved id below.
                entry.storedFirst = !mLookup.Fields(1).IsNull();
                entry.storedSecond = !mLookup.Fields(2).IsNull();
                entry.first = mLookup.Fields(1).Value();
                entry.second = mLookup.Fields(2).Value();
                // The stored direction is kept when its designator still matches the record. With
                // "09L" stored and "RW27" in the record, the entry gets -1, meaning search again,
                // as opposed to 0, meaning none was found.
                const bool sameDirection = !mLookup.Fields(3).IsNull() && mLookup.Fields(4).AsTrimmed() == designator;
                entry.rwydir = sameDirection ? mLookup.Fields(3).AsInteger() : -1;
                // The MLS statement selects NULL in this column, so an MLS entry gets 0 here; its
                // azimuth uses the variation from the record instead.
                entry.magVar = FieldAsFloat(mLookup.Fields(5).Value(), 0);
                // Everything needed has been copied out by now. The result has to be closed before
                // FindRunwayDirection puts its own statement into mLookup.
                mLookup.Close();
                if (!entry.storedFirst) entry.first = LookupId(2, {});
                if (!entry.storedSecond) entry.second = LookupId(2, {});
                // Replaces the -1 mark, so that afterwards rwydir is either a real id or 0. A
                // changed runway that the database lacks therefore clears the stored reference.
                if (entry.rwydir < 0) entry.rwydir = FindRunwayDirection(adhp.adhp, designator);
                continue;
            }
            mLookup.Close();
            // Nothing is stored under this identifier: the system and both components get new ids
            // now, even if the record later turns out to have no glide path and its id goes
            // unused.
            entry.state = 1;
            entry.storedFirst = entry.storedSecond = false;
            entry.id = LookupId(1, {});
            entry.first = LookupId(2, {});
            entry.second = LookupId(2, {});
            entry.rwydir = FindRunwayDirection(adhp.adhp, designator);
            // A new ILS takes its aerodrome's variation, as a stored one does.
            entry.magVar = kind.localizers ? AerodromeMagVar(adhp.adhp) : 0;
        }
    });
}

// Falls back to 0 when the aerodrome has no row or no variation, which leaves the true bearing
// computed without a correction.
double TArincImportDB::AerodromeMagVar(const db::Variant& adhp) {
    mLookup.setSql("SELECT val_mag_var FROM ad_hp WHERE id = :id");
    mLookup.ParamByName("id").setValue(adhp);
    mLookup.Open();
    const double variation = mLookup.IsEmpty() ? 0 : FieldAsFloat(mLookup.Fields(0).Value(), 0);
    mLookup.Close();
    return variation;
}

// The prepared system that a decoded record names, while it is still to be written; a missing one
// is logged.
std::pair<TPrepareAdhpObject*, TReferenceRecord*> TArincImportDB::LandingAidToWrite(
    TArrayPrepareAdhpObject& list, const std::string& icao, const std::string& ident, const char* object,
    const char* notFound) {
    const TLandingAidIndex at = FindLandingAid(list, icao, ident);
    // A decoded system that was never prepared is reported with its aerodrome and identifier, and
    // the caller gets a pair of null pointers.
    if (at.system < 0) {
        LogError(102, object, notFound + icao + " " + ident);
        return {};
    }
    TPrepareAdhpObject& adhp = list[std::size_t(at.adhp)];
    TReferenceRecord& entry = adhp.systems[std::size_t(at.system)];
    // These two cases end quietly, without a log entry: the aerodrome is not in the database, or
    // the system has already been written.
    if (adhp.adhp.isNull() || entry.state == kWritten) return {};
    // The pointers lead into the list itself, so they hold until the list is changed; the writers
    // use them within one call.
    return {&adhp, &entry};
}

// Gives null when the list lacks the code, so an ILS is still written without a category;
// WriteMlsRow is stricter.
db::Variant TArincImportDB::LandingAidCategory(char category) { return idOf(categoryCode(category), mLandingCategories); }

// ---- ILS ----------------------------------------------------------------------------------------

void TArincImportDB::PrepareIls(const gev424::TArincObjects& batch) {
    // The condition on L.code_id drops an ILS that has no localizer row, despite the left join. A
    // stored ILS found here therefore has its localizer, and WriteLocalizer can choose insert or
    // update by the system's state alone.
    PrepareLandingAids(batch, {Kind::Ils, kIlsTables, true, &TArincImportDB::mIls,
                               "SELECT I.id, L.id, G.id, D.id, D.txt_desig, A.val_mag_var FROM ils I "
                               "LEFT JOIN ils_llz L ON L.ils = I.id LEFT JOIN ils_gp G ON G.ils = I.id "
                               "LEFT JOIN rwy_direction D ON D.id = I.rwydir LEFT JOIN ad_hp A ON A.id = I.adhp "
                               "WHERE I.adhp = :adhp AND L.code_id = :sign ORDER BY I.id LIMIT 1"});
}

// Writes the ils row first, since its components refer to its id, then the localizer, then the
// glide path according to the category.
void TArincImportDB::WriteIls(const TArincIlsRecord& record) {
    if (!HasDatabase()) return;
    const std::string icao = fieldText(record.aerodrome, sizeof record.aerodrome);
    const std::string ident = fieldText(record.localizer, sizeof record.localizer);
    const auto [adhpAt, entryAt] = LandingAidToWrite(mIls, icao, ident, "ils", "ILS не найден : ");
    if (!entryAt) return;
    TPrepareAdhpObject& adhp = *adhpAt;
    TReferenceRecord& entry = *entryAt;
    const bool glidePath = !withoutGlidePath(record.category);
    InRecordGroup("ils", icao + " " + ident, [&] {
        const bool insert = entry.state == 1;
        WriteIlsRow(adhp, entry, record.category, insert);
        WriteLocalizer(entry, record, insert);
        if (glidePath) {
            // A stored ILS may have had no glide path before; its row is then inserted with the id
            // reserved during preparation, while the ILS itself is updated.
            WriteGlidePath(entry, record, insert || !entry.storedSecond);
        } else if (entry.storedSecond) {
            // The category now says there is no glide path, so the stored one is removed rather
            // than left beside the new data.
            mWork.setSql("DELETE FROM ils_gp WHERE id = :id");
            mWork.ParamByName("id").setValue(entry.second);
            mWork.ExecSQL();
        }
        // Set last, so an exception from any of the statements above leaves the entry unmarked.
        entry.state = kWritten;
    });
}

void TArincImportDB::WriteIlsRow(const TPrepareAdhpObject& adhp, const TReferenceRecord& entry, char category, bool insert) {
    mWork.setSql(insert ? kIlsInsert : kIlsUpdate);
    mWork.ParamByName("id").setValue(entry.id);
    if (insert) mWork.ParamByName("adhp").setValue(adhp.adhp);
    // 0 stands for no direction found and is stored as null, not as an id.
    mWork.ParamByName("rwydir").setValue(entry.rwydir ? db::Variant(entry.rwydir) : db::Variant());
    mWork.ParamByName("cat").setValue(LandingAidCategory(category));
    mWork.ExecSQL();
}

void TArincImportDB::WriteLocalizer(const TReferenceRecord& entry, const TArincIlsRecord& record, bool insert) {
    // The packed point keeps latitude in x and longitude in y, and is bound in that order below;
    // the other component writers do the same.
    const T3dPoint packed = PointToPackedDms(record.localizerPosition);
    mWork.setSql(insert ? kLocalizerInsert : kLocalizerUpdate);
    mWork.ParamByName("id").setValue(entry.first);
    if (insert) {
        mWork.ParamByName("ils").setValue(entry.id);
        mWork.ParamByName("codeid").setAsString(entry.ident);
    }
    // The column is in megahertz, as the unit bound next says: a record value of 110300000 is
    // stored as 110.3.
    mWork.ParamByName("freq").setAsFloat(record.frequency / 1e6);
    mWork.ParamByName("uomfreq").setValue(idOf("MHZ", mFreqUnits));
    mWork.ParamByName("magbrg").setValue(givenOrNull(record.magBearing));
    // Without a magnetic bearing there is nothing to turn into a true one.
    mWork.ParamByName("truebrg").setValue(record.magBearing == -1 ? db::Variant()
                                                                  : db::Variant(AddBearing(entry.magVar, record.magBearing)));
    mWork.ParamByName("wid").setAsFloat(record.courseWidth);
    mWork.ParamByName("lat").setAsFloat(packed.x);
    mWork.ParamByName("lng").setAsFloat(packed.y);
    mWork.ExecSQL();
}

// The insert flag may be true for a stored ILS too, when its glide path was missing. Either way
// entry.second holds the id to use, stored or reserved.
void TArincImportDB::WriteGlidePath(const TReferenceRecord& entry, const TArincIlsRecord& record, bool insert) {
    const T3dPoint packed = PointToPackedDms(record.glidePosition);
    mWork.setSql(insert ? kGlidePathInsert : kGlidePathUpdate);
    mWork.ParamByName("id").setValue(entry.second);
    if (insert) mWork.ParamByName("ils").setValue(entry.id);
    mWork.ParamByName("slope").setAsFloat(record.glideAngle);
    mWork.ParamByName("rdh").setAsFloat(record.referenceHeight);
    mWork.ParamByName("uomrdh").setValue(idOf("M", mElevUnits));
    mWork.ParamByName("lat").setAsFloat(packed.x);
    mWork.ParamByName("lng").setAsFloat(packed.y);
    // Takes care of :elev and :uomelev, the two parameters of both statements that are not bound
    // in this method.
    SetElevationParams(mWork, record.glidePosition.h);
    mWork.ExecSQL();
}

// The list is emptied after the block is closed, so a later block starts with no entries and must
// prepare its systems anew.
void TArincImportDB::EndIls() {
    EndBlock(Kind::Ils);
    mIls.clear();
}

// ---- MLS ----------------------------------------------------------------------------------------

void TArincImportDB::PrepareMls(const gev424::TArincObjects& batch) {
    // The identifier is matched on mls itself, so either component may be absent; its flag then
    // makes WriteMls insert it. The NULL keeps the sixth column in place for the shared reading
    // code.
    PrepareLandingAids(batch, {Kind::Mls, kMlsTables, false, &TArincImportDB::mMls,
                               "SELECT M.id, Z.id, E.id, D.id, D.txt_desig, NULL FROM mls M "
                               "LEFT JOIN mls_azimuth Z ON Z.mls = M.id LEFT JOIN mls_elevation E ON E.mls = M.id "
                               "LEFT JOIN rwy_direction D ON D.id = M.rwydir "
                               "WHERE M.adhp = :adhp AND M.code_id = :sign ORDER BY M.id LIMIT 1"});
}

// Follows the same path as WriteIls, but both components are always written, each inserted or
// updated according to its own flag.
void TArincImportDB::WriteMls(const TArincMlsRecord& record) {
    if (!HasDatabase()) return;
    const std::string icao = fieldText(record.aerodrome, sizeof record.aerodrome);
    const std::string ident = fieldText(record.ident, sizeof record.ident);
    const auto [adhpAt, entryAt] = LandingAidToWrite(mMls, icao, ident, "mls", "MLS не найдена : ");
    if (!entryAt) return;
    TPrepareAdhpObject& adhp = *adhpAt;
    TReferenceRecord& entry = *entryAt;
    InRecordGroup("mls", icao + " " + ident, [&] {
        const bool insert = entry.state == 1;
        WriteMlsRow(adhp, entry, record, insert);
        WriteMlsAzimuth(entry, record, insert || !entry.storedFirst);
        WriteMlsElevation(entry, record, insert || !entry.storedSecond);
        entry.state = kWritten;
    });
}

// The category goes in as a number: a code missing from CODE_CAT_LDG_AID refuses the MLS.
void TArincImportDB::WriteMlsRow(const TPrepareAdhpObject& adhp, const TReferenceRecord& entry,
                                 const TArincMlsRecord& record, bool insert) {
    mWork.setSql(insert ? kMlsInsert : kMlsUpdate);
    mWork.ParamByName("id").setValue(entry.id);
    if (insert) {
        mWork.ParamByName("adhp").setValue(adhp.adhp);
        mWork.ParamByName("codeid").setAsString(entry.ident);
    }
    mWork.ParamByName("rwydir").setValue(entry.rwydir ? db::Variant(entry.rwydir) : db::Variant());
    // requiredId throws before the statement is executed, so the mls row is not written and the
    // entry is not marked as written.
    mWork.ParamByName("codecat").setAsInteger(requiredId(categoryCode(record.category), mLandingCategories, "CODE_CAT_LDG_AID"));
    // The same value goes in for every MLS; nothing in the record decides it.
    mWork.ParamByName("mil").setValue(mCivil);
    mWork.ParamByName("channel").setAsInteger(record.channel);
    mWork.ExecSQL();
}

void TArincImportDB::WriteMlsAzimuth(const TReferenceRecord& entry, const TArincMlsRecord& record, bool insert) {
    const T3dPoint packed = PointToPackedDms(record.azimuthPosition);
    // A "-" in this field marks a back azimuth, stored with type B; any other content, including a
    // blank field, gives F.
    const bool back = fieldText(record.backAzimuth, sizeof record.backAzimuth) == "-";
    mWork.setSql(insert ? kAzimuthInsert : kAzimuthUpdate);
    mWork.ParamByName("id").setValue(entry.first);
    if (insert) mWork.ParamByName("mls").setValue(entry.id);
    mWork.ParamByName("type").setValue(idOf(back ? "B" : "F", mAzimuthTypes));
    mWork.ParamByName("magbrg").setValue(givenOrNull(record.magBearing));
    // The true bearing needs both the variation and the magnetic bearing. With a bearing of 87 and
    // no variation, 87 is stored as magnetic and the true one is null.
    const bool trueBearing = record.magVarPresent != 0 && record.magBearing != -1;
    mWork.ParamByName("truebrg").setValue(trueBearing ? db::Variant(AddBearing(record.magVar, record.magBearing)) : db::Variant());
    mWork.ParamByName("lat").setAsFloat(packed.x);
    mWork.ParamByName("lng").setAsFloat(packed.y);
    mWork.ParamByName("propleft").setAsInteger(record.proportionalLeft);
    mWork.ParamByName("propright").setAsInteger(record.proportionalRight);
    mWork.ParamByName("coverleft").setAsInteger(record.coverageLeft);
    mWork.ParamByName("coverright").setAsInteger(record.coverageRight);
    mWork.ExecSQL();
}

// Hangs on the mls row by its id, like the azimuth, but uses the entry's second component id.
void TArincImportDB::WriteMlsElevation(const TReferenceRecord& entry, const TArincMlsRecord& record, bool insert) {
    const T3dPoint packed = PointToPackedDms(record.elevationPosition);
    mWork.setSql(insert ? kElevationInsert : kElevationUpdate);
    mWork.ParamByName("id").setValue(entry.second);
    if (insert) mWork.ParamByName("mls").setValue(entry.id);
    mWork.ParamByName("angnom").setAsFloat(record.nominalAngle);
    mWork.ParamByName("angmin").setAsFloat(record.minimumAngle);
    mWork.ParamByName("angspan").setAsFloat(record.angleSpan);
    mWork.ParamByName("lat").setAsFloat(packed.x);
    mWork.ParamByName("lng").setAsFloat(packed.y);
    SetElevationParams(mWork, record.elevationPosition.h);
    mWork.ExecSQL();
}

// Same order as EndIls: the block is closed first, then the prepared systems are forgotten.
void TArincImportDB::EndMls() {
    EndBlock(Kind::Mls);
    mMls.clear();
}
