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
    void OpenSheetQuery(const std::string& sql, const TSheetParams& params);
    void FillAddressesAndHours(std::string& page);
    void FillServicesAndFacilities(std::string& page);
    void FillApronsAndTaxiways(std::string& page);

    int mAerodromeId = 0;
};
