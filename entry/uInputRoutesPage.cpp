// The routes page of the general entry form.

#include "uInputForm.h"

#include "ui_uInputForm.h"

#include "GuardedHandler.h"
#include "InputRoutes.h"
#include "RegionCache.h"
#include "Table.h"
#include "uDataModule.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kNewRouteUpperM = 50000, kNewRouteLowerM = 0;
}

void TfrmInput::bindRoutesPage() {
    mHooks[ipRoutes].AddRow = [this] { newSegment(); };
    connect(mUi->_addENR, &QPushButton::clicked, this, [this] { runGuarded([this] { _addENRClick(); }); });
}

// A new route takes the route filter's text as its designator.
void TfrmInput::_addENRClick() {
    db::TPSQLTable& routes = DM->I_ENROUTE;
    routes.Insert();
    routes.FieldByName("txt_desig").setAsString(DM->ToDbCharset(mUi->_EnrFilter->text().toStdString()));
    routes.FieldByName("data_wef").setAsDateTime(DM->WorkingDate);
    routes.FieldByName("data_til").setAsDateTime(db::encodeDate(2999, 12, 31));
    routes.FieldByName("val_upper_m").setAsInteger(kNewRouteUpperM);
    routes.FieldByName("val_lower_m").setAsInteger(kNewRouteLowerM);
    routes.Post();
    UpdatePageButtons();
}

// A new segment after the route's last one, in its region.
void TfrmInput::newSegment() {
    db::TPSQLTable& segments = DM->I_RTESEG;
    std::optional<std::int32_t> lastRegion;
    if (!segments.IsEmpty()) {
        segments.Last();
        const db::TField& border = segments.FieldByName("border");
        if (!border.IsNull()) lastRegion = border.AsInteger();
    }
    const db::Variant defaultRegion = RegionIdByCode("UU");
    const std::int32_t region =
        NewSegmentRegion(lastRegion, DM->CurrentRegion, defaultRegion.isNull() ? 0 : std::int32_t(defaultRegion.toInt64()));
    const int seqnr = segments.RecordCount() + 1;
    segments.Append();
    if (region != 0) segments.FieldByName("border").setAsInteger(region);
    segments.FieldByName("seqnr").setAsInteger(seqnr);
    const int conventional = DomainId("CONV", KeptList("CODE_TYPE_RTE"));
    if (conventional >= 0) segments.FieldByName("code_type").setAsInteger(conventional);
    segments.Post();
}
