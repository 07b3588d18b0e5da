#pragma once
// Letter-for-letter transliteration of object names between Latin and Cyrillic.

#include <string>

// Mode 0 Latin to Cyrillic, mode 1 Cyrillic to Latin (with the letter pairs ч CH, ш SH, ё YO ...
// first); any other mode returns the text unchanged. Texts are UTF-8.
std::string Transliterate(const std::string& text, int mode);
