#pragma once
// The AD 2 page generator: the pages of one aerodrome, sheet by sheet (21 to 27) or the whole
// AD 2 document (99), from the current row of the aerodrome table.

#include "uAipData.h"

#include <string>
#include <utility>
#include <vector>

// Named values bound to the :params of a sheet's statement.
using TSheetParams = std::vector<std::pair<std::string, db::Variant>>;

class TAirportAIP : public TCustomAIP {
public:
    TAirportAIP();
    ~TAirportAIP() override;

    void SetPublicationDate(db::TDateTime date) override;
    void SetDatabase(db::TPSQLDatabase* connection) override;
    // Holds for an AD 2 page; the section letter is not used.
    bool CheckPageTag(char sectionLetter) override;
    bool FillDocument(db::TDataSet* dataset) override;

    // The AD 2 templates of the template folder (the list is emptied first).
    void ListPages(TSelectPageAIP& list);
    bool FillSheet(db::TDataSet* dataset);

    // The tag routines of the sheets; their values enter the page as RTF text.
    std::string JoinRows(const std::string& sql, const TSheetParams& params, const std::vector<std::string>& items,
                         const std::string& separators, int high);
    std::string FillKeyedTag(std::string& page, const std::string& sql, const TSheetParams& params,
                             const std::string& tagPrefix, const std::string& codeList, const TZevuDomain& list,
                             const std::vector<std::string>& keys, const std::string& remarkColumn);
    void FirstRowText(std::string& page, const std::string& tag, const std::string& sql, const TSheetParams& params);

    void MagVarChangeGetText(db::TField& sender, std::string& text, bool display);
    // A bearing as 045°30'; empty for null.
    void BearingGetText(db::TField& sender, std::string& text, bool display);

    std::uint8_t AirspaceTypeSheet7;       // the CTR
    std::vector<std::string> SplitList;
    TZevuDomain AddressTypes;              // CODE_TYPE_ADDRESS
    TZevuDomain GroundServices;            // CODE_TYPE_SER_AD
    TZevuDomain PassengerFacilities;       // CODE_TYPE_PAX_FAC
    TZevuDomain UnitTypes;                 // CODE_TYPE_UNIT
    TZevuDomain TaxiwayTlofPositions;      // code_psn_twy, then code_psn_tlof
    TZevuDomain RunwayPositions;           // CODE_PSN_RWY
    TZevuDomain VasisTypes;                // CODE_TYPE_VASIS
    TZevuDomain SurfaceTypes;              // CODE_TYPE_SURFACE
    TZevuDomain ServiceTypes;              // CODE_TYPE_SER

private:
    // Opens a sheet statement with its parameters bound (work query 2 unless another is named).
    void OpenSheetQuery(const std::string& sql, const TSheetParams& params);
    void OpenSheetQuery(db::TPSQLQuery& query, const std::string& sql, const TSheetParams& params);
    // The data module's coordinate texts on the query's geo_lat and geo_long (longitude Tag 1).
    static void ShowCoordinates(db::TPSQLQuery& query);
    // The CATALOG name of the id in the named column of the query, as RTF text.
    std::string CatalogName(db::TPSQLQuery& query, const std::string& column);
    // Puts a row of the cells before the tag's row template and a new template holding only the
    // tag after it, so that the next row finds it; false when the page has no such row.
    static bool PutRowBeforeTemplate(std::string& page, const std::string& tag, const std::vector<std::string>& cells);

    void FillAddressesAndHours(std::string& page);
    void FillServicesAndFacilities(std::string& page);
    void FillApronsAndTaxiways(std::string& page);
    void FillObstacles(std::string& page);
    void AddObstacleRow(std::string& page, int& position);
    void FillMeteoAndRunways(std::string& page);
    std::vector<std::string> RunwayRow();
    std::vector<std::string> SlopeRow();
    std::vector<std::string> DeclaredDistancesRow();
    void FillLights(std::string& page);
    void FillLightSystems(std::string& page);
    void FillControlZone(std::string& page);
    void FillAtsUnits(std::string& page);
    void FillNavaids(std::string& page);
    std::vector<std::string> NavaidRow();

    int mAerodromeId = 0;
};
