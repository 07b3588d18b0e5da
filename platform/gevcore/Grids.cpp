// ESRI ASCII grids.
#include "Grids.h"

#include "FileUtil.h"
#include "Model.h"
#include "Number.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <map>

namespace gev {
namespace {

// Splits the file into blank-separated words, lower-casing nothing: header keys are compared
// without case below.
class Words {
public:
    explicit Words(const std::string& text) : mText(text) {}
    // At the end of the text it returns false and leaves word unchanged. A word returned is never
    // empty, so callers may look at its first character.
    bool next(std::string& word) {
        while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos]))) ++mPos;
        if (mPos >= mText.size()) return false;
        const std::size_t start = mPos;
        while (mPos < mText.size() && !std::isspace(static_cast<unsigned char>(mText[mPos]))) ++mPos;
        word.assign(mText, start, mPos - start);
        return true;
    }
    std::size_t position() const { return mPos; }
    // Together with position this gives one word of lookahead, used to put back the first height
    // after the header.
    void rewind(std::size_t pos) { mPos = pos; }

private:
    // Held by reference: the text must outlive this object.
    const std::string& mText;
    std::size_t mPos = 0;
};

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

HeightGrid HeightGrid::read(const std::string& fileName) { return parse(readWholeFile(fileName), fileName); }

// Reads key and number pairs in whatever order they come, checks the size, then fills the heights.
// Any defect throws, so a partly read grid is never returned.
HeightGrid HeightGrid::parse(const std::string& text, const std::string& fileName) {
    Words words(text);
    std::map<std::string, double> header;
    std::string key, value;
    for (;;) {
        const std::size_t before = words.position();
        if (!words.next(key)) break;
        // A word not starting with a letter, such as -9999 or 12.5, ends the header.
        if (!std::isalpha(static_cast<unsigned char>(key[0]))) {
            words.rewind(before);
            break;
        }
        if (!words.next(value)) throw MapError("grid \"" + fileName + "\": header ends early");
        const auto number = win::parseDouble(value);
        if (!number) throw MapError("grid \"" + fileName + "\": \"" + value + "\" is not a number");
        // A repeated key keeps its last value.
        header[lower(key)] = *number;
    }
    const auto need = [&](const char* name) {
        const auto it = header.find(name);
        if (it == header.end()) throw MapError(std::string("grid \"") + fileName + "\": no " + name);
        return it->second;
    };
    HeightGrid grid;
    grid.mFileName = fileName;
    const double cols = need("ncols"), rows = need("nrows");
    grid.mCellDeg = need("cellsize");
    // Tested as doubles before the casts to int: the product limit also keeps each side within int
    // range, and NaN fails the floor and cell size tests.
    if (cols < 1 || rows < 1 || cols != std::floor(cols) || rows != std::floor(rows) || cols * rows > 1e9 ||
        !(grid.mCellDeg > 0))
        throw MapError("grid \"" + fileName + "\": bad size");
    grid.mCols = int(cols);
    grid.mRows = int(rows);
    // xllcenter decides for both axes. A centre of 30.5 with cells of 1 degree puts the west edge
    // at 30.
    const bool centred = header.count("xllcenter") != 0;
    grid.mWestDeg = centred ? need("xllcenter") - grid.mCellDeg / 2 : need("xllcorner");
    grid.mSouthDeg = centred ? need("yllcenter") - grid.mCellDeg / 2 : need("yllcorner");
    const bool hasNoData = header.count("nodata_value") != 0;
    const double noData = hasNoData ? header["nodata_value"] : 0.0;
    // Each value takes a character and a blank at least: a header alone cannot make us allocate.
    const std::size_t values = std::size_t(grid.mCols) * std::size_t(grid.mRows);
    // The last value needs no blank after it, hence the + 1: "1 2 3 4" has 7 characters and room
    // for 4 values.
    if (values > (text.size() - words.position() + 1) / 2) throw MapError("grid \"" + fileName + "\" is truncated");

    grid.mValues.assign(values, 0.0);
    // The file runs from the northern row down.
    for (int r = grid.mRows - 1; r >= 0; --r)
        for (int c = 0; c < grid.mCols; ++c) {
            if (!words.next(value)) throw MapError("grid \"" + fileName + "\" is truncated");
            const auto v = win::parseDouble(value);
            if (!v) throw MapError("grid \"" + fileName + "\": \"" + value + "\" is not a number");
            // Row 0 is the southern one. In a grid of 3 rows by 4 columns the first value read
            // lands at index 8. Missing heights become NaN, which cell turns into nullopt.
            grid.mValues[std::size_t(r) * grid.mCols + c] =
                hasNoData && *v == noData ? std::numeric_limits<double>::quiet_NaN() : *v;
        }
    if (words.next(value)) throw MapError("grid \"" + fileName + "\" has more values than its size");
    return grid;
}

std::optional<double> HeightGrid::cell(int row, int col) const {
    if (row < 0 || col < 0 || row >= mRows || col >= mCols) return std::nullopt;
    const double v = mValues[std::size_t(row) * mCols + col];
    return std::isnan(v) ? std::nullopt : std::optional<double>(v);
}

std::optional<double> HeightGrid::value(double latDeg, double lonDeg) const {
    const double fx = (lonDeg - mWestDeg) / mCellDeg, fy = (latDeg - mSouthDeg) / mCellDeg;
    if (fx < 0 || fy < 0 || fx > mCols || fy > mRows) return std::nullopt;
    // A point exactly on the east or north edge would index one past the end, so it is pulled into
    // the last cell.
    const int col = std::min(int(fx), mCols - 1), row = std::min(int(fy), mRows - 1);
    // Position among the cell centres.
    const double cx = fx - 0.5, cy = fy - 0.5;
    // floor matters at the south and west rims: -0.5 must give -1, which cell rejects, whereas a
    // plain cast would give 0.
    const int c0 = int(std::floor(cx)), r0 = int(std::floor(cy));
    const auto v00 = cell(r0, c0), v01 = cell(r0, c0 + 1), v10 = cell(r0 + 1, c0), v11 = cell(r0 + 1, c0 + 1);
    if (v00 && v01 && v10 && v11) {
        // Bilinear weights: fx 2.25 gives cx 1.75, so c0 is 1 and tx 0.75, three quarters of the
        // weight going to column 2.
        const double tx = cx - c0, ty = cy - r0;
        return (*v00 * (1 - tx) + *v01 * tx) * (1 - ty) + (*v10 * (1 - tx) + *v11 * tx) * ty;
    }
    // In the outer half cell, or beside a missing height, the containing cell's own value is used;
    // it is empty if that cell is missing too.
    return cell(row, col);
}

} // namespace gev
