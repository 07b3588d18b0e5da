/*
 * Converts text by way of UTF-16, where each letter of the tables is a single unit that can be
 * looked up and replaced by position. Latin to Cyrillic is one pass through the letter table; the
 * other direction first expands the letters in kPairs. The result does not always convert back: Ч
 * becomes CH, which returns as ЦХ.
 */
#include "Transliteration.h"

#include "Codec.h"

namespace {

// Position k of one alphabet stands for position k of the other.
const std::u16string kLatin = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Must stay as long as kLatin, since mapLetters uses an index found in one string to read the
// other.
const std::u16string kCyrillic = u"АБЦДЕФГХИЙКЛМНОПЩРСТУЖВЬЫЗабцдефгхийклмнопщрстужвьыз";

// Applied from Cyrillic to Latin only, before the letter table, in this order.
struct LetterPair {
    char16_t cyrillic;
    const char16_t* latin;
};
constexpr LetterPair kPairs[] = {
    {u'і', u"i"}, {u'І', u"I"}, {u'ї', u"yi"}, {u'Ї', u"YI"}, {u'ч', u"ch"}, {u'Ч', u"CH"}, {u'ш', u"sh"},
    {u'Ш', u"SH"}, {u'э', u"e"}, {u'Э', u"E"}, {u'ъ', u"'"}, {u'Ъ', u"'"}, {u'ё', u"yo"}, {u'Ё', u"YO"},
};

void replacePairs(std::u16string& text) {
    for (const LetterPair& pair : kPairs) {
        const std::u16string latin = pair.latin;
        // The search resumes behind the inserted text, two units on for "ch" and one for "e".
        for (auto pos = text.find(pair.cyrillic); pos != std::u16string::npos;
             pos = text.find(pair.cyrillic, pos + latin.size()))
            text.replace(pos, 1, latin);
    }
}

// Characters absent from the source alphabet, such as digits and blanks, stay as they are.
void mapLetters(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    for (char16_t& c : text) {
        const auto k = from.find(c);
        if (k != std::u16string::npos) c = to[k];
    }
}

} // namespace

std::string Transliterate(const std::string& text, int mode) {
    if (mode != 0 && mode != 1) return text;
    std::u16string wide = win::utf8ToUtf16(text);
    if (mode == 0) {
        mapLetters(wide, kLatin, kCyrillic);
    } else {
        replacePairs(wide);
        mapLetters(wide, kCyrillic, kLatin);
    }
    return win::utf16ToUtf8(wide);
}
