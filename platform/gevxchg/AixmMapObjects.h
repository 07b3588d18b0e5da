#pragma once
// Points, navaids and aerodromes as the program's map output leaves them on a site of its own
// classifier, read into the AIXM features and put back from them. The codes are the output's file
// format: a point (2000100) with its type 200, identifier 11, name 9, magnetic variation 23,
// frequency 35 (MHz for a VOR, kHz for an NDB), channel 203 and elevation in metres 4; an aerodrome
// (5000100) with its map type 500, name 9, location indicator 10, own code 11, IATA code 13,
// magnetic variation 23 and elevation 4; the database id 32900 of either.

#include "AixmAerodromes.h"
#include "AixmPoints.h"
#include "gevcore.h"

#include <vector>

namespace aixm {

struct MapFeatures {
    std::vector<SignificantPoint> points;
    std::vector<AirportHeliport> aerodromes;
    bool empty() const { return points.empty() && aerodromes.empty(); }
};

// Whether the site's classifier is the program's: named "QOR..." with the key attributes of the
// point and aerodrome series that this exchange reads.
bool IsOwnClassifierSite(HMAP map, HSITE site);
// The first site of the document (0 to mapGetSiteCount) on the program's classifier; null for none.
HSITE FirstOwnSite(HMAP map);

// The point and aerodrome objects of every site on the program's classifier, site by site in key
// order. An object without the database id gets an id below zero of its site and key, so that its
// identifiers stay apart from every row's.
MapFeatures ReadMapFeatures(HMAP map);

// Adds an object for each point, navaid and aerodrome with a position to the site: all of them,
// or, when the map refuses one, none (those added are removed again) and AixmError.
void PutMapFeatures(HMAP map, HSITE site, const MapFeatures& features);

} // namespace aixm
