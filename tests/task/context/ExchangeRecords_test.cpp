// The library-exchange records: every offset the layouts name, the texts written into them and the
// GUID of its registry text.
#include "uQveTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One expected position: the record and field names serve for the failure text, the record size
// for reserving storage, and the offset is the number to be met.
struct FieldAt {
    const char* record;
    const char* field;
    std::size_t offset;
    std::size_t recordSize;
    // Returns the field's address within the given record. The test subtracts the record's own
    // address from it, so nested members and array elements work like plain fields.
    const void* (*address)(const void* record);
};

// Builds one entry from a record type, a member expression and its expected offset. The lambda
// captures nothing, so it converts to the plain function pointer in FieldAt. Since f is pasted
// after ->, forms such as limits.tail[15] or callSigns[0].text are allowed, and #f gives the same
// text for the trace. The offset is typed by hand on purpose: one computed from the type would
// agree with any layout.
#define AT(R, f, off) \
    FieldAt{#R, #f, off, sizeof(R), [](const void* r) -> const void* { return &static_cast<const R*>(r)->f; }}

// The offsets as the exchange format gives them, checked on a real record so that a member of the
// wrong width or a nested record of another layout shows as a wrong byte position.
const FieldAt kFields[] = {
    AT(TNavPoint, id, 0), AT(TNavPoint, pointType, 4), AT(TNavPoint, adhp, 8), AT(TNavPoint, guid, 16),
    AT(TNavPoint, validFrom, 32), AT(TNavPoint, validUntil, 48), AT(TNavPoint, ident, 96),
    AT(TNavPoint, locationIndicator, 112), AT(TNavPoint, region, 124), AT(TNavPoint, magVar, 128),
    AT(TNavPoint, magVarPresent, 160), AT(TNavPoint, position, 168), AT(TNavPoint, position.h, 192),
    AT(TNavPoint, chartValues, 264), AT(TNavPoint, channel, 360), AT(TNavPoint, frequency, 368),
    AT(TNavPoint, name, 384), AT(TNavPoint, nameAlt, 448),

    AT(TServiceRec, used, 4), AT(TServiceRec, typeCode, 104), AT(TServiceRec, frequency, 240),
    AT(TServiceRec, callSigns[0].text, 352), AT(TServiceRec, callSigns[3], 536), AT(TServiceRec, callSignCount, 600),

    AT(TEnrouteSegment, seqNr, 4), AT(TEnrouteSegment, guid, 8), AT(TEnrouteSegment, validFrom, 24),
    AT(TEnrouteSegment, airac, 80), AT(TEnrouteSegment, designator, 104), AT(TEnrouteSegment, regionCode, 112),
    AT(TEnrouteSegment, attribute300, 120), AT(TEnrouteSegment, start, 128), AT(TEnrouteSegment, end, 720),
    AT(TEnrouteSegment, end.position, 888), AT(TEnrouteSegment, limits, 1312),
    AT(TEnrouteSegment, limits.routeData, 1332), AT(TEnrouteSegment, limits.tail[15], 1375),
    AT(TEnrouteSegment, lengthKm, 1376), AT(TEnrouteSegment, widthNm, 1384), AT(TEnrouteSegment, track, 1392),
    AT(TEnrouteSegment, reverseTrack, 1396), AT(TEnrouteSegment, direction, 1412),
    AT(TEnrouteSegment, cdrBands[0], 1488), AT(TEnrouteSegment, cdrBands[2], 1616),
    AT(TEnrouteSegment, cdrText, 2088), AT(TEnrouteSegment, cdrCoversSegment, 2152),
    AT(TEnrouteSegment, levelClass, 2156), AT(TEnrouteSegment, otherBand, 2160),
    AT(TEnrouteSegment, usageBands[0], 2360), AT(TEnrouteSegment, usageBands[3], 2552),
    AT(TEnrouteSegment, usageBits, 2616), AT(TEnrouteSegment, border, 2656), AT(TEnrouteSegment, used, 2660),

    AT(TMetricItem, kind, 0), AT(TMetricItem, stateId, 4), AT(TMetricItem, point, 24), AT(TMetricItem, point.h, 48),
    AT(TMetricItem, centre, 56), AT(TMetricItem, centre.x, 64), AT(TMetricItem, centre.y, 72),
    AT(TMetricItem, centre.h, 80),

    AT(TAirspaceRec, spaceType, 4), AT(TAirspaceRec, workHours, 12), AT(TAirspaceRec, guid, 16),
    AT(TAirspaceRec, ident, 96), AT(TAirspaceRec, identAlt, 136), AT(TAirspaceRec, region, 152),
    AT(TAirspaceRec, spaceClass, 160), AT(TAirspaceRec, name, 184), AT(TAirspaceRec, nameAlt, 216),
    AT(TAirspaceRec, limits, 264), AT(TAirspaceRec, limits.adElevation, 272), AT(TAirspaceRec, services, 440),
    AT(TAirspaceRec, servicesAlt, 2480), AT(TAirspaceRec, hasOutline, 4604),

    AT(TObstacleRec, guid, 8), AT(TObstacleRec, stateDate, 24), AT(TObstacleRec, metricKind, 92),
    AT(TObstacleRec, group, 96), AT(TObstacleRec, marking, 100), AT(TObstacleRec, typeName, 176),
    AT(TObstacleRec, position, 208), AT(TObstacleRec, heightAboveGround, 296), AT(TObstacleRec, name, 464),

    AT(TProcHeader, kind, 4), AT(TProcHeader, guid, 8), AT(TProcHeader, validFrom, 24),
    AT(TProcHeader, validUntil, 40), AT(TProcHeader, airac, 80), AT(TProcHeader, designatorLong, 88),
    AT(TProcHeader, designator, 120), AT(TProcHeader, aerodromeIcao, 128), AT(TProcHeader, aerodromeGuid, 136),
    AT(TProcHeader, transitionFix, 152), AT(TProcHeader, ilsGuid, 760), AT(TProcHeader, runwayGuid, 792),
    AT(TProcHeader, routeType, 812), AT(TProcHeader, alwaysOne, 816), AT(TProcHeader, alwaysFour, 820),
    AT(TProcHeader, categoryMask, 828), AT(TProcHeader, categoryCode, 832), AT(TProcHeader, runwayDesignator, 840),
    AT(TProcHeader, routeTypeFirst, 847), AT(TProcHeader, routeTypeCode, 848), AT(TProcHeader, rnp, 856),
    AT(TProcHeader, availability, 896), AT(TProcHeader, comFailure, 1128), AT(TProcHeader, remarks, 1384),
    AT(TProcHeader, missedApproach, 1744), AT(TProcHeader, runwayDirection, 1836), AT(TProcHeader, hasLegs, 1844),

    AT(TLegEnd, fixOutput, 4), AT(TLegEnd, fixPoint, 8), AT(TLegEnd, navaidIdent, 40), AT(TLegEnd, bearing, 48),
    AT(TLegEnd, distance, 52), AT(TLegEnd, nextStart, 56), AT(TLegEnd, magneticCourse, 88),
    AT(TLegEnd, trueCourse, 96), AT(TLegEnd, lower, 104), AT(TLegEnd, upper, 108), AT(TLegEnd, constraint, 112),
    AT(TLegEnd, set, 116),

    AT(TProcLeg, seqNr, 4), AT(TProcLeg, guid, 8), AT(TProcLeg, validFrom, 24), AT(TProcLeg, validUntil, 40),
    AT(TProcLeg, airac, 80), AT(TProcLeg, procedureGuid, 88), AT(TProcLeg, pathTerminator, 104),
    AT(TProcLeg, phase, 108), AT(TProcLeg, fixRole, 112), AT(TProcLeg, turnValidCode, 120),
    AT(TProcLeg, turnValid, 148), AT(TProcLeg, fix, 152), AT(TProcLeg, navaid, 1336), AT(TProcLeg, course, 1928),
    AT(TProcLeg, turnDirection, 1940), AT(TProcLeg, speed, 1944), AT(TProcLeg, speedReference, 1948),
    AT(TProcLeg, bankAngle, 1952), AT(TProcLeg, distance, 1956), AT(TProcLeg, duration, 1960),
    AT(TProcLeg, altitudes.lower, 1968), AT(TProcLeg, altitudes.upper, 1972),
    AT(TProcLeg, altitudes.upperReference, 1980), AT(TProcLeg, altitudes.lowerReference, 1984),
    AT(TProcLeg, altitudes.upperText, 2000), AT(TProcLeg, altitudes.lowerText, 2008),
    AT(TProcLeg, altitudeDescription, 2032), AT(TProcLeg, theta, 2072), AT(TProcLeg, rho, 2080),
    AT(TProcLeg, verticalAngle, 2088), AT(TProcLeg, arcRadius, 2096), AT(TProcLeg, legEnd, 2112),
    AT(TProcLeg, legEnd.set, 2228), AT(TProcLeg, used, 2828),

    AT(THoldingRec, holdingKind, 4), AT(THoldingRec, aerodromeIcao, 88), AT(THoldingRec, fix, 96),
    AT(THoldingRec, altitudes.lower, 1016), AT(THoldingRec, altitudes.upper, 1020),
    AT(THoldingRec, altitudes.upperReference, 1028), AT(THoldingRec, altitudes.lowerReference, 1032),
    AT(THoldingRec, altitudes.routeData[4], 1040), AT(THoldingRec, altitudes.filled, 1044),
    AT(THoldingRec, altitudes.upperText, 1048), AT(THoldingRec, altitudes.lowerText, 1056),
    AT(THoldingRec, inboundCourse, 1080), AT(THoldingRec, turnDirection, 1096), AT(THoldingRec, level, 1100),
    AT(THoldingRec, duration, 1112), AT(THoldingRec, used, 1132),

    AT(TAdHpRec, mapType, 4), AT(TAdHpRec, kind, 12), AT(TAdHpRec, guid, 16), AT(TAdHpRec, codeId, 96),
    AT(TAdHpRec, icao, 104), AT(TAdHpRec, iata, 112), AT(TAdHpRec, region, 116), AT(TAdHpRec, workHours, 132),
    AT(TAdHpRec, magVar, 272), AT(TAdHpRec, magVarPresent, 304), AT(TAdHpRec, reference, 312),
    AT(TAdHpRec, reference.x, 320), AT(TAdHpRec, reference.y, 328), AT(TAdHpRec, reference.h, 336),
    AT(TAdHpRec, name, 784), AT(TAdHpRec, nameAlt, 832), AT(TAdHpRec, flightRules, 1816),
    AT(TAdHpRec, transitionAltitude, 1820), AT(TAdHpRec, runways, 2088), AT(TAdHpRec, towerFrequency, 2320),
    AT(TAdHpRec, towerLanguage, 2428), AT(TAdHpRec, towerCallSign, 2432), AT(TAdHpRec, hasTower, 2692),
    AT(TAdHpRec, tacanLatin, 4184), AT(TAdHpRec, tacanCyrillic, 4188), AT(TAdHpRec, tacanChannel, 4192),

    AT(TRwyDirectionRec, stopwayLength, 4), AT(TRwyDirectionRec, icao, 128), AT(TRwyDirectionRec, designator, 144),
    AT(TRwyDirectionRec, magBearing, 152), AT(TRwyDirectionRec, trueBearing, 160), AT(TRwyDirectionRec, meht, 168),
    AT(TRwyDirectionRec, vasisAngle, 208), AT(TRwyDirectionRec, obstacleSlope, 216),
    AT(TRwyDirectionRec, threshold.x, 232), AT(TRwyDirectionRec, threshold.y, 240),
    AT(TRwyDirectionRec, threshold.h, 248), AT(TRwyDirectionRec, protectionLength, 272),
    AT(TRwyDirectionRec, protectionWidth, 276), AT(TRwyDirectionRec, tora, 856), AT(TRwyDirectionRec, toda, 1064),
    AT(TRwyDirectionRec, asda, 1272), AT(TRwyDirectionRec, lda, 1480),
};

// The size check covers what the offsets can't see: bytes after the last listed field. In
// TEnrouteSegment that field is used at 2660 while the record must end at 2664, so a member added
// behind it would pass every offset check and still fail here. Sizes also fix the step between
// records kept in an array.
struct RecordSize { const char* record; std::size_t size, expected; };
// The numbers tie in with the offsets above. In TEnrouteSegment, start lies at 128 and end at 720,
// a distance of 592, the size given for TNavPoint; end.position at 888 is 720 + 168, matching
// position within TNavPoint. A changed nested record therefore shows up in several places at once.
const RecordSize kSizes[] = {
    {"TNavPoint", sizeof(TNavPoint), 592},         {"TEnrouteSegment", sizeof(TEnrouteSegment), 2664},
    {"TServiceRec", sizeof(TServiceRec), 680},     {"TAirspaceRec", sizeof(TAirspaceRec), 4608},
    {"TMetricItem", sizeof(TMetricItem), 104},     {"TObstacleRec", sizeof(TObstacleRec), 824},
    {"TProcHeader", sizeof(TProcHeader), 1848},    {"TProcLeg", sizeof(TProcLeg), 2832},
    {"TLegEnd", sizeof(TLegEnd), 120},             {"THoldingRec", sizeof(THoldingRec), 1136},
    {"TAdHpRec", sizeof(TAdHpRec), 4280},          {"TRwyDirectionRec", sizeof(TRwyDirectionRec), 1720},
};

// Sizes are checked first, then each field. Both loops use EXPECT and a trace, so one run lists
// all the wrong positions by name; a member of the wrong width usually shifts every field after
// it, and the first failure for a record points closest to the cause.
TEST(ExchangeRecords, EveryNamedFieldAtItsOffset) {
    for (const auto& s : kSizes) {
        SCOPED_TRACE(s.record);
        EXPECT_EQ(s.size, s.expected);
    }
    for (const auto& f : kFields) {
        SCOPED_TRACE(std::string(f.record) + "." + f.field);
        // Words of 64 bits give the buffer 8-byte alignment, which a plain char buffer would not
        // promise by its type. Dividing by 8 and adding 1 reserves at least the record's size: 592
        // / 8 + 1 = 75 words, or 600 bytes for a record of 592.
        std::vector<std::uint64_t> storage(f.recordSize / 8 + 1);
        const auto* base = reinterpret_cast<const char*>(storage.data());
        // Both pointers are to char, so the difference counts bytes. It is signed, and the
        // unsigned offset is converted to match.
        EXPECT_EQ(static_cast<const char*>(f.address(base)) - base, std::ptrdiff_t(f.offset));
    }
}

// Looks at the raw bytes of the whole record, so padding between members counts as well as the
// members themselves. sizeof applied to the reference gives the size of the record, not of a
// pointer.
template <class Record>
bool allZero(const Record& r) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    return std::all_of(bytes, bytes + sizeof r, [](unsigned char b) { return b == 0; });
}

// Relies on the empty braces: a record declared without them may hold leftover bytes in its
// members, as the next test's rec may. Five of the record types are checked here.
TEST(ExchangeRecords, ValueInitialisedRecordsAreZero) {
    EXPECT_TRUE(allZero(TNavPoint{}));
    EXPECT_TRUE(allZero(TEnrouteSegment{}));
    EXPECT_TRUE(allZero(TAirspaceRec{}));
    EXPECT_TRUE(allZero(TProcLeg{}));
    EXPECT_TRUE(allZero(TAdHpRec{}));
}

TEST(ExchangeRecords, TextsInCodePage1251WithTheirZeroByte) {
    TAirspaceRec rec;
    // rec is declared without braces, so its bytes are unknown. Filling region with x gives known
    // content against which a stray write shows.
    std::memset(rec.region, 'x', sizeof rec.region);
    // identAlt starts at 136 and region at 152, so the field is exactly 16 bytes wide. In code
    // page 1251 each Cyrillic letter takes one byte: sixteen letters fill 136 to 151 and the
    // closing zero lands on 152, the first byte of region.
    PutText(rec, rec.identAlt, 16, "АБВГДЕЖЗИЙКЛМНОПР");   // 17 letters: cut to 16
    // The cast matters where char is signed: 0xC0 would otherwise compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(rec.identAlt[0]), 0xC0);   // А in code page 1251
    EXPECT_EQ(rec.region[0], '\0');                                   // the zero byte on the next field
    EXPECT_EQ(rec.region[1], 'x');                                    // and nothing more
    // Neighbouring fields must be written in ascending order. A full-width text in identAlt clears
    // the first byte of region, so filling region first would lose its text; written afterwards,
    // it replaces that zero byte.
    PutText(rec, rec.region, 4, "UX");
    // With region now filled, no zero byte follows the sixteenth letter. RecordText must therefore
    // stop at the width of the array; reading on to the next zero would append UX to the result.
    EXPECT_EQ(RecordText(rec.identAlt), "АБВГДЕЖЗИЙКЛМНОП");
    EXPECT_EQ(RecordText(rec.region), "UX");
}

// Accepts surrounding blanks, braces or none, and either letter case. The first three groups are
// stored as little-endian numbers, so 01234567 becomes 67 45 23 01 and 89AB becomes AB 89, while
// the last two groups keep the order in which they are written.
TEST(ExchangeRecords, GuidFromRegistryText) {
    const TGUID g = GuidFromText(" {01234567-89AB-cdef-0123-456789ABCDEF} ");
    const unsigned char expected[16] = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                                        0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // Compares memory rather than members, because the byte order within the record is the point
    // of the check.
    EXPECT_EQ(std::memcmp(&g, expected, 16), 0);
    EXPECT_EQ(GuidFromText("01234567-89ab-cdef-0123-456789abcdef"), g);   // as the server writes a uuid
    // In turn: no text, a last group one digit short, a missing closing brace, a letter that isn't
    // a hex digit, and hyphens in the wrong places. The last one has the right length of 38, with
    // 32 digits and four hyphens, so counting characters isn't enough to reject it.
    for (const char* bad : {"", "{01234567-89AB-CDEF-0123-456789ABCDE}", "{01234567-89AB-CDEF-0123-456789ABCDEF",
                            "{01234567-89AB-CDEF-0123-456789ABCDEG}", "{0123456789AB-CDEF-0123-456789ABCDEF-}"}) {
        SCOPED_TRACE(bad);
        // Rejected text gives an empty TGUID instead of an exception or a partly filled value, so
        // a caller has to compare the result to notice the failure.
        EXPECT_EQ(GuidFromText(bad), TGUID{});
    }
}

} // namespace
