// The map object protocol: attach and release, the search by database id, attributes, labels and
// links, and the status clean-up of an output's own objects.
#include "uQveOutput.h"

#include "Codec.h"
#include "DbHelpers.h"
#include "FieldText.h"
#include "MapPlane.h"
#include "Number.h"
#include "PlaneGeometry.h"
#include "TaskExports.h"
#include "TaskSettings.h"
#include "uOwnClassifier.h"
#include "uQveUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

using dbcore::trimmed;

namespace {

constexpr double kMinLabelLength = 1000, kMaxLabelLength = 100000;

// Upper case of a code page 1251 byte as Windows gives it: Latin, Russian and the other Cyrillic
// letters of the code page.
unsigned char upperCp1251(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // In code page 1251 the letters а to я fill 0xE0 to 0xFF and their capitals lie 0x20 lower, so
    // ж (0xE6) becomes Ж (0xC6). The letters outside this block have no common distance to their
    // capitals and are listed one by one.
    if (c >= 0xE0) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x83: return 0x81;   // ѓ
    case 0x90: return 0x80;   // ђ
    case 0x9A: return 0x8A;   // љ
    case 0x9C: return 0x8C;   // њ
    case 0x9D: return 0x8D;   // ќ
    case 0x9E: return 0x8E;   // ћ
    case 0x9F: return 0x8F;   // џ
    case 0xA2: return 0xA1;   // ў
    case 0xB3: return 0xB2;   // і
    case 0xB4: return 0xA5;   // ґ
    case 0xB8: return 0xA8;   // ё
    case 0xBA: return 0xAA;   // є
    case 0xBC: return 0xA3;   // ј
    case 0xBE: return 0xBD;   // ѕ
    case 0xBF: return 0xAF;   // ї
    default: return c;
    }
}

// Converted before it is cut, so that n counts characters: Cyrillic letters take two bytes in
// UTF-8 but one in code page 1251. A text shorter than n is taken whole.
std::string upperCp1251Text(const std::string& utf8, std::size_t n) {
    std::string text = win::utf8ToCp1251(utf8).substr(0, n);
    std::transform(text.begin(), text.end(), text.begin(), upperCp1251);
    return text;
}

} // namespace

std::string CourseText(int degrees) { return zeroPadded(degrees, 3) + "°"; }

TBaseObject::TBaseObject() { Release(); }

TBaseObject::~TBaseObject() { Release(); }

void TBaseObject::AttachMap(HMAP map, HSITE site, HWND window) {
    Release();
    // Release has just cleared Window, so attaching without a window leaves no receiver for the
    // progress.
    if (window) Window = window;
    if (!map || !site) return;
    mMap = map;
    mSite = site;
    mRscIdent = mapGetRscIdent(map, site);
    // Leaving here keeps mSelect null, and that makes IsReady false for a foreign classifier,
    // although Map and Site already return the new handles.
    if (!IsOwnClassifier(mRscIdent)) return;
    mSelect = mapCreateSiteSelectContext(map, site);
    mWork = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
}

// Each handle is set to null once it is freed, so this may run repeatedly, as it does from
// AttachMap and again from the destructor.
void TBaseObject::Release() {
    SemanticsChanged = false;
    mMap = nullptr;
    mSite = nullptr;
    mRscIdent = nullptr;
    if (mSelect) mapDeleteSelectContext(mSelect);
    mSelect = nullptr;
    if (mWork) mapFreeObject(mWork);
    mWork = nullptr;
    Window = nullptr;
}

// ---- Search and identity --------------------------------------------------------------------------

bool TBaseObject::FindByDbId(int id, int firstCode, int secondCode, TIntArray& keys, int local) {
    // Emptied before the readiness check, so a caller never sees keys of an earlier search.
    keys.clear();
    if (!IsReady()) return false;
    ForEachObjectWithDbId(mMap, mSite, mSelect, id, local, [&](HOBJ object) {
        const long code = mapObjectExcode(object);
        if (firstCode == -1 || code == firstCode || code == secondCode)
            keys.push_back(std::int32_t(mapObjectKey(object)));
        return true;
    });
    return !keys.empty();
}

void TBaseObject::SetDbId(HOBJ object, int id) {
    const std::string text = std::to_string(id);
    // Attributes are numbered from 1. The id is compared as a number and then as text, so a stored
    // "57.0" counts as id 57 but is rewritten as "57", and only such a rewrite marks the object as
    // changed.
    for (long n = 1, count = mapSemanticAmount(object); n <= count; ++n)
        if (mapSemanticCode(object, n) == DbIdSemantic && roundHalfEven(mapSemanticDoubleValue(object, n)) == id) {
            char current[32];
            mapSemanticValue(object, n, current, sizeof current);
            if (text != current) {
                mapSetSemanticValue(object, n, text.c_str(), 16);
                mObjectChanged = true;
            }
            SemanticsChanged = true;
            return;
        }
    mapAppendSemanticDouble(object, DbIdSemantic, id);
    mObjectChanged = true;
    SemanticsChanged = true;
}

// The object is deleted through the work object, so whatever that held before is lost; callers
// must load their own object again afterwards.
void TBaseObject::DeleteByKey(int key) {
    if (IsReady() && SeekKey(key)) mapDeleteObject(mWork);
}

TIntArray TBaseObject::DbIds(HOBJ object) {
    TIntArray ids;
    for (long n = 1, count = mapSemanticAmount(object); n <= count; ++n)
        if (mapSemanticCode(object, n) == DbIdSemantic) ids.push_back(roundHalfEvenInt(mapSemanticDoubleValue(object, n)));
    return ids;
}

// ---- Attributes -----------------------------------------------------------------------------------

void TBaseObject::SetSemText(HOBJ object, int code, const std::string& text) {
    const std::string value = win::utf8ToCp1251(trimmed(text));
    // A blank text therefore cannot clear an attribute; DeleteSem does that.
    if (value.empty()) return;
    const long size = long(value.size()) + 1;
    if (const long n = mapSemanticNumber(object, code); n > 0) {
        char current[256];
        mapSemanticValue(object, n, current, sizeof current);
        // Only a real difference sets mObjectChanged, on which CommitIfChanged decides, while
        // SemanticsChanged below is set even when the value was already there.
        if (value != current) {
            mapSetSemanticValue(object, n, value.c_str(), size);
            mObjectChanged = true;
        }
    } else {
        mapAppendSemantic(object, code, value.c_str(), size);
        mObjectChanged = true;
    }
    SemanticsChanged = true;
}

// Numbers pass through SetSemText as text, so they get the same comparison with the stored value,
// and a zero is written as "0".
void TBaseObject::SetSemInt(HOBJ object, int code, long long value) {
    SetSemText(object, code, std::to_string(value));
}

void TBaseObject::SetSemFloat(HOBJ object, int code, double value) {
    SetSemText(object, code, win::formatDouble(value));
}

// Takes off the first attribute of the code only; further ones with the same code stay.
void TBaseObject::DeleteSem(HOBJ object, int code) {
    if (const long n = mapSemanticNumber(object, code); n > 0) mapDeleteSemantic(object, n);
    SemanticsChanged = true;
}

// The map holds code page 1251 and the result is UTF-8, so it can be compared directly with the
// program's own strings.
std::string TBaseObject::GetSemText(HOBJ object, int code) {
    char buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), ' ');
    if (mapSemanticCodeValue(object, code, buffer, 255, 1) == 0) return {};
    return trimmed(win::cp1251ToUtf8(buffer));
}

bool TBaseObject::TextDiffers(const std::string& a, const std::string& b, int n) {
    // Without this a negative n would become a huge unsigned length in the casts below. With n =
    // 2, "abc" and "ABD" do not differ; with n = 3 they do.
    if (n <= 0) return false;
    return upperCp1251Text(a, std::size_t(n)) != upperCp1251Text(b, std::size_t(n));
}

// Turns two limits into a bottom and a thickness: upper 5000 and lower 1200 give 1200 and 3800,
// upper 3000 and lower -1 give 0 and 3000, and -1 for both gives 0 and 30000. An upper limit below
// the lower one writes nothing.
void TBaseObject::SetLevels(HOBJ object, int upper, int lower, int levelClass) {
    if (upper < lower) return;
    const int bottom = std::max(lower, 0);
    const int thickness = (upper < 0 ? 30000 : upper) - bottom;
    if (levelClass >= 1 && levelClass <= 3)
        WriteLevelPair(object, ClassLowerCodes[levelClass - 1], ClassThicknessCodes[levelClass - 1], bottom, thickness);
    else WriteLevelPair(object, smLowerLevel, smThickness, bottom, thickness);
}

void TBaseObject::WriteLevelPair(HOBJ object, int lowerCode, int thicknessCode, int lower, int thickness) {
    // Checked here although SetSemText compares too: returning early also leaves SemanticsChanged
    // as it was.
    if (GetSemText(object, lowerCode) == std::to_string(lower) &&
        GetSemText(object, thicknessCode) == std::to_string(thickness))
        return;
    SetSemInt(object, lowerCode, lower);
    SetSemInt(object, thicknessCode, thickness);
}

// ---- Links and labels -----------------------------------------------------------------------------

void TBaseObject::LinkObjects(int ownerKey, int childKey) {
    if (!IsReady()) return;
    // A link that holds the key already is left as it is, so an unchanged run writes nothing.
    auto link = [this](int key, int code, int value) {
        if (!SeekKey(key) || GetSemText(mWork, code) == std::to_string(value)) return;
        SetSemInt(mWork, code, value);
        mapCommitObject(mWork);
    };
    // The two directions are written separately through the one work object, each committed before
    // the next seek. If one of the keys is not found, the other object still gets its link.
    link(ownerKey, ChildLinkSemantic, childKey);
    link(childKey, ParentLinkSemantic, ownerKey);
}

void TBaseObject::LinkChildren(int ownerKey, const TIntArray& keys, int highestIndex) {
    if (!IsReady() || !SeekKey(ownerKey)) return;
    // The number is looked up anew after each deletion, because deleting an attribute shifts the
    // numbers of those behind it.
    for (long n = mapSemanticNumber(mWork, ChildLinkSemantic); n > 0; n = mapSemanticNumber(mWork, ChildLinkSemantic))
        mapDeleteSemantic(mWork, n);
    // An index past the end is cut to the list: three keys and a highestIndex of 5 give 2. An
    // empty list gives -1, which leaves the owner without child links.
    const int last = std::min(highestIndex, int(keys.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const std::string key = std::to_string(keys[i]);
        // Appended directly, since SetSemInt would replace the first link each time and only the
        // last key would remain.
        mapAppendSemantic(mWork, ChildLinkSemantic, key.c_str(), long(key.size()) + 1);
    }
    SemanticsChanged = true;
    // The owner must be committed before the loop below, which loads the children into the same
    // work object.
    mapCommitObject(mWork);
    for (int i = 0; i <= last; ++i)
        if (SeekKey(keys[i])) {
            SetSemInt(mWork, ParentLinkSemantic, ownerKey);
            mapCommitObject(mWork);
        }
}

void TBaseObject::AppendLabelVector(HOBJ object, const T3dPoint& point, double length) {
    mapAppendPointGeoWGS84(object, point.x, point.y, 0);
    length = std::clamp(length, kMinLabelLength, kMaxLabelLength);
    // Measured from point 1 of the object, so the object must have no points before this call. The
    // second point differs from the first in y only; a length of 300 is raised to 1000.
    mapAppendPointPlane(object, mapXPlane(object, 1, 0), mapYPlane(object, 1, 0) + length, 0);
    if (LabelShiftQuadrant < 1 || LabelShiftQuadrant > 4) return;
    // The shift runs diagonally, so each axis gets the distance times cos 45°: 1000 m become about
    // 707 m in x and 707 m in y.
    const double d = std::cos(std::numbers::pi / 4) * LabelShiftDistance;
    // Signs of x (north) and y (east): quadrant 1 moves the label south-east, 2 south-west, 3
    // north-east and 4 north-west.
    static constexpr int kSigns[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    const DOUBLEPOINT shift{kSigns[LabelShiftQuadrant - 1][0] * d, kSigns[LabelShiftQuadrant - 1][1] * d};
    mapRelocateObject(mMap, object, &shift, 3);
}

// ---- The status clean-up --------------------------------------------------------------------------

int TBaseObject::AcceptChanges() {
    if (!IsReady()) return 0;
    mapClearSelectContext(mSelect);
    mapSelectSemanticAppend(mSelect, kCondEqual, StatusSemantic, "2");
    mapSelectSemanticAppend(mSelect, kCondEqual, StatusSemantic, "3");
    // The two status conditions must be joined by "or", since one value cannot equal both 2 and 3.
    mapSelectMeasureLink(mSelect, kLinkOr);
    // Serves only as the divisor for the progress. It includes objects that OwnsCode skips later,
    // and so does `visited`, which the loop header advances even on `continue`.
    const long count = mapSeekSiteSelectCount(mMap, mSite, mSelect);
    int changed = 0;
    long visited = 0;
    for (long found = mapSeekSiteSelectObject(mMap, mSite, mWork, mSelect, kSeekFirst); found > 0;
         found = mapSeekSiteSelectObject(mMap, mSite, mWork, mSelect, kSeekNext), ++visited) {
        if (!OwnsCode(mapObjectExcode(mWork))) continue;
        SetSemInt(mWork, StatusSemantic, stAccepted);
        mapCommitObject(mWork);
        if (Window) SendProgress(roundHalfEvenInt(visited * 100.0 / double(count)));
        ++changed;
    }
    // Cleared again so that the conditions do not narrow a later search with the same context.
    mapClearSelectContext(mSelect);
    return changed;
}

int TBaseObject::PurgeMissing(const TIntArray& ids, bool deleteObjects) {
    if (!IsReady() || ids.empty()) return 0;
    const std::unordered_set<std::int32_t> kept(ids.begin(), ids.end());
    mapClearSelectContext(mSelect);
    // Only objects that carry a database id are visited, so anything on the site without one is
    // never purged.
    mapSelectSemanticAppend(mSelect, kCondPresent, DbIdSemantic, nullptr);
    const long count = mapSeekSiteSelectCount(mMap, mSite, mSelect);
    int purged = 0;
    long visited = 0;
    for (long found = mapSeekSiteSelectObject(mMap, mSite, mWork, mSelect, kSeekFirst); found > 0;
         found = mapSeekSiteSelectObject(mMap, mSite, mWork, mSelect, kSeekNext)) {
        ++visited;
        if (!OwnsCode(mapObjectExcode(mWork))) continue;
        if (kept.contains(roundHalfEvenInt(mapSemanticCodeDoubleValue(mWork, DbIdSemantic, 1)))) continue;
        // Counted before the choice between deleting and marking. Marked objects keep their id, so
        // a later run with the same list finds and counts them again.
        ++purged;
        if (deleteObjects) {
            mapDeleteObject(mWork);
        } else {
            SetSemInt(mWork, StatusSemantic, stGone);
            mapCommitObject(mWork);
        }
        if (Window) SendProgress(roundHalfEvenInt(visited * 100.0 / double(count)));
    }
    mapClearSelectContext(mSelect);
    return purged;
}

bool TBaseObject::OwnsCode(long code) const {
    const auto codes = OwnCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Callers test Window first; it is null when no window was given to AttachMap.
void TBaseObject::SendProgress(int percent) const {
    static const char kEmpty[] = "";
    win::SendMessage(Window, WM_HOSTSTATUS, WPARAM(percent), reinterpret_cast<LPARAM>(kEmpty));
}

// ---- Geometry -------------------------------------------------------------------------------------

T3dPoint TBaseObject::ToPlane(const T3dPoint& geo) const {
    // geoToPlane converts its arguments in place, so it works on copies and leaves the given point
    // as it was.
    double x = geo.x, y = geo.y, h = geo.h;
    MapPlane(mMap).geoToPlane(x, y, h);
    T3dPoint plane;
    Point3d(plane, x, y, h);
    return plane;
}

bool TBaseObject::IsNear(const T3dPoint& first, const T3dPoint& second, double tolerance) const {
    // Strictly less: points exactly `tolerance` apart are not near, and a tolerance of 0 is never
    // met.
    return PointDistance(ToPlane(first), ToPlane(second)) < tolerance;
}

void TBaseObject::Point3d(T3dPoint& point, double x, double y, double height) {
    // The whole record is reset first, so nothing the point held earlier survives in fields that
    // are not set here.
    point = T3dPoint{};
    point.kind = kValidPointKind;
    point.x = x;
    point.y = y;
    point.h = height;
}

// Only latitude and longitude are read; the height keeps its default.
T3dPoint TBaseObject::FirstPointGeo(HOBJ object) {
    T3dPoint p;
    mapGetGeoPointWGS84(object, &p.x, &p.y, 1, 0);
    p.kind = kValidPointKind;
    return p;
}

T3dPoint TBaseObject::LastPointGeo(HOBJ object) {
    T3dPoint p;
    // Points are numbered from 1, so the count is also the number of the last point.
    mapGetGeoPointWGS84(object, &p.x, &p.y, mapPointCount(object, 0), 0);
    p.kind = kValidPointKind;
    return p;
}

// ---- Shared steps of the outputs ------------------------------------------------------------------

TMapObject TBaseObject::CreateObject(int code, int local, long kind) const {
    // The caller owns the handle and has to add the points and commit the object; nothing is
    // committed here.
    TMapObject object(mapCreateSiteObject(mMap, mSite, kind, 0));
    mapRegisterObject(object.get(), code, local);
    return object;
}

void TBaseObject::WriteNewStatus(HOBJ object) {
    if (NewStatus == 0) SetSemInt(object, StatusSemantic, stNew);
    else if (NewStatus == 1) SetSemInt(object, StatusSemantic, stAccepted);
}

void TBaseObject::CommitIfChanged(HOBJ object) {
    // Within this class only KeepLast and KeepFirst clear the flag, so one of them must run before
    // the writes that are to be judged. Otherwise changes made to an earlier object count as well.
    if (mObjectChanged) mapCommitObject(object);
}

// Success replaces the content of the work object. A key of 0 or less, such as the 0 that outputs
// return for "none", is refused without a search.
bool TBaseObject::SeekKey(int key) const { return key > 0 && mapSeekSiteObject(mMap, mSite, mWork, key) != 0; }

// Needs at least one key, as `keys.back()` has no meaning on an empty list. Of 11, 14 and 20 it
// deletes 11 and 14 and returns 20, or 0 when 20 cannot be loaded. The kept key is sought last
// because each deletion reuses the work object.
int TBaseObject::KeepLast(const TIntArray& keys) {
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) DeleteByKey(keys[i]);
    mObjectChanged = false;
    return SeekKey(keys.back()) ? keys.back() : 0;
}

// The counterpart for the other end of the list, with the same need for a non-empty one: of 11, 14
// and 20 it deletes 14 and 20 and keeps 11.
int TBaseObject::KeepFirst(const TIntArray& keys) {
    for (std::size_t i = 1; i < keys.size(); ++i) DeleteByKey(keys[i]);
    mObjectChanged = false;
    return SeekKey(keys.front()) ? keys.front() : 0;
}
