#pragma once
// The one text codec: UTF-8 in memory, code page 1251 where bytes are fixed (exports, exchange
// records, texts for the map library), UTF-16 for the file names some libraries take.

#include <cstddef>
#include <optional>
#include <string>

namespace win {

// Characters that code page 1251 lacks become '?'; invalid UTF-8 bytes too.
std::string utf8ToCp1251(const std::string& utf8);
std::string cp1251ToUtf8(const std::string& cp1251);
// The code page 1251 byte of one code point; nothing when the code page lacks it.
std::optional<unsigned char> cp1251Byte(char32_t codePoint);
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

// Writes UTF-8 text as a zero-terminated code page 1251 text into a fixed array of `size` bytes,
// cut to size - 1 bytes; the rest of the array is zeroed.
void copyToCp1251(char* dest, std::size_t size, const std::string& utf8);
// Reads a zero-terminated code page 1251 text from a fixed array of at most `size` bytes.
std::string fromCp1251(const char* src, std::size_t size);
// Reads a zero-terminated code page 1251 text through a pointer; "" for null.
std::string fromCp1251(const char* src);

// Number of characters of a UTF-8 text, and the text cut to at most `count` characters.
std::size_t utf8Length(const std::string& utf8);
std::string utf8Left(const std::string& utf8, std::size_t count);

} // namespace win
