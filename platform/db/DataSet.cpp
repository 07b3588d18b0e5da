/*
 * Holds the rows of a PostgreSQL query in memory and lets callers walk, filter, sort, search and
 * edit them, while linked controls and detail datasets are kept informed. Open fetches a result
 * and binds fields to its columns; mRecords has one entry per row, mView lists the shown ones in
 * order, mCur is a place in mView and mActive the record that fields read. Edits collect in
 * mEditValues until Post writes them to the base table and stores what the server returns. Code
 * that changes rows must call rowsChanged first, and code that moves mActive must reset mCalcFor.
 */
#include "DataSet.h"

#include "Database.h"
#include "FilterExpression.h"
#include "Param.h"
#include "SqlParams.h"

#include <QString>
#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace db {

namespace {

// PostgreSQL type oids (pg_type.dat).
TFieldType typeOfOid(Oid oid) {
    // An unlisted type is read as text. Numeric values become doubles when parsed, while fieldText
    // still shows the server's own digits.
    switch (oid) {
    case 16: return ftBoolean;
    case 17: return ftBlob;
    case 20: return ftLargeint;
    case 21: case 23: case 26: return ftInteger;
    case 700: case 701: case 1700: return ftFloat;
    case 1042: return ftFixedChar;
    case 1082: return ftDate;
    case 1083: return ftTime;
    case 1114: case 1184: return ftDateTime;
    default: return ftString;
    }
}

std::optional<double> timeOfDay(std::string_view text) {
    // A time gets the date 1899-12-30, day zero in TDateTime counting, so that a value without a
    // date can go through the same parser as full timestamps.
    const auto stamp = parseDateTime("1899-12-30 " + std::string(text));
    return stamp;
}

// Turns one cell of a text-format result into a Variant. SQL null gives an empty Variant; a text
// that does not parse completely as its type leaves the switch and is returned as a string, so no
// content is lost.
Variant parseCell(const PGresult* res, int row, int col, TFieldType type) {
    if (PQgetisnull(res, row, col)) return {};
    const char* s = PQgetvalue(res, row, col);
    const int len = PQgetlength(res, row, col);
    switch (type) {
    case ftInteger: case ftLargeint: {
        long long v = 0;
        const auto r = std::from_chars(s, s + len, v);
        // The whole cell must be consumed: "12" becomes a number, but "12a" stops early and stays
        // text.
        if (r.ec == std::errc() && r.ptr == s + len) return Variant(v);
        break;
    }
    case ftFloat: {
        double v = 0;
        const auto r = std::from_chars(s, s + len, v);
        if (r.ec == std::errc() && r.ptr == s + len) return Variant(v);
        break;
    }
    case ftBoolean: return Variant(s[0] == 't');
    case ftDate: case ftDateTime:
        if (auto d = parseDateTime(std::string_view(s, std::size_t(len)))) return Variant::fromDateTime(*d);
        break;
    case ftTime:
        if (auto d = timeOfDay(std::string_view(s, std::size_t(len)))) return Variant::fromDateTime(*d);
        break;
    default: break;
    }
    return Variant(std::string(s, std::size_t(len)));
}

// Without options the texts must be equal byte for byte. With loPartialKey the value need only
// begin with the wanted text, so "Run" finds "Runway". Ignoring case goes through QString, which
// also folds letters outside ASCII.
bool textMatches(const std::string& value, const std::string& wanted, TLocateOptions options) {
    if (!(options & loCaseInsensitive)) {
        return (options & loPartialKey) ? value.compare(0, wanted.size(), wanted) == 0 : value == wanted;
    }
    const QString v = QString::fromStdString(value), w = QString::fromStdString(wanted);
    return (options & loPartialKey) ? v.startsWith(w, Qt::CaseInsensitive) : v.compare(w, Qt::CaseInsensitive) == 0;
}

bool isTextType(TFieldType t) { return t == ftString || t == ftFixedChar || t == ftBlob; }

} // namespace

// Deleted records stay in mRecords with a flag, because mView, bookmarks and mActive hold indexes
// into it that an erase would shift.
struct TDataSet::Record {
    int row = -1;                 // row of mResult; its values are read from there
    std::vector<Variant> values;  // own values once posted (then `row` is no longer read)
    bool deleted = false;
};

// Describes the one base table that posts go to. With keySlots empty, rows can still be inserted,
// but Edit and Delete refuse because a single row could not be addressed.
struct TDataSet::WriteTarget {
    const TableMeta* meta = nullptr;
    std::vector<std::string> columnOf;   // per data slot: base column, "" for a column of another table
    std::vector<int> keySlots;
};

// The link by which a detail follows its master.
class MasterLink : public TDataLink {
public:
    // The detail owns this link through mMasterLink, so the reference lasts as long as the link
    // does.
    explicit MasterLink(TDataSet& detail) : mDetail(detail) {}
protected:
    void activeChanged() override { mDetail.masterChanged(); }
    void dataSetChanged() override { mDetail.masterChanged(); }
    void dataSetScrolled() override { mDetail.masterChanged(); }
    void recordChanged(TField*) override { mDetail.masterChanged(); }   // acts only when a link value moved
private:
    TDataSet& mDetail;
};

TDataSet::TDataSet(std::string name) : mName(std::move(name)) {}

TDataSet::~TDataSet() {
    // The master link goes first, so that no notice from the master reaches a half-destroyed
    // detail.
    mMasterLink.reset();
    // Walks a copy, because setDataSet(nullptr) calls detachSource, which erases from mSources
    // during the loop.
    for (TDataSource* s : std::vector<TDataSource*>(mSources)) s->setDataSet(nullptr);
    if (mDatabase) mDatabase->detach(this);
}

// Does not return. FieldByName, database() and others end in it instead of returning a value on
// their failing path.
void TDataSet::fail(const std::string& what) const { throw DatabaseError((mName.empty() ? "Dataset" : mName) + ": " + what); }

TPSQLDatabase& TDataSet::database() const {
    if (!mDatabase) fail("no database connection assigned");
    return *mDatabase;
}

void TDataSet::setDatabase(TPSQLDatabase* database) {
    if (database == mDatabase) return;
    // The rows in memory came through the old connection, so the dataset is closed before it moves
    // to another one.
    Close();
    if (mDatabase) mDatabase->detach(this);
    mDatabase = database;
    if (mDatabase) mDatabase->attach(this);
}

// ---- fields ----

TField& TDataSet::addField(std::string name, TFieldKind kind, TFieldType type) {
    // Slots and columns are handed out in bindFields during Open; a field added later would have
    // neither.
    if (Active()) fail("fields cannot be added while the dataset is open");
    if (FindField(name)) fail("duplicate field name '" + name + "'");
    auto field = std::make_unique<TField>(*this, std::move(name), kind, type);
    // Persistent fields survive Close. Those that bindFields makes from the result's columns are
    // removed by it.
    field->mPersistent = true;
    mFields.push_back(std::move(field));
    indexFields();
    return *mFields.back();
}

void TDataSet::clearFields() {
    if (Active()) fail("fields cannot be removed while the dataset is open");
    mFields.clear();
    indexFields();
}

// The first field of each name wins, as a walk in order would find it.
void TDataSet::indexFields() {
    mFieldsByName.clear();
    // The map holds plain pointers. They stay valid while mFields grows because each field is
    // allocated on its own.
    for (const auto& f : mFields) mFieldsByName.emplace(foldedName(f->FieldName()), f.get());
}

TField& TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount()) fail("field index " + std::to_string(index) + " out of range");
    return *mFields[std::size_t(index)];
}

TField* TDataSet::FindField(std::string_view name) const {
    const auto it = mFieldsByName.find(foldedName(name));
    return it == mFieldsByName.end() ? nullptr : it->second;
}

TField& TDataSet::FieldByName(std::string_view name) const {
    if (TField* f = FindField(name)) return *f;
    fail("Field '" + std::string(name) + "' not found");
}

// Gives each data field its column, type and size. Without declared fields, one is made per
// column; with them, every data field must find a column of its name or the open fails, and
// columns without a field are ignored.
void TDataSet::bindFields(const PGresult* res) {
    const int columns = PQnfields(res);
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c) {
        std::string name = PQfname(res, c);
        const std::string base = name;
        // Repeated column names get a number, so that each can be found by name: three columns
        // "id" become "id", "id_1" and "id_2".
        for (int n = 1; std::find_if(names.begin(), names.end(), [&](const std::string& x) { return sameName(x, name); }) != names.end(); ++n)
            name = base + "_" + std::to_string(n);
        names.push_back(name);
    }
    auto bind = [&](TField& f, int column) {
        f.mColumn = column;
        f.mTypeOid = PQftype(res, column);
        // A declared type wins over the server's, and parseCell then reads the cells as that type.
        if (f.mType == ftUnknown || !f.mPersistent) f.mType = typeOfOid(f.mTypeOid);
        const int mod = PQfmod(res, column);
        // PostgreSQL stores the length of char and varchar plus 4 in the modifier: varchar(40) has
        // 44, giving 40. Size 0 means no limit or another type.
        f.mSize = (f.mTypeOid == 1042 || f.mTypeOid == 1043) && mod > 4 ? mod - 4 : 0;
    };
    const bool persistent = !mFields.empty();
    if (!persistent) {
        for (int c = 0; c < columns; ++c) {
            mFields.push_back(std::make_unique<TField>(*this, names[std::size_t(c)], fkData, ftUnknown));
            bind(*mFields.back(), c);
        }
    } else {
        for (auto& f : mFields) {
            if (f->FieldKind() != fkData) continue;
            const auto it = std::find_if(names.begin(), names.end(), [&](const std::string& x) { return sameName(x, f->FieldName()); });
            if (it == names.end()) fail("Field '" + f->FieldName() + "' not found");
            bind(*f, int(it - names.begin()));
        }
    }
    indexFields();
    mDataFieldCount = mCalcFieldCount = 0;
    mDataFields.clear();
    for (auto& f : mFields) {
        // Data fields and the others are numbered apart, because the first index a row's values
        // and the second mCalcValues. Fields of kind data, calculated, data get slots 0, 0 and 1.
        f->mSlot = f->FieldKind() == fkData ? mDataFieldCount++ : mCalcFieldCount++;
        if (f->FieldKind() == fkData) mDataFields.push_back(f.get());
    }
}

// ---- opening ----

void TDataSet::Open() {
    if (Active()) return;
    // Called for its check alone: without a connection it throws before BeforeOpen fires.
    database();
    fire(BeforeOpen);
    PgResult res = fetch();
    try {
        bindFields(res.get());
    } catch (...) {
        // The binding failed, so fields made for this result go again. Left in place, they would
        // count as declared fields at the next Open.
        std::erase_if(mFields, [](const auto& f) { return !f->mPersistent; });
        indexFields();
        throw;
    }
    mResult = std::move(res);
    // Remembers which master values these rows belong to; masterChanged fetches again only when
    // they differ.
    mMasterValues = masterValues();
    loadRecords();
    // Set before the view is built, since filter and calculation handlers run there and should
    // meet an open dataset.
    mState = dsBrowse;
    rebuildView();
    makeFirstRowCurrent();
    notify(Notice::Active);
    fire(AfterOpen);
    if (!IsEmpty()) fire(AfterScroll);
}

void TDataSet::loadRecords() {
    rowsChanged();
    mRecords.clear();
    const int rows = PQntuples(mResult.get());
    mRecords.resize(std::size_t(rows));
    // Only the row number is stored; cells are parsed when a field is read.
    for (int r = 0; r < rows; ++r) mRecords[std::size_t(r)].row = r;
    // -2 equals neither a record index nor the -1 for no row, so the next read of a calculated
    // field computes it anew.
    mCalcFor = -2;
}

void TDataSet::makeFirstRowCurrent() {
    setCurrent(mView.empty() ? -1 : 0);
    // Both flags are true for an empty view, which ends a loop on either of them at once.
    mBof = true;
    mEof = mView.empty();
}

// Rows fetched again by the same statement: the fields and the base table stay as they are.
void TDataSet::replaceRows(PgResult res) {
    // The fields keep their column numbers from Open, so a result with another number of columns
    // could not be read through them.
    if (PQnfields(res.get()) != PQnfields(mResult.get())) fail("the columns changed; close and open it again");
    mResult = std::move(res);
    mMasterValues = masterValues();
    loadRecords();
    rebuildView();
}

void TDataSet::resetRows() {
    rowsChanged();
    mRecords.clear();
    mView.clear();
    mResult.reset();
    mCur = mActive = -1;
    mEof = mBof = true;
    mEditValues.clear();
    mAssigned.clear();
    mModified = false;
    // The next Open may run another statement, so the base table and its key are worked out again.
    mTarget.reset();
    mTargetResolved = false;
    mCalcFor = -2;
}

void TDataSet::Close() {
    if (!Active()) return;
    fire(BeforeClose);
    mState = dsInactive;
    // Unposted values are dropped together with the rows; Close itself does not post them.
    resetRows();
    std::erase_if(mFields, [](const auto& f) { return !f->mPersistent; });
    indexFields();
    // A field with column -1 reads as null, so the remaining fields can still be asked while the
    // dataset is closed.
    for (auto& f : mFields) f->mColumn = -1;
    notify(Notice::Active);
    fire(AfterClose);
}

void TDataSet::checkActive() const {
    if (!Active()) fail("Cannot perform this operation on a closed dataset");
}

// ---- reading fields ----

Variant TDataSet::fieldValue(const TField& f) const {
    if (f.FieldKind() == fkLookup) return lookupValue(f);
    if (f.FieldKind() == fkCalculated) {
        ensureCalculated();
        return f.mSlot >= 0 && std::size_t(f.mSlot) < mCalcValues.size() ? mCalcValues[std::size_t(f.mSlot)] : Variant();
    }
    if (mActive < 0 || f.mColumn < 0) return {};
    // Pending values serve only the row being edited. When mActive points elsewhere, as during a
    // filter or lookup, that row's stored values are read.
    if ((mState == dsEdit || mState == dsInsert) && mCur >= 0 && mActive == mView[std::size_t(mCur)])
        return mEditValues[std::size_t(f.mSlot)];
    return storedValue(f);
}

Variant TDataSet::storedValue(const TField& f) const {
    if (mActive < 0 || f.mColumn < 0) return {};
    const Record& r = mRecords[std::size_t(mActive)];
    // Ignores a pending edit on purpose: Edit copies its starting values from here, and
    // appendKeyCondition needs the key as it was before the edit. A posted row has its own values;
    // others are parsed from the result.
    if (!r.values.empty()) return r.values[std::size_t(f.mSlot)];
    return parseCell(mResult.get(), r.row, f.mColumn, f.mType);
}

bool TDataSet::fieldIsNull(const TField& f) const {
    if (f.FieldKind() == fkData && mActive >= 0 && f.mColumn >= 0) {
        const Record& r = mRecords[std::size_t(mActive)];
        const bool editing = (mState == dsEdit || mState == dsInsert) && mActive == mView[std::size_t(mCur)];
        // A row still held in the server's result is asked directly, without parsing the cell.
        if (!editing && r.values.empty()) return PQgetisnull(mResult.get(), r.row, f.mColumn);
    }
    return fieldValue(f).isNull();
}

// The plain text of a field; rows still in the server's result are read without conversion
// where the server's text is already ours (numbers, texts), and dates are only rearranged.
std::string TDataSet::fieldText(const TField& f) const {
    if (f.FieldKind() == fkData && mActive >= 0 && f.mColumn >= 0) {
        const Record& r = mRecords[std::size_t(mActive)];
        const bool editing = (mState == dsEdit || mState == dsInsert) && mActive == mView[std::size_t(mCur)];
        if (!editing && r.values.empty()) {
            // libpq returns an empty string for null, so null numbers and texts come out as empty
            // text.
            const char* s = PQgetvalue(mResult.get(), r.row, f.mColumn);
            const std::size_t len = std::size_t(PQgetlength(mResult.get(), r.row, f.mColumn));
            switch (f.mType) {
            case ftBoolean:
                if (len == 0) return {};
                return s[0] == 't' ? "True" : "False";
            case ftDate:
                if (len == 10 && s[4] == '-' && s[7] == '-')   // "2024-03-01" shown as "01.03.2024"
                    return std::string{s[8], s[9], '.', s[5], s[6], '.', s[0], s[1], s[2], s[3]};
                // Dates of another shape, such as "infinity" or a year of five digits, go the
                // longer way through the Variant.
                break;
            case ftDateTime: case ftTime: break;
            default: return std::string(s, len);
            }
        }
    }
    const Variant v = fieldValue(f);
    if (v.kind() == Variant::Kind::DateTime) {
        if (f.mType == ftDate) return formatDisplayDate(v.toDateTime());
        // Cuts off the date in front of the time: ten characters, as in "01.03.2024", and a blank.
        if (f.mType == ftTime) return formatDisplayDateTime(v.toDateTime()).substr(11);
    }
    return v.toString();
}

Variant TDataSet::lookupValue(const TField& f) const {
    if (!f.LookupDataSet || !f.LookupDataSet->Active() || f.KeyFields.empty()) return {};
    std::vector<Variant> keys;
    for (TField* k : fieldsOf(f.KeyFields)) {
        keys.push_back(k->Value());
        // A null in any key part gives a null result with no search, although Lookup itself would
        // match null against null.
        if (keys.back().isNull()) return {};
    }
    return f.LookupDataSet->Lookup(f.LookupKeyFields, keys, f.LookupResultField);
}

void TDataSet::ensureCalculated() const {
    // The values are cached for one record. While OnCalcFields runs, a calculated field it reads
    // gives what has been set so far instead of starting the handler again.
    if (mCalcFor == mActive || mInCalc) return;
    mCalcValues.assign(std::size_t(mCalcFieldCount), Variant());
    mCalcFor = mActive;
    if (!OnCalcFields || mActive < 0) return;
    mInCalc = true;
    try {
        OnCalcFields(const_cast<TDataSet&>(*this));
    } catch (...) {
        mInCalc = false;
        throw;
    }
    mInCalc = false;
}

// ---- writing fields ----

void TDataSet::setFieldValue(TField& f, const Variant& value) {
    if (f.FieldKind() == fkLookup) fail("Field '" + f.FieldName() + "' cannot be modified");
    if (f.FieldKind() == fkCalculated) {
        // OnCalcFields may set calculated fields in any state, since that does not change the row.
        if (!mInCalc && mState != dsEdit && mState != dsInsert) fail("Dataset not in edit or insert mode");
        // Computes the others first. Otherwise the next read would run OnCalcFields and wipe out
        // the value assigned here.
        if (!mInCalc) ensureCalculated();
        mCalcValues[std::size_t(f.mSlot)] = value.convertedTo(f.DataType());
        if (!mInCalc) notify(Notice::Record, &f);
        return;
    }
    if (mState != dsEdit && mState != dsInsert) fail("Dataset not in edit or insert mode");
    if (f.ReadOnly) fail("Field '" + f.FieldName() + "' cannot be modified");
    Variant converted;
    try {
        // Converted before anything changes, so a value of the wrong kind leaves the edit as it
        // was; the error is thrown again with the field's name.
        converted = value.convertedTo(f.DataType());
    } catch (const ConversionError& e) {
        throw ConversionError(std::string(e.what()) + " for field '" + f.FieldName() + "'");
    }
    const std::size_t slot = std::size_t(f.mSlot);
    Variant old = std::move(mEditValues[slot]);
    // The new value is in place before OnValidate runs, so that the handler reads it through the
    // field. If it throws, the old value returns and the field is not marked as assigned.
    mEditValues[slot] = std::move(converted);
    mCalcFor = -2;
    try {
        f.OnValidate(f);
    } catch (...) {
        mEditValues[slot] = std::move(old);
        throw;
    }
    // Only slots marked here are named in the INSERT or UPDATE. mModified makes CheckBrowseMode
    // post rather than cancel.
    mAssigned[slot] = true;
    mModified = true;
    f.OnChange(f);
    notify(Notice::Record, &f);
}

// ---- the shown rows ----

bool TDataSet::rowAccepted(int record) {
    // Every row is shown while filtering is off or there is neither an expression nor a handler.
    if (!mFiltered || (!mFilter && !OnFilterRecord)) return true;
    const int saved = mActive;
    // The tested record becomes the active one for a moment, so that expression and handler read
    // it through the ordinary fields. No scroll event fires, and the old record returns even after
    // an exception.
    mActive = record;
    mCalcFor = -2;
    bool accept = true;
    try {
        if (mFilter) accept = mFilter->accepts(*this);
        // The handler can narrow the expression's choice but not widen it: it is not asked about
        // rows already refused.
        if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
    } catch (...) {
        mActive = saved;
        mCalcFor = -2;
        throw;
    }
    mActive = saved;
    mCalcFor = -2;
    return accept;
}

void TDataSet::rebuildView() {
    rowsChanged();
    // The new order is built aside and put into mView at the very end. If a filter or an unknown
    // sort field throws, the old view is still there, which setFilter and setSortFieldNames count
    // on.
    std::vector<int> view;
    view.reserve(mRecords.size());
    for (int i = 0; i < int(mRecords.size()); ++i)
        if (!mRecords[std::size_t(i)].deleted && rowAccepted(i)) view.push_back(i);
    if (!mSortText.empty()) {
        struct Key { TField* field; bool descending; };
        std::vector<Key> keys;
        for (const auto& part : splitFieldNames(mSortText)) {
            std::string name = part;
            bool desc = false;
            const auto blank = part.rfind(' ');
            if (blank != std::string::npos) {
                const std::string word = part.substr(blank + 1);
                // A last word DESC or ASC is cut off as the direction: "name DESC" sorts on "name"
                // downwards. Any other last word stays part of the field name.
                if (sameName(word, "DESC") || sameName(word, "ASC")) { desc = sameName(word, "DESC"); name = part.substr(0, blank); }
            }
            keys.push_back({&FieldByName(name), desc});
        }
        const int saved = mActive;
        // The sort values are read once per shown row, because each read has to move mActive. They
        // are stored by record number, the same numbers the view holds.
        std::vector<std::vector<Variant>> values(mRecords.size());
        for (int r : view) {
            mActive = r;
            mCalcFor = -2;
            for (const Key& k : keys) values[std::size_t(r)].push_back(k.field->Value());
        }
        mActive = saved;
        mCalcFor = -2;
        // Rows with equal keys keep the order the server sent. Descending keys swap the comparison
        // instead of reversing the list, so this holds for them too.
        std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const auto c = values[std::size_t(a)][k] <=> values[std::size_t(b)][k];
                if (c != 0) return keys[k].descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    mView = std::move(view);
}

void TDataSet::setCurrent(int viewIndex) {
    mCur = viewIndex;
    // mCur counts shown rows and mActive counts records: with a view of records 0, 2 and 5, index
    // 1 makes record 2 active. An index of -1 means no row.
    mActive = viewIndex >= 0 ? mView[std::size_t(viewIndex)] : -1;
    mCalcFor = -2;
}

int TDataSet::viewIndexOfRecord(int record) const {
    const auto it = std::find(mView.begin(), mView.end(), record);
    return it == mView.end() ? -1 : int(it - mView.begin());
}

bool TDataSet::scrollTo(int viewIndex) {
    // Staying on the same row fires no events, so handlers run only on a real move.
    if (viewIndex == mCur) return false;
    fire(BeforeScroll);
    setCurrent(viewIndex);
    notify(Notice::Scroll);
    fire(AfterScroll);
    return true;
}

void TDataSet::First() {
    checkActive();
    // Posts or cancels a pending edit. That can change the view, so its size is looked at only
    // afterwards.
    CheckBrowseMode();
    if (!mView.empty()) scrollTo(0);
    // Set even when the first row was already current and nothing moved.
    mBof = true;
    mEof = mView.empty();
}

void TDataSet::Last() {
    checkActive();
    CheckBrowseMode();
    if (!mView.empty()) scrollTo(int(mView.size()) - 1);
    mEof = true;
    mBof = mView.empty();
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
    checkActive();
    CheckBrowseMode();
    if (mView.empty()) {
        mEof = mBof = true;
        return 0;
    }
    // The target is kept within the view: from index 8 of 10 rows, MoveBy(5) stops at 9 and
    // returns 1. As 1 is less than 5, Eof is set.
    const int target = std::clamp(mCur + distance, 0, int(mView.size()) - 1);
    const int moved = target - mCur;
    scrollTo(target);
    // Stepping onto the last row does not set Eof; only the next step, which moves by 0, does. A
    // loop on Eof and Next therefore visits the last row too.
    mEof = distance > 0 && moved < distance;     // ran past the last row
    mBof = distance < 0 && moved > distance;     // ran past the first
    return moved;
}

void TDataSet::setRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    // Record numbers count from 1 within the shown rows, one more than the index in mView.
    if (recNo < 1 || recNo > RecordCount()) fail("record number " + std::to_string(recNo) + " out of range");
    scrollTo(recNo - 1);
    mEof = mBof = false;
}

bool TDataSet::BookmarkValid(TBookmark b) const {
    // A bookmark is an index into mRecords. It survives sorting and filtering, and is valid again
    // once its row is shown, but after a Refresh the same number may stand for another row.
    return Active() && b >= 0 && b < int(mRecords.size()) && !mRecords[std::size_t(b)].deleted && viewIndexOfRecord(b) >= 0;
}

void TDataSet::GotoBookmark(TBookmark b) {
    checkActive();
    // Comes before the check of the bookmark, because cancelling an insert may remove the very row
    // it names.
    CheckBrowseMode();
    if (!BookmarkValid(b)) fail("Record not found");
    scrollTo(viewIndexOfRecord(b));
    mEof = mBof = false;
}

std::vector<TField*> TDataSet::fieldsOf(std::string_view names) const {
    if (names.find_first_of(";, ") == std::string_view::npos) return {&FieldByName(names)};   // the usual single name
    std::vector<TField*> out;
    for (const auto& n : splitFieldNames(names)) out.push_back(&FieldByName(n));
    return out;
}

// Compares one record with the wanted values without scrolling. A wanted null matches only a null
// field, and all fields must match.
bool TDataSet::rowMatches(int record, const std::vector<TField*>& fields, const std::vector<Variant>& values,
                          TLocateOptions options) {
    const int saved = mActive;
    mActive = record;
    mCalcFor = -2;
    bool match = true;
    for (std::size_t i = 0; i < fields.size() && match; ++i) {
        const TField& f = *fields[i];
        const Variant& wanted = values[i];
        if (wanted.isNull()) { match = f.IsNull(); continue; }
        // With any option set, numbers and dates are compared as text too, so a partial key 12
        // finds 123.
        if (isTextType(f.DataType()) || options != 0) {
            match = !f.IsNull() && textMatches(f.AsString(), wanted.toString(), options);
            continue;
        }
        try {
            match = f.Value() == wanted.convertedTo(f.DataType());
        } catch (const ConversionError&) {
            // A value that cannot be converted to the field's type simply matches no row.
            match = false;
        }
    }
    mActive = saved;
    mCalcFor = -2;
    return match;
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<Variant>& values, TLocateOptions options) {
    checkActive();
    CheckBrowseMode();
    const auto fields = fieldsOf(keyFields);
    if (fields.size() != values.size()) fail("Locate: " + std::to_string(fields.size()) + " fields but " +
                                             std::to_string(values.size()) + " values");
    // Searches from the first shown row, not from the current one, and stops at the first match.
    // Without a match there is no scroll, and Eof and Bof are left alone.
    for (int i = 0; i < int(mView.size()); ++i) {
        if (rowMatches(mView[std::size_t(i)], fields, values, options)) {
            scrollTo(i);
            mEof = mBof = false;
            return true;
        }
    }
    return false;
}

// The key fields of one list of names and, when all of them are data fields of text or integer
// type (whose values compare equal exactly when their key texts do), the first shown row of
// each key.
struct TDataSet::LookupIndex {
    std::string keyFields;
    std::vector<TField*> fields;
    // False means that the fields are resolved but Lookup has to scan the rows.
    bool indexed = false;
    absl::flat_hash_map<std::string, int> firstRecord;
};

namespace {

bool indexableKey(const TField& f) {
    // Fractions, for example, stay out: "1.5" and "1.50" are the same number but different texts.
    return f.FieldKind() == fkData && (isTextType(f.DataType()) || f.DataType() == ftInteger || f.DataType() == ftLargeint);
}

// One key value as the index holds it: null apart from every text, a text by its length and bytes.
void appendKeyPart(std::string& key, const Variant& value) {
    if (value.isNull()) {
        key += 'N';
        return;
    }
    const std::string text = value.toString();
    char length[16];
    // The length in front keeps the parts of a key apart: "ab", "c" gives "2:ab1:c", while "a",
    // "bc" gives "1:a2:bc". The N of a null cannot be mistaken for a length.
    key.append(length, std::to_chars(length, length + sizeof length, text.size()).ptr);
    key += ':';
    key += text;
}

// The key that the wanted values match, as Locate compares them; nothing when a value cannot be
// what its field holds.
std::optional<std::string> wantedKey(const std::vector<TField*>& fields, const std::vector<Variant>& values) {
    std::string key;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Variant& v = values[i];
        if (v.isNull() || isTextType(fields[i]->DataType())) {
            appendKeyPart(key, v);
            continue;
        }
        try {
            // Converting first brings the value into the field's own form: "007" wanted in an
            // integer field becomes 7 and matches the indexed "1:7".
            appendKeyPart(key, v.convertedTo(fields[i]->DataType()));
        } catch (const ConversionError&) {
            return std::nullopt;
        }
    }
    return key;
}

} // namespace

// The index holds record numbers and key texts, so it must go whenever records, view or stored
// values change. Pending values need no call, since Lookup does not use the index during an edit.
void TDataSet::rowsChanged() { mLookupIndex.reset(); }

const TDataSet::LookupIndex& TDataSet::lookupIndex(std::string_view keyFields) {
    // One index is kept at a time; a lookup by another list of key names replaces it.
    if (mLookupIndex && mLookupIndex->keyFields == keyFields) return *mLookupIndex;
    auto index = std::make_unique<LookupIndex>();
    index->keyFields = std::string(keyFields);
    index->fields = fieldsOf(keyFields);
    index->indexed = std::all_of(index->fields.begin(), index->fields.end(), [](TField* f) { return indexableKey(*f); });
    mLookupIndex = std::move(index);
    if (!mLookupIndex->indexed) return *mLookupIndex;
    const int saved = mActive;
    for (int record : mView) {
        mActive = record;
        std::string key;
        for (TField* f : mLookupIndex->fields) appendKeyPart(key, f->IsNull() ? Variant() : Variant(f->AsString()));
        // emplace keeps the entry already there, so of several rows with one key the first shown
        // row wins, as in a scan.
        mLookupIndex->firstRecord.emplace(std::move(key), record);
    }
    mActive = saved;
    return *mLookupIndex;
}

// Finds a row and returns one of its fields without moving the current row or firing scroll
// events. No match gives a null value. Unlike Locate, it does not end a pending edit.
Variant TDataSet::Lookup(std::string_view keyFields, const std::vector<Variant>& values, std::string_view resultField) {
    checkActive();
    // While a row is edited it reads its pending values: the rows are scanned then.
    const LookupIndex* index = mState == dsBrowse ? &lookupIndex(keyFields) : nullptr;
    std::vector<TField*> scanned;
    const std::vector<TField*>& fields = index ? index->fields : (scanned = fieldsOf(keyFields));
    TField& result = FieldByName(resultField);
    if (fields.size() != values.size()) fail("Lookup: key fields and values differ in number");
    std::optional<int> found;
    if (index && index->indexed) {
        const auto key = wantedKey(fields, values);
        // Without a key the wanted value cannot occur in the field, so the answer is the same as
        // for a key not found.
        const auto it = key ? index->firstRecord.find(*key) : index->firstRecord.end();
        if (it != index->firstRecord.end()) found = it->second;
    } else {
        const auto match = std::find_if(mView.begin(), mView.end(), [&](int record) { return rowMatches(record, fields, values, 0); });
        if (match != mView.end()) found = *match;
    }
    if (!found) return {};
    const int saved = mActive;
    // The result field reads whichever record is active, so the found one is made active for this
    // read only.
    mActive = *found;
    mCalcFor = -2;
    Variant v = result.Value();
    mActive = saved;
    mCalcFor = -2;
    return v;
}

int TDataSet::ActiveRecNo() const {
    // The current row is answered at once. The search is for a record made active by other means,
    // and 0 means that no shown row is active.
    if (mCur >= 0 && mCur < int(mView.size()) && mView[std::size_t(mCur)] == mActive) return mCur + 1;
    for (std::size_t i = 0; i < mView.size(); ++i)
        if (mView[i] == mActive) return int(i) + 1;
    return 0;
}

// Lets a caller read another shown row through the fields for as long as this object lives. The
// row is an index into mView; one out of range leaves the active record alone.
TDataSet::ActiveRecord::ActiveRecord(TDataSet& ds, int row) : mDs(ds), mSaved(ds.mActive) {
    if (row >= 0 && row < int(ds.mView.size())) {
        ds.mActive = ds.mView[std::size_t(row)];
        ds.mCalcFor = -2;
    }
}

TDataSet::ActiveRecord::~ActiveRecord() {
    // mSaved is a record index, so the rows must not be fetched again while this object exists.
    mDs.mActive = mSaved;
    mDs.mCalcFor = -2;
}

// ---- filters and order ----

void TDataSet::setFiltered(bool on) {
    if (on == mFiltered) return;
    // Ends a pending edit first, since the new view may no longer show its row.
    if (Active()) CheckBrowseMode();
    mFiltered = on;
    if (Active()) showFirstOfNewRows();
}

// After the shown rows were rebuilt the first one becomes current; the scroll events fire when
// that is another row (BeforeScroll still sees the old one).
void TDataSet::showFirstOfNewRows() {
    const int before = mActive;
    rebuildView();
    const bool moves = !mView.empty() && mView.front() != before;
    if (moves) fire(BeforeScroll);
    makeFirstRowCurrent();
    notify(Notice::DataSet);
    if (moves) fire(AfterScroll);
}

// The text is parsed before any member changes, so a failing parse leaves the earlier filter
// untouched. A text of blanks removes the expression.
void TDataSet::setFilter(std::string text) {
    std::shared_ptr<FilterExpression> expr;
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    if (!blank) expr = FilterExpression::parse(text);
    if (mFiltered && Active()) CheckBrowseMode();
    std::string oldText = std::exchange(mFilterText, std::move(text));
    std::shared_ptr<FilterExpression> oldFilter = std::exchange(mFilter, std::move(expr));
    // The new filter is only kept for later: Open or setFiltered(true) will apply it.
    if (!mFiltered || !Active()) return;
    try {
        showFirstOfNewRows();
    } catch (const DatabaseError&) {
        // A field the expression names is missing: the earlier filter stays in force.
        mFilterText = std::move(oldText);
        mFilter = std::move(oldFilter);
        // Builds the rows again with the earlier filter, so that view and filter agree before the
        // error is passed on.
        rebuildView();
        throw;
    }
}

void TDataSet::setSortFieldNames(std::string names) {
    // With no fields bound yet, the names are only stored; an unknown one shows up at Open.
    if (!Active()) {
        mSortText = std::move(names);
        return;
    }
    CheckBrowseMode();
    std::string old = std::exchange(mSortText, std::move(names));
    const int record = mActive;
    try {
        rebuildView();
    } catch (const DatabaseError&) {
        mSortText = std::move(old);   // an unknown field: the order stays as it was
        throw;
    }
    // The same record stays current at its new place, so the controls redraw but no scroll event
    // fires.
    const int at = viewIndexOfRecord(record);
    setCurrent(at >= 0 ? at : (mView.empty() ? -1 : 0));
    notify(Notice::DataSet);
}

// ---- editing ----

const TDataSet::WriteTarget& TDataSet::writeTarget() {
    // Works out once per Open which table and columns can be written. The answer stays in mTarget
    // until the rows are reset.
    if (!mTargetResolved) {
        if (const auto oid = writeTableOid(mResult.get())) {
            auto target = std::make_unique<WriteTarget>();
            target->meta = &database().tableMeta(*oid);
            target->columnOf.assign(std::size_t(mDataFieldCount), std::string());
            for (const auto& f : mFields) {
                if (f->FieldKind() != fkData || f->mColumn < 0) continue;
                // Columns joined in from other tables keep an empty name, and the writing methods
                // pass over them.
                if (PQftable(mResult.get(), f->mColumn) != *oid) continue;
                const auto col = target->meta->columns.find(PQftablecol(mResult.get(), f->mColumn));
                if (col != target->meta->columns.end()) target->columnOf[std::size_t(f->mSlot)] = col->second;
            }
            // The key comes from keyColumnNames, else from the table's primary key, else from a
            // column "id".
            std::vector<std::string> keys = keyColumnNames();
            if (keys.empty()) keys = target->meta->primaryKey;
            if (keys.empty()) keys = {"id"};
            for (const auto& key : keys) {
                const auto it = std::find(target->columnOf.begin(), target->columnOf.end(), key);
                // Every key column must be in the result. With one missing, the rest could match
                // several rows, so the whole key is given up and rows can only be inserted.
                if (it == target->columnOf.end()) { target->keySlots.clear(); break; }
                target->keySlots.push_back(int(it - target->columnOf.begin()));
            }
            mTarget = std::move(target);
        }
        mTargetResolved = true;   // only once the server answered: a lost connection may be retried
    }
    if (!mTarget) fail("Cannot modify a read-only dataset");
    return *mTarget;
}

// The first call may ask the server. A database error counts as not modifiable, but while the
// table is unresolved the next call tries again.
bool TDataSet::CanModify() const {
    if (!Active()) return false;
    if (!mTargetResolved) {
        try {
            const_cast<TDataSet*>(this)->writeTarget();
        } catch (const DatabaseError&) {
            return false;
        }
    }
    return mTarget != nullptr;
}

void TDataSet::checkCanModify() {
    checkActive();
    writeTarget();
}

void TDataSet::Edit() {
    if (mState == dsEdit || mState == dsInsert) return;
    checkCanModify();
    if (IsEmpty()) {
        // An empty dataset has no row to edit, so a new one is begun instead.
        Insert();
        return;
    }
    if (writeTarget().keySlots.empty()) fail("the table has no key; its rows cannot be changed");
    fire(BeforeEdit);
    mEditValues.clear();
    // The edit works on a copy of the stored values. Cancel can therefore just drop it, and the
    // WHERE of the update still finds the old key.
    for (TField* f : mDataFields) mEditValues.push_back(storedValue(*f));
    mAssigned.assign(std::size_t(mDataFieldCount), false);
    mModified = false;
    mState = dsEdit;
    notify(Notice::State);
    fire(AfterEdit);
}

void TDataSet::Insert() { beginInsert(false); }
void TDataSet::Append() { beginInsert(true); }

void TDataSet::beginInsert(bool append) {
    checkActive();
    CheckBrowseMode();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    // Insert puts the new row before the current one, Append after the last. An empty view takes
    // it at position 0 either way.
    const int position = append || mCur < 0 ? int(mView.size()) : mCur;
    rowsChanged();
    // Has no row in the server's result; its own null values are what storedValue reads.
    mRecords.push_back(Record{-1, std::vector<Variant>(std::size_t(mDataFieldCount)), false});
    mView.insert(mView.begin() + position, int(mRecords.size()) - 1);
    mInsertPosition = position;
    setCurrent(position);
    mEditValues.assign(std::size_t(mDataFieldCount), Variant());
    mAssigned.assign(std::size_t(mDataFieldCount), false);
    mModified = false;
    // Set before the link fields and OnNewRecord, because setFieldValue refuses data fields
    // outside an edit or insert.
    mState = dsInsert;
    try {
        fillLinkFields();
        fire(OnNewRecord);
    } catch (...) {
        // A failing handler must not leave a half-made row, so it is taken out again and browsing
        // resumes.
        dropInsertedRow();
        mState = dsBrowse;
        throw;
    }
    mEof = mBof = false;
    notify(Notice::DataSet);
    notify(Notice::State);
    fire(AfterInsert);
    fire(AfterScroll);
}

void TDataSet::dropInsertedRow() {
    rowsChanged();
    const int record = mView[std::size_t(mCur)];
    mRecords[std::size_t(record)].deleted = true;
    mView.erase(mView.begin() + mCur);
    int back = mCur;
    // The row that followed becomes current. If the new row was the last, it is the one before it,
    // and -1 when no rows remain.
    if (back >= int(mView.size())) back = int(mView.size()) - 1;
    setCurrent(back);
    mEditValues.clear();
    mAssigned.clear();
    mModified = false;
}

namespace {

// Marks a post in progress and restores the earlier value on every way out, exceptions included,
// so that nested scopes on one flag do not clear it too early.
class PostingScope {
public:
    explicit PostingScope(bool& flag) : mFlag(flag), mSaved(flag) { mFlag = true; }
    ~PostingScope() { mFlag = mSaved; }
    PostingScope(const PostingScope&) = delete;
    PostingScope& operator=(const PostingScope&) = delete;

private:
    bool& mFlag;
    bool mSaved;
};

} // namespace

void TDataSet::Post() {
    checkActive();
    if (mState != dsEdit && mState != dsInsert) return;
    // Lets the controls hand over text still being typed before the values are checked and
    // written.
    notify(Notice::UpdateData);
    {
        // A BeforePost handler may post this row's master first; the master's new key then goes
        // into this row's link fields (masterChanged), and the row is written with it.
        const PostingScope posting(mPosting);
        fire(BeforePost);
        if (mState != dsEdit && mState != dsInsert) return;   // a handler ended the edit
        // Checked after BeforePost, so that its handler can still fill in required fields.
        for (const auto& f : mFields)
            if (f->Required && f->FieldKind() == fkData && f->IsNull()) fail("Field '" + f->FieldName() + "' must have a value");
        // When the server refuses, the exception leaves state and pending values as they are, so
        // the user can correct the row and post again.
        if (mState == dsInsert) writeInsert();
        else writeUpdate();
    }
    mState = dsBrowse;
    mEditValues.clear();
    mAssigned.clear();
    mModified = false;
    mCalcFor = -2;
    notify(Notice::State);
    notify(Notice::Record);
    fire(AfterPost);
}

void TDataSet::Cancel() {
    if (mState != dsEdit && mState != dsInsert) return;
    fire(BeforeCancel);
    // An inserted row disappears. For an edited row, dropping the pending values is enough,
    // because the stored ones were not touched.
    if (mState == dsInsert) dropInsertedRow();
    mState = dsBrowse;
    mEditValues.clear();
    mAssigned.clear();
    mModified = false;
    mCalcFor = -2;
    mEof = mView.empty();
    notify(Notice::State);
    notify(Notice::DataSet);
    fire(AfterCancel);
}

void TDataSet::CheckBrowseMode() {
    if (mState != dsEdit && mState != dsInsert) return;
    // Must come before the test of mModified, since a control may only now pass on its text.
    notify(Notice::UpdateData);
    // A row without changes is cancelled, so an insert nobody filled in does not reach the server.
    if (mModified) Post();
    else Cancel();
}

void TDataSet::Delete() {
    checkActive();
    // The new row is not on the server yet, so no DELETE is sent.
    if (mState == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty()) fail("Cannot perform this operation on an empty dataset");
    checkCanModify();
    if (writeTarget().keySlots.empty()) fail("the table has no key; its rows cannot be deleted");
    fire(BeforeDelete);
    fire(BeforeScroll);
    writeDelete();                 // a refusal leaves the row, and an edit of it, as they were
    if (mState == dsEdit) {        // the edit goes with the row it was made on
        mState = dsBrowse;
        mEditValues.clear();
        mAssigned.clear();
        mModified = false;
        notify(Notice::State);
    }
    rowsChanged();
    const int record = mView[std::size_t(mCur)];
    mRecords[std::size_t(record)].deleted = true;
    mView.erase(mView.begin() + mCur);
    // The following row becomes current, after deleting the last row the one before it, and -1
    // when the view is empty.
    setCurrent(std::min(mCur, int(mView.size()) - 1));
    mEof = mView.empty();
    mBof = mView.empty();
    notify(Notice::DataSet);
    fire(AfterDelete);
    fire(AfterScroll);
}

std::vector<Variant> TDataSet::keyOfCurrent() {
    std::vector<Variant> key;
    if (mActive < 0) return key;
    // Uses the table's key only if it is already known; reading a position should not cause a
    // query for it. Otherwise a field "id" serves when there is one.
    if (mTarget && !mTarget->keySlots.empty()) {
        for (int slot : mTarget->keySlots) key.push_back(mDataFields[std::size_t(slot)]->Value());
    } else if (TField* id = FindField("id")) {
        key.push_back(id->Value());
    }
    return key;
}

void TDataSet::restorePosition(const std::vector<Variant>& key, int fallbackRecNo) {
    int found = -1;
    if (!key.empty()) {
        std::vector<TField*> fields;
        if (mTarget && !mTarget->keySlots.empty()) {
            for (int slot : mTarget->keySlots) fields.push_back(mDataFields[std::size_t(slot)]);
        } else if (TField* id = FindField("id")) {
            fields.push_back(id);
        }
        // Guards against a key taken with another choice of fields than the one made here.
        if (fields.size() == key.size())
            for (int i = 0; i < int(mView.size()) && found < 0; ++i)
                if (rowMatches(mView[std::size_t(i)], fields, key, 0)) found = i;
    }
    // When the row is gone, the old place is used: record number 10 with 6 rows left gives index
    // 9, limited to 5, the last row.
    if (found < 0 && !mView.empty()) found = std::clamp(fallbackRecNo - 1, 0, int(mView.size()) - 1);
    setCurrent(found);
    mEof = mView.empty();
    mBof = mView.empty();
}

void TDataSet::Refresh() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeRefresh);
    // Key and number are taken before the rows are replaced, as both describe the old ones.
    const std::vector<Variant> key = keyOfCurrent();
    const int recNo = RecNo();
    // The fetch is complete before replaceRows touches anything, so a failed query leaves the old
    // rows in place.
    replaceRows(fetch());
    restorePosition(key, recNo);
    notify(Notice::DataSet);
    fire(AfterRefresh);
}

// ---- the server side of posts ----

void TDataSet::storeReturned(const PGresult* res) {
    // Starts from the pending values, which keeps the columns of other tables, and lays the
    // returned ones over them. Defaults and changes made by the server thus show up without a
    // fetch.
    std::vector<Variant> values = std::move(mEditValues);
    mEditValues.clear();
    const WriteTarget& t = *mTarget;
    int col = 0;
    for (const auto& f : mFields) {
        if (f->FieldKind() != fkData || t.columnOf[std::size_t(f->mSlot)].empty()) continue;
        // The returned columns are read by position, so this loop must skip and order the fields
        // just as returningList does. Both follow the order of mFields.
        values[std::size_t(f->mSlot)] = parseCell(res, 0, col++, f->mType);
    }
    rowsChanged();
    mRecords[std::size_t(mView[std::size_t(mCur)])].values = std::move(values);
}

namespace {

std::string returningList(const std::vector<std::string>& columnOf, const std::vector<int>& slotOrder,
                          const TPSQLDatabase& db) {
    std::string out;
    for (int slot : slotOrder) {
        if (columnOf[std::size_t(slot)].empty()) continue;
        out += (out.empty() ? "" : ", ") + db.quoteIdentifier(columnOf[std::size_t(slot)]);
    }
    return out;
}

// Null stays null instead of turning into an empty text.
void addUntyped(BoundValues& p, const Variant& v) { p.add(v.isNull() ? v : Variant(serverText(v)), ftString); }

} // namespace

// "k1 = $n AND ..." with the key as the row had it before any edit.
void TDataSet::appendKeyCondition(const WriteTarget& t, BoundValues& p, std::string& where) const {
    for (int slot : t.keySlots) {
        // When an edit changes the key from 5 to 7, SET carries 7 and this condition still looks
        // for 5.
        const Variant key = storedValue(*mDataFields[std::size_t(slot)]);
        // In SQL a comparison with null is not true, so the statement would match no row.
        if (key.isNull()) fail("the key of the row is null; the row cannot be written");
        addUntyped(p, key);
        where += (where.empty() ? "" : " AND ") + database().quoteIdentifier(t.columnOf[std::size_t(slot)]) + " = $" +
                 std::to_string(p.count());
    }
}

void TDataSet::writeInsert() {
    const WriteTarget& t = writeTarget();
    TPSQLDatabase& db = database();
    std::vector<int> slotOrder;
    for (TField* f : mDataFields) slotOrder.push_back(f->mSlot);
    std::string columns, placeholders;
    BoundValues p;
    for (int slot : slotOrder) {
        // Columns nobody assigned are left out, so the server fills in their defaults instead of
        // receiving null.
        if (!mAssigned[std::size_t(slot)] || t.columnOf[std::size_t(slot)].empty()) continue;
        addUntyped(p, mEditValues[std::size_t(slot)]);
        columns += (columns.empty() ? "" : ", ") + db.quoteIdentifier(t.columnOf[std::size_t(slot)]);
        placeholders += (placeholders.empty() ? "$" : ", $") + std::to_string(p.count());
    }
    std::string sql = "INSERT INTO " + t.meta->quotedName +
                      (columns.empty() ? std::string(" DEFAULT VALUES") : " (" + columns + ") VALUES (" + placeholders + ")");
    const std::string returning = returningList(t.columnOf, slotOrder, db);
    if (!returning.empty()) sql += " RETURNING " + returning;
    PgResult res = db.exec(sql, p);
    // The returned row replaces the entered values. If none comes back, the values as entered are
    // kept.
    if (!returning.empty() && PQntuples(res.get()) == 1) storeReturned(res.get());
    else {
        rowsChanged();
        mRecords[std::size_t(mView[std::size_t(mCur)])].values = mEditValues;
    }
}

void TDataSet::writeUpdate() {
    const WriteTarget& t = writeTarget();
    TPSQLDatabase& db = database();
    std::vector<int> slotOrder;
    for (TField* f : mDataFields) slotOrder.push_back(f->mSlot);
    std::string sets;
    BoundValues p;
    for (int slot : slotOrder) {
        if (!mAssigned[std::size_t(slot)] || t.columnOf[std::size_t(slot)].empty()) continue;
        addUntyped(p, mEditValues[std::size_t(slot)]);
        sets += (sets.empty() ? "" : ", ") + db.quoteIdentifier(t.columnOf[std::size_t(slot)]) + " = $" + std::to_string(p.count());
    }
    Record& record = mRecords[std::size_t(mView[std::size_t(mCur)])];
    if (sets.empty()) {          // nothing of the base table changed: only local columns
        rowsChanged();
        record.values = std::move(mEditValues);
        mEditValues.clear();
        return;
    }
    std::string where;
    // Follows the SET values in the same list, so the numbering runs on: after two of them the key
    // is $3.
    appendKeyCondition(t, p, where);
    PgResult res = db.exec("UPDATE " + t.meta->quotedName + " SET " + sets + " WHERE " + where + " RETURNING " +
                               returningList(t.columnOf, slotOrder, db), p);
    // No row means the key no longer exists. The check precedes storeReturned, so the pending
    // values are still there after the error.
    if (PQntuples(res.get()) != 1)
        fail("Record not found or changed by another user (table " + t.meta->quotedName + ")");
    storeReturned(res.get());
}

void TDataSet::writeDelete() {
    const WriteTarget& t = writeTarget();
    TPSQLDatabase& db = database();
    BoundValues p;
    std::string where;
    appendKeyCondition(t, p, where);
    PgResult res = db.exec("DELETE FROM " + t.meta->quotedName + " WHERE " + where, p);
    // PQcmdTuples gives the number of deleted rows as text.
    if (std::string(PQcmdTuples(res.get())) == "0")
        fail("Record not found or changed by another user (table " + t.meta->quotedName + ")");
}

// ---- controls and details ----

void TDataSet::EnableControls() {
    if (mDisableCount == 0) return;
    // Disabling nests. Only the last enable sends a notice, one that stands for all the changes
    // held back.
    if (--mDisableCount == 0) notify(Notice::DataSet);
}

void TDataSet::attachSource(TDataSource* source) {
    if (std::find(mSources.begin(), mSources.end(), source) == mSources.end()) mSources.push_back(source);
}

void TDataSet::detachSource(TDataSource* source) { std::erase(mSources, source); }

void TDataSet::notify(Notice notice, TField* field) {
    // UpdateData passes even with controls disabled; otherwise Post would miss text still held by
    // a control.
    if (ControlsDisabled() && notice != Notice::UpdateData) return;
    // Walks a copy, because a handler may attach or detach sources.
    for (TDataSource* s : std::vector<TDataSource*>(mSources)) s->tell(int(notice), field);
}

void TDataSet::linkMaster(TDataSource* source) {
    if (!mMasterLink) mMasterLink = std::make_unique<MasterLink>(*this);
    // Attaching calls activeChanged, so an open detail follows the new master at once.
    mMasterLink->setDataSource(source);
}

TDataSource* TDataSet::masterSource() const { return mMasterLink ? mMasterLink->DataSource() : nullptr; }

TDataSet* TDataSet::masterDataSet() const {
    TDataSource* s = masterSource();
    // A disabled source counts as having no master.
    return s && s->Enabled() ? s->DataSet() : nullptr;
}

void TDataSet::masterChanged() {
    if (!Active()) return;
    const std::vector<Variant> values = masterValues();
    // Edits and moves in the master that leave the link values alone cause no query.
    if (values == mMasterValues) return;
    if (mPosting && mState == dsInsert) {   // the new master of the row being written got its key
        // A fetch would throw away the row being inserted, so only its link fields are brought up
        // to date.
        fillLinkFields();
        mMasterValues = values;
        return;
    }
    // A pending edit belongs to the old master's rows and is finished before they are replaced.
    CheckBrowseMode();
    replaceRows(fetch());
    makeFirstRowCurrent();
    notify(Notice::DataSet);
    if (!IsEmpty()) fire(AfterScroll);
}

// ---- data links and sources ----

TDataLink::~TDataLink() {
    if (mSource) mSource->removeLink(this);   // quietly: the control is going away
}

void TDataLink::setDataSource(TDataSource* source) {
    if (source == mSource) return;
    if (mSource) mSource->removeLink(this);
    mSource = source;
    if (mSource) mSource->addLink(this);
    // Runs for a null source too, so that a control can clear itself.
    activeChanged();
}

TDataSet* TDataLink::DataSet() const { return mSource && mSource->Enabled() ? mSource->DataSet() : nullptr; }
bool TDataLink::Active() const { return DataSet() && DataSet()->Active(); }
bool TDataLink::Editing() const {
    return Active() && (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert);
}

bool TDataLink::Edit() {
    if (Editing()) return true;
    // Editing starts by itself only if the source allows it and the dataset can be written.
    if (!Active() || !mSource->AutoEdit || !DataSet()->CanModify()) return false;
    DataSet()->Edit();
    // Asked again because a handler may have ended the edit at once.
    return Editing();
}

TDataSource::TDataSource(TDataSet* dataSet, std::string name) : mName(std::move(name)) { setDataSet(dataSet); }

TDataSource::~TDataSource() {
    if (mDataSet) mDataSet->detachSource(this);
    mDataSet = nullptr;
    // Each call takes its link out of mLinks, hence the copy.
    for (TDataLink* l : std::vector<TDataLink*>(mLinks)) l->setDataSource(nullptr);
}

void TDataSource::setDataSet(TDataSet* dataSet) {
    if (dataSet == mDataSet) return;
    if (mDataSet) mDataSet->detachSource(this);
    mDataSet = dataSet;
    if (mDataSet) mDataSet->attachSource(this);
    // Sent after the switch, so that links asking for the dataset already get the new one.
    tell(int(TDataSet::Notice::Active), nullptr);
}

void TDataSource::setEnabled(bool on) {
    if (on == mEnabled) return;
    mEnabled = on;
    // Goes through although the source may now be disabled, because tell lets Active pass; the
    // links learn that the data went away.
    tell(int(TDataSet::Notice::Active), nullptr);
}

TDataSetState TDataSource::State() const { return mDataSet && mEnabled ? mDataSet->State() : dsInactive; }

void TDataSource::removeLink(TDataLink* link) { std::erase(mLinks, link); }

template <class F>
void TDataSource::eachLink(F f) {
    // A callback may remove other links. The loop runs over a copy and checks that each is still
    // registered, so a removed one is not called.
    for (TDataLink* l : std::vector<TDataLink*>(mLinks))
        if (std::find(mLinks.begin(), mLinks.end(), l) != mLinks.end()) f(*l);
}

void TDataSource::tell(int notice, TField* field) {
    using N = TDataSet::Notice;
    const N n = N(notice);
    if (!mEnabled && n != N::Active) return;
    switch (n) {
    // In each case the links hear first, so the source's own event runs when they have already
    // reacted.
    case N::Active: eachLink([](TDataLink& l) { l.activeChanged(); }); OnStateChange(*this); break;
    case N::DataSet: eachLink([](TDataLink& l) { l.dataSetChanged(); }); OnDataChange(*this, nullptr); break;
    case N::Scroll: eachLink([](TDataLink& l) { l.dataSetScrolled(); }); OnDataChange(*this, nullptr); break;
    case N::Record: eachLink([&](TDataLink& l) { l.recordChanged(field); }); OnDataChange(*this, field); break;
    case N::State: eachLink([](TDataLink& l) { l.editingChanged(); }); OnStateChange(*this); break;
    // Only collects input from the controls; the source has no event for it.
    case N::UpdateData: eachLink([](TDataLink& l) { l.updateData(); }); break;
    }
}

} // namespace db
