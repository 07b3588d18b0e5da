/*
 * Produces the AIXM message in two parts: AixmWriter builds balanced runs of feature members in
 * memory, and AixmMessageFile writes the document head, the appended pieces and the closing tag to
 * a file. In AixmWriter the public methods are built on a few primitives that do nothing without a
 * libxml2 writer, so a counting run follows the same path and draws the same gml:ids. Elements are
 * closed strictly in reverse order of opening, so each begin call needs its matching end call. The
 * file's order is construction, append() for the pieces in sequence, then finish(), which renames
 * the result into place.
 */
#include "AixmWriter.h"

#include <cstdio>
#include <utility>

namespace aixm {

namespace {

constexpr const char* kSrsName = "urn:ogc:def:crs:EPSG::4326";
constexpr const char* kIdPrefix = "ID_";
constexpr int kInitialBuffer = 1 << 16;
// libxml2 takes its strings as unsigned char; the bytes are passed on unchanged and must be UTF-8.
const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

} // namespace

// The libxml2 writer fills the buffer but does not own it, so the caller keeps both and frees
// both.
xmlTextWriterPtr memoryWriter(xmlBufferPtr& buffer) {
    buffer = xmlBufferCreateSize(kInitialBuffer);
    xmlTextWriterPtr writer = buffer ? xmlNewTextWriterMemory(buffer, 0) : nullptr;
    if (!writer) throw AixmError("Нет памяти для записи AIXM");
    return writer;
}

// ---- A piece ------------------------------------------------------------------------------------------

AixmWriter::AixmWriter(long long firstGmlIndex, std::string date, Mode mode)
    : mBegin(std::move(date) + "T00:00:00Z"), mNextIndex(firstGmlIndex) {
    // When counting, mWriter stays null, and that is what the primitives test; no mode is stored.
    if (mode == Mode::Write) mWriter = memoryWriter(mBuffer);
}

AixmWriter::~AixmWriter() {
    // The writer goes first: freeing it flushes pending output into the buffer, which must still
    // exist.
    if (mWriter) xmlFreeTextWriter(mWriter);
    if (mBuffer) xmlBufferFree(mBuffer);
}

std::string_view AixmWriter::text() {
    if (!mWriter) return {};
    // libxml2 holds output back in the writer, so without the flush the buffer could lack the
    // latest elements. The buffer is not emptied here, so the view covers the whole piece from its
    // start.
    check(xmlTextWriterFlush(mWriter));
    return {reinterpret_cast<const char*>(xmlBufferContent(mBuffer)), std::size_t(xmlBufferLength(mBuffer))};
}

// ---- The message file ---------------------------------------------------------------------------------

AixmMessageFile::AixmMessageFile(std::string path, long long gmlId)
    : mPath(std::move(path)), mPartPath(mPath + ".part") {
    mWriter = memoryWriter(mBuffer);
    // Binary mode keeps the bytes as they are, without newline translation. A file already
    // standing under the final name is untouched until the rename in finish().
    mFile = std::fopen(mPartPath.c_str(), "wb");
    if (!mFile) throw AixmError("Не удалось создать файл " + mPath);
    const auto check = [this](int result) {
        if (result < 0) throw AixmError("Ошибка записи файла " + mPath);
    };
    const auto attribute = [&](const char* name, const char* value) {
        check(xmlTextWriterWriteAttribute(mWriter, x(name), x(value)));
    };
    check(xmlTextWriterStartDocument(mWriter, nullptr, "UTF-8", nullptr));
    // This element stays open until finish(), so that the pieces become its children.
    check(xmlTextWriterStartElement(mWriter, x("message:AIXMBasicMessage")));
    attribute("xmlns:message", "http://www.aixm.aero/schema/5.1.1/message");
    attribute("xmlns:aixm", "http://www.aixm.aero/schema/5.1.1");
    attribute("xmlns:gml", "http://www.opengis.net/gml/3.2");
    attribute("xmlns:xlink", "http://www.w3.org/1999/xlink");
    attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    attribute("xsi:schemaLocation", "http://www.aixm.aero/schema/5.1.1/message "
                                    "http://www.aixm.aero/schema/5.1.1/message/AIXM_BasicMessage.xsd");
    attribute("gml:id", (kIdPrefix + std::to_string(gmlId)).c_str());
    check(xmlTextWriterWriteRaw(mWriter, x("\n")));   // closes the start tag: the members follow it
    // The head has to reach the file before the first append(), which writes past the XML writer
    // straight to the file.
    writeBuffer();
}

AixmMessageFile::~AixmMessageFile() {
    if (mWriter) xmlFreeTextWriter(mWriter);
    if (mBuffer) xmlBufferFree(mBuffer);
    if (mFile) std::fclose(mFile);
    // Also covers a finish() that threw, since mFinished is set as its last step. The file is
    // closed before it is removed, as some platforms refuse to delete an open one.
    if (!mFinished) std::remove(mPartPath.c_str());
}

// The bytes bypass the XML writer, which neither checks nor counts them: a piece must hold
// complete elements, and the order of the calls is the order in the file. An empty piece passes,
// as zero bytes written equal zero asked for.
void AixmMessageFile::append(std::string_view piece) {
    if (std::fwrite(piece.data(), 1, piece.size(), mFile) != piece.size()) throw AixmError("Ошибка записи файла " + mPath);
}

void AixmMessageFile::writeBuffer() {
    if (xmlTextWriterFlush(mWriter) < 0) throw AixmError("Ошибка записи файла " + mPath);
    append({reinterpret_cast<const char*>(xmlBufferContent(mBuffer)), std::size_t(xmlBufferLength(mBuffer))});
    // Otherwise the call from finish() would write the head a second time.
    xmlBufferEmpty(mBuffer);
}

void AixmMessageFile::finish() {
    // Closes the root element left open by the constructor; its end tag goes out with
    // writeBuffer().
    if (xmlTextWriterEndDocument(mWriter) < 0) throw AixmError("Ошибка записи файла " + mPath);
    writeBuffer();
    // fclose writes out what stdio still holds, so a full disk may show up only here. That is why
    // its result is checked before the rename.
    const bool closed = std::fclose(mFile) == 0;
    // Cleared before a possible throw, so that the destructor does not close the file twice.
    mFile = nullptr;
    if (!closed || std::rename(mPartPath.c_str(), mPath.c_str()) != 0) throw AixmError("Не удалось записать файл " + mPath);
    mFinished = true;
}

// ---- Writing ------------------------------------------------------------------------------------------

void AixmWriter::check(int result) {
    // The libxml2 writer functions return a byte count, or -1 on failure.
    if (result < 0) throw AixmError("Ошибка записи AIXM");
}

// Counting, the primitives write nothing: only the gml:ids are drawn.
void AixmWriter::start(const char* qualifiedName) {
    if (mWriter) check(xmlTextWriterStartElement(mWriter, x(qualifiedName)));
}

// One buffer for the names of the AIXM namespace, so that writing an element allocates nothing.
const char* AixmWriter::aixmName(const char* name, const char* suffix) {
    // "Navaid" with "TimeSlice" gives "aixm:NavaidTimeSlice". The pointer holds only until the
    // next call, so pass it on at once and never keep two; libxml2 copies the name of an element
    // it opens.
    mName.assign("aixm:").append(name).append(suffix);
    return mName.c_str();
}
void AixmWriter::close() {
    if (mWriter) check(xmlTextWriterEndElement(mWriter));
}
void AixmWriter::attribute(const char* name, const std::string& value) {
    if (mWriter) check(xmlTextWriterWriteAttribute(mWriter, x(name), x(value.c_str())));
}
void AixmWriter::content(const std::string& value) {
    // WriteString escapes markup characters such as & and <, so texts from outside belong here and
    // not in generated().
    if (mWriter) check(xmlTextWriterWriteString(mWriter, x(value.c_str())));
}

// Texts the writer makes itself (numbers, gml:ids, dates, uuids) hold nothing to escape.
void AixmWriter::generated(const std::string& value) {
    if (mWriter) check(xmlTextWriterWriteRaw(mWriter, x(value.c_str())));
}
void AixmWriter::generatedAttribute(const char* name, const std::string& value) {
    if (!mWriter) return;
    // Written in three steps because xmlTextWriterWriteAttribute would escape the value; between
    // start and end, the raw text lands inside the attribute.
    check(xmlTextWriterStartAttribute(mWriter, x(name)));
    generated(value);
    check(xmlTextWriterEndAttribute(mWriter));
}

// Advances in both modes, which is what makes counting work. From index 100, a feature with one
// point takes ID_100 to ID_102 for the feature, its time slice and its period and ID_103 for the
// point, so NextIndex() returns 104, the first index for the following piece.
std::string AixmWriter::nextGmlId() { return kIdPrefix + std::to_string(mNextIndex++); }

// Draws three gml:ids and leaves four elements open for endFeature. Attributes must directly
// follow the start of their element, because any content ends the start tag.
void AixmWriter::beginFeature(const char* name, const std::string& uuid) {
    start("message:hasMember");
    start(aixmName(name));
    generatedAttribute("gml:id", nextGmlId());
    start("gml:identifier");
    attribute("codeSpace", "urn:uuid:");
    generated(uuid);
    close();
    start("aixm:timeSlice");
    start(aixmName(name, "TimeSlice"));
    generatedAttribute("gml:id", nextGmlId());
    start("gml:validTime");
    start("gml:TimePeriod");
    generatedAttribute("gml:id", nextGmlId());
    start("gml:beginPosition");
    // Midnight UTC of the date given to the constructor.
    generated(mBegin);
    close();
    // An empty element whose attribute says that the end of validity is not known.
    start("gml:endPosition");
    attribute("indeterminatePosition", "unknown");
    close();
    // Ends the period and gml:validTime; the time slice itself stays open for the properties.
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

// Draws one gml:id and leaves two elements open, the property and the object inside it, which
// endObject closes together.
void AixmWriter::beginObject(const char* element, const char* object) {
    start(aixmName(element));
    start(aixmName(object));
    generatedAttribute("gml:id", nextGmlId());
}

void AixmWriter::endObject() {
    close();
    close();
}

void AixmWriter::text(const char* element, const std::string& value) {
    // An empty value still produces an empty element; optionalText is the variant that leaves it
    // out.
    if (mWriter) check(xmlTextWriterWriteElement(mWriter, x(aixmName(element)), x(value.c_str())));
}

void AixmWriter::optionalText(const char* element, const std::optional<std::string>& value) {
    if (value && !value->empty()) text(element, *value);
}

void AixmWriter::measure(const char* element, double value, const std::string& uom) {
    measureText(element, numberText(value), uom);
}

// A value without its unit means nothing: it is left out.
void AixmWriter::measureText(const char* element, const std::string& value, const std::string& uom) {
    // Nothing has been opened or numbered yet, so leaving the measure out cannot unbalance the
    // elements or shift the gml:ids.
    if (uom.empty()) return;
    start(aixmName(element));
    attribute("uom", uom);
    content(value);
    close();
}

void AixmWriter::reference(const char* element, const std::string& uuid) {
    start(aixmName(element));
    // The target is found by the uuid in its gml:identifier, so this must be the same uuid that
    // was given to beginFeature for that feature.
    generatedAttribute("xlink:href", "urn:uuid:" + uuid);
    close();
}

void AixmWriter::pos(LatLon position) {
    start("gml:pos");
    generated(numberText(position.latDeg) + " " + numberText(position.lonDeg));
    close();
}

void AixmWriter::posList(const std::vector<LatLon>& points) {
    std::string list;
    // The separator is skipped before the first point only: (55.5, 37.5) and (56, 38) give "55.5
    // 37.5 56 38".
    for (const LatLon& p : points) list += (list.empty() ? "" : " ") + numberText(p.latDeg) + " " + numberText(p.lonDeg);
    start("gml:posList");
    generated(list);
    close();
}

void AixmWriter::point(const char* element, LatLon position, const std::optional<Elevation>& elevation) {
    start(aixmName(element));
    // Either kind of point takes one gml:id, so the numbering does not depend on the elevation.
    start(elevation ? "aixm:ElevatedPoint" : "aixm:Point");
    generatedAttribute("gml:id", nextGmlId());
    attribute("srsName", kSrsName);
    pos(position);
    if (elevation) measure("elevation", elevation->value, elevation->uom);
    close();
    close();
}

void AixmWriter::curve(const char* element, const std::vector<LatLon>& points) {
    start(aixmName(element));
    start("aixm:Curve");
    generatedAttribute("gml:id", nextGmlId());
    attribute("srsName", kSrsName);
    start("gml:segments");
    // Initialised by position: the values follow the field order of RingSegment, and a field added
    // or moved there must be matched here.
    segment({RingSegment::Kind::Geodesic, points, {}, 0, {}, 0, 0});
    close();
    close();
    close();
}

// Draws no gml:id, so the number of pieces in an outline does not affect the numbering.
void AixmWriter::segment(const RingSegment& piece) {
    switch (piece.kind) {
    case RingSegment::Kind::Geodesic:
    case RingSegment::Kind::Straight:
        // Both kinds carry the same point list; the element name alone tells a reader how to join
        // the points.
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
        generated(numberText(piece.radius));
        close();
        start("gml:startAngle");
        attribute("uom", "deg");
        // The angles go out unnormalised. An arc from 90 to -30 runs counter-clockwise, and
        // bringing -30 to 330 would turn it into a different arc.
        generated(numberText(piece.startDeg));
        close();
        start("gml:endAngle");
        attribute("uom", "deg");
        generated(numberText(piece.endDeg));
        close();
        close();
        return;
    }
}

// Opens nine elements and draws two gml:ids, for the surface and for its curve. The caller then
// writes the segments and calls endRing.
void AixmWriter::beginRing(const char* element) {
    start(aixmName(element));
    start("aixm:Surface");
    generatedAttribute("gml:id", nextGmlId());
    attribute("srsName", kSrsName);
    start("gml:patches");
    start("gml:PolygonPatch");
    start("gml:exterior");
    start("gml:Ring");
    start("gml:curveMember");
    start("gml:Curve");
    generatedAttribute("gml:id", nextGmlId());
    start("gml:segments");
}

void AixmWriter::endRing() {
    // The count must equal the start() calls in beginRing; a level added there needs one more
    // here.
    for (int level = 0; level < 9; ++level) close();   // segments ... horizontal projection
}

void AixmWriter::surface(const char* element, const std::vector<RingSegment>& ring) {
    beginRing(element);
    // The pieces are written in the order given and are neither sorted nor joined, so the caller
    // supplies them in order around the outline.
    for (const RingSegment& piece : ring) segment(piece);
    endRing();
}

void AixmWriter::circle(const char* element, LatLon centre, double radius, const std::string& uom) {
    beginRing(element);
    // Takes the place of the segments inside the same ring. Unlike an arc it has no angles,
    // because the centre and radius define the whole boundary.
    start("gml:CircleByCenterPoint");
    attribute("numArc", "1");
    pos(centre);
    start("gml:radius");
    attribute("uom", uom);
    generated(numberText(radius));
    close();
    close();
    endRing();
}

} // namespace aixm
