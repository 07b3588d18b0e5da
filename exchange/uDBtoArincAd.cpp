// The aerodrome records: airport or heliport (PA, HA), runways (PG), gates (PB), localizer and
// glide slope (PI), MLS (PL) and minimum sector altitudes (PS).
#include "uDBtoArinc.h"

#include "ArincFields.h"
#include "RegionCache.h"

#include <cmath>
#include <cstring>

using db::Variant;
using namespace arincout;

namespace {

std::span<char> primary(TArincObject& group) { return {group.records[0], std::size_t(gev424::kRecordLength)}; }

// The runway slope as sign, one digit and three decimals: 0.5 gives +0500, 0 gives 00000.
std::string gradientText(double v) {
    // The field has room for one digit before the decimals, so a slope of 10 or more gives an
    // empty text.
    if (std::fabs(v) >= 10) return {};
    if (v == 0) return "00000";
    char text[16];
    std::snprintf(text, sizeof text, "%c%.3f", v < 0 ? '-' : '+', std::fabs(v));
    // Leaves out the decimal point at index 2: "-1.250" becomes "-1250".
    return std::string(text, 2) + std::string(text + 3, 3);
}

long long feet(double metres, double factor) { return roundHalfEven(metres * factor); }

} // namespace

// Airports are named by their ICAO code where one is set, as the import keys them on it.
std::string TArincPostgre::aerodromeCode(const Variant& codeId, const Variant& codeIcao) const {
    const std::string icao = trimmed(codeIcao);
    return icao.empty() ? trimmed(codeId) : icao;
}

// The record is cleared before the lookup, so an unknown aerodrome leaves it blank and without a
// header, and AddArincRecord then drops it. For a known one FillGroupHeaders runs last, because it
// also turns NULs left in the record into blanks.
void TArincPostgre::WriteAirport(const Variant& adhpId, TArincObject& group) {
    if (!HasDatabase()) return;
    ClearPrimaryRecord(group);
    const auto kind = select(mMain, "SELECT a.code_type, t.txt_desig FROM ad_hp a LEFT OUTER JOIN tlof t ON t.adhp = a.id "
                                    "WHERE a.id = :key ORDER BY t.id", adhpId);
    // Row 0 can be read even when the aerodrome doesn't exist, since QueryToMatrix supplies a row
    // of nulls. With several tlof rows the one with the lowest id gives the designator.
    const bool heliport = code(lTypeAdHp, kind[0][0]).starts_with("H");
    const std::string tlof = trimmed(kind[0][1]);
    const auto msa = select(mMain, "SELECT code_type_angle FROM msa_group WHERE object = :key ORDER BY id", adhpId);
    // Taken from the aerodrome's first msa_group alone. Having no group, or a code that doesn't
    // start with T, gives M.
    const char northLetter = code(lTypeAngleBrg, msa[0][0]).starts_with("T") ? 'T' : 'M';
    const auto ad = select(mMain,
                           "SELECT id, border, code_id, code_iata, code_type, code_ops, txt_name, code_datum, geo_lat, "
                           "geo_long, val_elev, uom_dist_ver, val_mag_var, val_transition_alt, uom_transition_alt, "
                           "txt_rmk, code_icao FROM ad_hp WHERE id = :key",
                           adhpId);
    const TVarArray& a = ad[0];
    if (a[0].isNull()) return;
    auto r = primary(group);
    const std::string region = RegionCode(a[1]);
    if (heliport) {
        const std::string ident = aerodromeCode(a[2], a[16]);
        // A heliport with neither an ICAO code nor a code_id falls back to its code_iata; the
        // airport branch has no such fallback.
        put(r, 7, ident.empty() ? trimmed(a[3]) : ident, 4);
        put(r, 17, a[1].toString(), 5);
        put(r, 86, tlof, 6);
        putChar(r, 92, northLetter);
    } else {
        put(r, 7, aerodromeCode(a[2], a[16]), 4);
        // LongestRunway gives two results: it fills cols 28-30 through the span and returns the
        // surface letter for col 32.
        putChar(r, 32, LongestRunway(col(r, 28), a[0]));
        putChar(r, 86, northLetter);
        put(r, 87, code(lDatum, a[7]), 3);
    }
    put(r, 11, region, 2);
    put(r, 14, trimmed(a[3]), 3);
    putChar(r, 22, '0');
    putChar(r, 31, 'Y');
    putCoords(r, 33, a[8], a[9]);
    putMagVar(col(r, 52), a[12]);
    PutAltitudeField(a[10], code(lUomElev, a[11]), col(r, 57), 5);
    put(r, 69, region, 2);
    PutAltitudeField(a[13], code(lUomDistVer, a[14]), col(r, 71), 5);
    const std::string ops = code(lTypeMilOps, a[5]);
    // J is written as C; other codes give their first letter, and no code leaves the column blank.
    if (!ops.empty()) putChar(r, 81, ops[0] == 'J' ? 'C' : ops[0]);
    // The name takes cols 94-123, right up to the record number in col 124.
    put(r, 94, trimmed(a[6]), 30);
    FillGroupHeaders(group, heliport ? "HA" : "PA");
}

// Writes the three columns derived from the longest runway's designator and returns its surface
// letter. Both come from the same row, so length alone decides which runway describes the
// aerodrome.
char TArincPostgre::LongestRunway(std::span<char> field, const Variant& adhpId) {
    const auto rows = select(mMain, "SELECT id, code_composition, txt_desig, val_len_strip, uom_dim_strip FROM rwy "
                                    "WHERE adhp = :key ORDER BY id", adhpId);
    const TVarArray* longest = nullptr;
    double longestMetres = 0;
    for (const auto& row : rows) {
        if (row[0].isNull()) continue;
        const double metres = HorzToMetres(row[3], code(lUomDistHorz, row[4]));
        // The first runway is taken whatever its length, and a later one must be strictly longer.
        // Of two equal runways the lower id therefore wins, thanks to the ORDER BY.
        if (longest == nullptr || metres > longestMetres) longest = &row, longestMetres = metres;
    }
    std::string text = "   ";
    if (longest != nullptr) {
        const std::string desig = (*longest)[2].toString();
        // Only the part before the backslash is used: "07\25" gives "07" and then "070". A
        // designator without a backslash leaves the three columns blank.
        const auto slash = desig.find('\\');
        if (slash != std::string::npos) {
            std::string number = trimmed(Variant(desig.substr(0, slash)));
            // The letter takes more than one byte in UTF-8, so its length is measured with strlen.
            // It must go before the size tests below, which count digits.
            if (number.ends_with("г")) number.resize(number.size() - std::strlen("г"));
            if (number.size() == 1) text = "00" + number;
            else if (number.size() == 2) text = number + "0";
            else if (number.size() == 3) text = number;
        }
    }
    PutField(field, text, 3);
    const std::string surface = longest ? code(lCompositionSfc, (*longest)[1]) : std::string();
    // Surface codes are grouped by first letter: A, C and M give H, G and S give S, and W stays W.
    // Other codes, a missing code and an aerodrome without runways all give U.
    const char s = surface.empty() ? ' ' : surface[0];
    if (s == 'A' || s == 'C' || s == 'M') return 'H';
    if (s == 'G' || s == 'S') return 'S';
    if (s == 'W') return 'W';
    return 'U';
}

// Turns a runway designator into digits and the Latin letters C, L, R and T, dropping a leading
// "RW". Cyrillic letters are mapped by meaning, not by shape: "RW16П" gives "16R" and "16Л" gives
// "16L". Each other character becomes one blank.
std::string TArincPostgre::LatinRunwayLetters(const std::string& text) {
    std::string in = text.starts_with("RW") ? text.substr(2) : text;
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // The UTF-8 lead byte gives the length of the character: 110xxxxx two bytes, 1110xxxx
        // three, otherwise four. substr stops at the end of the text, so a cut-off last character
        // isn't read past it.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        const std::string ch = in.substr(i, len);
        i += len;
        if ((ch.size() == 1 && std::isdigit(c)) || ch == "C" || ch == "L" || ch == "R" || ch == "T") out += ch;
        else if (ch == "c" || ch == "Ц" || ch == "ц") out += 'C';
        else if (ch == "l" || ch == "Л" || ch == "л") out += 'L';
        else if (ch == "r" || ch == "П" || ch == "п") out += 'R';
        else if (ch == "И" || ch == "и") out += 'T';
        else out += ' ';
    }
    return out;
}

void TArincPostgre::PutRunwayIdField(std::span<char> field, const Variant& designator) {
    // The inner trim lets LatinRunwayLetters find "RW" at the very start; the outer one removes
    // blanks it left at the ends for characters it doesn't know. "RW" is then put back, so the
    // input may come with or without it.
    PutField(field, "RW" + trimmed(Variant(LatinRunwayLetters(trimmed(designator)))), 5);
}

// The flag handed to PutCourseField says which kind of bearing is written. With neither given, the
// four columns are blanked and 0 is returned, so the result alone can't tell a missing bearing
// from a bearing of 0.
double TArincPostgre::PutBearingField(const Variant& magnetic, const Variant& trueBearing, std::span<char> field) {
    if (!magnetic.isNull()) {
        PutCourseField(field, true, magnetic.toDouble());
        return magnetic.toDouble();
    }
    if (!trueBearing.isNull()) {
        PutCourseField(field, false, trueBearing.toDouble());
        return trueBearing.toDouble();
    }
    PutField(field, "", 4);
    return 0;
}

// Writes one record per joined row. A direction with several rwy_cline_point or swy rows therefore
// gives one record for each combination, in the order of direction and centreline point.
bool TArincPostgre::WriteRunways(const Variant& adhpId, TArincObjects& groups) {
    groups.clear();
    if (!HasDatabase()) return false;
    const auto rows = select(mText,
                             "SELECT r.id, c.rwydir, r.txt_desig, a.code_id, r.val_len_strip, r.val_wid_strip, "
                             "r.uom_dim_strip, d.txt_desig, d.val_true_brg, d.val_mag_brg, d.val_elev_tdz, "
                             "d.uom_elev_tdz, c.geo_lat, c.geo_long, d.val_meht, d.uom_meht, "
                             "d.val_slope_angle_gp_vasis, s.val_len, s.uom_dim, r.txt_rmk, a.code_icao, d.id "
                             "FROM rwy_direction d LEFT OUTER JOIN rwy r ON d.rwy = r.id "
                             "LEFT OUTER JOIN ad_hp a ON a.id = r.adhp LEFT OUTER JOIN swy s ON s.rwydir = d.id "
                             "LEFT OUTER JOIN rwy_cline_point c ON c.rwydir = d.id WHERE a.id = :key ORDER BY d.id, c.id",
                             adhpId);
    for (const auto& row : rows) {
        // Passes over the row of nulls that stands for an empty result, so an aerodrome without
        // runway directions returns false.
        if (row[21].isNull()) continue;
        TArincObject& group = groups.emplace_back();
        ClearPrimaryRecord(group);
        // FillRunwayRecord runs mMain and mText again for the landing aids. That doesn't disturb
        // this loop, because rows is a copy and not an open query.
        FillRunwayRecord(row, primary(group));
        FillGroupHeaders(group, "PG");
    }
    return !groups.empty();
}

void TArincPostgre::FillRunwayRecord(const TVarArray& row, std::span<char> r) {
    const std::string ad = aerodromeCode(row[3], row[20]);
    put(r, 7, ad, 4);
    // The region columns take the first two characters of the aerodrome code, "UU" for "UUEE", not
    // the border's region code that WriteAirport uses.
    put(r, 11, firstChars(ad, 2), 2);
    PutRunwayIdField(col(r, 14), row[7]);
    putChar(r, 22, '0');
    const std::string dimUnit = code(lUomDistHorz, row[6]);
    // Metres become whole feet: 3000 m times 3.28084 is 9842.52, written as "09843". Length and
    // width share the one unit read above.
    put(r, 23, zeros(feet(HorzToMetres(row[4], dimUnit), 3.28084), 5), 5);
    PutBearingField(row[9], row[8], col(r, 28));
    putCoords(r, 33, row[12], row[13]);
    if (!row[16].isNull()) put(r, 52, gradientText(row[16].toDouble()), 5);
    PutAltitudeField(row[10], code(lUomElev, row[11]), col(r, 67), 5);
    put(r, 78, zeros(feet(HorzToMetres(row[5], dimUnit), 3.28084), 3), 3);
    // A missing stopway is written as "0000", not left blank.
    put(r, 87, row[17].isNull() ? "0000" : zeros(feet(HorzToMetres(row[17], code(lUomDistHorz, row[18])), 3.2808), 4), 4);
    put(r, 102, trimmed(row[2]), 22);

    const auto ils = select(mMain,
                            "SELECT c.id, c.code_cat, d.code_id, e.id, e.val_rdh, e.uom_rdh FROM ils c "
                            "LEFT OUTER JOIN ils_llz d ON d.ils = c.id LEFT OUTER JOIN ils_gp e ON e.ils = c.id "
                            "WHERE c.rwydir = :key ORDER BY c.id",
                            row[21]);
    // Handles one landing aid: PutIlsCategory gets the columns from `column` on, and the character
    // it returns goes four columns further. The last argument says whether the ILS has a glide
    // slope row.
    const auto slot = [&](int column, const TVarArray& aid) {
        putChar(r, column + 4,
                PutIlsCategory(col(r, column), trimmed(aid[2]), code(lCatLdgAid, aid[1]), !aid[3].isNull()));
    };
    // ils has at least one row, of nulls when the direction has no ILS, so ils[0] is valid here
    // and below. Two rows fill both places, from col 82 and from col 91.
    if (ils.size() <= 2) slot(82, ils[0]);
    if (ils.size() == 2) slot(91, ils[1]);
    PutAltitudeField(ils[0][4], code(lUomElev, ils[0][5]), col(r, 76), 2);
    if (!blank(r, 76, 77)) putChar(r, 81, 'I');
    if (ils.size() < 2) {
        const auto mls = select(mText, "SELECT code_cat, code_id FROM mls WHERE adhp = (SELECT adhp FROM rwy WHERE id = :key)",
                                row[0]);
        // r[85] is col 86, the category that slot(82, ...) has just written, so this test must
        // come after it. An MLS replaces the entry only when that category is '0' and the
        // aerodrome has exactly one MLS; it is looked up by aerodrome, not by runway direction.
        if (mls.size() == 1 && !mls[0][1].isNull() && r[85] == '0')
            putChar(r, 86, PutIlsCategory(col(r, 82), trimmed(mls[0][1]), code(lCatLdgAid, mls[0][0]), true));
        // The blank test keeps a height that came from the ILS; the default is used only when the
        // columns are still empty.
        if (blank(r, 76, 77)) {
            PutAltitudeField(Variant(50), "FT", col(r, 76), 2);
            putChar(r, 81, 'D');
        }
    }
}

bool TArincPostgre::WriteGates(const Variant& adhpId, TArincObjects& groups) {
    groups.clear();
    if (!HasDatabase()) return false;
    const auto rows = select(mMain,
                             "SELECT c.txt_desig, c.geo_lat, c.geo_long, c.txt_descr_restr_use, d.code_id, d.code_icao "
                             "FROM gate_stand c LEFT OUTER JOIN ad_hp d ON d.id = c.adhp WHERE c.adhp = :key ORDER BY c.id",
                             adhpId);
    for (const auto& row : rows) {
        // Skips stands whose aerodrome has no code_id, even if code_icao is set, as well as the
        // row of nulls of an empty result.
        if (row[4].isNull()) continue;
        TArincObject& group = groups.emplace_back();
        ClearPrimaryRecord(group);
        auto r = primary(group);
        const std::string ad = aerodromeCode(row[4], row[5]);
        put(r, 7, ad, 4);
        put(r, 11, firstChars(ad, 2), 2);
        put(r, 14, trimmed(row[0]), 5);
        putChar(r, 22, '0');
        putCoords(r, 33, row[1], row[2]);
        // 25 columns from col 99 end at col 123, just before the record number.
        put(r, 99, trimmed(row[3]), 25);
        FillGroupHeaders(group, "PB");
    }
    return !groups.empty();
}

// Reads the rows for both WriteIls and WriteIlsById, which differ only in the column compared with
// the key. `condition` becomes part of the SQL text, so it must be a fixed column name, while the
// value goes in as a parameter. FillIlsRecord reads the columns by position; a new one belongs at
// the end of the list.
T2dVariant TArincPostgre::ilsRows(const std::string& condition, const Variant& key) {
    return select(mText,
                  "SELECT a.code_id, r.txt_desig, k.code_id, i.code_cat, k.val_freq, k.uom_freq, k.geo_lat, "
                  "k.geo_long, k.val_mag_brg, k.val_true_brg, k.val_wid_course, k.code_type_use_back, g.id, "
                  "g.geo_lat, g.geo_long, g.val_slope, g.val_rdh, g.uom_rdh, i.id, a.code_icao FROM ils i "
                  "LEFT OUTER JOIN ils_llz k ON k.ils = i.id LEFT OUTER JOIN ils_gp g ON g.ils = i.id "
                  "LEFT OUTER JOIN ad_hp a ON a.id = i.adhp LEFT OUTER JOIN rwy_direction r ON r.id = i.rwydir WHERE " +
                      condition + " = :key ORDER BY i.id",
                  key);
}

bool TArincPostgre::WriteIls(const Variant& adhpId, TArincObjects& groups) {
    groups.clear();
    if (!HasDatabase()) return false;
    for (const auto& row : ilsRows("a.id", adhpId)) {
        if (row[18].isNull()) continue;
        FillIlsRecord(row, groups.emplace_back());
    }
    return !groups.empty();
}

// Clears the record first, so an unknown ILS or one without a localizer code leaves it blank,
// which AddArincRecord drops.
void TArincPostgre::WriteIlsById(const Variant& ilsId, TArincObject& group) {
    if (!HasDatabase()) return;
    ClearPrimaryRecord(group);
    const auto rows = ilsRows("i.id", ilsId);
    if (!rows[0][2].isNull()) FillIlsRecord(rows[0], group);
}

void TArincPostgre::FillIlsRecord(const TVarArray& row, TArincObject& group) {
    if (row[2].isNull()) return;
    ClearPrimaryRecord(group);
    auto r = primary(group);
    const std::string ad = aerodromeCode(row[0], row[19]);
    put(r, 7, ad, 4);
    put(r, 11, firstChars(ad, 2), 2);
    // PutIlsCategory is told whether a glide slope row was joined, and the character it returns
    // goes to col 18.
    putChar(r, 18, PutIlsCategory(col(r, 14), trimmed(row[2]), code(lCatLdgAid, row[3]), !row[12].isNull()));
    putChar(r, 22, '0');
    // Hertz divided by 10000 leaves five digits for a localizer: 110.30 MHz is 110300000 Hz and
    // gives "11030".
    put(r, 23, zeros(ToHertz(row[4], code(lUomFreq, row[5])) / 10000, 5), 5);
    PutRunwayIdField(col(r, 28), row[1]);
    putCoords(r, 33, row[6], row[7]);
    PutBearingField(row[8], row[9], col(r, 52));
    // The glide slope position is written only when both coordinates are present; an ILS with a
    // localizer alone keeps these columns blank.
    if (!row[13].isNull() && !row[14].isNull()) putCoords(r, 56, row[13], row[14]);
    if (!row[10].isNull()) PutNumberField(col(r, 84), 4, 2, row[10].toDouble());
    if (!row[15].isNull()) PutNumberField(col(r, 88), 3, 2, row[15].toDouble());
    // The same default of 50 ft as in the runway record, but here no column marks it as a default.
    if (row[16].isNull()) PutAltitudeField(Variant(50), "FT", col(r, 96), 2);
    else PutAltitudeField(row[16], code(lUomElev, row[17]), col(r, 96), 2);
    FillGroupHeaders(group, "PI");
}

// Writes one record for each combination of an MLS with its azimuth and elevation rows, so an MLS
// with two azimuths gives two records.
bool TArincPostgre::WriteMls(const Variant& adhpId, TArincObjects& groups) {
    groups.clear();
    if (!HasDatabase()) return false;
    // Each MLS with the runway direction it serves.
    const auto rows = select(mText,
                             "SELECT a.code_id, r.txt_desig, m.code_id, m.code_cat, m.code_channel, d.code_type, "
                             "d.geo_lat, d.geo_long, d.val_mag_brg, d.val_true_brg, e.geo_lat, e.geo_long, "
                             "d.val_angle_cover_right, d.val_angle_cover_left, e.val_angle_span, a.val_mag_var, "
                             "e.val_elev, e.uom_elev, e.val_angle_nml, e.val_angle_mnm, d.val_angle_prop_right, "
                             "d.val_angle_prop_left, a.code_icao FROM mls m LEFT OUTER JOIN mls_azimuth d ON d.mls = m.id "
                             "LEFT OUTER JOIN mls_elevation e ON e.mls = m.id "
                             "LEFT OUTER JOIN rwy_direction r ON r.id = m.rwydir "
                             "LEFT OUTER JOIN ad_hp a ON a.id = m.adhp WHERE a.id = :key ORDER BY m.id, d.id, e.id",
                             adhpId);
    const auto degrees = [](std::span<char> r, int column, const Variant& v) {
        // A missing angle leaves its columns blank and is not written as 000. Halves round to the
        // even number: 2.5 gives "002" and 3.5 gives "004".
        if (!v.isNull()) put(r, column, zeros(roundHalfEven(v.toDouble()), 3), 3);
    };
    for (const auto& row : rows) {
        // An MLS without a runway direction designator is not written. The same test drops the row
        // of nulls of an empty result.
        if (row[1].isNull()) continue;
        TArincObject& group = groups.emplace_back();
        ClearPrimaryRecord(group);
        auto r = primary(group);
        const std::string ad = aerodromeCode(row[0], row[22]);
        put(r, 7, ad, 4);
        put(r, 11, firstChars(ad, 2), 2);
        putChar(r, 18, PutIlsCategory(col(r, 14), trimmed(row[2]), code(lCatLdgAid, row[3]), true));
        // An azimuth type starting with B is marked 1; the others, and a missing one, get 0.
        putChar(r, 22, code(lTypeAzm, row[5]).starts_with("B") ? '1' : '0');
        put(r, 23, trimmed(row[4]), 3);
        PutRunwayIdField(col(r, 28), row[1]);
        if (!row[6].isNull() || !row[7].isNull()) putCoords(r, 33, row[6], row[7]);
        PutBearingField(row[8], row[9], col(r, 52));
        if (!row[10].isNull() || !row[11].isNull()) putCoords(r, 56, row[10], row[11]);
        degrees(r, 84, row[20]);
        degrees(r, 87, row[21]);
        degrees(r, 90, row[12]);
        degrees(r, 93, row[13]);
        degrees(r, 96, row[14]);
        // The variation is that of the aerodrome, since the query reads it from ad_hp.
        putMagVar(col(r, 99), row[15]);
        PutAltitudeField(row[16], code(lUomElev, row[17]), col(r, 104), 5);
        if (!row[18].isNull()) PutNumberField(col(r, 109), 4, 2, row[18].toDouble());
        if (!row[19].isNull()) PutNumberField(col(r, 113), 3, 2, row[19].toDouble());
        FillGroupHeaders(group, "PL");
    }
    return !groups.empty();
}

// Picks the msa_group rows by their centre and leaves the records to writeMsaGroups. Mode 0 takes
// groups attached to the aerodrome; any other value takes those of its points. The SELECTs must
// keep the same column order, because the rows are read by position. ORDER BY 1 sorts both halves
// of the UNION together by group id.
bool TArincPostgre::WriteMsa(const Variant& adhpId, std::uint8_t mode, TArincObjects& groups) {
    groups.clear();
    if (!HasDatabase()) return false;
    // Point type -1 stands for the aerodrome as centre, 100 for an MLS. The aerodrome's points are
    // those it owns and those listed as its points.
    const std::string sql =
        mode == 0 ? "SELECT g.id, g.code_type_angle, g.code_ref_angle, a.code_id, 0, -1, a.val_mag_var, a.id, "
                    "a.code_icao FROM ad_hp a JOIN msa_group g ON g.object = a.id WHERE a.id = :key ORDER BY g.id"
                  : "SELECT g.id, g.code_type_angle, g.code_ref_angle, a.code_id, 0, p.point_type, a.val_mag_var, "
                    "p.id, a.code_icao FROM ad_hp a JOIN significant_point p ON p.adhp = a.id "
                    "OR p.id IN (SELECT point FROM ad_hp_point WHERE adhp = a.id) "
                    "JOIN msa_group g ON g.object = p.id WHERE a.id = :key AND p.point_type <> 8 "
                    "UNION ALL SELECT g.id, g.code_type_angle, g.code_ref_angle, a.code_id, 0, 100, a.val_mag_var, "
                    "m.id, a.code_icao FROM mls m JOIN ad_hp a ON a.id = m.adhp JOIN msa_group g ON g.object = m.id "
                    "WHERE m.adhp = :key ORDER BY 1";
    return writeMsaGroups(select(mText, sql, adhpId), groups);
}

// Turns each group into one or more records of up to seven sectors. A group whose centre can't be
// resolved has an empty section and is skipped, so the result can be false although groups were
// read.
bool TArincPostgre::writeMsaGroups(const T2dVariant& msaGroups, TArincObjects& groups) {
    // Indexed by record number: a single record gets the blank at index 0. When there are several,
    // the first gets A through the test below and the next ones B, C and so on, with the index
    // held at Z.
    static const std::string kMultiple = " BCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const auto& g : msaGroups) {
        if (g[0].isNull()) continue;
        std::string ident, section;
        char north = ' ';
        const std::string ad = aerodromeCode(g[3], g[8]);
        if (g[5].toInt64() == -1) ident = ad, section = "PA";
        else MsaCentre(g[7], int(g[5].toInt64()), ident, north, section);
        if (section.empty()) continue;
        const auto sectors = select(mPoint, "SELECT val_angle_fm, val_angle_to, val_dist_ver, uom_elev, val_dist_outer, "
                                            "uom_dist_horz FROM msa WHERE msagroup = :key ORDER BY id", g[0]);
        // Without sectors QueryToMatrix still returns one row, so two null angles in row 0 count
        // as none. Such a group is written all the same, as one record with no sector filled in.
        const std::size_t n = sectors[0][0].isNull() && sectors[0][1].isNull() ? 0 : sectors.size();
        // Rounds up to sevens: 7 sectors need one record, 8 need two, the second with a single
        // sector.
        const std::size_t records = std::max<std::size_t>(1, (n + 6) / 7);
        const std::string angleType = code(lTypeAngleBrg, g[1]);
        for (std::size_t k = 0; k < records; ++k) {
            TArincObject& group = groups.emplace_back();
            ClearPrimaryRecord(group);
            auto r = primary(group);
            put(r, 7, ad, 4);
            put(r, 11, firstChars(ad, 2), 2);
            put(r, 14, ident, 5);
            put(r, 19, firstChars(ad, 2), 2);
            put(r, 21, section, 2);
            putChar(r, 23, records > 1 && k == 0 ? 'A' : kMultiple[std::min(k, kMultiple.size() - 1)]);
            putChar(r, 39, '0');
            for (std::size_t s = 0; s < 7 && 7 * k + s < n; ++s)
                PutMsaSector(col(r, 43 + 11 * int(s)), sectors[7 * k + s]);
            // The group's own angle type comes first; the north letter found by MsaCentre is used
            // when that is missing. With the aerodrome as centre there is no such letter and the
            // column stays blank.
            putChar(r, 120, angleType.empty() ? north : angleType[0]);
            FillGroupHeaders(group, "PS");
        }
    }
    return !groups.empty();
}

// Finds the identifier, section and north letter of a group's centre. An empty section on return
// means there is no usable centre, either because the point type isn't handled or because no code
// was found, and it makes writeMsaGroups skip the group.
void TArincPostgre::MsaCentre(const Variant& pointId, int pointType, std::string& ident, char& north,
                              std::string& section) {
    ident.clear();
    section.clear();
    north = ' ';
    // The NULL keeps a second column in the SELECT for tables that need no extra code, so the row
    // has the same shape for every table.
    std::string table, extra = "NULL";
    switch (pointType) {
    case 1: case 5: case 17: table = "vor", section = "D ", extra = "code_type_north"; break;
    case 2: case 34: table = "ndb", section = "DB", extra = "code_class"; break;
    case 4: table = "tacan", section = "D "; break;
    case 8: case 9: table = "designated_point", section = "PC"; break;
    case 16: table = "dme", section = "D "; break;
    case 32: table = "mkr", section = "PM"; break;
    default: return;
    }
    const auto rows = select(mPoint, "SELECT code_id, " + extra + " FROM " + table + " WHERE id = :key", pointId);
    if (rows[0][0].isNull()) {
        section.clear();
        return;
    }
    ident = trimmed(rows[0][0]);
    if (table == "vor") {
        const std::string n = code(lTypeNorth, rows[0][1]);
        // Only a row of vor sets the north letter; for the other tables it stays blank.
        if (!n.empty()) north = n[0];
    } else if (table == "ndb" && code(lClassNdb, rows[0][1]) == "L") {
        // An ndb of class L moves from DB to PN.
        section = "PN";
    }
}

// Fills the 11 columns of one sector: from and to bearing with three each, then the altitude in
// hundreds of feet with three, then the radius in nautical miles with two.
void TArincPostgre::PutMsaSector(std::span<char> sector, const TVarArray& row) const {
    const auto bearing = [&](int offset, const Variant& v) {
        PutField(sector.subspan(std::size_t(offset)), v.isNull() ? "   " : zeros(roundHalfEven(v.toDouble()), 3), 3);
    };
    bearing(0, row[0]);
    bearing(3, row[1]);
    if (!row[2].isNull()) {
        const std::string unit = code(lUomElev, row[3]);
        const double value = row[2].toDouble();
        // Metres, also assumed when the unit is missing, are turned into hundreds of feet: 600 m
        // is 1968.48 ft and gives "020", as do 2000 ft. A unit starting with neither M nor F
        // leaves the altitude blank.
        if (unit.empty() || unit.starts_with("M")) PutField(sector.subspan(6), zeros(roundHalfEven(value * 3.2808 / 100), 3), 3);
        else if (unit.starts_with("F")) PutField(sector.subspan(6), zeros(roundHalfEven(value / 100), 3), 3);
    }
    const double metres = row[4].isNull() ? 0 : HorzToMetres(row[4], code(lUomDistHorz, row[5]));
    // 1852 m is one nautical mile, so 46300 m gives "25". A missing radius counts as 0 and is
    // written as "00", unlike a missing bearing, which stays blank.
    if (metres > -1) PutField(sector.subspan(9), zeros(roundHalfEven(metres / 1852), 2), 2);
}
