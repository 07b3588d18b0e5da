#pragma once
// What the kinds of the ARINC 424 import writer share in reading their records and writing their
// columns.

#include "ArincUtils.h"
#include "Query.h"
#include "Codec.h"
#include "Variant.h"
#include "uQveTypes.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace arincimport {

inline constexpr double kDaysFrom1899To1970 = 25569;

// The end date of a new row: the open end the entry forms give a row, since the lists take a row
// without an end date for one that has ended. A stored row keeps its own.
inline constexpr const char* kOpenEndDate = "DATE '2999-12-31'";

inline std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Columns first to last (1-based) of a 132-column record, trimmed.
inline std::string columns(const char* record, int first, int last) {
    return trimmed(std::string(record + first - 1, std::size_t(last - first + 1)));
}

// A character field of an exchange record: zero-terminated within its width, code page 1251.
inline std::string fieldText(const char* field, std::size_t width) {
    return trimmed(win::fromCp1251(field, strnlen(field, width)));
}

inline db::TDateTime today() {
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return double(days.time_since_epoch().count()) + kDaysFrom1899To1970;
}

inline std::optional<db::TDateTime> dateOf(const SYSTEMTIME& time) {
    const std::optional<dbcore::DateTime> at = SystemTimeToDate(time);
    if (!at) return std::nullopt;
    return double(std::chrono::floor<std::chrono::days>(*at).time_since_epoch().count()) + kDaysFrom1899To1970;
}

// The CATALOG id of a code; null when the list lacks it.
inline db::Variant idOf(const std::string& code, const TZevuDomain& list) {
    const std::optional<int> id = ArincDomainId(code, list);
    return id ? db::Variant(*id) : db::Variant();
}

// The CATALOG id that a column needs as a number: a code missing from its list refuses the record.
inline int requiredId(const std::string& code, const TZevuDomain& list, const char* domain) {
    const std::optional<int> id = ArincDomainId(code, list);
    if (!id) throw std::runtime_error(std::string("нет кода ") + code + " в " + domain);
    return *id;
}

// The first column of every row of the statement, as ids.
inline std::vector<std::int32_t> ids(db::TPSQLQuery& query) {
    std::vector<std::int32_t> out;
    query.Open();
    for (; !query.Eof(); query.Next()) out.push_back(query.Fields(0).AsInteger());
    query.Close();
    return out;
}

// A point as the log names it: identifier and region.
inline std::string fixText(const TNavPoint& fix) {
    return fieldText(fix.ident, sizeof fix.ident) + " " + fieldText(fix.region, sizeof fix.region);
}

// A value, or null when it is the records' -1 for "not given".
inline db::Variant givenOrNull(double value) { return value == -1 ? db::Variant() : db::Variant(value); }

} // namespace arincimport
