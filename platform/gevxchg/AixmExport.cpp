#include "AixmFeatures.h"

#include <map>

namespace aixm {

namespace {

std::map<std::string, AixmFeatureFactory>& kinds() {
    static std::map<std::string, AixmFeatureFactory> registry;
    return registry;
}

} // namespace

bool RegisterFeatureKind(const std::string& key, AixmFeatureFactory factory) {
    kinds()[key] = std::move(factory);
    return true;
}

std::unique_ptr<AixmFeatureKind> MakeFeatureKind(const std::string& key) {
    const auto found = kinds().find(key);
    return found == kinds().end() ? nullptr : found->second();
}

void RunExport(const AixmSource& source, const std::string& params, const std::string& path, AixmCounts& counts,
               const std::function<bool(int)>& progress) {
    const AixmRequest request = parseAixmParams(params);
    std::unique_ptr<AixmFeatureKind> kind = MakeFeatureKind(request.item.key);
    if (!kind) throw AixmError("Экспорт \"" + request.item.key + "\" в AIXM не поддерживается");
    kind->Read(source, request);
    counts.total = kind->ObjectCount();
    AixmWriter writer(path, request.head.firstGmlIndex, request.head.date);
    for (int object = 0; object < counts.total; ++object) {
        if (kind->CanWrite(object)) {
            kind->Write(object, writer);
            ++counts.exported;
        } else {
            ++counts.errors;
        }
        const int percent = (object + 1) * 100 / counts.total;
        if (percent == counts.percent) continue;
        counts.percent = percent;
        if (!progress(percent)) break;
    }
    writer.finish();
}

} // namespace aixm
