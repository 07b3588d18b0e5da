#pragma once
// An aerodrome's whole sketch as the aerodrome output form draws it: everything the readers give
// of the aerodrome, read once, and every drawing of the infrastructure drawer over it.

#include "uQveOutput.h"
#include "uQveReader.h"

namespace sketchtest {

struct SketchData {
    TAdHpRec aerodrome;
    TAirportInfraStruct infra;
    TIlsParams ils;
    TMlsParams mls;
    TAeroLights lights;
    TLightSystems systems;
    TAdHpObstacles around;
    TProfileObstacles ofDirections;
};

inline SketchData readSketch(TQveDbReader& reader, int adhpId) {
    SketchData d;
    reader.ReadAerodrome(adhpId, d.aerodrome);
    reader.ReadInfrastructure(adhpId, d.infra);
    reader.ReadIls(adhpId, d.ils);
    reader.ReadMls(adhpId, d.mls);
    reader.ReadAeroLights(adhpId, d.lights);
    reader.ReadLightSystems(d.infra, d.systems);
    reader.ReadAreaObstacles(adhpId, d.around);
    for (const TRunway& runway : d.infra.runways)
        for (const TRwyDirectionRec& direction : runway.directions)
            reader.ReadRwyObstacles(direction, d.ofDirections.emplace_back());
    return d;
}

inline void drawSketch(TAirportStructObject& sketch, const SketchData& d) {
    sketch.SetInfrastructure(d.aerodrome, d.infra);
    sketch.DrawSurfaces();
    sketch.DrawRunways(true, true);
    sketch.DrawTaxiwayNames();
    sketch.DrawApronNames();
    sketch.DrawGates(true);
    sketch.DrawTaxiRoutes();
    sketch.DrawIls(d.ils);
    sketch.DrawMls(d.mls);
    sketch.DrawAeroLights(d.lights);
    sketch.DrawLightSystems(d.systems);
    sketch.DrawAreaObstacles(d.around, 0, 0);
    for (const TAdHpObstacles& obstacles : d.ofDirections) sketch.DrawRwyObstacles(obstacles);
}

} // namespace sketchtest
