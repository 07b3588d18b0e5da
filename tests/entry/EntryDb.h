#pragma once
// The demo database with the data module's code lists and regions loaded, as the entry dialogs find
// them once an operator has connected; the forms of a test are driven by name through the seam.

#include "DemoDb.h"
#include "FormDriver.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace entrytest {

class EntryDbTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        if (IsSkipped()) return;
        dm().OpenLookups("UX");
    }
    void TearDown() override {
        closeForms();   // the forms' controls are bound to the module's data sources
        DemoDbTest::TearDown();
    }
    virtual void closeForms() {}
    // The values of one column over the rows of a dataset.
    static std::set<std::string> valuesOf(db::TDataSet& dataSet, const char* field) {
        std::set<std::string> values;
        for (int row = 0; row < dataSet.RecordCount(); ++row) {
            const db::TDataSet::ActiveRecord at(dataSet, row);
            values.insert(dataSet.FieldByName(field).AsTrimmed());
        }
        return values;
    }
    // Clicks the button that closes the form and answers the form's result.
    static int closeWith(QDialog& form, const char* button) {
        ui::clickControl(form, button);
        return form.result();
    }
    template <class T>
    static T& control(QWidget& form, const char* name) {
        T* w = form.findChild<T*>(name);
        if (!w) throw std::runtime_error(std::string("no control ") + name);
        return *w;
    }
};

} // namespace entrytest
