/*
 * Computes evenly spaced channel frequencies for a landing system and lets the operator pick one
 * row of the resulting grid. SelectChannel sets the system type and calls systypeChange, which
 * loads a preset into mSystem, fills the edits and runs the member CalcChannels. That method
 * rereads the edits when the first type is chosen, gets the numbers from the free CalcChannels and
 * fills the grid. Moves in the grid reach grListSelectCell, which keeps the row, counted from 1,
 * for SelectedRow.
 */
#include "dlgChannelList.h"

#include "ui_dlgChannelList.h"

#include "EditMask.h"
#include "GuardedHandler.h"
#include "Seam.h"
#include "uQveUtils.h"
#include "uTaskContext.h"

#include <QHeaderView>
#include <QResizeEvent>

#include <cstdio>
#include <optional>

namespace {

// Marks mSystem as not loaded yet: while Count holds it, resizeEvent leaves the columns alone.
// systemOfEdits caps a typed count at 65534 so that it cannot be mistaken for this value.
constexpr std::uint16_t kNoRowLoaded = 65535;

std::string frequencyText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The number an edit shows, its blanks and mask places left out; none when it is no number.
std::optional<double> numberOf(const QString& text) {
    QString digits = text;
    digits.remove('_').remove(' ');
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

} // namespace

TChannelTable CalcChannels(const TChannelSystem& system) {
    // At least two channels are needed, because the spacing is divided by Count - 1.
    if (system.Count < 2 || system.LlzTo <= system.LlzFrom || system.GpTo <= system.GpFrom)
        return {{}, "Ошибка входных параметров"};
    // Steps per MHz, rounded because 1 / 0.005 need not be exactly 200 in binary. The spacing
    // becomes a whole number of steps: 108 to 112 with 40 channels gives 4 * 200 / 39 = 20.5,
    // taken as 21 steps or 0.105 MHz. The upper bound thus sets the spacing and need not be the
    // last channel's frequency.
    const double d = double(roundHalfEven(1 / system.Step));
    const auto increment = [&](double from, double to) {
        return double(roundHalfEven((to - from) * d / (system.Count - 1))) / d;
    };
    const double incL = increment(system.LlzFrom, system.LlzTo), incG = increment(system.GpFrom, system.GpTo);
    // A range too narrow for its count rounds to zero steps, as 0.01 MHz over 40 channels does
    // (0.05 of a step), and every channel would be the same.
    if (incL <= 0 || incG <= 0) return {{}, "Ошибка диапозона частот"};
    TChannelTable table;
    double fL = system.LlzFrom, fG = system.GpFrom;
    for (int r = 1; r <= system.Count; ++r) {
        table.Channels.push_back({r, frequencyText(fL), frequencyText(fG)});
        // Each sum is put back on the step grid, so that binary errors do not add up along the
        // list.
        fL = double(roundHalfEven((fL + incL) * d)) / d;
        fG = double(roundHalfEven((fG + incG) * d)) / d;
    }
    return table;
}

TfrmChannelList::TfrmChannelList(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmChannelList>()) {
    mUi->setupUi(this);
    mSystem.Count = kNoRowLoaded;
    mUi->grList->setColumnCount(3);
    mUi->grList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mUi->grList->setSelectionMode(QAbstractItemView::SingleSelection);
    mUi->grList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mUi->grList->verticalHeader()->hide();
    connect(mUi->systype, &QComboBox::activated, this, [this] { runGuarded([this] { systypeChange(); }); });
    connect(mUi->btnCalc, &QPushButton::clicked, this, [this] { runGuarded([this] { btnCalcClick(); }); });
    // Qt counts rows from 0 and reports -1 when no cell is current.
    connect(mUi->grList, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { if (row >= 0) grListSelectCell(column, row + 1); });
    connect(mUi->btnOk, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(mUi->btnCancel, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

TfrmChannelList::~TfrmChannelList() = default;

int TfrmChannelList::SelectChannel(int systemType) {
    mUi->grList->setHorizontalHeaderLabels({"Канал", "Частота КРМ", "Частота ГРМ"});
    setColumnWidths(mUi->grList->width(), 68);
    {
        const QSignalBlocker quiet(mUi->systype);
        mUi->systype->setCurrentIndex(systemType == 1 || systemType == 2 ? systemType : 0);
    }
    // Called directly, since setCurrentIndex does not emit activated.
    systypeChange();
    return ui::seam().runModal(*this);
}

std::string TfrmChannelList::CellText(int column, int row) const {
    const QTableWidgetItem* item = mUi->grList->item(row - 1, column);
    return item ? item->text().toStdString() : std::string();
}

// `edit` must be a QLineEdit, as the cast is unchecked. The value picks the mask: 905.44 gets
// three leading digits and shows as 905.440, while 1000 and above get four.
void TfrmChannelList::ShowFrequencyEdit(QWidget* edit, double value) {
    auto* line = static_cast<QLineEdit*>(edit);
    line->setInputMask(QString::fromStdString(dbctrls::qtInputMask(value >= 1000 ? "!9999/000;1;_" : "!999/000;1;_")));
    line->setText(QString::fromStdString(frequencyText(value)));
}

void TfrmChannelList::systypeChange() {
    const int item = mUi->systype->currentIndex();
    const bool other = item == 0;
    for (QWidget* w : {static_cast<QWidget*>(mUi->btnCalc), static_cast<QWidget*>(mUi->llzFrom),
                       static_cast<QWidget*>(mUi->llzTo), static_cast<QWidget*>(mUi->gpFrom),
                       static_cast<QWidget*>(mUi->gpTo), static_cast<QWidget*>(mUi->count)})
        w->setEnabled(other);
    // Loaded before CalcChannels, which for the first type takes Step from here and the rest from
    // the edits filled below. Choosing that type again therefore brings its preset values back.
    mSystem = ChannelSystemTable.at(std::size_t(item < 0 ? 0 : item));
    ShowFrequencyEdit(mUi->llzFrom, mSystem.LlzFrom);
    ShowFrequencyEdit(mUi->llzTo, mSystem.LlzTo);
    ShowFrequencyEdit(mUi->gpFrom, mSystem.GpFrom);
    ShowFrequencyEdit(mUi->gpTo, mSystem.GpTo);
    mUi->count->setText(QString::number(mSystem.Count));
    CalcChannels();
    if (!other) {
        mUi->grList->setHorizontalHeaderLabels({"Канал", "Частота КРМ", "Частота ГРМ"});
        mUi->lblLlz->setText("КРМ диапозон  от");
        mUi->lblGp->setText("ГРМ диапозон  от");
    }
}

// Unreadable edits fall back to 100 and 120 and a count of 2, which gives channels at 100.000 and
// 120.000. A negative count becomes 0, which the calculation then refuses.
TChannelSystem TfrmChannelList::systemOfEdits() const {
    TChannelSystem system = mSystem;
    system.LlzFrom = numberOf(mUi->llzFrom->text()).value_or(100);
    system.GpFrom = numberOf(mUi->gpFrom->text()).value_or(100);
    system.LlzTo = numberOf(mUi->llzTo->text()).value_or(120);
    system.GpTo = numberOf(mUi->gpTo->text()).value_or(120);
    bool ok = false;
    const int count = mUi->count->text().trimmed().toInt(&ok);
    system.Count = std::uint16_t(!ok ? 2 : count < 0 ? 0 : count > 65534 ? 65534 : count);
    return system;
}

void TfrmChannelList::CalcChannels() {
    QTableWidget& grid = *mUi->grList;
    // One blank row stays behind if the values are refused, so CellText then gives empty strings.
    grid.setRowCount(1);
    for (int column = 0; column < 3; ++column) grid.setItem(0, column, new QTableWidgetItem);
    if (mUi->systype->currentIndex() == 0) mSystem = systemOfEdits();
    const TChannelTable table = ::CalcChannels(mSystem);
    if (!table.Error.empty()) {
        ui::messageBox(this, table.Error, ProductTitle.Ru, ui::Icon::None);
        return;
    }
    // Filling the grid must not report selections; the first channel is selected explicitly at the
    // end.
    const QSignalBlocker quiet(grid);
    grid.setRowCount(int(table.Channels.size()));
    for (int r = 0; r < int(table.Channels.size()); ++r) {
        const TChannel& channel = table.Channels[std::size_t(r)];
        grid.setItem(r, 0, new QTableWidgetItem(QString::number(channel.Number)));
        grid.setItem(r, 1, new QTableWidgetItem(QString::fromStdString(channel.Llz)));
        grid.setItem(r, 2, new QTableWidgetItem(QString::fromStdString(channel.Gp)));
    }
    grid.setCurrentCell(0, 0);
    grListSelectCell(0, 1);
}

void TfrmChannelList::btnCalcClick() { CalcChannels(); }

void TfrmChannelList::grListSelectCell(int, int row) {
    char text[64];
    std::snprintf(text, sizeof text, "Выбран %d канал", row);
    mUi->lblSelected->setText(QString::fromUtf8(text));
    mSelectedRow = row;
}

void TfrmChannelList::setColumnWidths(int clientWidth, int margin) {
    mUi->grList->setColumnWidth(0, 60);
    mUi->grList->setColumnWidth(1, (clientWidth - margin) / 2);
    mUi->grList->setColumnWidth(2, (clientWidth - margin) / 2);
}

void TfrmChannelList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (mSystem.Count == kNoRowLoaded) return;
    setColumnWidths(mUi->grList->viewport()->width(), 64);
}
