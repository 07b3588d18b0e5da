// The infrastructure of one aerodrome (item "feature", the head's region being its ICAO code): each
// name of the item adds its objects, in the order named. An object is one runway with its directions
// and centreline points, one ILS or MLS with its equipment and navaid, one taxiway, apron, stand,
// protection area, unit, organisation, light system or aeronautical ground light.
#include "AixmFeatures.h"
#include "AixmRowValues.h"

#include <map>

namespace aixm {

namespace {

// A number with its unit; without a value the element is left out altogether.
struct Measure {
    std::optional<double> value;
    std::string uom;
    void write(AixmWriter& writer, const char* element) const {
        if (value) writer.measure(element, *value, uom);
    }
};

// For plain numbers such as bearings and angles, which are written as text without a unit; an
// empty value writes nothing.
void writeNumber(AixmWriter& writer, const char* element, const std::optional<double>& value) {
    if (value) writer.text(element, numberText(*value));
}

// Runways, taxiways and aprons share this. An empty code returns before the object is opened, so
// no surface properties appear for it.
void writeComposition(AixmWriter& writer, const std::string& code) {
    if (code.empty()) return;
    writer.beginObject("surfaceProperties", "SurfaceCharacteristics");
    writer.optionalText("composition", listCode(code, {"ASPH", "ASPH_GRASS", "CONC", "CONC_ASPH", "CONC_GRS", "GRASS",
                                                       "SAND", "WATER", "BITUM", "BRICK", "MACADAM", "STONE", "GRAVEL",
                                                       "EARTH", "ICE", "SNOW", "METAL", "WOOD"}));
    writer.endObject();
}

// `write` dereferences the position without a test, so callers must make sure there is one. The
// readers do this through the `canWrite` flag or by dropping the row; the elevation may be
// missing.
struct Placed {
    std::optional<LatLon> position;
    std::optional<Elevation> elevation;
    void write(AixmWriter& writer, const char* element) const { writer.point(element, *position, elevation); }
};

using WriteObject = std::function<void(AixmWriter&)>;

// Two parallel lists whose common index is the object number of the export. Growing them only
// through `add` keeps them equally long. The writers run after the rows they came from are gone,
// and more than once, so they must own copies of their data and leave it unchanged.
struct Objects {
    std::vector<bool> writable;
    std::vector<WriteObject> writers;
    void add(bool canWrite, WriteObject write) {
        writable.push_back(canWrite);
        writers.push_back(std::move(write));
    }
};

// What every reader of a name gets: the source, the aerodrome and where its objects go.
struct Aerodrome {
    // Holds references and lives only while Read runs. A writer therefore copies the `uuid` it
    // needs and must not keep a reference to this struct.
    const AixmSource& source;
    std::string id, uuid;
    Objects& objects;
    // Binds the id of the aerodrome as the only parameter, so the queries of the readers may use
    // $1 and no other.
    AixmRows rows(const std::string& sql) const { return source.query(sql, {id}); }
};

// Three queries are merged into one object per runway: runways first, then directions hung onto
// their runway, then centreline points, which need both the runways and the identifiers of the
// directions.
void readRunways(const Aerodrome& ad) {
    struct Point {
        // `direction` is the identifier of the runway direction that the point marks, or empty
        // when it marks none.
        std::string uuid, designator, direction;
        Placed place;
    };
    struct Direction {
        std::string uuid, designator;
        std::optional<double> trueBearing, magneticBearing;
        Measure tdz;
    };
    struct Runway {
        std::string uuid, designator, composition;
        Measure length, width, stripLength, stripWidth;
        std::vector<Direction> directions;
        std::vector<Point> points;
    };
    const AixmRows runways = ad.rows(
        "SELECT R.id, G.uid, R.txt_desig, R.val_len_nominal, R.val_wid_nominal, R.uom_dim_strip, R.val_len_strip, "
        "R.val_wid_strip, R.code_composition FROM rwy R LEFT OUTER JOIN \"$global\" G ON G.id = R.id "
        "WHERE R.adhp = $1::integer AND R.valid <> 'N' ORDER BY R.txt_desig, R.id");
    std::map<long long, Runway> byId;
    // The map sorts by id, so this list keeps the order of the query, by designator, for the
    // output.
    std::vector<long long> order;
    for (int row = 0; row < runways.size(); ++row) {
        Runway& r = byId[runways.integer(row, 0)];
        order.push_back(runways.integer(row, 0));
        r.uuid = uuidAt(runways, row, 1, "rwy", 0);
        r.designator = runways.text(row, 2);
        // One unit column serves all four dimensions of the runway.
        const std::string& uom = ad.source.code(runways, row, 5);
        r.length = {runways.number(row, 3), uom};
        r.width = {runways.number(row, 4), uom};
        r.stripLength = {runways.number(row, 6), uom};
        r.stripWidth = {runways.number(row, 7), uom};
        r.composition = ad.source.code(runways, row, 8);
    }
    const AixmRows directions = ad.rows(
        "SELECT D.id, G.uid, D.rwy, D.txt_desig, D.val_true_brg, D.val_mag_brg, D.val_elev_tdz, D.uom_elev_tdz "
        "FROM rwy_direction D JOIN rwy R ON R.id = D.rwy LEFT OUTER JOIN \"$global\" G ON G.id = D.id "
        "WHERE R.adhp = $1::integer AND D.valid <> 'N' ORDER BY D.txt_desig, D.id");
    // Direction ids with the identifiers given to them, so that the points can refer to a
    // direction without another join.
    std::map<long long, std::string> directionUuids;
    for (int row = 0; row < directions.size(); ++row) {
        const auto runway = byId.find(directions.integer(row, 2));
        // The runway query leaves out invalid runways while this one does not test for them, so a
        // direction may have no runway in the map and is skipped.
        if (runway == byId.end()) continue;
        Direction& d = runway->second.directions.emplace_back();
        // The feature and the references to it take the same stored string, so the links cannot
        // drift apart.
        d.uuid = directionUuids[directions.integer(row, 0)] = uuidAt(directions, row, 1, "rwy_direction", 0);
        d.designator = directions.text(row, 3);
        d.trueBearing = directions.number(row, 4);
        d.magneticBearing = directions.number(row, 5);
        d.tdz = {directions.number(row, 6), ad.source.code(directions, row, 7)};
    }
    const AixmRows points = ad.rows(
        "SELECT P.rwy, P.rwydir, P.txt_desig, P.geo_lat, P.geo_long, P.val_elev, P.uom_elev, P.id FROM rwy_cline_point P "
        "JOIN rwy R ON R.id = P.rwy WHERE R.adhp = $1::integer AND P.valid <> 'N' ORDER BY P.rwy, P.seqnr");
    for (int row = 0; row < points.size(); ++row) {
        const auto runway = byId.find(points.integer(row, 0));
        const auto position = positionAt(points, row, 3);
        // A point without a position is dropped here, which is what makes the unchecked
        // `place.write` below valid. Points of runways that were not read go as well.
        if (runway == byId.end() || !position) continue;
        const auto direction = directionUuids.find(points.integer(row, 1));
        // A point whose direction is unset or was not read gets an empty string, and is later
        // written with the role MID.
        runway->second.points.push_back({nameUuid("rwy_cline_point", points.integer(row, 7)), points.text(row, 2), direction == directionUuids.end() ? "" : direction->second,
                                         {position, elevationAt(ad.source, points, row, 5)}});
    }
    // The runway is copied into the writer because the map ends with this function. It is writable
    // in any case, as the Runway feature needs no position.
    for (const long long id : order)
        ad.objects.add(true, [r = byId[id], airport = ad.uuid](AixmWriter& writer) {
            // One object gives several features: a runway with two directions and five points
            // writes eight, yet the export counts it once. The runway comes first, then its
            // directions, then the points that refer to them.
            writer.beginFeature("Runway", r.uuid);
            if (!r.designator.empty()) writer.text("designator", r.designator);
            writer.text("type", "RWY");
            r.length.write(writer, "nominalLength");
            r.width.write(writer, "nominalWidth");
            r.stripLength.write(writer, "lengthStrip");
            r.stripWidth.write(writer, "widthStrip");
            writeComposition(writer, r.composition);
            writer.reference("associatedAirportHeliport", airport);
            writer.endFeature();
            for (const Direction& d : r.directions) {
                writer.beginFeature("RunwayDirection", d.uuid);
                if (!d.designator.empty()) writer.text("designator", d.designator);
                writeNumber(writer, "trueBearing", d.trueBearing);
                writeNumber(writer, "magneticBearing", d.magneticBearing);
                d.tdz.write(writer, "elevationTDZ");
                writer.reference("usedRunway", r.uuid);
                writer.endFeature();
            }
            // A point that marks a direction is its threshold; the others lie on the centreline.
            for (const Point& p : r.points) {
                writer.beginFeature("RunwayCentrelinePoint", p.uuid);
                writer.text("role", p.direction.empty() ? "MID" : "THR");
                if (!p.designator.empty()) writer.text("designator", p.designator);
                p.place.write(writer, "location");
                if (!p.direction.empty()) writer.reference("onRunway", p.direction);
                writer.endFeature();
            }
        });
}

// The navaid of a landing aid: its type, its equipment and the runway direction it serves.
void writeLandingNavaid(AixmWriter& writer, const char* type, const std::string& uuid, const std::string& designator,
                        const std::vector<std::string>& equipment, const Placed& place, const std::string& airport,
                        const std::string& direction) {
    // Shared by ILS and MLS. The caller must pass a place with a position, and writes the
    // equipment features itself before it calls this; here they are only referred to by
    // identifier.
    writer.beginFeature("Navaid", uuid);
    writer.text("type", type);
    if (!designator.empty()) writer.text("designator", designator);
    for (const std::string& e : equipment) {
        writer.beginObject("navaidEquipment", "NavaidComponent");
        writer.reference("theNavaidEquipment", e);
        writer.endObject();
    }
    place.write(writer, "location");
    writer.reference("servedAirport", airport);
    // A landing aid that names no runway direction leaves the reference out.
    if (!direction.empty()) writer.reference("runwayDirection", direction);
    writer.endFeature();
}

void readIls(const Aerodrome& ad) {
    // The outer joins keep an ILS that lacks its localizer or its glidepath; the columns of the
    // missing part are then null. The code below takes columns by number, so a column added in the
    // middle of the list shifts those after it.
    const AixmRows rows = ad.rows(
        "SELECT I.id, G.uid, GD.uid, I.rwydir, L.id, L.code_id, L.val_freq, L.uom_freq, L.val_mag_brg, L.val_true_brg, "
        "L.val_wid_course, L.geo_lat, L.geo_long, L.val_elev, L.uom_elev, P.id, P.val_freq, P.uom_freq, P.val_slope, "
        "P.val_rdh, P.uom_rdh, P.geo_lat, P.geo_long, P.val_elev, P.uom_elev FROM ils I "
        "LEFT OUTER JOIN \"$global\" G ON G.id = I.id LEFT OUTER JOIN \"$global\" GD ON GD.id = I.rwydir "
        "LEFT OUTER JOIN ils_llz L ON L.ils = I.id AND L.valid <> 'N' LEFT OUTER JOIN ils_gp P ON P.ils = I.id AND P.valid <> 'N' "
        "WHERE I.adhp = $1::integer AND I.valid <> 'N' ORDER BY I.id");
    for (int row = 0; row < rows.size(); ++row) {
        const std::string uuid = uuidAt(rows, row, 1, "ils", 0);
        // The test is on the ILS's own direction column, not on the uid, because a direction
        // without a stored uid still gets a derived identifier.
        const std::string direction = rows.isNull(row, 3) ? "" : uuidAt(rows, row, 2, "rwy_direction", 3);
        // The id of each joined row tells whether that part exists at all.
        const bool localizer = !rows.isNull(row, 4), glidepath = !rows.isNull(row, 15);
        const std::string llzUuid = localizer ? nameUuid("ils_llz", rows.integer(row, 4)) : "";
        const std::string gpUuid = glidepath ? nameUuid("ils_gp", rows.integer(row, 15)) : "";
        // The designator is read from the localizer's columns, and the glidepath and the navaid
        // reuse it.
        const std::string designator = rows.text(row, 5);
        const Measure llzFrequency{rows.number(row, 6), ad.source.code(rows, row, 7)};
        const auto magnetic = rows.number(row, 8), trueBearing = rows.number(row, 9), width = rows.number(row, 10);
        const Placed llzPlace{positionAt(rows, row, 11), elevationAt(ad.source, rows, row, 13)};
        const Measure gpFrequency{rows.number(row, 16), ad.source.code(rows, row, 17)};
        const auto slope = rows.number(row, 18);
        const Measure rdh{rows.number(row, 19), ad.source.code(rows, row, 20)};
        const Placed gpPlace{positionAt(rows, row, 21), elevationAt(ad.source, rows, row, 23)};
        // One part with a position is enough. The writer repeats the same test for each part, so a
        // writable object has at least one piece of equipment and a place for its navaid. With an
        // unplaced localizer and a placed glidepath, only the Glidepath is written and the navaid
        // takes its position.
        const bool canWrite = (localizer && llzPlace.position) || (glidepath && gpPlace.position);
        ad.objects.add(canWrite, [=, airport = ad.uuid](AixmWriter& writer) {
            std::vector<std::string> equipment;
            if (localizer && llzPlace.position) {
                writer.beginFeature("Localizer", llzUuid);
                if (!designator.empty()) writer.text("designator", designator);
                llzPlace.write(writer, "location");
                llzFrequency.write(writer, "frequency");
                writeNumber(writer, "magneticBearing", magnetic);
                writeNumber(writer, "trueBearing", trueBearing);
                writeNumber(writer, "widthCourse", width);
                writer.endFeature();
                equipment.push_back(llzUuid);
            }
            if (glidepath && gpPlace.position) {
                writer.beginFeature("Glidepath", gpUuid);
                if (!designator.empty()) writer.text("designator", designator);
                gpPlace.write(writer, "location");
                gpFrequency.write(writer, "frequency");
                writeNumber(writer, "slope", slope);
                rdh.write(writer, "rdh");
                writer.endFeature();
                equipment.push_back(gpUuid);
            }
            // The navaid stands at the localizer when that has a position, otherwise at the
            // glidepath.
            writeLandingNavaid(writer, "ILS", uuid, designator, equipment, llzPlace.position ? llzPlace : gpPlace,
                               airport, direction);
        });
    }
}

// Follows the pattern of readIls with azimuth and elevation stations as the two parts. Here the
// designator belongs to the MLS row itself, so it does not depend on either part.
void readMls(const Aerodrome& ad) {
    const AixmRows rows = ad.rows(
        "SELECT M.id, G.uid, GD.uid, M.rwydir, M.code_id, Z.id, Z.val_true_brg, Z.val_mag_brg, Z.geo_lat, Z.geo_long, "
        "Z.val_elev, Z.uom_elev, E.id, E.val_angle_nml, E.val_angle_mnm, E.val_angle_span, E.geo_lat, E.geo_long, "
        "E.val_elev, E.uom_elev FROM mls M LEFT OUTER JOIN \"$global\" G ON G.id = M.id "
        "LEFT OUTER JOIN \"$global\" GD ON GD.id = M.rwydir "
        "LEFT OUTER JOIN mls_azimuth Z ON Z.mls = M.id AND Z.valid <> 'N' "
        "LEFT OUTER JOIN mls_elevation E ON E.mls = M.id AND E.valid <> 'N' "
        "WHERE M.adhp = $1::integer AND M.valid <> 'N' ORDER BY M.id");
    for (int row = 0; row < rows.size(); ++row) {
        const std::string uuid = uuidAt(rows, row, 1, "mls", 0);
        const std::string direction = rows.isNull(row, 3) ? "" : uuidAt(rows, row, 2, "rwy_direction", 3);
        const std::string designator = rows.text(row, 4);
        // `elevation` means that the elevation station exists; the height of a station travels
        // inside its `Placed`.
        const bool azimuth = !rows.isNull(row, 5), elevation = !rows.isNull(row, 12);
        const std::string azUuid = azimuth ? nameUuid("mls_azimuth", rows.integer(row, 5)) : "";
        const std::string elUuid = elevation ? nameUuid("mls_elevation", rows.integer(row, 12)) : "";
        const auto trueBearing = rows.number(row, 6), magnetic = rows.number(row, 7);
        const Placed azPlace{positionAt(rows, row, 8), elevationAt(ad.source, rows, row, 10)};
        const auto nominal = rows.number(row, 13), minimum = rows.number(row, 14), span = rows.number(row, 15);
        const Placed elPlace{positionAt(rows, row, 16), elevationAt(ad.source, rows, row, 18)};
        // The same rule as for an ILS: one station with a position makes the object writable, and
        // a station without one is left out of the features and of the equipment list.
        const bool canWrite = (azimuth && azPlace.position) || (elevation && elPlace.position);
        ad.objects.add(canWrite, [=, airport = ad.uuid](AixmWriter& writer) {
            std::vector<std::string> equipment;
            if (azimuth && azPlace.position) {
                writer.beginFeature("Azimuth", azUuid);
                if (!designator.empty()) writer.text("designator", designator);
                azPlace.write(writer, "location");
                writeNumber(writer, "trueBearing", trueBearing);
                writeNumber(writer, "magneticBearing", magnetic);
                writer.endFeature();
                equipment.push_back(azUuid);
            }
            if (elevation && elPlace.position) {
                writer.beginFeature("Elevation", elUuid);
                if (!designator.empty()) writer.text("designator", designator);
                elPlace.write(writer, "location");
                writeNumber(writer, "angleNominal", nominal);
                writeNumber(writer, "angleMinimum", minimum);
                writeNumber(writer, "angleSpan", span);
                writer.endFeature();
                equipment.push_back(elUuid);
            }
            // The azimuth station gives the navaid its position when it has one, otherwise the
            // elevation station does.
            writeLandingNavaid(writer, "MLS", uuid, designator, equipment, azPlace.position ? azPlace : elPlace, airport,
                               direction);
        });
    }
}

// Taxiways carry no position here, so each row is writable. The captures are evaluated while the
// rows are at hand, and the writer later works on its own copies.
void readTaxiways(const Aerodrome& ad) {
    const AixmRows rows = ad.rows(
        "SELECT T.id, G.uid, T.txt_desig, T.code_type, T.val_wid, T.uom_wid, T.code_composition FROM twy T "
        "LEFT OUTER JOIN \"$global\" G ON G.id = T.id WHERE T.adhp = $1::integer AND T.valid <> 'N' ORDER BY T.txt_desig, T.id");
    for (int row = 0; row < rows.size(); ++row)
        ad.objects.add(true, [uuid = uuidAt(rows, row, 1, "twy", 0), designator = rows.text(row, 2),
                              type = ad.source.code(rows, row, 3),
                              width = Measure{rows.number(row, 4), ad.source.code(rows, row, 5)},
                              composition = ad.source.code(rows, row, 6), airport = ad.uuid](AixmWriter& writer) {
            writer.beginFeature("Taxiway", uuid);
            if (!designator.empty()) writer.text("designator", designator);
            writer.optionalText("type", listCode(type, {"AIR", "GND", "EXIT", "FASTEXIT", "STUB", "TURN", "PARALLEL",
                                                        "PERIPHERAL", "HST", "LEAD_IN", "LEAD_OUT"}));
            width.write(writer, "width");
            writeComposition(writer, composition);
            writer.reference("associatedAirportHeliport", airport);
            writer.endFeature();
        });
}

// Works like the taxiways: one object per row, writable without a position, with its link to the
// aerodrome copied into the writer.
void readAprons(const Aerodrome& ad) {
    const AixmRows rows = ad.rows(
        "SELECT A.id, G.uid, A.txt_name, A.code_composition FROM apron A LEFT OUTER JOIN \"$global\" G ON G.id = A.id "
        "WHERE A.adhp = $1::integer AND A.valid <> 'N' ORDER BY A.txt_name, A.id");
    for (int row = 0; row < rows.size(); ++row)
        ad.objects.add(true, [uuid = uuidAt(rows, row, 1, "apron", 0), name = rows.text(row, 2),
                              composition = ad.source.code(rows, row, 3), airport = ad.uuid](AixmWriter& writer) {
            writer.beginFeature("Apron", uuid);
            if (!name.empty()) writer.text("name", name);
            writeComposition(writer, composition);
            writer.reference("associatedAirportHeliport", airport);
            writer.endFeature();
        });
}

// Two stand codes of the database are translated, NOSE_IN to NI and REMOTE to RMT; the rest go
// through the list unchanged.
std::optional<std::string> standTypeOf(const std::string& code) {
    if (code == "NOSE_IN") return "NI";
    if (code == "REMOTE") return "RMT";
    return listCode(code, {"NI", "ANG_NI", "ANG_NO", "PARL", "RMT", "DOWN_RMT"});
}

void readStands(const Aerodrome& ad) {
    const AixmRows rows = ad.rows(
        "SELECT S.id, G.uid, S.txt_desig, S.code_type, S.geo_lat, S.geo_long, S.val_elev, S.uom_elev, S.apron, GA.uid "
        "FROM gate_stand S LEFT OUTER JOIN \"$global\" G ON G.id = S.id LEFT OUTER JOIN \"$global\" GA ON GA.id = S.apron "
        "WHERE S.adhp = $1::integer AND S.valid <> 'N' ORDER BY S.txt_desig, S.id");
    for (int row = 0; row < rows.size(); ++row) {
        const Placed place{positionAt(rows, row, 4), elevationAt(ad.source, rows, row, 6)};
        // A stand without a position still becomes an object. The export does not write it but
        // counts it among the errors, so the total matches the rows read.
        ad.objects.add(place.position.has_value(),
                       [uuid = uuidAt(rows, row, 1, "gate_stand", 0), designator = rows.text(row, 2),
                        type = ad.source.code(rows, row, 3), place,
                        apron = rows.isNull(row, 8) ? "" : uuidAt(rows, row, 9, "apron", 8)](AixmWriter& writer) {
                           writer.beginFeature("AircraftStand", uuid);
                           if (!designator.empty()) writer.text("designator", designator);
                           writer.optionalText("type", standTypeOf(type));
                           place.write(writer, "location");
                           // The identifier is formed as in readAprons, from the uid or else from
                           // the table name and id, so the link meets the apron's feature when
                           // both are exported. The reference is written whether or not the item
                           // names aprons too.
                           if (!apron.empty()) writer.reference("apronLocation", apron);
                           writer.endFeature();
                       });
    }
}

// `object` may point at something other than a runway direction, which is why the direction is
// joined loosely and its own id is tested below. An area without a matching direction is still
// written, only without the reference.
void readProtectionAreas(const Aerodrome& ad) {
    const AixmRows rows = ad.rows(
        "SELECT P.id, G.uid, P.code_type, P.val_len, P.val_wid, P.uom_dim, P.object, GD.uid, D.id "
        "FROM landing_protection_area P LEFT OUTER JOIN \"$global\" G ON G.id = P.id "
        "LEFT OUTER JOIN rwy_direction D ON D.id = P.object LEFT OUTER JOIN \"$global\" GD ON GD.id = P.object "
        "WHERE P.adhp = $1::integer AND P.valid <> 'N' ORDER BY P.id");
    for (int row = 0; row < rows.size(); ++row) {
        // Length and width share one unit column.
        const std::string& uom = ad.source.code(rows, row, 5);
        ad.objects.add(true, [uuid = uuidAt(rows, row, 1, "landing_protection_area", 0), type = ad.source.code(rows, row, 2),
                              length = Measure{rows.number(row, 3), uom}, width = Measure{rows.number(row, 4), uom},
                              direction = rows.isNull(row, 8) ? "" : uuidAt(rows, row, 7, "rwy_direction", 8)](AixmWriter& writer) {
            writer.beginFeature("RunwayProtectArea", uuid);
            width.write(writer, "width");
            length.write(writer, "length");
            writer.optionalText("type", listCode(type, {"CWY", "RESA", "OFZ", "IOFZ", "POFZ", "ILS", "VGSI"}));
            if (!direction.empty()) writer.reference("protectedRunwayDirection", direction);
            writer.endFeature();
        });
    }
}

// The position of a unit is optional: without one the unit is still written, unlike a stand or a
// ground light, and only the point is left out. No elevation is read for it.
void readUnits(const Aerodrome& ad) {
    const AixmRows rows = ad.rows(
        "SELECT U.id, G.uid, U.txt_name, U.code_type, U.geo_lat, U.geo_long FROM unit U "
        "LEFT OUTER JOIN \"$global\" G ON G.id = U.id WHERE U.adhp = $1::integer AND U.valid <> 'N' ORDER BY U.txt_name, U.id");
    for (int row = 0; row < rows.size(); ++row)
        ad.objects.add(true, [uuid = uuidAt(rows, row, 1, "unit", 0), name = rows.text(row, 2),
                              type = ad.source.code(rows, row, 3), position = positionAt(rows, row, 4),
                              airport = ad.uuid](AixmWriter& writer) {
            writer.beginFeature("Unit", uuid);
            if (!name.empty()) writer.text("name", name);
            writer.optionalText("type", listCode(type, {"ACC", "APP", "TWR", "FIC", "AOF", "ARO", "MET", "SAR", "ATSU"}));
            if (position) writer.point("position", *position);
            writer.reference("airportLocation", airport);
            writer.endFeature();
        });
}

// The organisations the aerodrome, its units and its landing aids name.
void readOrganisations(const Aerodrome& ad) {
    // Collects the organisations from four tables by id, so one that is named by the aerodrome and
    // by several of its units still appears once. The single parameter is used in all four parts.
    const AixmRows rows = ad.rows(
        "SELECT O.id, G.uid, O.txt_name, O.code_id, O.code_type FROM org_auth O LEFT OUTER JOIN \"$global\" G ON G.id = O.id "
        "WHERE O.valid <> 'N' AND O.id IN (SELECT org_auth FROM ad_hp WHERE id = $1::integer "
        "UNION SELECT org_auth FROM unit WHERE adhp = $1::integer AND valid <> 'N' "
        "UNION SELECT orgauth FROM ils WHERE adhp = $1::integer AND valid <> 'N' "
        "UNION SELECT orgauth FROM mls WHERE adhp = $1::integer AND valid <> 'N') ORDER BY O.txt_name, O.id");
    for (int row = 0; row < rows.size(); ++row)
        ad.objects.add(true, [uuid = uuidAt(rows, row, 1, "org_auth", 0), name = rows.text(row, 2),
                              designator = rows.text(row, 3), type = ad.source.code(rows, row, 4)](AixmWriter& writer) {
            writer.beginFeature("OrganisationAuthority", uuid);
            if (!name.empty()) writer.text("name", name);
            if (!designator.empty()) writer.text("designator", designator);
            // ATC and ATS both become ATS; the remaining codes go through the list.
            writer.optionalText("type", type == "ATC" || type == "ATS" ? std::optional<std::string>("ATS")
                                                                       : listCode(type, {"STATE", "ORG", "INTL_ORG"}));
            writer.endFeature();
        });
}

// The surface light systems of the aerodrome's runway directions, taxiways and aprons, and the
// approach lighting of its runway directions.
void readLightSystems(const Aerodrome& ad) {
    // `locate` holds an id without saying of which table. The three outer joins try each one, and
    // CASE turns the first hit into R, T or A, or null when none matches.
    const AixmRows rows = ad.rows(
        "SELECT L.id, G.uid, L.code_psn_fato_rwy, L.code_psn_twy, L.locate, GL.uid, "
        "CASE WHEN D.id IS NOT NULL THEN 'R' WHEN T.id IS NOT NULL THEN 'T' WHEN A.id IS NOT NULL THEN 'A' END "
        "FROM surface_lgt_sys L LEFT OUTER JOIN \"$global\" G ON G.id = L.id LEFT OUTER JOIN \"$global\" GL ON GL.id = L.locate "
        "LEFT OUTER JOIN rwy_direction D ON D.id = L.locate LEFT OUTER JOIN twy T ON T.id = L.locate "
        "LEFT OUTER JOIN apron A ON A.id = L.locate WHERE L.adhp = $1::integer AND L.valid <> 'N' ORDER BY L.id");
    for (int row = 0; row < rows.size(); ++row) {
        const std::string target = rows.text(row, 6);
        // The members point at string literals, which last for the whole run, so a copy inside a
        // writer stays valid.
        struct System { const char* feature; const char* table; const char* reference; };
        // A system with no known target falls through to the apron entry, but it is marked as not
        // writable below, so that entry is not used for output.
        const System system = target == "R" ? System{"RunwayDirectionLightSystem", "rwy_direction", "associatedRunwayDirection"}
                              : target == "T" ? System{"TaxiwayLightSystem", "twy", "lightedTaxiway"}
                                              : System{"ApronLightSystem", "apron", "lightedApron"};
        // Taxiway lights keep their position code in a column of their own; the others read the
        // runway column.
        const std::string position = ad.source.code(rows, row, target == "T" ? 3 : 2);
        ad.objects.add(!target.empty(), [uuid = uuidAt(rows, row, 1, "surface_lgt_sys", 0), system, position,
                                         located = target.empty() ? "" : uuidAt(rows, row, 5, system.table, 4)](AixmWriter& writer) {
            writer.beginFeature(system.feature, uuid);
            // The first letter of the feature name selects the list of positions: R for runway
            // directions, T for taxiways. Apron systems get no position. A renamed feature must
            // keep its letter, or this test has to change with it.
            if (system.feature[0] == 'R')
                writer.optionalText("position", listCode(position, {"THR", "TDZ", "CL", "EDGE", "END", "SWY", "WBAR"}));
            else if (system.feature[0] == 'T')
                writer.optionalText("position", listCode(position, {"CL", "EDGE"}));
            writer.reference(system.reference, located);
            writer.endFeature();
        });
    }
    // Approach lighting is found through its direction's runway, since its own row is not asked
    // for an aerodrome. These objects follow all the surface systems. Their identifier is derived
    // from the table name and id, as this query fetches no uid for them.
    const AixmRows approach = ad.rows(
        "SELECT S.id, S.code_type, S.val_len, S.uom_len, S.code_intst, S.rwydir, GD.uid FROM rwy_direction_als S "
        "JOIN rwy_direction D ON D.id = S.rwydir JOIN rwy R ON R.id = D.rwy LEFT OUTER JOIN \"$global\" GD ON GD.id = S.rwydir "
        "WHERE R.adhp = $1::integer AND S.valid <> 'N' ORDER BY S.id");
    for (int row = 0; row < approach.size(); ++row)
        ad.objects.add(true, [uuid = nameUuid("rwy_direction_als", approach.integer(row, 0)),
                              type = ad.source.code(approach, row, 1), length = Measure{approach.number(row, 2), ad.source.code(approach, row, 3)},
                              intensity = ad.source.code(approach, row, 4),
                              direction = uuidAt(approach, row, 6, "rwy_direction", 5)](AixmWriter& writer) {
            writer.beginFeature("ApproachLightingSystem", uuid);
            writer.optionalText("intensityLevel", listCode(intensity, {"LIL", "LIM", "LIH"}));
            writer.optionalText("type", listCode(type, {"ALSF1", "ALSF2", "CALVERT", "CALVERT2", "SALS", "SSALR", "ODALS", "MALSR"}));
            length.write(writer, "length");
            writer.reference("servedRunwayDirection", direction);
            writer.endFeature();
        });
}

// Like the stands, a light without a position is kept as an object that cannot be written, because
// its location is written without a further test.
void readGroundLights(const Aerodrome& ad) {
    const AixmRows rows = ad.rows(
        "SELECT L.id, G.uid, L.txt_name, L.code_type, L.geo_lat, L.geo_long, L.val_elev, L.uom_elev FROM aero_gnd_lgt L "
        "LEFT OUTER JOIN \"$global\" G ON G.id = L.id WHERE L.adhp = $1::integer AND L.valid <> 'N' ORDER BY L.txt_name, L.id");
    for (int row = 0; row < rows.size(); ++row) {
        const Placed place{positionAt(rows, row, 4), elevationAt(ad.source, rows, row, 6)};
        ad.objects.add(place.position.has_value(),
                       [uuid = uuidAt(rows, row, 1, "aero_gnd_lgt", 0), name = rows.text(row, 2),
                        type = ad.source.code(rows, row, 3), place, airport = ad.uuid](AixmWriter& writer) {
                           writer.beginFeature("AeronauticalGroundLight", uuid);
                           if (!name.empty()) writer.text("name", name);
                           writer.optionalText("type", listCode(type, {"ABN", "IBN", "HBN", "RBN", "LDI", "WDI"}));
                           place.write(writer, "location");
                           writer.reference("aerodromeBeacon", airport);
                           writer.endFeature();
                       });
    }
}

using ReadFeatures = void (*)(const Aerodrome&);
// Ties a name from the request's item to the function that reads those objects.
struct FeatureName {
    const char* name;
    ReadFeatures read;
};
// A new sort of object needs a reader and an entry here; nothing else in the class refers to the
// readers by name. The order of the entries has no effect on the output, which follows the order
// of the request.
constexpr FeatureName kFeatureNames[] = {
    {"rwy", readRunways},     {"protect", readProtectionAreas}, {"twy", readTaxiways},    {"apron", readAprons},
    {"stand", readStands},    {"ils", readIls},                 {"mls", readMls},         {"unit", readUnits},
    {"orgauth", readOrganisations}, {"light", readLightSystems}, {"aerolight", readGroundLights}};

// Matches the whole name with regard to case, and throws on an unknown one instead of skipping it,
// so a mistyped request does not pass as an empty export.
ReadFeatures readerOf(const std::string& name) {
    for (const FeatureName& f : kFeatureNames)
        if (name == f.name) return f.read;
    throw AixmError("Неизвестный вид объектов аэродрома \"" + name + "\"");
}

// Turns the named readers into one flat list of objects. Read fills the list, and the remaining
// methods only index into it, which allows the export to call them from several threads.
class InfrastructureKind : public AixmFeatureKind {
public:
    void Read(const AixmSource& source, const AixmRequest& request) override {
        std::vector<ReadFeatures> readers;
        // All names are resolved before the first query, so an unknown one fails before the
        // database is asked. A name given twice adds its objects twice.
        for (const std::string& name : request.item.values) readers.push_back(readerOf(name));
        // The region of the request holds the ICAO code, compared with the trimmed column. If
        // several valid aerodromes share a code, the one with the lowest id is taken.
        const AixmRows aerodrome = source.query(
            "SELECT A.id, G.uid FROM ad_hp A LEFT OUTER JOIN \"$global\" G ON G.id = A.id "
            "WHERE A.valid = 'Y' AND trim(A.code_icao) = $1 ORDER BY A.id LIMIT 1",
            {request.head.region});
        if (aerodrome.size() == 0) throw AixmError("Нет аэродрома \"" + request.head.region + "\"");
        // The id is passed on as text because the queries take text parameters and cast them to
        // integer themselves. `mObjects` goes in by reference, so the readers fill the member
        // directly.
        const Aerodrome ad{source, std::to_string(aerodrome.integer(0, 0)), uuidAt(aerodrome, 0, 1, "ad_hp", 0), mObjects};
        // The readers run one after another and append, so the objects come out in the order in
        // which the item names them.
        for (const ReadFeatures read : readers) read(ad);
    }
    int ObjectCount() const override { return int(mObjects.writers.size()); }
    bool CanWrite(int object) const override { return mObjects.writable[std::size_t(object)]; }
    // Precondition: CanWrite holds for the object. Several writers dereference a position that is
    // only known to exist then.
    void Write(int object, AixmWriter& writer) override { mObjects.writers[std::size_t(object)](writer); }

private:
    // Complete once Read returns; the object numbers of the export are indexes into it.
    Objects mObjects;
};

// Makes the kind available under the key "feature" when the statics of the program are
// initialised; the value itself is not needed.
const bool kRegistered = RegisterFeatureKind("feature", [] { return std::make_unique<InfrastructureKind>(); });

} // namespace

} // namespace aixm
