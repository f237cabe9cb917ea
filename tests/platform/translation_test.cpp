// The program's texts in the user's language: the string table's texts
// the user reads and the dialog templates' texts come from the message
// catalogues the build makes (po/), as texts of the program's code page;
// every other text, numbers, and the C locale stay as they are.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "dialog_internal.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "scrnsave_resource.h"
#include "translation.h"
#include "user_internal.h"
#include "windows1252.h"

namespace {

BOOL QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Runs the program in a locale (LANGUAGE picks the catalogue where the
// locale's own language has none), and back in C at the end.
struct TranslationFixture : ::testing::Test {
    void Start(const char *locale, const char *language) {
        setenv("LC_ALL", locale, 1);
        if (language != nullptr)
            setenv("LANGUAGE", language, 1);
        else
            unsetenv("LANGUAGE");
        StartTranslationsIn("zenara", ZENARA_TEST_CATALOGUES);
    }
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
    }
    void TearDown() override {
        ResetUser();
        unsetenv("LANGUAGE");
        unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }
};

std::string Text(UINT id, int size = 1024) {
    std::string buffer(static_cast<size_t>(size), '\0');
    const int n = LoadString(GetProgramInstance(), id, buffer.data(), size);
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

TEST_F(TranslationFixture, TextsTheUserReadsComeInTheLocalesLanguage) {
    // clang-format off
    struct Case {
        const char *locale, *language;
        UINT id;
        const char *want;  // UTF-8
    } cases[] = {
        {"C",           nullptr, IDS_WRONG_PASSWORD, "The password is not correct."},
        {"de_DE.UTF-8", nullptr, IDS_WRONG_PASSWORD, "Das Kennwort ist falsch."},
        {"de_DE.UTF-8", nullptr, IDS_CHANGE_PASSWORD, "Kennwort ändern"},
        {"de_DE.UTF-8", "ru",    IDS_WRONG_PASSWORD, "Неверный пароль."},
        {"de_DE.UTF-8", "fr",    IDS_CHANGE_PASSWORD, "Changer le mot de passe"},
        // A language without a catalogue: the English.
        {"de_DE.UTF-8", "eo",    IDS_WRONG_PASSWORD, "The password is not correct."},
        // What the program reads (a key, a file name) is never translated.
        {"de_DE.UTF-8", nullptr, IDS_PASSWORD_KEY, "PWProtected"},
        {"de_DE.UTF-8", nullptr, IDS_PROFILE_FILE, "control.ini"},
    };
    // clang-format on
    for (const Case &c : cases) {
        Start(c.locale, c.language);
        const std::string got = Text(c.id);
        EXPECT_EQ(Windows1252ToUtf8(got), c.want)
            << c.locale << " " << (c.language ? c.language : "");
        // Where the code page has every letter, the text is its bytes.
        std::string bytes;
        if (Utf8ToWindows1252(c.want, &bytes)) {
            EXPECT_EQ(got, bytes) << c.want;
        }
    }
}

TEST_F(TranslationFixture, ATextCutToItsBufferEndsAtAWholeCharacter) {
    Start("de_DE.UTF-8", "ru");
    // "Неверный пароль.": five bytes a letter; 12 bytes hold two letters.
    const std::string cut = Text(IDS_WRONG_PASSWORD, 12);
    EXPECT_EQ(cut.size(), 10u);
    EXPECT_EQ(Windows1252ToUtf8(cut), "Не");
}

TEST_F(TranslationFixture, NumbersKeepTheirPointInEveryLocale) {
    Start("de_DE.UTF-8", nullptr);
    EXPECT_DOUBLE_EQ(std::strtod("47.5", nullptr), 47.5);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 47.5);
    EXPECT_STREQ(text, "47.5");
}

TEST_F(TranslationFixture, DialogTemplatesTextsComeTranslatedAtLoad) {
    // clang-format off
    struct Case {
        const char *locale, *language;
        const char *caption, *old_label;  // UTF-8
    } cases[] = {
        {"C",           nullptr, "Change Password", "&Old password:"},
        {"de_DE.UTF-8", nullptr, "Kennwort ändern", "&Altes Kennwort:"},
        {"de_DE.UTF-8", "ru",    "Смена пароля",    "&Старый пароль:"},
    };
    // clang-format on
    for (const Case &c : cases) {
        Start(c.locale, c.language);
        HWND dialog = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_CHANGE_PASSWORD),
                                   nullptr, QuietProc);
        ASSERT_NE(dialog, nullptr) << c.locale;
        EXPECT_EQ(Windows1252ToUtf8(dialog->title), c.caption) << c.locale;
        char text[256];
        GetDlgItemText(dialog, IDC_OLD_LABEL, text, sizeof text);
        EXPECT_EQ(Windows1252ToUtf8(text), c.old_label) << c.locale;
        DestroyWindow(dialog);
    }
}

}  // namespace
