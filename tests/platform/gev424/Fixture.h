#pragma once
// The hand-written ARINC 424 file of region "UX" (data/ux.pc): a header, airports, a heliport, a
// gate, navaids, waypoints with and without continuations, a runway, an unknown type, a line of 131
// columns, an unreadable position and a continuation without its primary.

#include "gevcore.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace gev424test {

std::string fixturePath();
std::string fixtureText();
std::string withCrLf(const std::string& text);
// A 132-column record of type S with the texts at their first columns (1-based) and cycle 2401.
std::string record(std::initializer_list<std::pair<int, std::string>> fields);
// An airway record of a waypoint fix, with more fields.
std::string airwayRecord(const std::string& route, const std::string& sequence, const std::string& fix,
                         const std::string& region, std::initializer_list<std::pair<int, std::string>> more = {});
// Two airspaces of region "UX": the controlled UXAA ("ZORE CTR", GND to FL095) of a great-circle
// vertex at N55 30 E37 30, a clockwise arc of 5 NM around N55 20 E37 30 and a rhumb line; the
// restricted UXR1 ("RANGE ONE"), a circle of 10 NM around N55 E38.
std::string airspaceRecords();
// A map document without a file on the program's classifier, its plane around 37 degrees east.
HMAP temporaryMap();

} // namespace gev424test
