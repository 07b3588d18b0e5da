#pragma once
// The airspace page's rules that need no window: the airspace type that the type filter names, the
// text of a coordinate file, the replacement of a polyline or a corridor's centre line by the points
// of such a file, and the close clean-up of geometry rows that no longer fit their airspace's border
// type. What writes runs in one transaction, so a failure half-way leaves the rows as they were.

#include "T3dPoint.h"

#include <cstdint>
#include <optional>
#include <string>

class QWidget;
namespace db { class TPSQLDatabase; class TPSQLQuery; }

// The CODE_TYPE_AS code of the type filter's item (1 "FIR" ... 11 "NO-FIR"); none for "=ВСЕ=".
std::optional<std::string> AirspaceTypeOfFilter(int index);

// The text of a coordinate file as UTF-8: the bytes as they are when they are valid UTF-8, else read
// as code page 1251 (hemisphere letters may be Cyrillic).
std::string CoordFileText(const std::string& bytes);

enum class TSpaceGeometry { Polyline, Corridor };
struct TSpaceVertices {
    std::int32_t spaceId = 0;
    TSpaceGeometry geometry = TSpaceGeometry::Polyline;
    std::optional<std::int32_t> corridorId;   // the airspace's corridor row shown, if any
    int greatCircleId = -1;                   // "GRC" of CODE_TYPE_AIRSPACE_VERTEX; -1 writes null
};
// Replaces the border vertices, or the corridor's centre-line vertices, by the points in their order,
// numbered from 1; a corridor row is made first when the airspace has none. When there are vertices
// to replace, "Объект содержит метрику\r\nЗаменить ?" is asked first and No keeps them. False when
// nothing was written (no points, or No).
bool ReplaceSpaceVertices(db::TPSQLDatabase& database, const TSpaceVertices& target, const T3dArray& points,
                          QWidget* owner);

// The ids of CODE_BORDER_TYPE that the clean-up keeps each geometry for.
struct TBorderTypeIds {
    int border = -1, circle = -1, ellipse = -1, corridor = -1;
};
// With the geometry tables' triggers off: deletes the border vertices, corridors and circles of the
// airspaces whose border type is another one (a null border type keeps everything); the triggers
// are on again afterwards. The caller runs it in a transaction.
void CleanUpSpaceGeometry(db::TPSQLQuery& query, const TBorderTypeIds& ids);
