#pragma once
// Height matrices: ESRI ASCII grids whose cells are WGS 84 degrees (x longitude, y latitude), the
// form public elevation and variation grids come in.

#include <optional>
#include <string>
#include <vector>

namespace gev {

class HeightGrid {
public:
    // Throws MapError for a missing, damaged or truncated file.
    static HeightGrid read(const std::string& fileName);
    // The text of a grid file; `fileName` names it in the errors.
    static HeightGrid parse(const std::string& text, const std::string& fileName);

    // Bilinear between the cell centres around the point where all four have values; the value
    // of the cell itself otherwise; nothing outside the grid or in a cell without value.
    std::optional<double> value(double latDeg, double lonDeg) const;
    const std::string& fileName() const { return mFileName; }
    double centreLonDeg() const { return mWestDeg + mCellDeg * mCols / 2; }

private:
    std::optional<double> cell(int row, int col) const;   // row 0 the southernmost

    std::string mFileName;
    int mCols = 0, mRows = 0;
    double mWestDeg = 0, mSouthDeg = 0, mCellDeg = 1;
    std::vector<double> mValues;   // south to north, west to east; NaN without value
};

} // namespace gev
