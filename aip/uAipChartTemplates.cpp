// Chart templates written through the map access library.
#include "uAipChart.h"

#include "AipMapText.h"
#include "Codec.h"

#include <filesystem>

namespace {


// Writes a chart template out as a new map file: the map is created at the template's scale, then
// the identification object, the closed frame and the template's own objects are committed to it
// before it is saved and closed. One success flag is and-ed through the steps, so after the first
// failure the remaining writes are skipped while the object and map handles are still released. A
// file left by a failed run is deleted.
bool commitTemplateObject(HMAP map, const aip::TChartTemplateObject& item, const std::string& ident) {
    HOBJ object = mapCreateObject(map, 1, kMetricDouble2D, item.local == kLocalText ? 1 : 0);
    if (!object) return false;
    bool written = mapRegisterObject(object, item.code, item.local) != 0;
    for (const DOUBLEPOINT& p : item.points) written = written && mapAppendPointPlane(object, p.X, p.Y, 0) != 0;
    if (!item.tag.empty()) written = written && aip::AppendTextSemantic(object, 9, item.tag);
    if (!ident.empty()) written = written && aip::AppendTextSemantic(object, 11, ident);
    if (item.local == kLocalText && !item.text.empty())
        written = written && aip::PutObjectText(object, item.text);
    written = written && mapCommitObject(object) != 0;
    mapFreeObject(object);
    return written;
}

} // namespace

bool aip::WriteChartTemplate(const std::string& fileName, const std::string& rscFile, const TChartTemplate& chart) {
    MAPREGISTEREX reg{};
    if (!mapRegisterFromMapType(kMapTypeTransverseMercator, &reg)) return false;
    reg.Scale = chart.scale;
    const std::string name = std::filesystem::path(fileName).stem().string();
    win::copyToCp1251(reg.Name, sizeof reg.Name, name);
    CREATEMAP create{};
    create.Length = sizeof create;
    win::copyToCp1251(create.MapName, sizeof create.MapName, name);
    HMAP map = mapCreateMapPro(win::utf8ToUtf16(fileName).c_str(), win::utf8ToUtf16(rscFile).c_str(), &reg, &create,
                               nullptr, win::utf8ToUtf16(name).c_str(), 0, 0);
    if (!map) return false;

    bool written = chart.identification.empty() ||
                   commitTemplateObject(map, {kTemplateIdentCode, kLocalPoint, "$ARP", {{0, 0}}, {}}, chart.identification);
    // The frame is a closed line: five points for four corners, the last repeating the first.
    if (const auto& b = chart.box)
        written = written && commitTemplateObject(map, {kTemplateBoxCode, kLocalLine, "$BOX",
                                                        {{b->X1, b->Y1}, {b->X2, b->Y1}, {b->X2, b->Y2}, {b->X1, b->Y2},
                                                         {b->X1, b->Y1}},
                                                        {}},
                                                  {});
    for (const auto& item : chart.objects) written = written && commitTemplateObject(map, item, {});
    written = written && mapSaveSite(map, map, 1) != 0;
    // The map is closed on success and failure alike, and before the removal below, since Windows
    // refuses to delete a file that is still open.
    mapCloseData(map);
    if (!written) {
        // With an error code the removal does not throw, so a file that cannot be deleted still
        // ends in a plain false.
        std::error_code error;
        std::filesystem::remove(fileName, error);
    }
    return written;
}
