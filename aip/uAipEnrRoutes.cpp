// The ENR route and holding tables: ENR 3.1 and 3.2 (lower and upper ATS routes, a header row per
// route and a row per segment) and ENR 3.6 (en-route holdings, a header row per FIR that holds
// their fixes and a row per holding).
#include "uAipPages.h"

#include "AipSheetSql.h"
#include "FieldText.h"
#include "Number.h"

#include <cmath>
#include <cstring>

using namespace aip;

namespace {

constexpr int kLowerRouteTop = 1500;    // metres: a lower route's segment reaches above this
constexpr int kUpperRouteBase = 8150;   // metres: lower routes stay below it, upper ones above

// An upper route needs a segment with either limit above 8150; a lower one needs a top above 1500
// and a bottom below 8150. A segment from 6000 to 10000 meets both tests, so its route is listed
// in both tables, while one from 0 to 1500 meets neither.
bool qualifies(const TEnrouteSegment& segment, bool upper) {
    return upper ? segment.limits.upper > kUpperRouteBase || segment.limits.lower > kUpperRouteBase
                 : segment.limits.upper > kLowerRouteTop && segment.limits.lower < kUpperRouteBase;
}

struct RouteEntry {
    std::string designator;
    double rnp = 0;
    TQveEnroute segments;
};

// The holdings are pointers into the vector of HoldingEntry in MakeHoldingList, so that vector
// must not grow once the grouping has begun.
struct FirGroup {
    std::string key, name, codeAlt, nameAlt;
    std::vector<const THoldingRec*> holdings;
};

// The plane position is a separate copy, so that the fix inside the holding keeps the coordinates
// that HoldingRow prints. The placed flag keeps a holding from entering a second group.
struct HoldingEntry {
    THoldingRec holding;
    T3dPoint plane;   // the fix in the map's plane
    bool placed = false;
};

// Copying the bytes reads the number from a character buffer at any offset, without the alignment
// and aliasing trouble of a pointer cast. The caller must make sure that four bytes are there.
std::int32_t int32At(const char* bytes) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A bearing in whole degrees brought into 0..359.
int normalisedDegrees(double degrees) {
    // The remainder keeps the sign of its left side, so a negative one is lifted by 360: -5
    // becomes 355. Rounding comes first, so that 359.6 turns into 360 and then 0, and a sum of 367
    // gives 7.
    const long long whole = roundHalfEven(degrees) % 360;
    return int(whole < 0 ? whole + 360 : whole);
}

// Bearings are written with three digits, so 7 becomes "007°".
std::string degreesText(int degrees) { return RtfText(zeroPadded(degrees, 3) + "°"); }

// Two-level filling: the header rows at the moving point; after the first header row the detail
// row group is cut out, and its place becomes the point, so that the detail rows follow.
class TwoLevelTable {
public:
    // The text is held by reference and changed in place. The caller's string must outlive the
    // table and should not be changed elsewhere while rows are being added.
    TwoLevelTable(std::string& text, const std::string& headerTag, const std::string& detailTag)
        : mText(text), mDetailTag(detailTag) {
        mPosition = TCustomAIP::ExtractRowTemplate(headerTag, mText, mHeader);
    }
    bool HasHeader() const { return mPosition > 0 && !mHeader.empty(); }
    const std::string& Header() const { return mHeader; }
    const std::string& Detail() const { return mDetail; }
    // False when the header row could not be inserted: the table ends.
    bool InsertHeader(const std::string& row) {
        // The header goes in before the detail row is looked for, so the position found already
        // counts the inserted text. Later headers skip the search and follow the details of the
        // header before them.
        if (!insertRow(mText, mPosition, row)) return false;
        if (mFirst) {
            mFirst = false;
            std::string detail;
            const int at = TCustomAIP::ExtractRowTemplate(mDetailTag, mText, detail);
            // If the detail row is not found, the position stays after the header and mDetail
            // stays empty. Further headers can still be inserted, but InsertDetail then returns
            // false.
            if (at > 0) {
                mPosition = at;
                mDetail = detail;
            }
        }
        return true;
    }
    // Detail() is empty until the first successful InsertHeader, so callers must insert a header
    // before they build a detail row.
    bool InsertDetail(const std::string& row) { return !mDetail.empty() && insertRow(mText, mPosition, row); }

private:
    std::string& mText;
    std::string mDetailTag;
    std::string mHeader, mDetail;
    int mPosition = 0;
    bool mFirst = true;
};

} // namespace

// ---- ENR 3.1, 3.2 -------------------------------------------------------------------------------

std::string TEnrouteAIP::SegmentRow(const std::string& rowTemplate, const TEnrouteSegment& segment, int kind) const {
    // Kind 1 describes a segment from its start point. Any other kind gives the closing row, which
    // has just the name and coordinates of the end point. Segments A-B and B-C thus give the rows
    // A, B and C.
    const bool segmentRow = kind == 1;
    const TNavPoint& point = segmentRow ? segment.start : segment.end;
    const auto blankOr = [&](const std::string& value) { return segmentRow ? value : std::string(" "); };
    std::string row = rowTemplate;
    ReplaceTag(row, "$SEGPNT", PointNameText(point));
    ReplaceTag(row, "$PNTCOORD", RtfText(PointCoordText(point.position, CoordStyle())));
    // A negative track means there is none and leaves a dash; a track of 87 is shown as "087°/".
    ReplaceTag(row, "$SEGTR", blankOr(segment.track < 0 ? "-/" : degreesText(segment.track) + "/"));
    ReplaceTag(row, "$SEGREV", blankOr(segment.reverseTrack < 0 ? "-" : degreesText(segment.reverseTrack)));
    ReplaceTag(row, "$SEGDKM", blankOr(std::to_string(roundHalfEven(segment.lengthKm)) + " KM"));
    // Lengths are held in kilometres: 100 km gives "100 KM" and, divided by 1.852, "54 NM". The
    // width is held in nautical miles and goes the other way, so 5 becomes 9.26 and is shown as 9.
    ReplaceTag(row, "$SEGDNM", blankOr(std::to_string(roundHalfEven(segment.lengthKm / 1.852)) + " NM"));
    ReplaceTag(row, "$SEGUP", blankOr(RtfText(dbcore::trimmed(RecordText(segment.limits.upperText)))));
    ReplaceTag(row, "$SEGLOW", blankOr(RtfText(dbcore::trimmed(RecordText(segment.limits.lowerText)))));
    ReplaceTag(row, "$SEGMSA", blankOr(std::to_string(int32At(segment.limits.routeData))));
    ReplaceTag(row, "$SEGWID", blankOr(std::to_string(roundHalfEven(segment.widthNm * 1.852))));
    // Downwards and upwards arrows as RTF Unicode escapes with "v" and "^" for readers without them.
    ReplaceTag(row, "$SEG+", blankOr(segment.direction != kAgainstRoute ? "\\u8595\\'76" : " "));
    // Each arrow is left out only for the opposite one-way direction, so a segment open both ways
    // gets both arrows.
    ReplaceTag(row, "$SEG-", blankOr(segment.direction != kAlongRoute ? "\\u8593\\'5e" : " "));
    ReplaceTag(row, "$SEGRMK", blankOr("nil"));
    return row;
}

// Works in two passes: it first reads and picks the routes, then fills the template. mWork1 is
// therefore closed before any row is built.
void TEnrouteAIP::MakeRouteList(const std::string& status, bool upper) {
    ShowStatus(status);
    // The route itself must be in force on the publication date and have at least one valid
    // segment in the region.
    OpenWork(mWork1, "SELECT id,txt_desig FROM en_route_rte WHERE :DT between data_wef and data_til and valid<>'N' AND "
                     " id in (SELECT S.route FROM rte_seg S WHERE s.border=:brd AND s.valid<>'N')  ORDER BY txt_desig ",
             {{"DT", PublicationDateValue()}, {"brd", db::Variant(RegionId)}});
    std::vector<RouteEntry> routes;
    const int count = mWork1.RecordCount();
    int done = 0;
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
        TQveEnroute segments;
        Reader.ReadRouteSegments(mWork1.Fields(0).AsInteger(), segments);
        double rnp = 0;
        bool passes = false;
        for (const auto& segment : segments) {
            rnp = std::max(rnp, segment.widthNm);
            // One matching segment is enough to take in the route with all its segments. A route
            // without segments leaves passes false and is not listed.
            if ((passes = qualifies(segment, upper))) break;
        }
        // The segments are moved, not copied, as the local list is not used again in this turn of
        // the loop.
        if (passes) routes.push_back({dbcore::trimmed(mWork1.Fields(1).AsString()), rnp, std::move(segments)});
        ShowProgress(++done, count, status);
    }
    mWork1.Close();
    mWork1.setSql("");

    std::string text = TemplateAsText();
    TwoLevelTable table(text, "$RTEDESIG", "$SEGPNT");
    if (table.HasHeader()) {
        for (const RouteEntry& route : routes) {
            std::string header = table.Header();
            ReplaceTag(header, "$RTEDESIG", RtfText(route.designator));
            ReplaceTag(header, "$RTERNP", win::formatFixed(route.rnp, 1));
            if (!table.InsertHeader(header)) break;
            bool inserted = true;
            for (const auto& segment : route.segments)
                if (!(inserted = table.InsertDetail(SegmentRow(table.Detail(), segment, 1)))) break;
            // The closing row is added only when every segment row went in. Taking the last
            // segment is sound because a route without segments was not listed.
            if (inserted) table.InsertDetail(SegmentRow(table.Detail(), route.segments.back(), 0));
        }
    }
    SetTemplateText(text);
    ClearStatus();
}

// ---- ENR 3.6 ------------------------------------------------------------------------------------

void TEnrouteAIP::MakeHoldingList(const std::string& status) {
    ShowStatus(status);
    // Conditions on S in the WHERE drop holdings whose fix is missing, in spite of the outer join.
    OpenWork(mWork1, "SELECT H.id FROM holding_procedure H LEFT OUTER JOIN significant_point S ON S.id=H.code_trans_id "
                     "WHERE H.star_to IS NULL AND H.valid<>'N' AND S.valid<>'N' AND  S.border=:brd and :DT between "
                     "H.data_wef and H.data_til ORDER BY S.txt_name ",
             {{"brd", db::Variant(RegionId)}, {"DT", PublicationDateValue()}});
    std::vector<HoldingEntry> holdings;
    const int count = mWork1.RecordCount();
    int done = 0;
    for (mWork1.First(); !mWork1.Eof(); mWork1.Next()) {
        HoldingEntry entry;
        // A holding that cannot be read is left out, though it still counts towards the progress.
        if (Reader.ReadHolding(mWork1.Fields(0).AsInteger(), entry.holding, 0)) {
            entry.plane = entry.holding.fix.position;
            ToMapPlane(entry.plane);
            holdings.push_back(entry);
        }
        ShowProgress(++done, count, status);
    }
    mWork1.Close();
    mWork1.setSql("");

    BuildFirSite();
    std::vector<FirGroup> groups;
    // Returns an index, not a reference, because adding a group may move the others in memory.
    // Groups keep the order in which their first holding was found.
    const auto groupIndex = [&](const std::string& key) {
        for (std::size_t k = 0; k < groups.size(); ++k)
            if (groups[k].key == key) return k;
        groups.push_back({key, {}, {}, {}, {}});
        return groups.size() - 1;
    };
    ForEachFirObject([&](HOBJ object, int index, int objects) {
        const std::string key = TBaseObject::GetSemText(object, 11);
        for (HoldingEntry& entry : holdings) {
            const DOUBLEPOINT point{entry.plane.x, entry.plane.y};
            // A placed holding gets 0, which counts as no match. A fix on the border of two
            // regions therefore goes to the first one visited and is listed once.
            const long inside = entry.placed ? 0 : mapCheckInsidePoint(object, 0, &point);
            if (inside != kPointInside && inside != kPointOnBorder && inside != kPointOnVertex) continue;
            // The group is made only after a match, so a region without holdings gets no header.
            // Several map objects with the same key share one group.
            FirGroup& group = groups[groupIndex(key)];
            group.codeAlt = TBaseObject::GetSemText(object, 10);
            group.name = TBaseObject::GetSemText(object, 9);
            group.nameAlt = TBaseObject::GetSemText(object, 19);
            group.holdings.push_back(&entry.holding);
            entry.placed = true;
        }
        ShowProgress(index, objects, "Анализ принадлежности к району");
    });
    for (HoldingEntry& entry : holdings) {
        if (entry.placed) continue;
        // The group for holdings outside every region is added once, when the first such holding
        // turns up. Nothing else adds groups after this point, so it stays last and back() finds
        // it again.
        if (groups.empty() || groups.back().key != "ЗЗЗЗ") groups.push_back({"ЗЗЗЗ", "Вне района", "ZZZZ", "Out of region", {}});
        groups.back().holdings.push_back(&entry.holding);
    }

    std::string text = TemplateAsText();
    TwoLevelTable table(text, "$FIRUIRR", "$HLDPNT");
    if (table.HasHeader()) {
        for (std::size_t k = 0; k < groups.size(); ++k) {
            const FirGroup& group = groups[k];
            std::string header = table.Header();
            ReplaceTag(header, "$FIRUIRR", RtfText(group.key + "  " + group.name));
            ReplaceTag(header, "$FIRUIRE ", RtfText(group.codeAlt + "  " + group.nameAlt));
            if (!table.InsertHeader(header)) break;
            // A failed detail row ends just this region's holdings; the next header is still
            // tried.
            for (const THoldingRec* holding : group.holdings)
                if (!table.InsertDetail(HoldingRow(table.Detail(), *holding))) break;
            ShowProgress(static_cast<long long>(k), static_cast<long long>(groups.size()), "Формирование результата");
        }
    }
    SetTemplateText(text);
    ClearStatus();
}

std::string TEnrouteAIP::HoldingRow(const std::string& rowTemplate, const THoldingRec& holding) const {
    // Without filled altitudes the speed and level cells are left blank, so their bytes are not
    // read.
    const bool limits = holding.altitudes.filled != 0;
    const int turn = holding.turnDirection;
    std::string row = rowTemplate;
    ReplaceTag(row, "$HLDPNT", PointNameText(holding.fix));
    ReplaceTag(row, "$PNTCOORD", RtfText(PointCoordText(holding.fix.position, CoordStyle())));
    // The sum of course and variation is brought back into 0..359.
    ReplaceTag(row, "$HLDDIR",
               holding.inboundCourse > 0 ? degreesText(normalisedDegrees(holding.inboundCourse + holding.fix.magVar))
                                         : "-");
    // A negative turn is left, zero is either side and a positive one is right. The longer tag is
    // replaced first because $HLDSIDE is its beginning; a plain replacement in the other order
    // would leave a stray R.
    ReplaceTag(row, "$HLDSIDER", RtfText(turn < 0 ? "левый" : turn == 0 ? "правый/левый" : "правый"));
    ReplaceTag(row, "$HLDSIDE", turn < 0 ? "left" : turn == 0 ? "right/left" : "right");
    // The number lies four bytes into the buffer, right after the one that SegmentRow reads from
    // the same field of a segment's limits.
    ReplaceTag(row, "$HLPSP1", limits ? " " + std::to_string(int32At(holding.altitudes.routeData + 4)) : " ");
    ReplaceTag(row, "$HLDL1-$HLDU1",
               limits ? " " + RtfText(dbcore::trimmed(RecordText(holding.altitudes.lowerText))) + "-" +
                            RtfText(dbcore::trimmed(RecordText(holding.altitudes.upperText)))
                      : " ");
    // Seconds are shown as minutes, with a decimal only when needed: 60 gives "1" and 90 gives
    // "1.5".
    ReplaceTag(row, "$HLDTIME1", holding.duration % 60 != 0 ? win::formatFixed(holding.duration / 60.0, 1)
                                                             : std::to_string(holding.duration / 60));
    ReplaceTag(row, "$HLDACC1", "nil");
    return row;
}
