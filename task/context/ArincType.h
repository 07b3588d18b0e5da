#pragma once
// The landing systems as the ARINC 424 library decodes them for the import (commands 0x5000 and
// 0x6000): little-endian, doubles at natural alignment, character fields zero-terminated within
// their width in code page 1251. Positions are radians; heights and elevations metres; angles
// degrees. Bytes the layouts do not name are reserved and zero.

#include "T3dPoint.h"

#include <cstddef>
#include <cstdint>

// An ILS: its localizer and, unless the category says otherwise, its glide path.
struct TArincIlsRecord {
    std::uint8_t reserved0[96] = {};
    char aerodrome[8] = {};              // ICAO code
    std::uint8_t reserved104[8] = {};
    char category = 0;                   // '1', '2', '3'; '0', 'A', 'F' without glide path
    std::uint8_t reserved113[71] = {};
    double magBearing = 0;               // of the localizer; -1 not given
    std::uint8_t reserved192[88] = {};
    char localizer[7] = {};              // identifier
    std::uint8_t reserved287 = 0;
    double frequency = 0;                // Hz
    std::uint8_t reserved296[8] = {};
    double courseWidth = 0;
    T3dPoint localizerPosition;
    std::uint8_t reserved344[176] = {};
    double glideAngle = 0;
    double referenceHeight = 0;          // threshold crossing height
    std::uint8_t reserved536[16] = {};
    T3dPoint glidePosition;              // height: the glide path's elevation
    std::uint8_t reserved584[184] = {};
};
static_assert(sizeof(TArincIlsRecord) == 768);
static_assert(offsetof(TArincIlsRecord, aerodrome) == 96 && offsetof(TArincIlsRecord, category) == 112 &&
              offsetof(TArincIlsRecord, magBearing) == 184 && offsetof(TArincIlsRecord, localizer) == 280 &&
              offsetof(TArincIlsRecord, frequency) == 288 && offsetof(TArincIlsRecord, courseWidth) == 304 &&
              offsetof(TArincIlsRecord, localizerPosition) == 312 && offsetof(TArincIlsRecord, glideAngle) == 520 &&
              offsetof(TArincIlsRecord, referenceHeight) == 528 && offsetof(TArincIlsRecord, glidePosition) == 552);
static_assert(offsetof(TArincIlsRecord, localizerPosition) + offsetof(T3dPoint, x) == 320 &&
              offsetof(TArincIlsRecord, localizerPosition) + offsetof(T3dPoint, y) == 328 &&
              offsetof(TArincIlsRecord, glidePosition) + offsetof(T3dPoint, x) == 560 &&
              offsetof(TArincIlsRecord, glidePosition) + offsetof(T3dPoint, y) == 568 &&
              offsetof(TArincIlsRecord, glidePosition) + offsetof(T3dPoint, h) == 576);

// An MLS: its azimuth and elevation stations.
struct TArincMlsRecord {
    std::int32_t reserved0 = 0;
    std::int32_t channel = 0;
    std::uint8_t reserved8[88] = {};
    char aerodrome[8] = {};              // ICAO code
    std::uint8_t reserved104[8] = {};
    char category = 0;                   // '1', '2', '3'
    std::uint8_t reserved113[7] = {};
    char ident[8] = {};
    std::uint8_t reserved128[8] = {};
    double magVar = 0;                   // east positive
    std::uint8_t reserved144[24] = {};
    std::int32_t magVarPresent = 0;
    std::uint8_t reserved172[4] = {};
    double magBearing = 0;               // of the azimuth; -1 not given
    std::uint8_t reserved184[104] = {};
    T3dPoint azimuthPosition;
    std::int32_t proportionalRight = 0;
    std::int32_t proportionalLeft = 0;
    std::int32_t coverageRight = 0;
    std::int32_t coverageLeft = 0;
    std::uint8_t reserved336[176] = {};
    T3dPoint elevationPosition;          // height: the elevation station's elevation
    std::uint8_t reserved544[8] = {};
    double angleSpan = 0;
    double nominalAngle = 0;
    double minimumAngle = 0;
    std::uint8_t reserved576[16] = {};
    char backAzimuth[8] = {};            // exactly "-" for a back azimuth
    std::uint8_t reserved600[176] = {};
};
static_assert(sizeof(TArincMlsRecord) == 776);
static_assert(offsetof(TArincMlsRecord, channel) == 4 && offsetof(TArincMlsRecord, aerodrome) == 96 &&
              offsetof(TArincMlsRecord, category) == 112 && offsetof(TArincMlsRecord, ident) == 120 &&
              offsetof(TArincMlsRecord, magVar) == 136 && offsetof(TArincMlsRecord, magVarPresent) == 168 &&
              offsetof(TArincMlsRecord, magBearing) == 176 && offsetof(TArincMlsRecord, azimuthPosition) == 288 &&
              offsetof(TArincMlsRecord, proportionalRight) == 320 && offsetof(TArincMlsRecord, proportionalLeft) == 324 &&
              offsetof(TArincMlsRecord, coverageRight) == 328 && offsetof(TArincMlsRecord, coverageLeft) == 332 &&
              offsetof(TArincMlsRecord, elevationPosition) == 512 && offsetof(TArincMlsRecord, angleSpan) == 552 &&
              offsetof(TArincMlsRecord, nominalAngle) == 560 && offsetof(TArincMlsRecord, minimumAngle) == 568 &&
              offsetof(TArincMlsRecord, backAzimuth) == 592);
static_assert(offsetof(TArincMlsRecord, azimuthPosition) + offsetof(T3dPoint, x) == 296 &&
              offsetof(TArincMlsRecord, azimuthPosition) + offsetof(T3dPoint, y) == 304 &&
              offsetof(TArincMlsRecord, elevationPosition) + offsetof(T3dPoint, x) == 520 &&
              offsetof(TArincMlsRecord, elevationPosition) + offsetof(T3dPoint, y) == 528 &&
              offsetof(TArincMlsRecord, elevationPosition) + offsetof(T3dPoint, h) == 536);
