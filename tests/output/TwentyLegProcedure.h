#pragma once
// A STAR to Zorevsk (UXAA) of 20 legs, one of each kind the construction joins to the previous end
// and the ones that start at their own fix: IF TF CF DF CA CD CR CI AF RF FC FD PI VA VD VI VR FA
// FM HM, around the VOR "ZRV" at the aerodrome reference point. Every leg builds (result 0); the
// flight-path tests check it and the procedures benchmark times it.

#include "GeodesicCheck.h"
#include "uQveTypes.h"

#include <cstring>
#include <vector>

namespace twentylegs {

using geotest::Deg;
using geotest::directFrom;
using geotest::geo;
using geotest::kUxaa;

inline TNavPoint navPoint(int id, Deg at, const char* ident) {
    TNavPoint p;
    p.id = id;
    p.position = geo(at);
    std::strncpy(p.ident, ident, sizeof p.ident - 1);
    return p;
}

inline TAdHpRec aerodrome() {
    TAdHpRec a;
    a.id = 1;
    std::memcpy(a.icao, "UXAA", 4);
    a.reference = geo(kUxaa);
    return a;
}

inline TProcHeader header() {
    TProcHeader h;
    h.id = 500;
    h.kind = pkStar;
    std::memcpy(h.designator, "TWENTY1", 7);
    std::memcpy(h.categoryCode, "CD", 2);
    h.categoryMask = 28;
    h.hasLegs = 1;
    return h;
}

// The leg of the terminator, course and sequence number, with its database id 1000 + seqnr.
inline TProcLeg leg(const char* terminator, double course, int seqNr) {
    TProcLeg l;
    l.id = 1000 + seqNr;
    l.seqNr = seqNr;
    std::memcpy(l.pathTerminator, terminator, std::strlen(terminator));
    l.course = course;
    return l;
}

// Positions by azimuth and distance (metres) from the reference point.
inline TNavPoint fixAt(int id, double azimuth, double distance, const char* ident) {
    return navPoint(id, directFrom(kUxaa, azimuth, distance), ident);
}

inline std::vector<TProcLeg> legs() {
    const TNavPoint vor = navPoint(90, kUxaa, "ZRV");
    std::vector<TProcLeg> all;
    const auto add = [&](TProcLeg l) {
        all.push_back(l);
        return &all.back();
    };
    const auto climb = [](TProcLeg* l, int lower, int upper) {
        l->altitudes.lower = lower;
        l->altitudes.upper = upper;
        l->verticalAngle = 3;
    };
    add(leg("IF", 180, 10))->fix = fixAt(11, 0, 40000, "NORTH");
    add(leg("TF", 0, 20))->fix = fixAt(12, 20, 30000, "TANGO");
    TProcLeg* cf = add(leg("CF", 0, 30));
    cf->fix = fixAt(13, 60, 25000, "CHARL");
    cf->turnDirection = 1;
    TProcLeg* df = add(leg("DF", 0, 40));
    df->fix = fixAt(14, 100, 25000, "DELTA");
    df->turnDirection = 1;
    climb(add(leg("CA", 160, 50)), 600, 1200);
    TProcLeg* cd = add(leg("CD", 250, 60));
    cd->navaid = vor;
    cd->rho = 25000;
    TProcLeg* cr = add(leg("CR", 250, 70));
    cr->navaid = vor;
    cr->theta = 200;
    TProcLeg* ci = add(leg("CI", 225, 80));
    ci->navaid = vor;
    ci->theta = 225;
    // The DME arc at 57 km from radial 225 to 270, where the RF leg turns round a centre 10 km east.
    TProcLeg* af = add(leg("AF", 225, 90));
    af->navaid = vor;
    af->arcRadius = 57000;
    af->theta = 270;
    af->turnDirection = 1;
    TProcLeg* rf = add(leg("RF", 90, 100));
    rf->navaid = navPoint(19, directFrom(directFrom(kUxaa, 270, 57000), 90, 10000), "ROMEO");
    rf->turnDirection = 1;
    add(leg("FC", 90, 110))->distance = 10000;
    TProcLeg* fd = add(leg("FD", 90, 120));
    fd->fix = fixAt(15, 290, 30000, "FOXTR");
    fd->navaid = vor;
    fd->rho = 20000;
    TProcLeg* pi = add(leg("PI", 270, 130));
    pi->fix = fixAt(16, 0, 20000, "PAPA");
    pi->turnDirection = 1;
    pi->duration = 60;
    climb(add(leg("VA", 90, 140)), 1200, 1800);
    TProcLeg* vd = add(leg("VD", 90, 150));
    vd->navaid = vor;
    vd->rho = 30000;
    TProcLeg* vi = add(leg("VI", 60, 160));
    vi->navaid = vor;
    vi->theta = 60;
    TProcLeg* vr = add(leg("VR", 0, 170));
    vr->navaid = vor;
    vr->theta = 45;
    TProcLeg* fa = add(leg("FA", 45, 180));
    fa->fix = fixAt(17, 45, 60000, "ALPHA");
    climb(fa, 1800, 2400);
    add(leg("FM", 0, 190));
    TProcLeg* hm = add(leg("HM", 225, 200));
    hm->fix = fixAt(18, 45, 20000, "HOTEL");
    hm->turnDirection = 1;
    hm->distance = 8000;
    return all;
}

} // namespace twentylegs
