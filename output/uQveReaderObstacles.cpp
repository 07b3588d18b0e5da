// Obstacles in the construction state in force on the reader's working date.
#include "uQveReader.h"

#include "FieldText.h"

#include <algorithm>

namespace {

db::Variant col(const db::TPSQLQuery& q, int column) { return q.Fields(column).Value(); }

} // namespace

// Returns false when no row is in force for the id, when the row names no outline, or when that
// outline has no vertices. Record and outline are cleared first, so nothing of an earlier call
// survives.
bool TQveDbReader::ReadObstacle(int id, TObstacleRec& obstacle, TBaseMetric& outline) {
    outline.clear();
    obstacle = TObstacleRec{};
    db::TPSQLQuery& q = Query(rqObstacle);
    q.Close();
    q.ParamByName("id").setAsInteger(id);
    q.ParamByName("D1").setAsDateTime(WorkDate);
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        return false;
    }
    obstacle.id = id;
    obstacle.guid = ReadGuid(id);
    PutText(obstacle, obstacle.name, 52, dbcore::trimmed(q.Fields(0).AsString()));
    PutText(obstacle, obstacle.typeName, 16, dbcore::trimmed(q.Fields(1).AsString()));
    obstacle.marking = CodeListIndex(col(q, 2), List(rlCodeObstaclePattern), "02:MARKERS ", 0);
    obstacle.group = CodeListIndex(col(q, 3), List(rlCodeYesNo), "02:Y ", 0);
    // A null leaves metricKind at the value TObstacleRec{} gave it, with no code looked up.
    if (!col(q, 4).isNull()) obstacle.metricKind = CodeListIndex(col(q, 4), List(rlCodeMetric), "01:LINE 02:SURFACE ", 0);
    obstacle.position.h = FieldToMetres(col(q, 7), col(q, 8), List(rlUomElev));
    if (col(q, 5).isNull()) {
        q.Close();
        obstacle = TObstacleRec{};
        return false;
    }
    // The vertex heights are converted with the same unit as the elevation.
    const db::Variant unit = col(q, 8);
    double height = 0;
    db::TPSQLQuery& v = openById(rqObstacleVertices, FieldAsInteger(col(q, 5), 0));
    for (v.First(); !v.Eof(); v.Next()) {
        TMetricItem& item = outline.emplace_back();
        item.kind = mkVertex;
        item.point = PointFromFields(col(v, 0), col(v, 1), 0);
        item.point.h = 0;
        // The highest vertex gives the height: 30, 45 and 40 m give 45. Starting at 0 also means
        // that negative heights do not count.
        height = std::max(height, FieldToMetres(col(v, 2), unit, List(rlUomElev)));
    }
    v.Close();
    q.Close();
    if (outline.empty()) return false;
    // The first vertex stands for the position of the whole obstacle; position.h keeps the
    // elevation set above.
    obstacle.position.kind = kValidPointKind;
    obstacle.position.x = outline.front().point.x;
    obstacle.position.y = outline.front().point.y;
    obstacle.heightAboveGround = height;
    return true;
}

bool TQveDbReader::ReadAdHpObstacle(int id, TAdHpObstacle& obstacle) {
    obstacle = TAdHpObstacle{};
    TObstacleRec record;
    // The outline is filled in place. ReadObstacle leaves it empty whenever it returns false, so a
    // failed read leaves nothing behind in obstacle.
    if (!ReadObstacle(id, record, obstacle.outline)) return false;
    obstacle.id = record.id;
    obstacle.marking = ObstacleMarkingBits(record.marking, record.group);
    PutText(obstacle, obstacle.name, 32, RecordText(record.name));
    PutText(obstacle, obstacle.typeName, 32, RecordText(record.typeName));
    obstacle.metricKind = record.metricKind;
    obstacle.elevation = record.position.h;
    obstacle.heightAboveGround = record.heightAboveGround;
    return true;
}
