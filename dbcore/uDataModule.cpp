#include "uDataModule.h"

TDM::TDM(QObject* parent) : QObject(parent) {
    // Until the operator connects, the connection names nothing.
    DB.setDatabaseName("");
    DB.setHost("");
    DB.setUserName("");
    DB.setUserPassword("");
}

TDM::~TDM() = default;

bool TDM::AnyAerodromeInRegion() { return false; }

void TDM::OpenLookups(const std::string&) {}

void TDM::CloseConnection() { DB.Close(); }
