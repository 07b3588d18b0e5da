// The generator base without a database: value texts, RTF text, the AIRAC text and standard
// tags, templates (loading, checking, listing), row groups and saving pages.
#include "uAipPages.h"

#include "Codec.h"
#include "ScriptedSeam.h"
#include "TestMap.h"
#include "uTaskContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace fs = std::filesystem;
using gevtest::ScratchFolder;

using aip::RtfText;

namespace {

// Drives the page generator from both ends: its free text functions are called directly, and a
// TAirportAIP object works on scratch template and page folders. A fixture case writes a template
// as bytes, loads it, has its page tag checked or its tags filled, and saves it, so each stage
// depends on the lines and language the one before left in the object. Refusals are read from
// LastError, while questions and write errors go to a scripted seam that answers in place of a
// user. Expected strings here are UTF-8, but pages hold code page 1251, so texts are converted or
// spelt as bytes before comparing.
constexpr double kRad = std::numbers::pi / 180;

// A template of code page 1251 text with a marker after the header; `extraLines` lines of body.
std::string templateText(const std::string& descriptor, const std::string& body, int extraLines = 8) {
    // The text has five lines besides the extra ones: two of header, the marker, the body and the
    // closing brace. With extraLines = 3 that makes 8 lines, which LoadTemplate reports as too
    // short to fill; the default gives 13, or 12 without a marker, and both are long enough.
    std::string text = "{\\rtf1\\ansi\\ansicpg1251\r\n{\\fonttbl{\\f1 Arial;}}\r\n";
    // The descriptor is the language letter, a \v with three blanks, then the volume letter and
    // page number: "R\v   A21" is Russian, aerodrome volume, page 21. An empty descriptor leaves
    // the whole marker line out.
    if (!descriptor.empty()) text += "{\\v {\\test\\qvetag54_" + descriptor + "}}\r\n";
    text += body + "\r\n";
    for (int i = 0; i < extraLines; ++i) text += "\\par\r\n";
    return text + "}\r\n";
}

// The members are built in the order they are declared: the override needs the seam to exist
// already, and the generator, declared last, is destroyed first, while its seam and folders are
// still there.
class AipEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders must exist before they are named to the generator, because SetDirectory
        // puts the current directory in place of a missing template folder.
        fs::create_directories(folder.file("templates"));
        fs::create_directories(folder.file("pages"));
        aip.SetDirectory(0, folder.file("templates").string());
        aip.SetDirectory(1, folder.file("pages").string());
    }
    void writeTemplate(const std::string& name, const std::string& text) {
        gevtest::writeBytes(folder.file("templates") / name, text);
    }
    std::string page(const std::string& name) { return gevtest::readBytes(folder.file("pages") / name); }
    // Names are sorted because a directory iterator gives no fixed order. Subfolders and leftover
    // temporary files are listed too, so comparing the whole list also proves that nothing extra
    // was left behind.
    std::vector<std::string> pageFolder() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.file("pages"))) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder folder;
    ui::ScriptedSeam seam;
    ui::SeamOverride seamInForce{seam};
    TAirportAIP aip;
};

// ---- Value texts --------------------------------------------------------------------------------

TEST(AipValues, SanitizeAngleAndCoordinates) {
    // Outer blanks and line ends go, but an RTF control word inside the value stays. Null and
    // blank values both become "nil", so a page never shows an empty field for them.
    EXPECT_EQ(SanitizeValue(db::Variant("  \\cf6 X \r\n")), "\\cf6 X");
    EXPECT_EQ(SanitizeValue(db::Variant()), "nil");
    EXPECT_EQ(SanitizeValue(db::Variant(" ")), "nil");
    EXPECT_EQ(MapTextValue(db::Variant("")), "nil");

    // Style 1 pads the degrees to three digits; style 0 does not, and below one degree it drops
    // them and gives minutes and seconds. Seconds otherwise appear only when there are some:
    // 12.5125 has 0.5125 * 60 = 30.75 minutes, hence 30'45", while 12.0 ends at the minutes.
    const struct { int style; double degrees; const char* text; } angles[] = {
        {1, 45.5, "045°30'"}, {0, 45.5, "45°30'"}, {0, 0, "00'00\""}, {0, 0.5, "30'00\""},
        {0, 12.0, "12°00'"}, {0, 12.5125, "12°30'45\""}, {1, 7.25, "007°15'"},
    };
    for (const auto& a : angles) EXPECT_EQ(AngleText(a.style, a.degrees), a.text) << a.degrees;

    // Coordinates come packed as degrees, minutes and seconds, so 554512 is 55°45'12". The sign
    // picks the hemisphere letter, a zero gets a blank in its place, which explains the double
    // blank in the third row, and the .4 of a second in the last row is dropped.
    const struct { int style; double lat, lon; const char* text; } pairs[] = {
        {0, 554512, 373015, "554512N 0373015E"},
        {1, 554512, 373015, "с55°45'12\" в037°30'15\""},
        {0, 0, 373015, "000000  0373015E"},
        {1, 0, 0, " 00°00'00\"  000°00'00\""},
        {0, -554512, -373015.4, "554512S 0373015W"},
    };
    for (const auto& p : pairs) EXPECT_EQ(CoordPairText(p.style, p.lat, p.lon), p.text) << p.text;

    // A point holds radians, so the angle is built from degrees, minutes and seconds and scaled by
    // kRad. The 12.6 seconds are chosen because rounding would show 13.
    T3dPoint south{kValidPointKind, 0, -(55 + 45 / 60.0 + 12.6 / 3600) * kRad, -(37 + 30 / 60.0 + 15 / 3600.0) * kRad, 0};
    EXPECT_EQ(PointCoordText(south, 0), "554512S 0373015W");   // cut to whole seconds
    EXPECT_EQ(PointCoordText(south, 1), "ю55°45'12\" з037°30'15\"");
}

TEST(AipValues, BorderTexts) {
    const auto at = [](double lat, double lon, int kind = mkVertex) {
        TMetricItem item;
        item.kind = kind;
        item.point = T3dPoint{kValidPointKind, 0, DmsToRadians(lat), DmsToRadians(lon), 0};
        return item;
    };
    // The suffix 1 marks the Russian form of a point and 0 the English one, the two forms
    // FormatBorderText writes side by side.
    const std::string a1 = "с55°45'12\" в037°30'15\"", a0 = "554512N 0373015E";
    const std::string b1 = "с56°00'00\" в038°00'00\"", b0 = "560000N 0380000E";
    const std::string c1 = "с55°00'00\" в039°00'00\"", c0 = "550000N 0390000E";
    // Both strings start filled, so that the empty border has to clear them rather than leave them
    // alone.
    std::string ru = "x", en = "x";

    FormatBorderText({}, ru, en);
    EXPECT_EQ(ru, "");
    EXPECT_EQ(en, "");

    // An item's kind describes the link from its own point to the next. A plain vertex and a rhumb
    // line both give a dash, and the last point is joined back to the first, which is why three
    // points print four.
    FormatBorderText({at(554512, 373015), at(560000, 380000, mkRhumbLine), at(550000, 390000)}, ru, en);
    EXPECT_EQ(ru, a1 + " - " + b1 + " - " + c1 + " - " + a1);
    EXPECT_EQ(en, a0 + " - " + b0 + " - " + c0 + " - " + a0);

    // An arc keeps its centre apart from its starting point, with the radius in metres in the
    // centre's height: 10000 m is 10.0 km, and 10000 / 1852 gives 5.4 NM. The second item's state
    // border then words the link to the third point.
    TMetricItem arc = at(554512, 373015, mkArcRight);
    arc.centre = T3dPoint{kValidPointKind, 0, DmsToRadians(555000), DmsToRadians(380000), 10000};
    FormatBorderText({arc, at(560000, 380000, mkStateBorder), at(550000, 390000)}, ru, en);
    EXPECT_EQ(ru, a1 + " далее по дуге по часовой стрелке радиусом 10.0 км с центром с55°50'00\" в038°00'00\" до " +
                      b1 + " далее по государственной границе то точки " + c1 + " - " + a1);
    EXPECT_EQ(en, a0 + " then clockwise by arc of a circle radius of 5.4 NM centred 555000N 0380000E at  " + b0 +
                      " then along state boundary until point " + c0 + " - " + a0);
    // Only the direction words change for the left arc, so the comparison stops before the radius.
    arc.kind = mkArcLeft;
    FormatBorderText({arc, at(560000, 380000)}, ru, en);
    EXPECT_EQ(ru.substr(0, ru.find(" радиусом")), a1 + " далее по дуге против часовой стрелки");
    EXPECT_EQ(en.substr(0, en.find(" by arc")), a0 + " then anticlockwise");

    // A circle is a single item whose point is the centre and whose own height is the radius:
    // 18520 m reads 18.5 km in Russian and exactly 10.0 NM in English.
    TMetricItem circle = at(554512, 373015, mkCircle);
    circle.point.h = 18520;
    FormatBorderText({circle}, ru, en);
    EXPECT_EQ(ru, "Окружность c радиусом 18.5 км и центром в " + a1);
    EXPECT_EQ(en, "Circle of radius 10.0 NM and center in " + a0);

    // For an ellipse the centre field is no position: its x holds the compression, shown with two
    // decimals, and its y the azimuth of the major axis in degrees, so 30.4 shows as 30. The
    // radius stays in the point's height, 5000 m being 2.7 NM.
    TMetricItem ellipse = at(554512, 373015, mkEllipse);
    ellipse.point.h = 5000;
    ellipse.centre.x = 0.5;
    ellipse.centre.y = 30.4;
    FormatBorderText({ellipse}, ru, en);
    EXPECT_EQ(ru, "Эллипс c радиусом 5.0 км и центром в " + a1 + ", азимут большой оси 30°, сжатие 0.50");
    EXPECT_EQ(en, "Ellipse of radius 2.7 NM and center in " + a0 + ", azimuth major axis 30°, compress 0.50");
}

TEST(AipValues, FrequencyText) {
    // The first number of an entry is the unit code that FrequencyText is given; the texts after
    // it are the English and Russian names.
    const TZevuDomain units = {{10, 0, "HZ", "Гц"}, {11, 0, "KHZ", "кГц"}, {12, 0, "MHZ", "МГц"}, {13, 0, "GHZ", "ГГц"}};
    // Megahertz and gigahertz carry three decimals, hertz and kilohertz none. 999 Hz stays in
    // hertz, while 1000000 Hz moves up to 1.000 MHz. A null value reads 0 Hz even though its unit
    // is megahertz.
    const struct { db::Variant value; int unit; const char* text; } cases[] = {
        {110.3, 12, "110.300 MHz"}, {375, 11, "375 KHz"}, {999, 10, "999 Hz"},
        {1000000, 10, "1.000 MHz"}, {5.031, 13, "5.031 GHz"}, {db::Variant(), 12, "0 Hz"},
    };
    for (const auto& c : cases) EXPECT_EQ(FrequencyText(c.value, c.unit, units), c.text) << c.text;
}

TEST(AipValues, TextObjectsOfASite) {
    ScratchFolder folder;
    HMAP map = gevtest::createMap(folder.file("chart.sit"));
    ASSERT_NE(map, nullptr) << gevtest::lastError();
    // The source label has two plane points, the first at x = 100; its commit returns the key by
    // which the cases below find it again.
    HOBJ text = mapCreateSiteObject(map, map, kMetricDouble2D, 1);
    mapRegisterObject(text, 5100140, kLocalText);
    mapAppendPointPlane(text, 100, 200, 0);
    mapAppendPointPlane(text, 100, 300, 0);
    mapPutText(text, "old", 0);
    const long original = mapCommitObject(text);
    mapFreeObject(text);
    // Reads an object back by key into a fresh handle and gives its text and the x of its first
    // point as "text@x", or "none" when the key is not found. The handle is freed either way.
    const auto textOf = [&](long key) {
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        char buffer[64] = {};
        const bool found = mapSeekSiteObject(map, map, obj, key) == 1;
        if (found) mapGetText(obj, buffer, sizeof buffer, 0);
        const double x = found ? mapXPlane(obj, 1, 0) : 0;
        mapFreeObject(obj);
        return found ? win::cp1251ToUtf8(buffer) + "@" + std::to_string(int(x)) : std::string("none");
    };

    // Key 0 and a key past the stored objects are both harmless: the copy leaves the caller's key
    // as it was, and setting a text does nothing.
    for (long missing : {0L, original + 1000}) {
        long key = missing;
        CopyTextObject(map, map, key, T3dPoint{kValidPointKind, 0, 50, 0, 0}, "x");
        EXPECT_EQ(key, missing);
        SetTextObject(map, map, missing, "x");
    }
    EXPECT_EQ(textOf(original + 1), "none");   // nothing was created

    // The copy's key replaces the one passed in, so the original is kept apart. The point is an
    // offset, which moves x from 100 to 100 + 50 = 150, and the blanks around the new text are
    // cut. The source keeps both its text and its place.
    long key = original;
    CopyTextObject(map, map, key, T3dPoint{kValidPointKind, 0, 50, 0, 0}, "  ВПП 09 ");
    EXPECT_NE(key, original);
    EXPECT_EQ(textOf(key), "ВПП 09@150");
    EXPECT_EQ(textOf(original), "old@100");
    // An empty text is stored as "nil", as it is for the value texts.
    SetTextObject(map, map, original, "");
    EXPECT_EQ(textOf(original), "nil@100");
    mapCloseMap(map);
}

TEST(AipValues, RtfTextEscapesWhatWouldBreakAPage) {
    EXPECT_EQ(RtfText("a{b}c\\d Ж ő"), "a\\{b\\}c\\\\d \xC6 \\u337?");
    // CR LF counts as one break, not two; a lone LF or CR counts as one as well.
    EXPECT_EQ(RtfText("one\r\ntwo\nthree\rfour"), "one\\line two\\line three\\line four");
    // The literal holds byte 1, "tab", a real tab, "here" and byte 7F; the control characters
    // vanish, the tab among them.
    EXPECT_EQ(RtfText("\x01tab\there\x7F"), "tabhere");
    EXPECT_EQ(RtfText("№ €"), "\xB9 \x88");
    EXPECT_EQ(RtfText("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");   // beyond the BMP: two halves
}

// ---- AIRAC, standard tags -----------------------------------------------------------------------

TEST_F(AipEngineTest, AiracTextOfPublicationDates) {
    EXPECT_EQ(aip.AiracText, "\\cf6 00/00");
    // Cycles last 28 days, and 1 January 1998 opens 01/98. 31 December 1998 is 364 = 13 * 28 days
    // later, so it already opens 01/99 although the calendar year is still 1998, and 28 January
    // 1999 opens 02/99. The day before the first cycle gives 00/98.
    const struct { int y, m, d; const char* text; } dates[] = {
        {1998, 1, 1, "01/98"}, {1998, 12, 20, "13/98"}, {1998, 12, 31, "01/99"},
        {1999, 1, 28, "02/99"}, {2007, 5, 10, "06/07"}, {1997, 12, 31, "00/98"},
    };
    for (const auto& d : dates) {
        aip.SetPublicationDate(db::encodeDate(d.y, d.m, d.d));
        EXPECT_EQ(aip.AiracText, d.text) << d.d << "." << d.m << "." << d.y;
    }
}

TEST_F(AipEngineTest, StandardTagsByLanguage) {
    aip.SetAuthorTexts("АВТОР {X}", "ЗОРЕВИЯ", "AUTHOR", "ZOREVIA");
    aip.SetPublicationDate(db::encodeDate(2026, 5, 7));
    const auto utf8 = [](const std::string& text) { return win::cp1251ToUtf8(text); };
    // Dual pages join the Russian and English texts with a blank, and no language empties the
    // region and author. The date and the AIRAC text stay the same in every language, the month in
    // Russian. Braces in the author's text come out escaped.
    const struct { std::uint8_t language; const char* region; const char* author; } cases[] = {
        {kLanguageDual, "ЗОРЕВИЯ ZOREVIA", "АВТОР \\{X\\} AUTHOR"},
        {kLanguageRussian, "ЗОРЕВИЯ", "АВТОР \\{X\\}"},
        {kLanguageEnglish, "ZOREVIA", "AUTHOR"},
        {kLanguageNone, "", ""},
    };
    for (const auto& c : cases) {
        aip.Language = c.language;
        EXPECT_EQ(utf8(aip.StandardTagValue(1)), c.region);
        EXPECT_EQ(utf8(aip.StandardTagValue(2)), "07 май 2026");
        EXPECT_EQ(utf8(aip.StandardTagValue(3)), c.author);
        EXPECT_EQ(aip.StandardTagValue(4), "05/26");
    }
    const char* months[] = {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"};
    for (int m = 1; m <= 12; ++m) {
        aip.SetPublicationDate(db::encodeDate(2025, m, 1));
        EXPECT_EQ(utf8(aip.StandardTagValue(2)), std::string("01 ") + months[m - 1] + " 2025");
    }
    // A generator never given its texts shows coloured notices, unlike one given empty texts,
    // which fills in "nil".
    TAirportAIP fresh;
    fresh.Language = kLanguageDual;
    EXPECT_EQ(utf8(fresh.StandardTagValue(3)), "\\cf6 АВТОР НЕ УКАЗАН \\cf6 NOT AUTHOR");
    EXPECT_EQ(utf8(fresh.StandardTagValue(1)), "\\cf6 РЕГИОН НЕ УКАЗАН \\cf6 REGION NOT INSTALL");
}

// ---- Templates ----------------------------------------------------------------------------------

TEST_F(AipEngineTest, ShortTemplateKeepsItsTagsAndLongOneIsFilled) {
    writeTemplate("short.rtf", templateText("R\\v   A21", "$REGION x$regiony $AIRAC", 3));
    // False here means too short to fill, not refused: the eight lines stay loaded, and filling
    // then leaves every tag as it was.
    EXPECT_FALSE(aip.LoadTemplate("short"));
    EXPECT_EQ(aip.TemplateLines.size(), 8u);
    // The qualified name runs the base class's filling, which handles the standard tags without
    // any sheet of the aerodrome.
    EXPECT_FALSE(aip.TCustomAIP::FillDocument(nullptr));
    EXPECT_NE(aip.TemplateAsText().find("$REGION x$regiony $AIRAC"), std::string::npos);

    writeTemplate("long.rtf", templateText("R\\v   A21", "$REGION x$regiony $Airac $DATE"));
    ASSERT_TRUE(aip.LoadTemplate("long.rtf"));
    EXPECT_EQ(aip.Language, kLanguageRussian);
    aip.SetAuthorTexts("", "", "", "");
    EXPECT_TRUE(aip.TCustomAIP::FillDocument(nullptr));   // the standard tags, no sheet
    // Tags match in any letter case and inside words, so "x$regiony" becomes "xnily". With no
    // publication date set, the date is day zero, 30 December 1899; the three bytes spell its
    // month in code page 1251.
    EXPECT_NE(aip.TemplateAsText().find("nil xnily \\cf6 00/00 30 \xE4\xE5\xEA 1899"), std::string::npos);
}

TEST_F(AipEngineTest, LanguageOfTheMarker) {
    writeTemplate("english.rtf", templateText("E\\v   A21", "x"));
    writeTemplate("none.rtf", templateText("", "x"));
    std::string early = templateText("", "x");
    // The five characters replaced are exactly "{\rtf", so the marker begins right after them and
    // the rest of the header follows it.
    early.replace(0, 5, "{\\rtf{\\test\\qvetag54_D\\v   A21}");   // the marker within the first 10 characters
    writeTemplate("early.rtf", early);

    // The order of these loads matters, since one generator keeps its language from template to
    // template. A missing marker changes it only while none is set, and the marker that stands too
    // early is passed over: its D does not turn English into dual.
    ASSERT_TRUE(aip.LoadTemplate("none"));
    EXPECT_EQ(aip.Language, kLanguageDual);   // the first template without a marker: dual
    ASSERT_TRUE(aip.LoadTemplate("english"));
    EXPECT_EQ(aip.Language, kLanguageEnglish);
    ASSERT_TRUE(aip.LoadTemplate("none"));
    EXPECT_EQ(aip.Language, kLanguageEnglish);
    ASSERT_TRUE(aip.LoadTemplate("early"));
    EXPECT_EQ(aip.Language, kLanguageEnglish);
}

TEST_F(AipEngineTest, BadTemplatesAreRefusedWithTheirReason) {
    writeTemplate("plain.rtf", "just text\r\n");
    writeTemplate("empty.rtf", "");
    // Escaped braces do not count, so just the group opened before \b is left without its end.
    writeTemplate("braces.rtf", templateText("R\\v   A21", "{\\b open \\} \\{ escaped"));
    writeTemplate("nomarker.rtf", templateText("", "x"));
    writeTemplate("gen.rtf", templateText("R\\v   G24", "x"));
    const std::string dir = aip.TemplateDirectory;
    const struct { const char* name; const char* reason; } cases[] = {
        {"plain", "Файл %s не является документом RTF"},
        {"empty", "Файл %s не является документом RTF"},
        {"braces", "В шаблоне %s непарные фигурные скобки"},
        {"missing", "Файл шаблона %s не найден"},
        {"nomarker", "В шаблоне %s нет метки листа АИП"},
        {"gen", "В шаблоне %s нет метки листа АИП"},
    };
    // A refusal may come from loading or from the page check: the template without a marker loads
    // and fails only when volume A is asked for. Either way the reason names the full path with
    // the extension added, and the lines are emptied, so the save that follows has nothing to
    // write.
    for (const auto& c : cases) {
        std::string reason = c.reason;
        reason.replace(reason.find("%s"), 2, dir + c.name + ".rtf");
        const bool loaded = aip.LoadTemplate(c.name);
        EXPECT_FALSE(loaded && aip.CheckPageTag('A')) << c.name;
        EXPECT_EQ(aip.LastError, reason);
        EXPECT_TRUE(aip.TemplateLines.empty()) << c.name;
        aip.SaveDocument(nullptr, c.name);
    }
    // A refusal also clears the language and page number.
    EXPECT_EQ(aip.Language, kLanguageNone);
    EXPECT_EQ(aip.PageNumber, 0);
    EXPECT_TRUE(pageFolder().empty());
}

TEST_F(AipEngineTest, PageListAndPageCheck) {
    writeTemplate("b_dual5.rtf", templateText("D\\v   A25", "x"));
    writeTemplate("a_whole.rtf", templateText("D\\v   A99", "x"));
    writeTemplate("c_english1.RTF", templateText("E\\v   A21", "x"));
    writeTemplate("d_gen.rtf", templateText("D\\v   G25", "x"));
    writeTemplate("e_nonumber.rtf", templateText("D\\v   Axx", "x"));
    writeTemplate("f_other.txt", templateText("D\\v   A22", "x"));
    TSelectPageAIP pages(3);
    aip.ListPages(pages);
    // Only three files qualify: the extension may be in capitals, but another volume, a marker
    // without a number and another file type are passed over. Page 99 stands for the whole
    // document, and pages 25 and 21 are shown as sheets 5 and 1.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].caption, "AD2 общий (дв.)");
    EXPECT_EQ(pages[0].fileName, "a_whole.rtf");
    EXPECT_EQ(pages[0].pageNumber, 99);
    EXPECT_EQ(pages[1].caption, "AD2 лист 5 (дв.)");
    EXPECT_EQ(pages[2].caption, "AD2 лист 1 (анг.)");
    EXPECT_EQ(pages[2].language, kLanguageEnglish);
    for (const auto& p : pages) EXPECT_EQ(p.kind, 3);

    ASSERT_TRUE(aip.LoadTemplate("b_dual5"));
    // With 0 in place of a volume letter the check still accepts this aerodrome page and takes its
    // number from the marker.
    EXPECT_TRUE(aip.CheckPageTag(0));
    EXPECT_EQ(aip.PageNumber, 25);
    EXPECT_TRUE(aip.LastError.empty());
}

TEST_F(AipEngineTest, WholeDocumentOfAShortTemplateFillsNothing) {
    writeTemplate("whole.rtf", templateText("D\\v   A99", "$AIRAC", 3));
    // The template is too short, yet its lines stay loaded, so the page check still finds 99.
    // Filling then returns false without touching the number or the tags.
    EXPECT_FALSE(aip.LoadTemplate("whole"));
    ASSERT_TRUE(aip.CheckPageTag(0));
    EXPECT_EQ(aip.PageNumber, 99);
    EXPECT_FALSE(aip.FillDocument(nullptr));
    EXPECT_EQ(aip.PageNumber, 99);
    EXPECT_NE(aip.TemplateAsText().find("$AIRAC"), std::string::npos);
}

// ---- Rows ---------------------------------------------------------------------------------------

TEST(AipRows, ExtractAndInsertRows) {
    std::string text = "$TAG at the start";
    std::string row;
    // A tag outside any row group gives 0 and leaves the text alone.
    EXPECT_EQ(TCustomAIP::ExtractRowTemplate("$TAG", text, row), 0);
    EXPECT_EQ(text, "$TAG at the start");

    text = "{\\trowd head\\row}{\\trowd\\intbl $ROW\\cell x\\cell\\row}AFTER";
    const int at = TCustomAIP::ExtractRowTemplate("$ROW", text, row);
    EXPECT_EQ(row, "{\\trowd\\intbl $ROW\\cell x\\cell\\row}");
    EXPECT_EQ(text, "{\\trowd head\\row}AFTER");
    // Positions count from 1: the head row takes 17 characters, so 18 is the A that follows the
    // group cut out.
    EXPECT_EQ(at, 18);
    // The new row goes in behind the character at the position, which is why the A stays in front
    // of it. The position returned is passed to the next insertion, and that keeps the rows in
    // order.
    int next = TCustomAIP::InsertTableRow(text, at, {"", ""});
    EXPECT_EQ(text, "{\\trowd head\\row}A{\\f1\\fs16\\lang1049\\langfe1033\\langnp1049 \\cell  \\cell \\row} FTER");
    next = TCustomAIP::InsertTableRow(text, next, {"1", "2"});
    EXPECT_NE(text.find("\\row} {\\f1\\fs16\\lang1049\\langfe1033\\langnp1049 1\\cell 2\\cell \\row} FTER"),
              std::string::npos);
    const std::string before = text;
    // A position past the end is handed back unchanged and nothing is inserted.
    EXPECT_EQ(TCustomAIP::InsertTableRow(text, int(text.size()) + 1, {"x"}), int(before.size()) + 1);
    EXPECT_EQ(text, before);

    text = "{a}{b $GONE c\\row} tail";
    EXPECT_EQ(TCustomAIP::RemoveRowTemplate("$GONE", text), 4);
    EXPECT_EQ(text, "{a} tail");
}

// ---- Saving -------------------------------------------------------------------------------------

TEST_F(AipEngineTest, SavesUnderTheGivenNameAsking) {
    writeTemplate("t.rtf", templateText("R\\v   A21", "first"));
    ASSERT_TRUE(aip.LoadTemplate("t"));
    // The extension is added unless the name already ends in it in any letter case, so ".1" does
    // not count as one. Separators and double dots are removed, which keeps the third page inside
    // the result folder.
    aip.SaveDocument(nullptr, "UXAA_AD2.1");
    aip.SaveDocument(nullptr, "X.RTF");
    aip.SaveDocument(nullptr, "../up/../UXAB_AD2");
    EXPECT_EQ(pageFolder(), (std::vector<std::string>{"UXAA_AD2.1.rtf", "X.RTF", "upUXAB_AD2.rtf"}));
    EXPECT_EQ(page("X.RTF"), templateText("R\\v   A21", "first"));
    EXPECT_TRUE(seam.boxes().empty());

    aip.SetTemplateText(templateText("R\\v   A21", "second"));
    // The answer must be queued before saving, because the question is asked and answered within
    // SaveDocument. After No the old page stays.
    seam.answerNext(ui::Answer::No);
    aip.SaveDocument(nullptr, "X.RTF");
    ASSERT_EQ(seam.boxes().size(), 1u);
    const ui::Box& box = seam.boxes()[0].box;
    EXPECT_EQ(box.text, "Заменить файл " + aip.ResultDirectory + "X.RTF ?");
    EXPECT_EQ(box.caption, ProductTitle.Ru);
    EXPECT_EQ(box.icon, ui::Icon::Question);
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(page("X.RTF"), templateText("R\\v   A21", "first"));

    seam.answerNext(ui::Answer::Yes);
    aip.SaveDocument(nullptr, "X.RTF");
    EXPECT_EQ(page("X.RTF"), templateText("R\\v   A21", "second"));

    aip.ReplaceWithoutAsking = true;
    aip.SetTemplateText(templateText("R\\v   A21", "third"));
    aip.SaveDocument(nullptr, "UXAA_AD2.1");
    // Still two boxes: the third replacement asked nothing.
    EXPECT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(page("UXAA_AD2.1.rtf"), templateText("R\\v   A21", "third"));
    // The saved page must be readable by other accounts; a file created private and then moved
    // into place would fail here.
    EXPECT_EQ(fs::status(folder.file("pages") / "X.RTF").permissions() & fs::perms::others_read,
              fs::perms::others_read);
}

TEST_F(AipEngineTest, FailedWriteShowsWhyAndLeavesNoTemporaryFile) {
    writeTemplate("t.rtf", templateText("R\\v   A21", "page"));
    ASSERT_TRUE(aip.LoadTemplate("t"));
    // A folder that is not empty takes the page's name, so no file can replace it and the write
    // has to fail.
    fs::create_directories(folder.file("pages") / "UXAA_AD2.1.rtf" / "inside");
    aip.ReplaceWithoutAsking = true;
    aip.SaveDocument(nullptr, "UXAA_AD2.1");
    ASSERT_EQ(seam.boxes().size(), 1u);
    const ui::Box& box = seam.boxes()[0].box;
    // Searching backwards from position 0 tests whether the text starts this way.
    EXPECT_EQ(box.text.rfind("Не удалось записать файл " + aip.ResultDirectory + "UXAA_AD2.1.rtf\r\n", 0), 0u);
    EXPECT_GT(box.text.size(), box.text.find("\r\n") + 2);   // the system's reason follows
    EXPECT_EQ(box.icon, ui::Icon::Error);
    EXPECT_EQ(pageFolder(), std::vector<std::string>{"UXAA_AD2.1.rtf"});
    EXPECT_TRUE(fs::is_directory(folder.file("pages") / "UXAA_AD2.1.rtf" / "inside"));
}

TEST_F(AipEngineTest, DirectoriesEndWithTheSeparator) {
    EXPECT_EQ(aip.TemplateDirectory, folder.file("templates").string() + "/");
    aip.SetDirectory(1, (folder.file("pages").string() + "/"));
    EXPECT_EQ(aip.ResultDirectory, folder.file("pages").string() + "/");
    // A missing template folder gives way to the current directory, and a folder kind other than 0
    // or 1 changes nothing. The separator is added only where it is not there already.
    aip.SetDirectory(0, folder.file("no such folder").string());
    EXPECT_EQ(aip.TemplateDirectory, fs::current_path().string() + "/");
    aip.SetDirectory(2, "/");
    EXPECT_EQ(aip.ResultDirectory, folder.file("pages").string() + "/");
    // A result folder that does not exist: nothing is written, nothing asked.
    aip.ResultDirectory = folder.file("gone").string() + "/";
    aip.SetTemplateText(templateText("R\\v   A21", "x"));
    aip.SaveDocument(nullptr, "X");
    EXPECT_FALSE(fs::exists(folder.file("gone")));
    EXPECT_TRUE(seam.boxes().empty());
}

} // namespace
