#pragma once
// Pieces the page generators share: the statement of an aerodrome's valid rows, CATALOG ids as
// parameters, database or fixed texts written by the value rule as RTF text, and rows made from
// a row template inserted at a moving point.

#include "uAipData.h"

#include <string>

namespace aip {

// "SELECT columns FROM table WHERE adhp = :id AND valid <> 'N' condition ORDER BY id".
inline std::string sheetSql(const std::string& columns, const std::string& table, const std::string& condition = {}) {
    return "SELECT " + columns + " FROM " + table + " WHERE adhp = :id AND valid <> 'N'" + condition + " ORDER BY id";
}

// A CATALOG id as a parameter; null (no row matches it) for a code the list lacks.
inline db::Variant idOrNone(int id) { return id < 0 ? db::Variant() : db::Variant(id); }

// A text (UTF-8) by the value rule, as RTF text: "nil" when empty.
inline std::string rtfValue(const std::string& utf8) { return SanitizeValue(RtfText(utf8)); }

// Inserts the row after the first `position` characters and moves the position behind it; false
// (nothing inserted) when the position no longer lies inside the text.
inline bool insertRow(std::string& text, int& position, const std::string& row) {
    if (position < 0 || std::size_t(position) > text.size()) return false;
    text.insert(std::size_t(position), row);
    position += int(row.size());
    return true;
}

} // namespace aip
