// The airspaces of an ARINC 424 import: each header with its outline finds the airspace of its code,
// type and region or adds one, writes the outline as border vertices or as its one circle, and
// writes the services that the header carries with their frequencies and call signs.
#include "uArincToDB.h"

#include "uArincToDBFields.h"

#include <cmath>

using namespace arincimport;

namespace {

// The journal triggers of these three tables are switched off for the block. The service,
// frequency and callsign_detail tables that WriteService also writes are not in this list.
constexpr TArincTriggerSet kAirspaceTables[] = {
    {"airspace", "aspc", 255}, {"airspace_border_vertex", "asbv", 255}, {"airspace_circle_vertex", "ascv", 6}};

// Indexed by the low byte of spaceType minus 1, so the order is fixed by the record format: 1 is
// FIR, 3 is TMA, 10 is TSA. A new entry also needs the range check in WriteAirspace widened.
constexpr const char* kAirspaceTypes[] = {"FIR", "CTA", "TMA", "CTR", "AFIZ", "T", "P", "D", "R", "TSA"};

// The vertex type of an outline element; kind 2 turns anticlockwise, as the outline element and the
// reader have it.
const char* vertexType(std::int32_t kind) {
    // A kind without a case of its own, a later circle element included, is written as GRC.
    switch (kind) {
    case mkRhumbLine: return "RHL";
    case mkArcLeft: return "CCA";
    case mkArcRight: return "CWA";
    case mkStateBorder: return "FNT";
    default: return "GRC";
    }
}

// The service type when the entry names none, by the object's type number.
const char* defaultServiceType(std::uint8_t type) {
    // WriteAirspace lets through types 1 to 10, so from there only the cases 2 to 5 apply: CTA
    // gives ATC, TMA gives APP, CTR and AFIZ give TWR. The higher numbers matter to other callers
    // of WriteService.
    switch (type) {
    case 2: case 18: case 19: case 20: return "ATC";
    case 3: case 23: return "APP";
    case 4: case 5: return "TWR";
    case 12: case 43: return "AFIS";
    case 32: return "FIS";
    case 41: case 42: return "ADVS";
    default: return "";
    }
}

// Names the airspace in log lines and as the key of its record group, in the form region-ident
// name. The fields are read with their sizes as bounds.
std::string airspaceText(const TAirspaceRec& a) {
    return fieldText(a.region, sizeof a.region) + "-" + fieldText(a.ident, sizeof a.ident) + " " +
           fieldText(a.name, sizeof a.name);
}

// Converts the point to packed degrees, minutes and seconds and binds x as latitude and y as
// longitude. The h of the point is left to the caller, because it is a radius in some records and
// an elevation in others.
void setPacked(db::TPSQLQuery& query, const char* lat, const char* lng, const T3dPoint& point) {
    const T3dPoint packed = PointToPackedDms(point);
    query.ParamByName(lat).setAsFloat(packed.x);
    query.ParamByName(lng).setAsFloat(packed.y);
}

} // namespace

// The work passed is empty because airspaces have no raw batch to prepare: WriteAirspace looks up
// the stored row itself for each record.
void TArincImportDB::BeginAirspaces() { PrepareBlock(Kind::Airspaces, kAirspaceTables, [] {}); }

void TArincImportDB::EndAirspaces() { EndBlock(Kind::Airspaces); }

void TArincImportDB::WriteAirspace(const TAirspaceRec& header, const TBaseMetric& outline) {
    // The test for an empty outline has to come first, since the checks below and WriteOutline
    // read outline.front() without testing again.
    if (!HasDatabase() || outline.empty()) return;
    const T3dPoint& first = outline.front().point;
    // A coordinate of the first point beyond 4 in magnitude refuses the whole airspace. This
    // happens before the record group opens, so the refusal is logged and nothing is written.
    if (std::abs(first.x) > 4 || std::abs(first.y) > 4)
        return LogError(102, "airspace", "Не корректная метрика : " + airspaceText(header));
    // Bits above the low byte do not take part in the type: 0x0103 is read as 3, TMA.
    const std::uint8_t typeNumber = std::uint8_t(header.spaceType & 0xFF);
    // Guards the index into kAirspaceTypes: 0 would read before the table and 11 past its end.
    if (typeNumber < 1 || typeNumber > 10)
        return LogError(102, "airspace", "Не опознанный класс ВП : " + std::to_string(typeNumber) + " " + airspaceText(header));
    // One group covers the airspace row, its outline and its services, so a failure as late as a
    // call sign also takes back the airspace and its vertices.
    InRecordGroup("airspace", airspaceText(header), [&] {
        const db::Variant type = CodeId("CODE_TYPE_AS", kAirspaceTypes[typeNumber - 1]);
        // The first element alone decides the shape. WriteOutline makes the same test, and the two
        // must agree, because this result sets code_border_type while the other picks the vertex
        // table.
        const bool circle = outline.front().kind == mkCircle;
        const db::Variant circleType = CodeId("CODE_BORDER_TYPE", "CIRCLE");
        // Where several rows share the code, type and region, the one with the lowest id is taken,
        // so repeated imports settle on the same row.
        mWork.setSql("SELECT id, code_border_type FROM airspace WHERE code_id = :codeid AND code_type = :type "
                     "AND border = :border ORDER BY id LIMIT 1");
        mWork.ParamByName("codeid").setAsString(fieldText(header.ident, sizeof header.ident));
        mWork.ParamByName("type").setValue(type);
        // The look-up can run between setting the SQL and opening it because look-ups have a query
        // of their own and leave mWork alone.
        mWork.ParamByName("border").setValue(LookupId(4, fieldText(header.region, sizeof header.region)));
        mWork.Open();
        const bool found = !mWork.IsEmpty();
        const std::int32_t storedId = found ? mWork.Fields(0).AsInteger() : 0;
        // A stored row with a null border type counts as not being a circle.
        const bool storedCircle = found && !mWork.Fields(1).IsNull() && !circleType.isNull() &&
                                  mWork.Fields(1).AsInteger() == circleType.toInt64();
        // The fields are copied out before this point because mWork is reused for the statements
        // that follow.
        mWork.Close();
        std::int32_t id = storedId;
        if (found) {
            // When the shape has changed, the geometry of the old shape is removed, since
            // WriteOutline touches only the table of the new one. The circle row shares the id of
            // its airspace, while border vertices refer to it through space. An unchanged shape
            // keeps its rows for updating.
            if (storedCircle != circle) {
                mWork.setSql(storedCircle ? "DELETE FROM airspace_circle_vertex WHERE id = :id"
                                          : "DELETE FROM airspace_border_vertex WHERE space = :id");
                mWork.ParamByName("id").setAsInteger(id);
                mWork.ExecSQL();
            }
            // The update leaves data_til as stored, whereas the insert sets the open end date.
            // Setting valid to 'Y' brings back a row that had been marked invalid.
            mWork.setSql("UPDATE airspace SET airac = :airac, border = :border, data_wef = :sdate, code_type = :type, "
                         "code_id = :codeid, txt_name = :name, code_border_type = :bordertype, code_class = :class, "
                         "val_dist_ver_upper = :upper, uom_dist_ver_upper = :uomupper, code_dist_ver_upper = :codeupper, "
                         "val_dist_ver_lower = :lower, uom_dist_ver_lower = :uomlower, code_dist_ver_lower = :codelower, "
                         "val_lower_limit = :lowerlimit, mode = 'W', valid = 'Y' WHERE id = :id");
        } else {
            // The id is reserved before the insert because the circle row, the border vertices and
            // the services are all tied to the airspace by it.
            id = std::int32_t(LookupId(1, {}).toInt64());
            mWork.setSql(std::string("INSERT INTO airspace (id, airac, border, data_wef, data_til, code_type, code_id, "
                                     "txt_name, code_border_type, code_class, val_dist_ver_upper, uom_dist_ver_upper, "
                                     "code_dist_ver_upper, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower, "
                                     "val_lower_limit, mode, valid) VALUES (:id, :airac, :border, :sdate, ") +
                         kOpenEndDate +
                         ", :type, :codeid, :name, :bordertype, :class, :upper, :uomupper, :codeupper, :lower, "
                         ":uomlower, :codelower, :lowerlimit, 'W', 'Y')");
        }
        // Both statements use the same parameter names, so one set of bindings serves the update
        // and the insert. A column added to one needs its parameter in the other.
        mWork.ParamByName("id").setAsInteger(id);
        SetAirspaceParams(mWork, header, type, circle);
        mWork.ExecSQL();
        WriteOutline(id, outline);
        // The order matters: WriteService finds a service by airspace and type, so an entry in
        // services updates the row that an entry of the same type in servicesAlt has just written.
        // Entries with used at 0 are passed over.
        for (const TServiceRec* group : {header.servicesAlt, header.services})
            for (int entry = 0; entry < 3; ++entry)
                if (group[entry].used != 0) WriteService(id, group[entry], header.spaceType);
    });
}

// Binds every parameter of the airspace statements except id, which the caller sets.
void TArincImportDB::SetAirspaceParams(db::TPSQLQuery& query, const TAirspaceRec& a, const db::Variant& type, bool circle) {
    query.ParamByName("airac").setValue(LookupId(5, fieldText(a.airac, sizeof a.airac)));
    query.ParamByName("border").setValue(LookupId(4, fieldText(a.region, sizeof a.region)));
    // A start date that cannot be read is stored as null and does not refuse the airspace.
    if (const std::optional<db::TDateTime> date = dateOf(a.validFrom)) query.ParamByName("sdate").setAsDate(*date);
    else query.ParamByName("sdate").Clear();
    query.ParamByName("type").setValue(type);
    query.ParamByName("codeid").setAsString(fieldText(a.ident, sizeof a.ident));
    query.ParamByName("name").setAsString(fieldText(a.name, sizeof a.name));
    // The next import reads this column to learn which vertex table holds the outline, so it must
    // match the table that WriteOutline fills.
    query.ParamByName("bordertype").setValue(CodeId("CODE_BORDER_TYPE", circle ? "CIRCLE" : "BORDER"));
    // The first letter must be A to G before the whole text is looked up: "C" is looked up, while
    // "H" or a blank field gives null.
    const std::string spaceClass = fieldText(a.spaceClass, sizeof a.spaceClass);
    query.ParamByName("class").setValue(!spaceClass.empty() && spaceClass[0] >= 'A' && spaceClass[0] <= 'G'
                                            ? CodeId("CODE_CLASS_AS", spaceClass) : db::Variant());
    SetLimitsParams(query, a.limits);
    // The lower limit lies as four raw bytes at the start of routeData. Copying them with memcpy
    // avoids a misaligned or wrongly typed read, and the bytes are taken in the machine's own
    // order.
    std::int32_t lowerLimit = 0;
    std::memcpy(&lowerLimit, a.limits.routeData, sizeof lowerLimit);
    query.ParamByName("lowerlimit").setAsInteger(lowerLimit);
}

void TArincImportDB::WriteOutline(std::int32_t airspaceId, const TBaseMetric& outline) {
    // A circle is a single row whose id is the airspace's own, so no new id is drawn. Elements
    // after the first are not read.
    if (outline.front().kind == mkCircle) {
        const TMetricItem& c = outline.front();
        mWork.setSql("SELECT id FROM airspace_circle_vertex WHERE id = :id");
        mWork.ParamByName("id").setAsInteger(airspaceId);
        const bool stored = !ids(mWork).empty();
        mWork.setSql(stored ? "UPDATE airspace_circle_vertex SET geo_lat_cen = :lat, geo_long_cen = :lng, "
                              "val_radius = :radius, uom_radius = :uom, valid = 'Y' WHERE id = :id"
                            : "INSERT INTO airspace_circle_vertex (id, geo_lat_cen, geo_long_cen, val_radius, uom_radius, "
                              "valid) VALUES (:id, :lat, :lng, :radius, :uom, 'Y')");
        mWork.ParamByName("id").setAsInteger(airspaceId);
        setPacked(mWork, "lat", "lng", c.point);
        // For a circle, h of the centre point carries the radius in metres, not a height.
        mWork.ParamByName("radius").setAsFloat(c.point.h);
        mWork.ParamByName("uom").setValue(CodeId("UOM_DIST_HORZ", "M"));
        mWork.ExecSQL();
        return;
    }
    // Reading in seqnr order lets stored row k be reused for outline element k.
    mWork.setSql("SELECT id FROM airspace_border_vertex WHERE space = :space ORDER BY seqnr, id");
    mWork.ParamByName("space").setAsInteger(airspaceId);
    std::vector<std::int32_t> stored = ids(mWork);
    // Rows are reused only when the counts match. With 5 stored and 7 new elements, the 5 are
    // deleted and 7 inserted; with 5 and 5, each row is updated and keeps its id. Clearing the
    // list is what steers the loop below to inserts.
    if (stored.size() != outline.size()) {
        if (!stored.empty()) {
            mWork.setSql("DELETE FROM airspace_border_vertex WHERE space = :space");
            mWork.ParamByName("space").setAsInteger(airspaceId);
            mWork.ExecSQL();
        }
        stored.clear();
    }
    for (std::size_t k = 0; k < outline.size(); ++k) {
        if (stored.empty() || k >= stored.size()) {
            mWork.setSql("INSERT INTO airspace_border_vertex (id, space, seqnr, code_type, geo_lat, geo_long, geo_lat_arc, "
                         "geo_long_arc, val_radius_arc, uom_radius_arc, valid) VALUES (:id, :space, :seqnr, :type, :lat, "
                         ":lng, :latarc, :lngarc, :radius, :uom, 'Y')");
            mWork.ParamByName("id").setValue(LookupId(3, {}));
            mWork.ParamByName("space").setAsInteger(airspaceId);
        } else {
            mWork.setSql("UPDATE airspace_border_vertex SET seqnr = :seqnr, code_type = :type, geo_lat = :lat, "
                         "geo_long = :lng, geo_lat_arc = :latarc, geo_long_arc = :lngarc, val_radius_arc = :radius, "
                         "uom_radius_arc = :uom, valid = 'Y' WHERE id = :id");
            mWork.ParamByName("id").setAsInteger(stored[k]);
        }
        // Sequence numbers start at 1, while k starts at 0.
        WriteBorderVertex(mWork, k + 1, outline[k]);
    }
}

// Binds what the insert and the update have in common and runs the statement. The caller must
// already have set the SQL and id, and space for an insert.
void TArincImportDB::WriteBorderVertex(db::TPSQLQuery& query, std::size_t seqnr, const TMetricItem& e) {
    query.ParamByName("seqnr").setAsInteger(static_cast<long long>(seqnr));
    query.ParamByName("type").setValue(CodeId("CODE_TYPE_AIRSPACE_VERTEX", vertexType(e.kind)));
    setPacked(query, "lat", "lng", e.point);
    // An arc element keeps its centre in centre and the radius in metres in the h of that centre.
    if (e.kind == mkArcLeft || e.kind == mkArcRight) {
        setPacked(query, "latarc", "lngarc", e.centre);
        query.ParamByName("radius").setAsFloat(e.centre.h);
        query.ParamByName("uom").setValue(CodeId("UOM_DIST_HORZ", "M"));
    } else {
        // The nulls are needed on update: a reused row may have held an arc before, and its old
        // centre and radius would otherwise stay.
        for (const char* name : {"latarc", "lngarc", "radius", "uom"}) query.ParamByName(name).Clear();
    }
    query.ExecSQL();
}

// ---- Services ------------------------------------------------------------------------------------

void TArincImportDB::WriteService(std::int32_t airspaceId, TServiceRec entry, std::int32_t typeNumber) {
    // The entry is taken by value because WriteCallSigns stores row ids in it, which leaves the
    // caller's header unchanged. A type code missing from the catalogue falls back to the default
    // for the airspace type.
    db::Variant type = CodeId("CODE_TYPE_SER", fieldText(entry.typeCode, sizeof entry.typeCode));
    if (type.isNull()) type = CodeId("CODE_TYPE_SER", defaultServiceType(std::uint8_t(typeNumber & 0xFF)));
    // A service of no type is the same service on the next import, not a new one.
    mWork.setSql("SELECT id FROM service WHERE refid = :refid AND code_type IS NOT DISTINCT FROM CAST(:type AS integer) "
                 "ORDER BY (valid = 'Y') DESC, id LIMIT 1");
    mWork.ParamByName("refid").setAsInteger(airspaceId);
    mWork.ParamByName("type").setValue(type);
    std::vector<std::int32_t> found = ids(mWork);
    // A service is an owner with its own "$global" row, hence kind 1; the frequency and call signs
    // below are child rows and use kind 2.
    const db::Variant service = found.empty() ? LookupId(1, {}) : db::Variant(found.front());
    mWork.setSql(found.empty() ? "INSERT INTO service (id, refid, code_type, code_source, geo_lat, geo_long, val_elev, "
                                 "uom_dist_ver, code_radar, txt_rmk, valid) VALUES (:id, :refid, :type, :source, :lat, :lng, "
                                 ":elev, :uomelev, :radar, :rmk, 'Y')"
                               : "UPDATE service SET code_source = :source, geo_lat = :lat, geo_long = :lng, val_elev = :elev, "
                                 "uom_dist_ver = :uomelev, code_radar = :radar, txt_rmk = :rmk, valid = 'Y' WHERE id = :id");
    mWork.ParamByName("id").setValue(service);
    // The update has no refid or type parameter: they are the key by which the row was found, so
    // they stay as stored.
    if (found.empty()) {
        mWork.ParamByName("refid").setAsInteger(airspaceId);
        mWork.ParamByName("type").setValue(type);
    }
    SetServiceParams(mWork, entry);
    mWork.ExecSQL();

    // One frequency per service is maintained: a valid row is preferred, then the lowest id.
    // Further frequency rows of the service are not touched.
    mWork.setSql("SELECT id FROM frequency WHERE service = :service ORDER BY (valid = 'Y') DESC, id LIMIT 1");
    mWork.ParamByName("service").setValue(service);
    found = ids(mWork);
    const db::Variant frequency = found.empty() ? LookupId(2, {}) : db::Variant(found.front());
    mWork.setSql(found.empty() ? "INSERT INTO frequency (id, service, val_freq_trans, val_freq_rec, uom_freq, code_type, "
                                 "code_em, code_selcal, valid) VALUES (:id, :service, :trans, :rec, :uom, :type, :em, "
                                 ":selcal, 'Y')"
                               : "UPDATE frequency SET val_freq_trans = :trans, val_freq_rec = :rec, uom_freq = :uom, "
                                 "code_type = :type, code_em = :em, code_selcal = :selcal, valid = 'Y' WHERE id = :id");
    mWork.ParamByName("id").setValue(frequency);
    if (found.empty()) mWork.ParamByName("service").setValue(service);
    SetFrequencyParams(mWork, entry);
    mWork.ExecSQL();
    WriteCallSigns(frequency, entry);
}

void TArincImportDB::SetServiceParams(db::TPSQLQuery& query, const TServiceRec& entry) {
    query.ParamByName("source").setValue(CodeId("CODE_SOURCE_SER", "STATE"));
    // A nonzero kind marks the radar position as present. Without one, the position columns are
    // cleared, so an update removes a position stored earlier.
    const bool radar = entry.radar.kind != 0;
    if (radar) {
        setPacked(query, "lat", "lng", entry.radar);
        query.ParamByName("elev").setAsFloat(entry.radar.h);
        query.ParamByName("uomelev").setValue(CodeId("UOM_ELEV", "M"));
    } else {
        for (const char* name : {"lat", "lng", "elev", "uomelev"}) query.ParamByName(name).Clear();
    }
    query.ParamByName("radar").setValue(CodeId("CODE_YES_NO", radar ? "Y" : "N"));
    const std::string remark = fieldText(entry.remark, sizeof entry.remark);
    if (remark.empty()) query.ParamByName("rmk").Clear();
    else query.ParamByName("rmk").setAsString(remark);
}

void TArincImportDB::SetFrequencyParams(db::TPSQLQuery& query, const TServiceRec& entry) {
    // The record holds hertz and the column megahertz: 118100000 is stored as 118.1. A receive
    // frequency of 0 means none and becomes null.
    query.ParamByName("trans").setAsFloat(entry.frequency / 1e6);
    if (entry.receiveFrequency != 0) query.ParamByName("rec").setAsFloat(entry.receiveFrequency / 1e6);
    else query.ParamByName("rec").Clear();
    query.ParamByName("uom").setValue(CodeId("UOM_FREQ", "MHZ"));
    query.ParamByName("type").setValue(CodeId("CODE_TYPE_FREQ", "STD"));
    query.ParamByName("em").setValue(CodeId("CODE_EM_RDO", fieldText(entry.emission, sizeof entry.emission)));
    query.ParamByName("selcal").setValue(CodeId("CODE_YES_NO", entry.selcal != 0 ? "Y" : "N"));
}

// Pairs stored rows with entries by position, valid rows first, then updates, inserts or skips
// each entry. Stored rows left without a partner are not changed.
void TArincImportDB::WriteCallSigns(const db::Variant& frequency, TServiceRec& entry) {
    // A nonzero rowId selects the update below, so values that came in with the record must be
    // wiped before the pairing.
    for (TCallSignEntry& callSign : entry.callSigns) callSign.rowId = 0;
    mWork.setSql("SELECT id FROM callsign_detail WHERE frequency = :frequency ORDER BY (valid = 'Y') DESC, id");
    mWork.ParamByName("frequency").setValue(frequency);
    const std::vector<std::int32_t> stored = ids(mWork);
    for (std::size_t k = 0; k < stored.size() && k < 4 && std::int32_t(k) <= entry.callSignCount; ++k)
        entry.callSigns[k].rowId = stored[k];
    for (const TCallSignEntry& callSign : entry.callSigns) {
        const std::string text = fieldText(callSign.text, sizeof callSign.text);
        if (callSign.rowId != 0) {
            // A stored call sign whose entry has none is kept as a row, no longer valid.
            mWork.setSql("UPDATE callsign_detail SET code_lang = :lang, txt_call_sign = :callsign, valid = :valid "
                         "WHERE id = :id");
            mWork.ParamByName("id").setAsInteger(callSign.rowId);
            mWork.ParamByName("valid").setAsString(text.empty() ? "N" : "Y");
        } else if (!text.empty()) {
            mWork.setSql("INSERT INTO callsign_detail (id, frequency, txt_call_sign, code_lang, valid) "
                         "VALUES (:id, :frequency, :callsign, :lang, 'Y')");
            mWork.ParamByName("id").setValue(LookupId(2, {}));
            mWork.ParamByName("frequency").setValue(frequency);
        } else {
            continue;
        }
        // Language and text are parameters of both statements and are bound once here; the
        // branches above bind the rest.
        mWork.ParamByName("lang").setValue(CallSignLanguage(callSign.language));
        if (text.empty()) mWork.ParamByName("callsign").Clear();
        else mWork.ParamByName("callsign").setAsString(text);
        mWork.ExecSQL();
    }
}

// Our catalogue has no French: 4 gives null.
db::Variant TArincImportDB::CallSignLanguage(std::int32_t number) {
    switch (number) {
    case 1: return CodeId("CODE_LANG", "EN");
    case 2: return CodeId("CODE_LANG", "RU");
    case 4: return CodeId("CODE_LANG", "FR");
    default: return {};
    }
}
