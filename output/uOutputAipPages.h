#pragma once
// What the aerodrome output form's page of AIP sheets needs of the page generators, which lie in a
// layer above the form: the template list, the folders, the publication date and the making of one
// volume. The AIP production implements it; the start-up sets the two hooks below.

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

// Makes the generators; unset, the form's AIP pages open nothing.
using TAipPagesMaker = std::function<std::unique_ptr<TAipPagesPort>()>;
extern TAipPagesMaker CreateAipPages;
// The folder chooser: caption and start folder; nothing when the operator left without choosing.
using TFolderChooser = std::function<std::optional<std::string>(const std::string& caption, const std::string& start)>;
extern TFolderChooser ChooseAipFolder;
