/*
 * Creates an empty map sheet file for a caller that passes its texts in fixed-size code page 1251
 * buffers. The entry point decodes and trims the texts, picks a file name that is not taken, has
 * libgevcore create and close the document, and then writes the name really used back into the
 * caller's buffer. An existing sheet is therefore not replaced, and the caller has to read the
 * name again after a success.
 */
#include "gevform.h"

#include "Codec.h"
#include "gevcore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

// The highest number tried, not the count of tries: numbering starts at 2.
constexpr int kMaxNameTries = 999;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // Blank text leaves both positions at npos, so first is tested before the length is computed.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string textOf(const char* buffer) { return trimmed(win::fromCp1251(buffer, kGevformBufferBytes)); }

// The sheet's file name, or the first numbered one beside it that no file holds yet.
std::optional<std::filesystem::path> freeFileName(const std::filesystem::path& wanted) {
    std::error_code error;
    if (!std::filesystem::exists(wanted, error)) return wanted;
    const std::string stem = wanted.stem().string();
    const std::string extension = wanted.extension().string();
    for (int n = 2; n <= kMaxNameTries; ++n) {
        // For a taken plan.sit the first candidate is plan (2).sit in the same folder.
        const auto candidate = wanted.parent_path() / std::filesystem::path(stem + " (" + std::to_string(n) + ")" + extension);
        if (!std::filesystem::exists(candidate, error)) return candidate;
    }
    return std::nullopt;
}

bool writeSheet(const std::string& fileName, const std::string& rscFile, const std::string& areaName) {
    MAPREGISTEREX reg{};
    if (!mapRegisterFromMapType(kMapTypeTransverseMercator, &reg)) return false;
    win::copyToCp1251(reg.Name, sizeof reg.Name, areaName);
    reg.SheetCount = 1;
    CREATEMAP create{};
    create.Length = sizeof create;
    win::copyToCp1251(create.MapName, sizeof create.MapName, areaName);
    win::copyToCp1251(create.SheetName, sizeof create.SheetName, areaName);
    win::copyToCp1251(create.FileName, sizeof create.FileName, areaName);
    SHEETNAMES sheets{};
    // At most 255 units, so the last of the 256 stays zero from the initialisation; copy adds no
    // terminator itself.
    const std::u16string wideName = win::utf8ToUtf16(areaName).substr(0, 255);
    for (auto& name : sheets.Names) wideName.copy(name, wideName.size());

    HMAP sheet = mapCreateMapPro(win::utf8ToUtf16(fileName).c_str(), win::utf8ToUtf16(rscFile).c_str(), &reg, &create,
                                 &sheets, wideName.c_str(), 0, 0);
    if (!sheet) return false;
    mapCloseData(sheet);
    return true;
}

} // namespace

extern "C" int GevformSitCreate(char* sheetFile, char* rscFile, char* areaName, const TTaskParams*) {
    try {
        if (!sheetFile || !rscFile || !areaName) return 0;
        const std::string wanted = textOf(sheetFile);
        const std::string rsc = textOf(rscFile);
        // The area name may be empty; the other two may not.
        if (wanted.empty() || rsc.empty()) return 0;
        const auto fileName = freeFileName(std::filesystem::path(wanted));
        if (!fileName || !writeSheet(fileName->string(), rsc, textOf(areaName))) return 0;
        win::copyToCp1251(sheetFile, kGevformBufferBytes, fileName->string());
        return 1;
    } catch (...) {
        // No exception may leave through the C interface, so each one becomes the failure value.
        return 0;
    }
}
