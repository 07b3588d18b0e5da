/*
 * Turns the tool bar's actions into the button table the host works with, and supplies the button
 * pictures in two sizes. BuildTaskPanel copies each action into a TTaskButton, and SetButtonSize
 * later walks the shared TaskPanel and sends the host one picture per entry. The popup menu item
 * switches between the sizes through the same function.
 */
#include "frmPanels.h"

#include "ui_frmPanels.h"

#include "ButtonArt.h"
#include "Codec.h"
#include "TaskExports.h"
#include "uGevtask.h"
#include "uQveTask.h"

#include <QMenu>
#include <QToolBar>

TTaskPanel TaskPanel;

namespace {

std::string limited(const QString& text) { return win::utf8Left(text.toStdString(), kMaxNameLength); }

// A hidden action reads as disabled whatever its own state; shown for a moment, it tells that state.
bool enabledState(QAction& action) {
    if (action.isVisible()) return action.isEnabled();
    action.setVisible(true);
    const bool enabled = action.isEnabled();
    action.setVisible(false);
    return enabled;
}

TTaskButton entryOf(QAction& action) {
    TTaskButton entry;
    if (action.isSeparator()) {
        entry.CommandIdent = -1;
        entry.ImageIndex = -1;
        entry.Visible = 1;
        return entry;
    }
    entry.CommandIdent = kCommandBase + action.property("tag").toInt();
    entry.HostId = entry.CommandIdent;
    entry.ImageIndex = action.property("imageIndex").toInt();
    entry.Enabled = enabledState(action) ? 1 : 0;
    // An action without a tool tip of its own reports its text instead, so equal strings mean that
    // there is no Russian name.
    entry.NameRu = limited(action.toolTip() == action.text() ? QString() : action.toolTip());
    entry.NameEn = limited(action.text());
    entry.Visible = action.isVisible() ? 1 : 0;
    return entry;
}

} // namespace

// Entries are appended, so a table that is to be rebuilt has to go through ClearTaskPanel first.
void BuildTaskPanel(const QToolBar& toolbar, TTaskPanel& table, const std::string& titleRu, const std::string& titleEn) {
    table.TitleRu = win::utf8Left(titleRu, kMaxNameLength);
    table.TitleEn = win::utf8Left(titleEn, kMaxNameLength);
    for (QAction* action : toolbar.actions()) table.Buttons.push_back(entryOf(*action));
}

FoundTaskButton FindTaskButton(const TTaskPanel& table, int ident, int index) {
    for (std::size_t i = 0; i < table.Buttons.size(); ++i)
        if (table.Buttons[i].CommandIdent == ident) return {static_cast<int>(i), table.Buttons[i]};
    // When nothing matches, the caller gets its own index back with a blank entry.
    return {index, TTaskButton{}};
}

void ClearTaskPanel(TTaskPanel& table) { table = TTaskPanel{}; }

void SetButtonSize(TGevTask* task, int small) {
    if (!task || !frmPanel) return;
    const ui::ImageList& images = small == 1 ? frmPanel->Img28x28() : frmPanel->Img40x32();
    TaskPanel.LargeButtons = static_cast<std::uint8_t>(1 - small);
    for (const TTaskButton& entry : TaskPanel.Buttons) {
        const QImage bitmap = entry.CommandIdent != -1 ? images.Draw(entry.ImageIndex) : images.Draw(-1);
        // The record and its picture live for one pass of the loop, so the receiver cannot keep
        // these pointers.
        TPanelButtonRecord record{entry.CommandIdent, &bitmap, 0};
        task->SendToMainWindow(WM_HOSTBUTTONIMAGE, static_cast<WPARAM>(TaskPanel.PanelId),
                               reinterpret_cast<LPARAM>(&record));
    }
}

TfrmPanel::TfrmPanel(QWidget* parent) : QWidget(parent), mUi(std::make_unique<Ui::TfrmPanel>()) {
    mUi->setupUi(this);
    // Pictures are added in index order to both lists, so one ImageIndex fits either size.
    for (int i = 0; i < kButtonImageCount; ++i) {
        mImg28x28.Add(DrawButtonImage(i, mImg28x28.Width(), mImg28x28.Height()));
        mImg40x32.Add(DrawButtonImage(i, mImg40x32.Width(), mImg40x32.Height()));
    }
    mPopupMenu = new QMenu(this);
    mPopupMenu->setObjectName("PopupMenu");
    mLargeButtonsItem = mPopupMenu->addAction("Большие кнопки");
    mLargeButtonsItem->setCheckable(true);
    // The handler turns the tick over itself, after reading it.
    connect(mLargeButtonsItem, &QAction::triggered, this, [this] {
        // Qt has already flipped the tick when triggered arrives, so it is put back first. From a
        // ticked item: Qt clears it, this line restores it, the handler reads 1 and sends small
        // pictures, then clears the tick.
        mLargeButtonsItem->setChecked(!mLargeButtonsItem->isChecked());
        ChangeButtonSizeClick();
    });
}

TfrmPanel::~TfrmPanel() = default;

QToolBar* TfrmPanel::gev28x28() const { return mUi->gev28x28; }

void TfrmPanel::ChangeButtonSizeClick() {
    SetButtonSize(CurrentTask, mLargeButtonsItem->isChecked() ? 1 : 0);
    mLargeButtonsItem->setChecked(!mLargeButtonsItem->isChecked());
}
