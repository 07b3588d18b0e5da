#pragma once
// Texts of the AIP sheets and chart frames into map objects: the map library keeps them in code
// page 1251, the program in UTF-8.

#include "Codec.h"
#include "gevcore.h"

#include <string>

namespace aip {

inline bool PutObjectText(HOBJ object, const std::string& utf8) {
    return mapPutText(object, win::utf8ToCp1251(utf8).c_str(), 0) != 0;
}

inline bool AppendTextSemantic(HOBJ object, long code, const std::string& utf8) {
    const std::string value = win::utf8ToCp1251(utf8);
    return mapAppendSemantic(object, code, value.c_str(), long(value.size() + 1)) != 0;
}

// The semantic's first value replaced, or a value appended when the object has none.
inline void SetTextSemantic(HOBJ object, long code, const std::string& utf8) {
    const std::string value = win::utf8ToCp1251(utf8);
    const long size = long(value.size() + 1);
    if (const long n = mapSemanticNumber(object, code); n > 0) mapSetSemanticValue(object, n, value.c_str(), size);
    else mapAppendSemantic(object, code, value.c_str(), size);
}

} // namespace aip
