// Aerodromes as AIXM AirportHeliport features (item "airport"), and obstacles as VerticalStructure
// features (item "obstacle"), one part per vertex of the construction state valid at the head's date.
#include "AixmAerodromes.h"

#include "AixmFeatures.h"
#include "AixmRowValues.h"

#include <algorithm>
#include <cctype>

namespace aixm {

namespace {

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char above 0x7F can give.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Any other code, the empty one included, gives no value instead of being taken for NO.
std::optional<std::string> yesNo(const std::string& code) {
    if (code == "Y") return "YES";
    if (code == "N") return "NO";
    return std::nullopt;
}

// A missing number leaves the element out, so that it cannot be mistaken for a measured zero.
void writeNumber(AixmWriter& writer, const char* element, const std::optional<double>& value) {
    if (value) writer.text(element, numberText(*value));
}

// CIV is the one code renamed here, while MIL and JOINT pass unchanged. Everything else goes to
// listCode with an empty list of known values.
std::optional<std::string> controlTypeOf(const std::string& code) {
    if (code == "CIV") return "CIVIL";
    if (code == "MIL" || code == "JOINT") return code;
    return listCode(code, {});
}

// The item "airport": "all", "N-" and the beginning of the upper-cased name, or "C-" and that of the
// ICAO code, of the head's region.
class AerodromeKind : public AixmFeatureKind {
public:
    // Splits the filter into a selector and a prefix for the query: "N-abc" gives "N" and "ABC".
    // Both "all" and an empty filter leave the two strings empty, which the query takes as no
    // restriction. Any other form throws before the database is asked.
    void Read(const AixmSource& source, const AixmRequest& request) override {
        const std::string& filter = request.item.value(0);
        std::string by, text;
        if (filter.size() >= 2 && (filter.compare(0, 2, "N-") == 0 || filter.compare(0, 2, "C-") == 0)) {
            by = filter.substr(0, 1);
            text = upper(filter.substr(2));
        } else if (filter != "all" && !filter.empty()) {
            throw AixmError("Неверный фильтр аэродромов \"" + filter + "\"");
        }
        // The numbers used in the loop below are positions in this SELECT list, so a column added
        // or moved here shifts them. The outer joins keep aerodromes that have no global
        // identifier or no border. One without a border is found only when the region is ALL or
        // equals its own ICAO code.
        const AixmRows rows = source.query(
            "SELECT A.id, G.uid, A.code_id, A.txt_name, A.code_icao, A.code_iata, A.code_type, A.code_ops, "
            "A.geo_lat, A.geo_long, A.val_elev, A.uom_dist_ver, A.val_mag_var, A.date_mag_var, A.val_mag_var_chg, "
            "A.val_ref_t, A.uom_ref_t, A.val_transition_alt, A.uom_transition_alt, A.txt_name_city_ser "
            "FROM ad_hp A LEFT OUTER JOIN \"$global\" G ON G.id = A.id LEFT OUTER JOIN \"GEO_BORDER\" B ON B.id = A.border "
            "WHERE A.valid = 'Y' AND ($1 = 'ALL' OR B.world_region = $1 OR trim(A.code_icao) = $1) "
            "AND ($2 = '' OR ($2 = 'N' AND starts_with(upper(A.txt_name), $3)) "
            "OR ($2 = 'C' AND starts_with(upper(trim(A.code_icao)), $3))) ORDER BY A.id",
            {request.head.region, by, text});
        for (int row = 0; row < rows.size(); ++row) {
            // The reference points into mRows and holds only until the next emplace_back, so each
            // row is filled completely within its own pass.
            AirportHeliport& a = mRows.emplace_back();
            a.uuid = uuidAt(rows, row, 1, "ad_hp", 0);
            a.designator = rows.text(row, 2);
            a.name = rows.text(row, 3);
            a.icao = rows.text(row, 4);
            a.iata = rows.text(row, 5);
            a.type = source.code(rows, row, 6);
            a.controlType = source.code(rows, row, 7);
            // Latitude and longitude are columns 8 and 9; the result stays empty when there is no
            // position, and CanWrite relies on that.
            a.position = positionAt(rows, row, 8);
            a.elevation = rows.number(row, 10);
            a.elevationUom = source.code(rows, row, 11);
            a.magneticVariation = rows.number(row, 12);
            if (!rows.isNull(row, 13)) a.magneticVariationYear = rows.integer(row, 13);
            a.magneticVariationChange = rows.number(row, 14);
            a.temperature = rows.number(row, 15);
            a.temperatureUom = source.code(rows, row, 16);
            a.transitionAltitude = rows.number(row, 17);
            a.transitionUom = source.code(rows, row, 18);
            a.city = rows.text(row, 19);
        }
    }
    int ObjectCount() const override { return int(mRows.size()); }
    // Guards Write, since WriteAirportHeliport dereferences the position without testing it.
    bool CanWrite(int object) const override { return mRows[std::size_t(object)].position.has_value(); }
    void Write(int object, AixmWriter& writer) override { WriteAirportHeliport(mRows[std::size_t(object)], writer); }

private:
    std::vector<AirportHeliport> mRows;
};

struct ObstaclePart {
    LatLon position;
    std::optional<double> elevation;
};

// One obstacle with all its vertices. The height, its unit and the markings are held once here and
// repeated in each part on output.
struct ObstacleRow {
    bool lighted = false;
    std::string uuid, name, type, group, status, pattern, firstColour, secondColour, mobile, frangible,
        heightUom;
    std::optional<double> height;
    std::vector<ObstaclePart> parts;
};

// NONE and an empty code both mean that no pattern is written. CHECKER and STRIPES are translated
// to the names in the list, and the rest is left to listCode.
std::optional<std::string> markingPatternOf(const std::string& code) {
    if (code == "NONE" || code.empty()) return std::nullopt;
    if (code == "CHECKER") return "CHEQUERED";
    if (code == "STRIPES") return "HBANDS";
    return listCode(code, {"MONOCOLOUR", "CHEQUERED", "HBANDS", "VBANDS", "FLAG", "MARKERS"});
}

// PLANNED has no counterpart among the listed values, so it is written with the OTHER: prefix that
// AIXM provides for such cases.
std::optional<std::string> constructionStatusOf(const std::string& code) {
    if (code == "UNDER_CONSTR") return "IN_CONSTRUCTION";
    if (code == "DEMOLITION") return "IN_DEMOLITION";
    if (code == "PLANNED") return "OTHER:PLANNED";
    return listCode(code, {"COMPLETED"});
}

constexpr std::initializer_list<const char*> kColours = {"YELLOW", "RED", "WHITE", "BLUE", "GREEN", "PURPLE",
                                                          "ORANGE", "AMBER", "BLACK", "BROWN", "GREY"};

// The item "obstacle": height + "," + the beginning of the upper-cased name; an empty height takes
// every height. Each obstacle with the construction state of the head's date, the latest before it.
class ObstacleKind : public AixmFeatureKind {
public:
    void Read(const AixmSource& source, const AixmRequest& request) override {
        const std::string& height = request.item.value(0);
        // Lets only digits and dots through to the cast to double precision in the query: "12.5"
        // passes, while "-3" and "1e3" throw.
        if (!height.empty() && height.find_first_not_of("0123456789.") != std::string::npos)
            throw AixmError("Неверная высота препятствий \"" + height + "\"");
        // The lateral join picks one construction state per obstacle: with states of 2001, 2010
        // and 2030 and a head date in 2015 it takes 2010. Undated states qualify but come last,
        // and the higher seqnr decides between equal dates. It is an inner join, so an obstacle
        // with no qualifying state drops out, whereas one without vertices stays as a single row
        // with null coordinates.
        const AixmRows rows = source.query(
            "SELECT O.id, G.uid, O.txt_name, O.code_type, O.light_mode, O.group_of, O.code_status, O.mark_pattern, "
            "O.mark_first_color, O.mark_second_color, O.mobile, O.frangible, C.val_hgt, C.uom_elev, V.geo_lat, "
            "V.geo_long, V.val_elev FROM obstacle O LEFT OUTER JOIN \"$global\" G ON G.id = O.id "
            "LEFT OUTER JOIN \"GEO_BORDER\" B ON B.id = O.border "
            "JOIN LATERAL (SELECT id, val_hgt, uom_elev FROM constr_time WHERE obstacle = O.id AND valid <> 'N' "
            "AND (work_hr IS NULL OR work_hr <= $1::date) ORDER BY work_hr DESC NULLS LAST, seqnr DESC LIMIT 1) C ON true "
            "LEFT OUTER JOIN obstacle_vertex V ON V.obst_constr = C.id AND V.valid <> 'N' "
            "WHERE O.valid = 'Y' AND ($2 = 'ALL' OR B.world_region = $2) "
            "AND ($3 = '' OR C.val_hgt >= $3::double precision) AND ($4 = '' OR starts_with(upper(O.txt_name), $4)) "
            "ORDER BY O.id, V.seqnr",
            {request.head.date, request.head.region, height, upper(request.item.value(1))});
        // Rows arrive ordered by obstacle, one per vertex, so a change of id opens a new obstacle:
        // ids 7, 7, 9 give two, the first with up to two parts. Without that order an obstacle
        // would be split. The start value must differ from the first id, because mRows.back()
        // needs an obstacle to exist.
        long long last = -1;
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.integer(row, 0) != last) {
                last = rows.integer(row, 0);
                addObstacle(source, rows, row);
            }
            // A row without a position adds no part, yet its obstacle remains in mRows and is
            // counted by ObjectCount.
            if (const auto position = positionAt(rows, row, 14)) mRows.back().parts.push_back({*position, rows.number(row, 16)});
        }
    }
    int ObjectCount() const override { return int(mRows.size()); }
    // An obstacle that gained no part has no location to write.
    bool CanWrite(int object) const override { return !mRows[std::size_t(object)].parts.empty(); }
    void Write(int object, AixmWriter& writer) override {
        const ObstacleRow& o = mRows[std::size_t(object)];
        writer.beginFeature("VerticalStructure", o.uuid);
        if (!o.name.empty()) writer.text("name", o.name);
        writer.optionalText("type", listCode(o.type, {"ANTENNA", "BUILDING", "CRANE", "POLE", "SPIRE", "STACK",
                                                      "TOWER", "TREE", "WINDMILL", "CATENARY", "TRANSMISSION_LINE"}));
        // An unlit obstacle gets no element at all, not a NO.
        if (o.lighted) writer.text("lighted", "YES");
        writer.optionalText("group", yesNo(o.group));
        for (const ObstaclePart& part : o.parts) writePart(o, part, writer);
        writer.endFeature();
    }

private:
    // Reads only the columns that repeat on every row of an obstacle; the vertex columns 14 to 16
    // are left to the loop in Read.
    void addObstacle(const AixmSource& source, const AixmRows& rows, int row) {
        ObstacleRow& o = mRows.emplace_back();
        o.uuid = uuidAt(rows, row, 1, "obstacle", 0);
        o.name = rows.text(row, 2);
        o.type = source.code(rows, row, 3);
        // Any light mode that is not null counts as lighted, whatever its value.
        o.lighted = !rows.isNull(row, 4);
        o.group = source.code(rows, row, 5);
        o.status = source.code(rows, row, 6);
        o.pattern = source.code(rows, row, 7);
        o.firstColour = source.code(rows, row, 8);
        o.secondColour = source.code(rows, row, 9);
        o.mobile = source.code(rows, row, 10);
        o.frangible = source.code(rows, row, 11);
        o.height = rows.number(row, 12);
        o.heightUom = source.code(rows, row, 13);
    }

    // Writes one vertex as a complete part. An obstacle with three vertices repeats its height,
    // status and markings three times, and only the point differs.
    static void writePart(const ObstacleRow& o, const ObstaclePart& part, AixmWriter& writer) {
        writer.beginObject("part", "VerticalStructurePart");
        if (o.height) writer.measure("verticalExtent", *o.height, o.heightUom);
        writer.optionalText("constructionStatus", constructionStatusOf(o.status));
        writer.optionalText("markingPattern", markingPatternOf(o.pattern));
        writer.optionalText("markingFirstColour", listCode(o.firstColour, kColours));
        writer.optionalText("markingSecondColour", listCode(o.secondColour, kColours));
        writer.optionalText("mobile", yesNo(o.mobile));
        writer.optionalText("frangible", yesNo(o.frangible));
        std::optional<Elevation> elevation;
        // A vertex has no unit of its own and borrows that of the construction height. Without a
        // unit the elevation is dropped and the position is still written.
        if (part.elevation && !o.heightUom.empty()) elevation = Elevation{*part.elevation, o.heightUom};
        writer.point("horizontalProjection_location", part.position, elevation);
        writer.endObject();
    }

    std::vector<ObstacleRow> mRows;
};

// The initialisers carry out the registration during static initialisation, so both kinds become
// known by their item names without a call from elsewhere.
const bool kAerodromes = RegisterFeatureKind("airport", [] { return std::make_unique<AerodromeKind>(); });
const bool kObstacles = RegisterFeatureKind("obstacle", [] { return std::make_unique<ObstacleKind>(); });

} // namespace

// The position must hold a value, as CanWrite checks for the aerodromes read here; any other
// caller has to test it first. Empty texts and missing values leave their elements out.
void WriteAirportHeliport(const AirportHeliport& a, AixmWriter& writer) {
    writer.beginFeature("AirportHeliport", a.uuid);
    if (!a.designator.empty()) writer.text("designator", a.designator);
    if (!a.name.empty()) writer.text("name", a.name);
    if (!a.icao.empty()) writer.text("locationIndicatorICAO", a.icao);
    if (!a.iata.empty()) writer.text("designatorIATA", a.iata);
    writer.optionalText("type", listCode(a.type, {"AD", "AH", "HP", "LS"}));
    writer.optionalText("controlType", controlTypeOf(a.controlType));
    if (a.elevation) writer.measure("fieldElevation", *a.elevation, a.elevationUom);
    writeNumber(writer, "magneticVariation", a.magneticVariation);
    if (a.magneticVariationYear) writer.text("dateMagneticVariation", std::to_string(*a.magneticVariationYear));
    writeNumber(writer, "magneticVariationChange", a.magneticVariationChange);
    if (a.temperature) writer.measure("referenceTemperature", *a.temperature, a.temperatureUom);
    if (a.transitionAltitude) writer.measure("transitionAltitude", *a.transitionAltitude, a.transitionUom);
    // Without a city name the whole servedCity object is omitted, so no empty City is written.
    if (!a.city.empty()) {
        writer.beginObject("servedCity", "City");
        writer.text("name", a.city);
        writer.endObject();
    }
    std::optional<Elevation> elevation;
    // The point carries the elevation only when its unit is known; otherwise the ARP is written
    // with its position alone.
    if (a.elevation && !a.elevationUom.empty()) elevation = Elevation{*a.elevation, a.elevationUom};
    writer.point("ARP", *a.position, elevation);
    writer.endFeature();
}

} // namespace aixm
