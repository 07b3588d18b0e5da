// The holdings and terminal procedures of an ARINC 424 import. A holding is matched by its fix, its
// use and its aerodrome; a procedure by its runway direction (or its aerodrome when it serves all
// runways) and its designator, and its legs reuse the stored leg rows in order. A leg that the
// database refuses is logged and the later legs are still written.
#include "uArincToDB.h"

#include "uArincToDBFields.h"

#include "Database.h"

#include <algorithm>
#include <cmath>

using namespace arincimport;

namespace {

constexpr TArincTriggerSet kHoldingTables[] = {{"holding_procedure", "hold", 255}};
// In the three procedure sets the procedure's own table must come first: BeginProcedures takes the
// name of the first entry as the table that WriteProcedure reads and writes.
constexpr TArincTriggerSet kSidTables[] = {{"sid", "sid", 255}, {"procedure_leg", "pleg", 255}};
constexpr TArincTriggerSet kStarTables[] = {{"star", "star", 255}, {"procedure_leg", "pleg", 255}};
constexpr TArincTriggerSet kIapTables[] = {{"iap", "iap", 255}, {"procedure_leg", "pleg", 255}};

// One name serves all legs, because WriteLeg releases the savepoint before the next leg sets it
// again.
constexpr const char* kLegSavepoint = "arinc_leg";

// The character is taken as unsigned because std::tolower is undefined for negative values, which
// a plain char can hold for letters outside ASCII.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Rounds to whole metres before dividing, so 1234.6 gives 1.235.
double kilometres(double metres) { return std::round(metres) / 1000.0; }

// Moves a day count that starts in 1970 to the 1899 start of db::TDateTime; day 0 of the first
// becomes kDaysFrom1899To1970 itself.
db::TDateTime dateOfCycle(const std::string& cycle) {
    return double(AiracCycleDate(cycle).time_since_epoch().count()) + kDaysFrom1899To1970;
}

// Translates the altitude sign of a leg into a CODE_DESCR_DIST_VER name. Any other character gives
// an empty name, which SetLegParams still passes to CodeId.
const char* altitudeDescription(char c) {
    switch (c) {
    case '+': return "LA";
    case '-': return "L";
    case '@': return "BH";
    case 'B': return "B";
    default: return "";
    }
}

} // namespace

// ---- Holdings -----------------------------------------------------------------------------------

void TArincImportDB::BeginHoldings() { PrepareBlock(Kind::Holdings, kHoldingTables, [] {}); }

void TArincImportDB::EndHoldings() { EndBlock(Kind::Holdings); }

// Finds the fix first, then a stored holding with the same fix, use and aerodrome, and updates it
// or inserts a new one. The column list is common to both statements, and SetHoldingParams binds
// its values.
void TArincImportDB::WriteHolding(const THoldingRec& record) {
    if (!HasDatabase()) return;
    const std::optional<FoundPoint> fix =
        FindSignificantPoint(fieldText(record.fix.ident, sizeof record.fix.ident), fieldText(record.fix.region, sizeof record.fix.region));
    // The fix is part of the key, so without it the holding is logged and skipped before a record
    // group is opened.
    if (!fix) return LogError(102, "holding_procedure", "Точка не найдена : " + fixText(record.fix));
    // Our CODE_HOLD_USE holds words: a number that names none is a plain holding.
    db::Variant levelUse = CodeId("CODE_HOLD_USE", std::to_string(record.levelUse));
    if (levelUse.isNull()) levelUse = CodeId("CODE_HOLD_USE", "HOLD");
    InRecordGroup("holding_procedure", fixText(record.fix), [&] {
        const bool terminal = record.holdingKind == 0;
        const db::Variant adhp = terminal ? LookupId(6, fieldText(record.aerodromeIcao, sizeof record.aerodromeIcao)) : db::Variant();
        // Zero stands for no aerodrome, both in the comparison below and in the object column of a
        // new row.
        const std::int32_t object = adhp.isNull() ? 0 : std::int32_t(adhp.toInt64());
        // IS NOT DISTINCT FROM lets a NULL use match a stored NULL, and the CAST gives the
        // parameter a type even when it is NULL. The aerodrome is compared in the loop, since
        // several holdings may share a fix and a use.
        mWork.setSql("SELECT id, object FROM holding_procedure WHERE code_trans_id = :fix "
                     "AND level_use IS NOT DISTINCT FROM CAST(:use AS integer) ORDER BY id");
        mWork.ParamByName("fix").setAsInteger(fix->id);
        mWork.ParamByName("use").setValue(levelUse);
        mWork.Open();
        std::int32_t stored = 0;
        for (; !mWork.Eof() && stored == 0; mWork.Next()) {
            const std::int32_t storedObject = mWork.Fields(1).IsNull() ? 0 : mWork.Fields(1).AsInteger();
            // With stored objects 0 and 12, a terminal holding of aerodrome 12 takes the second
            // row and any other holding takes the first. A terminal holding whose aerodrome was
            // not found matches no row and is inserted. The loop ends at the first match, the
            // lowest id.
            if (terminal ? storedObject == object && object != 0 : storedObject == 0) stored = mWork.Fields(0).AsInteger();
        }
        mWork.Close();
        // One list builds both statements, so a column added here reaches the UPDATE and the
        // INSERT alike. Every entry must keep the form "column = value" with one space on each
        // side of the sign, because the INSERT splits it there.
        static const char* kColumns[] = {
            "code_trans_id = :fix", "code_type_rte = :rtetype", "airac = :airac", "level_use = :use", "data_wef = :sdate",
            "level = :level", "out_course = :course", "code_course = :coursetype", "turn_dir = :turn",
            "upper_limit_amsl = :upper", "uom_upper = :uomupper", "upper_limit_ref = :codeupper",
            "lower_limit_amsl = :lower", "uom_lower = :uomlower", "lower_limit_ref = :codelower",
            "speed_limit = :speed", "speed_ref = :speedref", "val_dur = :dur", "uom_dur = :uomdur", "val_len = :len",
            "val_wid = :wid", "val_radius = :radius", "uom_len = :uomlen", "txt_desig = :desig", "mode = 'W'",
            "valid = 'Y'"};
        std::string sql;
        if (stored != 0) {
            sql = "UPDATE holding_procedure SET ";
            // The last entry is recognised by its pointer, which works as long as no text occurs
            // twice in the list.
            for (const char* column : kColumns) sql += std::string(column) + (column == kColumns[std::size(kColumns) - 1] ? "" : ", ");
            mWork.setSql(sql + " WHERE id = :id");
            mWork.ParamByName("id").setAsInteger(stored);
        } else {
            // The aerodrome and the end date are set only on insertion; an update leaves both as
            // stored. kOpenEndDate goes into the statement as SQL text, not as a parameter.
            std::string names = "id, object, data_til", values = std::string(":id, :object, ") + kOpenEndDate;
            for (const std::string column : kColumns) {
                // "level_use = :use" splits into level_use and :use; "mode = 'W'" gives the
                // literal 'W' as its value. The 3 skips the sign and its two spaces.
                const std::size_t eq = column.find(" = ");
                names += ", " + column.substr(0, eq);
                values += ", " + column.substr(eq + 3);
            }
            mWork.setSql("INSERT INTO holding_procedure (" + names + ") VALUES (" + values + ")");
            mWork.ParamByName("id").setValue(LookupId(1, {}));
            mWork.ParamByName("object").setAsInteger(object);
        }
        // The lookups inside run while mWork holds the finished statement, so they must leave
        // mWork alone.
        SetHoldingParams(mWork, record, fix->id, levelUse);
        mWork.ExecSQL();
    });
}

// Binds every placeholder of the column list in WriteHolding except the six of the upper and lower
// limits, which are left to SetLimitsParams. The :id and :object values are bound by the caller.
void TArincImportDB::SetHoldingParams(db::TPSQLQuery& query, const THoldingRec& r, std::int32_t fix,
                                      const db::Variant& levelUse) {
    query.ParamByName("fix").setAsInteger(fix);
    query.ParamByName("rtetype").setValue(CodeId("CODE_TYPE_HOLD_PROC", r.holdingKind == 0 ? "TER" : "ENR"));
    query.ParamByName("airac").setValue(LookupId(5, fieldText(r.airac, sizeof r.airac)));
    query.ParamByName("use").setValue(levelUse);
    if (const std::optional<db::TDateTime> date = dateOf(r.validFrom)) query.ParamByName("sdate").setAsDate(*date);
    else query.ParamByName("sdate").Clear();
    // The level is a CODE_LVL id; the library sends 0 for none.
    query.ParamByName("level").setValue(r.level != 0 ? db::Variant(r.level) : db::Variant());
    query.ParamByName("course").setValue(givenOrNull(r.inboundCourse));
    query.ParamByName("coursetype").setValue(CodeId("CODE_TYPE_COURSE", "TT"));
    // Only the sign counts: negative is L, positive is R and zero is E.
    query.ParamByName("turn").setValue(CodeId("CODE_DIR_TURN", r.turnDirection < 0 ? "L" : r.turnDirection > 0 ? "R" : "E"));
    SetLimitsParams(query, r.altitudes);
    std::int32_t speed = 0;
    // The speed occupies bytes 4 to 7 of routeData, in the byte order of the machine. Copying the
    // bytes avoids reading an integer through a pointer that may be misaligned.
    std::memcpy(&speed, r.altitudes.routeData + 4, sizeof speed);
    query.ParamByName("speed").setAsInteger(speed);
    query.ParamByName("speedref").setValue(CodeId("CODE_SPEED_REF", "IAS"));
    query.ParamByName("dur").setAsInteger(r.duration);
    // Our catalogue spells seconds SEC.
    query.ParamByName("uomdur").setValue(CodeId("UOM_DUR", "SEC"));
    query.ParamByName("len").setAsInteger(r.length);
    query.ParamByName("wid").setAsInteger(r.width);
    query.ParamByName("radius").setAsInteger(r.radius);
    query.ParamByName("uomlen").setValue(CodeId("UOM_DIST_HORZ", "M"));
    query.ParamByName("desig").setAsString(fieldText(r.designator, sizeof r.designator));
}

// ---- Procedures ---------------------------------------------------------------------------------

void TArincImportDB::BeginProcedures(const std::string& table) {
    if (!HasDatabase()) return LogError(101, "sid,star,iac", "База закрыта");
    // Cleared before the name is checked, so that after an unknown table WriteProcedure and
    // EndProcedures do nothing instead of working on the table of an earlier block.
    mProcedureTable.clear();
    const std::string name = lowered(trimmed(table));
    // The name later goes straight into SQL text, where a parameter cannot stand, so only these
    // three are accepted. Case and surrounding blanks do not matter: " SID " selects sid.
    const std::span<const TArincTriggerSet> tables = name == "sid"    ? std::span<const TArincTriggerSet>(kSidTables)
                                                     : name == "star" ? std::span<const TArincTriggerSet>(kStarTables)
                                                     : name == "iap"  ? std::span<const TArincTriggerSet>(kIapTables)
                                                                      : std::span<const TArincTriggerSet>();
    if (tables.empty()) return LogError(102, name, "Неизвестная таблица аэр.маршрутов");
    PrepareBlock(Kind::Procedures, tables, [] {});
    // Set last: if PrepareBlock throws, the name stays empty and EndProcedures does not end a
    // block that never began.
    mProcedureTable = tables.front().table;
}

void TArincImportDB::EndProcedures() {
    // An empty name means that BeginProcedures did not get through, so there is no block to end.
    if (!mProcedureTable.empty()) EndBlock(Kind::Procedures);
    mProcedureTable.clear();
}

// Resolves the aerodrome and the runway direction, updates or inserts the procedure, brings the
// number of its leg rows to that of the legs, and then has WriteLeg fill them one by one. It needs
// a successful BeginProcedures, which sets the table name.
void TArincImportDB::WriteProcedure(const TProcHeader& header, std::span<const TProcLeg> legs) {
    if (!HasDatabase() || mProcedureTable.empty()) return;
    const std::string icao = fieldText(header.aerodromeIcao, sizeof header.aerodromeIcao);
    const std::string runway = fieldText(header.runwayDesignator, sizeof header.runwayDesignator);
    const std::string designator = fieldText(header.designator, sizeof header.designator);
    // A procedure of all runways belongs to its aerodrome alone.
    if (runway.empty()) {
        // The NULL column gives this query the shape of the one below, so the same code reads both
        // and the runway direction comes out null.
        mWork.setSql("SELECT id, NULL FROM ad_hp WHERE code_icao = :icao ORDER BY id LIMIT 1");
    } else {
        // The stored designator is trimmed before it is compared with the record's text, and a
        // direction with id 0 does not count as a runway.
        mWork.setSql("SELECT a.id, v.id FROM ad_hp a JOIN vrunway v ON v.adhp = a.id AND v.id <> 0 "
                     "WHERE a.code_icao = :icao AND trim(v.txt_desig) = :desig ORDER BY a.id, v.id LIMIT 1");
        mWork.ParamByName("desig").setAsString(runway);
    }
    mWork.ParamByName("icao").setAsString(icao);
    mWork.Open();
    const bool found = !mWork.IsEmpty();
    const std::int32_t adhp = found ? mWork.Fields(0).AsInteger() : 0;
    const db::Variant rwydir = found && !mWork.Fields(1).IsNull() ? db::Variant(mWork.Fields(1).AsInteger()) : db::Variant();
    mWork.Close();
    if (!found)
        return LogError(102, "procedure_leg", "не найден порог ВПП : " + icao + " " + (runway.empty() ? "ALL" : runway));
    InRecordGroup("procedure_leg", icao + " " + designator, [&] {
        const std::string& table = mProcedureTable;   // one of the three fixed names
        // Without a runway direction the aerodrome tells procedures of the same name apart.
        mWork.setSql("SELECT id FROM " + table + " WHERE txt_desig = :desig AND " +
                     (rwydir.isNull() ? "rwydir IS NULL AND adhp = :adhp" : "rwydir = :rwydir") + " ORDER BY id LIMIT 1");
        mWork.ParamByName("desig").setAsString(designator);
        if (rwydir.isNull()) mWork.ParamByName("adhp").setAsInteger(adhp);
        else mWork.ParamByName("rwydir").setValue(rwydir);
        const std::vector<std::int32_t> stored = ids(mWork);
        const db::Variant id = stored.empty() ? LookupId(1, {}) : db::Variant(stored.front());
        // The aerodrome and the end date appear only in the INSERT, so an update keeps them. This
        // is also why :adhp is bound below only when nothing was stored.
        mWork.setSql(stored.empty()
                         ? "INSERT INTO " + table + " (id, adhp, rwydir, airac, data_wef, data_til, txt_desig, code_rnp, "
                           "code_trans_id, code_type_rte) VALUES (:id, :adhp, :rwydir, :airac, :sdate, " + kOpenEndDate +
                           ", :desig, :rnp, :trans, :rtetype)"
                         : "UPDATE " + table + " SET rwydir = :rwydir, airac = :airac, data_wef = :sdate, txt_desig = :desig, "
                           "code_rnp = :rnp, code_trans_id = :trans, code_type_rte = :rtetype, mode = 'W', valid = 'Y' "
                           "WHERE id = :id");
        mWork.ParamByName("id").setValue(id);
        if (stored.empty()) mWork.ParamByName("adhp").setAsInteger(adhp);
        mWork.ParamByName("rwydir").setValue(rwydir);
        SetProcedureParams(mWork, header);
        mWork.ExecSQL();

        // The order decides which stored row each leg takes over: the first leg gets the row with
        // the lowest seqnr.
        mWork.setSql("SELECT id FROM procedure_leg WHERE route = :route ORDER BY seqnr, id");
        mWork.ParamByName("route").setValue(id);
        std::vector<std::int32_t> rows = ids(mWork);
        const std::size_t storedCount = rows.size();
        // With 3 rows stored and 5 legs, two bare rows are added here, both numbered 3 for the
        // moment; WriteLeg then numbers them 40 and 50. With these rows in place WriteLeg needs
        // only an UPDATE.
        while (rows.size() < legs.size()) {
            rows.push_back(std::int32_t(LookupId(2, {}).toInt64()));
            mWork.setSql("INSERT INTO procedure_leg (id, route, seqnr) VALUES (:id, :route, :seqnr)");
            mWork.ParamByName("id").setAsInteger(rows.back());
            mWork.ParamByName("route").setValue(id);
            mWork.ParamByName("seqnr").setAsInteger(static_cast<long long>(storedCount));
            mWork.ExecSQL();
        }
        // Stored rows beyond the last leg are removed: with 5 rows and 3 legs, the fourth and
        // fifth go.
        for (std::size_t k = legs.size(); k < rows.size(); ++k) {
            mWork.setSql("DELETE FROM procedure_leg WHERE id = :id");
            mWork.ParamByName("id").setAsInteger(rows[k]);
            mWork.ExecSQL();
        }
        // By now rows has exactly one id for each leg, so both can share an index. Leg numbers
        // start at 1, for the log and for seqnr.
        for (std::size_t k = 0; k < legs.size(); ++k) WriteLeg(header, legs[k], k + 1, rows[k]);
    });
}

// Binds what the INSERT and the UPDATE of a procedure share, whichever of the three tables is
// being written.
void TArincImportDB::SetProcedureParams(db::TPSQLQuery& query, const TProcHeader& h) {
    const std::string cycle = fieldText(h.airac, sizeof h.airac);
    query.ParamByName("airac").setValue(LookupId(5, cycle));
    // The procedure takes effect on the start date of its AIRAC cycle, not on a date of its own.
    query.ParamByName("sdate").setAsDate(dateOfCycle(cycle));
    query.ParamByName("desig").setAsString(fieldText(h.designator, sizeof h.designator));
    query.ParamByName("rnp").setValue(RnpId(h.rnp));
    query.ParamByName("trans").setValue(FindProcedurePoint(fieldText(h.transitionFix.ident, sizeof h.transitionFix.ident),
                                                           fieldText(h.transitionFix.region, sizeof h.transitionFix.region)));
    static const char* kTypeLists[] = {"CODE_TYPE_SID", "CODE_TYPE_STAR", "CODE_TYPE_IAP"};
    // Everything that is neither sid nor star counts as iap, which holds because BeginProcedures
    // lets only three names through.
    const std::size_t kind = mProcedureTable == "sid" ? 0 : mProcedureTable == "star" ? 1 : 2;
    // A zero character means that no route type was given and is stored as NULL without a lookup.
    query.ParamByName("rtetype").setValue(h.routeTypeFirst ? CodeId(kTypeLists[kind], std::string(1, h.routeTypeFirst))
                                                           : db::Variant());
}

// A leg behind a savepoint of its own: the database refusing it leaves the procedure's other legs.
void TArincImportDB::WriteLeg(const TProcHeader& header, const TProcLeg& leg, std::size_t number, const db::Variant& legId) {
    const std::string ident = fieldText(leg.fix.ident, sizeof leg.fix.ident);
    const db::Variant fix = FindProcedurePoint(ident, fieldText(leg.fix.region, sizeof leg.fix.region));
    const std::string path = fieldText(leg.pathTerminator, sizeof leg.pathTerminator);
    // Legs of these three types are logged and skipped when their fix is unknown, and their row
    // stays as it was. Other types are written with a NULL point.
    if (fix.isNull() && (path == "IF" || path == "TF" || path == "DF"))
        return LogError(102, "procedure_leg", "Сегмент № " + std::to_string(number) + " тип " + path + " " +
                                                  " точка не найдена : " + fixText(leg.fix));
    // PostgreSQL accepts a savepoint only inside a transaction, so without one the leg is written
    // unprotected.
    const bool guarded = mDatabase->InTransaction();
    if (guarded) mDatabase->Savepoint(kLegSavepoint);
    try {
        // The bank angle is always set to NULL, so a reused row does not keep the value of the leg
        // it held before.
        mWork.setSql(
            "UPDATE procedure_leg SET point = :point, base_nav = :nav, seqnr = :seqnr, code_phase = :phase, "
            "code_type = :type, code_role_fix = :role, val_course = :course, code_type_course = :coursetype, "
            "code_dir_turn = :turn, code_turn_valid = :turnvalid, val_dist_ver_upper = :upper, "
            "uom_dist_ver_upper = :uomupper, code_dist_ver_upper = :codeupper, val_dist_ver_lower = :lower, "
            "uom_dist_ver_lower = :uomlower, code_dist_ver_lower = :codelower, code_descr_dist_ver = :descr, "
            "val_dur = :dur, uom_dur = :uomdur, val_speed_limit = :speed, uom_speed = :uomspeed, "
            "code_speed_ref = :speedref, val_ver_angle = :angle, val_bank_angle = NULL, val_dist = :dist, "
            "val_theta = :theta, val_rho = :rho, uom_dist_horz = :uomdist, valid = 'Y' WHERE id = :id");
        mWork.ParamByName("id").setValue(legId);
        SetLegParams(mWork, leg, number, fix);
        mWork.ExecSQL();
    } catch (const std::exception& e) {
        // With no savepoint to return to, the error goes on to the caller and ends the procedure's
        // remaining legs.
        if (!guarded) throw;
        // A failed statement blocks the whole transaction until this rollback. Rolling back leaves
        // the savepoint itself in place, so it is released as well before the next leg sets the
        // same name.
        mDatabase->RollbackToSavepoint(kLegSavepoint);
        mDatabase->ReleaseSavepoint(kLegSavepoint);
        LogError(104, "procedure_leg", trimmed(e.what()) + " adhp=" +
                                           fieldText(header.aerodromeIcao, sizeof header.aerodromeIcao) + " name=" +
                                           fieldText(header.designator, sizeof header.designator) + " pnt=" + ident);
        return;
    }
    // Without this release every written leg would leave one more savepoint open until the
    // transaction ends.
    if (guarded) mDatabase->ReleaseSavepoint(kLegSavepoint);
}

// Binds every placeholder of the leg UPDATE except :id, and leaves the altitude limits to
// SetLimitsParams. A value that was not given must be bound as NULL, because the row may still
// hold another leg's data.
void TArincImportDB::SetLegParams(db::TPSQLQuery& query, const TProcLeg& leg, std::size_t number, const db::Variant& fix) {
    // Zero is taken as not given, so an angle of exactly 0 is stored as NULL.
    auto nonZero = [](double value) { return value != 0 ? db::Variant(value) : db::Variant(); };
    query.ParamByName("point").setValue(fix);
    query.ParamByName("nav").setValue(FindProcedurePoint(fieldText(leg.navaid.ident, sizeof leg.navaid.ident),
                                                         fieldText(leg.navaid.region, sizeof leg.navaid.region)));
    // Numbers go in steps of ten: the third leg gets 30.
    query.ParamByName("seqnr").setAsInteger(static_cast<long long>(number * 10));
    query.ParamByName("phase").setValue(CodeId("CODE_PHASE_PROC", fieldText(leg.phase, sizeof leg.phase)));
    query.ParamByName("type").setValue(CodeId("CODE_TYPE_PROC_PATH", fieldText(leg.pathTerminator, sizeof leg.pathTerminator)));
    query.ParamByName("role").setValue(CodeId("CODE_IAP_FIX", fieldText(leg.fixRole, sizeof leg.fixRole)));
    query.ParamByName("course").setValue(givenOrNull(leg.course));
    // Kinds 1 and 3 are stored as TT, every other kind as MT.
    query.ParamByName("coursetype").setValue(CodeId("CODE_TYPE_COURSE", leg.courseKind == 1 || leg.courseKind == 3 ? "TT" : "MT"));
    const db::Variant turn = CodeId("CODE_DIR_TURN", fieldText(leg.turnValidCode, sizeof leg.turnValidCode));
    query.ParamByName("turn").setValue(turn);
    // The flag follows the lookup and not the record: a turn code the catalogue does not know
    // leaves the turn NULL and sets N.
    query.ParamByName("turnvalid").setValue(CodeId("CODE_YES_NO", turn.isNull() ? "N" : "Y"));
    SetLimitsParams(query, leg.altitudes);
    query.ParamByName("descr").setValue(CodeId("CODE_DESCR_DIST_VER", altitudeDescription(leg.altitudes.tail[14])));
    // The duration and its unit are given or cleared together, so no unit stands without a value.
    if (leg.duration != 0) {
        query.ParamByName("dur").setAsInteger(leg.duration);
        query.ParamByName("uomdur").setValue(CodeId("UOM_DUR", "SEC"));
    } else {
        query.ParamByName("dur").Clear();
        query.ParamByName("uomdur").Clear();
    }
    if (leg.speed != 0) {
        query.ParamByName("speed").setAsInteger(leg.speed);
        query.ParamByName("uomspeed").setValue(CodeId("UOM_SPEED", "KM/H"));
        // Only a reference of 1 or less is stored as IAS; a higher one keeps the speed and its
        // unit but leaves the reference NULL.
        query.ParamByName("speedref").setValue(leg.speedReference > 1 ? db::Variant() : CodeId("CODE_SPEED_REF", "IAS"));
    } else {
        for (const char* name : {"speed", "uomspeed", "speedref"}) query.ParamByName(name).Clear();
    }
    query.ParamByName("angle").setValue(nonZero(leg.verticalAngle));
    // The record has metres and the column kilometres: 18520 is stored as 18.52. The rho value
    // below is treated the same way, and both share the unit KM, which is written even when
    // neither is given.
    query.ParamByName("dist").setValue(leg.distance != 0 ? db::Variant(kilometres(leg.distance)) : db::Variant());
    query.ParamByName("theta").setValue(nonZero(leg.theta));
    query.ParamByName("rho").setValue(leg.rho != 0 ? db::Variant(kilometres(leg.rho)) : db::Variant());
    query.ParamByName("uomdist").setValue(CodeId("UOM_DIST_HORZ", "KM"));
}
