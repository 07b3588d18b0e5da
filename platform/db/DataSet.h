#pragma once
// The dataset model shared by TPSQLQuery and TPSQLTable: the rows of one result, ordered fields,
// a current row, the states browse/edit/insert, posts that write through to the base table at
// once, record filters, local sorting, locate and lookup, master-detail, and the data links
// through which data sources, grids and editors follow it.
//
// Events, in the order they fire (VCL order; a handler may throw EAbort, which stops the
// operation at that point and leaves the dataset as it was before the operation):
//   Open      BeforeOpen, (rows fetched), AfterOpen, AfterScroll (when not empty)
//   Close     BeforeClose, AfterClose
//   First/Next/Prior/Last/MoveBy/RecNo/Locate/GotoBookmark
//             (a pending edit is posted or, unmodified, cancelled), BeforeScroll, (move),
//             AfterScroll; nothing fires when the row does not change
//   Insert/Append
//             (pending edit posted), BeforeInsert, BeforeScroll, (new row; a detail's link
//             fields take the master's values), OnNewRecord, AfterInsert, AfterScroll
//   Edit      BeforeEdit, AfterEdit   (Edit on an empty dataset is Insert)
//   Post      (controls write their pending text), BeforePost, (row written to the server; an
//             error leaves the row in edit or insert state with the values typed), AfterPost
//   Cancel    BeforeCancel, AfterCancel
//   Delete    BeforeDelete, BeforeScroll, (row deleted on the server), AfterDelete, AfterScroll
//             (Delete during insert is Cancel)
//   Refresh   (pending edit posted), BeforeRefresh, (rows fetched again; the current row is
//             kept by its key, else by its number), AfterRefresh
//   Filtered/Filter/SortFieldNames changes: the rows are rebuilt and the first row becomes
//             current (BeforeScroll/AfterScroll when it is another row); a sort keeps the row.
//   A detail whose master moves to a row with other link values posts its pending edit,
//             fetches its rows again and fires AfterScroll.
// OnCalcFields runs whenever a row becomes the one fields are read from (current row, a row
// drawn by a grid, a row tested by a filter) and after each change of a data field in edit.
// OnFilterRecord runs with the tested row readable through the fields.

#include "Event.h"
#include "Field.h"
#include "PgHandles.h"
#include "Variant.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {

class TPSQLDatabase;
class TDataSource;
class TDataLink;
struct TableMeta;
struct BoundValues;
class FilterExpression;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

using TDataSetNotifyEvent = Event<class TDataSet&>;
using TFilterRecordEvent = Event<class TDataSet&, bool&>;
using TBookmark = int;   // a row of this opening; invalid after Close, Open and Refresh

class TDataSet {
public:
    explicit TDataSet(std::string name = {});
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    const std::string& Name() const { return mName; }
    void setName(std::string name) { mName = std::move(name); }
    int Tag = 0;

    TPSQLDatabase* Database() const { return mDatabase; }
    void setDatabase(TPSQLDatabase* database);

    // Opening and closing.
    void Open();
    void Close();
    bool Active() const { return mState != dsInactive; }
    void setActive(bool on) { on ? Open() : Close(); }
    TDataSetState State() const { return mState; }

    // Fields. Persistent fields are added while closed, in order; a dataset with persistent
    // fields shows only those (a data field that the result lacks fails the Open), one without
    // them gets a field per result column, a repeated column name taking "_1", "_2" ...
    TField& addField(std::string name, TFieldKind kind = fkData, TFieldType type = ftUnknown);
    void clearFields();
    int FieldCount() const { return int(mFields.size()); }
    TField& Fields(int index) const;
    TField* FindField(std::string_view name) const;
    TField& FieldByName(std::string_view name) const;   // DatabaseError "<name>: Field 'x' not found"

    // Navigation.
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);
    bool Eof() const { return mEof; }
    bool Bof() const { return mBof; }
    bool IsEmpty() const { return mView.empty(); }
    int RecordCount() const { return int(mView.size()); }   // rows that pass the filter
    int RecNo() const { return mCur + 1; }                  // 1-based; 0 when empty
    void setRecNo(int recNo);
    TBookmark Bookmark() const { return mActive; }
    // 1-based place among the shown rows of the row fields are read from (the current one, or the
    // one an ActiveRecord scope reads); 0 when none.
    int ActiveRecNo() const;
    bool BookmarkValid(TBookmark b) const;
    void GotoBookmark(TBookmark b);

    // Finds the first row whose key fields ("a;b") hold the values and makes it current.
    // loPartialKey: a text field starts with the value; loCaseInsensitive: letters of any case.
    bool Locate(std::string_view keyFields, const std::vector<Variant>& values, TLocateOptions options = 0);
    bool Locate(std::string_view keyField, const Variant& value, TLocateOptions options = 0) {
        return Locate(keyField, std::vector<Variant>{value}, options);
    }
    // The result field of the first matching row, without moving; null when none matches. In
    // browse state, keys of text and integer fields are found through an index of the shown rows.
    Variant Lookup(std::string_view keyFields, const std::vector<Variant>& values, std::string_view resultField);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    void CheckBrowseMode();          // posts a modified pending row, cancels an unmodified one
    bool Modified() const { return mModified; }
    bool CanModify() const;

    // Controls: while disabled, data sources and details hear nothing; enabling again tells
    // them everything changed.
    void DisableControls() { ++mDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return mDisableCount > 0; }

    // Record filters: with Filtered on, a row shows when the Filter expression and
    // OnFilterRecord both accept it. The expression is the small language of the layouts:
    // field op value (=, <>, <, >, <=, >=; 'text', numbers, NULL), AND, OR, NOT, parentheses.
    bool Filtered() const { return mFiltered; }
    void setFiltered(bool on);
    const std::string& Filter() const { return mFilterText; }
    void setFilter(std::string text);      // DatabaseError for an expression it cannot read

    // Local order of the rows: field names separated by ";", each optionally followed by DESC.
    const std::string& SortFieldNames() const { return mSortText; }
    void setSortFieldNames(std::string names);

    // Events (see the order above). Public so that handlers can be set, read, saved and compared.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

    // Makes another row the one fields are read from, without events, for as long as it lives
    // (grids drawing rows, code scanning rows). `row` is a 0-based position among the shown rows.
    class ActiveRecord {
    public:
        ActiveRecord(TDataSet& ds, int row);
        ~ActiveRecord();
        ActiveRecord(const ActiveRecord&) = delete;
        ActiveRecord& operator=(const ActiveRecord&) = delete;
    private:
        TDataSet& mDs;
        int mSaved;
    };

    // Data sources register themselves; links hear the dataset through them.
    void attachSource(TDataSource* source);
    void detachSource(TDataSource* source);

protected:
    // The rows, for Open and Refresh: one statement's result (ServerError on failure).
    virtual PgResult fetch() = 0;
    // The table posts go to, or nothing for a read-only dataset.
    virtual std::optional<unsigned> writeTableOid(const PGresult* result) = 0;
    // Key columns of the base table given by the dataset; empty: the table's primary key, else "id".
    virtual std::vector<std::string> keyColumnNames() const { return {}; }
    // Master-detail: the data source whose current row this dataset follows.
    void linkMaster(TDataSource* source);
    TDataSource* masterSource() const;
    TDataSet* masterDataSet() const;
    // The master's values this dataset depends on (link columns, or parameters).
    virtual std::vector<Variant> masterValues() const { return {}; }
    // Insert: fills the link fields from the master.
    virtual void fillLinkFields() {}
    TPSQLDatabase& database() const;     // DatabaseError when none is set
    [[noreturn]] void fail(const std::string& what) const;   // DatabaseError "<name>: what"

private:
    friend class TField;
    friend class MasterLink;
    friend class TDataSource;
    struct Record;
    struct WriteTarget;
    enum class Notice { Active, DataSet, Scroll, Record, State, UpdateData };

    struct LookupIndex;
    void indexFields();
    void rowsChanged();
    const LookupIndex& lookupIndex(std::string_view keyFields);

    // Reading and writing field values of the active row.
    Variant fieldValue(const TField& f) const;
    Variant storedValue(const TField& f) const;   // the row as last read or posted, edits aside
    std::string fieldText(const TField& f) const;
    bool fieldIsNull(const TField& f) const;
    void setFieldValue(TField& f, const Variant& value);
    Variant lookupValue(const TField& f) const;
    void ensureCalculated() const;

    // Opening.
    void bindFields(const PGresult* res);
    void loadRecords();
    void replaceRows(PgResult res);
    void makeFirstRowCurrent();
    void resetRows();
    void checkActive() const;
    void checkCanModify();
    const WriteTarget& writeTarget();

    // The shown rows and the current one.
    void rebuildView();
    bool rowAccepted(int record);
    void setCurrent(int viewIndex);
    void showFirstOfNewRows();
    bool scrollTo(int viewIndex);
    int viewIndexOfRecord(int record) const;
    bool rowMatches(int record, const std::vector<TField*>& fields, const std::vector<Variant>& values,
                    TLocateOptions options);
    std::vector<TField*> fieldsOf(std::string_view names) const;
    std::vector<Variant> keyOfCurrent();
    void restorePosition(const std::vector<Variant>& key, int fallbackRecNo);

    // Writing to the server.
    void beginInsert(bool append);
    void writeInsert();
    void writeUpdate();
    void writeDelete();
    void appendKeyCondition(const WriteTarget& t, BoundValues& p, std::string& where) const;
    void storeReturned(const PGresult* res);
    void dropInsertedRow();

    // Telling links.
    void notify(Notice notice, TField* field = nullptr);
    void masterChanged();
    void fire(const TDataSetNotifyEvent& event) { event(*this); }

    std::string mName;
    TPSQLDatabase* mDatabase = nullptr;
    TDataSetState mState = dsInactive;
    std::vector<std::unique_ptr<TField>> mFields;
    std::unordered_map<std::string, TField*> mFieldsByName;   // by foldedName, kept with mFields
    std::vector<TField*> mDataFields;  // by slot
    int mDataFieldCount = 0;
    int mCalcFieldCount = 0;

    PgResult mResult;
    std::vector<Record> mRecords;
    std::vector<int> mView;            // shown rows in order: indexes into mRecords
    int mCur = -1;                     // position in mView
    int mActive = -1;                  // record fields read from
    bool mEof = true, mBof = true;

    std::vector<Variant> mEditValues;  // the current row while in edit or insert state
    std::vector<bool> mAssigned;       // data fields set since Edit/Insert
    bool mModified = false;
    int mInsertPosition = -1;          // view index of the row being inserted

    mutable std::vector<Variant> mCalcValues;
    mutable int mCalcFor = -2;
    mutable bool mInCalc = false;

    bool mFiltered = false;
    std::string mFilterText;
    std::shared_ptr<FilterExpression> mFilter;
    std::string mSortText;

    int mDisableCount = 0;
    std::vector<TDataSource*> mSources;
    std::unique_ptr<TDataLink> mMasterLink;
    std::unique_ptr<LookupIndex> mLookupIndex;   // built by Lookup, dropped when the rows change
    std::vector<Variant> mMasterValues;
    bool mPosting = false;             // inside Post, from BeforePost until the row is written

    std::unique_ptr<WriteTarget> mTarget;
    bool mTargetResolved = false;
};

// What a data source tells the controls bound to it.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return mSource; }
    void setDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const;                 // a source with an open dataset
    bool Editing() const;                // its dataset in edit or insert state
    // Puts the dataset into edit state when the source allows automatic editing; true when editing.
    bool Edit();

protected:
    friend class TDataSource;
    friend class TDataSet;
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void dataSetScrolled() {}
    virtual void recordChanged(TField* /*field: null for the whole row*/) {}
    virtual void editingChanged() {}
    virtual void updateData() {}         // write pending control text into the fields

private:
    TDataSource* mSource = nullptr;
};

// Binds controls and details to a dataset that can be switched at run time.
class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr, std::string name = {});
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    const std::string& Name() const { return mName; }
    TDataSet* DataSet() const { return mDataSet; }
    void setDataSet(TDataSet* dataSet);
    bool Enabled() const { return mEnabled; }
    void setEnabled(bool on);
    bool AutoEdit = true;
    TDataSetState State() const;

    Event<TDataSource&, TField*> OnDataChange;    // row moved or changed (field null: whole row)
    Event<TDataSource&> OnStateChange;

private:
    friend class TDataLink;
    friend class TDataSet;
    void addLink(TDataLink* link) { mLinks.push_back(link); }
    void removeLink(TDataLink* link);
    template <class F> void eachLink(F f);
    void tell(int notice, TField* field);

    std::string mName;
    TDataSet* mDataSet = nullptr;
    bool mEnabled = true;
    std::vector<TDataLink*> mLinks;
};

} // namespace db
