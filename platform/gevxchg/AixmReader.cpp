/*
 * Turns the bytes of an XML message into MapFeatures. The bytes are parsed by libxml2 into a tree,
 * the root's name and namespace are checked, and a MessageReader then walks the members. Each
 * member becomes a Feature, which settles on one time slice and gives typed access to its
 * properties. Equipment is gathered by uuid in a first pass, so that the navaids of the second
 * pass find it wherever it stands in the file. Nodes are borrowed from the tree, which has to
 * outlive the reading. Problems are thrown as AixmError, so a caller gets a whole result or none.
 */
#include "AixmReader.h"

#include "Number.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

namespace aixm {

namespace {

// isAixmMessage compares these as whole strings, so a root of the right name in another namespace
// is refused.
constexpr const char* kMessageNamespaces[] = {"http://www.aixm.aero/schema/5.1/message",
                                              "http://www.aixm.aero/schema/5.1.1/message"};
constexpr const char* kUuidPrefix = "urn:uuid:";

// Lets the unique_ptr release the tree when an exception ends the reading too. Node pointers taken
// from the tree are dead after that.
struct DocFree {
    void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, DocFree>;

// libxml2 keeps the prefix in node->ns and not in the name, so "identifier" matches gml:identifier
// as well. A null node is simply no match.
bool isElement(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Line breaks and indentation between tags are text nodes in the tree, so the first child is often
// not an element. A null parent gives null, which lets lookups be nested without a check at each
// level.
const xmlNode* firstElement(const xmlNode* parent) {
    for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}

// Looks at direct children only and takes the first match in document order. Null in gives null
// out, as in firstElement.
const xmlNode* child(const xmlNode* parent, const char* name) {
    for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (isElement(c, name)) return c;
    return nullptr;
}

std::vector<const xmlNode*> children(const xmlNode* parent, const char* name) {
    std::vector<const xmlNode*> found;
    for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (isElement(c, name)) found.push_back(c);
    return found;
}

// Blank text makes both searches return npos, so `first` is tested before the length is worked out
// from it.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n"), last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The content includes the text of nested elements and is a copy owned by the caller, hence the
// xmlFree once it is in the string. An absent element and an empty one both give "".
std::string textOf(const xmlNode* node) {
    if (!node) return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return trimmed(text);
}

// xmlGetProp ignores the attribute's namespace, so "href" finds xlink:href and "id" finds gml:id.
// The value is a copy to be freed, and a missing attribute gives "".
std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = node ? xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)) : nullptr;
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return trimmed(text);
}

// One member of the message: the feature, its identifier, and the time slice read.
class Feature {
public:
    // The first slice marked BASELINE or SNAPSHOT wins and later ones are not looked at. With
    // none, mSlice stays null and the member is left out by MessageReader::read.
    Feature(const std::string& file, const xmlNode* element) : mFile(file), mElement(element) {
        mUuid = textOf(child(element, "identifier"));
        for (const xmlNode* holder : children(element, "timeSlice")) {
            const xmlNode* slice = firstElement(holder);
            const std::string interpretation = textOf(child(slice, "interpretation"));
            if (interpretation == "BASELINE" || interpretation == "SNAPSHOT") {
                mSlice = slice;
                break;
            }
        }
    }

    const char* name() const { return reinterpret_cast<const char*>(mElement->name); }
    const std::string& uuid() const { return mUuid; }
    bool hasSlice() const { return mSlice != nullptr; }
    const xmlNode* slice() const { return mSlice; }
    std::string text(const char* property) const { return textOf(child(mSlice, property)); }

    // Names the file, the element and, where it has one, its id, so that the user can find the
    // spot. Being [[noreturn]], it lets callers use a checked value straight after the check.
    [[noreturn]] void damaged(const std::string& what) const {
        const std::string id = attribute(mElement, "id");
        throw AixmError("Файл " + mFile + " повреждён: " + name() + (id.empty() ? "" : " " + id) + " - " + what);
    }

    // An absent property is no error and gives nullopt; a property that is there but does not
    // parse as a number ends the reading of the file.
    std::optional<double> number(const xmlNode* node) const {
        if (!node) return std::nullopt;
        const auto value = win::parseDouble(textOf(node));
        if (!value) damaged("значение " + std::string(reinterpret_cast<const char*>(node->name)) + " не число");
        return value;
    }
    std::optional<double> number(const char* property) const { return number(child(mSlice, property)); }

    // A vertical distance in metres or feet.
    std::optional<Elevation> elevation(const xmlNode* node) const {
        const auto value = number(node);
        if (!value) return std::nullopt;
        // A missing uom reads as "" and is refused like any unit other than M and FT.
        const std::string uom = attribute(node, "uom");
        if (uom != "M" && uom != "FT") damaged("неизвестная единица высоты \"" + uom + "\"");
        return Elevation{*value, uom};
    }

    std::optional<Frequency> frequency(const char* property) const {
        const xmlNode* node = child(mSlice, property);
        const auto value = number(node);
        if (!value) return std::nullopt;
        const Frequency f{*value, attribute(node, "uom")};
        // The conversion serves here only as a test of the unit; the frequency keeps the value and
        // unit of the file.
        if (!frequencyHz(f.value, f.uom)) damaged("неизвестная единица частоты \"" + f.uom + "\"");
        return f;
    }

    // The point of the property, latitude first unless the reference system says otherwise.
    LatLon position(const char* property, std::optional<Elevation>* elevation = nullptr) const {
        // The element inside the property is taken whatever its name. If it is missing, the
        // lookups below give empty text and the check of `point` reports it.
        const xmlNode* point = firstElement(child(mSlice, property));
        // The third string catches surplus text: "55.5 37.5" leaves it empty, while "55.5 37.5
        // 120" fills it and is refused.
        std::istringstream pos(textOf(child(point, "pos")));
        std::string first, second, rest;
        pos >> first >> second >> rest;
        const auto a = win::parseDouble(first), b = win::parseDouble(second);
        if (!point || !a || !b || !rest.empty()) damaged("нет правильных координат");
        LatLon at{*a, *b};
        // CRS84 puts longitude first. "120 55" is first stored as latitude 120, longitude 55 and
        // swapped here to 55, 120; the range check has to come after, or it would refuse that
        // latitude of 120.
        if (attribute(point, "srsName").find("CRS84") != std::string::npos) at = {*b, *a};
        if (at.latDeg < -90 || at.latDeg > 90 || at.lonDeg < -180 || at.lonDeg > 180) damaged("координаты вне диапазона");
        // The parameter hides the method of the same name, hence this->. A point without an
        // elevation sets the caller's value to nullopt.
        if (elevation) *elevation = this->elevation(child(point, "elevation"));
        return at;
    }

private:
    // Refers to the string of the MessageReader that made the feature, so a Feature must not
    // outlive that reader or the XML tree.
    const std::string& mFile;
    const xmlNode* mElement;
    // Null when no slice was suitable; text() then gives "" and position() throws, so test
    // hasSlice() first.
    const xmlNode* mSlice = nullptr;
    std::string mUuid;
};

// Ties the element name of an equipment feature to its kind and says which of frequency and
// channel equipmentOf reads for it.
struct EquipmentFeature {
    const char* feature;
    EquipmentKind kind;
    const char* frequency;   // the property of its frequency, none for a TACAN or DME
    bool channel;
};
constexpr EquipmentFeature kEquipmentFeatures[] = {
    {"VOR", EquipmentKind::Vor, "frequency", false},         {"NDB", EquipmentKind::Ndb, "frequency", false},
    {"DME", EquipmentKind::Dme, nullptr, true},              {"TACAN", EquipmentKind::Tacan, nullptr, true},
    {"MarkerBeacon", EquipmentKind::Marker, "frequency", false},
};

// The equipment a navaid service type names, for a navaid whose equipment the file does not hold.
struct ServiceType {
    const char* type;
    std::vector<EquipmentKind> kinds;
};
// Consulted by addNavaid only when none of the navaid's references led to equipment. It supplies
// kinds alone: "VORTAC" gives a VOR and a TACAN without frequency or channel.
const ServiceType kServiceTypes[] = {
    {"VOR", {EquipmentKind::Vor}},
    {"NDB", {EquipmentKind::Ndb}},
    {"DME", {EquipmentKind::Dme}},
    {"TACAN", {EquipmentKind::Tacan}},
    {"MKR", {EquipmentKind::Marker}},
    {"VOR_DME", {EquipmentKind::Vor, EquipmentKind::Dme}},
    {"VORTAC", {EquipmentKind::Vor, EquipmentKind::Tacan}},
    {"NDB_DME", {EquipmentKind::Ndb, EquipmentKind::Dme}},
    {"NDB_MKR", {EquipmentKind::Ndb, EquipmentKind::Marker}},
    {"OTHER:VOR_NDB", {EquipmentKind::Vor, EquipmentKind::Ndb}},
};

// The variation travels beside the equipment because addNavaid puts it on the navaid's point.
struct ReadEquipment {
    NavaidEquipment equipment;
    std::optional<double> magneticVariation;
};

ReadEquipment equipmentOf(const Feature& f, const EquipmentFeature& kind) {
    ReadEquipment read;
    NavaidEquipment& e = read.equipment;
    e.kind = kind.kind;
    e.designator = f.text("designator");
    // Its navaid's location is the one the map takes; the equipment's own may be left out.
    if (child(f.slice(), "location")) e.position = f.position("location", &e.elevation);
    // A null property name in the table means the kind has no frequency to read, so the field
    // keeps its default.
    if (kind.frequency) e.frequency = f.frequency(kind.frequency);
    if (kind.channel) e.channel = f.text("channel");
    read.magneticVariation = f.number("magneticVariation");
    return read;
}

// Reads one message. mEquipment is filled by the first pass and not cleared, so each message needs
// a reader of its own.
class MessageReader {
public:
    explicit MessageReader(std::string file) : mFile(std::move(file)) {}

    MapFeatures read(const xmlNode* root) {
        std::vector<Feature> features;
        for (const xmlNode* member : children(root, "hasMember"))
            if (const xmlNode* element = firstElement(member)) features.emplace_back(mFile, element);
        // This pass has to be complete before addNavaid runs, since a navaid may stand before the
        // equipment it refers to.
        for (const Feature& f : features)
            if (f.hasSlice()) readEquipment(f);
        MapFeatures found;
        for (const Feature& f : features) {
            if (!f.hasSlice()) continue;
            // Features are told apart here by the name of their slice, whereas readEquipment goes
            // by the name of the feature itself.
            if (isElement(f.slice(), "DesignatedPointTimeSlice")) found.points.push_back(designatedPoint(f));
            else if (isElement(f.slice(), "NavaidTimeSlice")) addNavaid(f, found);
            else if (isElement(f.slice(), "AirportHeliportTimeSlice")) found.aerodromes.push_back(aerodrome(f));
        }
        return found;
    }

private:
    void readEquipment(const Feature& f) {
        // The uuid is the key that navaids refer to; if two features share one, the later replaces
        // the earlier.
        for (const EquipmentFeature& kind : kEquipmentFeatures)
            if (std::strcmp(f.name(), kind.feature) == 0) mEquipment[f.uuid()] = equipmentOf(f, kind);
    }

    SignificantPoint designatedPoint(const Feature& f) const {
        SignificantPoint p;
        p.uuid = f.uuid();
        p.designator = f.text("designator");
        p.name = f.text("name");
        p.position = f.position("location");
        return p;
    }

    // The navaid's equipment as the file describes it, else as its type names it; a navaid of
    // neither (a localizer, say) is passed over.
    void addNavaid(const Feature& f, MapFeatures& found) const {
        SignificantPoint p;
        p.uuid = f.uuid();
        p.name = f.text("name");
        std::optional<Elevation> elevation;
        // Read before the equipment is known, so a bad location ends the reading even for a navaid
        // that would be passed over.
        p.position = f.position("location", &elevation);
        for (const xmlNode* component : children(f.slice(), "navaidEquipment")) {
            // The path is navaidEquipment, the object inside it, then theNavaidEquipment with its
            // href. "urn:uuid:abc" is cut to "abc" to match the keys of mEquipment; an href
            // without the prefix is looked up as it stands.
            std::string href = attribute(child(firstElement(component), "theNavaidEquipment"), "href");
            if (href.rfind(kUuidPrefix, 0) == 0) href.erase(0, std::strlen(kUuidPrefix));
            const auto equipment = mEquipment.find(href);
            // The reference may lead to a feature that is not held as equipment, such as a
            // localizer; the others still count.
            if (equipment == mEquipment.end()) continue;
            p.equipment.push_back(equipment->second.equipment);
            // The first equipment that has a variation supplies it, and later ones do not
            // overwrite it.
            if (!p.magneticVariation) p.magneticVariation = equipment->second.magneticVariation;
        }
        if (p.equipment.empty()) {
            const std::string type = f.text("type");
            for (const ServiceType& s : kServiceTypes)
                if (type == s.type)
                    for (const EquipmentKind kind : s.kinds) p.equipment.emplace_back().kind = kind;
        }
        if (p.equipment.empty()) return;
        const std::string designator = f.text("designator");
        // The navaid's own designator and elevation take precedence over those of its equipment,
        // which stay only where the navaid gives none.
        for (NavaidEquipment& e : p.equipment) {
            if (!designator.empty()) e.designator = designator;
            if (elevation) e.elevation = elevation;
        }
        found.points.push_back(std::move(p));
    }

    AirportHeliport aerodrome(const Feature& f) const {
        AirportHeliport a;
        a.uuid = f.uuid();
        a.designator = f.text("designator");
        a.name = f.text("name");
        a.icao = f.text("locationIndicatorICAO");
        a.iata = f.text("designatorIATA");
        a.type = f.text("type");
        a.magneticVariation = f.number("magneticVariation");
        std::optional<Elevation> arpElevation;
        a.position = f.position("ARP", &arpElevation);
        // The field elevation is preferred and the one at the reference point stands in for it.
        // Value and unit are taken together from the same source; with neither, both fields keep
        // their defaults.
        auto elevation = f.elevation(child(f.slice(), "fieldElevation"));
        if (!elevation) elevation = arpElevation;
        if (elevation) {
            a.elevation = elevation->value;
            a.elevationUom = elevation->uom;
        }
        return a;
    }

    std::string mFile;
    std::map<std::string, ReadEquipment> mEquipment;
};

// Binary mode keeps the bytes as they are, leaving the encoding to the XML parser.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AixmError("Не удалось открыть файл " + path);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw AixmError("Не удалось прочитать файл " + path);
    // xmlReadMemory takes the size as an int, so a larger file is stopped before the cast in
    // parse.
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) throw AixmError("Файл " + path + " слишком велик");
    return bytes;
}

// No network and no DTD: a message needs neither, and entities are a way to make a small file huge.
XmlDoc parse(const std::string& path, const std::string& bytes) {
    // NOERROR and NOWARNING keep libxml2 from printing; the reason is fetched from xmlGetLastError
    // instead.
    XmlDoc doc(xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* error = xmlGetLastError();
        std::string reason = error && error->message ? trimmed(error->message) : "";
        if (error) reason += ", строка " + std::to_string(error->line);
        throw AixmError("Файл " + path + " не является правильным файлом XML: " + reason);
    }
    // libxml2 sets intSubset for a DOCTYPE declaration, so a well-formed file that has one is
    // refused too.
    if (doc->intSubset) throw AixmError("Файл " + path + " содержит описание DTD и не принимается");
    return doc;
}

// The name is checked first, which also covers a null root; the namespace is then needed to tell
// the versions apart.
bool isAixmMessage(const xmlNode* root) {
    if (!isElement(root, "AIXMBasicMessage") || !root->ns || !root->ns->href) return false;
    for (const char* ns : kMessageNamespaces)
        if (std::strcmp(reinterpret_cast<const char*>(root->ns->href), ns) == 0) return true;
    return false;
}

} // namespace

// `doc` stays a local until read returns, because the features hold bare pointers into its tree.
MapFeatures ReadAixmText(const std::string& bytes, const std::string& name) {
    const XmlDoc doc = parse(name, bytes);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!isAixmMessage(root)) throw AixmError("Файл " + name + " не является сообщением AIXM 5.1");
    return MessageReader(name).read(root);
}

MapFeatures ReadAixmFile(const std::string& path) { return ReadAixmText(fileBytes(path), path); }

} // namespace aixm
