// The layouts' edit masks as Qt input masks, and what an editor with one takes.
#include "EditMask.h"

#include <QLineEdit>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

using dbctrls::qtInputMask;

// Checks the translation of the layouts' edit masks into Qt input masks row by row, then how real
// editors behave. The table compares strings without a widget; the second test puts one translated
// mask on a QLineEdit and runs both kinds of number validator directly on sample text.
struct MaskCase {
    const char* name;
    const char* mask;
    const char* qt;
};

// Digits swap between the notations: a required 0 becomes Qt's 9, and an optional 9 becomes Qt's
// 0. The fixed N is escaped because Qt would otherwise read it as a mask character.
constexpr MaskCase kMasks[] = {
    {"latitude, any hemisphere", "00°00'00.00\">!L", "99°99'99.99\">A;_"},
    {"longitude, whole seconds", "000°00'00\">!L", "999°99'99\">A;_"},
    {"hemisphere fixed: the letter stands", "00°00'00\"N", "99°99'99\"\\N;_"},
    {"channel range: optional digits, date separator, blank", "!9999/000;1;_", "0000.999;_"},
    {"own blank character", "!999/000;0; ", "000.999; "},
    {"letters, alphanumerics, any, optional", "LlAaCc#", "AaNnXx#;_"},
    {"case switches", "<ll>LL<>cc", "<aa>AA!xx;_"},
    {"escaped mask character stands as it is", "\\0\\L00", "\\0L99;_"},
    {"space placeholder", "00_00", "99 99;_"},
    {"empty", "", ""},
};

TEST(EditMask, LayoutMasksTranslateToQtMasks) {
    for (const auto& c : kMasks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qtInputMask(c.mask), c.qt);
    }
}

TEST(EditMask, EditorWithTheMaskTakesACoordinateAndNumbersTakeThePoint) {
    QLineEdit edit;
    edit.setInputMask(QString::fromStdString(qtInputMask("00°00'00.00\">!L")));
    // The text lacks the degree, minute and second signs; the mask supplies them, and its > turns
    // n into N.
    edit.setText("554830.25n");
    EXPECT_EQ(edit.text().toStdString(), "55°48'30.25\"N");

    QLineEdit number;
    number.setValidator(dbctrls::numberValidator(true, &number));
    int pos = 0;
    QString typed = "12.5";
    EXPECT_EQ(number.validator()->validate(typed, pos), QValidator::Acceptable);
    typed = "12,5";
    EXPECT_EQ(number.validator()->validate(typed, pos), QValidator::Acceptable);
    typed = "12a";
    EXPECT_EQ(number.validator()->validate(typed, pos), QValidator::Invalid);
    QLineEdit whole;
    whole.setValidator(dbctrls::numberValidator(false, &whole));
    typed = "1.5";
    EXPECT_EQ(whole.validator()->validate(typed, pos), QValidator::Invalid);
}

} // namespace
