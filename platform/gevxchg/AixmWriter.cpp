#include "AixmWriter.h"

#include <cstdio>
#include <utility>

namespace aixm {

namespace {

constexpr const char* kSrsName = "urn:ogc:def:crs:EPSG::4326";
constexpr const char* kIdPrefix = "ID_";
const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
std::string aixmName(const char* name) { return std::string("aixm:") + name; }

} // namespace

AixmWriter::AixmWriter(std::string path, long long firstGmlIndex, std::string date)
    : mPath(std::move(path)), mPartPath(mPath + ".part"), mDate(std::move(date)), mNextIndex(firstGmlIndex) {
    mWriter = xmlNewTextWriterFilename(mPartPath.c_str(), 0);
    if (!mWriter) throw AixmError("Не удалось создать файл " + mPath);
    check(xmlTextWriterSetIndent(mWriter, 1));
    check(xmlTextWriterStartDocument(mWriter, nullptr, "UTF-8", nullptr));
    start("message:AIXMBasicMessage");
    attribute("xmlns:message", "http://www.aixm.aero/schema/5.1.1/message");
    attribute("xmlns:aixm", "http://www.aixm.aero/schema/5.1.1");
    attribute("xmlns:gml", "http://www.opengis.net/gml/3.2");
    attribute("xmlns:xlink", "http://www.w3.org/1999/xlink");
    attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    attribute("xsi:schemaLocation", "http://www.aixm.aero/schema/5.1.1/message "
                                    "http://www.aixm.aero/schema/5.1.1/message/AIXM_BasicMessage.xsd");
    attribute("gml:id", nextGmlId());
}

AixmWriter::~AixmWriter() {
    if (mWriter) xmlFreeTextWriter(mWriter);
    if (!mFinished) std::remove(mPartPath.c_str());
}

void AixmWriter::finish() {
    check(xmlTextWriterEndDocument(mWriter));
    xmlFreeTextWriter(mWriter);   // flushes and closes the file
    mWriter = nullptr;
    if (std::rename(mPartPath.c_str(), mPath.c_str()) != 0) throw AixmError("Не удалось записать файл " + mPath);
    mFinished = true;
}

void AixmWriter::check(int result) {
    if (result < 0) throw AixmError("Ошибка записи файла " + mPath);
}

void AixmWriter::start(const std::string& qualifiedName) { check(xmlTextWriterStartElement(mWriter, x(qualifiedName.c_str()))); }
void AixmWriter::close() { check(xmlTextWriterEndElement(mWriter)); }
void AixmWriter::attribute(const char* name, const std::string& value) {
    check(xmlTextWriterWriteAttribute(mWriter, x(name), x(value.c_str())));
}
void AixmWriter::content(const std::string& value) { check(xmlTextWriterWriteString(mWriter, x(value.c_str()))); }

std::string AixmWriter::nextGmlId() { return kIdPrefix + std::to_string(mNextIndex++); }

void AixmWriter::beginFeature(const char* name, const std::string& uuid) {
    start("message:hasMember");
    start(aixmName(name));
    attribute("gml:id", nextGmlId());
    start("gml:identifier");
    attribute("codeSpace", "urn:uuid:");
    content(uuid);
    close();
    start("aixm:timeSlice");
    start(aixmName(name) + "TimeSlice");
    attribute("gml:id", nextGmlId());
    start("gml:validTime");
    start("gml:TimePeriod");
    attribute("gml:id", nextGmlId());
    start("gml:beginPosition");
    content(mDate + "T00:00:00Z");
    close();
    start("gml:endPosition");
    attribute("indeterminatePosition", "unknown");
    close();
    close();
    close();
    text("interpretation", "BASELINE");
    text("sequenceNumber", "1");
    text("correctionNumber", "0");
}

void AixmWriter::endFeature() {
    close();   // time slice
    close();   // aixm:timeSlice
    close();   // feature
    close();   // message:hasMember
}

void AixmWriter::beginObject(const char* element, const char* object) {
    start(aixmName(element));
    start(aixmName(object));
    attribute("gml:id", nextGmlId());
}

void AixmWriter::endObject() {
    close();
    close();
}

void AixmWriter::text(const char* element, const std::string& value) {
    check(xmlTextWriterWriteElement(mWriter, x(aixmName(element).c_str()), x(value.c_str())));
}

void AixmWriter::optionalText(const char* element, const std::optional<std::string>& value) {
    if (value && !value->empty()) text(element, *value);
}

void AixmWriter::measure(const char* element, double value, const std::string& uom) {
    measureText(element, numberText(value), uom);
}

void AixmWriter::measureText(const char* element, const std::string& value, const std::string& uom) {
    start(aixmName(element));
    attribute("uom", uom);
    content(value);
    close();
}

void AixmWriter::reference(const char* element, const std::string& uuid) {
    start(aixmName(element));
    attribute("xlink:href", "urn:uuid:" + uuid);
    close();
}

void AixmWriter::pos(LatLon position) {
    start("gml:pos");
    content(numberText(position.latDeg) + " " + numberText(position.lonDeg));
    close();
}

void AixmWriter::posList(const std::vector<LatLon>& points) {
    std::string list;
    for (const LatLon& p : points) list += (list.empty() ? "" : " ") + numberText(p.latDeg) + " " + numberText(p.lonDeg);
    start("gml:posList");
    content(list);
    close();
}

void AixmWriter::point(const char* element, LatLon position, const std::optional<Elevation>& elevation) {
    start(aixmName(element));
    start(elevation ? "aixm:ElevatedPoint" : "aixm:Point");
    attribute("gml:id", nextGmlId());
    attribute("srsName", kSrsName);
    pos(position);
    if (elevation) measure("elevation", elevation->value, elevation->uom);
    close();
    close();
}

void AixmWriter::curve(const char* element, const std::vector<LatLon>& points) {
    start(aixmName(element));
    start("aixm:Curve");
    attribute("gml:id", nextGmlId());
    attribute("srsName", kSrsName);
    start("gml:segments");
    segment({RingSegment::Kind::Geodesic, points, {}, 0, {}, 0, 0});
    close();
    close();
    close();
}

void AixmWriter::segment(const RingSegment& piece) {
    switch (piece.kind) {
    case RingSegment::Kind::Geodesic:
    case RingSegment::Kind::Straight:
        start(piece.kind == RingSegment::Kind::Geodesic ? "gml:GeodesicString" : "gml:LineStringSegment");
        posList(piece.points);
        close();
        return;
    case RingSegment::Kind::Arc:
        start("gml:ArcByCenterPoint");
        attribute("numArc", "1");
        pos(piece.centre);
        start("gml:radius");
        attribute("uom", piece.radiusUom);
        content(numberText(piece.radius));
        close();
        start("gml:startAngle");
        attribute("uom", "deg");
        content(numberText(piece.startDeg));
        close();
        start("gml:endAngle");
        attribute("uom", "deg");
        content(numberText(piece.endDeg));
        close();
        close();
        return;
    }
}

void AixmWriter::beginRing(const char* element) {
    start(aixmName(element));
    start("aixm:Surface");
    attribute("gml:id", nextGmlId());
    attribute("srsName", kSrsName);
    start("gml:patches");
    start("gml:PolygonPatch");
    start("gml:exterior");
    start("gml:Ring");
    start("gml:curveMember");
    start("gml:Curve");
    attribute("gml:id", nextGmlId());
    start("gml:segments");
}

void AixmWriter::endRing() {
    for (int level = 0; level < 9; ++level) close();   // segments ... horizontal projection
}

void AixmWriter::surface(const char* element, const std::vector<RingSegment>& ring) {
    beginRing(element);
    for (const RingSegment& piece : ring) segment(piece);
    endRing();
}

void AixmWriter::circle(const char* element, LatLon centre, double radius, const std::string& uom) {
    beginRing(element);
    start("gml:CircleByCenterPoint");
    attribute("numArc", "1");
    pos(centre);
    start("gml:radius");
    attribute("uom", uom);
    content(numberText(radius));
    close();
    close();
    endRing();
}

} // namespace aixm
