#pragma once
// The page generators: AD 2, the pages of one aerodrome, sheet by sheet (21 to 27) or the whole
// AD 2 document (99), from the current row of the aerodrome table; GEN and ENR, the pages of the
// current region, with the FIR areas of the region on a temporary site of the map to tell which
// FIR holds an aerodrome or a holding.

#include "uAipData.h"
#include "uQveOutput.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TGevWindow;

namespace aip {
// The page marker that stands before the nine-character descriptor of every template.
inline constexpr const char* kPageMarker = "{\\test\\qvetag54_";
inline constexpr std::size_t kPageMarkerLength = 16;
// The number of two descriptor characters; 0 when they are not digits.
int TwoDigitNumber(const std::string& text);
// A template file as it is on disk.
std::string ReadWholeFile(const std::string& path);
} // namespace aip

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

// ---- GEN pages ----------------------------------------------------------------------------------

class TGeneralAIP : public TCustomAIP {
public:
    TGeneralAIP();
    ~TGeneralAIP() override;

    // True when the descriptor's section letter is the one given; the section number becomes the
    // page number. Otherwise the template is cleared.
    bool CheckPageTag(char sectionLetter) override;
    // True when the template was loaded, carries the letter and a section number other than 0.
    bool LoadPage(const std::string& fileName, char sectionLetter);
    // Appends the GEN and ENR templates of the template folder (emptied first with `clear`).
    void ListPages(TSelectPageAIP& list, bool clear);
    // Binds the database and, for a new map, makes the temporary FIR site on the map's classifier.
    void SetMap(db::TPSQLDatabase* database, HMAP map, const std::string& classifierFile, TDbPolitical* political);
    // The standard tags, then the table of the section; false without a body or without a region.
    bool MakeGenPage();
    // Brings the FIRs of the region valid on the publication date onto the temporary site, each once.
    void BuildFirSite();
    // "ВОР:VOR" .. "ДПРМ:LOM" by point type; "nil:nil" for any other.
    static std::string NavaidTypeText(int pointType);

    HMAP MapHandle() const { return mMap; }
    HMAP TemporarySite() const { return mTempSite; }

protected:
    void MakeLocationIndicators(const std::string& status);
    void MakeNavaidList(const std::string& status);
    void MakeAtsUnitList(const std::string& status);
    void MakeMeteoServices(const std::string& status);

    // The status line of the current task's window; nothing without one.
    void ShowStatus(const std::string& text) const;
    void ShowProgress(long long done, long long total, const std::string& text) const;
    void ClearStatus() const;
    // Visits every area object of the temporary site, in site order, with its index and the count.
    void ForEachFirObject(const std::function<void(HOBJ object, int index, int count)>& visit) const;
    // A WGS 84 point (radians) in the plane of the map, in place.
    void ToMapPlane(T3dPoint& point) const;
    // A point name by the template's language: both joined by " \par ", the name, or the other.
    std::string PointNameText(const TNavPoint& point) const;
    // The coordinate style of the template's language: 1 for Russian, 0 otherwise.
    int CoordStyle() const { return Language == kLanguageRussian ? 1 : 0; }
    // Opens the work query with the statement and its named values.
    void OpenWork(db::TPSQLQuery& query, const std::string& sql, const TSheetParams& params);
    db::Variant PublicationDateValue() const { return db::Variant::fromDateTime(PublicationDate); }

    HMAP mMap = nullptr;
    HMAP mTempSite = nullptr;
    std::string mClassifierName;
    std::unique_ptr<TSpaceObject> mAirspaceDrawer;
    const TGevWindow* mWindow = nullptr;

public:
    // The current region ("GEO_BORDER" id); 0: none, and no table is made.
    std::int32_t RegionId = 0;
};

// ---- ENR pages ----------------------------------------------------------------------------------

class TEnrouteAIP : public TGeneralAIP {
public:
    // The standard tags, then the table of the page; false without a body or without a region.
    bool MakeEnrPage();

protected:
    void MakeAirspaceTable(const std::string& status);
    void MakeRestrictedAreaList(const std::string& status, bool training);
    void MakeRouteList(const std::string& status, bool upper);
    void MakeHoldingList(const std::string& status);
    void MakePointList(const std::string& status, bool navaids);
    void MakeSpecialNavList(const std::string& status);

private:
    struct FirEntry {
        std::int32_t id = 0;
        std::string code;
        TIntArray ctaLike, tmaLike;
    };
    // The work query over the airspaces of the region of the types, by name (English: by the
    // alternative name), with id and the code the template's language matches FIRs by.
    void PrepareAirspaceQuery(const std::vector<std::string>& typeCodes);
    // The id list of the airspace types' CATALOG ids, -1 for a code not in the list, as an array text.
    std::string AirspaceTypeIds(const std::vector<std::string>& typeCodes) const;
    int FirIndexByCode(const std::vector<FirEntry>& firs, const std::string& code) const;
    void AssignToFirs(std::vector<FirEntry>& firs, TIntArray& withoutFir, const std::vector<std::string>& typeCodes,
                      int target);
    std::string AirspaceRow(const std::string& rowTemplate, const TAirspaceRec& space, const TBaseMetric& outline);
    static void StripLastPar(std::string& text);
    // The airspace's timetable lines, each escaped, joined by " \\par ".
    std::string TimetableRtf(std::int32_t airspaceId);
    // Row kind 1: the start point with the segment's data; 0: the end point alone.
    std::string SegmentRow(const std::string& rowTemplate, const TEnrouteSegment& segment, int kind) const;
    std::string HoldingRow(const std::string& rowTemplate, const THoldingRec& holding) const;
    std::string NavaidRow(const std::string& rowTemplate, const TNavPoint& point);
    std::string SignificantPointRow(const std::string& rowTemplate, const TNavPoint& point);
    std::string SpecialStationRow(const std::string& rowTemplate);
};
