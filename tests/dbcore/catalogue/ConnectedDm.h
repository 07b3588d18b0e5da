#pragma once
// The demo database with the data module connected and its lookups open in region UX, as the
// program has it once the operator has logged in.

#include "DemoDb.h"

namespace cattest {

class ConnectedDmTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        if (IsSkipped()) return;
        dm().OpenLookups("UX");
    }
};

} // namespace cattest
