/*
 * Turns map objects into MapFeatures and back. Reading walks the sites of the program's
 * classifier, picks out their point objects by code and fills features from their semantics;
 * writing builds an object, sets its semantics and commits it to one site. Both directions share
 * the semantic codes and the equipment bit table, so a change to either must suit both. The map
 * side uses CP1251 text, radians and metres, the feature side UTF-8, degrees and values with a
 * unit, and the small helpers convert at that border.
 */
#include "AixmMapObjects.h"

#include "Codec.h"
#include "Number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace aixm {

namespace {

// Used to sort objects when reading, to register new ones, and to recognise the classifier itself.
constexpr long kPointCode = 2000100, kAerodromeCode = 5000100;
// smPointType and smAerodromeType are also the key semantics that IsOwnClassifierSite expects of
// the two object codes.
constexpr long smElevation = 4, smName = 9, smLocationIndicator = 10, smIdent = 11, smIdentAlt = 13, smMagVar = 23,
               smFrequency = 35, smPointType = 200, smChannel = 203, smAerodromeType = 500, smDbId = 32900;
// A type with this bit is a designated point of some kind (8, 9 on a route, ...), never a navaid.
constexpr long kDesignatedType = 8;
// Sites are told apart in the ids of objects without a database id.
constexpr long long kKeysPerSite = 1000000000;
// Kept as a string because the sign takes two bytes in UTF-8, so it must be compared and cut by
// its size.
const std::string kDegreeSign = "\u00B0";

// The point type is a set of bits, one per piece of equipment.
struct EquipmentBit {
    EquipmentKind kind;
    long bit;
};
// The order here is the order of a read point's equipment: type 18 = 2 + 16 gives the NDB first,
// then the DME.
constexpr EquipmentBit kEquipmentBits[] = {{EquipmentKind::Vor, 1}, {EquipmentKind::Ndb, 2}, {EquipmentKind::Dme, 16},
                                           {EquipmentKind::Tacan, 4}, {EquipmentKind::Marker, 32}};

double degrees(double radians) { return radians * 180 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180; }

struct MapObjectFree {
    void operator()(void* object) const noexcept { mapFreeObject(object); }
};
using MapObject = std::unique_ptr<void, MapObjectFree>;
struct SelectFree {
    void operator()(void* select) const noexcept { mapDeleteSelectContext(select); }
};
using SelectContext = std::unique_ptr<void, SelectFree>;

// ---- Reading an object ----------------------------------------------------------------------------

std::string semanticText(HOBJ object, long code) {
    char buffer[256] = {};
    if (mapSemanticCodeValue(object, code, buffer, sizeof buffer, 1) == 0) return {};
    std::string text = win::cp1251ToUtf8(buffer);
    // Strips blanks at both ends; a value of blanks alone has no first position and comes back
    // empty, like a missing semantic.
    const auto first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::optional<double> semanticNumber(HOBJ object, long code) {
    // Asks for presence first, so that a stored 0 is told apart from a semantic that is not there.
    if (mapSemanticNumber(object, code) <= 0) return std::nullopt;
    return mapSemanticCodeDoubleValue(object, code, 1);
}

// The output writes the variation as "11.5°".
std::optional<double> magneticVariationOf(HOBJ object) {
    std::string text = semanticText(object, smMagVar);
    // "11.5°" loses its last two bytes and is parsed as 11.5; a value without the sign is parsed
    // as it stands.
    if (text.size() >= kDegreeSign.size() && text.compare(text.size() - kDegreeSign.size(), kDegreeSign.size(), kDegreeSign) == 0)
        text.resize(text.size() - kDegreeSign.size());
    return win::parseDouble(text);
}

std::optional<Elevation> elevationOf(HOBJ object) {
    const auto metres = semanticNumber(object, smElevation);
    if (!metres) return std::nullopt;
    return Elevation{*metres, "M"};
}

std::optional<LatLon> positionOf(HOBJ object) {
    double b = 0, l = 0;
    if (mapGetGeoPointWGS84(object, &b, &l, 1, 0) != 1) return std::nullopt;
    return LatLon{degrees(b), degrees(l)};
}

// The database id wins when the object has one. Otherwise the id is built from site and object key
// and made negative, to stay apart from positive database ids: site 2, key 15 gives -2000000015.
// Keys must stay below kKeysPerSite, or ids of neighbouring sites would overlap. Imported objects
// get no smDbId here, so they are read back with such a negative id.
long long idOf(HOBJ object, long siteNumber) {
    if (const auto id = semanticNumber(object, smDbId)) return std::llround(*id);
    return -(siteNumber * kKeysPerSite + mapObjectKey(object));
}

NavaidEquipment equipmentOf(HOBJ object, EquipmentKind kind, long type, long long id, const std::string& ident) {
    NavaidEquipment e;
    e.kind = kind;
    e.id = id;
    e.designator = ident;
    e.elevation = elevationOf(object);
    const auto frequency = semanticNumber(object, smFrequency);
    // An object has one frequency semantic for all its equipment. With type 3, VOR and NDB
    // together, the value goes to the VOR in MHz and the NDB gets none, since the same number in
    // kHz would be false.
    if (frequency && kind == EquipmentKind::Vor) e.frequency = Frequency{*frequency, "MHZ"};
    if (frequency && kind == EquipmentKind::Ndb && (type & 1) == 0) e.frequency = Frequency{*frequency, "KHZ"};
    // The channel is shared in the same way: with type 20 = 4 + 16 the DME takes it and the TACAN
    // is left without one.
    if (kind == EquipmentKind::Dme || (kind == EquipmentKind::Tacan && (type & 16) == 0))
        e.channel = semanticText(object, smChannel);
    return e;
}

SignificantPoint pointOf(HOBJ object, long siteNumber) {
    SignificantPoint p;
    p.id = idOf(object, siteNumber);
    // Derived from the id, which must therefore be set first.
    p.uuid = nameUuid("significant_point", p.id);
    p.name = semanticText(object, smName);
    p.position = positionOf(object);
    p.magneticVariation = magneticVariationOf(object);
    const long type = std::lround(mapSemanticCodeDoubleValue(object, smPointType, 1));
    const std::string ident = semanticText(object, smIdent);
    // The designated bit overrules the equipment bits: type 9 = 8 + 1 yields no VOR.
    for (const EquipmentBit& e : kEquipmentBits)
        if ((type & kDesignatedType) == 0 && (type & e.bit))
            p.equipment.push_back(equipmentOf(object, e.kind, type, p.id, ident));
    // Every piece of equipment has already received the ident; the point itself carries it when it
    // is no navaid.
    if (!p.isNavaid()) p.designator = ident;
    return p;
}

AirportHeliport aerodromeOf(HOBJ object, long siteNumber) {
    AirportHeliport a;
    // The name "ad_hp" differs from the one used for points, as an aerodrome and a point may have
    // equal ids.
    a.uuid = nameUuid("ad_hp", idOf(object, siteNumber));
    a.designator = semanticText(object, smIdent);
    a.name = semanticText(object, smName);
    a.icao = semanticText(object, smLocationIndicator);
    a.iata = semanticText(object, smIdentAlt);
    a.position = positionOf(object);
    a.magneticVariation = magneticVariationOf(object);
    // Value and unit are set together or not at all.
    if (const auto elevation = elevationOf(object)) {
        a.elevation = elevation->value;
        a.elevationUom = elevation->uom;
    }
    return a;
}

void readSite(HMAP map, long siteNumber, MapFeatures& found) {
    HSITE site = mapGetSiteIdent(map, siteNumber);
    const SelectContext select(mapCreateSiteSelectContext(map, site));
    const MapObject object(mapCreateSiteObject(map, site, kMetricDouble2D, 0));
    if (!select || !object) throw AixmError("Не удалось прочитать объекты карты");
    // Switches every kind of object off, then points on again; in the reverse order the points
    // would be off too.
    mapSelectLocal(select.get(), -1, 0);
    mapSelectLocal(select.get(), kLocalPoint, 1);
    // One object serves as the cursor and is refilled by each seek, so pointOf and aerodromeOf
    // must copy what they need before the next step. Other object codes are passed over.
    for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, site, object.get(), select.get(), flag) > 0; flag = kSeekNext) {
        const long code = mapObjectExcode(object.get());
        if (code == kPointCode) found.points.push_back(pointOf(object.get(), siteNumber));
        else if (code == kAerodromeCode) found.aerodromes.push_back(aerodromeOf(object.get(), siteNumber));
    }
}

// ---- Writing an object ----------------------------------------------------------------------------

void putText(HOBJ object, long code, const std::string& text) {
    // Empty text adds no semantic, which lets callers pass missing values without a check. The
    // length handed over counts the terminating zero.
    const std::string value = win::utf8ToCp1251(text);
    if (!value.empty()) mapAppendSemantic(object, code, value.c_str(), long(value.size()) + 1);
}

void putNumber(HOBJ object, long code, double value) { putText(object, code, win::formatDouble(value)); }

void putMagneticVariation(HOBJ object, const std::optional<double>& degrees) {
    if (degrees) putText(object, smMagVar, win::formatDouble(*degrees) + kDegreeSign);
}

// The reverse of the loop in pointOf: a VOR with a DME becomes 1 | 16 = 17. With no equipment, or
// none that the table knows, the point becomes a designated one of type 8.
long pointTypeOf(const SignificantPoint& p) {
    long type = 0;
    for (const NavaidEquipment& e : p.equipment)
        for (const EquipmentBit& b : kEquipmentBits)
            if (b.kind == e.kind) type |= b.bit;
    return type == 0 ? kDesignatedType : type;
}

// A VOR's frequency in MHz, else an NDB's in kHz; a DME's channel, else a TACAN's.
void putEquipmentValues(HOBJ object, const SignificantPoint& p) {
    std::optional<double> frequency;
    std::string channel;
    for (const NavaidEquipment& e : p.equipment) {
        // A VOR overwrites whatever was found before, while an NDB fills in just when nothing was,
        // so the result does not hang on the equipment's order when one of each is present.
        if (e.frequency && (e.kind == EquipmentKind::Vor || (e.kind == EquipmentKind::Ndb && !frequency))) {
            // Goes through hertz so that any unit frequencyHz knows will do: 0.4 MHz on an NDB is
            // 400000 Hz and is stored as 400. A unit it cannot convert leaves the frequency as it
            // was.
            if (const auto hz = frequencyHz(e.frequency->value, e.frequency->uom))
                frequency = *hz / (e.kind == EquipmentKind::Vor ? 1e6 : 1e3);
        }
        // Same precedence for channels: a DME replaces an earlier one, other equipment fills an
        // empty place.
        if (!e.channel.empty() && (e.kind == EquipmentKind::Dme || channel.empty())) channel = e.channel;
    }
    if (frequency) putNumber(object, smFrequency, *frequency);
    putText(object, smChannel, channel);
    // The first equipment with an elevation supplies the object's single value, and the return
    // ends the search.
    for (const NavaidEquipment& e : p.equipment)
        if (e.elevation) return putNumber(object, smElevation, verticalMetres(e.elevation->value, e.elevation->uom));
}

// Null stands for any failed step; the half-built object is freed on the way out, and
// AddedObjects::commit turns the null into an AixmError.
MapObject newPointObject(HMAP map, HSITE site, long code, LatLon at) {
    MapObject object(mapCreateSiteObject(map, site, kMetricDouble2D, 0));
    if (!object || mapRegisterObject(object.get(), code, kLocalPoint) != 1 ||
        mapAppendPointGeoWGS84(object.get(), radians(at.latDeg), radians(at.lonDeg), 0) <= 0)
        return nullptr;
    return object;
}

// The position must be set, as it is dereferenced unchecked; PutMapFeatures skips points without
// one.
MapObject pointObject(HMAP map, HSITE site, const SignificantPoint& p) {
    MapObject object = newPointObject(map, site, kPointCode, *p.position);
    if (!object) return nullptr;
    const long type = pointTypeOf(p);
    putNumber(object.get(), smPointType, double(type));
    // The object has room for one ident, so a navaid gives that of its first equipment.
    putText(object.get(), smIdent, p.isNavaid() ? p.equipment.front().designator : p.designator);
    putText(object.get(), smName, p.name);
    putMagneticVariation(object.get(), p.magneticVariation);
    putEquipmentValues(object.get(), p);
    return object;
}

// The map type is the output's: 0, whatever the kind.
MapObject aerodromeObject(HMAP map, HSITE site, const AirportHeliport& a) {
    // Needs a position too, which PutMapFeatures checks before the call.
    MapObject object = newPointObject(map, site, kAerodromeCode, *a.position);
    if (!object) return nullptr;
    putNumber(object.get(), smAerodromeType, 0);
    putText(object.get(), smName, a.name);
    putText(object.get(), smLocationIndicator, a.icao);
    putText(object.get(), smIdent, a.designator);
    putText(object.get(), smIdentAlt, a.iata);
    putMagneticVariation(object.get(), a.magneticVariation);
    if (a.elevation) putNumber(object.get(), smElevation, verticalMetres(*a.elevation, a.elevationUom));
    return object;
}

// The objects committed so far; unless kept, they are removed again.
class AddedObjects {
public:
    AddedObjects(HMAP map, HSITE site) : mMap(map), mSite(site) {}
    ~AddedObjects() {
        // Reached without keep() when a commit threw, so the objects already on the map are found
        // again by key and deleted one by one.
        if (mKept) return;
        const MapObject cursor(mapCreateSiteObject(mMap, mSite, kMetricDouble2D, 0));
        for (const long key : mKeys)
            if (cursor && mapSeekSiteObject(mMap, mSite, cursor.get(), key)) mapDeleteObject(cursor.get());
    }
    AddedObjects(const AddedObjects&) = delete;
    AddedObjects& operator=(const AddedObjects&) = delete;

    // Accepts null, so a failed build and a refused commit share one error path. A key is recorded
    // once its object is on the map, hence the object that failed is not in the list.
    void commit(const MapObject& object) {
        const long key = object ? mapCommitObject(object.get()) : 0;
        if (key == 0) throw AixmError("Карта не приняла объект: " + lastMapError());
        mKeys.push_back(key);
    }
    void keep() { mKept = true; }

private:
    static std::string lastMapError() {
        char text[512] = {};
        mapLastErrorText(text, sizeof text);
        return win::cp1251ToUtf8(text);
    }

    HMAP mMap;
    HSITE mSite;
    std::vector<long> mKeys;
    bool mKept = false;
};

} // namespace

// Tells the program's classifier by its name and by its structure. Leading blanks and letter case
// are ignored, so " qor 5" passes the name test. Both object codes must then exist as points and
// have the expected key semantic, because reading and writing rely on those codes.
bool IsOwnClassifierSite(HMAP map, HSITE site) {
    HRSC classifier = mapGetRscIdent(map, site);
    char name[256] = {};
    if (!classifier || mapGetRscName(classifier, name, sizeof name) <= 0) return false;
    std::string own = win::cp1251ToUtf8(name);
    // For a name of blanks alone the search gives npos and erase clears the whole string, which
    // then fails the comparison.
    own.erase(0, own.find_first_not_of(" \t"));
    own.resize(std::min<std::size_t>(own.size(), 3));
    // The cast is needed because toupper is undefined for negative values, which bytes above 127
    // would be where char is signed.
    for (char& c : own) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (own != "QOR") return false;
    const auto keyIs = [classifier](long code, long key) {
        RSCSERIA seria{};
        return mapSeriaDescribe(classifier, code, kLocalPoint, &seria) != 0 && seria.KeySemantic == key;
    };
    return keyIs(kPointCode, smPointType) && keyIs(kAerodromeCode, smAerodromeType);
}

HSITE FirstOwnSite(HMAP map) {
    const long sites = mapGetSiteCount(map);
    // Numbers run from 0 up to and including the count: a count of 2 means sites 0, 1 and 2. The
    // null test comes first, so the classifier is asked about existing sites alone.
    for (long number = 0; number <= sites; ++number)
        if (HSITE site = mapGetSiteIdent(map, number); site && IsOwnClassifierSite(map, site)) return site;
    return nullptr;
}

MapFeatures ReadMapFeatures(HMAP map) {
    MapFeatures found;
    const long sites = mapGetSiteCount(map);
    // Covers the same range as FirstOwnSite but gathers from every matching site; the number goes
    // along because idOf builds ids from it.
    for (long number = 0; number <= sites; ++number)
        if (IsOwnClassifierSite(map, mapGetSiteIdent(map, number))) readSite(map, number, found);
    return found;
}

void PutMapFeatures(HMAP map, HSITE site, const MapFeatures& features) {
    // Must be declared before the first commit: if one throws, its destructor takes back all
    // earlier objects.
    AddedObjects added(map, site);
    for (const SignificantPoint& p : features.points)
        if (p.position) added.commit(pointObject(map, site, p));
    for (const AirportHeliport& a : features.aerodromes)
        if (a.position) added.commit(aerodromeObject(map, site, a));
    // Comes last, once every commit has succeeded; any sooner, and a later failure would leave
    // part of the features on the map.
    added.keep();
}

} // namespace aixm
