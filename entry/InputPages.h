#pragma once
// The five pages of the general entry form as tables: what each page opens, registers with the
// journal and closes, how its list sorts, and the rules of the points page (navaid sub-pages,
// point-type icons, the close clean-up of navaid rows that no longer fit their point).

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TDM;
namespace db { class TDataSet; class TDataSource; class TPSQLTable; }

inline constexpr int kInputPageCount = 5;
enum TInputPage : int { ipPoints = 0, ipRoutes = 1, ipSpaces = 2, ipAerodromes = 3, ipObstacles = 4 };

// Which control of the form stands for what on a page, by object name.
struct TInputPageNames {
    const char* TabCaption;
    const char* Grid;
    const char* Region;          // the region lookup
    const char* Undo;
    const char* Redo;
    const char* Add;
    const char* Delete;
    std::size_t PrecisionKind;   // index into TDM::CoordAccuracy
};
const TInputPageNames& InputPageNames(int page);

// The datasets a page opens and closes, in their orders. The lists that take their parameters from
// the current row of the main table (working hours, services) open after it, once it has a row.
struct TInputPageSets {
    db::TPSQLTable* Main = nullptr;
    std::vector<db::TDataSet*> OpenedBefore;     // before the main table
    std::vector<db::TDataSet*> OpenedAfter;
    db::TDataSource* SourceOfInformation = nullptr;   // the master of SrcInfo; none on page 4
    std::vector<db::TPSQLTable*> Journalled;     // registered with the journal in this order
    std::vector<db::TDataSet*> PostedAndClosed;  // on closing: pending edits posted, then closed
    std::vector<db::TDataSet*> ClosedAfter;      // then only closed
};
TInputPageSets InputPageSets(TDM& dm, int page);

// Whether a title click on the column of that field sorts the page's list (else it clears the sort).
bool SortsByColumn(int page, const std::string& field);

// The navaid sub-pages of the points page, in the order of gPoints: VOR, NDB, TACAN, designated
// point, DME, marker.
inline constexpr int kNavaidPageCount = 6;
struct TNavaidPages {
    std::array<bool, kNavaidPageCount> TabVisible{};
    int Shown = -1;              // -1 leaves the shown sub-page as it is
};
// By the item index of the point-type group (-1: none chosen).
TNavaidPages NavaidPagesOfItem(int itemIndex);
// The stored point types of the point-type group's items.
extern const std::vector<std::string> kPointTypeValues;

// The image of ImgList that shows a point type; nothing for a type outside the table.
std::optional<int> InputPointImage(int pointType);

// One table of the navaid clean-up: its rows whose point has none of the types are deleted.
struct TNavaidCleanUp {
    const char* Table;           // as the schema names it
    const char* TriggerPrefix;
    const char* KeptTypes;
};
// In the order the deletes run.
extern const std::array<TNavaidCleanUp, 6> kNavaidCleanUp;
std::string NavaidCleanUpSql(const TNavaidCleanUp& entry);

// The whole number that the text is, nothing for any other text.
std::optional<int> WholeNumber(const std::string& text);

// The image of NavService that shows an obstacle's light mode (1274 unlit, 1275 lit, 1276 by the list's
// third fixed row): 4, 5, 6; an empty or non-numeric text counts as 1274; other ids show nothing.
std::optional<int> LightModeImage(const std::string& lightModeText);
inline constexpr int kUnlitMode = 1274, kLitMode = 1275;

// The code that a type filter's item names: item 1 the first code ...; none for item 0 ("=ВСЕ=") or
// no item.
std::optional<std::string> FilterItemCode(std::span<const char* const> codes, int index);

// The CODE_TYPE_MIL_OPS code of the aerodrome type filter's item (1 "CIV" ... 5 "EXP"); none for
// "=ВСЕ=" or no item.
std::optional<std::string> AerodromeOpsOfFilter(int index);
