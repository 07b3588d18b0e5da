/*
 * Fills a table widget with a comparison of two values per row: one call lays down the headings,
 * later calls write rows whose marker and optional colour follow from plain text equality.
 */
#include "ComparisonGrid.h"

#include <QTableWidget>

namespace {

QTableWidgetItem* cell(const std::string& text) { return new QTableWidgetItem(QString::fromStdString(text)); }

} // namespace

void ResetComparison(QTableWidget& grid, const ComparisonHeadings& headings) {
    grid.setRowCount(2);
    for (int c = 0; c < 4; ++c) {
        grid.setItem(0, c, cell(headings[static_cast<std::size_t>(c)]));
        grid.setItem(1, c, cell(""));
    }
}

void SetComparisonRow(QTableWidget& grid, int row, const std::string& field, const std::string& left,
                      const std::string& right, std::optional<QColor> differs) {
    // The grid grows to reach the row, so the caller need not know the row count beforehand.
    if (grid.rowCount() <= row) grid.setRowCount(row + 1);
    const bool different = left != right;
    // Fresh items replace those of an earlier comparison, so an old colour does not linger.
    grid.setItem(row, 0, cell(field));
    grid.setItem(row, 1, cell(left));
    grid.setItem(row, 2, cell(different ? "!=" : "="));
    grid.setItem(row, 3, cell(right));
    if (different && differs)
        for (int c = 1; c < 4; ++c) grid.item(row, c)->setBackground(*differs);
}

std::string WithoutQuotes(std::string text) {
    std::erase(text, '"');
    return text;
}
