// Writes the program's own classifier "qor.rsc": the object codes with their locals and the
// semantic codes that the map output writes. Run by the build; the file lands beside the library.
#include "Classifier.h"
#include "Model.h"
#include "gevcore.h"

#include <cstdio>
#include <exception>

namespace {

using gev::RscObject;
using gev::RscSemantic;
using gev::SemanticForm;

// One object class of the classifier. The code alone does not identify a row: 4000100, 1000001 and
// 10000001 each stand for a line and also for an area, so code and local together are the key. The
// drawing function and the key attribute have no column because functionOf and keySemanticOf
// derive them.
struct ObjectRow {
    int excode;
    int local;
    const char* name;
};

// The rows are copied in this order, one classifier object per row. Each pair of code and local
// occurs once; keep it so when adding a row, because mapSeriaDescribe looks a series up by that
// pair. The millions of a code are not a free choice either, since keySemanticOf takes the key
// attribute from them.
constexpr ObjectRow kObjects[] = {
    {2000100, kLocalPoint, "significant point or radio navigation aid"},
    {2000200, kLocalVector, "label of a point"},
    {2001100, kLocalPoint, "procedure fix that is not a navaid"},
    {2001200, kLocalVector, "label of a procedure fix"},
    {2000500, kLocalVector, "ILS localizer, ILS glide path or MLS azimuth antenna"},
    {3000200, kLocalLine, "ATS route segment usable in one direction only"},
    {3000100, kLocalLine, "ATS route segment usable in both directions"},
    {3000500, kLocalLine, "MR route"},
    {3000300, kLocalVector, "segment label: conditional-route classes"},
    {3000400, kLocalVector, "segment label: conditional-route remark and limits"},
    {3001000, kLocalLine, "flight path of a procedure leg"},
    {3001100, kLocalVector, "course arrow of a holding"},
    {4000100, kLocalLine, "airspace border, second border kind"},
    {4000100, kLocalArea, "airspace, second border kind"},
    {4000500, kLocalLine, "airspace border, first border kind"},
    {4000200, kLocalVector, "airspace label"},
    {5000100, kLocalPoint, "aerodrome or heliport"},
    {5000200, kLocalVector, "aerodrome label"},
    {5100100, kLocalArea, "surface outline, landing protection area"},
    {5100110, kLocalText, "threshold coordinate text"},
    {5100120, kLocalText, "runway label"},
    {5100130, kLocalText, "runway profile chart text"},
    {5100140, kLocalText, "general name text"},
    {5100150, kLocalText, "threshold elevation text"},
    {5100160, kLocalText, "landing protection area size text"},
    {5100200, kLocalLine, "runway centre line"},
    {5100300, kLocalVector, "runway direction arrow"},
    {5000301, kLocalPoint, "aerodrome reference point"},
    {5100400, kLocalPoint, "gate or stand"},
    {5100500, kLocalLine, "taxi route"},
    {5000610, kLocalPoint, "aeronautical ground light"},
    {5000620, kLocalLine, "light group of a surface light system"},
    {5100600, kLocalArea, "surface of the second kind"},
    {5100700, kLocalArea, "surface of the third kind"},
    {5100800, kLocalArea, "surface of the fourth kind"},
    {6000100, kLocalVector, "obstacle"},
    // Chart frames, sheets and tables.
    {1000600, kLocalLine, "graticule tick on a side across which latitude changes"},
    {1000700, kLocalLine, "graticule tick on a side across which longitude changes"},
    {1001010, kLocalLine, "ruler, first kind"},
    {1001020, kLocalLine, "ruler, second kind"},
    {1001030, kLocalLine, "ruler with major ticks, third kind"},
    {1001040, kLocalLine, "ruler with major ticks, fourth kind"},
    {1001050, kLocalLine, "sheet line: frame, base line, grid line, strip outline"},
    {1001051, kLocalLine, "table line"},
    {1001052, kLocalLine, "landing protection area, obstacle surface side, obstacle foot"},
    {1001060, kLocalText, "profile label"},
    {1001070, kLocalVector, "direction arrow of a sheet"},
    {1001080, kLocalPoint, "profile point, obstacle on the plan"},
    {1001081, kLocalVector, "elevation tick of a profile point"},
    {1001090, kLocalPoint, "radio navigation aid near the extended centre line"},
    {1001091, kLocalVector, "height mark of a navigation aid or ground light"},
    {1001092, kLocalVector, "height mark of an approach light row"},
    {1001093, kLocalLine, "approach light row"},
    {1002010, kLocalText, "sheet number label"},
    {1002020, kLocalText, "sheet caption, graticule tick label"},
    {5200100, kLocalLine, "centre-line elevation profile"},
    {5200110, kLocalLine, "level line at threshold elevation"},
    {5200130, kLocalLine, "extended centre line, obstacle slope line"},
    {6000600, kLocalVector, "obstacle in a profile"},
    // Scratch objects of the output runs, never part of a chart.
    {1000000, kLocalLine, "scratch line"},
    {1000001, kLocalArea, "scratch area: limiting object"},
    {1000001, kLocalLine, "scratch line: measured point list"},
    {10000000, kLocalArea, "scratch area: outline comparison"},
    {10000001, kLocalArea, "scratch area: FIR"},
    {10000001, kLocalLine, "scratch line: direction"},
    {10000002, kLocalArea, "scratch area: search sector"},
};

// One attribute an object can carry. The form fixes whether its value is held as text, as an
// integer or as a number, so changing it affects every place that writes or reads that code.
struct SemanticRow {
    int code;
    SemanticForm form;
    const char* name;
};

constexpr SemanticForm T = SemanticForm::Text, I = SemanticForm::Integer, N = SemanticForm::Number;

// Each code occurs once, but the rows are not sorted: 53 stands before 52, and 308 after 32900, so
// a search here cannot rely on order. Codes 200, 300, 400, 500 and 600 have to stay, because
// keySemanticOf names them as key attributes. In 331 to 336 an odd code holds the lower level of a
// class and the even code after it the thickness of the same class.
constexpr SemanticRow kSemantics[] = {
    {1, N, "height above ground, m"}, {4, N, "elevation, m"}, {9, T, "name"}, {10, T, "location indicator"},
    {11, T, "identifier"}, {12, I, "working hours"}, {13, T, "alternative identifier"}, {19, T, "second language name"},
    {20, T, "lower limit"}, {21, T, "upper limit"}, {23, T, "magnetic variation"}, {24, T, "general upper limit"},
    {25, T, "general lower limit"}, {26, T, "distance text"}, {27, T, "altitude constraint"}, {30, T, "call sign of the first unit"},
    {31, T, "call sign of the second unit, TACAN identifier"}, {35, T, "frequency"}, {36, T, "frequency of the second unit"},
    {50, N, "spacing along"}, {51, N, "spacing across"}, {53, N, "number of lights along"}, {52, N, "number of lights across"},
    {54, T, "ICAO region"}, {99, I, "output status"}, {200, I, "point type"}, {201, T, "latitude text"},
    {202, T, "longitude text"}, {203, T, "channel"}, {205, I, "procedure fix role"}, {210, N, "landing-aid component"},
    {211, N, "direction at a computed fix"}, {300, I, "conditional-route classes"}, {301, T, "course"},
    {302, T, "reverse course"}, {303, N, "length, km"}, {304, T, "segment end identifiers"},
    {306, T, "conditional-route remark"}, {310, I, "procedure kind"}, {311, N, "symbol size at the start"},
    {312, N, "symbol size at the end"}, {313, I, "usage bits"}, {321, I, "lower level, m"}, {322, I, "layer thickness, m"},
    {331, I, "lower level of class 1"}, {333, I, "lower level of class 2"}, {335, I, "lower level of class 3"},
    {332, I, "thickness of class 1"}, {334, I, "thickness of class 2"}, {336, I, "thickness of class 3"},
    {400, I, "airspace type"}, {401, T, "airspace classes"}, {500, I, "aerodrome type"}, {501, N, "runway true bearing"},
    {504, T, "runway magnetic bearing, runway list"}, {505, T, "runway section values"}, {506, T, "gate name"},
    {510, N, "taxi route kind"}, {520, N, "symmetric light group"}, {521, N, "light intensity"},
    {600, I, "obstacle marking"}, {701, N, "segment or leg number"}, {702, T, "time"}, {704, N, "label number"},
    {705, I, "course arrow value"}, {707, I, "altitude-constraint kind"}, {708, I, "bearing of a computed fix"},
    {709, N, "distance of a computed fix"}, {710, I, "path terminator"}, {711, T, "procedure text"},
    {32900, N, "database id"},
    {308, I, "turn result"}, {31002, N, "colour"}, {32804, I, "child link"}, {32805, I, "parent link"},
};

// Derives the drawing function from the local, with a single code as the exception.
int functionOf(const ObjectRow& row) {
    // Has to come before the switch: this code is a line in kObjects, so the switch would give it
    // 128 instead of 250 and it would be drawn like the two-way segment 3000100.
    if (row.excode == 3000200) return kFunctionOneWayLine;   // drawn with its direction
    switch (row.local) {
    case kLocalLine: return kFunctionLine;
    case kLocalArea: return kFunctionArea;
    case kLocalPoint: return kFunctionPoint;
    case kLocalText: return kFunctionText;
    // Takes the vectors, and would also take a local that has no case above, so a new kind of
    // local needs its own case.
    default: return kFunctionVector;
    }
}

// The key attribute of a series is that of its family: 2xxxxxx points 200, 3 routes 300,
// 4 airspaces 400, 5 aerodromes 500, 6 obstacles 600.
int keySemanticOf(int excode) {
    // Integer division drops the lower six digits: 5200130 gives 5, and with it the key attribute
    // 500.
    const int family = excode / 1000000;
    // The range test gives 0, no key attribute, to the chart frame and scratch codes. Without it
    // 1001050 would yield 100 and 10000001 would yield 1000, and neither is a code in kSemantics.
    return excode >= 2000000 && excode < 7000000 ? family * 100 : 0;
}

// Builds the complete classifier in memory from the two tables and touches no file; main hands the
// result to gev::writeClassifier.
gev::Classifier qorClassifier() {
    gev::Classifier rsc;
    rsc.name = "QOR aeronautical charts";
    // Function and key attribute are worked out here for each row, so a new object needs only its
    // line in kObjects, unless it is drawn differently from the other objects of its local.
    for (const auto& row : kObjects)
        rsc.objects.push_back(RscObject{row.excode, row.local, 1, functionOf(row), keySemanticOf(row.excode), row.name});
    for (const auto& row : kSemantics) rsc.semantics.push_back(RscSemantic{row.code, row.form, row.name});
    return rsc;
}

} // namespace

// The exit code tells the build what happened: 0 when the file was written, 1 when building or
// writing threw, 2 when the arguments were wrong.
int main(int argc, char** argv) {
    // argc counts the program name too, so 2 means exactly one argument, the output file.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    try {
        gev::writeClassifier(qorClassifier(), argv[1]);
        return 0;
    } catch (const std::exception& e) {
        // The message goes through a format of its own, so a percent sign in it, for example from
        // a file name, is printed as it stands.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
