// The record filters of the lists, the defaults of new rows, the checks around posts and the
// WM_INPUTSTATE notices of the data module.
#include "uDataModule.h"

#include "FieldText.h"
#include "GeoidMagVar.h"
#include "SqlCleared.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QString>

#include <cmath>
#include <string_view>


namespace {

// The notice of each dataset that sends one: ":" + upper-cased component name + " ".
constexpr const char* kNoticeCodes =
    "02:I_ENROUTE 03:I_RTE_CDR 04:I_AIRSPACE 05:I_SPC_VERTEX 06:I_SPC_CLINE 08:I_ADHP 10:I_OBSTACLE 11:I_CONSTR_TIME "
    "12:I_SID 12:I_STAR 12:I_IAP 12:RUNWAYS 13:I_HOLD 21:HOLDPOINT 14:RWY 15:ADDRESS 16:RUDDERING 17:SURFACE_BRD 18:ILS "
    "19:MLS 20:RWYPROC 30:UDF 50:CATALOG_LIST 51:CATALOG 60:RWY_METEO 61:ACFT_METEO 62:UNITADMET 63:SPECNAV_SYS ";

// Sent by I_CATALOGAfterInsert with state 1. It stands apart from kNoticeCodes because an insert
// raises it, not a move to another row.
constexpr WPARAM kNewCatalogRow = 52;

// Texts upper-cased letter by letter, Cyrillic included; the filter records hold them so.
QString upperOf(const db::TField& field) { return QString::fromStdString(field.AsString()).toUpper(); }
// The column text is upper-cased before the search but the part is not, so the filter records must
// already hold upper-case text or nothing matches.
bool contains(const QString& text, const std::string& part) { return text.contains(QString::fromStdString(part)); }
bool contains(const db::TField& field, const std::string& part) { return contains(upperOf(field), part); }

// A text filter on a column, and failing that, with alternative names on, on its other column.
bool columnContains(const db::TDataSet& ds, const char* column, const char* altColumn, const std::string& part,
                    bool altNames) {
    if (contains(ds.FieldByName(column), part)) return true;
    // The second column is read only when the first fails and altNames is on, so a dataset without
    // it works as long as alternative names stay off.
    return altNames && contains(ds.FieldByName(altColumn), part);
}

int indexOf(const db::TDataSet& ds, const char* column) { return ds.FieldByName(column).Index(); }

// InRegionList takes this as its tableFlag: tables let RegionId decide first, other datasets go by
// the region list alone.
bool isTable(const db::TDataSet& ds) { return dynamic_cast<const db::TPSQLTable*>(&ds) != nullptr; }

// The number of a column, a fallback when it is empty or not a number.
int numberOr(const db::TField& field, int fallback) {
    const auto n = dbcore::valueNumber(field.Value());
    // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    return n ? int(std::trunc(*n)) : fallback;
}

bool startsWith(const std::string& text, std::string_view head) { return text.rfind(head, 0) == 0; }

// The first character of the trimmed column followed by a blank: blank for an empty column.
char firstChar(const db::TField& field) { return (field.AsTrimmed() + " ")[0]; }

bool isNotEmpty(const db::TDataSet& ds) { return ds.Active() && !ds.IsEmpty(); }

// The current id of a dataset, 0 when it is closed or empty.
db::Variant currentId(const db::TDataSet& ds) {
    // The state is tested before the id is read, so callers may ask about a closed dataset. They
    // get a null Variant then, which currentIdOr0 turns into 0.
    return ds.Active() && !ds.IsEmpty() ? ds.FieldByName("id").Value() : db::Variant();
}
int currentIdOr0(const db::TDataSet& ds) {
    const db::Variant id = currentId(ds);
    return id.isNull() ? 0 : int(id.toInt64());
}

// An empty column equals no id, not even 0, so a negated test lets rows with an empty column
// through.
bool equalsId(const db::TField& field, int id) { return !field.IsNull() && field.AsInteger() == id; }

// The rows of a dataset other than the one being inserted, which is already among the shown rows.
int rowsBesideNew(const db::TDataSet& ds) { return ds.RecordCount() - (ds.State() == db::dsInsert ? 1 : 0); }

} // namespace

// ---- Shared tests --------------------------------------------------------------------------

bool TDM::IsRowValid(const db::TDataSet& dataSet, int statusIdx, int fromIdx, int tillIdx) const {
    // An index of -1 switches its test off. The status test also needs ViewPlanned, and the date
    // test needs both date columns, so a caller giving just one gets no date check.
    if (dataSet.FieldByName("valid").AsTrimmed() != "Y") return false;
    // Planned rows shown: only the working ones ("W") pass, as the lists expect.
    if (statusIdx != -1 && ViewPlanned && firstChar(dataSet.Fields(statusIdx)) != 'W') return false;
    if (fromIdx == -1 || tillIdx == -1) return true;
    // Both ends count as whole days: a row from 10.25 till 12.75 becomes 10 till 12 and still
    // passes on day 12. WorkDate itself is not floored, so the last day counts only while WorkDate
    // carries no time of day.
    const double from = std::floor(dataSet.Fields(fromIdx).AsDateTime());
    const double till = std::floor(dataSet.Fields(tillIdx).AsDateTime());
    return from <= WorkDate && till >= WorkDate;
}

bool TDM::InRegionList(const db::Variant& value, const TIntegerArray& list, bool tableFlag) const {
    // For a table, a RegionId of 0 or AllRegionsId passes every row and the list is not read. For
    // other datasets the start value is whether the row has no region, and that stands only when
    // the list is empty.
    bool result = tableFlag ? RegionId == AllRegionsId || RegionId == 0 : value.isNull();
    if (!(tableFlag && result)) {
        for (const std::int32_t entry : list) {
            // Each entry overwrites the result, so a row without a region passes a non-empty list
            // only through AllRegionsId: the list {5} turns it away.
            result = entry == AllRegionsId || (!value.isNull() && value.toInt64() == entry);
            if (result) break;
        }
    }
    // A second chance for rows the list refused: a region also passes when UnionRegions gives it
    // the first letter of DefaultRegionCode. Later letters of that code play no part, and a row
    // without a region cannot pass here.
    if (!result && !DefaultRegionCode.empty() && !value.isNull()) {
        for (const TUnionReg& u : UnionRegions)
            if (u.Letter == DefaultRegionCode[0] && u.Id == value.toInt64()) return true;
    }
    return result;
}

bool TDM::InLevelBand(std::int32_t lowerM, std::int32_t upperM, int band) {
    // Bands 1 to 3 test for overlap, so one row can belong to several. With LevelG1 at 3000 and
    // LevelUp at 8000, a row from 2000 to 9000 passes all three. Band 4 looks at the lower limit
    // alone, and other numbers filter nothing.
    switch (band) {
    case 1: return upperM > LevelLimits.LevelUp;
    case 2: return upperM > LevelLimits.LevelG1 && lowerM < LevelLimits.LevelUp;
    case 3: return lowerM < LevelLimits.LevelG1;
    case 4: return lowerM >= LevelLimits.LevelG2;
    default: return true;
    }
}

std::int32_t TDM::PointTypeOfIndex(std::int32_t index) {
    constexpr std::int32_t kTypes[] = {0, 1, 2, 3, 4, 8, 16, 17, 34, 32};
    // The index is a list position, not a type: 5 gives type 8 and 8 gives type 34. The range test
    // keeps the lookup inside the table; anything outside gives 0.
    return index >= 1 && index <= 9 ? kTypes[index] : 0;
}

// ---- Record filters --------------------------------------------------------------------------

void TDM::InputPointFilterRecord(db::TDataSet& ds, bool& accept) {
    const TPointFilter& f = PointFilter;
    // The tests run from left to right and stop at the first failure. A PointType of 0 or an empty
    // Name switches its own test off, while validity and region are tested for each row.
    accept = IsRowValid(ds, indexOf(ds, "mode"), indexOf(ds, "data_wef"), indexOf(ds, "data_til")) &&
             InRegionList(ds.FieldByName("border").Value(), f.Regions, isTable(ds)) &&
             (f.PointType == 0 || ds.FieldByName("point_type").AsInteger() == PointTypeOfIndex(f.PointType)) &&
             (f.Name.empty() || columnContains(ds, "txt_name", "txt_name_alt", f.Name, f.AltNames));
}

bool TDM::routeDesigInClass(const std::string& desig, int desigClass) const {
    // The two added blanks guarantee that the first and second characters exist. An empty
    // designator becomes two blanks, which no letter set holds, so it fails classes 1 to 5.
    const QString d = QString::fromStdString(dbcore::trimmed(desig)).toUpper() + "  ";
    // The sets list Latin and Cyrillic letters side by side, so a designator typed in either
    // alphabet falls in the same class.
    const auto oneOf = [](QChar c, const char16_t* letters) { return QString::fromUtf16(letters).contains(c); };
    const QChar first = d[0], second = d[1];
    switch (desigClass) {
    case 1: return oneOf(first, u"ABGRАБГР");
    case 2: return oneOf(first, u"HLMPTЛМНПТ") && !oneOf(second, u"RР");
    // The second letter separates this class from class 5: "MA1" belongs here, while "MR1" is
    // refused here and accepted there.
    case 3: return oneOf(first, u"WВ");
    case 4: return oneOf(first, u"KК") && oneOf(second, u"DILRTДИЛРТ");
    case 5: return oneOf(first, u"MМ") && oneOf(second, u"RР");
    default: return true;
    }
}

void TDM::RouteFilterRecord(db::TDataSet& ds, bool& accept) {
    const TRouteFilter& f = RouteFilter;
    accept = IsRowValid(ds, indexOf(ds, "mode"), indexOf(ds, "data_wef"), indexOf(ds, "data_til"));
    const std::string desig = ds.FieldByName("txt_desig").AsString();
    if (accept && !f.Desig.empty()) accept = contains(ds.FieldByName("txt_desig"), f.Desig);
    if (accept && f.DesigClass != 0) accept = routeDesigInClass(desig, f.DesigClass);
    if (!accept) return;
    // Empty limits are read as 0 and 30000 m, so a route without limits counts as reaching through
    // the whole range. Band 4 is no level test for routes: it picks designators that begin with
    // "MR", and InLevelBand is not asked.
    if (f.LevelBand >= 1 && f.LevelBand <= 3)
        accept = InLevelBand(numberOr(ds.FieldByName("val_lower_m"), 0), numberOr(ds.FieldByName("val_upper_m"), 30000),
                             f.LevelBand);
    else if (f.LevelBand == 4)
        accept = startsWith(dbcore::trimmed(desig), "MR");
}

void TDM::AirspaceFilterRecord(db::TDataSet& ds, bool& accept) {
    const TSpaceFilter& f = SpaceFilter;
    accept = IsRowValid(ds, indexOf(ds, "mode"), indexOf(ds, "data_wef"), indexOf(ds, "data_til")) &&
             InRegionList(ds.FieldByName("border").Value(), f.Regions, isTable(ds));
    if (!accept) return;
    // The code takes precedence: when both Code and Name are filled in, the name is not tested.
    if (!f.Code.empty())
        accept = columnContains(ds, "code_id", "code_id_alt", f.Code, f.AltNames);
    else if (!f.Name.empty())
        accept = columnContains(ds, "txt_name", "txt_name_alt", f.Name, f.AltNames);
    if (!accept) return;
    // The star and the full stop fence the code so that a search finds whole codes only. Plain "T"
    // would be found inside "CTR", but "*T." matches just its own entry.
    const std::string type = "*" + DomainCode(ds.FieldByName("code_type").Value(), DomainLists[dlSpaceType]) + ".";
    // The group tests may assign accept outright because rows refused so far have already
    // returned. Both groups must keep the same fenced form as the type string.
    if (f.TypeGroup == 1) accept = std::string_view("*FIR.*CTA.*TMA.*CTR.*T.*AFIZ.*NO-FIR.").find(type) != std::string_view::npos;
    if (f.TypeGroup == 2) accept = std::string_view("*P.*R.*D.*TSA.").find(type) != std::string_view::npos;
    if (accept && !f.SpaceClass.empty())
        accept = DomainCode(ds.FieldByName("code_class").Value(), DomainLists[dlSpaceClass]) == f.SpaceClass;
    constexpr const char* kSpaceTypes[] = {"*FIR.", "*CTA.", "*TMA.", "*CTR.", "*T.", "*R.",
                                           "*P.",   "*D.",   "*TSA.", "*AFIZ.", "*NO-FIR."};
    // SpaceType counts from 1 and the array from 0, so 1 selects "*FIR." and 11 selects
    // "*NO-FIR.". This narrows the result further when a type group is set too.
    if (accept && f.SpaceType >= 1 && f.SpaceType <= 11) accept = type == kSpaceTypes[f.SpaceType - 1];
    if (accept && f.LevelBand != 0) {
        // Limits are stored with their own units, so both are turned into metres before the
        // comparison with the level limits. The last argument tells the upper limit from the lower
        // one.
        const auto metres = [&](const char* value, const char* unit, bool upper) {
            return ToMetresInt(ds.FieldByName(value).Value(),
                               DomainCode(ds.FieldByName(unit).Value(), DomainLists[dlDistVer]), upper);
        };
        accept = InLevelBand(metres("val_dist_ver_lower", "uom_dist_ver_lower", false),
                             metres("val_dist_ver_upper", "uom_dist_ver_upper", true), f.LevelBand);
    }
}

namespace {

// Runway classes 1..10: the longest runway's length in metres or the class code, and for the
// small fields the aerodrome type. Class 3 is the code "V" of class В in the code list.
bool inRunwayClass(int cls, int length, const std::string& ngea, const std::string& type) {
    const auto within = [&](int lo, int hi) { return length >= lo && length <= hi; };
    // Length or class code is enough by itself: a 2000 m runway with code "G" passes classes 3 and
    // 4. From class 7 on the type must fit as well, so 150 m passes class 8 for "HP" but not for
    // "LS". An unknown length arrives as 0 and lies outside all the ranges, leaving the code to
    // decide.
    switch (cls) {
    case 1: return length > 3200 || ngea == "A";
    case 2: return within(2600, 3199) || ngea == "B";
    case 3: return within(1800, 2599) || ngea == "V";
    case 4: return within(1300, 1799) || ngea == "G";
    case 5: return within(1000, 1299) || ngea == "D";
    case 6: return within(500, 999) || ngea == "E";
    case 7: return (within(191, 500) || ngea == "4") && type == "LS";
    case 8: return (within(110, 190) || ngea == "3") && type == "HP";
    case 9: return (within(81, 109) || ngea == "2") && type == "HP";
    case 10: return (within(1, 80) || ngea == "I") && type == "HP";
    default: return true;
    }
}

} // namespace

void TDM::FilterAerodromes(const std::string& name, const std::string& code) {
    // The filter is off while the criteria are replaced and comes on again once they are complete,
    // so rows are judged against the new set as a whole. Criteria from an earlier filter, such as
    // runway class or status, are dropped by the reset.
    I_ADHP.setFiltered(false);
    AdHpFilter = TAdHpFilter{};
    // With RegionId 0 the list stays empty; InRegionList then passes every row of a table.
    if (RegionId != 0) AdHpFilter.Regions.push_back(RegionId);
    AdHpFilter.Name = dbcore::upperAscii(dbcore::trimmed(name));
    AdHpFilter.Code = dbcore::upperAscii(dbcore::trimmed(code));
    I_ADHP.setFiltered(true);
}

void TDM::AdHpFilterRecord(db::TDataSet& ds, bool& accept) {
    const TAdHpFilter& f = AdHpFilter;
    // The -1 pair leaves out the date test, so aerodromes are judged by validity, status and
    // region only.
    accept = IsRowValid(ds, indexOf(ds, "mode"), -1, -1) &&
             InRegionList(ds.FieldByName("border").Value(), f.Regions, isTable(ds));
    if (!accept) return;
    if (!f.Code.empty())
        accept = columnContains(ds, "code_icao", "code_id", f.Code, f.AltNames);
    else if (!f.Name.empty())
        accept = columnContains(ds, "txt_name", "txt_name_alt", f.Name, f.AltNames);
    constexpr const char* kOps[] = {"CIV", "MIL", "JOINT", "MILEXT", "EXP"};
    if (accept && f.Ops >= 1 && f.Ops <= 5)
        accept = DomainCode(ds.FieldByName("code_ops").Value(), DomainLists[dlMilOps]) == kOps[f.Ops - 1];
    const std::string type = DomainCode(ds.FieldByName("code_type").Value(), DomainLists[dlAdHpType]);
    // FindField is used because these two columns may be absent. If either is missing, the runway
    // class is ignored and the row is not refused for it.
    const db::TField* length = ds.FindField("max_rwylen_m");
    const db::TField* ngea = ds.FindField("code_ngea_class");
    if (accept && f.RwyClass >= 1 && f.RwyClass <= 10 && length && ngea)
        accept = inRunwayClass(f.RwyClass, numberOr(*length, 0), DomainCode(ngea->Value(), DomainLists[dlNgeaClass]), type);
    constexpr const char* kTypes[] = {"AD", "AH", "LS", "HP"};
    if (accept && f.AdType >= 1 && f.AdType <= 4) accept = type == kTypes[f.AdType - 1];
    constexpr const char* kStatus[] = {"WRK", "WIP", "PARKED", "CLSD", "FAILAID", "SPOWER", "NOUSE"};
    if (accept && f.Status >= 1 && f.Status <= 7)
        accept = DomainCode(ds.FieldByName("status").Value(), DomainLists[dlSurfaceStatus]) == kStatus[f.Status - 1];
}

void TDM::ObstacleFilterRecord(db::TDataSet& ds, bool& accept) {
    const TObstacleFilter& f = ObstacleFilter;
    accept = true;
    // Mode 1 keeps working rows ("W") and mode 2 planned ones ("P"). While ViewPlanned is on, the
    // choice is ignored and both kinds show. The valid column is not tested in this filter.
    if (!ViewPlanned && (f.Mode == 1 || f.Mode == 2))
        accept = firstChar(ds.FieldByName("mode")) == (f.Mode == 1 ? 'W' : 'P');
    if (accept) accept = InRegionList(ds.FieldByName("border").Value(), f.Regions, isTable(ds));
    if (accept && !f.Code.empty()) accept = contains(ds.FieldByName("code_id"), f.Code);
    if (accept && !f.Name.empty()) accept = contains(ds.FieldByName("txt_name"), f.Name);
    if (accept && f.GroupOnly) accept = equalsId(ds.FieldByName("group_of"), YesId);
    // Only LightModeNone is turned away, so an obstacle with an empty light_mode stays in the
    // list. GroupOnly works the other way round: an empty group_of fails it.
    if (accept && f.LitOnly) accept = !equalsId(ds.FieldByName("light_mode"), LightModeNone);
}

void TDM::OrgauthFilterRecord(db::TDataSet& ds, bool& accept) {
    const TOrgAuthFilter& f = OrgAuthFilter;
    const auto idPasses = [&](const char* column, std::int32_t wanted) {
        const db::TField& field = ds.FieldByName(column);
        // A row with an empty column passes whatever id is wanted; 0 means no choice was made.
        return wanted == 0 || field.IsNull() || field.AsInteger() == wanted;
    };
    // Anything but "N" passes, an empty value included, which is wider than the "Y" that
    // IsRowValid asks for. Name and code must match from their first letter, in the case given.
    accept = ds.FieldByName("valid").AsTrimmed() != "N" &&
             (f.Name.empty() || startsWith(ds.FieldByName("txt_name").AsTrimmed(), f.Name)) &&
             (f.Code.empty() || startsWith(ds.FieldByName("code_id").AsTrimmed(), f.Code)) &&
             idPasses("code_type", f.Type) && idPasses("state", f.State);
}

void TDM::ValidFilterRecord(db::TDataSet& ds, bool& accept) {
    const char valid = firstChar(ds.FieldByName("valid"));
    // Rows marked "C" are shown only together with the planned ones.
    accept = valid == 'Y' || (ViewPlanned && valid == 'C');
}

void TDM::AdRouteFilterRecord(db::TDataSet& ds, bool& accept) {
    accept = ds.FieldByName("valid").AsTrimmed() == "Y";
    // With no runway rows at hand, each valid route passes. Otherwise the route must belong to the
    // current runway, and one without a runway passes only when the current id counts as 0.
    if (!accept || !isNotEmpty(rwyproc)) return;
    const db::TField& rwydir = ds.FieldByName("rwydir");
    const int runway = currentIdOr0(rwyproc);
    accept = rwydir.IsNull() ? runway == 0 : rwydir.AsInteger() == runway;
}

void TDM::I_HOLDFilterRecord(db::TDataSet& ds, bool& accept) {
    accept = ds.FieldByName("valid").AsTrimmed() == "Y";
    if (!accept) return;
    const db::TField& object = ds.FieldByName("object");
    // Unlike AdRouteFilterRecord, there is no early exit for a closed or empty rwyproc: the runway
    // is then 0, and only holds with an empty or 0 object remain.
    const int runway = currentIdOr0(rwyproc);
    accept = object.IsNull() ? runway == 0 : object.AsInteger() == runway;
}

void TDM::HoldPointFilterRecord(db::TDataSet& ds, bool& accept) {
    accept = true;
    for (const char* column : {"txt_name", "code_id"}) {
        const db::TField& field = ds.FieldByName(column);
        // ConstraintErrorMessage carries the search text for its column here, compared without
        // changing case. Both columns must contain their text, and an empty text filters nothing.
        if (!field.ConstraintErrorMessage.empty() && field.AsTrimmed().find(field.ConstraintErrorMessage) == std::string::npos)
            accept = false;
    }
    if (!accept) return;
    const db::TField& id = ds.FieldByName("id");
    const bool held = !ds.FieldByName("code_trans_id").IsNull();
    // The Tag of the id field is the switch: 1 keeps points that have a code_trans_id, 2 those
    // without, and other values keep both.
    if (id.Tag == 1) accept = held;
    if (id.Tag == 2) accept = !held;
}

void TDM::unitADMETFilterRecord(db::TDataSet& ds, bool& accept) {
    const db::TField& type = ds.FieldByName("code_type");
    // While MetUnitType is null no row passes, so it has to be set before this filter is useful.
    accept = !type.IsNull() && !MetUnitType.isNull() && type.AsLargeInt() == MetUnitType.toInt64();
}

// ---- Defaults of new rows --------------------------------------------------------------------

void TDM::_SeqNrAfterInsert(db::TDataSet& ds) { ds.FieldByName("seqnr").setAsInteger(rowsBesideNew(ds) + 1); }

void TDM::SetWgs84AfterInsert(db::TDataSet& ds) { _SeqNrAfterInsert(ds); }

void TDM::AdRouteAfterInsert(db::TDataSet& ds) {
    // The handler serves several datasets and tells this one by its address. Its rows get the
    // en-route hold type and no runway; the rest get the terminal type.
    if (&ds == &I_HOLD_RTE) {
        ds.FieldByName("code_type_rte").setValue(HoldEnrType);
        if (HoldPoint.Active()) HoldPoint.Refresh();
        return;
    }
    if (isNotEmpty(rwyproc)) {
        if (db::TField* rwydir = ds.FindField("rwydir")) {
            const int runway = currentIdOr0(rwyproc);
            // Clearing the column, not writing 0, matches AdRouteFilterRecord, which pairs an
            // empty rwydir with runway 0. The new row therefore stays visible under its own
            // filter.
            if (runway == 0) rwydir->Clear();
            else rwydir->setAsInteger(runway);
        }
    }
    ds.FieldByName("code_type_rte").setValue(HoldTerType);
}

void TDM::ReferenceAfterInsert(db::TDataSet& ds) {
    // The Tag says which parent the new row refers to. If that parent is open but empty, currentId
    // gives null and the reference is set to null.
    switch (ds.Tag) {
    case 100:
        if (I_ADHP.Active()) ds.FieldByName("adhp").setValue(currentId(I_ADHP));
        break;
    case 101:
        if (MSA_OBJECT.Active()) ds.FieldByName("object").setValue(currentId(MSA_OBJECT));
        break;
    case 102:
        if (msa_group.Active() && msa_group.IsEmpty()) msa_group.Insert();
        break;
    default: break;
    }
}

void TDM::I_CATALOGAfterInsert(db::TDataSet& ds) {
    ds.FieldByName("id").setAsInteger(CatalogNextId);
    if (isNotEmpty(catalog_list)) {
        ds.FieldByName("code_lang").setValue(catalog_list.FieldByName("code_lang").Value());
        ds.FieldByName("domain").setValue(catalog_list.FieldByName("txt_code").Value());
    }
    ds.FieldByName("access").setAsString("F");
    // The counter moves on at insert, not at post, so a cancelled row uses up its number and the
    // next row gets a new one.
    ++CatalogNextId;
    sendInputState(kNewCatalogRow, 1);
}

void TDM::adhp_acft_usageAfterInsert(db::TDataSet& ds) {
    db::Variant aerodrome = currentId(O_ADHP);
    // The first row takes the current aerodrome of O_ADHP. Later rows ask for one this aircraft
    // does not use yet, where usage rows marked "N" do not count. The query has no order, so which
    // free aerodrome comes back is not fixed; if none is left, adhp stays untouched.
    if (rowsBesideNew(ds) > 0) {
        const SqlCleared cleared(FQuery);
        FQuery.setSql("SELECT id FROM ad_hp WHERE  not id in (SELECT adhp FROM adhp_acft_usage WHERE acft=:acft AND "
                      "valid<>'N') LIMIT 1");
        FQuery.ParamByName("acft").setValue(ds.FieldByName("acft").Value());
        FQuery.Open();
        aerodrome = FQuery.IsEmpty() ? db::Variant() : FQuery.Fields(0).Value();
        FQuery.Close();
    }
    if (!aerodrome.isNull()) ds.FieldByName("adhp").setValue(aerodrome);
}

void TDM::rwy_meteoAfterInsert(db::TDataSet& ds) {
    // Tag 1 marks the dataset of approach rows. When DomainId gives no positive id, the column is
    // left as it was.
    const int id = DomainId(ds.Tag == 1 ? "Y" : "N", DomainLists[dlYesNo]);
    if (id > 0) ds.FieldByName("approach").setAsInteger(id);
}

void TDM::unitADMETAfterInsert(db::TDataSet& ds) {
    // The type written is the one unitADMETFilterRecord tests for, so the new row passes that
    // filter. Region and position come from the current aerodrome, or stay unset when there is
    // none.
    ds.FieldByName("code_type").setValue(MetUnitType);
    ds.FieldByName("txt_name").setAsString("Метеослужба");
    const db::TDataSet& aerodrome = I_ADHP;
    if (!isNotEmpty(aerodrome)) return;
    for (const char* column : {"border", "geo_lat", "geo_long"})
        ds.FieldByName(column).setValue(aerodrome.FieldByName(column).Value());
}

// ---- Checks around posts ---------------------------------------------------------------------

void TDM::OnMagVarBeforePost(db::TDataSet& ds) {
    if (!AutoMagVar || !MagVarMatrix) return;
    const db::Variant variation =
        MagVarOfCoords(MagVarMatrix, ds.FieldByName("geo_lat").Value(), ds.FieldByName("geo_long").Value());
    // A computed value replaces whatever was entered, on each post while AutoMagVar is on. A null
    // result keeps the entered value.
    if (!variation.isNull()) ds.FieldByName("val_mag_var").setValue(variation);
}

void TDM::I_HOLDBeforePost(db::TDataSet& ds) {
    // The check comes first so that a hold without a point leaves by the exception before its
    // object is changed.
    if (ds.FieldByName("code_trans_id").IsNull()) {
        inputError("Укажите точку ожидания");
        throw db::EAbort();
    }
    // Without a current runway this stores 0, which I_HOLDFilterRecord treats like an empty
    // object, so the hold still shows when no runway is selected.
    ds.FieldByName("object").setAsInteger(currentIdOr0(rwyproc));
}

void TDM::OnPostMaster(db::TDataSet& ds) {
    const auto* table = dynamic_cast<const db::TPSQLTable*>(&ds);
    db::TDataSet* master = table && table->MasterSource() ? table->MasterSource()->DataSet() : nullptr;
    // A master still being edited or inserted is posted as well, so its changes do not stay
    // pending. Datasets that are not TPSQLTable or have no master are passed over.
    if (master && (master->State() == db::dsEdit || master->State() == db::dsInsert)) master->Post();
}

void TDM::NavaidAfterPost(db::TDataSet& ds) {
    const char* unit = ds.Tag == 1 || ds.Tag == 6 ? "MHZ" : ds.Tag == 2 ? "KHZ" : nullptr;
    if (!unit) return;
    const int id = DomainId(unit, DomainLists[dlFreq]);
    if (id <= 0) return;
    // A row posted with its unit stays posted: edited again, it would stay in edit through a change
    // of its master, which posts it and would edit it once more while its rows are replaced.
    const db::TField& current = ds.FieldByName("uom_freq");
    if (!current.IsNull() && current.AsInteger() == id) return;
    // A posted row is back in browse state and must be put in edit before a field can be set. The
    // unit is not posted here; at the next post this handler finds it in place and stops.
    if (ds.State() == db::dsBrowse) ds.Edit();
    ds.FieldByName("uom_freq").setAsInteger(id);
}

void TDM::res_ORG_AUTHAfterRefresh(db::TDataSet&) {
    if (ATS_ORG_AUTH.Active()) ATS_ORG_AUTH.Refresh();
}

void TDM::I_SIGN_PTpoint_typeValidate(db::TField& sender) {
    OpenNavaidDetails(sender.IsNull() ? 0 : sender.AsInteger());
}

void TDM::OpenNavaidDetails(std::int32_t type) {
    // All six tables are visited whatever the type, because SetDetailMode also posts pending rows.
    // The type only decides which table may start a new row: 5 allows VOR, 10 allows DSG_PNT, and
    // 0 allows none.
    SetDetailMode(VOR, type == 1 || type == 5 || type == 17);
    SetDetailMode(NDB, type == 2 || type == 34);
    SetDetailMode(TACAN, type == 4);
    SetDetailMode(DSG_PNT, type >= 8 && type <= 15);
    SetDetailMode(DME, type == 16);
    SetDetailMode(MKR, type == 32);
}

void TDM::SetDetailMode(db::TPSQLTable& table, bool insertAllowed) {
    if (!table.Active()) return;
    // Pending changes are posted before the refresh, which would otherwise reread the rows without
    // them. Emptiness is tested again afterwards because the refresh can change it.
    if (!table.IsEmpty() && (table.State() == db::dsEdit || table.State() == db::dsInsert)) {
        table.Post();
        table.Refresh();
    }
    // An existing row goes into edit even when insertAllowed is false; the flag only guards the
    // start of a new row.
    if (!table.IsEmpty()) table.Edit();
    else if (insertAllowed) table.Insert();
}

// ---- Notices -----------------------------------------------------------------------------------

void TDM::sendInputState(WPARAM code, LPARAM state) const { win::SendMessage(InputWindow, WM_INPUTSTATE, code, state); }

void TDM::OnScrollByMessage(db::TDataSet& ds) {
    // The component name is the key, so renaming a dataset silently ends its notices unless
    // kNoticeCodes changes with it.
    const auto code = numberedCode(kNoticeCodes, dbcore::upperAscii(ds.Name()));
    if (!code) return;
    const auto notEmpty = [](const db::TDataSet& d) -> LPARAM { return isNotEmpty(d) ? 1 : 0; };
    const auto number = [&](const char* column) -> LPARAM {
        return ds.IsEmpty() ? 0 : numberOr(ds.FieldByName(column), 0);
    };
    LPARAM state = 0;
    WPARAM notice = WPARAM(*code);
    switch (*code) {
    case 2: state = notEmpty(I_RTESEG); break;
    // Two notices go out for this dataset: 7 with the state of spc_serv, then 4 with state 0. Code
    // 8 does the same with 9 and adhp_serv.
    case 4: sendInputState(7, notEmpty(spc_serv)); break;
    case 5:
    case 6: state = number("code_type"); break;
    case 8: sendInputState(9, notEmpty(adhp_serv)); break;
    case 12:
    case 13:
        // Code 13 is reported as 12, so holds and procedures reach the window as one notice, with
        // the state of PROC_LEQ.
        notice = 12;
        state = notEmpty(PROC_LEQ);
        break;
    case 20: {
        db::TDataSet* procedures = _ADPROC.DataSet();
        if (procedures && procedures->Active() && procedures->Filtered()) {
            // Switching the filter off and on makes the dataset judge its rows again, since the
            // runway they are compared with has just changed. A dataset that is not filtered is
            // left alone.
            procedures->setFiltered(false);
            procedures->setFiltered(true);
        }
        break;
    }
    case 21: state = notEmpty(I_HOLD_RTE); break;
    case 30: state = isNotEmpty(I_UDF_SIGN) && I_UDF_SIGN.FieldByName("valid").AsTrimmed() == "Y" ? 1 : 0; break;
    case 50:
    // The state is the character code of the access letter: "F" gives 70, an empty column gives 32
    // for the blank, and an empty dataset gives 0. The cast to unsigned char keeps letters above
    // 127 from turning negative.
    case 51: state = ds.IsEmpty() ? 0 : LPARAM(static_cast<unsigned char>(firstChar(ds.FieldByName("access")))); break;
    case 60: state = number("code_approach"); break;
    case 61: state = 0; break;
    default: state = notEmpty(ds); break;
    }
    // SendMessage returns only after the window has handled the notice, so its handler runs while
    // the dataset is still inside this event.
    sendInputState(notice, state);
}
