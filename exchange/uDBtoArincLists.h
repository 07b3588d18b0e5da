#pragma once
// The output forms' ARINC 424 writer: TArincPostgre with the FIR/UIR reporting units on, each
// object's records appended to the form's list in the order they go into the file.

#include "uArincListWriter.h"
#include "uDBtoArinc.h"

class TArincListExport : public TArincListWriter {
public:
    TArincListExport();

    void OpenDatabase(db::TPSQLDatabase* database, HMAP map) override;
    void AppendPoint(int pointId, int pointType, TArincLines& lines) override;
    void AppendAirway(int routeId, TArincLines& lines) override;
    void AppendAirspace(int airspaceId, TArincLines& lines) override;
    void AppendAerodrome(int adhpId, bool headerOnly, TArincLines& lines) override;
    void AppendProcedures(int adhpId, int kind, const std::vector<int>& procedureIds, TArincLines& lines) override;
    void AppendIls(int adhpId, TArincLines& lines) override;
    void AppendMls(int adhpId, TArincLines& lines) override;
    void AppendMsa(int adhpId, TArincLines& lines) override;

private:
    TArincPostgre mWriter;
};
