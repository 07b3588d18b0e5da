#pragma once
// The new-chart dialog: makes one or more chart files on the program's own classifier, as sites of
// the open document, as stand-alone charts in WGS 84, or on a new map sheet, and ties several charts
// together in a map project file that the host is asked to open.

#include "TaskExports.h"
#include "gevcore.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
namespace Ui { class TfrmCreateMap; }

class TfrmCreateMap : public QDialog {
    Q_OBJECT
public:
    // The item indexes of the radio group "Метод создания карты".
    enum Method { kOnOpenMap = 0, kInWgs84 = 1, kUserSheet = 2 };

    explicit TfrmCreateMap(QWidget* parent = nullptr);
    ~TfrmCreateMap() override;

    // Shows the dialog and makes the charts chosen; 1 after "Создать", 2 after "Выход", whether or
    // not charts were made.
    int CreateCharts(const TTaskParams* params);
    // Makes one chart named `name` beside the base map; a site of the working map when there is one.
    void CreateMap(HMAP workingMap, const std::string& name, bool withProjection);
    // The name of chart `index` of the chart kind and class chosen.
    std::string ChartName(int index) const;
    // Takes the classifier's file as the classifier path and shows it.
    void ShowRscName(HRSC classifier);

    const std::string& RscPath() const { return mRscPath; }
    const std::string& BaseMapPath() const { return mBaseMapPath; }

public slots:
    void _qveTypeClick(int kind);
    void _createMethodClick();
    void _SelRscClick();
    void _SelPathClick();
    void _helpClick();

private:
    struct Chart {
        std::string name;
        std::string fileName;   // full path
    };
    struct NamePattern {        // a chart's name is prefix + the kind's name + suffix
        std::string prefix;
        std::string suffix;
    };

    void resetState(const TTaskParams* params);
    void takeDocumentMaps();
    void findDefaultClassifier();
    void setChartKind(int kind);
    int method() const;
    void updateExecuteButton();
    void showBaseMap();
    HMAP makeMapSheet();
    NamePattern askNamePattern();
    std::vector<Chart> chartsToMake(const NamePattern& pattern) const;
    void createCharts(const std::vector<Chart>& charts);
    void createProject(const std::vector<Chart>& charts);
    bool makeChart(HMAP workingMap, const Chart& chart, bool withProjection);
    bool mayWrite(const std::string& fileName);
    std::int32_t scaleOf(HMAP workingMap, std::int32_t registered) const;
    Chart chartNamed(const std::string& name) const;
    // Where new charts go: beside the base map, else in the host's folder, never the current one.
    std::string chartFolder() const;

    std::unique_ptr<Ui::TfrmCreateMap> mUi;
    QButtonGroup* mKinds = nullptr;
    QButtonGroup* mMethods = nullptr;
    TTaskParams mParams{};
    std::string mRscPath;
    std::string mBaseMapPath;
    std::string mDefaultRsc;
    std::string mExtension;
    int mKind = 1;
    int mClass = 0;
};

// The path shortened by the map library to at most 45 characters, trimmed.
std::string ShortPath(const std::string& path);

// A chart name typed by the operator, cleaned of path separators and "..", so that the chart's file
// stays in the chart folder.
std::string CleanChartName(const std::string& name);
