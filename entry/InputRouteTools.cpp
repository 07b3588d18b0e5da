/*
 * Writes to the segment rows of a route and to the usage and level rows that hang on them. A copy
 * picks one source row, then in one transaction optionally updates the targets' columns, deletes
 * their usages and inserts the source's again with their levels. The standard structure turns a
 * segment's limits into bands through StandardSegmentUses and inserts one usage with one level for
 * each band. The metric comes from the reader's segments by way of SegmentMetric and is stored row
 * by row. The standard structure takes its direction from the stored magnetic tracks, so a metric
 * that should count has to be written first.
 */
#include "InputRouteTools.h"

#include "DbHelpers.h"
#include "GeoidMagVar.h"
#include "Query.h"
#include "Seam.h"
#include "uQveReader.h"
#include "uTaskContext.h"

#include <array>
#include <utility>

namespace {

// The parameters a copy writes and the source row's column each takes.
constexpr std::array<std::pair<const char*, const char*>, 24> kCopiedColumns{{
    {"brd", "border"}, {"rvsm", "code_rvsm"}, {"type", "code_type"}, {"rnp", "code_rnp"}, {"lvl", "code_lvl"},
    {"acft", "code_class_acft"}, {"intl", "code_intl"}, {"flt", "code_type_flt_rule"}, {"civ", "code_civ"},
    {"VU", "val_dist_ver_upper"}, {"UU", "uom_dist_ver_upper"}, {"CU", "code_dist_ver_upper"},
    {"VL", "val_dist_ver_lower"}, {"UL", "uom_dist_ver_lower"}, {"CL", "code_dist_ver_lower"},
    {"VM", "val_dist_ver_mnm"}, {"UM", "uom_dist_ver_mnm"}, {"CM", "code_dist_ver_mnm"},
    {"VO", "val_dist_ver_lower_ovrde"}, {"UO", "uom_dist_ver_lower_ovrde"}, {"CO", "code_dist_ver_lower_ovrde"},
    {"wid", "val_wid"}, {"uwid", "uom_wid"}, {"path", "code_type_path"},
}};

// The text has no WHERE and would change every row of rte_seg by itself, so CopySegmentParameters
// appends kTargetFilter. Each :name needs its pair in kCopiedColumns, because the binding loop
// goes by that table alone; a new column means a new pair and a larger array size.
constexpr const char* kUpdateParameters =
    "UPDATE rte_seg SET border=:brd, CODE_RVSM=:rvsm, CODE_TYPE=:type, CODE_RNP=:rnp, CODE_LVL=:lvl, "
    "CODE_CLASS_ACFT=:acft, CODE_INTL=:intl, CODE_TYPE_FLT_RULE=:flt,CODE_CIV=:civ, val_dist_ver_upper=:VU, "
    "uom_dist_ver_upper=:UU, code_dist_ver_upper=:CU,val_dist_ver_lower=:VL, uom_dist_ver_lower=:UL, "
    "code_dist_ver_lower=:CL, val_dist_ver_mnm=:VM, uom_dist_ver_mnm=:UM, code_dist_ver_mnm=:CM, "
    "val_dist_ver_lower_ovrde=:VO, uom_dist_ver_lower_ovrde=:UO, code_dist_ver_lower_ovrde=:CO, val_wid=:wid, "
    "uom_wid=:uwid, CODE_TYPE_PATH=:path ";

// One statement of a copy in its two modes.
struct TCopyStatement {
    const char* fromPrevious;
    const char* ontoOthers;
    const char* of(TSegmentCopy mode) const { return mode == TSegmentCopy::FromPrevious ? fromPrevious : ontoOthers; }
};
// A deleted segment (valid 'N') is never the source of a copy from the previous one.
constexpr TCopyStatement kSource{
    "SELECT * FROM rte_seg WHERE route=:rte AND seqnr<:seq AND valid IS DISTINCT FROM 'N' "
    "ORDER BY seqnr DESC LIMIT 1",
    "SELECT * FROM rte_seg WHERE id=:id"};
// From the previous segment there is a single target, the row :id. Onto the others, id<>:id keeps
// the source from being a target of itself.
constexpr TCopyStatement kTargetFilter{" WHERE route=:rte AND id=:id", " WHERE route=:rte AND id<>:id"};
// The subselect leaves :id out because the source's usages are read after this delete has run;
// without that test there would be nothing left to copy.
constexpr TCopyStatement kDeleteUses{
    "DELETE FROM rte_seg_use WHERE segment=:id",
    "DELETE FROM rte_seg_use WHERE segment in (SELECT id FROM rte_seg WHERE route=:rte AND id<>:id)"};
// Onto the others, segments marked 'N' are left out and so receive no usages.
constexpr TCopyStatement kTargets{
    "SELECT id FROM rte_seg WHERE route=:rte AND id=:id",
    "SELECT id FROM rte_seg WHERE route=:rte AND id<>:id AND valid<>'N'"};

// RETURNING makes the insert yield a row, so it is run with Open instead of ExecSQL; the levels
// need that id as their segment_used.
constexpr const char* kInsertUse =
    "INSERT INTO rte_seg_use (id, segment, code_rte_avbl, code_dir) VALUES(nextval('s_child'), :seg, :avbl, :dir) "
    "RETURNING id";
// One statement copies all levels of a usage on the server, each with its own new id. A usage
// without levels simply adds no rows.
constexpr const char* kCopyLevels =
    "INSERT INTO rte_seg_use_lvl (id, segment_used, associated_with, val_dist_ver_upper, uom_dist_ver_upper, "
    "code_dist_ver_upper, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower) "
    "SELECT nextval('s_child'), :seg, associated_with, val_dist_ver_upper, uom_dist_ver_upper, code_dist_ver_upper, "
    "val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower FROM rte_seg_use_lvl WHERE segment_used=:olduse";
// The values go by position: the three nulls fall on associated_with and on the two limit codes,
// so only numbers and units are filled in.
constexpr const char* kInsertLevel =
    "INSERT INTO rte_seg_use_lvl (id, segment_used, associated_with, val_dist_ver_upper, uom_dist_ver_upper, "
    "code_dist_ver_upper, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower) "
    "VALUES(nextval('s_child'), :seg_use, null, :VU, :UU, null, :VL, :UL, null)";

// Goes through the parameters that the statement has instead of asking for them by name, because
// the statements differ: the source query for the previous segment has :rte and :seq but no :id,
// the other one has only :id. It has to follow setSql, since the parameters belong to the current
// text, and any other parameter stays for the caller to bind.
void bindRouteAndSegment(db::TPSQLQuery& query, std::int32_t routeId, std::int32_t segmentId) {
    for (int i = 0; i < query.Params().Count(); ++i) {
        db::TParam& param = query.Params().Items(i);
        if (param.Name() == "rte") param.setAsInteger(routeId);
        if (param.Name() == "id") param.setAsInteger(segmentId);
    }
}

// Fit only for statements whose parameters are :rte and :id, as nothing else gets bound before the
// run.
void execOnTargets(db::TPSQLQuery& query, const std::string& sql, std::int32_t routeId, std::int32_t segmentId) {
    query.setSql(sql);
    bindRouteAndSegment(query, routeId, segmentId);
    query.ExecSQL();
}

// The usage with its levels onto the target segment; the new usage's id.
void copyUse(db::TPSQLQuery& query, const db::TPSQLQuery& sourceUse, std::int32_t targetId) {
    query.setSql(kInsertUse);
    query.ParamByName("seg").setAsInteger(targetId);
    query.ParamByName("avbl").setValue(sourceUse.FieldByName("code_rte_avbl").Value());
    query.ParamByName("dir").setValue(sourceUse.FieldByName("code_dir").Value());
    query.Open();
    const int newUse = query.FieldByName("id").AsInteger();
    // The new id has been taken out by now, so the result can be closed and the same query given
    // the text that copies the levels.
    query.Close();
    query.setSql(kCopyLevels);
    query.ParamByName("seg").setAsInteger(newUse);
    query.ParamByName("olduse").setAsInteger(sourceUse.FieldByName("id").AsInteger());
    query.ExecSQL();
}

// Two queries are needed: `uses` stays open as the list being walked while `insert` changes its
// text twice for each usage. A source without usages leaves the target with none, since the
// target's own were deleted before.
void copyUsesOnto(db::TPSQLDatabase& database, std::int32_t sourceId, std::int32_t targetId) {
    db::TPSQLQuery uses{&database, "FQueryUses"}, insert{&database, "FExtQ"};
    uses.setSql("SELECT id, code_rte_avbl, code_dir FROM rte_seg_use WHERE segment=:old");
    uses.ParamByName("old").setAsInteger(sourceId);
    for (uses.Open(); !uses.Eof(); uses.Next()) copyUse(insert, uses, targetId);
}

// A code missing from its list is written as null.
void setIdOrNull(db::TParam& param, int id) {
    // Any negative id counts as missing; AddStandardSegmentUses passes -1 in the same sense for a
    // segment without a direction.
    if (id < 0) param.Clear();
    else param.setAsInteger(id);
}

void showRefusal(const std::string& text) {
    ui::messageBox(nullptr, text, ProductTitle.Ru, ui::Icon::Error);
}

} // namespace

// The source row is read before the transaction and stays open through it, because its fields feed
// the update. In both modes it lies outside the targets, being an earlier row or the one that
// id<>:id excludes, so the delete of usages cannot take away what is about to be copied.
bool CopySegmentParameters(db::TPSQLDatabase& database, std::int32_t routeId, std::int32_t segmentId,
                           TSegmentCopy mode, std::int32_t seqnr, bool parametersToo) {
    db::TPSQLQuery source{&database, "FQuerySource"};
    source.setSql(kSource.of(mode));
    bindRouteAndSegment(source, routeId, segmentId);
    // Only the previous-segment query has :seq. With seqnr 4 and segment 3 marked 'N', the strict
    // comparison and the descending order give segment 2.
    if (mode == TSegmentCopy::FromPrevious) source.ParamByName("seq").setAsInteger(seqnr);
    source.Open();
    // Checked before the transaction starts, so a refusal changes nothing. Besides the first
    // segment of a route it catches one whose earlier segments are all marked 'N'.
    if (source.Eof()) {
        showRefusal("Участок первый в маршруте\r\nКопирование предыдущего участка невозможно");
        return false;
    }
    const std::int32_t sourceId = source.FieldByName("id").AsInteger();
    RunInTransaction(database, [&] {
        db::TPSQLQuery query{&database, "FQuery"};
        if (parametersToo) {
            query.setSql(std::string(kUpdateParameters) + kTargetFilter.of(mode));
            for (const auto& [param, column] : kCopiedColumns) query.ParamByName(param).setValue(source.FieldByName(column).Value());
            // None of the copied parameters is called rte or id, so this binding and the loop
            // above cannot overwrite each other.
            bindRouteAndSegment(query, routeId, segmentId);
            query.ExecSQL();
        }
        // The old usages must go before the new ones come in; the other way round the delete would
        // take the fresh copies too.
        execOnTargets(query, kDeleteUses.of(mode), routeId, segmentId);
        db::TPSQLQuery targets{&database, "FQueryTargets"};
        targets.setSql(kTargets.of(mode));
        bindRouteAndSegment(targets, routeId, segmentId);
        for (targets.Open(); !targets.Eof(); targets.Next())
            copyUsesOnto(database, sourceId, targets.FieldByName("id").AsInteger());
    });
    // Also true when the route has no other segment to receive the usages.
    return true;
}

namespace {

// Fills one limit of a level row. An own limit is taken over from the segment with its stored
// number and unit, not as the metres used to choose the band; otherwise the flight level is
// written as a number, so {false, 90} gives 90 with the FL unit.
void bindLimit(db::TPSQLQuery& query, const char* value, const char* unit, const TBandLimit& limit,
               const db::TPSQLQuery& segment, const char* valueColumn, const char* unitColumn, int flightLevelUnit) {
    if (limit.own) {
        query.ParamByName(value).setValue(segment.FieldByName(valueColumn).Value());
        query.ParamByName(unit).setValue(segment.FieldByName(unitColumn).Value());
        return;
    }
    query.ParamByName(value).setAsInteger(limit.flightLevel);
    // Without an FL entry in the unit list the number is still written and its unit is left null.
    if (flightLevelUnit < 0) query.ParamByName(unit).Clear();
    else query.ParamByName(unit).setAsInteger(flightLevelUnit);
}

} // namespace

// The limits are used twice: converted to metres they decide which bands apply, and as stored they
// fill the bands' own limits. Usages that the segment already has are kept, and the new ones are
// added beside them.
void AddStandardSegmentUses(db::TPSQLDatabase& database, std::int32_t segmentId, const TSegmentUseLists& lists) {
    db::TPSQLQuery segment{&database, "FQuerySegment"};
    segment.setSql("SELECT val_mag_track, val_revers_mag_track, val_dist_ver_upper, uom_dist_ver_upper, "
                   "val_dist_ver_lower, uom_dist_ver_lower FROM rte_seg WHERE id=:id");
    segment.ParamByName("id").setAsInteger(segmentId);
    segment.Open();
    // An unknown segment id ends here without a message and before any transaction.
    if (segment.Eof()) return;
    // A track counts as present when it is not null, so a stored track of 0 still gives a
    // direction.
    const std::optional<std::string> direction = SegmentDirectionCode(!segment.FieldByName("val_mag_track").IsNull(),
                                                                      !segment.FieldByName("val_revers_mag_track").IsNull());
    const int directionId = direction ? DomainId(*direction, lists.directions) : -1;
    const int flightLevel = DomainId("FL", lists.levelUnits);
    // The last argument tells an upper limit from a lower one. StandardSegmentUses expects 30000
    // for a null upper limit, which passes the upper test of every band.
    const int upper = ToMetresInt(segment.FieldByName("val_dist_ver_upper").Value(),
                                  DomainCode(segment.FieldByName("uom_dist_ver_upper").Value(), lists.levelUnits), true);
    const int lower = ToMetresInt(segment.FieldByName("val_dist_ver_lower").Value(),
                                  DomainCode(segment.FieldByName("uom_dist_ver_lower").Value(), lists.levelUnits), false);
    RunInTransaction(database, [&] {
        db::TPSQLQuery use{&database, "FQuery"}, level{&database, "FQueryLevel"};
        for (const TSegmentUseBand& band : StandardSegmentUses(lower, upper)) {
            use.setSql(kInsertUse);
            use.ParamByName("seg").setAsInteger(segmentId);
            setIdOrNull(use.ParamByName("avbl"), DomainId(band.usageCode, lists.usages));
            setIdOrNull(use.ParamByName("dir"), directionId);
            use.Open();
            const int useId = use.FieldByName("id").AsInteger();
            // The usage goes in before its level because the level refers to its id; closing the
            // result frees the query for the next band.
            use.Close();
            level.setSql(kInsertLevel);
            level.ParamByName("seg_use").setAsInteger(useId);
            bindLimit(level, "VL", "UL", band.lower, segment, "val_dist_ver_lower", "uom_dist_ver_lower", flightLevel);
            bindLimit(level, "VU", "UU", band.upper, segment, "val_dist_ver_upper", "uom_dist_ver_upper", flightLevel);
            level.ExecSQL();
        }
    });
}

namespace {

// The point's x goes in as the latitude and its y as the longitude, in the radians that
// TSegmentEnd asks for.
TSegmentEnd endOf(const TNavPoint& point) {
    const double variation = MagVarMatrix ? MagVarAt(MagVarMatrix, point.position) : point.magVar;
    return {point.position.x, point.position.y, variation};
}

// No Eof check is needed: count(*) without grouping gives one row even for an unknown route, with
// 0 in it. Rows marked 'N' are counted as well.
int segmentRowCount(db::TPSQLDatabase& database, std::int32_t routeId) {
    db::TPSQLQuery count{&database, "FQueryCount"};
    count.setSql("SELECT count(*) AS n FROM rte_seg WHERE route=:rte");
    count.ParamByName("rte").setAsInteger(routeId);
    count.Open();
    return count.FieldByName("n").AsInteger();
}

// Overwrites all six metric columns of the row together, so length, unit and tracks belong to the
// same calculation.
void writeMetric(db::TPSQLQuery& query, std::int32_t segmentId, const TSegmentMetric& metric, int unitId) {
    query.setSql("UPDATE rte_seg SET VAL_LEN=:len, UOM_DIST=:huom,VAL_TRUE_TRACK=:tt,VAL_REVERS_TRUE_TRACK=:rt,"
                 "VAL_MAG_TRACK=:mt,VAL_REVERS_MAG_TRACK=:mr WHERE id=:id");
    query.ParamByName("len").setAsFloat(metric.length);
    setIdOrNull(query.ParamByName("huom"), unitId);
    query.ParamByName("tt").setAsInteger(metric.trueTrack);
    query.ParamByName("rt").setAsInteger(metric.reverseTrueTrack);
    query.ParamByName("mt").setAsInteger(metric.magTrack);
    query.ParamByName("mr").setAsInteger(metric.reverseMagTrack);
    query.ParamByName("id").setAsInteger(segmentId);
    query.ExecSQL();
}

} // namespace

bool WriteRouteMetric(db::TPSQLDatabase& database, TQveDbReader& reader, std::int32_t routeId,
                      std::optional<std::int32_t> onlySegment, const TRouteMetricUnits& units,
                      const TInverseGeodesy& inverse) {
    // Two rows are the least that can give a segment, because a segment ends at the point of the
    // next row.
    if (segmentRowCount(database, routeId) < 2) {
        showRefusal("Ошибка при выполнении расчёта.\r\nМаршрут пуст или содержит одну точку");
        return false;
    }
    TQveEnroute segments;
    if (!reader.ReadRouteSegments(routeId, segments)) return false;
    bool written = false;
    RunInTransaction(database, [&] {
        db::TPSQLQuery query{&database, "FQuery"};
        for (const TEnrouteSegment& segment : segments) {
            // The whole route is read even for a single segment. If the wanted id is not among the
            // segments read, nothing is updated and the result stays false.
            if (onlySegment && segment.id != *onlySegment) continue;
            const TSegmentMetric metric = SegmentMetric(endOf(segment.start), endOf(segment.end), inverse, units.units);
            writeMetric(query, segment.id, metric, DomainId(metric.unitCode, units.distanceUnits));
            written = true;
        }
    });
    return written;
}
