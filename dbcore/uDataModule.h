#pragma once
// The data module: the connection to the aeronautical database, the shared datasets and the
// working state that every form reads (current region and date, filters, code lists).

#include "Database.h"
#include "Query.h"

#include <QObject>

#include <string>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    bool Connected() const { return DB.Connected(); }
    // Whether an aerodrome exists in the current region.
    bool AnyAerodromeInRegion();
    // Opens the code lists and lookups for the region of that code.
    void OpenLookups(const std::string& regionCode);
    void CloseConnection();

    db::TPSQLDatabase DB;
    db::TPSQLQuery FQuery{&DB, "FQuery"};   // the work query
};

extern TDM* DM;
