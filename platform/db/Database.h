#pragma once
// TPSQLDatabase: one libpq connection with its settings, transactions and the table facts that
// editable datasets need. Several may be open at once; each dataset names the one it runs on.

#include "Param.h"
#include "PgHandles.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class TDataSet;

// What an editable dataset needs to know of its base table.
struct TableMeta {
    Oid oid = InvalidOid;
    std::string quotedName;                   // "schema"."name", quoted for SQL
    std::map<int, std::string> columns;       // attnum -> column name
    std::vector<std::string> primaryKey;      // column names, empty when the table has none
};

class TPSQLDatabase {
public:
    TPSQLDatabase() = default;
    ~TPSQLDatabase();
    TPSQLDatabase(const TPSQLDatabase&) = delete;
    TPSQLDatabase& operator=(const TPSQLDatabase&) = delete;

    // Connection settings; an empty host, database or user, or port 0, leaves libpq its default
    // (PGHOST, PGPORT ... of the environment).
    const std::string& DatabaseName() const { return mDatabase; }
    void setDatabaseName(std::string v) { mDatabase = std::move(v); }
    const std::string& Host() const { return mHost; }
    void setHost(std::string v) { mHost = std::move(v); }
    int Port() const { return mPort; }
    void setPort(int v) { mPort = v; }
    const std::string& UserName() const { return mUser; }
    void setUserName(std::string v) { mUser = std::move(v); }
    const std::string& UserPassword() const { return mPassword; }
    void setUserPassword(std::string v) { mPassword = std::move(v); }
    // Client encoding; UTF8 unless changed (the server converts, the data are the same).
    const std::string& CharSet() const { return mCharSet; }
    void setCharSet(std::string v) { mCharSet = std::move(v); }
    // Further libpq keywords ("connect_timeout" = "15", "sslmode" = "prefer").
    void setParam(const std::string& key, const std::string& value) { mParams[key] = value; }
    const std::map<std::string, std::string>& Params() const { return mParams; }
    void clearParams() { mParams.clear(); }

    // Opens the connection; ServerError with the server's text when it fails (nothing stays open).
    void Open();
    // Closes every dataset on this connection, then the connection.
    void Close();
    bool Connected() const;
    // The connection was open and the server has dropped it (the server gone, the session ended).
    bool ConnectionLost() const;
    void setConnected(bool on) { on ? Open() : Close(); }

    void StartTransaction();
    void Commit();          // DatabaseError when the server rolled the transaction back instead
    void Rollback();
    bool InTransaction() const;
    // Savepoints inside the open transaction: a failed statement after Savepoint(name) is undone by
    // RollbackToSavepoint(name), which keeps the transaction usable; ReleaseSavepoint forgets it.
    void Savepoint(const std::string& name);
    void RollbackToSavepoint(const std::string& name);
    void ReleaseSavepoint(const std::string& name);

    int BackendPID() const;

    // Runs one statement with bound parameters; ServerError with the server's text on failure.
    PgResult exec(const std::string& sql, const BoundValues& params = {}) const;
    // Runs one statement prepared on this connection: the first run of a text prepares it (with
    // the parameter types of that run), later runs execute the prepared statement. A new
    // connection prepares again.
    PgResult execPrepared(const std::string& sql, const BoundValues& params) const;
    // Runs text that may hold several statements and no parameters; the last statement's result.
    PgResult execScript(const std::string& sql) const;
    std::string quoteIdentifier(std::string_view name) const;   // PQescapeIdentifier
    // "name", "schema.name", "\"CATALOG\"" as one quoted SQL name (unquoted parts fold to lower case).
    std::string quoteTableName(std::string_view designedName) const;
    const TableMeta& tableMeta(Oid table) const;
    Oid tableOid(std::string_view designedName) const;   // ServerError when no such table

    PGconn* handle() const;   // ServerError when not connected

    // Datasets register so that closing the connection closes them.
    void attach(TDataSet* ds);
    void detach(TDataSet* ds);

private:
    [[noreturn]] void raise(PGresult* res) const;
    PgResult checked(PgResult res) const;   // the result of a statement that succeeded, else raise

    std::string mDatabase, mHost, mUser, mPassword, mCharSet = "UTF8";
    int mPort = 0;
    std::map<std::string, std::string> mParams;
    PgConnPtr mConn;
    std::vector<TDataSet*> mDataSets;
    mutable std::map<Oid, TableMeta> mMeta;
    mutable std::map<std::string, std::string> mPrepared;   // SQL text -> statement name
};

} // namespace db
