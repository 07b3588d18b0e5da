/*
 * Turns the window messages a task sends into tool panels, panel buttons and status bar contents,
 * and passes the operator's actions the other way to HostEvents. windowProc unpacks the raw
 * parameters for the private methods, and a message it does not know goes on to queuedMessage. A
 * task has to create a panel first, because adding buttons, placing, showing and removing all need
 * the number that creation returns. mPanels owns the panels, while the map view, labels and
 * progress bar belong to Qt's widget tree. The status widgets also serve as the store that the
 * getters read back.
 */
#include "HostWindow.h"

#include "Codec.h"
#include "ScriptedSeam.h"
#include "Seam.h"

#include <QCloseEvent>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>

namespace gevmap {

namespace {

inline constexpr std::int32_t kStatusText = -1;
inline constexpr std::int32_t kStatusClear = -2;

// Keeps the low 32 bits as a signed number, so a mode of -1 or -2 that was widened to the unsigned
// WPARAM comes back negative, whether it was zero-extended or sign-extended.
int int32Of(WPARAM value) { return static_cast<std::int32_t>(value); }

const char* textOf(std::uintptr_t pointer) { return reinterpret_cast<const char*>(pointer); }

} // namespace

Qt::ToolBarArea toolBarAreaOf(int placement) {
    switch (placement) {
    case 1: return Qt::LeftToolBarArea;
    case 3: return Qt::RightToolBarArea;
    case 4: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
    }
}

// Pads to at least four digits, so 27137 gives "0x6A01". A negative identifier prints as eight
// digits, which with the prefix and the terminator takes 11 of the 16 bytes.
std::string identText(int ident) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(ident));
    return text;
}

HostWindow::HostWindow(HostEvents& events, TranscriptSink say)
    : mEvents(events), mSay(std::move(say)), mMapView(new MapView(*this, events)), mPrompt(new QLabel),
      mStatusText(new QLabel), mProgress(new QProgressBar), mPosition(new QLabel), mSession(new QLabel) {
    setObjectName("gevmap");
    setCentralWidget(mMapView);
    mPrompt->setObjectName("prompt");
    mStatusText->setObjectName("statusText");
    mProgress->setObjectName("progress");
    // Matches the range showStatus clamps to.
    mProgress->setRange(0, 100);
    mProgress->setMaximumWidth(200);
    // Being hidden means that no progress is reported: progress() reads this visibility as its
    // state.
    mProgress->hide();
    // The stretch factors share the spare width one part to the prompt and two to the task's text.
    // Permanent widgets sit to the right and are not covered by temporary status bar messages.
    statusBar()->addWidget(mPrompt, 1);
    statusBar()->addPermanentWidget(mStatusText, 2);
    statusBar()->addPermanentWidget(mProgress);
    mPosition->setObjectName("position");
    mSession->setObjectName("session");
    statusBar()->addPermanentWidget(mPosition);
    statusBar()->addPermanentWidget(mSession);
    addMapMenu();
    addTaskMenu();
    resize(1024, 768);
}

void HostWindow::addMapMenu() {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8("&Карта"));
    menu->setObjectName("mapMenu");
    QAction* open = menu->addAction(QString::fromUtf8("&Открыть карту..."), this, [this] {
        chooseFile("Открыть карту", "Карты (*.sit *.sitx);;Все файлы (*)", &HostEvents::mapChosen);
    });
    open->setObjectName("actOpenMap");
    QAction* project = menu->addAction(QString::fromUtf8("Открыть &проект..."), this, [this] {
        chooseFile("Открыть проект карт", "Проекты карт (*.mpt);;Все файлы (*)", &HostEvents::projectRequested);
    });
    project->setObjectName("actOpenProject");
}

void HostWindow::addTaskMenu() {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8("&Задача"));
    menu->setObjectName("taskMenu");
    mStartTask = menu->addAction(QString::fromUtf8("&Запустить задачу"), this, [this] { mEvents.taskStartRequested(); });
    mStartTask->setObjectName("actStartTask");
    // Stays disabled until offerTaskStart(true) is called.
    mStartTask->setEnabled(false);
}

void HostWindow::offerTaskStart(bool offered) { mStartTask->setEnabled(offered); }

// The dialog comes from the seam, which lets a script answer it in place of the operator. A
// cancelled dialog yields no file and raises no event.
void HostWindow::chooseFile(const char* title, const char* filter, void (HostEvents::*chosen)(const std::string&)) {
    const auto file = ui::seam().openFileName(this, ui::FileDialog{title, filter, {}, {}});
    if (file) (mEvents.*chosen)(*file);
}

// The panels go first: each unregisters its window while the main window still exists.
HostWindow::~HostWindow() { mPanels.clear(); }

QWidget* HostWindow::widget() const { return const_cast<HostWindow*>(this); }

void HostWindow::say(const std::string& line) const {
    if (mSay) mSay(line);
}

// The result depends on the message: creating a panel or button returns its new number, with 0 for
// a refused button, a panel message gets its lParam back, and a status message returns 1. Panel
// numbers and status modes travel in wParam, records and texts mostly in lParam.
LRESULT HostWindow::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_HOSTCREATEPANEL: return createPanel();
    case WM_HOSTADDBUTTON: return addButton(int32Of(wParam), reinterpret_cast<const TPanelButtonRecord*>(lParam));
    case WM_HOSTPANELMESSAGE: return lParam;
    case WM_HOSTPLACEPANEL: placePanel(int32Of(wParam), reinterpret_cast<const TPanelPlacement*>(lParam)); return 0;
    case WM_HOSTBUTTONIMAGE: {
        const auto* record = reinterpret_cast<const TPanelButtonRecord*>(lParam);
        if (HostPanel* p = panel(int32Of(wParam)); p && record)
            p->changeImage(record->Ident, static_cast<const QImage*>(record->Bitmap));
        return 0;
    }
    case WM_HOSTPANELWINDOW: {
        HostPanel* p = panel(int32Of(wParam));
        return p ? reinterpret_cast<LRESULT>(p->handle()) : 0;
    }
    case WM_HOSTSHOWPANEL: showPanel(int32Of(wParam), lParam != 0); return 0;
    case WM_HOSTREMOVEPANEL: removePanel(int32Of(wParam)); return 0;
    // The text arrives as Windows-1251 bytes and is converted to UTF-8 here, so the methods behind
    // this point handle one encoding. A null pointer counts as an empty text.
    case WM_HOSTSTATUS: showStatus(int32Of(wParam), lParam ? win::fromCp1251(textOf(lParam)) : std::string()); return 1;
    case WM_HOSTBUTTONSTATE: setButtonPressed(int32Of(wParam), lParam != 0); return 0;
    case WM_HOSTOPENPROJECT: mEvents.projectRequested(win::fromCp1251(textOf(wParam))); return 0;
    default: return mEvents.queuedMessage(msg, wParam, lParam);
    }
}

// Numbers start at 1, so 0 finds nothing. Callers have to handle the null result, since a task may
// still name a panel it has removed.
HostPanel* HostWindow::panel(int id) const {
    for (const auto& p : mPanels)
        if (p->id() == id) return p.get();
    return nullptr;
}

std::vector<HostPanel*> HostWindow::panels() const {
    std::vector<HostPanel*> all;
    for (const auto& p : mPanels) all.push_back(p.get());
    return all;
}

// If two panels carry the same identifier, the panel created earlier answers. setButtonPressed
// differs: it passes the state to every panel.
const HostPanel::Button* HostWindow::button(int ident) const {
    for (const auto& p : mPanels)
        if (const HostPanel::Button* b = p->button(ident)) return b;
    return nullptr;
}

// `state` runs while the panels and their buttons are being iterated, so it must not add or remove
// any. Separators carry the identifier -1 and are passed over.
void HostWindow::refreshButtons(const std::function<std::pair<bool, std::string>(int ident)>& state) {
    for (const auto& p : mPanels)
        for (const HostPanel::Button& b : p->buttons())
            if (b.ident != -1) {
                const auto [enabled, name] = state(b.ident);
                p->setButtonState(b.ident, enabled, name);
            }
}

LRESULT HostWindow::createPanel() {
    const int id = ++mLastPanelId;
    // The callbacks capture the number by value, as the local variable is gone when they run.
    auto p = std::make_unique<HostPanel>(
        id, [this, id](const std::string& title) { say("panel " + std::to_string(id) + " " + ui::quoted(title)); },
        [this] { mEvents.panelEntered(); });
    QObject::connect(p.get(), &QWidget::customContextMenuRequested, this, [this, id](const QPoint& at) {
        // Looks the panel up again by number instead of keeping a pointer, so a panel no longer in
        // the list raises no event.
        if (HostPanel* shown = panel(id)) mEvents.panelRightClicked(id, shown->mapToGlobal(at));
    });
    // The top area is provisional; placePanel moves the panel to the side the task asks for.
    addToolBar(Qt::TopToolBarArea, p.get());
    p->hide();   // until the task has filled and placed it
    mPanels.push_back(std::move(p));
    return id;
}

// Buttons and separators of all panels draw on one counter: a button, a separator and a button on
// another panel get 1, 2 and 3. A refused call returns before the counter moves, so it leaves no
// gap.
LRESULT HostWindow::addButton(int panelId, const TPanelButtonRecord* record) {
    HostPanel* p = panel(panelId);
    if (!p || !record) return 0;
    const int hostId = ++mLastButtonId;
    if (record->Ident == -1) {
        p->addSeparator(hostId);
        say("button " + std::to_string(hostId) + " separator");
        return hostId;
    }
    const auto* image = static_cast<const QImage*>(record->Bitmap);
    // Copied out of the record so that the press handler does not depend on the sender's memory
    // later.
    const int ident = record->Ident;
    p->addButton(hostId, ident, image, [this, ident] { mEvents.buttonPressed(ident); });
    const QSize size = imageSize(image);
    say("button " + std::to_string(hostId) + " " + identText(ident) + " " + std::to_string(size.width()) + "x" +
        std::to_string(size.height()));
    return hostId;
}

// The placement is stored before the tool bar moves, and the window is fitted last, when the panel
// is already in its new area.
void HostWindow::placePanel(int panelId, const TPanelPlacement* placement) {
    HostPanel* p = panel(panelId);
    if (!p || !placement) return;
    p->setPlacement(*placement);
    addToolBar(toolBarAreaOf(placement->Placement), p);   // moves a panel the window already holds
    p->fitWindow();
}

void HostWindow::showPanel(int panelId, bool shown) {
    HostPanel* p = panel(panelId);
    if (!p) return;
    p->setVisible(shown);
    // Hiding a panel leaves no transcript line.
    if (shown) say("panel-shown " + std::to_string(panelId));
}

void HostWindow::removePanel(int panelId) {
    const auto it = std::find_if(mPanels.begin(), mPanels.end(), [&](const auto& p) { return p->id() == panelId; });
    if (it == mPanels.end()) return;
    // removeToolBar takes the panel out of the layout without deleting it; the erase that follows
    // destroys it, because mPanels is the owner.
    removeToolBar(it->get());
    mPanels.erase(it);
    say("panel-removed " + std::to_string(panelId));
}

// The special modes are tested before the rest is taken as a percentage. Clearing ignores the text
// and leaves the session label alone.
void HostWindow::showStatus(std::int32_t mode, const std::string& text) {
    if (mode == kHostStatusSession) {
        setSession(text);
        return;
    }
    if (mode == kStatusClear) {
        mStatusText->clear();
        mProgress->hide();
        say("status-clear");
        return;
    }
    mStatusText->setText(QString::fromStdString(text));
    if (mode == kStatusText) {
        mProgress->hide();
        say("status " + ui::quoted(text));
        return;
    }
    // The bar is clamped but the transcript keeps the number as sent: mode 140 fills the bar to
    // 100 and is written as "progress 140".
    mProgress->setValue(std::clamp(mode, 0, 100));
    mProgress->show();
    say("progress " + std::to_string(mode) + " " + ui::quoted(text));
}

void HostWindow::setButtonPressed(int ident, bool pressed) {
    for (const auto& p : mPanels) p->setPressed(ident, pressed);
}

void HostWindow::setPosition(const std::string& text) { mPosition->setText(QString::fromStdString(text)); }

std::string HostWindow::position() const { return mPosition->text().toStdString(); }

std::string HostWindow::session() const { return mSession->text().toStdString(); }

void HostWindow::setSession(const std::string& text) {
    // A task may repeat its session as often as it likes; an unchanged text adds no transcript
    // line.
    if (session() == text) return;
    mSession->setText(QString::fromStdString(text));
    say("session " + ui::quoted(text));
}

void HostWindow::setPrompt(const std::string& text) { mPrompt->setText(QString::fromStdString(text)); }

std::string HostWindow::prompt() const { return mPrompt->text().toStdString(); }

std::string HostWindow::statusText() const { return mStatusText->text().toStdString(); }

std::optional<int> HostWindow::progress() const {
    // isVisibleTo asks whether the bar would show if this window were shown. isVisible would be
    // false for a window that is not on screen, and a running progress would then go unreported.
    return mProgress->isVisibleTo(this) ? std::optional<int>(mProgress->value())
                                                                 : std::nullopt;
}

void HostWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The event comes on losing activation as well, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) mEvents.windowActivated();
}

void HostWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    for (const auto& p : mPanels) p->fitWindow();
}

void HostWindow::closeEvent(QCloseEvent* event) {
    // The listener hears of the closing while the window still exists; it has no way to refuse, as
    // the event is accepted afterwards.
    mEvents.windowClosing();
    event->accept();
}

// The panels belong to the task: the operator cannot hide them from a context menu.
QMenu* HostWindow::createPopupMenu() { return nullptr; }

} // namespace gevmap
