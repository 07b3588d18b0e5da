#pragma once
// The hand-written ARINC 424 file of region "UX" (data/ux.pc): a header, airports, a heliport, a
// gate, navaids, waypoints with and without continuations, a runway, an unknown type, a line of 131
// columns, an unreadable position and a continuation without its primary.

#include "gevcore.h"

#include <string>

namespace gev424test {

std::string fixturePath();
std::string fixtureText();
std::string withCrLf(const std::string& text);
// A map document without a file on the program's classifier, its plane around 37 degrees east.
HMAP temporaryMap();

} // namespace gev424test
