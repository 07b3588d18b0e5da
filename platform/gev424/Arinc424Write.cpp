/*
 * Turns one point or aerodrome at a time into a fixed-width ARINC 424 text record. A Record starts
 * as a line of blanks with the common columns filled in, and the helpers then write their own
 * columns into it, so whatever a helper leaves out stays blank. For a point the section is chosen
 * first, because it decides where the subsection stands, how wide the identifier is and which
 * helper adds the rest. The finished text is moved out of the Record at the end.
 */
#include "Arinc424Write.h"

#include "Arinc424Messages.h"
#include "ArincUtils.h"
#include "Codec.h"

#include <cstring>

namespace gev424 {

namespace {

// Columns are numbered from 1 throughout, as in the record layout; only at() converts to an
// offset.
class Record {
public:
    // Record type "S"; the subsection of the airport and heliport sections in col 13, except for
    // the terminal NDB, whose section stands in cols 5-6 as it does in the en-route sections.
    Record(const std::string& section, int number, const std::string& cycle) : mText(kRecordLength, ' ') {
        mText[0] = 'S';
        const bool inCol13 = (section[0] == 'P' || section[0] == 'H') && section != "PN";
        put(5, section.substr(0, 1), 1);
        if (inCol13) put(13, section.substr(1, 1), 1);
        else put(6, section.substr(1, 1), 1);
        put(22, "0", 1);
        put(124, zeroPadded(number, 5), 5);
        put(129, cycle, 4);
    }
    // Column 1 is offset 0. The span runs to the end of the record, not to the end of the field,
    // so the width given with it is what keeps one field out of the next.
    std::span<char> at(int column) { return std::span<char>(mText).subspan(std::size_t(column - 1)); }
    void put(int column, const std::string& utf8, int width) { PutField(at(column), utf8, width); }
    // A text field of a record, code page 1251.
    template <std::size_t N>
    void putText(int column, const char (&field)[N], int width) {
        put(column, RecordText(field), width);
    }
    // The first coordinate takes nine columns and the second follows at once: from column 33 the
    // second starts at 42.
    void putPosition(int column, const T3dPoint& p) { PutCoordFields(at(column), at(column + 9), 9, p.x, p.y); }
    // An unknown variation leaves the columns blank, since a written zero would read as a real
    // value.
    void putMagVar(int column, std::int32_t present, double degrees) {
        if (present) PutMagVarField(at(column), degrees);
    }
    // Takes metres; the unit "M" handed on tells PutAltitudeField what it receives.
    void putFeet(int column, double metres, int width) { PutAltitudeField(dbcore::Variant(metres), "M", at(column), width); }
    // Callable only on an rvalue, because it empties the record: callers write std::move(r).text()
    // as their last step.
    std::string text() && { return std::move(mText); }

private:
    std::string mText;
};

bool hasLocation(const TNavPoint& p) { return p.locationIndicator[0] != 0; }

// The VHF bits are tested first, so a point that is both a VOR and an NDB becomes a "D " record.
// The blank after "D" is its subsection.
std::string pointSection(const TNavPoint& p) {
    if (p.pointType & (ptVor | ptTacan | ptDme)) return "D ";
    if (p.pointType & ptNdb) return hasLocation(p) ? "PN" : "DB";
    return hasLocation(p) ? "PC" : "EA";
}

// The components stand in separate columns: a VOR with DME gets "V" in 28 and "D" in 29, and a
// TACAN takes precedence over a DME in 29. The identifier and position are repeated at 52 and 56
// only when there is such a second component.
void putVhfNavaid(Record& r, const TNavPoint& p) {
    PutFrequencyField(r.at(23), dbcore::Variant(p.frequency), 'v');
    if (p.pointType & ptVor) r.put(28, "V", 1);
    if (p.pointType & (ptTacan | ptDme)) {
        r.put(29, p.pointType & ptTacan ? "T" : "D", 1);
        r.putText(52, p.ident, 4);
        r.putPosition(56, p.position);
    }
    r.putMagVar(75, p.magVarPresent, p.magVar);
    r.putFeet(80, p.position.h, 5);
    r.putText(94, p.name, 30);
}

// The NDB class of cols 28-29 as decoded, else an NDB ("H"), with an outer marker for a locator.
std::string ndbClassOf(const TNavPoint& p) {
    // strnlen stops at two characters, so a class that fills its field needs no terminator.
    const std::string decoded(p.ndbClass, strnlen(p.ndbClass, 2));
    if (!decoded.empty() && decoded[0] != ' ') return decoded;
    return p.pointType == ptNdbMarker ? "HO" : "H";
}

void putNdb(Record& r, const TNavPoint& p) {
    PutFrequencyField(r.at(23), dbcore::Variant(p.frequency), 'N');
    r.put(28, ndbClassOf(p), 2);
    r.putMagVar(75, p.magVarPresent, p.magVar);
    r.putText(94, p.name, 30);
}

void putWaypoint(Record& r, const TNavPoint& p) {
    r.putMagVar(75, p.magVarPresent, p.magVar);
    r.putText(99, p.name, 25);
}

// Public or military indicator of col 81 by the aerodrome kind.
std::string useLetter(std::int32_t kind) { return kind == 0 ? "J" : kind == 2 || kind == 3 ? "M" : "C"; }

} // namespace

std::string pointRecord(const TNavPoint& p, int number, const std::string& cycle) {
    const std::string section = pointSection(p);
    Record r(section, number, cycle);
    // Columns 7-10 carry the aerodrome when the point has one, "ENRT" for an en-route waypoint,
    // and stay blank for an en-route navaid.
    if (hasLocation(p)) r.putText(7, p.locationIndicator, 4);
    else if (section == "EA") r.put(7, "ENRT", 4);
    r.putText(14, p.ident, section == "EA" || section == "PC" ? 5 : 4);
    r.putText(20, p.region, 2);
    r.putPosition(33, p.position);
    if (section == "D ") putVhfNavaid(r, p);
    else if (section == "DB" || section == "PN") putNdb(r, p);
    else putWaypoint(r, p);
    return std::move(r).text();
}

std::string aerodromeRecord(const TAdHpRec& a, int number, const std::string& cycle) {
    // Only kind 4 is written as a heliport. Both sections have "A" as subsection, which Record
    // puts into column 13.
    Record r(a.kind == 4 ? "HA" : "PA", number, cycle);
    r.putText(7, a.icao, 4);
    r.putText(11, a.region, 2);
    r.putText(14, a.iata, 3);
    r.put(31, a.flightRules == 1 ? "Y" : "N", 1);
    r.putPosition(33, a.reference);
    r.putMagVar(52, a.magVarPresent, a.magVar);
    r.putFeet(57, a.reference.h, 5);
    r.putText(69, a.region, 2);
    // Zero or less counts as unknown and leaves the columns blank.
    if (a.transitionAltitude > 0) r.putFeet(71, a.transitionAltitude, 5);
    r.put(81, useLetter(a.kind), 1);
    r.putText(94, a.name, 30);
    return std::move(r).text();
}

} // namespace gev424
