#pragma once
// The data module: the connection to the aeronautical database, the shared datasets and the
// working state that every form reads (current region and date, filters, code lists), with the
// display and edit handlers of the fields the forms bind.

#include "Database.h"
#include "Query.h"
#include "RegionCache.h"
#include "Table.h"
#include "Windows.h"
#include "uQveUtils.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

// A union region: the "GEO_BORDER" row whose world_region holds the at sign; it stands for every
// region whose world_region begins with Letter.
struct TUnionReg {
    char Letter = ' ';
    std::int32_t Id = 0;
};
using TUnionRegList = std::vector<TUnionReg>;

// Unit kinds of TDM::DefaultUnits, 1..6.
inline constexpr std::uint8_t ukElev = 1, ukDistVer = 2, ukDistHorz = 3, ukSpeed = 4, ukDur = 5, ukDatum = 6;

struct TUnitField {
    std::int32_t FieldIndex = 0;   // into the table's fields
    std::uint8_t Kind = 0;         // ukElev .. ukDatum
};
// One table of the field-domain map: its unit columns and its own after-insert handler, which the
// unit defaults call after filling them.
struct TTableInfo {
    std::string TableName;                 // as the table component names it
    const db::TDataSet* Table = nullptr;   // the component: several may show one table
    db::TDataSetNotifyEvent AfterInsert;   // the table's designed handler, possibly empty
    std::vector<TUnitField> Fields;
};
using TFieldDump = std::vector<TTableInfo>;

// Filter states of the lists; the forms write them, trimmed and, for the case-insensitive tests,
// upper-cased; the list filters read them.
struct TPointFilter {
    std::int32_t PointType = 0;   // index 0..9 of the point-type list, 0 all
    std::string Name;
    std::uint8_t AltNames = 0;
    std::uint8_t NoPlanned = 0;
    TIntegerArray Regions;
};
struct TRouteFilter {
    std::string Desig;
    std::uint8_t LevelBand = 0;   // 0..4
    std::uint8_t NoPlanned = 0;
    TIntegerArray Regions;
    std::int32_t DesigClass = 0;  // 0..5
};
struct TSpaceFilter {
    std::uint8_t TypeGroup = 0;   // 0 all, 1 ATS areas, 2 restricted zones
    std::int32_t SpaceType = 0;   // 0..11
    std::uint8_t LevelBand = 0;
    std::string Code, Name, SpaceClass;
    std::uint8_t AltNames = 0;
    std::uint8_t NoPlanned = 0;
    TIntegerArray Regions;
};
struct TAdHpFilter {
    std::int32_t Ops = 0, AdType = 0, Status = 0, RwyClass = 0;
    std::string Code, Name;
    TIntegerArray Regions;
    std::uint8_t AltNames = 0;
    std::uint8_t NoPlanned = 0;
};
struct TObstacleFilter {
    std::string Name, Code;
    std::uint8_t Mode = 0;        // 0 all, 1 published, 2 planned
    std::uint8_t GroupOnly = 0, LitOnly = 0;
    std::uint8_t OutputList = 0;  // the filtered dataset is o_obstacle, not I_OBSTACLE
    TIntegerArray Regions;
};
struct TOrgAuthFilter {
    std::string Name, Code;       // prefixes
    std::int32_t Type = 0;        // CATALOG id, 0 all
    std::int32_t State = 0;
};

// Positions of the loaded code lists in TDM::DomainLists.
enum TDomainList : std::size_t {
    dlProcPath, dlPhaseProc, dlDistVer, dlElev, dlDistHorz, dlSpeed, dlDur, dlFreq, dlSpaceType, dlSpaceClass,
    dlStrength, dlAddressType, dlMilOps, dlAdHpType, dlSurfaceStatus, dlObstaclePattern, dlYesNo, dlPosition,
    dlDatum, dlNgeaClass, dlCount
};

// Output kinds of TDM::OutputSites, as the settings label them.
inline constexpr std::size_t kOutputSiteCount = 10;
// Coordinate kinds of TDM::CoordAccuracy: points, airspaces, aerodromes, obstacles, structures.
inline constexpr std::size_t kCoordKindCount = 5;

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    bool Connected() const { return DB.Connected(); }
    // Whether an aerodrome exists in the current region (any region while it is 0 or all); false
    // while not connected.
    bool AnyAerodromeInRegion();
    // Loads the code lists, the regions, the field-domain map and the default ids, and makes the
    // region whose world_region begins with the code current. Nothing while the region picker's
    // list is open, that is until the connection is closed and opened again.
    void OpenLookups(const std::string& regionCode);
    void CloseConnection();

    void SetRegion(std::int32_t id);
    // Decimals of coordinate seconds 0..4; 255 applies the current precision again.
    void SetCoordPrecision(std::uint8_t decimals);
    void SetViewPlanned(bool flag);
    // Asks "Удалить <name>"; on Yes deletes the current row, refreshes and re-filters. The record
    // count afterwards, either way.
    int DeleteRecord(db::TDataSet& dataSet, const std::string& name);
    // The text in the connection's client encoding (memory holds UTF-8).
    std::string ToDbCharset(const std::string& text) const;
    int FieldDumpIndex(const std::string& tableName) const;   // -1 when the table has no entry

    // The datasets of the module in component order: the field-domain map and the coordinate
    // handlers go through them. Each dataset of the catalogue registers once, in its order.
    void RegisterDataSet(db::TDataSet& dataSet);
    const std::vector<db::TDataSet*>& DataSets() const { return mDataSets; }

    // Texts of packed coordinates (tag 0 latitude, 1 longitude) and of heights and distances with
    // their units (kind 0 vertical, 1 horizontal).
    std::string CoordText(const db::TField& field, int tag) const;
    std::string ValueUnitText(const db::TField& field, int kind) const;

    // ---- Display and edit handlers (OnGetText, OnSetText) ----------------------------------
    void CoordGetText(db::TField& sender, std::string& text, bool display);
    void CoordSetText(db::TField& sender, const std::string& text);
    void HeightGetText(db::TField& sender, std::string& text, bool display);
    void HeightSetText(db::TField& sender, const std::string& text);
    void AngleGetText(db::TField& sender, std::string& text, bool display);
    void OnAngleSetText(db::TField& sender, const std::string& text);
    void OnGetSegmentAngle(db::TField& sender, std::string& text, bool display);
    void OnSegLevelGetText(db::TField& sender, std::string& text, bool display);
    void OnSegDistanceGetText(db::TField& sender, std::string& text, bool display);
    void I_RTESEGidGetText(db::TField& sender, std::string& text, bool display);
    void PointTypeGetText(db::TField& sender, std::string& text, bool display);
    void onFrequencyGetText(db::TField& sender, std::string& text, bool display);
    void onFrequencySetText(db::TField& sender, const std::string& text);
    void MetricGetText(db::TField& sender, std::string& text, bool display);
    void OnStrengthGetText(db::TField& sender, std::string& text, bool display);
    void MetricMeterGetText(db::TField& sender, std::string& text, bool display);
    void OnLevelsGetText(db::TField& sender, std::string& text, bool display);
    void OnLookupGetText(db::TField& sender, std::string& text, bool display);
    void lgsys_borders_codetypeGetText(db::TField& sender, std::string& text, bool display);
    void MemoTextGetText(db::TField& sender, std::string& text, bool display);
    void AutiIncGetText(db::TField& sender, std::string& text, bool display);
    void HideValueGetText(db::TField& sender, std::string& text, bool display);
    void I_AIRCRAFTcode_engineGetText(db::TField& sender, std::string& text, bool display);
    void acft_orgacft_regGetText(db::TField& sender, std::string& text, bool display);
    void HoldPointcode_trans_idGetText(db::TField& sender, std::string& text, bool display);
    void acft_restr_borderGetText(db::TField& sender, std::string& text, bool display);
    void timesheet_code_nrGetText(db::TField& sender, std::string& text, bool display);
    void GeoBorderGetText(db::TField& sender, std::string& text, bool display);
    void SetTextToDb(db::TField& sender, const std::string& text);
    // Unit defaults of a new row, then the table's own after-insert handler.
    void DefaultUnitsAfterInsert(db::TDataSet& dataSet);

    // ---- Components --------------------------------------------------------------------------
    db::TPSQLDatabase DB;
    db::TPSQLQuery FQuery{&DB, "FQuery"};     // scratch queries: set the SQL, open, read, close, clear
    db::TPSQLQuery FQuery2{&DB, "FQuery2"};
    db::TPSQLQuery catalog{&DB, "catalog"};
    db::TPSQLQuery GEO_BORDER{&DB, "GEO_BORDER"};
    db::TPSQLQuery geo_border_select{&DB, "geo_border_select"};
    db::TDataSource _catalog{&catalog, "_catalog"};
    db::TDataSource _GEO_BORDER{&GEO_BORDER, "_GEO_BORDER"};
    db::TDataSource _geo_border_select{&geo_border_select, "_geo_border_select"};

    // One-row look-ups of the display handlers, by :id.
    db::TPSQLQuery FBorder{&DB, "FBorder"};
    db::TPSQLQuery FQueryCDR{&DB, "FQueryCDR"};
    db::TPSQLQuery FRtePnt{&DB, "FRtePnt"};
    db::TPSQLQuery FAdHp{&DB, "FAdHp"};
    db::TPSQLQuery FAcftReg{&DB, "FAcftReg"};
    db::TPSQLQuery r_catalog{&DB, "r_catalog"};
    db::TPSQLQuery r_rwy_dir{&DB, "r_rwy_dir"};
    db::TPSQLQuery r_fato_dir{&DB, "r_fato_dir"};
    db::TPSQLQuery r_twy_hold_pos{&DB, "r_twy_hold_pos"};
    db::TPSQLQuery r_apron{&DB, "r_apron"};
    db::TPSQLQuery r_gate{&DB, "r_gate"};
    db::TPSQLQuery r_obstname{&DB, "r_obstname"};
    db::TPSQLQuery r_twy{&DB, "r_twy"};

    // The lists the region, planned-rows and filter switches act on; the catalogue gives them
    // their fields, SQL and handlers.
    db::TPSQLTable I_SIGN_PT{&DB, "I_SIGN_PT"};
    db::TPSQLTable I_ENROUTE{&DB, "I_ENROUTE"};
    db::TPSQLTable I_AIRSPACE{&DB, "I_AIRSPACE"};
    db::TPSQLTable I_ADHP{&DB, "I_ADHP"};
    db::TPSQLTable I_OBSTACLE{&DB, "I_OBSTACLE"};
    db::TPSQLTable I_HOLD{&DB, "I_HOLD"};
    db::TPSQLTable I_SID{&DB, "I_SID"};
    db::TPSQLTable I_STAR{&DB, "I_STAR"};
    db::TPSQLTable I_IAP{&DB, "I_IAP"};
    db::TPSQLQuery O_SIGN_PT{&DB, "O_SIGN_PT"};
    db::TPSQLQuery O_ENROUTE{&DB, "O_ENROUTE"};
    db::TPSQLQuery O_AIRSPACE{&DB, "O_AIRSPACE"};
    db::TPSQLQuery O_ADHP{&DB, "O_ADHP"};
    db::TPSQLQuery rte_pnt{&DB, "rte_pnt"};

    // The hemisphere menus of the coordinate editors: items SLAT "Ю.Ш.", NLAT "С.Ш." and ELNG
    // "В.Д.", WLNG "З.Д."; the entry forms rename the items "tu_"/"td_" + the field component
    // (dataset name and field name) while an editor is entered.
    QMenu* _WordSideLat() const { return mWordSideLat.get(); }
    QMenu* _WordSideLng() const { return mWordSideLng.get(); }
    // Sets the sign of the field the item names: south and west for "Ю.Ш." and "З.Д.".
    void OnChangeWordlSiteClick(QAction* item);

    // ---- Working state -----------------------------------------------------------------------
    TUnionRegList UnionRegions;
    TFieldDump FieldDump;
    std::int32_t RegionId = 0;
    std::uint8_t CoordPrecision = 255;          // 255 until first set
    std::string CoordDecimals;                  // "" or "." and one zero per decimal
    std::string LatMask, LongMask;              // edit masks of the coordinate fields of tables
    bool ViewPlanned = false;
    std::string SelectedRegions;                // codes chosen in the picker, joined by ";"
    db::TDateTime WorkDate = 0;                 // today at creation
    HWND InputWindow = nullptr;                 // receives WM_INPUTSTATE, owns the message boxes
    bool AutoMagVar = false;
    TPointFilter PointFilter;
    TRouteFilter RouteFilter;
    TSpaceFilter SpaceFilter;
    TAdHpFilter AdHpFilter;
    TObstacleFilter ObstacleFilter;
    TOrgAuthFilter OrgAuthFilter;
    std::int32_t CatalogNextId = 0;
    std::array<TZevuDomain, dlCount> DomainLists;
    std::array<std::int32_t, kOutputSiteCount> OutputSites{};   // site number + 1, 0 none
    std::array<std::uint8_t, kCoordKindCount> CoordAccuracy{};
    std::int32_t LightModeNone = -1;
    std::int32_t YesId = -1;
    db::Variant HoldEnrType, HoldTerType;
    std::array<std::int32_t, 6> DefaultUnits{};  // by unit kind 1..6; 0 none, -1 code missing
    char LatHemisphere = ' ', LongHemisphere = ' ';
    db::Variant MetUnitType;
    bool NewAsActive = false;

    // The names the entry, AIP and exchange forms use for the same state.
    std::int32_t& CurrentRegion = RegionId;
    db::TDateTime& WorkingDate = WorkDate;
    HWND& NoticeWindow = InputWindow;
    std::int32_t& DefaultDatum = DefaultUnits[ukDatum - 1];
    TAdHpFilter& AdhpFilter = AdHpFilter;
    TZevuDomain& LegTypes = DomainLists[dlProcPath];
    TZevuDomain& PhaseCodes = DomainLists[dlPhaseProc];
    TZevuDomain& UomDistVer = DomainLists[dlDistVer];
    TZevuDomain& UomDistHorz = DomainLists[dlDistHorz];
    TZevuDomain& UomElev = DomainLists[dlElev];
    TZevuDomain& UomFreq = DomainLists[dlFreq];
    TZevuDomain& YesNoCodes = DomainLists[dlYesNo];
    TZevuDomain& AddressTypes = DomainLists[dlAddressType];
    TZevuDomain& MilOpsCodes = DomainLists[dlMilOps];
    TZevuDomain& AdHpTypeCodes = DomainLists[dlAdHpType];

private:
    void registerComponents();
    void defineLookupQueries();
    void defineRegionLists();
    void createHemisphereMenus();
    void loadUnionRegions();
    void openRegionLists(const std::string& regionCode);
    void loadUnitLists();
    void loadCodeLists();
    void buildFieldDump();
    std::uint8_t unitKindOfField(const std::string& table, const std::string& column);
    void setAvailabilityParams();
    void hookCoordinateFields();
    void inputError(const std::string& text) const;
    std::optional<double> typedNumber(const std::string& text, const std::string& typed) const;
    std::string LookupText(db::TPSQLQuery& query, const db::Variant& id, const std::string& column);
    db::TField* fieldComponent(const std::string& name) const;

    std::vector<db::TDataSet*> mDataSets;
    std::unique_ptr<QMenu> mWordSideLat, mWordSideLng;
};

extern TDM* DM;

// Switches the filter of an open, filtered table off and on, so that it applies again.
void RefilterTable(db::TPSQLTable& table);
// The same for an open query.
void RefilterQuery(db::TPSQLQuery& query);
