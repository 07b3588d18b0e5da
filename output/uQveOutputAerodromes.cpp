// Aerodromes and heliports on the map: the point object at the reference point and its label.
#include "uQveOutput.h"

#include "Codec.h"
#include "GeoidMagVar.h"
#include "Number.h"
#include "uQveUtils.h"

namespace {

constexpr double kSameTolerance = 10;       // metres between the map's point and the database's
constexpr double kLabelLength = 5000;       // metres
// Codes of the classifier that hold other values on an aerodrome than their names say.
constexpr std::int32_t smRunwayList = smRunwayMagBearing;   // 504: designators, each followed by ";"
constexpr std::int32_t smTacanIdent = smCallSign2;          // 31

// The name order that writes the alternative name first.
constexpr std::uint8_t kAlternativeFirst = 1;
// Any order other than 0 or 1 leaves the names alone. Writing, reading back and comparing all ask
// this same question; if only one of them skipped it, unread names would count as a difference on
// every run.
bool writesNames(std::uint8_t order) { return order == 0 || order == kAlternativeFirst; }

} // namespace

std::span<const std::int32_t> TADHPObject::OwnCodes() const {
    // Static storage keeps the returned span valid after the call ends.
    static constexpr std::int32_t kCodes[] = {ocAerodrome, ocAerodromeLabel};
    return kCodes;
}

void TADHPObject::WriteSemantics(HOBJ object, const TAdHpRec& a, bool label) {
    SetDbId(object, a.id);
    SetSemInt(object, smAerodromeType, a.mapType);
    if (writesNames(NameOrder)) {
        const bool alternativeFirst = NameOrder == kAlternativeFirst;
        SetSemPChar(object, smName, alternativeFirst ? a.nameAlt : a.name);
        SetSemPChar(object, smNameAlt, alternativeFirst ? a.name : a.nameAlt);
    }
    const std::string icao = RecordText(a.icao), own = RecordText(a.codeId), iata = RecordText(a.iata);
    // Semantics 10, 11 and 13 by the object and the label code; a label code beyond 2 writes none.
    const int order = label ? LabelCode : 0;
    if (order <= 2) {
        // The row is the order and the column is the target attribute. With label code 1 the
        // location indicator gets the IATA code, smIdent the own code and smIdentAlt the ICAO
        // code. The point object stays on row 0, which is the layout ReadFromMap expects.
        const std::string* const codes[3][3] = {{&icao, &own, &iata}, {&iata, &own, &icao}, {&own, &icao, &iata}};
        SetSemText(object, smLocationIndicator, *codes[order][0]);
        SetSemText(object, smIdent, *codes[order][1]);
        SetSemText(object, smIdentAlt, *codes[order][2]);
    }
    // The presence flag decides, not the value, so a variation of exactly 0 is still written when
    // it is flagged as present.
    if (a.magVarPresent != 0) SetSemText(object, smMagVar, win::formatDouble(a.magVar) + "°");
    SetSemText(object, smLatitudeText, FormatDms(true, 0, a.reference.x));
    SetSemText(object, smLongitudeText, FormatDms(false, 0, a.reference.y));
    SetSemFloat(object, smElevation, AddGeoidHeightAt(a.reference));
    SetSemInt(object, smWorkHours, a.workHours);
    SetSemPChar(object, smRunwayList, a.runways);
    SetSemPChar(object, smCallSign, a.towerCallSign);
    SetSemFloat(object, smFrequency, a.towerFrequency / 1e6);
    // The channel depends on the ident: without an ident neither attribute is written.
    if (!RecordText(a.tacanLatin).empty()) {
        SetSemPChar(object, smTacanIdent, a.tacanLatin);
        SetSemPChar(object, smChannel, a.tacanChannel);
    }
}

void TADHPObject::ReadFromMap(HOBJ object, TAdHpRec& a) const {
    a = TAdHpRec{};
    a.mapType = roundHalfEvenInt(mapSemanticCodeDoubleValue(object, smAerodromeType, 1));
    PutText(a, a.codeId, 8, GetSemText(object, smIdent));
    PutText(a, a.icao, 8, GetSemText(object, smLocationIndicator));
    a.workHours = roundHalfEvenInt(mapSemanticCodeDoubleValue(object, smWorkHours, 1));
    a.reference = FirstPointGeo(object);
    if (writesNames(NameOrder)) {
        // Undoes the swap made in WriteSemantics, so that name and nameAlt hold the same language
        // as in the database record and can be compared field by field.
        const bool alternativeFirst = NameOrder == kAlternativeFirst;
        const std::string first = GetSemText(object, smName), second = GetSemText(object, smNameAlt);
        PutText(a, a.name, 48, alternativeFirst ? second : first);
        PutText(a, a.nameAlt, 48, alternativeFirst ? first : second);
    }
    PutText(a, a.runways, 64, GetSemText(object, smRunwayList));
    // The map holds the frequency divided by 1e6, and IsSameAs compares whole numbers exactly.
    // Rounding turns 118.1 back into 118100000 even if the product lands slightly below it; plain
    // truncation could report a false change.
    a.towerFrequency = std::uint32_t(roundHalfEven(mapSemanticCodeDoubleValue(object, smFrequency, 1) * 1e6));
    PutText(a, a.towerCallSign, 56, GetSemText(object, smCallSign));
    // A tower needs both a frequency above zero and a call sign.
    a.hasTower = a.towerFrequency > 0 && !RecordText(a.towerCallSign).empty() ? 1 : 0;
    PutText(a, a.tacanLatin, 4, GetSemText(object, smTacanIdent));
    PutText(a, a.tacanChannel, 4, GetSemText(object, smChannel));
}

bool TADHPObject::IsSameAs(const TAdHpRec& db, const TAdHpRec& map) const {
    if (db.workHours != map.workHours || db.towerFrequency != map.towerFrequency) return false;
    const auto differs = [](const auto& a, const auto& b) {
        // The parameters are references to arrays, so sizeof gives the full field width rather
        // than the size of a pointer.
        return TextDiffers(RecordText(a), RecordText(b), int(sizeof a));
    };
    if (writesNames(NameOrder) && (differs(db.name, map.name) || differs(db.nameAlt, map.nameAlt))) return false;
    if (differs(db.icao, map.icao) || differs(db.runways, map.runways) || differs(db.towerCallSign, map.towerCallSign) ||
        differs(db.tacanLatin, map.tacanLatin) || differs(db.tacanChannel, map.tacanChannel))
        return false;
    return IsNear(db.reference, map.reference, kSameTolerance);
}

// Returns the key of the created or kept object, or 0 if the output is not ready or no object
// could be kept. OutputState tells creation, update and no change apart.
int TADHPObject::OutputAerodrome(const TAdHpRec& aerodrome) {
    OutputState = osUnchanged;
    if (!IsReady()) return 0;
    const T3dPoint& at = aerodrome.reference;
    TIntArray keys;
    if (!FindByDbId(aerodrome.id, ocAerodrome, 0, keys, kLocalPoint)) {
        const TMapObject object = CreateObject(ocAerodrome, kLocalPoint);
        mapAppendPointGeoWGS84(object.get(), at.x, at.y, 0);
        WriteNewStatus(object.get());
        WriteSemantics(object.get(), aerodrome, false);
        OutputState = osCreated;
        return int(mapCommitObject(object.get()));
    }
    const int key = KeepLast(keys);
    if (key == 0) return 0;
    TAdHpRec onMap;
    ReadFromMap(Work(), onMap);
    if (IsSameAs(aerodrome, onMap)) {
        // A match allows the point to be up to 10 metres off, so the exact coordinates can differ
        // while the record counts as the same. The two texts are refreshed, but the point, the
        // status and OutputState stay as they are.
        SetSemText(Work(), smLatitudeText, FormatDms(true, 0, at.x));
        SetSemText(Work(), smLongitudeText, FormatDms(false, 0, at.y));
    } else {
        // The old point goes first, so that the appended one becomes the object's single point
        // instead of a second one.
        mapDeletePointPlane(Work(), 1, 0);
        mapAppendPointGeoWGS84(Work(), at.x, at.y, 0);
        SetSemInt(Work(), StatusSemantic, stChanged);
        WriteSemantics(Work(), aerodrome, false);
        OutputState = osUpdated;
    }
    mapCommitObject(Work());
    return key;
}

// Leaves OutputState untouched, so it still describes the aerodrome written before. A label
// already on the map gets its attributes rewritten without a comparison, and its vector keeps its
// place.
int TADHPObject::OutputAerodromeLabel(const TAdHpRec& aerodrome) {
    if (!IsReady()) return 0;
    TIntArray keys;
    if (!FindByDbId(aerodrome.id, ocAerodromeLabel, 0, keys, kLocalVector)) {
        const TMapObject object = CreateObject(ocAerodromeLabel, kLocalVector);
        AppendLabelVector(object.get(), aerodrome.reference, kLabelLength);
        WriteSemantics(object.get(), aerodrome, true);
        return int(mapCommitObject(object.get()));
    }
    // The key is taken before KeepLast runs, so it is returned even when KeepLast yields 0 and
    // nothing is rewritten.
    const int key = keys.back();
    if (KeepLast(keys) != 0) {
        WriteSemantics(Work(), aerodrome, true);
        mapCommitObject(Work());
    }
    return key;
}
