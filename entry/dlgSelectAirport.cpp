/*
 * Lets the user pick an aerodrome from a list that is queried again at each change of the name or
 * code filter. SelectAirport connects the list to the database for the length of one call, runs
 * the dialog and hands back the id of the current row. OnFilterAirport and the scroll handler both
 * keep IcaoCode in step with that row.
 */
#include "dlgSelectAirport.h"

#include "ui_dlgSelectAirport.h"

#include "DBGridEh.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "Seam.h"
#include "uDataModule.h"

namespace {

// An aerodrome without a common or an ICAO code is still listed: a missing code counts as empty.
constexpr const char* kAerodromeSql =
    "SELECT id, code_id, code_icao, txt_name FROM ad_hp WHERE valid <> 'N' "
    "AND COALESCE(code_id, '') || COALESCE(code_icao, '') LIKE :code AND txt_name LIKE :name";

} // namespace

// Prepares fields, SQL and grid without a database, so the dialog can be created before DM exists.
TfrmSelectAdhp::TfrmSelectAdhp(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmSelectAdhp>()) {
    mUi->setupUi(this);
    seladhp.addField("id", db::fkData, db::ftInteger);
    seladhp.addField("code_id", db::fkData, db::ftString);
    seladhp.addField("code_icao", db::fkData, db::ftFixedChar);
    seladhp.addField("txt_name", db::fkData, db::ftString);
    seladhp.setSql(kAerodromeSql);
    seladhp.AfterScroll = {this, &TfrmSelectAdhp::seladhpAfterScroll};

    mUi->_dgAdhp->setColumns({GridColumn("code_id", "Код|Общий"), GridColumn("code_icao", "Код|ИКАО"),
                              GridColumn("txt_name", "Название аэродрома")});
    mUi->_dgAdhp->ReadOnly = true;
    mUi->_dgAdhp->setDataSource(&_seladhp);

    // Both edit boxes share this handler; runGuarded wraps it because the query is run from inside
    // a Qt signal.
    const auto filter = [this] { runGuarded([this] { OnFilterAirport(); }); };
    connect(mUi->_name, &QLineEdit::textChanged, this, filter);
    connect(mUi->_code, &QLineEdit::textChanged, this, filter);
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->btnSelect, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

TfrmSelectAdhp::~TfrmSelectAdhp() = default;

// The database must be set before OnFilterAirport, which otherwise returns at once. The filter
// boxes are not cleared, so text from an earlier call still applies.
bool TfrmSelectAdhp::SelectAirport(db::Variant& id) {
    if (!DM) return false;
    seladhp.setDatabase(&DM->DB);
    struct CallEnd {   // between calls the list has no connection
        db::TPSQLQuery& list;
        ~CallEnd() {
            list.Close();
            list.setDatabase(nullptr);
        }
    } end{seladhp};
    OnFilterAirport();
    // Starts on the caller's aerodrome if the filtered list contains it.
    if (!id.isNull()) seladhp.Locate("id", id);
    const bool chosen = ui::showModal(*this) == ui::mrOk;
    // The id has to be read before the function returns, as the end of the scope closes the list.
    if (chosen && !seladhp.IsEmpty()) id = seladhp.FieldByName("id").Value();
    return chosen;
}

void TfrmSelectAdhp::OnFilterAirport() {
    if (!seladhp.Database()) return;   // outside a call the list has no connection
    // Cleared before the query runs, so a failure to open does not leave the code of a row no
    // longer listed.
    IcaoCode.clear();
    seladhp.Close();
    // An empty box gives "%%", which matches any text. The code is compared with the common and
    // ICAO codes joined together, so one box searches both.
    seladhp.ParamByName("code").setAsString("%" + dbcore::trimmed(mUi->_code->text().toStdString()) + "%");
    seladhp.ParamByName("name").setAsString("%" + dbcore::trimmed(mUi->_name->text().toStdString()) + "%");
    seladhp.Open();
    if (!seladhp.IsEmpty()) IcaoCode = seladhp.FieldByName("code_icao").AsTrimmed();
}

void TfrmSelectAdhp::seladhpAfterScroll(db::TDataSet& dataSet) {
    IcaoCode = dataSet.IsEmpty() ? std::string() : dataSet.FieldByName("code_icao").AsTrimmed();
}
