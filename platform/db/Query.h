#pragma once
// TPSQLQuery: rows of an SQL statement with named :params. A query whose DataSource is set takes
// the parameters it was given no value for from the master's fields of the same names and runs
// again whenever the master moves to a row with other values. With RequestLive on, posts write
// back to one base table (UpdateTable, or the table the key column comes from) by its key;
// columns of other tables stay local to the row.

#include "DataSet.h"
#include "Param.h"
#include "SqlParams.h"

namespace db {

class TPSQLQuery : public TDataSet {
public:
    explicit TPSQLQuery(TPSQLDatabase* database = nullptr, std::string name = {});

    const std::string& SQL() const { return mSql; }
    void setSql(std::string sql);           // closes the query; parameters of the same name keep their values
    void addSql(std::string_view line);     // appends a line
    void clearSql() { setSql({}); }

    // Prepared: the statement is prepared once per connection and executed by name afterwards, for
    // texts run many times with other values. Only single statements with rows or parameters.
    bool Prepared() const { return mPrepared; }
    void setPrepared(bool on) { mPrepared = on; }

    TParams& Params() { return mParams; }
    TParam& ParamByName(std::string_view name) const { return mParams.ParamByName(name); }

    // Runs a statement that returns no rows (or whose rows are not wanted).
    void ExecSQL();
    long long RowsAffected() const { return mRowsAffected; }

    TDataSource* DataSource() const { return masterSource(); }
    void setDataSource(TDataSource* source) { linkMaster(source); }

    bool RequestLive() const { return mRequestLive; }
    void setRequestLive(bool on);
    const std::string& UpdateTable() const { return mUpdateTable; }
    void setUpdateTable(std::string designedName);
    void setKeyFields(std::string names);   // "id" unless the table has a primary key

protected:
    PgResult fetch() override;
    std::optional<unsigned> writeTableOid(const PGresult* result) override;
    std::vector<std::string> keyColumnNames() const override;
    std::vector<Variant> masterValues() const override;

private:
    BoundValues boundParams() const;
    PgResult run() const;
    Variant masterValueOf(const TParam& p, TFieldType& type) const;

    std::string mSql;
    ParsedSql mParsed;
    mutable TParams mParams;
    long long mRowsAffected = 0;
    bool mRequestLive = false;
    bool mPrepared = false;
    std::string mUpdateTable;
    std::string mKeyFields;
};

} // namespace db
