/*
 * Decodes the text of coordinate files, replaces the vertices of a border or a corridor's centre
 * line by given points, and deletes geometry rows whose airspace has another border type.
 * ReplaceSpaceVertices asks the user first and then opens its own transaction, while
 * CleanUpSpaceGeometry works on the caller's query and relies on the caller's transaction.
 */
#include "InputSpaces.h"

#include "Codec.h"
#include "DbHelpers.h"
#include "InputPages.h"
#include "Query.h"
#include "Seam.h"
#include "SqlCleared.h"
#include "uQveUtils.h"
#include "uTaskContext.h"

#include <QStringDecoder>

#include <array>

namespace {

// The position is the meaning: filter item 1 is the first entry and item 5 is "T", so the order
// has to match the filter's list.
constexpr std::array<const char*, 11> kFilterTypes{"FIR", "CTA", "TMA", "CTR", "T", "R", "P", "D", "TSA", "AFIZ", "NO-FIR"};

// One geometry table of the clean-up with its triggers.
struct TGeometryTriggers {
    const char* table;
    const char* prefix;
    int mask;
};
constexpr int kAllTriggers = 255, kDeleteAndUpdate = kTriggerDelete | kTriggerUpdate;
// A prefix does not identify a table, as ascv serves both the circle and the centre-line vertices;
// it takes table and prefix together. The same mask is used for switching off and on.
constexpr std::array<TGeometryTriggers, 4> kGeometryTriggers{{
    {"airspace_border_vertex", "asbv", kAllTriggers},
    {"airspace_corridor", "ascr", kDeleteAndUpdate},
    {"airspace_circle_vertex", "ascv", kDeleteAndUpdate},
    {"airspace_cline_vertex", "ascv", kAllTriggers},
}};

// The statement must have a single parameter, the one named, and call its count n.
int countOf(db::TPSQLDatabase& database, const char* sql, const char* param, std::int32_t value) {
    db::TPSQLQuery count{&database, "FQueryCount"};
    count.setSql(sql);
    count.ParamByName(param).setAsInteger(value);
    count.Open();
    return count.FieldByName("n").AsInteger();
}

// The id is drawn from the sequence first and then inserted explicitly, so it is known for the
// vertices without reading the row back.
std::int32_t newCorridor(db::TPSQLQuery& query, std::int32_t spaceId) {
    query.setSql("SELECT nextval('s_child') AS id");
    query.Open();
    const std::int32_t id = query.FieldByName("id").AsInteger();
    query.Close();
    query.setSql("INSERT INTO airspace_corridor (id, space) VALUES(:id, :spc)");
    query.ParamByName("id").setAsInteger(id);
    query.ParamByName("spc").setAsInteger(spaceId);
    query.ExecSQL();
    return id;
}

} // namespace

std::optional<std::string> AirspaceTypeOfFilter(int index) { return FilterItemCode(kFilterTypes, index); }

std::string CoordFileText(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    // The error state is known only after the conversion above. UTF-8 is tried first because
    // Cyrillic text in code page 1251 is rarely valid UTF-8, whereas plain ASCII reads the same
    // either way.
    if (!utf8.hasError()) return text.toStdString();
    return win::cp1251ToUtf8(bytes);
}

bool ReplaceSpaceVertices(db::TPSQLDatabase& database, const TSpaceVertices& target, const T3dArray& points,
                          QWidget* owner) {
    if (points.empty()) return false;
    const bool corridor = target.geometry == TSpaceGeometry::Corridor;
    // A corridor that has no row yet cannot have vertices, so it counts as 0 and no question is
    // asked.
    const int existing =
        !corridor ? countOf(database, "SELECT count(*) AS n FROM airspace_border_vertex WHERE space=:spc", "spc", target.spaceId)
        : target.corridorId
            ? countOf(database, "SELECT count(*) AS n FROM airspace_cline_vertex WHERE corridor=:corr", "corr", *target.corridorId)
            : 0;
    // Asked before the transaction starts, so none is held open while the user decides.
    if (existing > 0 && ui::messageBox(owner, "Объект содержит метрику\r\nЗаменить ?", ProductTitle.Ru, ui::Icon::Question,
                                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    RunInTransaction(database, [&] {
        db::TPSQLQuery query{&database, "FQuery"};
        // A missing corridor row is made inside the transaction, so it goes again if a later
        // insert fails.
        const std::int32_t owningId =
            !corridor ? target.spaceId : target.corridorId ? *target.corridorId : newCorridor(query, target.spaceId);
        // Runs before the inserts because the numbering starts again at 1. Both variants call the
        // owner :id, which lets the bindings below serve borders and corridors alike.
        query.setSql(corridor ? "DELETE FROM airspace_cline_vertex WHERE corridor=:id"
                              : "DELETE FROM airspace_border_vertex WHERE space=:id");
        query.ParamByName("id").setAsInteger(owningId);
        query.ExecSQL();
        query.setSql(corridor ? "INSERT INTO airspace_cline_vertex (corridor,seqnr,code_type, geo_lat, geo_long) "
                                "VALUES(:id, :seqnr, :type, :lat, :lng)"
                              : "INSERT INTO airspace_border_vertex (space,seqnr,code_type, geo_lat, geo_long) "
                                "VALUES(:id, :seqnr, :type, :lat, :lng)");
        query.setPrepared(true);   // one statement for every point
        for (std::size_t i = 0; i < points.size(); ++i) {
            query.ParamByName("id").setAsInteger(owningId);
            query.ParamByName("seqnr").setAsInteger(int(i + 1));
            if (target.greatCircleId < 0) query.ParamByName("type").Clear();
            else query.ParamByName("type").setAsInteger(target.greatCircleId);
            // The points hold radians, x for the latitude and y for the longitude, and are
            // converted for the columns by RadiansToDms.
            query.ParamByName("lat").setAsFloat(RadiansToDms(points[i].x));
            query.ParamByName("lng").setAsFloat(RadiansToDms(points[i].y));
            query.ExecSQL();
        }
    });
    return true;
}

// The order is triggers off, deletes, triggers on. An exception in between skips the last loop, so
// undoing the first one is left to the caller's transaction.
void CleanUpSpaceGeometry(db::TPSQLQuery& query, const TBorderTypeIds& ids) {
    for (const TGeometryTriggers& t : kGeometryTriggers) SetTableTriggers(query, t.table, t.prefix, 0, t.mask);
    // For a null border type NOT IN gives null, not true, so such airspaces are not selected. The
    // ids must be resolved beforehand: one left at -1 spares no real type, and the rows of every
    // airspace with a type would go. Circle rows are matched by their own id, which is the
    // airspace's.
    const std::string deletes[] = {
        "DELETE FROM airspace_border_vertex WHERE space in (SELECT id FROM airspace WHERE code_border_type not in (" +
            std::to_string(ids.border) + "))",
        "DELETE FROM airspace_corridor WHERE space in (SELECT id FROM airspace WHERE code_border_type not in (" +
            std::to_string(ids.corridor) + "))",
        "DELETE FROM airspace_circle_vertex WHERE id in (SELECT id FROM airspace WHERE code_border_type not in (" +
            std::to_string(ids.circle) + "," + std::to_string(ids.ellipse) + "))",
    };
    for (const std::string& sql : deletes) {
        const SqlCleared cleared(query);
        query.setSql(sql);
        query.ExecSQL();
    }
    for (const TGeometryTriggers& t : kGeometryTriggers) SetTableTriggers(query, t.table, t.prefix, 1, t.mask);
}
