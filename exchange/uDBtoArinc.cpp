// The writer's frame: binding, the value matrix, record headers, numbering and boundary fields.
#include "uDBtoArinc.h"

#include "ArincFields.h"
#include "DomainLoader.h"
#include "uQveReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using db::Variant;
using namespace arincout;

std::chrono::sys_days ArincCycleDate = std::chrono::sys_days{std::chrono::year{1998} / 1 / 1};

namespace arincout {

// Drops the sign and pads on the left but doesn't cut: zeros(-7, 3) gives "007", while
// zeros(12345, 3) returns all five digits.
std::string zeros(long long value, int width) {
    std::string digits = std::to_string(std::llabs(value));
    if (int(digits.size()) < width) digits.insert(0, std::size_t(width) - digits.size(), '0');
    return digits;
}

std::string trimmed(const Variant& value) {
    const std::string text = value.toString();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Counts UTF-8 characters, not bytes. Continuation bytes (10xxxxxx) are stepped over with their
// lead byte, so a two-byte Cyrillic letter is not split at the cut.
std::string firstChars(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

void putCoords(std::span<char> record, int column, const Variant& lat, const Variant& lon) {
    PutCoordFields(col(record, column), col(record, column + 9), 9, DmsToRadians(lat.toDouble()),
                   DmsToRadians(lon.toDouble()));
}

void putMagVar(std::span<char> field, const Variant& degrees) {
    if (!degrees.isNull()) PutMagVarField(field, degrees.toDouble());
}

std::chrono::sys_days dateOrToday(const Variant& date) {
    using namespace std::chrono;
    if (date.isNull()) return floor<days>(system_clock::now());
    // Day numbers count from 30.12.1899.
    return sys_days{days{static_cast<long long>(std::floor(date.toDateTime())) - 25569}};
}

} // namespace arincout

namespace {

// Indexed by TArincPostgre::List, so both must keep the same order. The static_assert in
// OpenDatabase compares the counts only; two swapped names would still compile and load the wrong
// code lists.
constexpr const char* kListNames[] = {
    "CODE_CLASS_AS", "CODE_YES_NO", "CODE_TYPE_AD_HP", "CODE_TYPE_AS", "UOM_DIST_VER", "CODE_DATUM",
    "CODE_TYPE_MIL_OPS", "UOM_DIST_HORZ", "CODE_COMPOSITION_SFC", "CODE_TYPE_ANGLE_BRG", "UOM_FREQ",
    "CODE_CAT_LDG_AID", "CODE_TYPE_AZM", "CODE_CLASS_NDB", "CODE_PSN_ILS", "CODE_TYPE_NORTH", "CODE_DIR_TURN",
    "CODE_TYPE_COURSE", "UOM_SPEED", "UOM_DUR", "CODE_TYPE_SID", "CODE_TYPE_STAR", "CODE_TYPE_IAP",
    "CODE_TYPE_PROC_PATH", "CODE_DESCR_DIST_VER", "UOM_ELEV", "CODE_RNP"};

} // namespace

void AddArincRecord(std::span<const char> record, std::vector<std::string>& list) {
    if (record.size() < gev424::kRecordLength || blank(record, 7, 123)) return;
    std::string line(record.data(), gev424::kRecordLength);
    line.replace(123, 5, zeros(static_cast<long long>(list.size() % 100000), 5));
    // Cuts the line at its first NUL. FillRecordHeader turns NULs into blanks, which keeps a
    // record with a header at its full 132 columns.
    line.resize(std::strlen(line.c_str()));
    list.push_back(std::move(line));
}

TArincPostgre::TArincPostgre() = default;
TArincPostgre::~TArincPostgre() = default;

bool TArincPostgre::HasDatabase() const { return mMain.Database() != nullptr; }

void TArincPostgre::OpenDatabase(db::TPSQLDatabase* database, void* map) {
    if (database == nullptr || HasDatabase()) return;
    mReader = std::make_unique<TQveDbReader>();
    mReader->SetDatabase(database);
    mMap = map;
    // Every statement is prepared once per connection: a writer runs the same few for each object.
    for (db::TPSQLQuery* q : {&mMain, &mPoint, &mText}) {
        q->Close();
        q->setDatabase(database);
        q->setPrepared(true);
    }
    static_assert(std::size(kListNames) == lCount);
    // mMain must already be bound to the database here, since the code lists are loaded through
    // it.
    for (std::size_t i = 0; i < lCount; ++i) LoadDomain(mMain, kListNames[i], mLists[i], true);
    TZevuDomain addressTypes;
    LoadDomain(mMain, "CODE_TYPE_ADDRESS", addressTypes, true);
    const auto afs = ArincDomainId("AFS", addressTypes);
    mAfsAddressType = afs ? Variant(*afs) : Variant();
}

std::string TArincPostgre::code(List list, const Variant& id) const { return ArincDomainCode(id, mLists[list]); }

std::string TArincPostgre::DomainCodeOrBlank(List list, const Variant& id) const {
    const std::string c = code(list, id);
    return c.empty() ? " " : c;
}

// Returns whether the query gave rows. An empty result still leaves one row of default values in
// the matrix, so callers can read row 0 without a size check and must test a key column for null
// to tell whether anything was found.
bool TArincPostgre::QueryToMatrix(db::TPSQLQuery& query, T2dVariant& matrix) {
    matrix.clear();
    query.Open();
    const int n = query.FieldCount();
    const bool rows = !query.Eof();
    for (; !query.Eof(); query.Next()) {
        TVarArray& row = matrix.emplace_back();
        row.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) row.push_back(query.Fields(i).Value());
    }
    query.Close();
    if (!rows && n > 0) matrix.emplace_back(std::size_t(n));
    return rows;
}

void TArincPostgre::SqlToMatrix(const std::string& sql, T2dVariant& matrix) {
    mText.setSql(sql);
    QueryToMatrix(mText, matrix);
}

// The SQL is set again only when its text changes, which keeps the prepared statement while many
// keys are looked up. A non-null key is bound as a 64-bit integer. The rows are returned as a
// copy, so a caller may run the same query again while it walks them.
T2dVariant TArincPostgre::select(db::TPSQLQuery& query, const std::string& sql, const Variant& key) {
    if (query.SQL() != sql) query.setSql(sql);
    query.Close();
    query.ParamByName("key").setValue(key.isNull() ? key : Variant(key.toInt64()));
    T2dVariant matrix;
    QueryToMatrix(query, matrix);
    return matrix;
}

void TArincPostgre::ClearPrimaryRecord(TArincObject& group) {
    std::memset(group.records[0], ' ', gev424::kRecordLength);
}

// The section letter goes to col 5. For P and H sections the second letter goes to col 13, except
// for PN, which has it in col 6 like the rest: "PG" puts G in col 13, "DB" puts B in col 6.
void TArincPostgre::FillRecordHeader(std::span<char> r, const std::string& section) {
    const std::string s = (section + "  ").substr(0, 2);
    r[0] = ArincRecordType;
    std::memcpy(&r[1], ArincCustomerCode, 3);
    r[4] = s[0];
    if ((s[0] == 'P' || s[0] == 'H') && s != "PN") {
        r[5] = ' ';
        putChar(r, 13, s[1]);
    } else {
        r[5] = s[1];
    }
    // A placeholder; AddArincRecord overwrites these five columns with the line's position in the
    // list.
    put(r, 124, "00000", 5);
    put(r, 129, AiracCycleText(ArincCycleDate), 4);
    std::replace(r.begin(), r.begin() + gev424::kRecordLength, '\0', ' ');
}

void TArincPostgre::FillGroupHeaders(TArincObject& group, const std::string& section) {
    for (auto& record : group.records) FillRecordHeader(record, section);
}

void TArincPostgre::FillBoundaryFields(const TMetricItem& e, std::span<char> f, bool last) {
    // Offsets from the field's first column (col 31 of a controlled or restrictive airspace).
    std::fill(f.begin(), f.begin() + 48, ' ');
    f[0] = 'H';
    f[1] = last ? 'E' : ' ';
    switch (e.kind) {
    case mkArcLeft: f[0] = 'L'; break;
    case mkArcRight: f[0] = 'R'; break;
    case mkStateBorder: f[0] = 'G'; break;
    case mkCircle: case mkEllipse: f[0] = 'C'; break;
    case 7: f[1] = 'S'; break;
    default: break;
    }
    PutCoordFields(f.subspan(2), f.subspan(11), 9, e.point.x, e.point.y);
    if (e.kind == mkArcLeft || e.kind == mkArcRight) {
        // 185.2 m is a tenth of a nautical mile, so a radius of 9260 m gives "0050". An arc has a
        // centre of its own, with the radius in centre.h; a circle or ellipse keeps the radius in
        // point.h and writes no second coordinate pair.
        PutField(f.subspan(40), zeros(roundHalfEven(e.centre.h / 185.2), 4), 4);
        PutCoordFields(f.subspan(21), f.subspan(30), 9, e.centre.x, e.centre.y);
    } else if (e.kind == mkCircle || e.kind == mkEllipse) {
        PutField(f.subspan(40), zeros(roundHalfEven(e.point.h / 185.2), 4), 4);
    }
}
