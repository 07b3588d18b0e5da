// The landing aids, navaids and lights of an aerodrome: ILS and MLS with their components, the
// aerodrome's significant points, surface light systems located in the movement area with their
// light groups, and aeronautical ground lights.
#include "uQveReader.h"

#include "ArincUtils.h"
#include "DomainLoader.h"
#include "FieldText.h"

#include <string>

namespace {

using db::Variant;

Variant col(const db::TPSQLQuery& q, int column) { return q.Fields(column).Value(); }
std::string text(const db::TPSQLQuery& q, int column) { return dbcore::trimmed(q.Fields(column).AsString()); }

// A position of kind 9 only when both coordinates are given: a component or light without them
// would otherwise be drawn at latitude and longitude 0.
T3dPoint positionOf(const Variant& latitude, const Variant& longitude) {
    if (latitude.isNull() || longitude.isNull()) return T3dPoint{};
    return PointFromFields(latitude, longitude, 0);
}

// Each component joins its ILS on its own, so that a missing or deleted glide path leaves the
// localizer (and a missing localizer the glide path) and an ILS without either still gives a row.
constexpr const char* kIlsSql = "SELECT id,rwydir,code_cat,txt_rmk FROM ils WHERE valid<>'N' AND adhp=:id";
// The valid tests of the components stand in the ON clauses; in WHERE, the nulls of a missing
// component would drop the whole row. If an ILS has several components of one sort, the lowest ids
// win.
constexpr const char* kIlsComponentsSql =
    "SELECT L.id, L.val_freq, L.uom_freq, L.geo_lat, L.geo_long, L.val_elev, L.uom_elev, L.val_mag_brg, "
    "L.val_true_brg, L.val_wid_course, G.id, G.val_freq, G.uom_freq, G.geo_lat, G.geo_long, G.val_elev, G.uom_elev, "
    "G.val_slope, G.val_rdh, G.uom_rdh FROM ils I LEFT OUTER JOIN ils_llz L ON L.ils = I.id AND L.valid <> 'N' "
    "LEFT OUTER JOIN ils_gp G ON G.ils = I.id AND G.valid <> 'N' WHERE I.id = :id ORDER BY L.id, G.id LIMIT 1";
constexpr const char* kMlsSql = "SELECT id, code_id, txt_name, code_channel,code_mil FROM mls WHERE valid<>'N' AND adhp=:id";
// Built like the ILS query: columns 0 and 7 are the ids of the two antennas, and a null there
// tells readMlsAntennas that the antenna is absent.
constexpr const char* kMlsAntennasSql =
    "SELECT K.id, K.val_mag_brg, K.val_true_brg, K.geo_lat, K.geo_long, K.val_elev, K.uom_elev, G.id, G.val_angle_mnm, "
    "G.geo_lat, G.geo_long, G.val_elev, G.uom_elev FROM mls M "
    "LEFT OUTER JOIN mls_azimuth K ON K.mls = M.id AND K.valid <> 'N' "
    "LEFT OUTER JOIN mls_elevation G ON G.mls = M.id AND G.valid <> 'N' WHERE M.id = :id ORDER BY K.id, G.id LIMIT 1";
constexpr const char* kAdNavaidsSql = "SELECT id FROM significant_point WHERE valid<>'N' AND adhp=:id";
// The three position columns do more than give a code: which of them is filled tells
// locateLightSystem in which list the locate id is to be sought.
constexpr const char* kLightSystemsSql =
    "SELECT id,locate,txt_descr,code_psn_twy,code_psn_tlof,code_psn_fato_rwy  FROM surface_lgt_sys WHERE valid<>'N' "
    "AND adhp=:id";
// Has fewer columns than kLightSystemsSql, so the runway position code is column 3 here and column
// 5 there.
constexpr const char* kRwyLightSystemsSql =
    "SELECT id,locate,txt_descr,code_psn_fato_rwy FROM surface_lgt_sys WHERE valid<>'N' AND locate=:id";
constexpr const char* kLightGroupsSql =
    "SELECT  geo_lat, geo_long, no_length, no_width, val_len_spacing, val_wid_spacing, uom_dist, code_symmetry, "
    "code_intst, code_colour FROM surface_lgt_group WHERE light_sys=:id  AND valid<>'N'";
constexpr const char* kAeroLightsSql =
    "SELECT id,txt_name,geo_lat,geo_long,val_elev,uom_elev,code_id  FROM aero_gnd_lgt WHERE valid<>'N' AND adhp=:id";

// The Windows colour value of a colour code by its first letter; 0 for any other.
std::int32_t colourValue(const std::string& code) {
    // Windows keeps blue in the high byte and red in the low one, so B is 0xFF0000 and R is
    // 0x0000FF. An unknown or empty code gives 0, which is also the value of black. The letter
    // must be a capital.
    switch (code.empty() ? ' ' : code[0]) {
    case 'B': return 0xFF0000;
    case 'G': return 0x00FF00;
    case 'P': return 0xFF00FF;
    case 'R': return 0x0000FF;
    case 'W': return 0xFFFFFF;
    case 'Y': return 0x00FFFF;
    default: return 0;
    }
}

// Gives the index of the first item with this id. The light systems store such indexes instead of
// pointers, so they fit only the infrastructure lists they were looked up in.
template <class T>
std::optional<std::size_t> indexOf(const std::vector<T>& items, int id) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return i;
    return std::nullopt;
}

} // namespace

// ---- Landing aids and navaids --------------------------------------------------------------------

bool TQveDbReader::ReadIls(int adhpId, TIlsParams& ils) {
    ils.clear();
    TZevuDomain categories;
    // Loaded once before the scan, so that each ILS row needs just a look-up in memory.
    LoadDomain(Query(rqScratch), "code_cat_ldg_aid", categories, true);
    forEachScratchRow(kIlsSql, adhpId, [&](const db::TPSQLQuery& q) {
        TIlsParam& item = ils.emplace_back();
        item.id = FieldAsInteger(col(q, 0), 0);
        item.runwayDirection = FieldAsInteger(col(q, 1), 0);
        item.category = DomainName(col(q, 2), categories);
        item.remark = text(q, 3);
    });
    // Components are read after the list is complete, as readIlsComponents starts a scratch scan
    // of its own and would otherwise run inside the one above.
    for (TIlsParam& item : ils) readIlsComponents(item);
    return !ils.empty();
}

// Fills the localizer and glide path halves of one ILS from a single joined row. A null component
// id means that half does not exist, and its fields keep the values they had.
void TQveDbReader::readIlsComponents(TIlsParam& ils) {
    forEachScratchRow(kIlsComponentsSql, ils.id, [&](const db::TPSQLQuery& q) {
        const TZevuDomain& elevationUnits = List(rlUomElev);
        if (!col(q, 0).isNull()) {
            ils.llzFrequency = double(FieldToHertz(col(q, 1), col(q, 2), List(rlUomFreq)));
            ils.llzPosition = positionOf(col(q, 3), col(q, 4));
            // The elevation is set separately because positionOf takes just the coordinates. It is
            // stored even when they are missing, so the kind of the point, not its height, tells
            // whether it can be drawn.
            ils.llzPosition.h = ToMetres(col(q, 5), ArincDomainCode(col(q, 6), elevationUnits), false);
            // A missing bearing becomes 0 and can't be told from north afterwards.
            ils.llzMagBearing = FieldAsFloat(col(q, 7), 0);
            ils.llzTrueBearing = FieldAsFloat(col(q, 8), 0);
            ils.llzCourseWidth = FieldAsInteger(col(q, 9), 0);
        }
        if (!col(q, 10).isNull()) {
            ils.gpFrequency = double(FieldToHertz(col(q, 11), col(q, 12), List(rlUomFreq)));
            ils.gpPosition = positionOf(col(q, 13), col(q, 14));
            ils.gpPosition.h = ToMetres(col(q, 15), ArincDomainCode(col(q, 16), elevationUnits), false);
            ils.gpAngle = FieldAsFloat(col(q, 17), 0);
            // The datum height is converted with the elevation units, like the elevations above,
            // but from its own unit column.
            ils.referenceDatumHeight = ToMetres(col(q, 18), ArincDomainCode(col(q, 19), elevationUnits), false);
        }
    });
}

bool TQveDbReader::ReadMls(int adhpId, TMlsParams& mls) {
    mls.clear();
    forEachScratchRow(kMlsSql, adhpId, [&](const db::TPSQLQuery& q) {
        TMlsParam& item = mls.emplace_back();
        item.id = FieldAsInteger(col(q, 0), 0);
        item.ident = text(q, 1);
        item.name = text(q, 2);
        item.channel = std::int16_t(FieldAsInteger(col(q, 3), 0));
        // The flag is true for a decoded Y and false for other codes.
        item.military = ArincDomainCode(col(q, 4), List(rlCodeYesNo)) == "Y";
    });
    // Like the ILS components, the antennas wait until the list scan has ended.
    for (TMlsParam& item : mls) readMlsAntennas(item);
    return !mls.empty();
}

// Fills the azimuth and elevation antennas independently, so an MLS with just one of them keeps
// what is known about it.
void TQveDbReader::readMlsAntennas(TMlsParam& mls) {
    forEachScratchRow(kMlsAntennasSql, mls.id, [&](const db::TPSQLQuery& q) {
        const TZevuDomain& elevationUnits = List(rlUomElev);
        if (!col(q, 0).isNull()) {
            mls.azMagBearing = FieldAsFloat(col(q, 1), 0);
            mls.azTrueBearing = FieldAsFloat(col(q, 2), 0);
            mls.azPosition = positionOf(col(q, 3), col(q, 4));
            mls.azPosition.h = ToMetres(col(q, 5), ArincDomainCode(col(q, 6), elevationUnits), false);
        }
        if (!col(q, 7).isNull()) {
            // Column 8 belongs to the second antenna, whose columns start at 7; a column added to
            // the first half of the SQL shifts all the numbers here.
            mls.minElevationAngle = FieldAsFloat(col(q, 8), 0);
            mls.elPosition = positionOf(col(q, 9), col(q, 10));
            mls.elPosition.h = ToMetres(col(q, 11), ArincDomainCode(col(q, 12), elevationUnits), false);
        }
    });
}

bool TQveDbReader::ReadAdNavaids(int adhpId, TNavPoints& points) {
    points.clear();
    // Collects just the ids; FillPoint then completes each point once the scan is over.
    forEachScratchRow(kAdNavaidsSql, adhpId,
                      [&](const db::TPSQLQuery& q) { points.emplace_back().id = FieldAsInteger(col(q, 0), 0); });
    for (TNavPoint& point : points) FillPoint(point);
    return !points.empty();
}

// ---- Lights --------------------------------------------------------------------------------------

bool TQveDbReader::ReadLightSystems(const TAirportInfraStruct& infra, TLightSystems& systems) {
    // Lists all light systems of the aerodrome, places them in the given infrastructure and adds
    // their groups. The infrastructure must already be filled, because locations are stored as
    // indexes into its lists.
    systems.clear();
    forEachScratchRow(kLightSystemsSql, infra.adhpId, [&](const db::TPSQLQuery& q) {
        TLightSystem& system = systems.emplace_back();
        system.id = FieldAsInteger(col(q, 0), 0);
        system.description = text(q, 2);
        // A system without a location id stays in the list with no element, and its groups are
        // still read.
        if (const int locationId = FieldAsInteger(col(q, 1), 0); locationId != 0)
            locateLightSystem(infra, locationId, q, system);
    });
    ReadLightGroups(systems);
    return !systems.empty();
}

// Finds the object a light system belongs to. The first filled position column, in the order
// taxiway, TLOF, runway, settles the kind of object.
void TQveDbReader::locateLightSystem(const TAirportInfraStruct& infra, int locationId, const db::TPSQLQuery& q,
                                     TLightSystem& system) const {
    if (!col(q, 3).isNull()) {
        // The assignment inside the condition stores the index and tests it at once. If the id is
        // not among the taxiways, the system stays unplaced and the other lists are not tried.
        if ((system.element = indexOf(infra.taxiways, locationId))) {
            system.kind = lkTaxiway;
            system.positionCode = ArincDomainCode(col(q, 3), List(rlCodePsnTwy));
        }
        return;
    }
    if (!col(q, 4).isNull()) {
        // A TLOF is looked up among the aprons, so element is an index into infra.aprons for this
        // kind.
        if ((system.element = indexOf(infra.aprons, locationId))) {
            system.kind = lkTlof;
            system.positionCode = ArincDomainCode(col(q, 4), List(rlCodePsnTlof));
        }
        return;
    }
    // The id may name a runway or one of its directions, so both are tried for each runway until
    // the kind is set. For the first direction of the second runway, element becomes 1 and
    // direction 0; for a runway itself, direction stays empty.
    for (std::size_t r = 0; r < infra.runways.size() && system.kind == lkNone; ++r) {
        const TRunway& runway = infra.runways[r];
        if (runway.id == locationId) {
            system.kind = lkRunway;
        } else if ((system.direction = indexOf(runway.directions, locationId))) {
            system.kind = lkRwyDirection;
        } else {
            continue;
        }
        system.element = r;
        system.positionCode = ArincDomainCode(col(q, 5), List(rlCodePsnRwy));
    }
}

// Reads the systems whose locate is this very direction; those placed on the runway as a whole are
// not included. The caller already knows the location, so kind, element and direction are not set.
bool TQveDbReader::ReadRwyLightSystems(const TRwyDirectionRec& direction, TLightSystems& systems) {
    systems.clear();
    forEachScratchRow(kRwyLightSystemsSql, direction.id, [&](const db::TPSQLQuery& q) {
        TLightSystem& system = systems.emplace_back();
        system.id = FieldAsInteger(col(q, 0), 0);
        system.description = text(q, 2);
        system.positionCode = ArincDomainCode(col(q, 3), List(rlCodePsnRwy));
    });
    // Runs after the scan, since it opens a further scratch scan for each system.
    ReadLightGroups(systems);
    return !systems.empty();
}

void TQveDbReader::ReadLightGroups(TLightSystems& systems) {
    for (TLightSystem& system : systems) {
        // Emptied first, so reading the groups again replaces them instead of doubling them.
        system.groups.clear();
        forEachScratchRow(kLightGroupsSql, system.id, [&](const db::TPSQLQuery& q) {
            TLightGroup& group = system.groups.emplace_back();
            group.position = positionOf(col(q, 0), col(q, 1));
            // A missing count means 1, so a group with neither count is a single light at its
            // position.
            group.lightsAlong = FieldAsInteger(col(q, 2), 1);
            group.lightsAcross = FieldAsInteger(col(q, 3), 1);
            const std::string unit = ArincDomainCode(col(q, 6), List(rlUomDistHorz));
            // Spacings are rounded to whole metres, with halves going to the even number: 2.5 m
            // becomes 2. Both use the unit of the group.
            group.spacingAlong = roundHalfEven(HorzToMetres(col(q, 4), unit));
            group.spacingAcross = roundHalfEven(HorzToMetres(col(q, 5), unit));
            group.symmetric = ArincDomainCode(col(q, 7), List(rlCodeYesNo)) == "Y";
            // Takes the third character of the intensity code, so LIH would give H. The three
            // added spaces make sure that index 2 exists; a shorter or empty code gives a space.
            group.intensity = (ArincDomainCode(col(q, 8), List(rlCodeIntstLgt)) + "   ")[2];
            group.colour = colourValue(ArincDomainCode(col(q, 9), List(rlCodeColour)));
        });
    }
}

// Replaces the list with the aerodrome's ground lights. There is no result value, so a caller sees
// from the empty list that there are none.
void TQveDbReader::ReadAeroLights(int adhpId, TAeroLights& lights) {
    lights.clear();
    forEachScratchRow(kAeroLightsSql, adhpId, [&](const db::TPSQLQuery& q) {
        TAeroLight& light = lights.emplace_back();
        light.id = FieldAsInteger(col(q, 0), 0);
        light.name = text(q, 1);
        light.position = positionOf(col(q, 2), col(q, 3));
        // As with the landing aids, the elevation follows separately and is kept even for a light
        // without coordinates.
        light.position.h = ToMetres(col(q, 4), ArincDomainCode(col(q, 5), List(rlUomElev)), false);
        light.ident = text(q, 6);
    });
}
