#pragma once
// The scratch-query convention: whoever sets the SQL of a shared query clears it again when done,
// on every way out.

#include "Query.h"

class SqlCleared {
public:
    explicit SqlCleared(db::TPSQLQuery& query) : mQuery(query) {}
    ~SqlCleared() { mQuery.clearSql(); }
    SqlCleared(const SqlCleared&) = delete;
    SqlCleared& operator=(const SqlCleared&) = delete;

private:
    db::TPSQLQuery& mQuery;
};
