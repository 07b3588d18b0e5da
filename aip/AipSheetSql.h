#pragma once
// Pieces the AD 2 sheets share: the statement of an aerodrome's valid rows, CATALOG ids as
// parameters, and database or fixed texts written by the value rule as RTF text.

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

} // namespace aip
