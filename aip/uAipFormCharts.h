#pragma once
// The aerodrome output form's chart frames over the chart frame generator: the template list, and
// each template made by the chart kind its type names.

#include "uAipChart.h"
#include "uOutputAipPages.h"

class TAipFormCharts : public TAipChartsPort {
public:
    explicit TAipFormCharts(db::TDataSet* aerodromes) : mChart(aerodromes) {}

    void Bind(db::TPSQLDatabase* connection) override { mChart.SetChartDatabase(connection); }
    void SetDirectory(int kind, const std::string& path) override { mChart.SetDirectory(kind, path); }
    std::string TemplateDirectory() const override { return mChart.TemplateDirectory; }
    std::string SetPublicationDate(db::TDateTime date) override;
    void ListCharts(TSelectPageAIP& pages, const std::function<void(int percent)>& gauge) override;
    void PrepareRun(const TAipChartRun& run) override;
    std::string MakeChart(const std::string& fileName) override;

    TAirportAIPChart& Chart() { return mChart; }

private:
    // Runs the kind of the loaded template's chart type.
    void runChartKind();

    TAirportAIPChart mChart;
    TAipChartRun mRun;
};
