// The host's main window with the program's own task on the demo chart, as a new user meets it: the
// whole panel in view at 1024 x 768, the title and status line, the task started again after it was
// closed, and Qt's own texts in the task's language.
#include "GevMapProgram.h"
#include "MapFixture.h"
#include "ScriptedHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

// The demo chart and the host's settings in a folder of their own, removed afterwards.
struct DemoFolder {
    DemoFolder() : path(std::filesystem::temp_directory_path() / ("host_window_test_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
        maptest::writeDemoSite((path / "demo.sit").string(), QORVELL_HOST_DIR "qor.rsc");
    }
    ~DemoFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

gevmap::HostOptions demoOptions(const DemoFolder& demo, int language = 2) {
    gevmap::HostOptions options = gevmap::hostOptionsIn(QORVELL_HOST_DIR);
    options.settingsFile = (demo.path / "gevmap.ini").string();
    options.mapFile = (demo.path / "demo.sit").string();
    options.language = language;
    return options;
}

// A host shown at 1024 x 768 with the task started on the demo chart.
struct DemoHost {
    explicit DemoHost(int language = 2) : run(demoOptions(demo, language)) {
        gevmap::GevMapHost& host = run.host();
        host.window().resize(1024, 768);
        host.window().show();
        EXPECT_TRUE(host.openStartMap());
        host.loadPlugin();
        EXPECT_TRUE(host.startTask());
        QApplication::processEvents();
    }
    gevmap::HostWindow& window() { return run.host().window(); }
    int count(const std::string& prefix) const {
        const auto& lines = run.transcript();
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    DemoFolder demo;
    gevmap::ScriptedHost run;
};

TEST(HostWindow, WholePanelIsInViewAt1024x768) {
    DemoHost host;
    gevmap::HostPanel* panel = host.window().panels().at(0);
    const std::vector<QWidget*> buttons = panel->buttonWidgets();
    ASSERT_EQ(buttons.size(), 47u);
    const QRect window = host.window().rect();
    for (QWidget* button : buttons) {
        const QRect shown(button->mapTo(&host.window(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(window.contains(shown)) << shown.x() << "," << shown.y();
    }
    // More than one row, and the map keeps most of the window.
    EXPECT_GT(buttons.back()->mapTo(panel, QPoint(0, 0)).y(), buttons.front()->mapTo(panel, QPoint(0, 0)).y());
    EXPECT_GT(host.window().mapView().height(), 768 / 2);
}

TEST(HostWindow, TitleNamesTheMapAndTheStatusLineThePointer) {
    DemoHost host;
    EXPECT_EQ(host.window().windowTitle().toStdString(), "gevmap - Подготовка документов КВЭ версия 6.8 - demo.sit");
    gevmap::MapView& view = host.window().mapView();
    const QPointF middle(view.width() / 2.0, view.height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, middle, view.mapToGlobal(middle), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    // The demo chart lies about 55° north, 37° east.
    EXPECT_THAT(host.window().position(), testing::MatchesRegex("5[0-9]°[0-5][0-9]'[0-5][0-9]\\.[0-9][0-9]\"N "
                                                                 "0[0-9][0-9]°[0-5][0-9]'[0-5][0-9]\\.[0-9][0-9]\"E"));
}

TEST(HostWindow, TaskClosedAndStartedAgainShowsItsPanel) {
    DemoHost host;
    QAction* start = host.window().findChild<QAction*>("actStartTask");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled());   // while the task runs
    host.run.run("answer YES\npress 0x6A00\n");
    EXPECT_FALSE(host.run.host().hasTask());
    EXPECT_TRUE(host.window().panels().empty());
    ASSERT_TRUE(start->isEnabled());
    host.run.clearTranscript();
    start->trigger();
    EXPECT_TRUE(host.run.host().hasTask());
    EXPECT_EQ(host.count("panel "), 1);
    EXPECT_EQ(host.count("button "), 47);
    EXPECT_EQ(host.count("panel-shown "), 1);
    EXPECT_FALSE(start->isEnabled());
    ASSERT_EQ(host.window().panels().size(), 1u);
    EXPECT_EQ(host.window().panels().at(0)->buttonWidgets().size(), 47u);
}

TEST(HostWindow, QtTextsFollowTheTaskLanguage) {
    for (const auto& [language, yes, no] : {std::tuple{2, "&Да", "&Нет"}, std::tuple{1, "&Yes", "&No"}}) {
        SCOPED_TRACE(language);
        gevmap::useTaskLanguage(language);
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), yes);
        EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), no);
    }
    gevmap::useTaskLanguage(2);
    EXPECT_EQ(QLocale().standaloneMonthName(1).toStdString(), "январь");
}

} // namespace
