#pragma once
// The sorting library, libgevsort.so ("gevsort.dll" by name): puts the objects of every site of a
// map into drawing order.

#include "gevcore.h"

extern "C" {

// Drawing order: areas, lines, vectors, points, texts; within a local by the order of the codes in
// the site's classifier, codes it lacks last; equal codes by key. Keys, metric and semantics stay
// as they are, and so do walks and seeks by key; the site's file keeps the order when it is saved
// and the host's map view draws in it. `reserve` is 0; `allSites` 1 sorts every site of the map,
// 0 its main site alone. Result 1, or 0 for a handle that is not a map.
long MapSortProcess(HMAP map, long reserve, long allSites);

} // extern "C"
