// Any text as a classifier: refused with a MapError or read whole, never a crash; what was read
// answers its own questions consistently.
#include "Classifier.h"
#include "Model.h"

#include <cstdint>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gev::Classifier rsc;
    try {
        rsc = gev::parseClassifier(std::string(reinterpret_cast<const char*>(data), size), "fuzz.rsc");
    } catch (const gev::MapError&) {
        return 0;
    }
    check(!rsc.name.empty());
    for (std::size_t i = 0; i < rsc.objects.size(); ++i) {
        const auto& o = rsc.objects[i];
        check(rsc.incode(o.excode, o.local, o.number) == int(i + 1));
        check(rsc.object(int(i + 1)) == &o);
    }
    for (const auto& s : rsc.semantics) check(rsc.semantic(s.code) == &s);
    return 0;
}
