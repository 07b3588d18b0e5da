#pragma once
// The four-column grid in which the record history and the administrator panel compare a row's
// copy in the backup schema with the row as it is now: field, one value, a marker, the other value.

#include <QColor>

#include <array>
#include <optional>
#include <string>

class QTableWidget;

using ComparisonHeadings = std::array<const char*, 4>;

// Only the heading row and one blank row.
void ResetComparison(QTableWidget& grid, const ComparisonHeadings& headings);
// Row `row` (1 and on): the field, the two values and "!=" or "=" between them; a differing row
// gets the colour, when one is given, in its three value columns.
void SetComparisonRow(QTableWidget& grid, int row, const std::string& field, const std::string& left,
                      const std::string& right, std::optional<QColor> differs = std::nullopt);

// A name from the database without its double-quote characters.
std::string WithoutQuotes(std::string text);
