// The remembered-password store of the host settings file.

#include "IniFile.h"
#include "uConnect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

class PasswordStore : public ::testing::Test {
protected:
    QTemporaryDir mDir;
    win::IniFile mIni{mDir.filePath("host.ini").toStdString()};
};

TEST_F(PasswordStore, PasswordsUpToThirtyCharactersReadBack) {
    const char* const passwords[] = {"730629", "a", "Пароль с пробелом", "012345678901234567890123456789"};
    for (const char* password : passwords) {
        SCOPED_TRACE(password);
        WriteIniPassword(&mIni, "QVE", "qvepass", password);
        const auto stored = mIni.ReadBytes("QVE", "qvepass");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->size(), 64u);
        EXPECT_EQ(mIni.ReadString("QVE", "qvepass", "").size(), 128u);   // two hexadecimal digits a byte
        if (std::string(password).size() > 3) {
            EXPECT_EQ(stored->find(password), std::string::npos);   // not kept in the clear
        }
        EXPECT_EQ(ReadIniPassword(&mIni, "QVE", "qvepass"), password);
    }
}

TEST_F(PasswordStore, EmptyPasswordIsAnEmptyValue) {
    WriteIniPassword(&mIni, "QVE", "qvepass", "");
    EXPECT_TRUE(mIni.ValueExists("QVE", "qvepass"));
    EXPECT_EQ(mIni.ReadString("QVE", "qvepass", "absent"), "");
    EXPECT_EQ(ReadIniPassword(&mIni, "QVE", "qvepass"), "");
}

TEST_F(PasswordStore, ValuesOfAnotherLengthOrMissingReadEmpty) {
    mIni.WriteString("QVE", "short", "A1B2C3");
    mIni.WriteString("QVE", "long", std::string(130, 'F'));
    mIni.WriteString("QVE", "text", "not hexadecimal");
    for (const char* key : {"short", "long", "text", "absent"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ReadIniPassword(&mIni, "QVE", key), "");
    }
    EXPECT_EQ(ReadIniPassword(nullptr, "QVE", "short"), "");
    WriteIniPassword(nullptr, "QVE", "x", "secret");   // without a settings file nothing happens
}

TEST_F(PasswordStore, LongerPasswordsKeepOnlyThirtyCharacters) {
    const std::string password = "abcdefghijklmnopqrstuvwxyz0123456789";   // 36 characters
    WriteIniPassword(&mIni, "QVE", "qvepass", password);
    const std::string read = ReadIniPassword(&mIni, "QVE", "qvepass");
    EXPECT_EQ(read.size(), 30u);
    EXPECT_EQ(read.substr(0, 29), password.substr(0, 29));
    EXPECT_NE(read, password.substr(0, 30));   // the 30th place holds characters 30 to 36 together
}

// The dialog's password edits start with the mask "********": a password typed into them replaces it.
TEST(PasswordEdit, TypedPasswordReplacesTheMask) {
    TfrmConnect dialog;
    dialog.show();
    for (const char* name : {"edtRolePassword", "edtUserPassword"}) {
        SCOPED_TRACE(name);
        auto* edit = dialog.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->text().toStdString(), "********");
        QFocusEvent entered(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(edit, &entered);
        QApplication::processEvents();
        EXPECT_EQ(edit->selectedText().toStdString(), "********");   // entered: the mask is selected
        edit->setCursorPosition(8);   // even with the caret after it, as a click there leaves it
        for (const char* typed : {"q", "v", "e"}) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
            QApplication::sendEvent(edit, &press);
        }
        EXPECT_EQ(edit->text().toStdString(), "qve");
    }
    // Deleting the mask deletes it whole.
    auto* user = dialog.findChild<QLineEdit*>("edtUserPassword");
    user->setText("********");
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(user, &backspace);
    EXPECT_EQ(user->text().toStdString(), "");
}

} // namespace
