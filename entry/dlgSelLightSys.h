#pragma once
// Copies a standard lighting scheme onto one runway direction of the current aerodrome. The schemes
// are runways, light systems and light groups of the pseudo-aerodrome '$SYS' (all their rows with
// valid 'N'), the groups given relative to the threshold; applying one replaces the direction's
// light systems by new ones placed from the threshold, the bearing and the runway size.

#include "DataSet.h"
#include "Query.h"
#include "T3dPoint.h"
#include "gevcore.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui { class TdlgLightSystem; }

// The direct geodesic computation: from a point, an azimuth (radians) and a distance (metres) to the
// end point; false when it fails.
using TDirectGeodesic = std::function<bool(double b, double l, double azimuth, double distance, double& b2, double& l2)>;
// The map library's computation on the map (none open: every call fails).
TDirectGeodesic MapDirectGeodesic(HMAP map);

struct TLsGroup {
    T3dPoint Point;   // x, y: the offsets dX, dY until placed, then latitude and longitude in radians
    int Xcnt = 0, Ycnt = 0;
    double Xstep = 0, Ystep = 0;
    db::Variant Symmetry, Intensity, Colour;   // CATALOG ids, null when the scheme gives none
};
struct TLsSystem {
    std::int64_t Id = 0;
    db::Variant Position;   // code_psn_fato_rwy
    bool RunwaySide = false;
    std::string Description;
    std::vector<TLsGroup> Groups;
};
using TLsDump = std::vector<TLsSystem>;

// A scheme group's values as stored, each null or a number.
struct TLsSchemeRow {
    std::optional<double> dX, dY, Xcnt, Ycnt, Xstep, Ystep;
    db::Variant Symmetry, Intensity, Colour;
};
// The group the scheme gives for the runway's strip, the nulls by their defaults.
TLsGroup SchemeGroupOf(const TLsSchemeRow& row, double stripLength, double stripWidth);
// Places every group from the threshold (radians) and the bearing (radians); false, with some
// groups unplaced, when a geodesic computation fails.
bool PlaceLightGroups(TLsDump& dump, double b0, double l0, double bearing, const TDirectGeodesic& direct);

class TdlgLightSystem : public QDialog {
    Q_OBJECT
public:
    explicit TdlgLightSystem(QWidget* parent = nullptr);
    ~TdlgLightSystem() override;

    // Over the data module's aerodrome and runway-direction rows; 0 when there is no direction.
    int ApplyLightScheme(HMAP map);
    void WriteLightSystems();
    void LoadSchemeGroups(TLsDump& list);
    void LightNullGetText(db::TField& sender, std::string& text, bool display);

    double StripLength() const { return mStripLength; }
    double StripWidth() const { return mStripWidth; }
    double Bearing() const { return mBearing; }

private:
    void readTarget();

    std::unique_ptr<Ui::TdlgLightSystem> mUi;
    db::TPSQLQuery mSchemes, mGroups, mQuery;
    std::unique_ptr<db::TDataSource> mSchemeSource, mGroupSource;
    HMAP mMap = nullptr;
    std::int64_t mAerodrome = 0, mDirection = 0;
    double mBearing = 0, mStripLength = 0, mStripWidth = 0, mLat = 0, mLong = 0;
};
