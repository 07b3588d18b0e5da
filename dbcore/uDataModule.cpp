/*
 * Sets up the shared database module and runs its working state. Construction registers the
 * datasets in a list and gives the look-up queries their SQL without needing a connection; once
 * connected, OpenLookups fills the region lists, code lists and default unit ids, then hooks
 * handlers onto the registered datasets. Most catalogue reads share the scratch query FQuery, so
 * each step must finish with it before the next one sets new SQL. The setters for region,
 * precision and planned rows store a value and then make the affected datasets apply it again.
 * Insert and text handlers installed here later work from that stored state.
 */
#include "uDataModule.h"

#include "Codec.h"
#include "DomainLoader.h"
#include "SqlCleared.h"
#include "uTaskContext.h"

#include <QAction>
#include <QActionGroup>
#include <QDate>
#include <QMenu>

#include <algorithm>
#include <cctype>

namespace {

// "1:UOM_ELEV ..." gives each unit domain its kind (the digit before the colon).
constexpr const char* kUnitKinds = "1:UOM_ELEV 2:UOM_DIST_VER 3:UOM_DIST_HORZ 4:UOM_SPEED 5:UOM_DUR 6:CODE_DATUM ";

// The availability codes whose ids the segment look-up takes, with its parameter names.
constexpr std::array<std::pair<const char*, const char*>, 7> kAvailability = {{
    {"c1", "CDR1"}, {"c2", "CDR2"}, {"c3", "CDR3"}, {"G", "GAT"}, {"O", "OAT"}, {"V", "VFR"}, {"C", "CAT"}}};

// The table name as information_schema spells it: a quoted name keeps its case, a plain one folds.
std::string catalogTableName(const std::string& designed) {
    // A quoted name loses its quotes and keeps its case: "CATALOG" in quotes gives CATALOG. A
    // plain name such as public.Ad_Hp is lowered and loses its schema, giving ad_hp. The size test
    // stops a lone quote character from counting as both the opening and the closing one.
    if (designed.size() >= 2 && designed.front() == '"' && designed.back() == '"')
        return designed.substr(1, designed.size() - 2);
    std::string name = designed;
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool isStringField(const db::TField& f) { return f.DataType() == db::ftString || f.DataType() == db::ftFixedChar; }

db::TDateTime today() {
    const QDate d = QDate::currentDate();
    return db::encodeDate(d.year(), d.month(), d.day());
}

} // namespace

// Needs no open connection. Components are registered before the catalogue is defined, and since
// RegisterDataSet ignores repeats, the order of registerComponents stands for the datasets it
// lists.
TDM::TDM(QObject* parent) : QObject(parent), WorkDate(today()) {
    // Until the operator connects, the connection names nothing.
    DB.setDatabaseName("");
    DB.setHost("");
    DB.setUserName("");
    DB.setUserPassword("");
    DB.setCharSet("UTF8");
    defineRegionLists();
    defineLookupQueries();
    registerComponents();
    defineCatalogue();
    createHemisphereMenus();
    // Images are added in index order because callers pick a picture by its point image index, so
    // the loop must not skip or reorder entries.
    for (int i = 0; i < kPointImageCount; ++i) PointList.Add(DrawPointImage(i, PointList.Width(), PointList.Height()));
}

TDM::~TDM() = default;

// Holds plain pointers without owning them, so a registered dataset has to outlive its use through
// this list. A second registration of the same object is ignored and keeps its first position.
void TDM::RegisterDataSet(db::TDataSet& dataSet) {
    if (std::find(mDataSets.begin(), mDataSets.end(), &dataSet) == mDataSets.end()) mDataSets.push_back(&dataSet);
}

void TDM::registerComponents() {
    // The element type is spelled out because the list mixes tables and queries, from which no
    // common type could be deduced. Later passes tell the two apart with dynamic_cast.
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{
             &catalog, &GEO_BORDER, &geo_border_select, &FBorder, &FQueryCDR, &FRtePnt, &FAdHp, &FAcftReg, &r_catalog,
             &r_rwy_dir, &r_fato_dir, &r_twy_hold_pos, &r_apron, &r_gate, &r_obstname, &r_twy, &O_SIGN_PT, &I_SIGN_PT,
             &rte_pnt, &O_ENROUTE, &I_ENROUTE, &O_AIRSPACE, &I_AIRSPACE, &O_ADHP, &I_ADHP, &I_SID, &I_STAR, &I_IAP,
             &I_HOLD, &I_OBSTACLE, &FQuery, &FQuery2})
        RegisterDataSet(*ds);
    I_SIGN_PT.setTableName("significant_point");
    I_ENROUTE.setTableName("en_route_rte");
    I_AIRSPACE.setTableName("airspace");
    I_ADHP.setTableName("ad_hp");
    I_OBSTACLE.setTableName("obstacle");
    I_HOLD.setTableName("holding_procedure");
    I_SID.setTableName("sid");
    I_STAR.setTableName("star");
    I_IAP.setTableName("iap");
}

void TDM::defineRegionLists() {
    catalog.setSql(R"(SELECT * FROM "CATALOG" WHERE valid<>'N')");
    // Both queries show the same columns but keep separate cursors, so choosing a row in
    // geo_border_select does not move GEO_BORDER. The _text column has no database source;
    // GeoBorderGetText supplies its text.
    for (db::TPSQLQuery* list : {&GEO_BORDER, &geo_border_select}) {
        for (const char* column : {"id", "txt_code", "txt_name", "avia_code", "world_region"}) list->addField(column);
        list->addField("_text", db::fkCalculated, db::ftString).OnGetText = {this, &TDM::GeoBorderGetText};
    }
}

void TDM::defineLookupQueries() {
    FBorder.setSql(R"(SELECT world_region, txt_name, txt_code FROM "GEO_BORDER" WHERE id=:id)");
    FRtePnt.setSql("SELECT id, point_type, txt_name FROM significant_point WHERE id=:id");
    for (const char* column : {"id", "point_type", "txt_name"}) FRtePnt.addField(column);   // point_type gets its text
    FAdHp.setSql("SELECT id, txt_name FROM ad_hp WHERE id=:id");
    FAcftReg.setSql("SELECT id, register_nr FROM aircraft_register WHERE id=:id");
    r_catalog.setSql(R"(SELECT txt_name, txt_code FROM "CATALOG" WHERE id=:id)");
    r_rwy_dir.setSql("SELECT txt_desig FROM rwy_direction WHERE id=:id");
    r_fato_dir.setSql("SELECT txt_desig FROM fato_direction WHERE id=:id");
    // Here :id is the centre line point, not the holding position's own key, so several rows can
    // match. ORDER BY id makes the first row predictable.
    r_twy_hold_pos.setSql("SELECT txt_marking FROM twy_holding_position WHERE twy_cline_pt=:id AND valid<>'N' ORDER BY id");
    r_apron.setSql("SELECT txt_name FROM apron WHERE id=:id");
    r_gate.setSql("SELECT txt_desig FROM gate_stand WHERE id=:id");
    r_obstname.setSql("SELECT txt_name FROM obstacle WHERE id=:id");
    r_twy.setSql("SELECT txt_desig FROM twy WHERE id=:id");
    // One column per availability code, the code's id where a valid use row of the segment carries it.
    std::string sql = "SELECT ";
    // Builds one sub-select per code, so i = 0 yields "... code_rte_avbl=:c1) AS avbl1" and i = 1
    // adds a comma and avbl2. An aggregate without GROUP BY returns one value even with no match,
    // so the query yields a single row with null for each absent code.
    for (std::size_t i = 0; i < kAvailability.size(); ++i) {
        const std::string param = kAvailability[i].first;
        sql += std::string(i ? ", " : "") + "(SELECT max(code_rte_avbl) FROM rte_seg_use WHERE segment=:id AND valid<>'N' " +
               "AND code_rte_avbl=:" + param + ") AS avbl" + std::to_string(i + 1);
    }
    FQueryCDR.setSql(sql);
}

void TDM::createHemisphereMenus() {
    // Each menu has no parent and is owned by its unique_ptr; its actions and the group belong to
    // the menu and go with it. A QActionGroup is exclusive by default, so checking one hemisphere
    // unchecks the other.
    const auto menu = [this](std::initializer_list<std::pair<const char*, const char*>> items) {
        auto m = std::make_unique<QMenu>();
        auto* group = new QActionGroup(m.get());
        for (const auto& [name, caption] : items) {
            QAction* item = m->addAction(QString::fromUtf8(caption));
            item->setObjectName(name);
            item->setCheckable(true);
            group->addAction(item);
            connect(item, &QAction::triggered, this, [this, item] { OnChangeWordlSiteClick(item); });
        }
        return m;
    };
    mWordSideLat = menu({{"SLAT", "Ю.Ш."}, {"NLAT", "С.Ш."}});
    mWordSideLng = menu({{"ELNG", "В.Д."}, {"WLNG", "З.Д."}});
}

// ---- Connection and look-ups ---------------------------------------------------------------------

bool TDM::AnyAerodromeInRegion() {
    if (!DB.Connected()) return false;   // no aerodrome table to look in
    const SqlCleared cleared(FQuery);
    // Both 0 and AllRegionsId mean no restriction, so the border condition is left out. LIMIT 1 is
    // enough because only the existence of a row matters.
    if (RegionId == 0 || RegionId == AllRegionsId) {
        FQuery.setSql("SELECT id FROM public.ad_hp LIMIT 1");
    } else {
        FQuery.setSql("SELECT id FROM public.ad_hp WHERE border=:brd LIMIT 1");
        FQuery.ParamByName("brd").setAsInteger(RegionId);
    }
    FQuery.Open();
    const bool any = !FQuery.IsEmpty();
    FQuery.Close();
    return any;
}

void TDM::CloseConnection() { DB.Close(); }

// An open geo_border_select serves as the mark that loading was done. The order counts:
// SetCoordPrecision and buildFieldDump hook the registered datasets, and the steps that borrow
// FQuery run one after another.
void TDM::OpenLookups(const std::string& regionCode) {
    if (geo_border_select.Active()) return;
    loadUnionRegions();
    InputWindow = nullptr;
    catalog.Open();
    openRegionLists(regionCode);
    loadUnitLists();
    loadCodeLists();
    SetCoordPrecision(0);
    buildFieldDump();
    LoadRegionCache(FQuery);
    setAvailabilityParams();
}

void TDM::loadUnionRegions() {
    // Union regions are read once and kept, so a reconnect does not append them a second time.
    if (!UnionRegions.empty()) return;
    const SqlCleared cleared(FQuery);
    FQuery.setSql(R"(SELECT id, world_region FROM "GEO_BORDER" WHERE position('@' in world_region) > 0)");
    FQuery.Open();
    for (FQuery.First(); !FQuery.Eof(); FQuery.Next()) {
        // Letter is the first character of the trimmed world_region.
        const std::string region = FQuery.Fields(1).AsTrimmed() + " ";
        UnionRegions.push_back({region[0], FQuery.Fields(0).AsInteger()});
    }
    FQuery.Close();
}

void TDM::openRegionLists(const std::string& regionCode) {
    const std::string sql = R"(SELECT id, txt_code, txt_name, avia_code, world_region FROM "GEO_BORDER" ORDER BY world_region)";
    GEO_BORDER.Close();
    GEO_BORDER.setSql(sql);
    GEO_BORDER.Open();
    geo_border_select.setSql(sql);
    geo_border_select.Open();
    geo_border_select.Last();
    geo_border_select.First();
    // With no regions there is no row to take an id from, so RegionId and the region filters stay
    // as they were.
    if (geo_border_select.IsEmpty()) return;
    // The partial key lets a short code match a longer world_region that begins with it. The
    // region is then taken from whichever row is current.
    geo_border_select.Locate("world_region", db::Variant(regionCode), db::loPartialKey);
    SetRegion(geo_border_select.FieldByName("id").AsInteger());
}

void TDM::loadUnitLists() {
    for (const auto& [list, domain] : {std::pair{dlFreq, "UOM_FREQ"}, {dlDistHorz, "UOM_DIST_HORZ"},
                                       {dlDistVer, "UOM_DIST_VER"}, {dlElev, "UOM_ELEV"}, {dlSpeed, "UOM_SPEED"},
                                       {dlDur, "UOM_DUR"}})
        LoadDomain(FQuery, domain, DomainLists[list], true);
    // Kinds count from 1 and array slots from 0, hence the - 1: ukSpeed is 4 and its KMH id goes
    // to slot 3. The lists must be loaded first, since DomainId searches them; a missing code
    // gives -1.
    DefaultUnits[ukElev - 1] = DomainId("M", DomainLists[dlElev]);
    DefaultUnits[ukDistVer - 1] = DomainId("M", DomainLists[dlDistVer]);
    DefaultUnits[ukDistHorz - 1] = DomainId("M", DomainLists[dlDistHorz]);
    DefaultUnits[ukSpeed - 1] = DomainId("KMH", DomainLists[dlSpeed]);
    DefaultUnits[ukDur - 1] = DomainId("MIN", DomainLists[dlDur]);
}

void TDM::loadCodeLists() {
    // Turns a null query result into a plain number, so LightModeNone becomes -1 when the code is
    // absent. The holding and unit types below stay variants and can remain null.
    const auto idOr = [](const db::Variant& id, std::int32_t absent) { return id.isNull() ? absent : std::int32_t(id.toInt64()); };
    LightModeNone = idOr(QueryDomainId(FQuery, "CODE_LIGHT_MODE", "0"), -1);
    for (const auto& [list, domain] :
         {std::pair{dlProcPath, "CODE_TYPE_PROC_PATH"}, {dlPhaseProc, "CODE_PHASE_PROC"}, {dlSpaceType, "CODE_TYPE_AS"},
          {dlSpaceClass, "CODE_CLASS_AS"}, {dlStrength, "CODE_STRENGTH_SFC"}, {dlAddressType, "CODE_TYPE_ADDRESS"},
          {dlMilOps, "CODE_TYPE_MIL_OPS"}, {dlAdHpType, "CODE_TYPE_AD_HP"}, {dlSurfaceStatus, "CODE_STS_SFC"},
          {dlNgeaClass, "CODE_NGEA_CLASS"}, {dlDatum, "CODE_DATUM"}})
        LoadDomain(FQuery, domain, DomainLists[list], true);
    // Unlike the other units, a missing WGS code is stored as 0, meaning no default, so readers of
    // DefaultDatum do not meet -1 from here.
    const int wgs = DomainId("WGS", DomainLists[dlDatum]);
    DefaultUnits[ukDatum - 1] = wgs == -1 ? 0 : wgs;
    LoadDomain(FQuery, "CODE_OBSTACLE_PATTERN", DomainLists[dlObstaclePattern], true);
    LoadDomain(FQuery, "CODE_YES_NO", DomainLists[dlYesNo], true);
    YesId = DomainId("Y", DomainLists[dlYesNo]);
    HoldEnrType = QueryDomainId(FQuery, "CODE_TYPE_HOLD_PROC", "ENR");
    HoldTerType = QueryDomainId(FQuery, "CODE_TYPE_HOLD_PROC", "TER");
    // Three position domains go into the one dlPosition list, with true passed for the first load
    // and false for the two that follow; keep them in this order.
    LoadDomain(FQuery, "CODE_PSN_TWY", DomainLists[dlPosition], true);
    LoadDomain(FQuery, "CODE_PSN_TLOF", DomainLists[dlPosition], false);
    LoadDomain(FQuery, "CODE_PSN_RWY", DomainLists[dlPosition], false);
    MetUnitType = QueryDomainId(FQuery, "CODE_TYPE_UNIT", "MET");
    FQuery.clearSql();
}

// Can run again after a reconnect, so the old map is set aside first: it is the one place that
// still knows each table's own insert handler once the defaults have replaced it.
void TDM::buildFieldDump() {
    const TFieldDump previous = std::move(FieldDump);
    FieldDump.clear();
    const db::TDataSetNotifyEvent defaults{this, &TDM::DefaultUnitsAfterInsert};
    const SqlCleared cleared(FQuery);
    // This SQL stays set for the whole loop; unitKindOfField only changes the parameters and
    // reopens the query for each candidate column. Nothing inside the loop may reuse FQuery for
    // other SQL.
    FQuery.setSql("SELECT domain_name FROM information_schema.column_domain_usage WHERE table_schema='public' and "
                  "table_name=:table and column_name=:column ");
    for (db::TDataSet* ds : mDataSets) {
        auto* table = dynamic_cast<db::TPSQLTable*>(ds);
        if (!table) continue;
        // The code rows and the meteorological units fill their own defaults; their texts are typed as any.
        if (table == &I_CATALOG || table == &unitADMET) {
            hookTextFields(*table);
            continue;
        }
        // Tables with fato_ in their name get neither unit defaults nor text hooks and have no map
        // entry. A table named just fato lacks the underscore and is processed.
        if (table->TableName().find("fato_") != std::string::npos) continue;
        TTableInfo info{table->TableName(), table, table->AfterInsert, {}};
        // Without this test a second run would record DefaultUnitsAfterInsert as the table's own
        // handler, and the first insert would then call itself without end.
        if (info.AfterInsert == defaults) {
            // Installed by an earlier run: keep the table's own handler noted then.
            const auto it = std::find_if(previous.begin(), previous.end(),
                                         [&](const TTableInfo& t) { return t.Table == table; });
            info.AfterInsert = it == previous.end() ? db::TDataSetNotifyEvent() : it->AfterInsert;
        }
        table->AfterInsert = defaults;
        const std::string catalogName = catalogTableName(table->TableName());
        hookTextFields(*table);
        // The map stores field positions, not names, so adding or reordering a table's fields
        // afterwards makes the entry stale until the map is rebuilt.
        for (int i = 0; i < table->FieldCount(); ++i)
            if (const std::uint8_t kind = unitKindOfField(catalogName, table->Fields(i).FieldName()))
                info.Fields.push_back({i, kind});
        FieldDump.push_back(std::move(info));
    }
}

void TDM::hookTextFields(db::TPSQLTable& table) {
    for (int i = 0; i < table.FieldCount(); ++i) {
        db::TField& field = table.Fields(i);
        // Only fields without a handler are hooked, so a more specific OnSetText bound earlier
        // survives and a repeated run changes nothing.
        if (isStringField(field) && !field.OnSetText) field.OnSetText = {this, &TDM::SetTextToDb};
    }
}

std::uint8_t TDM::unitKindOfField(const std::string& table, const std::string& column) {
    const std::string upper = dbcore::upperAscii(column);
    // This cheap name test avoids a catalogue query for columns that cannot hold a unit or datum.
    // Kind 0 means no default applies.
    if (upper.rfind("UOM_", 0) != 0 && upper != "CODE_DATUM") return 0;
    FQuery.ParamByName("table").setAsString(table);
    FQuery.ParamByName("column").setAsString(column);
    FQuery.Open();
    const std::string domain = FQuery.IsEmpty() ? std::string() : dbcore::upperAscii(FQuery.Fields(0).AsTrimmed());
    FQuery.Close();
    const std::string kinds = kUnitKinds;
    // The colon and the trailing space force a whole-name match. For UOM_SPEED the match starts at
    // the colon after 4, so the preceding character gives kind 4. A domain outside the list gives
    // 0.
    const auto pos = kinds.find(":" + domain + " ");
    if (domain.empty() || pos == std::string::npos || pos == 0) return 0;
    return std::uint8_t(kinds[pos - 1] - '0');
}

void TDM::setAvailabilityParams() {
    TZevuDomain availability;
    LoadDomain(FQuery, "CODE_RTE_AVBL", availability, true);
    // Binds the seven code ids once per opening, leaving :id as the one parameter still to set
    // before a segment look-up.
    for (const auto& [param, code] : kAvailability) FQueryCDR.ParamByName(param).setAsInteger(DomainId(code, availability));
}

// The comparison is exact, including case and quotes. When several components show one table, the
// first registered one is returned.
int TDM::FieldDumpIndex(const std::string& tableName) const {
    for (std::size_t i = 0; i < FieldDump.size(); ++i)
        if (FieldDump[i].TableName == tableName) return int(i);
    return -1;
}

void TDM::DefaultUnitsAfterInsert(db::TDataSet& dataSet) {
    // By the component, not its table name: two components of one table keep their own handlers.
    const auto entry = std::find_if(FieldDump.begin(), FieldDump.end(),
                                    [&](const TTableInfo& t) { return t.Table == &dataSet; });
    if (entry == FieldDump.end()) return;
    const TTableInfo& info = *entry;
    for (const TUnitField& unit : info.Fields) {
        // Guards against a stored position that lies past the end of a field list that has since
        // become shorter.
        if (unit.FieldIndex >= dataSet.FieldCount()) continue;
        db::TField& field = dataSet.Fields(unit.FieldIndex);
        const std::int32_t id = DefaultUnits[std::size_t(unit.Kind - 1)];
        // 0 is no default; -1 is a code missing from its list and names no "CATALOG" row.
        if (field.FieldKind() == db::fkData && id > 0) field.setAsInteger(id);
    }
    // Called last, so the table's own handler sees the unit defaults and can overwrite them.
    info.AfterInsert(dataSet);
}

// ---- Region, precision, planned rows -------------------------------------------------------------

void TDM::SetRegion(std::int32_t id) {
    // Without a connection only the region id changes; the filter lists keep their contents and no
    // table is touched.
    if (!DB.Connected()) {
        RegionId = AllRegionsId;
        return;
    }
    RegionId = id;
    const TIntegerArray regions = id == 0 ? TIntegerArray{} : TIntegerArray{id};
    for (auto [table, list] : {std::pair{&I_SIGN_PT, &PointFilter.Regions}, {&I_AIRSPACE, &SpaceFilter.Regions},
                               {&I_ADHP, &AdHpFilter.Regions}, {&I_OBSTACLE, &ObstacleFilter.Regions}}) {
        // The filter is off while its region list changes, and switching it on applies the new
        // list. RegionId is already set by then because the table filters consult it as well. Each
        // of these tables ends up filtered, whatever its state before.
        table->setFiltered(false);
        *list = regions;
        table->setFiltered(true);
    }
    RouteFilter.Regions = regions;
}

void TDM::SetCoordPrecision(std::uint8_t decimals) {
    // An unchanged precision returns early, but 255 goes through so the masks can be rebuilt after
    // a hemisphere change. The initial CoordPrecision is also 255, which lets the first call with
    // 0 do its work.
    if (decimals != 255 && decimals == CoordPrecision) return;
    if (decimals != 255) CoordPrecision = decimals;
    // Values outside 1 to 4, including the unset 255, give whole seconds.
    const int places = CoordPrecision >= 1 && CoordPrecision <= 4 ? CoordPrecision : 0;
    CoordDecimals = places ? "." + std::string(std::size_t(places), '0') : std::string();
    // With two decimals and no hemisphere fixed, the latitude mask is 00°00'00.00">!L, where L
    // stands for a letter to type. With N fixed it ends in "N instead.
    const auto ending = [&](char hemisphere) {
        return CoordDecimals + "\"" + (hemisphere == ' ' ? std::string(">!L") : std::string(1, hemisphere));
    };
    LatMask = "00°00'00" + ending(LatHemisphere);
    // LatHemisphere decides for both masks: while it is blank, the longitude mask also asks for a
    // letter, whatever LongHemisphere holds.
    LongMask = "000°00'00" + ending(LatHemisphere == ' ' ? ' ' : LongHemisphere);
    hookCoordinateFields();
}

// Fields copy the mask text, so this has to run after each change of LatMask or LongMask. Query
// fields get only the display handler; table fields also get the mask and the edit handler.
void TDM::hookCoordinateFields() {
    for (db::TDataSet* ds : mDataSets) {
        const bool table = dynamic_cast<db::TPSQLTable*>(ds) != nullptr;
        for (int i = 0; i < ds->FieldCount(); ++i) {
            db::TField& field = ds->Fields(i);
            if (field.FieldName().rfind("geo_", 0) != 0) continue;
            field.OnGetText = {this, &TDM::CoordGetText};
            if (!table) continue;
            if (field.FieldName().find("_lat") != std::string::npos) {
                field.EditMask = LatMask;
            } else {
                field.EditMask = LongMask;
                // Tag 1 marks a longitude for the coordinate text code; latitude fields are left
                // at their existing tag.
                field.Tag = 1;
            }
            field.OnSetText = {this, &TDM::CoordSetText};
        }
    }
}

void TDM::SetViewPlanned(bool flag) {
    // While disconnected the flag is not even stored, so the choice has to be made again after
    // connecting.
    if (!DB.Connected() || flag == ViewPlanned) return;
    ViewPlanned = flag;
    for (db::TPSQLTable* table : {&I_SIGN_PT, &I_ENROUTE, &I_AIRSPACE, &I_ADHP, &I_HOLD, &I_SID, &I_STAR, &I_IAP})
        RefilterTable(*table);
    for (db::TPSQLQuery* query : {&O_SIGN_PT, &O_ENROUTE, &O_AIRSPACE, &O_ADHP, &rte_pnt}) RefilterQuery(*query);
}

int TDM::DeleteRecord(db::TDataSet& dataSet, const std::string& name) {
    if (win::MessageBox(InputWindow, "Удалить " + name, ProductTitle.Ru, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        dataSet.Delete();
        dataSet.Refresh();
        // Flipping the filter twice restores its original state and makes the dataset apply it
        // again to the refreshed rows, whether it was on or off.
        dataSet.setFiltered(!dataSet.Filtered());
        dataSet.setFiltered(!dataSet.Filtered());
    }
    return dataSet.RecordCount();
}

std::string TDM::ToDbCharset(const std::string& text) const {
    // Only a WIN1251 connection needs conversion; under the UTF8 setting made by the constructor
    // the text passes unchanged.
    return DB.CharSet() == "WIN1251" ? win::utf8ToCp1251(text) : text;
}

void TDM::SetTextToDb(db::TField& sender, const std::string& text) { sender.setAsString(ToDbCharset(text)); }

void TDM::inputError(const std::string& text) const {
    win::MessageBox(InputWindow, text, ProductTitle.Ru, MB_OK | MB_ICONERROR);
}

void RefilterTable(db::TPSQLTable& table) {
    // An unfiltered table is left alone, so this cannot switch a filter on by accident.
    if (!table.Active() || !table.Filtered()) return;
    table.setFiltered(false);
    table.setFiltered(true);
}

void RefilterQuery(db::TPSQLQuery& query) {
    if (!query.Active()) return;
    // Unlike the table version, this also acts on an unfiltered query: it is filtered for a moment
    // and then returns to its earlier state.
    const bool filtered = query.Filtered();
    query.setFiltered(!filtered);
    query.setFiltered(filtered);
}
