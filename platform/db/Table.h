#pragma once
// TPSQLTable: the rows of one table, optionally in an order, optionally as the detail of a
// master: IndexFieldNames names the order, and its first columns, as many as MasterFields has,
// link to the master's MasterFields. A new row of a detail takes the master's values in those
// columns; serial ids and server defaults come back with the post (INSERT ... RETURNING).

#include "DataSet.h"

namespace db {

class TPSQLTable : public TDataSet {
public:
    explicit TPSQLTable(TPSQLDatabase* database = nullptr, std::string name = {});

    // As designed: significant_point, public.rwy, "CATALOG" (quoted parts keep their case).
    const std::string& TableName() const { return mTableName; }
    void setTableName(std::string name);

    const std::string& IndexFieldNames() const { return mIndexFieldNames; }
    void setIndexFieldNames(std::string names);   // reopens an open table in the new order

    TDataSource* MasterSource() const { return masterSource(); }
    void setMasterSource(TDataSource* source) { linkMaster(source); }
    const std::string& MasterFields() const { return mMasterFields; }
    void setMasterFields(std::string names);

    bool ReadOnly() const { return mReadOnly; }
    void setReadOnly(bool on);

    unsigned TableID() const;   // the table's oid on the server (ServerError when there is no such table)

protected:
    PgResult fetch() override;
    std::optional<unsigned> writeTableOid(const PGresult* result) override;
    std::vector<Variant> masterValues() const override;
    void fillLinkFields() override;

private:
    std::vector<std::string> linkFields() const;

    std::string mTableName, mIndexFieldNames, mMasterFields;
    bool mReadOnly = false;
    mutable unsigned mOid = 0;
};

} // namespace db
