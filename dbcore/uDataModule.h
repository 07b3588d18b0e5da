#pragma once
// The data module: the connection to the aeronautical database, the shared datasets and the
// working state that every form reads (current region and date, filters, code lists), with the
// display and edit handlers of the fields the forms bind.

#include "Database.h"
#include "ImageList.h"
#include "MapPlane.h"
#include "PointImages.h"
#include "TaskSettings.h"
#include "Query.h"
#include "RegionCache.h"
#include "Table.h"
#include "Windows.h"
#include "uQveUtils.h"
#include "uSharedForms.h"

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
    // Filters the aerodrome table by a name and an ICAO code prefix (trimmed, upper-cased) in the
    // current region, every other field of the aerodrome filter cleared.
    void FilterAerodromes(const std::string& name, const std::string& code);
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
    // A plain number typed with "." or ","; anything else is refused with "Некорректное число: "
    // and the field keeps its value. An empty text clears it.
    void NumberSetText(db::TField& sender, const std::string& text);
    // Unit defaults of a new row, then the table's own after-insert handler.
    void DefaultUnitsAfterInsert(db::TDataSet& dataSet);

    // ---- Record filters of the lists (OnFilterRecord) ------------------------------------
    void InputPointFilterRecord(db::TDataSet& dataSet, bool& accept);
    void RouteFilterRecord(db::TDataSet& dataSet, bool& accept);
    void AirspaceFilterRecord(db::TDataSet& dataSet, bool& accept);
    void AdHpFilterRecord(db::TDataSet& dataSet, bool& accept);
    void ObstacleFilterRecord(db::TDataSet& dataSet, bool& accept);
    void OrgauthFilterRecord(db::TDataSet& dataSet, bool& accept);
    void ValidFilterRecord(db::TDataSet& dataSet, bool& accept);
    void AdRouteFilterRecord(db::TDataSet& dataSet, bool& accept);
    void I_HOLDFilterRecord(db::TDataSet& dataSet, bool& accept);
    void HoldPointFilterRecord(db::TDataSet& dataSet, bool& accept);
    void unitADMETFilterRecord(db::TDataSet& dataSet, bool& accept);

    // The tests the filters share. Column indexes are positions among the dataset's fields, -1
    // for none; a null date reads as day 0.
    bool IsRowValid(const db::TDataSet& dataSet, int statusIdx, int fromIdx, int tillIdx) const;
    // For a query a null region passes an empty list; for a table every row passes while the
    // current region is 0 or all regions.
    bool InRegionList(const db::Variant& value, const TIntegerArray& list, bool tableFlag) const;
    static bool InLevelBand(std::int32_t lowerM, std::int32_t upperM, int band);
    static std::int32_t PointTypeOfIndex(std::int32_t index);

    // ---- Defaults of new rows, checks before and after posts ------------------------------
    void _SeqNrAfterInsert(db::TDataSet& dataSet);
    void SetWgs84AfterInsert(db::TDataSet& dataSet);
    void AdRouteAfterInsert(db::TDataSet& dataSet);
    void ReferenceAfterInsert(db::TDataSet& dataSet);
    void I_CATALOGAfterInsert(db::TDataSet& dataSet);
    void adhp_acft_usageAfterInsert(db::TDataSet& dataSet);
    void rwy_meteoAfterInsert(db::TDataSet& dataSet);
    void unitADMETAfterInsert(db::TDataSet& dataSet);
    void OnMagVarBeforePost(db::TDataSet& dataSet);
    void I_HOLDBeforePost(db::TDataSet& dataSet);
    void OnPostMaster(db::TDataSet& dataSet);
    void NavaidAfterPost(db::TDataSet& dataSet);
    void res_ORG_AUTHAfterRefresh(db::TDataSet& dataSet);
    void I_SIGN_PTpoint_typeValidate(db::TField& sender);
    // Puts each navaid detail table of the point into edit state, or insert where the point type
    // has that navaid.
    void OpenNavaidDetails(std::int32_t pointType);
    static void SetDetailMode(db::TPSQLTable& table, bool insertAllowed);
    // Tells InputWindow by WM_INPUTSTATE what the new current row allows.
    void OnScrollByMessage(db::TDataSet& dataSet);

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
    // The entry tables and their details.
    db::TPSQLTable I_CATALOG{&DB, "I_CATALOG"};
    db::TPSQLTable I_POP{&DB, "I_POP"};
    db::TPSQLTable I_SrcInfo{&DB, "I_SrcInfo"};
    db::TPSQLTable I_TIMETABLE{&DB, "I_TIMETABLE"};
    db::TPSQLTable I_TIMESHEET{&DB, "I_TIMESHEET"};
    db::TPSQLTable VOR{&DB, "VOR"};
    db::TPSQLTable NDB{&DB, "NDB"};
    db::TPSQLTable TACAN{&DB, "TACAN"};
    db::TPSQLTable DSG_PNT{&DB, "DSG_PNT"};
    db::TPSQLTable DME{&DB, "DME"};
    db::TPSQLTable MKR{&DB, "MKR"};
    db::TPSQLTable I_RTESEG{&DB, "I_RTESEG"};
    db::TPSQLTable I_RTE_CDR{&DB, "I_RTE_CDR"};
    db::TPSQLTable I_RTE_CDR_LVL{&DB, "I_RTE_CDR_LVL"};
    db::TPSQLTable I_SPC_VERTEX{&DB, "I_SPC_VERTEX"};
    db::TPSQLTable I_SPC_CIRCLE{&DB, "I_SPC_CIRCLE"};
    db::TPSQLTable I_SPC_CORRIDOR{&DB, "I_SPC_CORRIDOR"};
    db::TPSQLTable I_SPC_CLINE{&DB, "I_SPC_CLINE"};
    db::TPSQLTable i_service{&DB, "i_service"};
    db::TPSQLTable i_frequency{&DB, "i_frequency"};
    db::TPSQLTable i_callsign{&DB, "i_callsign"};
    db::TPSQLTable ad_hp_gnd_ser{&DB, "ad_hp_gnd_ser"};
    db::TPSQLTable fuel{&DB, "fuel"};
    db::TPSQLTable oil{&DB, "oil"};
    db::TPSQLTable pass_fac{&DB, "pass_fac"};
    db::TPSQLTable ADDRESS{&DB, "ADDRESS"};
    db::TPSQLTable unitADMET{&DB, "unitADMET"};
    db::TPSQLTable metwork{&DB, "metwork"};
    db::TPSQLTable UDF{&DB, "UDF"};
    db::TPSQLTable I_UDF_SIGN{&DB, "I_UDF_SIGN"};
    db::TPSQLTable specnav_sys{&DB, "specnav_sys"};
    db::TPSQLTable specnav_stat{&DB, "specnav_stat"};
    db::TPSQLTable rwy{&DB, "rwy"};
    db::TPSQLTable rwy_dir{&DB, "rwy_dir"};
    db::TPSQLTable rwy_geo{&DB, "rwy_geo"};
    db::TPSQLTable rwy_cline_pt{&DB, "rwy_cline_pt"};
    db::TPSQLTable rwy_dist_decl{&DB, "rwy_dist_decl"};
    db::TPSQLTable swy{&DB, "swy"};
    db::TPSQLTable twy{&DB, "twy"};
    db::TPSQLTable twy_cline_pt{&DB, "twy_cline_pt"};
    db::TPSQLTable twy_hold_pos{&DB, "twy_hold_pos"};
    db::TPSQLTable apron{&DB, "apron"};
    db::TPSQLTable gate_stand{&DB, "gate_stand"};
    db::TPSQLTable TLOF{&DB, "TLOF"};
    db::TPSQLTable fato{&DB, "fato"};
    db::TPSQLTable fato_dir{&DB, "fato_dir"};
    db::TPSQLTable fato_cline_pt{&DB, "fato_cline_pt"};
    db::TPSQLTable surface_brd{&DB, "surface_brd"};
    db::TPSQLTable surface_vertex{&DB, "surface_vertex"};
    db::TPSQLTable ruddering{&DB, "ruddering"};
    db::TPSQLTable rudder_vertex{&DB, "rudder_vertex"};
    db::TPSQLTable land_prot_area{&DB, "land_prot_area"};
    db::TPSQLTable ils{&DB, "ils"};
    db::TPSQLTable ils_gp{&DB, "ils_gp"};
    db::TPSQLTable ils_llz{&DB, "ils_llz"};
    db::TPSQLTable mls{&DB, "mls"};
    db::TPSQLTable mls_azim{&DB, "mls_azim"};
    db::TPSQLTable mls_elev{&DB, "mls_elev"};
    db::TPSQLTable sf_light_sys{&DB, "sf_light_sys"};
    db::TPSQLTable sf_light_grp{&DB, "sf_light_grp"};
    db::TPSQLTable fato_dirals{&DB, "fato_dirals"};
    db::TPSQLTable rwydir_als{&DB, "rwydir_als"};
    db::TPSQLTable aero_light{&DB, "aero_light"};
    db::TPSQLTable rwy_meteo{&DB, "rwy_meteo"};
    db::TPSQLTable msa_group{&DB, "msa_group"};
    db::TPSQLTable msa{&DB, "msa"};
    db::TPSQLTable obstacle_in{&DB, "obstacle_in"};
    db::TPSQLTable obstacle_dir{&DB, "obstacle_dir"};
    db::TPSQLTable PROC_LEQ{&DB, "PROC_LEQ"};
    db::TPSQLTable oca_och{&DB, "oca_och"};
    db::TPSQLTable I_HOLD_RTE{&DB, "I_HOLD_RTE"};
    db::TPSQLTable I_CONSTR_TIME{&DB, "I_CONSTR_TIME"};
    db::TPSQLTable I_OBST_VERTEX{&DB, "I_OBST_VERTEX"};
    db::TPSQLTable res_ORG_AUTH{&DB, "res_ORG_AUTH"};
    db::TPSQLTable res_UNIT{&DB, "res_UNIT"};
    db::TPSQLTable officical{&DB, "officical"};
    db::TPSQLTable acft_restr_org{&DB, "acft_restr_org"};
    db::TPSQLTable acft_org{&DB, "acft_org"};
    db::TPSQLTable I_AIRCRAFT{&DB, "I_AIRCRAFT"};
    db::TPSQLTable I_ACFT_ACN{&DB, "I_ACFT_ACN"};
    db::TPSQLTable fl_class{&DB, "fl_class"};
    db::TPSQLTable adhp_acft_usage{&DB, "adhp_acft_usage"};
    db::TPSQLTable acft_meteo{&DB, "acft_meteo"};
    // The output lists, pick lists and look-ups.
    db::TPSQLQuery catalog_list{&DB, "catalog_list"};
    db::TPSQLQuery r_adhp{&DB, "r_adhp"};
    db::TPSQLQuery population{&DB, "population"};
    db::TPSQLQuery global{&DB, "global"};
    db::TPSQLQuery SrcInfo{&DB, "SrcInfo"};
    db::TPSQLQuery TIMETABLE{&DB, "TIMETABLE"};
    db::TPSQLQuery RTESEG_SIGN_PNT{&DB, "RTESEG_SIGN_PNT"};
    db::TPSQLQuery ENR_from_PNT{&DB, "ENR_from_PNT"};
    db::TPSQLQuery O_RTE_SEG{&DB, "O_RTE_SEG"};
    db::TPSQLQuery spc_serv{&DB, "spc_serv"};
    db::TPSQLQuery ATS_ORG_AUTH{&DB, "ATS_ORG_AUTH"};
    db::TPSQLQuery adhp_serv{&DB, "adhp_serv"};
    db::TPSQLQuery AD_POINT{&DB, "AD_POINT"};
    db::TPSQLQuery runways{&DB, "runways"};
    db::TPSQLQuery r_rwydir_adhp{&DB, "r_rwydir_adhp"};
    db::TPSQLQuery DIR{&DB, "DIR"};
    db::TPSQLQuery lk_twy{&DB, "lk_twy"};
    db::TPSQLQuery lk_apron{&DB, "lk_apron"};
    db::TPSQLQuery lk_gate{&DB, "lk_gate"};
    db::TPSQLQuery out_surface_brd{&DB, "out_surface_brd"};
    db::TPSQLQuery ad_surf_objects{&DB, "ad_surf_objects"};
    db::TPSQLQuery lgsys_borders{&DB, "lgsys_borders"};
    db::TPSQLQuery MSA_OBJECT{&DB, "MSA_OBJECT"};
    db::TPSQLQuery ad_obst_vertex{&DB, "ad_obst_vertex"};
    db::TPSQLQuery rwyproc{&DB, "rwyproc"};
    db::TPSQLQuery HoldPoint{&DB, "HoldPoint"};
    db::TPSQLQuery HOLD_STAR{&DB, "HOLD_STAR"};
    db::TPSQLQuery o_obstacle{&DB, "o_obstacle"};
    db::TPSQLQuery o_obstacle_constr{&DB, "o_obstacle_constr"};
    db::TPSQLQuery obstacle_vertex{&DB, "obstacle_vertex"};
    db::TPSQLQuery r_org_auth{&DB, "r_org_auth"};
    db::TPSQLQuery restr_org_auth{&DB, "restr_org_auth"};
    db::TPSQLQuery r_acft_reg{&DB, "r_acft_reg"};
    // Their data sources, bound by the forms.
    db::TDataSource _I_CATALOG{&I_CATALOG, "_I_CATALOG"};
    db::TDataSource _I_POP{&I_POP, "_I_POP"};
    db::TDataSource _I_SrcInfo{&I_SrcInfo, "_I_SrcInfo"};
    db::TDataSource _I_TIMETABLE{&I_TIMETABLE, "_I_TIMETABLE"};
    db::TDataSource _I_TIMESHEET{&I_TIMESHEET, "_I_TIMESHEET"};
    db::TDataSource _I_SIGN_PT{&I_SIGN_PT, "_I_SIGN_PT"};
    db::TDataSource _VOR{&VOR, "_VOR"};
    db::TDataSource _NDB{&NDB, "_NDB"};
    db::TDataSource _TACAN{&TACAN, "_TACAN"};
    db::TDataSource _DSG_PNT{&DSG_PNT, "_DSG_PNT"};
    db::TDataSource _DME{&DME, "_DME"};
    db::TDataSource _MRK{&MKR, "_MRK"};
    db::TDataSource _I_ENROUTE{&I_ENROUTE, "_I_ENROUTE"};
    db::TDataSource _I_RTESEG{&I_RTESEG, "_I_RTESEG"};
    db::TDataSource _I_RTE_CDR{&I_RTE_CDR, "_I_RTE_CDR"};
    db::TDataSource _I_RTE_CDR_LVL{&I_RTE_CDR_LVL, "_I_RTE_CDR_LVL"};
    db::TDataSource _I_AIRSPACE{&I_AIRSPACE, "_I_AIRSPACE"};
    db::TDataSource _I_SPC_VERTEX{&I_SPC_VERTEX, "_I_SPC_VERTEX"};
    db::TDataSource _I_SPC_CIRCLE{&I_SPC_CIRCLE, "_I_SPC_CIRCLE"};
    db::TDataSource _I_SPC_CORRIDOR{&I_SPC_CORRIDOR, "_I_SPC_CORRIDOR"};
    db::TDataSource _I_SPC_CLINE{&I_SPC_CLINE, "_I_SPC_CLINE"};
    db::TDataSource _I_ADHP{&I_ADHP, "_I_ADHP"};
    db::TDataSource _i_service{&i_service, "_i_service"};
    db::TDataSource _i_frecuency{&i_frequency, "_i_frecuency"};
    db::TDataSource _i_callsign{&i_callsign, "_i_callsign"};
    db::TDataSource _ad_hp_gnd_ser{&ad_hp_gnd_ser, "_ad_hp_gnd_ser"};
    db::TDataSource _fuel{&fuel, "_fuel"};
    db::TDataSource _oil{&oil, "_oil"};
    db::TDataSource _pass_fac{&pass_fac, "_pass_fac"};
    db::TDataSource _ADDRESS{&ADDRESS, "_ADDRESS"};
    db::TDataSource _unitADMET{&unitADMET, "_unitADMET"};
    db::TDataSource _metwork{&metwork, "_metwork"};
    db::TDataSource _I_UDF{&UDF, "_I_UDF"};
    db::TDataSource _I_UDF_SIGN{&I_UDF_SIGN, "_I_UDF_SIGN"};
    db::TDataSource _specnav_sys{&specnav_sys, "_specnav_sys"};
    db::TDataSource _specnav_stat{&specnav_stat, "_specnav_stat"};
    db::TDataSource _rwy{&rwy, "_rwy"};
    db::TDataSource _rwy_dir{&rwy_dir, "_rwy_dir"};
    db::TDataSource _rwy_geo{&rwy_geo, "_rwy_geo"};
    db::TDataSource _rwy_cline_pt{&rwy_cline_pt, "_rwy_cline_pt"};
    db::TDataSource _rwy_dist_decl{&rwy_dist_decl, "_rwy_dist_decl"};
    db::TDataSource _swy{&swy, "_swy"};
    db::TDataSource _twy{&twy, "_twy"};
    db::TDataSource _twy_cline_pt{&twy_cline_pt, "_twy_cline_pt"};
    db::TDataSource _twy_hold_pos{&twy_hold_pos, "_twy_hold_pos"};
    db::TDataSource _apron{&apron, "_apron"};
    db::TDataSource _gate_stand{&gate_stand, "_gate_stand"};
    db::TDataSource _TLOF{&TLOF, "_TLOF"};
    db::TDataSource _fato{&fato, "_fato"};
    db::TDataSource _fato_dir{&fato_dir, "_fato_dir"};
    db::TDataSource _fato_cline_pt{&fato_cline_pt, "_fato_cline_pt"};
    db::TDataSource _surface_brd{&surface_brd, "_surface_brd"};
    db::TDataSource _surface_vertex{&surface_vertex, "_surface_vertex"};
    db::TDataSource _ruddering{&ruddering, "_ruddering"};
    db::TDataSource _rudder_vertex{&rudder_vertex, "_rudder_vertex"};
    db::TDataSource _land_prot_area{&land_prot_area, "_land_prot_area"};
    db::TDataSource _ils{&ils, "_ils"};
    db::TDataSource _ils_gp{&ils_gp, "_ils_gp"};
    db::TDataSource _ils_llz{&ils_llz, "_ils_llz"};
    db::TDataSource _mls{&mls, "_mls"};
    db::TDataSource _mls_azimuth{&mls_azim, "_mls_azimuth"};
    db::TDataSource _mls_elev{&mls_elev, "_mls_elev"};
    db::TDataSource _sf_light_sys{&sf_light_sys, "_sf_light_sys"};
    db::TDataSource _sf_light_grp{&sf_light_grp, "_sf_light_grp"};
    db::TDataSource _fato_dirals{&fato_dirals, "_fato_dirals"};
    db::TDataSource _rwydir_als{&rwydir_als, "_rwydir_als"};
    db::TDataSource _aero_light{&aero_light, "_aero_light"};
    db::TDataSource _rwy_meteo{&rwy_meteo, "_rwy_meteo"};
    db::TDataSource _msa_group{&msa_group, "_msa_group"};
    db::TDataSource _msa{&msa, "_msa"};
    db::TDataSource _obstacle_in{&obstacle_in, "_obstacle_in"};
    db::TDataSource _obstacle_dir{&obstacle_dir, "_obstacle_dir"};
    db::TDataSource _ADPROC{&I_SID, "_ADPROC"};
    db::TDataSource _PROC_LEQ{&PROC_LEQ, "_PROC_LEQ"};
    db::TDataSource _oca_och{&oca_och, "_oca_och"};
    db::TDataSource _outhold{&I_HOLD, "_outhold"};
    db::TDataSource _I_HOLD_RTE{&I_HOLD_RTE, "_I_HOLD_RTE"};
    db::TDataSource _I_OBSTACLE{&I_OBSTACLE, "_I_OBSTACLE"};
    db::TDataSource _I_CONSTR_TIME{&I_CONSTR_TIME, "_I_CONSTR_TIME"};
    db::TDataSource _I_OBST_VERTEX{&I_OBST_VERTEX, "_I_OBST_VERTEX"};
    db::TDataSource _org_auth{&res_ORG_AUTH, "_org_auth"};
    db::TDataSource _unit{&res_UNIT, "_unit"};
    db::TDataSource _officical{&officical, "_officical"};
    db::TDataSource _acft_restr_org{&acft_restr_org, "_acft_restr_org"};
    db::TDataSource _acft_org{&acft_org, "_acft_org"};
    db::TDataSource _I_AIRCRAFT{&I_AIRCRAFT, "_I_AIRCRAFT"};
    db::TDataSource _aircraft_acn{&I_ACFT_ACN, "_aircraft_acn"};
    db::TDataSource _fl_class{&fl_class, "_fl_class"};
    db::TDataSource _adhp_acft_usage{&adhp_acft_usage, "_adhp_acft_usage"};
    db::TDataSource _acft_meteo{&acft_meteo, "_acft_meteo"};
    db::TDataSource _O_SIGN_PT{&O_SIGN_PT, "_O_SIGN_PT"};
    db::TDataSource _rte_pnt{&rte_pnt, "_rte_pnt"};
    db::TDataSource _O_ENROUTE{&O_ENROUTE, "_O_ENROUTE"};
    db::TDataSource _O_AIRSPACE{&O_AIRSPACE, "_O_AIRSPACE"};
    db::TDataSource _O_ADHP{&O_ADHP, "_O_ADHP"};
    db::TDataSource _catalog_list{&catalog_list, "_catalog_list"};
    db::TDataSource _population{&population, "_population"};
    db::TDataSource _global{&global, "_global"};
    db::TDataSource _SrcInfo{&SrcInfo, "_SrcInfo"};
    db::TDataSource _TIMETABLE{&TIMETABLE, "_TIMETABLE"};
    db::TDataSource _RTESEG_SIGN_PNT{&RTESEG_SIGN_PNT, "_RTESEG_SIGN_PNT"};
    db::TDataSource _ENR_from_PNT{&ENR_from_PNT, "_ENR_from_PNT"};
    db::TDataSource _O_RTE_SEG{&O_RTE_SEG, "_O_RTE_SEG"};
    db::TDataSource _spc_serv{&spc_serv, "_spc_serv"};
    db::TDataSource _ATS_ORG_AUTH{&ATS_ORG_AUTH, "_ATS_ORG_AUTH"};
    db::TDataSource _adhp_serv{&adhp_serv, "_adhp_serv"};
    db::TDataSource _AD_POINT{&AD_POINT, "_AD_POINT"};
    db::TDataSource _runways{&runways, "_runways"};
    db::TDataSource _DIR{&DIR, "_DIR"};
    db::TDataSource _lk_twy{&lk_twy, "_lk_twy"};
    db::TDataSource _lk_apron{&lk_apron, "_lk_apron"};
    db::TDataSource _lk_gate{&lk_gate, "_lk_gate"};
    db::TDataSource _out_surface_brd{&out_surface_brd, "_out_surface_brd"};
    db::TDataSource _ad_objects{&ad_surf_objects, "_ad_objects"};
    db::TDataSource _lgsys_borders{&lgsys_borders, "_lgsys_borders"};
    db::TDataSource _MSA_OBJECT{&MSA_OBJECT, "_MSA_OBJECT"};
    db::TDataSource _ad_obst_vertex{&ad_obst_vertex, "_ad_obst_vertex"};
    db::TDataSource _rwyproc{&rwyproc, "_rwyproc"};
    db::TDataSource _HoldPoint{&HoldPoint, "_HoldPoint"};
    db::TDataSource _HOLD_STAR{&HOLD_STAR, "_HOLD_STAR"};
    db::TDataSource _o_obstacle{&o_obstacle, "_o_obstacle"};
    db::TDataSource _o_obstacle_constr{&o_obstacle_constr, "_o_obstacle_constr"};
    db::TDataSource _obstacle_vertex{&obstacle_vertex, "_obstacle_vertex"};
    db::TDataSource _restr_org_auth{&restr_org_auth, "_restr_org_auth"};

    // The hemisphere menus of the coordinate editors: items SLAT "Ю.Ш.", NLAT "С.Ш." and ELNG
    // "В.Д.", WLNG "З.Д."; the entry forms rename the items "tu_"/"td_" + the field component
    // (dataset name and field name) while an editor is entered.
    QMenu* _WordSideLat() const { return mWordSideLat.get(); }
    QMenu* _WordSideLng() const { return mWordSideLng.get(); }
    // Sets the sign of the field the item names: south and west for "Ю.Ш." and "З.Д.".
    void OnChangeWordlSiteClick(QAction* item);

    // The pictures of the point types, by the indexes of PointImages.h.
    ui::ImageList PointList{kPointImageSize, kPointImageSize};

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
    // The plane of the task's map document, which the plane geometry converts through; the task
    // binds it to the document it shows (TQveGevTask::ChangeData).
    MapPlane DocumentPlane;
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
    void defineCatalogue();
    void defineTables();
    void defineQueries();
    void defineOutputQueries();
    void defineCalculatedFields();
    void defineLookupFields();
    void bindCatalogueHandlers();
    db::TDataSource* sourceNamed(const std::string& name);
    void sendInputState(WPARAM code, LPARAM state) const;
    bool routeDesigInClass(const std::string& desig, int desigClass) const;
    void defineLookupQueries();
    void defineRegionLists();
    void createHemisphereMenus();
    void loadUnionRegions();
    void openRegionLists(const std::string& regionCode);
    void loadUnitLists();
    void loadCodeLists();
    void buildFieldDump();
    void hookTextFields(db::TPSQLTable& table);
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

// Switches the filter of an open, filtered table off and on, so that it applies again.
void RefilterTable(db::TPSQLTable& table);
// The same for an open query.
void RefilterQuery(db::TPSQLQuery& query);
