#pragma once
// Values of a row that the features read alike: the identifier, a packed position and
// an elevation with its unit.

#include "AixmSource.h"
#include "AixmWriter.h"

namespace aixm {

// The registered uid of the row in `uidColumn`, else the name-based one of the table and the id.
inline std::string uuidAt(const AixmRows& rows, int row, int uidColumn, const char* table, int idColumn) {
    return rows.isNull(row, uidColumn) ? nameUuid(table, rows.integer(row, idColumn)) : rows.text(row, uidColumn);
}

// The latitude in `latColumn`, the longitude in the next.
inline std::optional<LatLon> positionAt(const AixmRows& rows, int row, int latColumn) {
    const auto lat = rows.number(row, latColumn), lon = rows.number(row, latColumn + 1);
    if (!lat || !lon) return std::nullopt;
    return packedPosition(*lat, *lon);
}

// The value in `column` with the unit code of the next; none without either.
inline std::optional<Elevation> elevationAt(const AixmSource& source, const AixmRows& rows, int row, int column) {
    const auto value = rows.number(row, column);
    const std::string& uom = source.code(rows, row, column + 1);
    if (!value || uom.empty()) return std::nullopt;
    return Elevation{*value, uom};
}

} // namespace aixm
