// The runways of an ARINC 424 import: a raw batch finds the stored runways, directions, geometry,
// threshold points and stopways and reserves ids for the new ones; each decoded direction writes
// its runway, the runway's geometry once, the direction, its threshold point and its stopway.
#include "uArincToDB.h"

#include "uArincToDBFields.h"

#include "Database.h"

#include <algorithm>

using namespace arincimport;

namespace {

constexpr TArincTriggerSet kRunwayTables[] = {
    {"rwy", "rwy", 255}, {"rwy_direction", "rwyd", 255}, {"rwy_cline_point", "rwyc", 255}, {"rwy_geometry", "rwyg", 255}};
// Value of a slot's state once its direction row is written. Before that, 0 means a stored row to
// update and 1 a new row to insert.
constexpr std::uint8_t kWritten = 255;
// Three rows are enough to tell exactly two from too many, so reading stops there.
constexpr int kMaxThresholdRows = 3;

// An empty text is no number. Callers check with this before std::stoi, which throws on text
// without digits.
bool isDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The slot holds a designator that the raw records may still name.
bool takesPart(const TReferenceDirect& slot) { return !slot.desig.empty() && slot.state != kWritten; }

// The other slots stay empty; FindRunwaySlot gives them to reciprocal designators that come later.
TReferenceRunway runwayWith(const std::string& designator) {
    TReferenceRunway runway;
    runway.directions[0].desig = designator;
    return runway;
}

} // namespace

// Turns the number by 18 and swaps left and right: "09L" becomes "27R", "27" becomes "09", and
// "18" and "36" become each other.
std::string ReciprocalRunwayDesignator(const std::string& designator) {
    // The Cyrillic letters are two bytes: the letter is whatever follows the two digits.
    const std::size_t length = designator.size();
    if (length <= 1) return {};
    // A designator without a letter keeps this blank, which the final trim removes again.
    std::string numberText = designator, letter = " ";
    // In UTF-8 a byte from 0xC0 up starts a multi-byte character, so two digits followed by one
    // Cyrillic letter make four bytes.
    const bool cyrillicLetter = length == 4 && isDigits(designator.substr(0, 2)) && (unsigned char)designator[2] >= 0xC0;
    if (length == 3 || cyrillicLetter) {
        numberText = designator.substr(0, 2);
        letter = designator.substr(2);
    }
    int number = isDigits(numberText) && numberText.size() <= 2 ? std::stoi(numberText) : 0;
    // Keeps the result within 1 to 36: 9 + 18 is 27, while 27 + 18 is 45, above 36, and so becomes
    // 9.
    number = number + 18 > 36 ? number - 18 : number + 18;
    // Other letters, such as a C for centre, stay as they are because they read the same from both
    // ends.
    if (letter == "L") letter = "R";
    else if (letter == "R") letter = "L";
    else if (letter == "Л") letter = "П";
    else if (letter == "П") letter = "Л";
    const std::string digits = (number < 10 ? "0" : "") + std::to_string(number);
    return trimmed(digits + letter);
}

// Finds the place of a designator or makes one, so the caller gets a usable slot in any case. It
// returns indexes, since references into the vectors would not survive their growth.
TRunwaySlot TArincImportDB::FindRunwaySlot(const std::string& icao, const std::string& designator) {
    const std::string reciprocal = ReciprocalRunwayDesignator(designator);
    auto adhp = std::find_if(mRunways.begin(), mRunways.end(), [&](const TPrepareAdhpObjectRWY& a) { return a.icao == icao; });
    if (adhp == mRunways.end()) {
        mRunways.push_back({db::Variant(), icao, {runwayWith(designator)}});
        return {int(mRunways.size()) - 1, 0, 0};
    }
    const int a = int(adhp - mRunways.begin());
    // Slots are tried runway by runway. With "09L" held in the first slot of a runway, "27R" is
    // placed in the next empty slot of that same runway, which is how both directions come to
    // share one runway row.
    for (std::size_t r = 0; r < adhp->runways.size(); ++r) {
        auto& directions = adhp->runways[r].directions;
        for (std::size_t s = 0; s < directions.size(); ++s) {
            if (!takesPart(directions[s])) continue;
            const std::string held = trimmed(directions[s].desig);
            if (held == designator) return {a, int(r), int(s)};
            if (held != reciprocal) continue;
            // The reciprocal's runway takes the designator in its next free slot; with none left
            // the designator starts a runway of its own.
            const auto free = std::find_if(directions.begin(), directions.end(), [](const TReferenceDirect& d) { return d.desig.empty(); });
            // This break leaves only the current runway; the search goes on with the next one.
            if (free == directions.end()) break;
            *free = TReferenceDirect{};
            free->desig = designator;
            return {a, int(r), int(free - directions.begin())};
        }
    }
    // Neither the designator nor a reciprocal with room was found at this aerodrome.
    adhp->runways.push_back(runwayWith(designator));
    return {a, int(adhp->runways.size()) - 1, 0};
}

// The read-only counterpart of FindRunwaySlot: it adds nothing and also finds directions already
// written. An aerodrome that is known but lacks the direction gives its index with -1 for runway
// and slot.
TRunwaySlot TArincImportDB::FindPreparedDirection(const std::string& icao, const std::string& designator) const {
    for (std::size_t a = 0; a < mRunways.size(); ++a) {
        if (mRunways[a].icao != icao) continue;
        for (std::size_t r = 0; r < mRunways[a].runways.size(); ++r)
            for (std::size_t s = 0; s < 4; ++s)
                if (trimmed(mRunways[a].runways[r].directions[s].desig) == designator) return {int(a), int(r), int(s)};
        return {int(a), -1, -1};
    }
    return {};
}

void TArincImportDB::PrepareRunways(const gev424::TArincObjects& batch) {
    if (!HasDatabase()) return LogError(101, "rwy", "База закрыта");
    if (batch.empty()) return;
    PrepareBlock(Kind::Runways, kRunwayTables, [&] {
        // All records go first, because PrepareRunwayRows assigns stored threshold points by
        // comparing direction ids, and both directions of a runway must have theirs by then. A
        // runway whose aerodrome was not found has no id and is left out of the second pass.
        for (const gev424::TArincObject& group : batch) PrepareRunwayRecord(group.records[0]);
        for (TPrepareAdhpObjectRWY& adhp : mRunways)
            for (TReferenceRunway& runway : adhp.runways)
                if (!runway.id.isNull()) PrepareRunwayRows(runway);
    });
}

// One raw runway record: its slot, the aerodrome, and the stored runway and direction (none of
// these look at valid: a row marked deleted is taken up again).
void TArincImportDB::PrepareRunwayRecord(const char* raw) {
    // Drops the first two characters of the field, so "RW09L" gives "09L". The min keeps substr
    // from throwing when the field is shorter than that.
    const std::string designator = columns(raw, 14, 18).substr(std::min<std::size_t>(2, columns(raw, 14, 18).size()));
    const TRunwaySlot at = FindRunwaySlot(columns(raw, 7, 10), designator);
    TPrepareAdhpObjectRWY& adhp = mRunways[std::size_t(at.adhp)];
    // Looked up once per aerodrome, since later records find the id in place. When it stays null
    // the record ends here with no ids reserved, and WriteRunway reports the aerodrome.
    if (adhp.adhp.isNull()) adhp.adhp = LookupId(6, adhp.icao);
    if (adhp.adhp.isNull()) return;
    TReferenceRunway& runway = adhp.runways[std::size_t(at.runway)];
    TReferenceDirect& slot = runway.directions[std::size_t(at.slot)];
    const std::string numberText = std::string(raw + 15, 2);   // columns 16 and 17
    // Only the two digits count, without the letter; anything else gives 0. WriteThreshold uses
    // this number to order the two ends.
    slot.number = std::uint8_t(isDigits(numberText) ? std::stoi(numberText) : 0);
    runway.flags = 0;
    mLookup.setSql("SELECT D.rwy, D.id FROM rwy_direction D JOIN rwy R ON R.id = D.rwy JOIN ad_hp A ON A.id = R.adhp "
                   "WHERE D.txt_desig = :desig AND A.id = :adhp ORDER BY D.id LIMIT 1");
    mLookup.ParamByName("desig").setAsString(designator);
    mLookup.ParamByName("adhp").setValue(adhp.adhp);
    mLookup.Open();
    // Both values are taken out before Close, because the same query object is used again below
    // for the stopway.
    const db::Variant storedRunway = mLookup.IsEmpty() ? db::Variant() : mLookup.Fields(0).Value();
    const db::Variant storedDirection = mLookup.IsEmpty() ? db::Variant() : mLookup.Fields(1).Value();
    mLookup.Close();
    slot.stopway = db::Variant();
    // An earlier direction has already made this runway a new one, so this direction is new as
    // well and needs only an id of its own. For a new 09/27 the record of 09 reserves the runway
    // id and that of 27 passes through here.
    if (runway.isNew) {
        slot.id = LookupId(2, {});
        slot.state = 1;
        return;
    }
    // A direction new to a stored runway joins it; only a runway without any stored row is new.
    if (!storedRunway.isNull()) runway.id = storedRunway;
    // Still null only when neither this direction nor an earlier one of the runway led to a stored
    // row.
    if (runway.id.isNull()) {
        runway.id = LookupId(1, {});
        runway.isNew = 1;
    }
    if (storedDirection.isNull()) {
        slot.id = LookupId(2, {});
        slot.state = 1;
        return;
    }
    slot.id = storedDirection;
    // State 0 makes WriteDirectionRow update the stored row instead of inserting one.
    slot.state = 0;
    mLookup.setSql("SELECT id FROM swy WHERE rwydir = :rwydir ORDER BY id LIMIT 1");
    mLookup.ParamByName("rwydir").setValue(storedDirection);
    mLookup.Open();
    // Left null when no stopway is stored, which WriteStopway reads as "insert if the record has
    // one".
    if (!mLookup.IsEmpty()) slot.stopway = mLookup.Fields(0).Value();
    mLookup.Close();
}

// The runway's stored geometry and threshold points: one geometry row and two threshold points
// are kept, anything else is written anew.
void TArincImportDB::PrepareRunwayRows(TReferenceRunway& runway) {
    // Zero means that WriteThreshold has to insert the point.
    for (TReferenceDirect& slot : runway.directions) slot.threshold = 0;
    mLookup.setSql("SELECT id FROM rwy_geometry WHERE rwy = :rwy ORDER BY id");
    mLookup.ParamByName("rwy").setValue(runway.id);
    mLookup.Open();
    const int geometryRows = mLookup.RecordCount();
    // A single stored row is reused. With none or several the id stays 0 here, the several are
    // deleted, and a fresh id is reserved below together with the insert flag.
    runway.geometry = geometryRows == 1 ? mLookup.Fields(0).AsInteger() : 0;
    mLookup.Close();
    if (geometryRows != 1) runway.flags |= kInsertGeometry;
    if (geometryRows > 1) {
        mWork.setSql("DELETE FROM rwy_geometry WHERE rwy = :rwy");
        mWork.ParamByName("rwy").setValue(runway.id);
        mWork.ExecSQL();
    }
    if (runway.geometry == 0) runway.geometry = std::int32_t(LookupId(2, {}).toInt64());

    mLookup.setSql("SELECT id, rwydir FROM rwy_cline_point WHERE rwy = :rwy ORDER BY id");
    mLookup.ParamByName("rwy").setValue(runway.id);
    mLookup.Open();
    int read = 0;
    for (; !mLookup.Eof() && read < kMaxThresholdRows; mLookup.Next(), ++read) {
        const db::Variant rwydir = mLookup.Fields(1).Value();
        // A point without a direction cannot be assigned to a slot but still counts, since
        // continue goes through the ++read of the loop header.
        if (rwydir.isNull()) continue;
        for (TReferenceDirect& slot : runway.directions)
            if (!slot.desig.empty() && !slot.id.isNull() && slot.id.toInt64() == rwydir.toInt64())
                slot.threshold = mLookup.Fields(0).AsInteger();
    }
    mLookup.Close();
    // Exactly two rows are kept as they are. A slot that matched neither keeps threshold 0 and
    // gets a new point.
    if (read == 2) return;
    if (read > 0) {
        mWork.setSql("DELETE FROM rwy_cline_point WHERE rwy = :rwy");
        mWork.ParamByName("rwy").setValue(runway.id);
        mWork.ExecSQL();
    }
    runway.flags |= kNewThresholds;
    // The matched ids belong to rows that have just been deleted; left in place, they would make
    // WriteThreshold update rows that no longer exist.
    for (TReferenceDirect& slot : runway.directions) slot.threshold = 0;
}

void TArincImportDB::WriteRunway(const TRwyDirectionRec& record) {
    if (!HasDatabase()) return;
    const std::string full = fieldText(record.designator, sizeof record.designator);
    // Two characters of prefix and at least two of designator are required; anything shorter is
    // passed over silently.
    if (full.size() <= 3) return;
    const std::string designator = full.substr(2);
    const std::string icao = fieldText(record.icao, sizeof record.icao);
    const TRunwaySlot at = FindPreparedDirection(icao, designator);
    // The runway index is tested first, so the aerodrome index is used only after a successful
    // search.
    if (at.runway < 0 || mRunways[std::size_t(at.adhp)].adhp.isNull())
        return LogError(102, "rwy", "Аэродром не найден : " + icao);
    TPrepareAdhpObjectRWY& adhp = mRunways[std::size_t(at.adhp)];
    TReferenceRunway& runway = adhp.runways[std::size_t(at.runway)];
    TReferenceDirect& slot = runway.directions[std::size_t(at.slot)];
    // The writers change the runway as they go: new becomes stored, the geometry is marked done,
    // and ids are filled in. If the group fails, this copy puts everything back, including the
    // slot, which lies inside the runway, so that a later record does not count on rows that were
    // not written.
    const TReferenceRunway before = runway;
    const bool written = InRecordGroup("rwy", icao + " " + full, [&] {
        // The order follows the references: the runway row comes before the rows that carry its
        // id, and the direction before its threshold point and stopway.
        WriteRunwayRow(adhp, runway, record);
        WriteRunwayGeometry(runway, record);
        WriteDirectionRow(runway, slot, record);
        WriteThreshold(runway, slot, record);
        WriteStopway(adhp, slot, record);
    });
    if (!written) runway = before;
}

void TArincImportDB::WriteRunwayRow(const TPrepareAdhpObjectRWY& adhp, TReferenceRunway& runway,
                                    const TRwyDirectionRec& record) {
    // Joins the first two designators in slot order, as in "09L/27R"; a runway with one known
    // direction is named by that one alone.
    std::string desig;
    for (const TReferenceDirect& slot : runway.directions) {
        if (slot.desig.empty()) continue;
        if (desig.empty()) desig = slot.desig;
        else {
            desig += "/" + slot.desig;
            break;
        }
    }
    mWork.setSql(runway.isNew
                     ? "INSERT INTO rwy (id, adhp, txt_desig, val_len_strip, val_wid_strip, uom_dim_strip, mode, valid) "
                       "VALUES (:id, :adhp, :desig, :len, :wid, :uom, 'W', 'Y')"
                     : "UPDATE rwy SET txt_desig = :desig, val_len_strip = :len, val_wid_strip = :wid, "
                       "uom_dim_strip = :uom, mode = 'W', valid = 'Y' WHERE id = :id");
    mWork.ParamByName("id").setValue(runway.id);
    // Bound only for the insert, as the update has no such parameter and leaves the aerodrome
    // unchanged.
    if (runway.isNew) mWork.ParamByName("adhp").setValue(adhp.adhp);
    mWork.ParamByName("desig").setAsString(desig);
    mWork.ParamByName("len").setAsInteger(record.protectionLength);
    mWork.ParamByName("wid").setAsInteger(record.protectionWidth);
    mWork.ParamByName("uom").setValue(idOf("M", mDistHorzUnits));
    mWork.ExecSQL();
    // From now on the row exists, so the record of the opposite direction updates it instead of
    // inserting the same id again.
    runway.isNew = 0;
}

void TArincImportDB::WriteRunwayGeometry(TReferenceRunway& runway, const TRwyDirectionRec& record) {
    // Zero here means already written: the first direction's record writes the geometry and clears
    // the id at the end, and the opposite direction's record then stops at this line.
    if (runway.geometry == 0) return;
    const bool insert = runway.flags & kInsertGeometry;
    mWork.setSql(insert ? "INSERT INTO rwy_geometry (id, rwy, seqnr, val_len, val_wid, uom_dim_rwy, valid) "
                          "VALUES (:id, :rwy, 1, :len, :wid, :uom, 'Y')"
                        : "UPDATE rwy_geometry SET seqnr = 1, val_len = :len, val_wid = :wid, uom_dim_rwy = :uom, "
                          "valid = 'Y' WHERE id = :id");
    mWork.ParamByName("id").setAsInteger(runway.geometry);
    if (insert) mWork.ParamByName("rwy").setValue(runway.id);
    mWork.ParamByName("len").setAsInteger(record.protectionLength);
    mWork.ParamByName("wid").setAsInteger(record.protectionWidth);
    mWork.ParamByName("uom").setValue(idOf("M", mDistHorzUnits));
    mWork.ExecSQL();
    runway.geometry = 0;
}

// A direction already written by this import is not written again.
void TArincImportDB::WriteDirectionRow(TReferenceRunway& runway, TReferenceDirect& slot, const TRwyDirectionRec& record) {
    if (slot.state == kWritten) return;
    const bool insert = slot.state == 1;
    mWork.setSql(insert ? "INSERT INTO rwy_direction (id, rwy, txt_desig, val_true_brg, val_mag_brg, val_elev_tdz, "
                          "uom_elev_tdz, val_meht, uom_meht, valid) VALUES (:id, :rwy, :desig, :truebrg, :magbrg, "
                          ":elev, :uomelev, :meht, :uommeht, 'Y')"
                        : "UPDATE rwy_direction SET val_true_brg = :truebrg, val_mag_brg = :magbrg, val_elev_tdz = :elev, "
                          "uom_elev_tdz = :uomelev, val_meht = :meht, uom_meht = :uommeht, valid = 'Y' WHERE id = :id");
    mWork.ParamByName("id").setValue(slot.id);
    // The runway and designator are fixed at the insert; an update leaves them as stored.
    if (insert) {
        mWork.ParamByName("rwy").setValue(runway.id);
        mWork.ParamByName("desig").setAsString(slot.desig);
    }
    mWork.ParamByName("truebrg").setValue(givenOrNull(record.trueBearing));
    mWork.ParamByName("magbrg").setValue(givenOrNull(record.magBearing));
    mWork.ParamByName("elev").setAsFloat(record.threshold.h);
    mWork.ParamByName("uomelev").setValue(idOf("M", mElevUnits));
    mWork.ParamByName("meht").setAsFloat(record.meht);
    mWork.ParamByName("uommeht").setValue(idOf("M", mElevUnits));
    mWork.ExecSQL();
    // Besides preventing a second write, this takes the slot out of the search in FindRunwaySlot.
    slot.state = kWritten;
}

// The threshold of the lower-numbered direction (below 18, or 36) starts the centre line; a point
// inserted here is updated by a later record of the same direction.
void TArincImportDB::WriteThreshold(TReferenceRunway& runway, TReferenceDirect& slot, const TRwyDirectionRec& record) {
    const T3dPoint packed = PointToPackedDms(record.threshold);
    // On 09/27 the end 09 gets sequence 1 and 27 gets 2. On 18/36 the number 18 fails the first
    // test, so 36 has to be named separately to come first.
    const bool first = slot.number < 18 || slot.number == 36;
    const bool insert = slot.threshold == 0;
    const db::Variant id = insert ? LookupId(2, {}) : db::Variant(slot.threshold);
    mWork.setSql(insert ? "INSERT INTO rwy_cline_point (id, rwy, seqnr, rwydir, geo_lat, geo_long, horz_dist, val_elev, "
                          "uom_elev, valid) VALUES (:id, :rwy, :seqnr, :rwydir, :lat, :lng, :dist, :elev, :uomelev, 'Y')"
                        : "UPDATE rwy_cline_point SET seqnr = :seqnr, rwydir = :rwydir, geo_lat = :lat, geo_long = :lng, "
                          "horz_dist = :dist, val_elev = :elev, uom_elev = :uomelev, valid = 'Y' WHERE id = :id");
    mWork.ParamByName("id").setValue(id);
    if (insert) mWork.ParamByName("rwy").setValue(runway.id);
    mWork.ParamByName("seqnr").setAsInteger(first ? 1 : 2);
    mWork.ParamByName("rwydir").setValue(slot.id);
    mWork.ParamByName("lat").setAsFloat(packed.x);
    mWork.ParamByName("lng").setAsFloat(packed.y);
    // Only the first point carries the length; the second gets 0.
    mWork.ParamByName("dist").setAsInteger(first ? record.protectionLength : 0);
    mWork.ParamByName("elev").setAsFloat(record.threshold.h);
    mWork.ParamByName("uomelev").setValue(idOf("M", mElevUnits));
    mWork.ExecSQL();
    // Remembering the id is what turns a repeated record of this direction into an update.
    slot.threshold = std::int32_t(id.toInt64());
}

void TArincImportDB::WriteStopway(const TPrepareAdhpObjectRWY& adhp, TReferenceDirect& slot, const TRwyDirectionRec& record) {
    // Three cases: no stored stopway and a positive length inserts one, a stored one with a
    // non-zero length is updated, and a stored one with length 0 is deleted.
    if (slot.stopway.isNull()) {
        if (record.stopwayLength <= 0) return;
        slot.stopway = LookupId(2, {});
        mWork.setSql("INSERT INTO swy (id, adhp, rwydir, val_len, val_wid, uom_dim) VALUES (:id, :adhp, :rwydir, :len, "
                     ":wid, :uom)");
        mWork.ParamByName("adhp").setValue(adhp.adhp);
        mWork.ParamByName("rwydir").setValue(slot.id);
    } else if (record.stopwayLength != 0) {
        mWork.setSql("UPDATE swy SET val_len = :len, val_wid = :wid, uom_dim = :uom, valid = 'Y' WHERE id = :id");
    } else {
        mWork.setSql("DELETE FROM swy WHERE id = :id");
        mWork.ParamByName("id").setValue(slot.stopway);
        mWork.ExecSQL();
        // Cleared so that a later record with a length inserts a new stopway instead of updating
        // the deleted row.
        slot.stopway = db::Variant();
        return;
    }
    // Shared by the insert and the update; the delete has already returned.
    mWork.ParamByName("id").setValue(slot.stopway);
    mWork.ParamByName("len").setAsInteger(record.stopwayLength);
    mWork.ParamByName("wid").setAsInteger(record.protectionWidth);
    mWork.ParamByName("uom").setValue(idOf("M", mDistHorzUnits));
    mWork.ExecSQL();
}

void TArincImportDB::EndRunways() {
    EndBlock(Kind::Runways);
    // The slots hold ids and states of this block only; kept, they would make the next block treat
    // its directions as already prepared or written.
    mRunways.clear();
}
