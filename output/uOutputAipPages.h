#pragma once
// What the aerodrome output form's pages of AIP sheets and of chart frames need of the generators,
// which lie in a layer above the form: the template lists, the folders, the publication date, the
// making of one volume and of one chart frame. The AIP production implements both; the start-up
// sets the hooks below.

#include "T3dPoint.h"
#include "Variant.h"
#include "gevcore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class TDbPolitical;
namespace db { class TDataSet; class TPSQLDatabase; }

// One page or chart template the operator can choose.
struct TAipPageItem {
    std::string caption;
    std::string fileName;
    std::uint8_t kind = 0;         // 1 GEN, 2 ENR, 3 AD 2, 0 chart
    std::uint8_t pageNumber = 0;   // two digits; 99 for the whole AD 2 document
    std::uint8_t language = 0;     // 0 dual, 1 Russian, 2 English
    std::uint8_t chartType = 0;
    std::uint8_t checked = 0;      // set by the output form: 1 = make this page
};
using TSelectPageAIP = std::vector<TAipPageItem>;

// Volumes of MakeAipPages.
inline constexpr int kVolumeGen = 0, kVolumeEnr = 1, kVolumeAd = 2;

// The texts of page 3 that every page carries, and the replace flag.
struct TAipPageTexts {
    std::string regionRu, regionEn, authorRu, authorEn;
    bool replaceFiles = false;
};

// A template that was not made, with the reason its generator gave.
struct TAipRefusal {
    std::string fileName;
    std::string reason;
};

class TAipPagesPort {
public:
    virtual ~TAipPagesPort() = default;
    // The GEN and ENR generators get the map, its classifier and the border cache; all three the connection.
    virtual void Bind(db::TPSQLDatabase* connection, HMAP map, const std::string& classifierFile,
                      TDbPolitical* borders) = 0;
    // The region the GEN and ENR pages are made for ("GEO_BORDER" id).
    virtual void SetRegion(std::int32_t regionId) = 0;
    // Kind 0 the template folder, 1 the result folder, of the three generators.
    virtual void SetDirectory(int kind, const std::string& path) = 0;
    virtual std::string TemplateDirectory() const = 0;
    virtual std::string ResultDirectory() const = 0;
    // The publication date of the three generators; answers the AIRAC cycle text.
    virtual std::string SetPublicationDate(db::TDateTime date) = 0;
    // The AD 2 templates, then the GEN and ENR templates, of the template folder.
    virtual void ListPages(TSelectPageAIP& pages) = 0;
    // Makes the marked pages of the volume; `code` names the AD 2 files, `aerodromes` is the
    // aerodrome list whose current row the AD 2 pages fill from. Answers the refused templates.
    virtual std::vector<TAipRefusal> MakeAipPages(int volume, const TSelectPageAIP& pages, const TAipPageTexts& texts,
                                                  db::TDateTime date, const std::string& code,
                                                  db::TDataSet* aerodromes, QWidget* owner) = 0;
};

// One run of chart frames: what the form gives the chart generator before its first template.
struct TAipChartRun {
    HMAP document = nullptr;
    std::string classifierFile;
    HSITE targetSite = nullptr;        // null: every chart makes a site file of its own
    TAipPageTexts texts;               // upper-cased; the replace flag
    std::string resultFolder;          // the folder of the document's main map file
    bool graticule = false;
    T3dPoint anchor;                   // plane X, Y of the chart's centre; rotation (degrees) in h
    db::TDateTime date = 0;
    // The procedure tables on the chosen procedure, and the sheet texts typed for them.
    db::TDataSet* sid = nullptr;
    db::TDataSet* star = nullptr;
    db::TDataSet* iap = nullptr;
    std::string sidSheet, starSheet, iapSheet;
    db::TDataSet* rwy = nullptr;       // the aerodrome's runways (obstacle chart)
    db::TDataSet* runways = nullptr;   // its runway directions (terrain chart)
};

// The chart frame generator as the page of chart frames sees it.
class TAipChartsPort {
public:
    virtual ~TAipChartsPort() = default;
    virtual void Bind(db::TPSQLDatabase* connection) = 0;
    // Kind 0 the template folder, 1 the result folder.
    virtual void SetDirectory(int kind, const std::string& path) = 0;
    virtual std::string TemplateDirectory() const = 0;
    // Answers the AIRAC cycle text of the date.
    virtual std::string SetPublicationDate(db::TDateTime date) = 0;
    // The valid chart templates of the template folder; `gauge` gets the progress in percent.
    virtual void ListCharts(TSelectPageAIP& pages, const std::function<void(int percent)>& gauge) = 0;
    virtual void PrepareRun(const TAipChartRun& run) = 0;
    // Makes the chart of one template (full file name) by its chart type; answers the site file it
    // made or drew on, empty when no chart was made.
    virtual std::string MakeChart(const std::string& fileName) = 0;
};

// Makes the generators; unset, the form's AIP pages open nothing.
using TAipPagesMaker = std::function<std::unique_ptr<TAipPagesPort>()>;
extern TAipPagesMaker CreateAipPages;
// Makes the chart frame generator; unset, the form's page of chart frames opens nothing.
// `aerodromes` is the aerodrome list whose current row the charts fill from.
using TAipChartsMaker = std::function<std::unique_ptr<TAipChartsPort>(db::TDataSet* aerodromes)>;
extern TAipChartsMaker CreateAipCharts;
// The folder chooser: caption and start folder; nothing when the operator left without choosing.
using TFolderChooser = std::function<std::optional<std::string>(const std::string& caption, const std::string& start)>;
extern TFolderChooser ChooseAipFolder;
