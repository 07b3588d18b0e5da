/*
 * Makes the aerodrome charts by handing the form's requests to one chart generator. PrepareRun
 * must come first: it keeps the run's data and sets up the generator. MakeChart then loads one
 * template, and the chart type found in it picks the maker. The result file name held by the
 * generator tells whether a chart was made.
 */
#include "uAipFormCharts.h"

#include <filesystem>

std::string TAipFormCharts::SetPublicationDate(db::TDateTime date) {
    mChart.SetPublicationDate(date);
    return mChart.AiracText;
}

void TAipFormCharts::ListCharts(TSelectPageAIP& pages, const std::function<void(int percent)>& gauge) {
    mChart.ListCharts(pages, gauge);
}

void TAipFormCharts::PrepareRun(const TAipChartRun& run) {
    mRun = run;
    mChart.DocumentMap = run.document;
    mChart.ClassifierName = run.classifierFile;
    mChart.TargetSite = run.targetSite;
    mChart.SetAuthorTexts(run.texts.authorRu, run.texts.regionRu, run.texts.authorEn, run.texts.regionEn);
    mChart.ReplaceWithoutAsking = run.texts.replaceFiles;
    mChart.SetDirectory(1, run.resultFolder);
    mChart.Graticule = run.graticule ? 1 : 0;
    mChart.Anchor = run.anchor;
    mChart.SetPublicationDate(run.date);
}

// The kinds tell by the result site file whether a chart was made.
void TAipFormCharts::runChartKind() {
    // Types 3 to 6, 8 and 11 need their own data from the run; without it nothing is made and the
    // result name stays empty.
    switch (mChart.ChartType) {
    case 1: case 2: mChart.MakeAreaChart(); break;
    case 3: if (mRun.sid) mChart.MakeProcedureChart(*mRun.sid, mRun.sidSheet); break;
    case 4: if (mRun.star) mChart.MakeProcedureChart(*mRun.star, mRun.starSheet); break;
    case 5: if (mRun.iap) mChart.MakeApproachChart(*mRun.iap, mRun.iapSheet); break;
    case 6: if (mRun.iap) mChart.MakeProcedureChart(*mRun.iap, mRun.iapSheet); break;
    case 7: case 9: case 10: mChart.MakeAerodromeChart(); break;
    case 8: if (mRun.rwy) mChart.MakeObstacleChart(*mRun.rwy); break;
    case 11: if (mRun.runways) mChart.MakeTerrainChart(*mRun.runways); break;
    default: break;
    }
}

std::string TAipFormCharts::MakeChart(const std::string& fileName) {
    const std::filesystem::path file(fileName);
    // Cleared first, or the name left by an earlier chart would be returned as this one's.
    mChart.ResultSiteFile.clear();
    mChart.SetDirectory(0, file.parent_path().string());
    if (!mChart.LoadChartTemplate(file.filename().string())) return {};
    runChartKind();
    return mChart.ResultSiteFile;
}
