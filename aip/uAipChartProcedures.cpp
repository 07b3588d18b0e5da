// The terminal procedure charts: the departure, arrival and visual approach frames, and the
// instrument approach with its OCA/OCH and timing tables and the profile drawn from its locators
// and fixes.
#include "uAipChart.h"

#include "AipMapText.h"
#include "Codec.h"
#include "DataSet.h"
#include "Number.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

using aip::PutObjectText;
using aip::AppendTextSemantic;
using aip::SetTextSemantic;

constexpr int kChartSid = 3, kChartStar = 4, kChartApproach = 5, kChartVisual = 6;
constexpr int kTagRunway = 10, kTagRouteList = 11, kTagCallSign = 12, kTagAdElevation = 13, kTagThrElevation = 14,
              kTagMsa = 55, kTagTableFirst = 60, kTagProfileFirst = 70;
constexpr long kTagSemantic = 9, kIdentSemantic = 11, kAltitudeSemantic = 27, kCourseSemantic = 301;
constexpr int kCallSignLines = 3;

// The slots of the table keys and the profile keys, in tag order.
enum TableSlot { tsRow1, tsOcaA, tsOcaB, tsOcaC, tsOcaD, tsSpeed, tsLine };
enum ProfileSlot { psLom, psLmm, psIf, psFaf, psRoute, psRunway };

// Sheet units: the OCA/OCH rows lie 2500 apart, the timing cells 5000; the profile draws 15 units a
// metre of height and 5 a metre of distance from the threshold.
constexpr double kTableRowStep = 2500, kTimingCellStep = 5000, kHeightScale = 15, kDistanceScale = 5;
constexpr int kTimingCells = 11, kFirstGroundSpeed = 150, kGroundSpeedStep = 30;
// The profile origin when the runway object lies at X 0; the final approach drawn from 11 km;
// the missed approach point taken 1000 m out at 60 m when the approach has none.
constexpr double kDefaultOriginX = -56600, kDefaultOriginY = 12700, kRouteStartDistance = 11000,
                 kLocatorLineHeight = 16000, kFixTickLength = 100, kRunwayDepth = 450;
constexpr int kDefaultMaptDistance = 1000, kDefaultMaptHeight = 60;
// A locator is on the approach when the bearing from it to the threshold is within 40° of the
// runway's.
constexpr long long kLocatorSector = 40;

// "U" has no chart; "*" stands for an approach without a type.
constexpr char kNoChartLetter = 'U', kNullTypeLetter = '*';

struct ApproachSuffix {
    char letter;
    const char* suffix;
};
constexpr ApproachSuffix kApproachSuffixes[] = {
    {'B', "(обр)"}, {'E', "GNSS"}, {'F', "FMS"},   {'G', "(авто)"}, {'H', "(вертол)"}, {'I', "ILS"},
    {'J', "LAAS"},  {'K', "WAAS"}, {'L', "(огран)"}, {'M', "MLS"},   {'N', "NDB"},      {'P', "GPS"},
    {'R', "RNAV"},  {'T', "TACAN"}, {'V', "VOR"},   {'W', "MLS_A"}, {'Y', "MLS_B(C)"}};

// Which distance the approach's table states, by the letter groups "IMT", "NB", "GEFJKP", "RVWY".
enum class DistanceRule { none, locatorToThreshold, locatorToMapt, fafToMapt, fafToThreshold };

DistanceRule distanceRule(char letter) {
    const auto in = [letter](const char* set) { return letter != '\0' && std::strchr(set, letter) != nullptr; };
    if (in("IMT")) return DistanceRule::locatorToThreshold;
    if (in("NB")) return DistanceRule::locatorToMapt;
    if (in("GEFJKP")) return DistanceRule::fafToMapt;
    if (in("RVWY")) return DistanceRule::fafToThreshold;
    return DistanceRule::none;
}

std::string approachSuffix(char letter, const std::string& sheetText) {
    if (letter == kNullTypeLetter) return sheetText;
    for (const ApproachSuffix& s : kApproachSuffixes)
        if (s.letter == letter) return s.suffix;
    return {};
}

// The first letter of the approach type's code, "*" for no type, nothing for a code the list lacks.
char approachTypeLetter(const db::TDataSet& approaches, const TZevuDomain& kinds) {
    const db::TField* type = approaches.FindField("code_type_rte");
    if (!type || type->IsNull()) return kNullTypeLetter;
    const std::string code = DomainCode(type->Value(), kinds);
    return code.empty() ? '\0' : code[0];
}

const char* procedureWord(int chartType) {
    switch (chartType) {
    case kChartSid: return "SID";
    case kChartStar: return "STAR";
    case kChartApproach: return "IAP";
    case kChartVisual: return "VAP";
    default: return "";
    }
}

db::Variant fieldValue(const db::TDataSet& dataset, const char* name) {
    const db::TField* field = dataset.FindField(name);
    return field ? field->Value() : db::Variant();
}



// The designators from the current row to the last, three a line, joined by commas; the current
// row stays.
std::string routeListText(db::TDataSet& procedures) {
    std::string text;
    int entries = 0;
    for (int row = procedures.RecNo() - 1; row >= 0 && row < procedures.RecordCount(); ++row) {
        const db::TDataSet::ActiveRecord at(procedures, row);
        const db::TField* designator = procedures.FindField("txt_desig");
        const std::string desig = designator ? dbcore::trimmed(designator->AsString()) : std::string();
        if (desig.empty()) continue;
        text += desig + ",";
        text += ++entries % 3 == 0 ? "\r\n" : " ";
    }
    text = dbcore::trimmed(text);
    if (!text.empty()) text.pop_back();
    return MapTextValue(text);
}

// An object of the site loaded by its key for as long as it lives.
class KeyedObject {
public:
    KeyedObject(HMAP map, HSITE site, long key) : mObject(mapCreateSiteObject(map, site, kMetricDouble2D, 0)) {
        mFound = mObject && key != 0 && mapSeekSiteObject(map, site, mObject, key) == 1;
    }
    ~KeyedObject() {
        if (mObject) mapFreeObject(mObject);
    }
    KeyedObject(const KeyedObject&) = delete;
    KeyedObject& operator=(const KeyedObject&) = delete;
    explicit operator bool() const { return mFound; }
    HOBJ get() const { return mObject; }

private:
    HOBJ mObject;
    bool mFound = false;
};

// Sets the first points of the object's main contour, appending those it lacks.
void setPlanePoints(HOBJ object, long first, const std::vector<DOUBLEPOINT>& points) {
    long n = first;
    for (const DOUBLEPOINT& p : points) {
        if (n <= mapPointCount(object, 0)) mapUpdatePointPlane(object, p.X, p.Y, n, 0);
        else mapAppendPointPlane(object, p.X, p.Y, 0);
        ++n;
    }
}

// Whether a profile object is there to draw; one whose point the approach lacks is deleted.
bool keptFor(const KeyedObject& object, bool pointPresent) {
    if (object && !pointPresent) mapDeleteObject(object.get());
    return object && pointPresent;
}

DOUBLEPOINT midpoint(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

// One of the approach's points with what the profile needs of it.
struct ApproachPoint {
    TNavPoint point;        // id 0: none
    int distance = 0;       // to the threshold, whole metres
    int height = 0;         // whole metres
    const char* name = "";  // LOM, LMM, IF, FAF, MAPt
    bool empty() const { return point.id == 0; }
};
enum PointSlot { pointLom, pointLmm, pointIf, pointFaf, pointMapt, pointCount };

// The instrument approach's sheet on the chart site: its points, tables and profile.
class ApproachSheet {
public:
    ApproachSheet(HMAP map, HSITE site, HMAP geodesy, std::uint8_t language, const TRwyDirectionRec& direction,
                  const TAirportAIPChart::TApproachTableKeys& tableKeys,
                  const TAirportAIPChart::TApproachProfileKeys& profileKeys)
        : mMap(map), mSite(site), mGeodesy(geodesy), mLanguage(language), mDirection(direction), mTable(tableKeys),
          mProfile(profileKeys) {
        static constexpr const char* kNames[pointCount] = {"LOM", "LMM", "IF", "FAF", "MAPt"};
        for (std::size_t slot = 0; slot < mPoints.size(); ++slot) mPoints[slot].name = kNames[slot];
    }

    void findLocators(const TNavPoints& navaids);
    void findFixes(db::TPSQLQuery& legs, TQveDbReader& reader);
    void fillOcaOchTable(const TTableOCH& table);
    void fillDistanceLine(DistanceRule rule);
    void drawProfile(const std::optional<double>& stripLength);

private:
    int distanceToThreshold(const TNavPoint& point, double* azimuth = nullptr) const {
        return roundHalfEvenInt(mapInversePositionComputation(mGeodesy, point.position.x, point.position.y,
                                                              mDirection.threshold.x, mDirection.threshold.y, azimuth));
    }
    std::string rowName(const TOchRow& row) const;
    void fillTimingRow(int distance);
    void drawRunway(const DOUBLEPOINT& origin, const std::optional<double>& stripLength);
    void drawLocator(PointSlot slot, const DOUBLEPOINT& origin);
    void drawFix(PointSlot slot, const DOUBLEPOINT& origin);
    void drawFinalApproach(const DOUBLEPOINT& origin);
    DOUBLEPOINT profilePoint(const DOUBLEPOINT& origin, int height, int distance) const {
        return {origin.X + kHeightScale * height, origin.Y - kDistanceScale * distance};
    }

    HMAP mMap;
    HSITE mSite;
    HMAP mGeodesy;
    std::uint8_t mLanguage;
    const TRwyDirectionRec& mDirection;
    const TAirportAIPChart::TApproachTableKeys& mTable;
    const TAirportAIPChart::TApproachProfileKeys& mProfile;
    std::array<ApproachPoint, pointCount> mPoints{};
};

// The locators (NDB and markers) ahead of the threshold: the farthest is the outer, the nearest the
// middle one; a single locator is both.
void ApproachSheet::findLocators(const TNavPoints& navaids) {
    bool found = false;
    for (const TNavPoint& navaid : navaids) {
        if (navaid.pointType != ptNdb && navaid.pointType != ptMarker && navaid.pointType != ptNdbMarker) continue;
        double azimuth = 0;
        const int distance = distanceToThreshold(navaid, &azimuth);
        const long long angle = std::llabs(roundHalfEven(mDirection.trueBearing - azimuth * 180.0 / std::numbers::pi));
        if (angle >= kLocatorSector && angle <= 360 - kLocatorSector) continue;
        for (const PointSlot slot : {pointLom, pointLmm}) {
            ApproachPoint& locator = mPoints[slot];
            if (found && (slot == pointLom ? distance <= locator.distance : distance >= locator.distance)) continue;
            locator.point = navaid;
            locator.distance = distance;
        }
        found = true;
    }
}

// The intermediate and final approach fixes and the missed approach point from the legs by their
// fix roles; a later leg of a role replaces an earlier one. Altitudes become heights above the
// threshold.
void ApproachSheet::findFixes(db::TPSQLQuery& legs, TQveDbReader& reader) {
    static const std::string kRoles = ":IF:FAF:IAF:MAPT";
    for (legs.First(); !legs.Eof(); legs.Next()) {
        const auto role = kRoles.find(":" + legs.Fields(1).AsTrimmed());
        const PointSlot slot = role == 0 ? pointIf : role == 3 ? pointFaf : role == 11 ? pointMapt : pointCount;
        if (slot == pointCount) continue;
        int height = ToMetresInt(legs.Fields(3).Value(), legs.Fields(2).AsTrimmed(), false);
        if (std::string(":ALT:QNH:BT").find(":" + legs.Fields(4).AsTrimmed()) != std::string::npos &&
            height > mDirection.threshold.h)
            height -= roundHalfEvenInt(mDirection.threshold.h);
        ApproachPoint& fix = mPoints[slot];
        reader.ReadPoint(FieldAsInteger(legs.Fields(0).Value(), 0), fix.point);
        fix.distance = fix.empty() ? 0 : distanceToThreshold(fix.point);
        fix.height = height;
    }
}

std::string ApproachSheet::rowName(const TOchRow& row) const {
    if (mLanguage == kLanguageRussian) return row.fullName;
    if (mLanguage == kLanguageEnglish) return row.name;
    return row.name + " (" + row.fullName + ")";
}

// One row per approach type: its name and OCA(OCH) of the categories A to D; each row below the
// one above.
void ApproachSheet::fillOcaOchTable(const TTableOCH& table) {
    std::array<long, 5> keys = {mTable[tsRow1], mTable[tsOcaA], mTable[tsOcaB], mTable[tsOcaC], mTable[tsOcaD]};
    bool first = true;
    for (const TOchRow& row : table) {
        std::array<std::string, 5> cells = {rowName(row)};
        for (std::size_t c = 0; c < row.categories.size(); ++c) {
            const TOchBlock& b = row.categories[c];
            cells[c + 1] = b.present ? std::to_string(b.oca) + "(" + std::to_string(b.och) + ")" : "nil";
        }
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (first) SetTextObject(mMap, mSite, keys[i], cells[i]);
            else CopyTextObject(mMap, mSite, keys[i], T3dPoint{.x = -kTableRowStep}, cells[i]);
        first = false;
    }
}

void ApproachSheet::fillDistanceLine(DistanceRule rule) {
    const ApproachPoint &lom = mPoints[pointLom], &faf = mPoints[pointFaf], &mapt = mPoints[pointMapt];
    const std::string locator = dbcore::trimmed(RecordText(lom.point.ident));
    const bool direction = mDirection.id != 0;
    int distance = 0;
    std::string text;
    switch (rule) {
    case DistanceRule::locatorToThreshold:
        if (lom.empty() || !direction) return;
        distance = lom.distance;
        text = "LOM \"" + locator + "\"-THR ";
        break;
    case DistanceRule::locatorToMapt:
        distance = lom.distance - mapt.distance;
        text = "LOM \"" + locator + "\"-MAPt ";
        break;
    case DistanceRule::fafToMapt:
        distance = faf.distance - mapt.distance;
        text = "FAF-MAPt ";
        break;
    case DistanceRule::fafToThreshold:
        if (faf.empty() || !direction) return;
        distance = faf.distance;
        text = "FAF-THR ";
        break;
    case DistanceRule::none: return;
    }
    if (distance <= 0) return;
    SetTextObject(mMap, mSite, mTable[tsLine], text + std::to_string(distance) + "m");
    fillTimingRow(distance);
}

// The time over the distance at 150 km/h and every 30 km/h more, as minutes and seconds.
void ApproachSheet::fillTimingRow(int distance) {
    long key = mTable[tsSpeed];
    for (int k = 0; k < kTimingCells; ++k) {
        const double metresPerSecond = (kFirstGroundSpeed + kGroundSpeedStep * k) / 3.6;
        const long long seconds = roundHalfEven(distance / metresPerSecond);
        const std::string time = std::to_string(seconds / 60) + ":" + zeroPadded(seconds % 60, 2);
        if (k == 0) SetTextObject(mMap, mSite, key, time);
        else CopyTextObject(mMap, mSite, key, T3dPoint{.y = kTimingCellStep}, time);
    }
}

void ApproachSheet::drawProfile(const std::optional<double>& stripLength) {
    DOUBLEPOINT origin{};
    if (const KeyedObject runway(mMap, mSite, mProfile[psRunway]); runway)
        origin = {mapXPlane(runway.get(), 1, 0), mapYPlane(runway.get(), 1, 0)};
    if (origin.X == 0) origin = {kDefaultOriginX, kDefaultOriginY};
    drawRunway(origin, stripLength);
    drawLocator(pointLom, origin);
    drawLocator(pointLmm, origin);
    drawFix(pointIf, origin);
    drawFix(pointFaf, origin);
    drawFinalApproach(origin);
}

// The runway strip as a box below the threshold level, at the distance scale.
void ApproachSheet::drawRunway(const DOUBLEPOINT& origin, const std::optional<double>& stripLength) {
    const KeyedObject runway(mMap, mSite, mProfile[psRunway]);
    if (!runway || !stripLength) return;
    const double end = origin.Y + kDistanceScale * *stripLength;
    const double bottom = origin.X - kRunwayDepth;
    setPlanePoints(runway.get(), 2, {{bottom, origin.Y}, {bottom, end}, {origin.X, end}});
    mapCommitObject(runway.get());
}

// A vertical line at the locator, named LOM, LMM (ДПРМ, БПРМ) and its identifier.
void ApproachSheet::drawLocator(PointSlot slot, const DOUBLEPOINT& origin) {
    const KeyedObject line(mMap, mSite, mProfile[slot == pointLom ? psLom : psLmm]);
    const ApproachPoint& locator = mPoints[slot];
    if (!keptFor(line, !locator.empty())) return;
    const DOUBLEPOINT foot = profilePoint(origin, 0, locator.distance);
    setPlanePoints(line.get(), 1, {foot, {foot.X + kLocatorLineHeight, foot.Y}});
    const bool outer = slot == pointLom;
    const std::string name = mLanguage == kLanguageRussian ? std::string(outer ? "Д" : "Б") + "ПРМ "
                                                           : std::string("L") + (outer ? "O" : "M") + "M ";
    AppendTextSemantic(line.get(), kTagSemantic, name + dbcore::trimmed(RecordText(locator.point.ident)));
    mapCommitObject(line.get());
}

// A short tick at the fix's height and distance, with its height in brackets.
void ApproachSheet::drawFix(PointSlot slot, const DOUBLEPOINT& origin) {
    const KeyedObject tick(mMap, mSite, mProfile[slot == pointIf ? psIf : psFaf]);
    const ApproachPoint& fix = mPoints[slot];
    if (!keptFor(tick, !fix.empty())) return;
    const DOUBLEPOINT at = profilePoint(origin, fix.height, fix.distance);
    setPlanePoints(tick.get(), 1, {at, {at.X, at.Y + kFixTickLength}});
    SetTextSemantic(tick.get(), kAltitudeSemantic, "(" + std::to_string(fix.height) + ")");
    AppendTextSemantic(tick.get(), kTagSemantic, fix.name);
    mapCommitObject(tick.get());
}

// The final approach from 11 km out through the final approach fix down to the missed approach
// point, with the runway's course and glide path angle.
void ApproachSheet::drawFinalApproach(const DOUBLEPOINT& origin) {
    const KeyedObject route(mMap, mSite, mProfile[psRoute]);
    const ApproachPoint& faf = mPoints[pointFaf];
    if (!keptFor(route, !faf.empty())) return;
    const ApproachPoint& mapt = mPoints[pointMapt];
    const int maptDistance = mapt.empty() ? kDefaultMaptDistance : mapt.distance;
    const int maptHeight = mapt.empty() ? kDefaultMaptHeight : mapt.height;
    const DOUBLEPOINT start{origin.X + kHeightScale * faf.height, origin.Y - kDistanceScale * kRouteStartDistance};
    const DOUBLEPOINT atFaf = profilePoint(origin, faf.height, faf.distance);
    const DOUBLEPOINT atMapt = profilePoint(origin, maptHeight, maptDistance);
    const DOUBLEPOINT middle = midpoint(atFaf, atMapt);
    setPlanePoints(route.get(), 1, {start, atFaf, middle, midpoint(middle, atMapt), atMapt});
    SetTextSemantic(route.get(), kCourseSemantic, zeroPadded(roundHalfEven(mDirection.trueBearing), 3) + "°");
    std::string angle = AngleText(1, mDirection.vasisAngle);
    if (angle.size() > 2) angle.erase(0, 2);   // 003°00' is written 3°00'
    SetTextSemantic(route.get(), kIdentSemantic, angle);
    mapCommitObject(route.get());
}

constexpr const char* kFixLegsSql =
    "SELECT L.point, R.txt_code, U.txt_code, L.val_dist_ver_lower, V.txt_code FROM procedure_leg L "
    "JOIN \"CATALOG\" R ON R.id = L.code_role_fix LEFT OUTER JOIN \"CATALOG\" U ON U.id = L.uom_dist_ver_lower "
    "LEFT OUTER JOIN \"CATALOG\" V ON V.id = L.code_dist_ver_lower "
    "WHERE L.route = :id AND L.valid <> 'N' AND L.point IS NOT NULL ORDER BY L.seqnr, L.id";
constexpr const char* kStripLengthSql =
    "SELECT R.val_len_strip, U.txt_code FROM rwy_direction D JOIN rwy R ON R.id = D.rwy "
    "LEFT OUTER JOIN \"CATALOG\" U ON U.id = R.uom_dim_strip WHERE D.id = :id AND R.valid <> 'N'";

} // namespace

HSITE TAirportAIPChart::ProcedureChartSite(db::TDataSet& procedures, const std::string& nameText, long& frameKey,
                                           TApproachProfileKeys& profileKeys, TApproachTableKeys& tableKeys,
                                           const TRwyDirectionRec& direction) {
    const bool approach = ChartType == kChartApproach;
    if (approach) {
        profileKeys.fill(0);
        tableKeys.fill(0);
    }
    const std::string designator = dbcore::trimmed(RecordText(direction.designator));
    const std::string name =
        "brd" + AerodromeText("code_icao") + "_" + procedureWord(ChartType) + designator + "(" + nameText + ")";
    HSITE site = CreateChartSite(name, frameKey);
    if (!site) return nullptr;

    const int aerodromeId = AerodromeId();
    TQveServiceList services, servicesRu;
    Reader.ReadServices(aerodromeId, {}, services, servicesRu);
    std::string callSigns, msa;
    CallSignText(Language == kLanguageRussian ? servicesRu : services, kCallSignLines, callSigns);
    MsaText(aerodromeId, msa);
    const std::string runway = (Language == kLanguageRussian ? "ВПП " : "RWY ") + designator + " " + nameText;
    const std::string routes = routeListText(procedures);
    const std::string threshold = direction.id != 0 ? win::formatFixed(direction.threshold.h, 1) : "nil";
    const std::string elevation = AerodromeElevationText();

    ForEachTaggedObject(ChartMap(site), site, [&](HOBJ object, int number, const std::string&) {
        switch (number) {
        case kTagRunway: PutObjectText(object, runway); break;
        case kTagRouteList: PutObjectText(object, routes); break;
        case kTagCallSign: PutObjectText(object, MapTextValue(callSigns)); break;
        case kTagAdElevation: PutObjectText(object, elevation); break;
        case kTagThrElevation: PutObjectText(object, threshold); break;
        case kTagMsa:
            if (!msa.empty()) AppendTextSemantic(object, kTagSemantic, msa);
            break;
        default:
            if (approach && number >= kTagTableFirst && number < kTagTableFirst + int(tableKeys.size()))
                tableKeys[std::size_t(number - kTagTableFirst)] = mapObjectKey(object);
            else if (approach && number >= kTagProfileFirst && number < kTagProfileFirst + int(profileKeys.size()))
                profileKeys[std::size_t(number - kTagProfileFirst)] = mapObjectKey(object);
        }
    });
    return site;
}

bool TAirportAIPChart::MakeProcedureChart(db::TDataSet& procedures, const std::string& sheetText) {
    if (!ChartKindCanRun({kChartSid, kChartStar, kChartVisual}) || procedures.IsEmpty()) return false;
    DrawProcedureChart(procedures, sheetText, std::nullopt);
    return true;
}

bool TAirportAIPChart::MakeApproachChart(db::TDataSet& approaches, const std::string& sheetText) {
    if (!ChartKindCanRun({kChartApproach}) || approaches.IsEmpty()) return false;
    const char letter = approachTypeLetter(approaches, ApproachKinds);
    if (letter != kNoChartLetter) DrawProcedureChart(approaches, approachSuffix(letter, sheetText), letter);
    return true;
}

void TAirportAIPChart::DrawProcedureChart(db::TDataSet& procedures, const std::string& nameText,
                                          std::optional<char> approachLetter) {
    TRwyDirectionRec direction;
    Reader.ReadRwyDirection(fieldValue(procedures, "rwydir"), direction);
    long frameKey = 0;
    TApproachProfileKeys profileKeys{};
    TApproachTableKeys tableKeys{};
    HSITE site = ProcedureChartSite(procedures, nameText, frameKey, profileKeys, tableKeys, direction);
    if (!site) return;
    const auto present = [](long key) { return key != 0; };
    if (approachLetter && std::all_of(tableKeys.begin(), tableKeys.end(), present) &&
        std::all_of(profileKeys.begin(), profileKeys.end(), present))
        FillApproachSheet(site, procedures, *approachLetter, direction, tableKeys, profileKeys);
    FinishChart(site, frameKey, Anchor.h);
}

void TAirportAIPChart::FillApproachSheet(HSITE site, db::TDataSet& approaches, char typeLetter,
                                         const TRwyDirectionRec& direction, const TApproachTableKeys& tableKeys,
                                         const TApproachProfileKeys& profileKeys) {
    const int approachId = FieldAsInteger(fieldValue(approaches, "id"), 0);
    ApproachSheet sheet(ChartMap(site), site, DocumentMap, Language, direction, tableKeys, profileKeys);
    TNavPoints navaids;
    Reader.ReadAdNavaids(AerodromeId(), navaids);
    sheet.findLocators(navaids);
    mWork2.setSql(kFixLegsSql);
    mWork2.ParamByName("id").setValue(db::Variant(approachId));
    mWork2.Open();
    sheet.findFixes(mWork2, Reader);
    mWork2.Close();
    TTableOCH table;
    Reader.ReadOcaOch(approachId, table);
    sheet.fillOcaOchTable(table);
    sheet.fillDistanceLine(distanceRule(typeLetter));
    sheet.drawProfile(RunwayStripLength(fieldValue(approaches, "rwydir")));
}

std::optional<double> TAirportAIPChart::RunwayStripLength(const db::Variant& directionId) {
    if (directionId.isNull()) return std::nullopt;
    mWork2.setSql(kStripLengthSql);
    mWork2.ParamByName("id").setValue(directionId);
    mWork2.Open();
    std::optional<double> length;
    if (!mWork2.IsEmpty() && !mWork2.Fields(0).IsNull())
        length = HorzToMetres(mWork2.Fields(0).Value(), mWork2.Fields(1).AsTrimmed());
    mWork2.Close();
    mWork2.setSql("");
    return length;
}
