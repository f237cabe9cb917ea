// Password protection of the screen-saver library: the stored hash and its
// file, right and wrong passwords, damaged hash lines, the change-password
// dialog, and the prompt over a protected saver with its waits.
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "dialog_internal.h"
#include "kernel.h"
#include "password.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "scrnsave.h"
#include "scrnsave_resource.h"
#include "user_internal.h"

namespace {

constexpr const char *kSection = "[Screen Saver.Zenara]\n";

std::string HashLine(const std::string &file) {
    const size_t at = file.find("PasswordHash=");
    if (at == std::string::npos) return "";
    return file.substr(at + 13, file.find('\n', at) - at - 13);
}

struct PasswordTest : ::testing::Test {
    ScopedConfigFolder config;
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
        ResetScreenSaverPassword();
    }
    void TearDown() override {
        SetModalDialogDriver(nullptr);
        ResetScreenSaverPassword();
        ResetUser();
    }
};

TEST_F(PasswordTest, OnlyASaltedYescryptHashIsStoredInAnOwnerOnlyFile) {
    config.Put("control.ini", std::string(kSection) + "PWProtected=1\n");
    chmod(config.Path("control.ini").c_str(), 0644);
    ASSERT_TRUE(SetScreenSaverPassword("open sesame"));
    const std::string file = config.Get("control.ini");
    const std::string hash = HashLine(file);
    EXPECT_TRUE(std::regex_match(
        hash, std::regex(R"(\$y\$[./0-9A-Za-z]+\$[./0-9A-Za-z]+\$[./0-9A-Za-z]{43})")))
        << hash;
    EXPECT_EQ(file.find("sesame"), std::string::npos);
    EXPECT_NE(file.find("PWProtected=1"), std::string::npos) << "the rest is kept";
    struct stat st;
    ASSERT_EQ(stat(config.Path("control.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The same password again: another salt, another hash.
    ASSERT_TRUE(SetScreenSaverPassword("open sesame"));
    EXPECT_NE(HashLine(config.Get("control.ini")), hash);

    // No file yet: it is made owner-only from the start.
    ScopedConfigFolder fresh;
    ASSERT_TRUE(SetScreenSaverPassword("x"));
    ASSERT_EQ(stat(fresh.Path("control.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PasswordTest, OnlyTheRightPasswordMatches) {
    EXPECT_FALSE(ScreenSaverPasswordSet());
    EXPECT_FALSE(CheckScreenSaverPassword("")) << "nothing matches when none is set";
    ASSERT_TRUE(SetScreenSaverPassword("S\xc3\xa9same 42"));
    EXPECT_TRUE(ScreenSaverPasswordSet());
    struct Case {
        const char *typed;
        bool right;
    } cases[] = {
        {"S\xc3\xa9same 42", true},
        {"s\xc3\xa9same 42", false},
        {"S\xc3\xa9same 4", false},
        {"S\xc3\xa9same 422", false},
        {"", false},
        {"S?same 42", false},
        {nullptr, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckScreenSaverPassword(c.typed), c.right) << (c.typed ? c.typed : "(null)");
    // An empty password removes it.
    ASSERT_TRUE(SetScreenSaverPassword(""));
    EXPECT_FALSE(ScreenSaverPasswordSet());
    EXPECT_EQ(config.Get("control.ini").find("PasswordHash"), std::string::npos);
}

TEST_F(PasswordTest, ADamagedHashMeansNoPasswordAndIsSaidOnce) {
    ASSERT_TRUE(SetScreenSaverPassword("right"));
    const std::string good = HashLine(config.Get("control.ini"));
    const std::string cases[] = {
        "$y$",
        good.substr(0, good.size() - 20),  // cut short
        "$1$abcdefgh$0123456789abcdef012345",
        "plain text",
        "$y$j9T$salt$" + std::string(43, '!'),
        "$y$\x01\x02$ab$cd",
        good + "$",
    };
    for (const std::string &line : cases) {
        ResetScreenSaverPassword();
        config.Put("control.ini",
                   std::string(kSection) + "PWProtected=1\nPasswordHash=" + line + "\n");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ScreenSaverPasswordSet()) << line;
        EXPECT_FALSE(CheckScreenSaverPassword("right")) << line;
        EXPECT_FALSE(ScreenSaverPasswordSet()) << line;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("damaged; no password is set"), std::string::npos) << line;
        EXPECT_EQ(said.find("damaged"), said.rfind("damaged")) << "said once: " << said;
        if (line.size() > 4) {
            EXPECT_EQ(said.find(line), std::string::npos) << "never the hash";
        }
    }
}

// The change-password dialog, driven through its modal loop.
struct Change {
    const char *old_password, *fresh, *again;
};
Change g_change;
std::vector<std::string> g_said;  // message boxes' texts
bool g_old_enabled = false;
bool g_filled = false;  // the change dialog has been filled in once

bool ChangeDriver(HWND dialog) {
    if (dialog->title == "Change Password" && GetDlgItem(dialog, IDC_NEW_PASSWORD) != nullptr) {
        if (g_filled) {  // already tried: give up
            DialogKey(dialog, VK_ESCAPE, 0);
            return true;
        }
        g_filled = true;
        g_old_enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_OLD_PASSWORD)) != FALSE;
        SetDlgItemText(dialog, IDC_OLD_PASSWORD, g_change.old_password);
        SetDlgItemText(dialog, IDC_NEW_PASSWORD, g_change.fresh);
        SetDlgItemText(dialog, IDC_AGAIN_PASSWORD, g_change.again);
        DialogClick(dialog, IDOK);
        return true;
    }
    char text[256];
    GetDlgItemText(dialog, 0xFFFF, text, sizeof text);
    g_said.push_back(text);
    DialogClick(dialog, IDOK);
    return true;
}

TEST_F(PasswordTest, ChangePasswordDialogAsksForTheOldOneAndTheNewOneTwice) {
    SetModalDialogDriver(ChangeDriver);
    struct Case {
        Change typed;
        bool old_asked;
        int result;
        const char *said;       // message box text, or ""
        const char *now_right;  // the password that matches afterwards ("": none set)
    } cases[] = {
        {{"", "first", "frist"}, false, 0, "The passwords you typed do not match.", ""},
        {{"", "first", "first"}, false, 1, "", "first"},
        {{"wrong", "second", "second"}, true, 0, "The password is not correct.", "first"},
        {{"first", "second", "second"}, true, 1, "", "second"},
        {{"second", "", ""}, true, 1, "", ""},  // removed
    };
    for (const Case &c : cases) {
        g_change = c.typed;
        g_said.clear();
        g_filled = false;
        const int result = DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_CHANGE_PASSWORD),
                                     nullptr, DLGCHANGEPASSWORD);
        EXPECT_EQ(result, c.result) << c.typed.fresh;
        EXPECT_EQ(g_old_enabled, c.old_asked) << c.typed.fresh;
        EXPECT_EQ(g_said, c.said[0] ? std::vector<std::string>{c.said} : std::vector<std::string>{})
            << c.typed.fresh;
        if (c.now_right[0] != '\0') {
            EXPECT_TRUE(CheckScreenSaverPassword(c.now_right)) << c.now_right;
        } else {
            EXPECT_FALSE(ScreenSaverPasswordSet());
        }
        EXPECT_EQ(config.Get("control.ini").find(c.typed.fresh[0] ? c.typed.fresh : "\x01"),
                  std::string::npos);
    }
}

// A saver window whose procedure is the default one.
LRESULT SaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefScreenSaverProc(window, message, wparam, lparam);
}

struct PromptTest : PasswordTest {
    HWND saver = nullptr;
    void SetUp() override {
        PasswordTest::SetUp();
        UseFakeClock(1700000000);
        saver = CreateWindow("WindowsScreenSaverClass", "Zenara", WS_POPUP, 0, 0, 800, 600, nullptr,
                             SaverProc);
        PumpMessages();
    }
    void Key() {
        QueueInputMessage(saver, WM_KEYDOWN, 'A', 0);
        PumpMessages();
    }
    void Wait(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 100) {
            AdvanceFakeClock(100);
            PumpMessages();
        }
    }
    void Type(const char *password) {
        HWND prompt = ScreenSaverPasswordPrompt();
        ASSERT_NE(prompt, nullptr);
        DialogType(prompt, password);
        DialogKey(prompt, VK_RETURN, 0);
        PumpMessages();
    }
    bool Ended() { return !IsWindow(saver); }
};

TEST_F(PromptTest, AProtectedSaverEndsOnlyAfterTheRightPassword) {
    config.Put("control.ini", std::string(kSection) + "PWProtected=1\n");
    ASSERT_TRUE(SetScreenSaverPassword("sesame"));
    Key();
    ASSERT_FALSE(Ended()) << "a key brings up the prompt instead";
    HWND prompt = ScreenSaverPasswordPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->owner, saver);
    QueueInputMessage(saver, WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
    QueueInputMessage(saver, WM_LBUTTONDOWN, 0, MAKELPARAM(400, 300));
    PumpMessages();
    EXPECT_EQ(ScreenSaverPasswordPrompt(), prompt) << "more input keeps the one prompt";

    // Wrong: the notice, for a wait that doubles with each failure.
    for (uint32_t wait_ms : {2000u, 4000u, 8000u}) {
        Type("sesam");
        EXPECT_FALSE(Ended());
        EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
        HWND notice = ScreenSaverPasswordNotice();
        ASSERT_NE(notice, nullptr);
        char text[80];
        GetDlgItemText(notice, IDC_NOTICE_TEXT, text, sizeof text);
        EXPECT_STREQ(text, "The password is not correct.");
        Key();
        EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr) << "no prompt during the wait";
        Wait(wait_ms - 200);
        EXPECT_NE(ScreenSaverPasswordNotice(), nullptr) << wait_ms;
        Wait(300);
        EXPECT_EQ(ScreenSaverPasswordNotice(), nullptr) << wait_ms;
        Key();
    }
    // The prompt goes by itself after 30 s without typing; typing keeps it.
    Wait(20000);
    DialogType(ScreenSaverPasswordPrompt(), "s");
    Wait(20000);
    ASSERT_NE(ScreenSaverPasswordPrompt(), nullptr);
    Wait(10600);
    EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
    EXPECT_FALSE(Ended());
    // Cancel goes back to the map.
    Key();
    DialogKey(ScreenSaverPasswordPrompt(), VK_ESCAPE, 0);
    EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
    EXPECT_FALSE(Ended());

    Key();
    prompt = ScreenSaverPasswordPrompt();
    DialogType(prompt, "sesame");
    DialogKey(prompt, VK_RETURN, 0);
    PumpMessages();
    EXPECT_TRUE(Ended());
    int code = -1;
    EXPECT_TRUE(QuitPosted(&code));
}

TEST_F(PromptTest, WithoutPasswordOrWithoutTheOptionTheSaverEndsOnInput) {
    struct Case {
        const char *lines;
        const char *password;
    } cases[] = {
        {"PWProtected=1\n", nullptr},                          // option on, no password
        {"PWProtected=0\n", "sesame"},                         // a password, option off
        {"PWProtected=1\nPasswordHash=$y$broken\n", nullptr},  // damaged: none
    };
    for (const Case &c : cases) {
        ResetScreenSaverPassword();
        config.Put("control.ini", "");
        if (c.password) {
            ASSERT_TRUE(SetScreenSaverPassword(c.password));
        }
        const std::string hash = HashLine(config.Get("control.ini"));
        config.Put("control.ini", std::string(kSection) + c.lines +
                                      (hash.empty() ? "" : "PasswordHash=" + hash + "\n"));
        ResetUser();  // a fresh saver, and the last one's quit message gone
        saver = CreateWindow("WindowsScreenSaverClass", "Zenara", WS_POPUP, 0, 0, 800, 600, nullptr,
                             SaverProc);
        testing::internal::CaptureStderr();
        Key();
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Ended()) << c.lines;
        EXPECT_EQ(ScreenSaverPasswordPrompt(), nullptr);
    }
}

}  // namespace
