/*
 * Makes the GEN, ENR and AD 2 sheets with one generator for each volume. The connection, region,
 * folders and date are passed on to the generators that use them, and this must be done before
 * pages are made. MakeAipPages then picks a generator by volume and loads, fills and saves each
 * checked page. A page that cannot be made is reported with a reason and does not stop the others.
 */
#include "uAipFormPages.h"

#include <array>

namespace {

constexpr int kAllAdSheets = 99;

void giveTexts(TCustomAIP& generator, const TAipPageTexts& texts) {
    generator.SetAuthorTexts(texts.authorRu, texts.regionRu, texts.authorEn, texts.regionEn);
    generator.ReplaceWithoutAsking = texts.replaceFiles;
}

}   // namespace

std::string TAipFormPages::refusalReason(const TCustomAIP& generator, int volume) const {
    // The generator's own message comes first, as it is the most exact. The region is checked
    // next, for GEN and ENR only; mGen can answer for both because SetRegion gives them the same
    // value.
    if (!generator.LastError.empty()) return generator.LastError;
    if (volume != kVolumeAd && mGen.RegionId == 0) return "Не выбран регион";
    return "Страница не заполнена";
}

void TAipFormPages::Bind(db::TPSQLDatabase* connection, HMAP map, const std::string& classifierFile,
                         TDbPolitical* borders) {
    mGen.SetMap(connection, map, classifierFile, borders);
    mEnr.SetMap(connection, map, classifierFile, borders);
    mAd.SetDatabase(connection);
}

void TAipFormPages::SetRegion(std::int32_t regionId) {
    mGen.RegionId = regionId;
    mEnr.RegionId = regionId;
}

void TAipFormPages::SetDirectory(int kind, const std::string& path) {
    for (TCustomAIP* generator : std::array<TCustomAIP*, 3>{&mGen, &mEnr, &mAd}) generator->SetDirectory(kind, path);
}

std::string TAipFormPages::SetPublicationDate(db::TDateTime date) {
    for (TCustomAIP* generator : std::array<TCustomAIP*, 3>{&mGen, &mEnr, &mAd}) generator->SetPublicationDate(date);
    return mAd.AiracText;
}

void TAipFormPages::ListPages(TSelectPageAIP& pages) {
    mAd.ListPages(pages);
    mGen.ListPages(pages, false);
}

std::string TAipFormPages::GenEnrFileName(const char* volume, int pageNumber) {
    // The page number holds section and sheet as two digits, so 24 gives "2.4" after the volume.
    return std::string(volume) + std::to_string(pageNumber / 10) + "." + std::to_string(pageNumber % 10);
}

std::string TAipFormPages::AdFileName(const std::string& code, int pageNumber) {
    // Only the last digit is used, so 25 ends in "_AD2.5". The whole document has to be tested
    // first, or 99 would end in "_AD2.9".
    return pageNumber == kAllAdSheets ? code + "_AD2" : code + "_AD2." + std::to_string(pageNumber % 10);
}

std::vector<TAipRefusal> TAipFormPages::MakeAipPages(int volume, const TSelectPageAIP& pages,
                                                     const TAipPageTexts& texts, db::TDateTime date,
                                                     const std::string& code, db::TDataSet* aerodromes,
                                                     QWidget* owner) {
    std::vector<TAipRefusal> refused;
    // The casts give the three branches one common type, which the conditional operator needs. Any
    // volume other than GEN and ENR goes to the AD generator.
    TCustomAIP& generator = volume == kVolumeGen ? static_cast<TCustomAIP&>(mGen)
                            : volume == kVolumeEnr ? static_cast<TCustomAIP&>(mEnr)
                                                   : static_cast<TCustomAIP&>(mAd);
    giveTexts(generator, texts);
    generator.SetPublicationDate(date);
    // Page kinds are numbered one above the volumes, so pages of other volumes in the same list
    // are passed over.
    const std::uint8_t kind = std::uint8_t(volume + 1);
    for (const TAipPageItem& page : pages) {
        if (!page.checked || page.kind != kind) continue;
        bool made = false;
        if (volume == kVolumeGen) {
            // The order matters: a page is filled only if its template was loaded, and saved only
            // if it was filled.
            made = mGen.LoadPage(page.fileName, 'G') && mGen.MakeGenPage();
            if (made) mGen.SaveDocument(owner, GenEnrFileName("GEN", page.pageNumber));
        } else if (volume == kVolumeEnr) {
            made = mEnr.LoadPage(page.fileName, 'E') && mEnr.MakeEnrPage();
            if (made) mEnr.SaveDocument(owner, GenEnrFileName("ENR", page.pageNumber));
        } else {
            made = mAd.LoadTemplate(page.fileName) && mAd.CheckPageTag('A') && mAd.FillDocument(aerodromes);
            if (made) mAd.SaveDocument(owner, AdFileName(code, page.pageNumber));
        }
        // The reason is taken at once, since the same generator goes on to the next page.
        if (!made) refused.push_back({page.fileName, refusalReason(generator, volume)});
    }
    return refused;
}
