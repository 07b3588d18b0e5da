#pragma once
// The aerodrome output form's AIP sheets over the three page generators: GEN, ENR and AD 2, made
// together when the form first opens its page of AIP sheets.

#include "uAipPages.h"
#include "uOutputAipPages.h"

class TAipFormPages : public TAipPagesPort {
public:
    void Bind(db::TPSQLDatabase* connection, HMAP map, const std::string& classifierFile,
              TDbPolitical* borders) override;
    void SetRegion(std::int32_t regionId) override;
    void SetDirectory(int kind, const std::string& path) override;
    std::string TemplateDirectory() const override { return mAd.TemplateDirectory; }
    std::string ResultDirectory() const override { return mAd.ResultDirectory; }
    std::string SetPublicationDate(db::TDateTime date) override;
    void ListPages(TSelectPageAIP& pages) override;
    std::vector<TAipRefusal> MakeAipPages(int volume, const TSelectPageAIP& pages, const TAipPageTexts& texts,
                                          db::TDateTime date, const std::string& code, db::TDataSet* aerodromes,
                                          QWidget* owner) override;

    // "GEN2.4", "ENR3.1"; "UXAA_AD2.5", and "UXAA_AD2" for the whole document (page 99).
    static std::string GenEnrFileName(const char* volume, int pageNumber);
    static std::string AdFileName(const std::string& code, int pageNumber);

private:
    // The generator's reason; GEN and ENR pages without a region say so.
    std::string refusalReason(const TCustomAIP& generator, int volume) const;

    TGeneralAIP mGen;
    TEnrouteAIP mEnr;
    TAirportAIP mAd;
};
