/*
 * Reads significant points from the database and writes them as AIXM navaids or designated points.
 * One SELECT fetches a point together with its designated point row and the equipment rows that
 * share its id; the reader cuts each result row into blocks of columns and fills a
 * SignificantPoint, which the writer turns into features. The column list of the query and the
 * offsets used in reading describe one layout and have to change together. PointKind, registered
 * as "point" during static initialisation, turns the item's filters into the query's condition and
 * keeps the points, so Read comes before any call that takes an object number.
 */
#include "AixmPoints.h"

#include "AixmFeatures.h"
#include "AixmRowValues.h"

namespace aixm {

namespace {

// The columns each piece of equipment reads: six shared, then its own.
struct EquipmentTable {
    EquipmentKind kind;
    const char* table;
    const char* alias;
    const char* feature;
    const char* service;      // AIXM's navaid service type of the equipment alone
    const char* ownColumns;   // in the order readEquipment takes them
};
// The order fixes where each kind's columns stand in the query and how a point's equipment is
// ordered. Each ownColumns must yield exactly five values; NULL fills a slot that the table has no
// column for, so that every block stays equally wide.
constexpr EquipmentTable kEquipment[] = {
    {EquipmentKind::Vor, "vor", "V", "VOR", "VOR", "V.code_type, V.val_freq, V.uom_freq, V.code_type_north, V.val_declination"},
    {EquipmentKind::Ndb, "ndb", "N", "NDB", "NDB", "N.code_class, N.val_freq, N.uom_freq, NULL, NULL"},
    {EquipmentKind::Dme, "dme", "D", "DME", "DME", "D.code_type, D.val_ghost_freq, D.uom_ghost_freq, D.code_channel, NULL"},
    {EquipmentKind::Tacan, "tacan", "T", "TACAN", "TACAN", "NULL, NULL, NULL, T.code_channel, T.val_declination"},
    {EquipmentKind::Marker, "mkr", "M", "MarkerBeacon", "MKR", "M.code_class, M.val_freq, M.uom_freq, NULL, M.val_axis_brg"},
};
// Columns 0 to 9 belong to the point itself, so the equipment blocks start at 10, 21, 32, 43 and
// 54.
constexpr int kPointColumns = 10;
// Six shared columns (id, code_id, elevation, its unit, latitude, longitude) and the five of
// ownColumns.
constexpr int kEquipmentColumns = 11;

const EquipmentTable& tableOf(EquipmentKind kind) {
    for (const EquipmentTable& t : kEquipment)
        if (t.kind == kind) return t;
    // Every enumerator has an entry, so only a value outside the enumeration gets here.
    return kEquipment[0];
}

// The condition becomes part of the SQL text unchanged, so it must be fixed text with its values
// left to the parameters. Besides S and B it can name DP and the equipment aliases, as PointKind
// does.
std::string pointSql(const std::string& condition) {
    std::string columns = "S.id, S.txt_name, S.geo_lat, S.geo_long, S.val_mag_var, S.date_mag_var, G.uid, "
                          "DP.code_id, DP.code_type, S.point_type";
    std::string joins;
    for (const EquipmentTable& t : kEquipment) {
        const std::string a = t.alias;
        columns += ", " + a + ".id, " + a + ".code_id, " + a + ".val_elev, " + a + ".uom_dist_ver, " + a +
                   ".geo_lat_pos, " + a + ".geo_long_pos, " + t.ownColumns;
        // An equipment row marked 'N' joins as NULLs here and the point stays. The same test in
        // WHERE would drop every point without this equipment, because a comparison with NULL is
        // not true.
        joins += " LEFT OUTER JOIN " + std::string(t.table) + " " + a + " ON " + a + ".id = S.id AND " + a +
                 ".valid <> 'N'";
    }
    // The brackets round the condition keep an OR inside it from getting past the test of S.valid.
    return "SELECT " + columns +
           " FROM significant_point S LEFT OUTER JOIN \"$global\" G ON G.id = S.id"
           " LEFT OUTER JOIN designated_point DP ON DP.id = S.id AND DP.valid <> 'N'" +
           joins + " LEFT OUTER JOIN \"GEO_BORDER\" B ON B.id = S.border WHERE S.valid = 'Y' AND (" + condition +
           ") ORDER BY S.id";
}

// The unit is taken from the column right after the value; without a value there is no frequency,
// whatever the unit column holds.
std::optional<Frequency> frequencyAt(const AixmSource& source, const AixmRows& rows, int row, int column) {
    const auto value = rows.number(row, column);
    if (!value) return std::nullopt;
    return Frequency{*value, source.code(rows, row, column + 1)};
}

// Reads the block that starts at column first; the caller has checked that the id there is not
// null. For a DME first is 32, so its own columns start at 38: type 38, ghost frequency 39 with
// its unit in 40, channel 41.
NavaidEquipment readEquipment(const AixmSource& source, const AixmRows& rows, int row, int first, EquipmentKind kind) {
    NavaidEquipment e;
    e.kind = kind;
    e.id = rows.integer(row, first);
    // A marker's code_id is a code-list id: its designator is the code's text.
    e.designator = kind == EquipmentKind::Marker ? source.code(rows, row, first + 1) : rows.text(row, first + 1);
    if (const auto elev = rows.number(row, first + 2)) e.elevation = Elevation{*elev, source.code(rows, row, first + 3)};
    e.position = positionAt(rows, row, first + 4);
    const int own = first + 6;
    // The own slots share positions, not meanings: the first is a class for an NDB or a marker and
    // a type otherwise, the fourth a north reference for a VOR and a channel otherwise, the last
    // an axis bearing for a marker and a declination otherwise.
    const std::string code = source.code(rows, row, own);
    (kind == EquipmentKind::Ndb || kind == EquipmentKind::Marker ? e.equipmentClass : e.type) = code;
    (kind == EquipmentKind::Dme ? e.ghostFrequency : e.frequency) = frequencyAt(source, rows, row, own + 1);
    if (kind == EquipmentKind::Vor) e.northReference = source.code(rows, row, own + 3);
    else e.channel = rows.text(row, own + 3);
    (kind == EquipmentKind::Marker ? e.axisBearing : e.declination) = rows.number(row, own + 4);
    return e;
}

// AIXM's navaid service type of a set of equipment.
std::string navaidType(const std::vector<NavaidEquipment>& equipment) {
    // Each kind sets the bit of its enumerator: a VOR (1) with a DME (4) gives 5.
    unsigned set = 0;
    for (const NavaidEquipment& e : equipment) set |= 1u << int(e.kind);
    const auto has = [&](EquipmentKind k) { return (set & (1u << int(k))) != 0; };
    // The first matching pair wins, so the order decides for larger sets: VOR, DME and TACAN give
    // VORTAC, and VOR, NDB and DME give VOR_DME.
    if (has(EquipmentKind::Vor) && has(EquipmentKind::Tacan)) return "VORTAC";
    if (has(EquipmentKind::Vor) && has(EquipmentKind::Dme)) return "VOR_DME";
    if (has(EquipmentKind::Vor) && has(EquipmentKind::Ndb)) return "OTHER:VOR_NDB";
    if (has(EquipmentKind::Ndb) && has(EquipmentKind::Dme)) return "NDB_DME";
    if (has(EquipmentKind::Ndb) && has(EquipmentKind::Marker)) return "NDB_MKR";
    // Without a listed pair the first piece of equipment decides. front() needs a non-empty list,
    // which isNavaid ensures before writeNavaid is called.
    return tableOf(equipment.front().kind).service;
}

void writeFrequency(AixmWriter& writer, const char* element, const std::optional<Frequency>& f) {
    if (f) writer.measure(element, f->value, f->uom);
}

// The AIXM schema defines these properties as a sequence, so the order of the calls within a case
// matters.
void writeOwnProperties(const NavaidEquipment& e, AixmWriter& writer) {
    switch (e.kind) {
    case EquipmentKind::Vor:
        writer.optionalText("type", listCode(e.type, {"VOR", "DVOR", "VOT"}));
        writeFrequency(writer, "frequency", e.frequency);
        writer.optionalText("zeroBearingDirection", listCode(e.northReference, {"TRUE", "MAG", "GRID"}));
        if (e.declination) writer.text("declination", numberText(*e.declination));
        return;
    case EquipmentKind::Ndb:
        writeFrequency(writer, "frequency", e.frequency);
        writer.optionalText("class", listCode(e.equipmentClass, {"ENR", "L", "MAR"}));
        return;
    case EquipmentKind::Dme:
        writer.optionalText("type", listCode(e.type, {"NARROW", "PRECISION", "WIDE"}));
        if (!e.channel.empty()) writer.text("channel", e.channel);
        writeFrequency(writer, "ghostFrequency", e.ghostFrequency);
        return;
    case EquipmentKind::Tacan:
        if (!e.channel.empty()) writer.text("channel", e.channel);
        if (e.declination) writer.text("declination", numberText(*e.declination));
        return;
    case EquipmentKind::Marker:
        writer.optionalText("class", listCode(e.equipmentClass, {"FAN", "LOW_PWR_FAN", "Z", "BONES"}));
        writeFrequency(writer, "frequency", e.frequency);
        if (e.axisBearing) writer.text("axisBearing", numberText(*e.axisBearing));
        if (!e.designator.empty()) writer.text("auralMorseCode", e.designator);
        return;
    }
}

// Computed anew for the feature and for the Navaid's reference to it, so both must use this
// function. The table name keeps the equipment of one point apart, since all of it shares the
// point's id.
std::string equipmentUuid(const NavaidEquipment& e) { return nameUuid(tableOf(e.kind).table, e.id); }

void writeEquipment(const SignificantPoint& point, const NavaidEquipment& e, AixmWriter& writer) {
    writer.beginFeature(tableOf(e.kind).feature, equipmentUuid(e));
    if (!e.designator.empty()) writer.text("designator", e.designator);
    if (!point.name.empty()) writer.text("name", point.name);
    if (point.magneticVariation) writer.text("magneticVariation", numberText(*point.magneticVariation));
    if (point.magneticVariationYear) writer.text("dateMagneticVariation", std::to_string(*point.magneticVariationYear));
    // The equipment's own position wins. The point's is dereferenced unchecked, so a point without
    // one must not reach the writers.
    writer.point("location", e.position ? *e.position : *point.position, e.elevation);
    writeOwnProperties(e, writer);
    writer.endFeature();
}

// The Navaid takes its designator and elevation from the first piece of equipment; for a VOR with
// a DME read from the database, that is the VOR.
void writeNavaid(const SignificantPoint& point, AixmWriter& writer) {
    for (const NavaidEquipment& e : point.equipment) writeEquipment(point, e, writer);
    const NavaidEquipment& main = point.equipment.front();
    writer.beginFeature("Navaid", point.uuid);
    writer.text("type", navaidType(point.equipment));
    if (!main.designator.empty()) writer.text("designator", main.designator);
    if (!point.name.empty()) writer.text("name", point.name);
    for (const NavaidEquipment& e : point.equipment) {
        writer.beginObject("navaidEquipment", "NavaidComponent");
        writer.reference("theNavaidEquipment", equipmentUuid(e));
        writer.endObject();
    }
    writer.point("location", *point.position, main.elevation);
    writer.endFeature();
}

void writeDesignatedPoint(const SignificantPoint& point, AixmWriter& writer) {
    writer.beginFeature("DesignatedPoint", point.uuid);
    if (!point.designator.empty()) writer.text("designator", point.designator);
    writer.optionalText("type", listCode(point.designatedType, {"ICAO", "ADHP", "COORD"}));
    if (!point.name.empty()) writer.text("name", point.name);
    writer.point("location", *point.position);
    writer.endFeature();
}

// The item "point": type and name filter of the head's date and region.
class PointKind : public AixmFeatureKind {
public:
    void Read(const AixmSource& source, const AixmRequest& request) override {
        // 'ALL', 0 and an empty text each switch their filter off, and a null date leaves that end
        // of the validity open. With a region given, a point without a border row drops out. The
        // searched columns are upper-cased but $4 is not, so it has to come in upper case.
        mPoints = ReadSignificantPoints(
            source,
            "(S.data_wef IS NULL OR S.data_wef <= $1::date) AND (S.data_til IS NULL OR S.data_til >= $1::date) "
            "AND ($2 = 'ALL' OR B.world_region = $2) AND ($3::integer = 0 OR S.point_type = $3::integer) "
            "AND ($4 = '' OR strpos(upper(concat_ws(' ', S.txt_name, S.txt_name_alt, DP.code_id, V.code_id, "
            "N.code_id, D.code_id, T.code_id)), $4) > 0)",
            {request.head.date, request.head.region, std::to_string(PointTypeOf(request.item.value(0))),
             request.item.value(1)});
    }
    int ObjectCount() const override { return int(mPoints.size()); }
    // Points without a position still count in ObjectCount, so that object numbers remain indices
    // into mPoints.
    bool CanWrite(int object) const override { return mPoints[std::size_t(object)].position.has_value(); }
    void Write(int object, AixmWriter& writer) override { WriteSignificantPoint(mPoints[std::size_t(object)], writer); }

    // The point_type of the item's type word; 0 (every type) for an empty word.
    static int PointTypeOf(const std::string& word) {
        struct Entry { const char* word; int type; };
        // Combined words are sums of the single ones: VORDME is 1 + 16 = 17, NDBMKR 2 + 32 = 34.
        // The query compares for equality, so "VOR" does not select a VORDME point.
        constexpr Entry kTypes[] = {{"VOR", 1},  {"NDB", 2},     {"VORNDB", 3}, {"TACAN", 4}, {"DESIGN", 8},
                                    {"DME", 16}, {"VORDME", 17}, {"NDBMKR", 34}, {"MKR", 32}};
        if (word.empty()) return 0;
        for (const Entry& e : kTypes)
            if (word == e.word) return e.type;
        // Returning 0 would select every type, so an unknown word stops the read before the query
        // is run.
        throw AixmError("Неизвестный тип точек \"" + word + "\"");
    }

private:
    std::vector<SignificantPoint> mPoints;
};

const bool kRegistered = RegisterFeatureKind("point", [] { return std::make_unique<PointKind>(); });

} // namespace

std::vector<SignificantPoint> ReadSignificantPoints(const AixmSource& source, const std::string& condition,
                                                    const std::vector<std::string>& params) {
    const AixmRows rows = source.query(pointSql(condition), params);
    std::vector<SignificantPoint> points;
    points.reserve(std::size_t(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        SignificantPoint& p = points.emplace_back();
        p.id = rows.integer(row, 0);
        p.name = rows.text(row, 1);
        p.position = positionAt(rows, row, 2);
        p.magneticVariation = rows.number(row, 4);
        if (!rows.isNull(row, 5)) p.magneticVariationYear = rows.integer(row, 5);
        // A registered identifier wins. The derived one must use the same table name as pointUuid
        // in the procedure export, or the references there would miss this feature.
        p.uuid = rows.isNull(row, 6) ? nameUuid("significant_point", p.id) : rows.text(row, 6);
        p.designator = rows.text(row, 7);
        p.designatedType = source.code(rows, row, 8);
        for (std::size_t k = 0; k < std::size(kEquipment); ++k) {
            const int first = kPointColumns + int(k) * kEquipmentColumns;
            // A null id means that the outer join found no row of this kind.
            if (!rows.isNull(row, first)) p.equipment.push_back(readEquipment(source, rows, row, first, kEquipment[k].kind));
        }
    }
    return points;
}

// Equipment decides: a point that also has a designated point row is written as a navaid, without
// that row's designator and type.
void WriteSignificantPoint(const SignificantPoint& point, AixmWriter& writer) {
    if (point.isNavaid()) writeNavaid(point, writer);
    else writeDesignatedPoint(point, writer);
}

} // namespace aixm
