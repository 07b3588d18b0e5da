// The value texts of the AIP pages and charts, and the RTF text of database and operator texts.
#include "uAipData.h"

#include "Codec.h"
#include "FieldText.h"
#include "gevcore.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kMetresPerNm = 1852.0;

// The parameter is unsigned for a reason: as a signed char, a UTF-8 byte such as 0xD0 would be
// negative and count as blank.
bool isBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

// Only the two ends are trimmed; blanks and line breaks inside the text stay. A text of nothing
// but blanks comes back empty.
std::string trimmedValue(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlankOrControl(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && isBlankOrControl(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// to_chars takes no notice of the locale, so the decimal sign is a point on every system.
std::string fixed(double value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// "°", "'" and the double quote placed in the digits of a packed coordinate: DD°MM'SS.
std::string degreesMinutesSeconds(long long packed, int degreeDigits) {
    // Padding guarantees the four digits of minutes and seconds that the cuts below rely on. With
    // two degree digits 554830 gives 55°48'30; with three, 380500 is first padded to 0380500 and
    // gives 038°05'00. The caller adds the closing double quote.
    const std::string digits = zeroPadded(packed, degreeDigits + 4);
    const std::size_t d = digits.size() - 4;
    return digits.substr(0, d) + "°" + digits.substr(d, 2) + "'" + digits.substr(d + 2, 2);
}

// Zero belongs to neither side and gets a blank in place of a letter.
const char* hemisphere(double value, const char* negative, const char* positive) {
    return value < 0 ? negative : value > 0 ? positive : " ";
}

// Seconds are cut, not rounded. The small addition keeps a value just under a whole second from
// losing it: 554829.9999999 becomes 554830 and not 554829. The sign is put back last, because the
// hemisphere letter is chosen by it.
double packedOf(double radians) {
    const double packed = std::trunc(RadiansToDms(std::fabs(radians)) + 1e-6);
    return radians < 0 ? -packed : packed;
}

void appendUnicodeEscape(std::string& out, char16_t unit) {
    out += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
}

} // namespace

// The rule for an absent value on pages and charts: empty, blank or control-only text becomes
// "nil", so a replaced tag never leaves a gap.
std::string SanitizeValue(const db::Variant& value) {
    const std::string text = trimmedValue(value.toString());
    return text.empty() ? std::string("nil") : text;
}

std::string MapTextValue(const db::Variant& value) { return SanitizeValue(value); }

// The part after the whole degrees is rounded to seconds and then split. For 12.51 it is 1836
// seconds, 30 minutes and 36 seconds: style 1 drops the seconds and gives 012°30', another style
// gives 12°30'36".
std::string AngleText(int style, double degrees) {
    const long long whole = static_cast<long long>(std::trunc(degrees));
    const long long seconds = roundHalfEven((degrees - double(whole)) * 3600);
    const std::string minuteText = zeroPadded(seconds / 60, 2) + "'";
    if (style == 1) return zeroPadded(whole, 3) + "°" + minuteText;
    const std::string secondText = zeroPadded(seconds % 60, 2) + "\"";
    // Below one degree the degrees are left out but zero seconds stay, so 0.5 gives 30'00", while
    // 12.5 gives 12°30'.
    if (whole == 0) return minuteText + secondText;
    return std::to_string(whole) + "°" + minuteText + (seconds % 60 != 0 ? secondText : std::string());
}

// Both numbers are packed degrees, minutes and seconds, not decimal degrees, and their signs
// choose the letters. For 554830 and 380500 style 1 gives с55°48'30" в038°05'00", and any other
// style 554830N 0380500E.
std::string CoordPairText(int style, double latitude, double longitude) {
    const long long lat = roundHalfEven(std::fabs(latitude));
    const long long lon = roundHalfEven(std::fabs(longitude));
    if (style == 1)
        return hemisphere(latitude, "ю", "с") + degreesMinutesSeconds(lat, 2) + "\" " +
               hemisphere(longitude, "з", "в") + degreesMinutesSeconds(lon, 3) + "\"";
    return zeroPadded(lat, 6) + hemisphere(latitude, "S", "N") + " " + zeroPadded(lon, 7) +
           hemisphere(longitude, "W", "E");
}

// The point holds radians, with latitude in x and longitude in y; swapping them would still give a
// plausible text.
std::string PointCoordText(const T3dPoint& point, int style) {
    return CoordPairText(style, packedOf(point.x), packedOf(point.y));
}

std::string FrequencyText(const db::Variant& value, const db::Variant& unit, const TZevuDomain& units) {
    // The unit is chosen from whole hertz, whatever unit the field was stored in: 113700000 gives
    // 113.700 MHz and 395000 gives 395 KHz. Zero gives 0 Hz, not "nil", because the text is never
    // empty.
    const std::int64_t hz = FieldToHertz(value, unit, units);
    std::string text;
    if (hz >= 1000000000) text = fixed(double(hz) / 1e9, 3) + " GHz";
    else if (hz >= 1000000) text = fixed(double(hz) / 1e6, 3) + " MHz";
    else if (hz >= 1000) text = std::to_string(roundHalfEven(double(hz) / 1000)) + " KHz";
    else text = std::to_string(hz) + " Hz";
    return SanitizeValue(text);
}

// The key goes in as the object to copy and comes out as the key of the copy. When it is 0, or the
// object is not found or not copied, nothing is drawn and the key keeps its value.
void CopyTextObject(void* map, void* site, long& key, const T3dPoint& point, const std::string& text) {
    if (key == 0) return;
    HOBJ work = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    HOBJ copy = mapSeekSiteObject(map, site, work, key) == 1 ? mapCreateCopyObjectAsNew(site, work) : nullptr;
    mapFreeObject(work);
    if (!copy) return;
    const DOUBLEPOINT shift{point.x, point.y};
    mapRelocateObject(site, copy, &shift, 3);
    // The map text is written in code page 1251, so the UTF-8 text is converted first; an empty
    // text shows as "nil".
    mapPutText(copy, win::utf8ToCp1251(MapTextValue(text)).c_str(), 0);
    mapCommitObject(copy);
    key = mapObjectKey(copy);
    mapFreeObject(copy);
}

// Changes the text of an existing object in place and makes no copy. A key that is not found
// leaves the map unchanged, and the work object is freed either way.
void SetTextObject(void* map, void* site, long key, const std::string& text) {
    if (key == 0) return;
    HOBJ work = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (mapSeekSiteObject(map, site, work, key) == 1) {
        mapPutText(work, win::utf8ToCp1251(MapTextValue(text)).c_str(), 0);
        mapCommitObject(work);
    }
    mapFreeObject(work);
}

void FormatBorderText(const TBaseMetric& outline, std::string& russian, std::string& english) {
    // Each item writes its own point and the words leading to the next one, and the first point is
    // added after the loop. Three vertices A, B and C thus read A - B - C - A.
    russian.clear();
    english.clear();
    for (const TMetricItem& item : outline) {
        const std::string p1 = PointCoordText(item.point, 1), p0 = PointCoordText(item.point, 0);
        switch (item.kind) {
        case mkArcLeft:
        case mkArcRight: {
            const bool left = item.kind == mkArcLeft;
            // An arc's radius is in metres in the height field of its centre: 5556 gives 5.6 км in
            // the Russian text and 3.0 NM in the English.
            const double radius = item.centre.h;
            russian += p1 + (left ? " далее по дуге против часовой стрелки" : " далее по дуге по часовой стрелке") +
                       " радиусом " + fixed(radius / 1000, 1) + " км с центром " + PointCoordText(item.centre, 1) +
                       " до ";
            english += p0 + (left ? " then anticlockwise" : " then clockwise") + " by arc of a circle radius of " +
                       fixed(radius / kMetresPerNm, 1) + " NM centred " + PointCoordText(item.centre, 0) + " at  ";
            break;
        }
        case mkStateBorder:
            russian += p1 + " далее по государственной границе то точки ";
            english += p0 + " then along state boundary until point ";
            break;
        case mkCircle:
            // A circle is a whole outline, so its text is assigned and replaces anything gathered
            // before. Its radius comes from the height of the point itself, not of the centre.
            russian = "Окружность c радиусом " + fixed(item.point.h / 1000, 1) + " км и центром в " + p1;
            english = "Circle of radius " + fixed(item.point.h / kMetresPerNm, 1) + " NM and center in " + p0;
            break;
        case mkEllipse: {
            // For an ellipse the centre field holds no position: y is the azimuth of the major
            // axis and x the compression ratio.
            const std::string azimuth = std::to_string(roundHalfEven(item.centre.y)) + "°";
            const std::string ratio = fixed(item.centre.x, 2);
            russian = "Эллипс c радиусом " + fixed(item.point.h / 1000, 1) + " км и центром в " + p1 +
                      ", азимут большой оси " + azimuth + ", сжатие " + ratio;
            english = "Ellipse of radius " + fixed(item.point.h / kMetresPerNm, 1) + " NM and center in " + p0 +
                      ", azimuth major axis " + azimuth + ", compress " + ratio;
            break;
        }
        default:   // a vertex, or one from which a rhumb line leads on
            russian += p1 + " - ";
            english += p0 + " - ";
            break;
        }
    }
    // Closes the ring with its first point, which also completes a last arc or border phrase. The
    // empty test comes first because front() needs an element.
    if (!outline.empty() && outline.front().kind != mkCircle && outline.front().kind != mkEllipse) {
        russian += PointCoordText(outline.front().point, 1);
        english += PointCoordText(outline.front().point, 0);
    }
    // Removes the blank ends only. An empty outline leaves both texts empty, not "nil".
    russian = trimmedValue(russian);
    english = trimmedValue(english);
}

// The result is code page 1251 bytes with RTF escapes, no longer UTF-8. Apply it once to a value:
// a second pass would escape the backslashes of the first.
std::string aip::RtfText(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    std::string out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            // A carriage return and line feed pair counts as one break; either of them alone gives
            // a break too. This is tested before the control characters, which are dropped, tabs
            // included.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += "\\line ";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (const auto byte = win::cp1251Byte(c)) {
            out += static_cast<char>(*byte);
        } else {
            appendUnicodeEscape(out, c);   // a character beyond the BMP arrives as its two halves
        }
    }
    return out;
}

// Undoes the escapes RtfText writes. It is no general RTF reader: other control words pass through
// as plain text, backslash included.
std::string aip::PlainText(const std::string& rtf) {
    QString out;
    std::string run;   // code page 1251 bytes not yet converted
    // Bytes are gathered and converted in runs; the run has to be emptied before a Unicode
    // character is added, or the characters would change order.
    const auto flush = [&] {
        out += QString::fromStdString(win::cp1251ToUtf8(run));
        run.clear();
    };
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] != '\\' || i + 1 >= rtf.size()) {
            run += rtf[i];
            continue;
        }
        const char next = rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            run += next;
            ++i;
        } else if (rtf.compare(i, 6, "\\line ") == 0) {
            // Each break comes back as a carriage return and line feed, even if the text first had
            // a single line feed.
            run += "\r\n";
            i += 5;
        } else if (next == 'u') {
            int unit = 0;
            const auto [end, error] = std::from_chars(rtf.data() + i + 2, rtf.data() + rtf.size(), unit);
            if (error != std::errc()) {
                // No number follows, so this is not a character escape: the backslash is kept and
                // the "u" is read as text on the next pass.
                run += rtf[i];
                continue;
            }
            flush();
            // A negative number wraps back to its unit, -3 to 65533. The two halves of a character
            // beyond the BMP arrive one after the other and join up in the QString.
            out += QChar(char16_t(static_cast<std::uint16_t>(unit)));
            i = std::size_t(end - rtf.data());   // the "?" that stands in for the character
        } else {
            run += rtf[i];
        }
    }
    flush();
    return out.toStdString();
}
