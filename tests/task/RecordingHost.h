#pragma once
// A host for tests of the task frame: any number of documents, a main window that records every
// message the task sends it, and host task handles for the tasks the plug-in registers. A new
// document shows an aeronautical chart (a map without a file on the program's classifier) unless a
// test gives it a map of its own.

#include "Codec.h"
#include "Host.h"
#include "TaskExports.h"
#include "gevcore.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

struct RecordedMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::int32_t ident = 0;     // of a button record
    QSize imageSize;            // of a button record
    std::string text;           // of a status message or a project to open, UTF-8
};

class TextWindow : public win::Window {
public:
    LRESULT windowProc(UINT, WPARAM, LPARAM) override { return 0; }
};

class RecordingMainWindow : public win::Window {
public:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        RecordedMessage m;
        m.msg = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        if (msg == WM_HOSTADDBUTTON || msg == WM_HOSTBUTTONIMAGE) {
            const auto* record = reinterpret_cast<const TPanelButtonRecord*>(lParam);
            m.ident = record->Ident;
            m.imageSize = static_cast<const QImage*>(record->Bitmap)->size();
        }
        if (msg == WM_HOSTSTATUS && lParam) m.text = win::fromCp1251(reinterpret_cast<const char*>(lParam));
        if (msg == WM_HOSTOPENPROJECT && wParam) m.text = win::fromCp1251(reinterpret_cast<const char*>(wParam));
        messages.push_back(m);
        switch (msg) {
        case WM_HOSTCREATEPANEL: return refusePanels ? 0 : 7;
        case WM_HOSTADDBUTTON: return ++lastButtonId;
        case WM_HOSTPANELWINDOW: return reinterpret_cast<LRESULT>(panelWindow.handle());
        default: return 0;
        }
    }
    std::vector<RecordedMessage> of(UINT msg) const {
        std::vector<RecordedMessage> out;
        for (const auto& m : messages)
            if (m.msg == msg) out.push_back(m);
        return out;
    }

    std::vector<RecordedMessage> messages;
    TextWindow panelWindow;
    int lastButtonId = 100;
    bool refusePanels = false;
};

class RecordingDocument : public gevhost::Document {
public:
    HWND mapWindow() const override { return mMapWindow.handle(); }
    GevMapHandle mapHandle() const override { return map; }
    std::string path() const override { return {}; }
    std::optional<std::string> mapIniName() const override { return std::nullopt; }
    GevRect clientRect() const override { return {0, 0, 640, 480}; }
    GevRect mainClientRect() const override { return {0, 0, 800, 600}; }
    GevPoint pictureOrigin() const override { return mOrigin; }
    void setPictureOrigin(GevPoint origin) override { mOrigin = origin; }
    GevPoint pointer() const override { return {0, 0}; }
    void setPointer(GevPoint) override {}
    void setMessage(const std::string& text) override { messages.push_back(text); }
    void redraw() override {}
    void clearSelect() override {}
    void setViewSelect(bool) override {}

    std::vector<std::string> messages;
    GevMapHandle map = nullptr;

private:
    TextWindow mMapWindow;
    GevPoint mOrigin{0, 0};
};

class RecordingHost : public gevhost::Host {
public:
    RecordingHost() { gevhost::setHost(this); }
    ~RecordingHost() override {
        gevhost::setHost(nullptr);
        if (mChart) mapCloseMap(mChart);
    }

    GevHostTask createTask(GevHostValue, void* task, void*) override {
        tasks.push_back(task);
        return reinterpret_cast<GevHostTask>(tasks.size());
    }
    void quit(GevHostTask task) override { quits.push_back(task); }
    GevHostAction createAction(GevHostTask, void*, int) override { return nullptr; }
    bool closeAction(GevHostTask, int) override { return false; }
    bool destroyAction(GevHostTask, int) override { return false; }
    bool restartAction(GevHostTask, int) override { return false; }
    gevhost::Document* document(GevHostValue value) override {
        for (auto& d : documents)
            if (d.get() == value) return d.get();
        return nullptr;
    }
    std::string userName() const override { return "operator"; }

    // A document window of its own, and task parameters that name this main window.
    GevHostValue newDocument() { return newDocument(aeronauticalChart()); }
    GevHostValue newDocument(GevMapHandle map) {
        documents.push_back(std::make_unique<RecordingDocument>());
        documents.back()->map = map;
        return documents.back().get();
    }
    // One map for every default document, made on first use and closed with the host.
    GevMapHandle aeronauticalChart() {
        if (!mChart) {
            MAPREGISTEREX reg{};
            mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
            mChart = mapCreateTempSiteEx(win::utf8ToCp1251(std::string(QORVELL_HOST_DIR) + "qor.rsc").c_str(), &reg);
        }
        return mChart;
    }
    TTaskParams params(int language, const char* hostFolder) {
        return TTaskParams{language, 0, "/opt/host/help/gevmap.chm", "/tmp/gevmap-test.ini", hostFolder, "gevmap",
                           main.handle(), 0, 0};
    }

    RecordingMainWindow main;
    std::vector<std::unique_ptr<RecordingDocument>> documents;
    std::vector<void*> tasks;
    std::vector<GevHostTask> quits;

private:
    HMAP mChart = nullptr;
};
