// The configuration dialogs on the headless dialog manager: what the main
// dialog shows for the stored place, what OK stores for what is entered,
// the detailed dialog's magnitudes and boxes, Cancel writing nothing, the
// password box, F1, and a profile that cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_dialog.h"
#include "config_folder.h"
#include "dialog_internal.h"
#include "kernel.h"
#include "password.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "resource.h"
#include "settings.h"
#include "user_internal.h"

namespace {

// What the modal sub-dialogs do, in turn: each step gets the dialog that
// is waiting (its title tells which) and acts on it.
std::vector<std::function<void(HWND)>> g_steps;
std::vector<std::string> g_titles;  // the title of every modal dialog seen

bool Driver(HWND dialog) {
    if (g_titles.empty() || g_titles.back() != dialog->title) g_titles.push_back(dialog->title);
    if (g_steps.empty()) return false;
    auto step = g_steps.front();
    g_steps.erase(g_steps.begin());
    step(dialog);
    return true;
}

std::string Text(HWND dialog, int id) {
    char buffer[256];
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void Replace(HWND dialog, int id, const char *text) { SetDlgItemText(dialog, id, text); }

struct ConfigDialogTest : ::testing::Test {
    ScopedConfigFolder config;
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
        SetModalDialogDriver(Driver);
        g_steps.clear();
        g_titles.clear();
        g_settings = SaverSettings{};
    }
    void TearDown() override {
        SetModalDialogDriver(nullptr);
        ResetUser();
    }
    // The main dialog, modeless so that the test can work it.
    HWND Open() {
        HWND d = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_CONFIGURE), nullptr,
                              SCREENSAVERCONFIGUREDIALOG);
        EXPECT_NE(d, nullptr);
        return d;
    }
    std::string Key(const char *key) {
        char buffer[64];
        GetPrivateProfileString("Screen Saver.Zenara", key, "(none)", buffer, sizeof buffer,
                                "control.ini");
        return buffer;
    }
};

TEST_F(ConfigDialogTest, ShowsTheStoredPlaceUnsignedWithItsHemisphere) {
    struct Case {
        const char *stored;             // lines of the section
        const char *lat[3], *lon[3];    // the six edits
        bool north, south, east, west;  // the radio buttons
        bool protect;                   // the password box, and its button enabled
    };
    // clang-format off
    const Case cases[] = {
        {"",                                                                      {"47", "40", "0"},    {"122", "7", "0"},  true,  false, false, true,  false},
        {"LatitudeDeg=65503\nLatitudeMin=52\nLongitudeDeg=65385\nLongitudeMin=12\n", {"33", "52", "0"},    {"151", "12", "0"}, false, true,  true,  false, false},
        {"LatitudeDeg=0\nLongitudeDeg=0\nPWProtected=1\n",                         {"0", "40", "0"},     {"0", "7", "0"},    false, false, false, false, true},
        {"LatitudeMin=65531\nLatitudeSec=61\nPWProtected=2\n",                     {"47", "65531", "61"}, {"122", "7", "0"}, true,  false, false, true,  true},
    };
    // clang-format on
    const int lat_ids[] = {IDC_LATITUDE_DEG, IDC_LATITUDE_MIN, IDC_LATITUDE_SEC};
    const int lon_ids[] = {IDC_LONGITUDE_DEG, IDC_LONGITUDE_MIN, IDC_LONGITUDE_SEC};
    for (const Case &c : cases) {
        config.Put("control.ini", std::string("[Screen Saver.Zenara]\n") + c.stored);
        HWND d = Open();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Text(d, lat_ids[i]), c.lat[i]) << c.stored;
            EXPECT_EQ(Text(d, lon_ids[i]), c.lon[i]) << c.stored;
        }
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_NORTH), c.north ? 1u : 0u) << c.stored;
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_SOUTH), c.south ? 1u : 0u) << c.stored;
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_EAST), c.east ? 1u : 0u) << c.stored;
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_WEST), c.west ? 1u : 0u) << c.stored;
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_PASSWORD_PROTECTED), c.protect ? 1u : 0u) << c.stored;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_SET_PASSWORD)), c.protect ? TRUE : FALSE)
            << c.stored;
        DestroyWindow(d);
    }
}

TEST_F(ConfigDialogTest, OkStoresWhatIsEnteredAndEveryKey) {
    struct Case {
        const char *deg, *min, *sec;
        int hemisphere;  // radio to click: IDC_NORTH, IDC_SOUTH, or 0 for none
        const char *want_deg, *want_min, *want_sec;
    };
    // clang-format off
    const Case cases[] = {
        {"33",    "52",    "0",  IDC_SOUTH, "65503", "52",    "0"},
        {"0",     "30",    "0",  IDC_SOUTH, "0",     "30",    "0"},   // South with 0 degrees stays 0 (North)
        {"47",    "40",    "0",  IDC_NORTH, "47",    "40",    "0"},
        {"north", "4O",    "",   IDC_NORTH, "0",     "0",     "0"},   // not numbers: 0
        {" 12",   "12x",   "-5", IDC_SOUTH, "65524", "0",     "0"},
        {"70000", "65535", "99", IDC_NORTH, "0",     "65535", "99"},  // beyond 16 bits: 0
    };
    // clang-format on
    for (const Case &c : cases) {
        config.Put("control.ini", "[Screen Saver.Zenara]\nLatitudeDeg=0\n");
        HWND d = Open();
        Replace(d, IDC_LATITUDE_DEG, c.deg);
        Replace(d, IDC_LATITUDE_MIN, c.min);
        Replace(d, IDC_LATITUDE_SEC, c.sec);
        if (c.hemisphere != 0) DialogClick(d, c.hemisphere);
        DialogClick(d, IDC_LONGITUDE_DEG);
        DialogType(d, "1");        // longitude 1221 ...
        DialogClick(d, IDC_EAST);  // ... East
        DialogClick(d, IDOK);
        EXPECT_FALSE(IsWindow(d)) << "OK ends the dialog";
        EXPECT_EQ(Key("LatitudeDeg"), c.want_deg) << c.deg;
        EXPECT_EQ(Key("LatitudeMin"), c.want_min) << c.min;
        EXPECT_EQ(Key("LatitudeSec"), c.want_sec) << c.sec;
        EXPECT_EQ(Key("LongitudeDeg"), "64315") << "-1221";
    }
    for (const char *key :
         {"PWProtected", "LongitudeMin", "LongitudeSec", "StarLimitMag", "StarNames", "StarNameMag",
          "StarBflam", "StarBflamMag", "Deepsky", "DeepskyMag", "ConstOutlines", "ConstBounds",
          "ConstNames", "ConstNameAlign", "Coordinates", "SolarSystemObj", "Timing"})
        EXPECT_NE(Key(key), "(none)") << key;
}

TEST_F(ConfigDialogTest, DetailedLimitsAreClampedAtSavingAndCancelWritesNothing) {
    // 7.2 typed in the detailed dialog, OK there: in memory only.
    HWND d = Open();
    g_steps = {[](HWND detailed) {
        EXPECT_EQ(Text(detailed, IDC_STAR_LIMIT), "5.5");
        Replace(detailed, IDC_STAR_LIMIT, "7.2");
        DialogClick(detailed, IDC_SHOW_CODES);  // codes off
        DialogClick(detailed, IDOK);
    }};
    DialogClick(d, IDC_DETAILED);
    EXPECT_EQ(g_titles, std::vector<std::string>{"Zenara Screen Saver: Detailed Configuration"});
    EXPECT_DOUBLE_EQ(g_settings.StarLimitMag, 7.2);
    EXPECT_EQ(g_settings.StarBflam, 0);
    // Cancel in the main dialog: nothing reaches the file.
    DialogKey(d, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindow(d));
    EXPECT_EQ(config.Get("control.ini"), "");

    // The same with OK: 65 stored, 6.5 in memory, shown as 6.5 next time.
    d = Open();
    g_steps = {[](HWND detailed) {
        Replace(detailed, IDC_STAR_LIMIT, "7.2");
        DialogClick(detailed, IDOK);
    }};
    DialogClick(d, IDC_DETAILED);
    bool again = false;
    g_steps = {[&again](HWND detailed) {
        again = true;
        DialogKey(detailed, VK_ESCAPE, 0);
    }};
    DialogKey(d, VK_RETURN, 0);  // on the focused button: the detailed dialog again
    EXPECT_TRUE(again);
    DialogClick(d, IDC_LATITUDE_DEG);
    DialogKey(d, VK_RETURN, 0);  // in an edit: the default button, OK
    EXPECT_FALSE(IsWindow(d));
    EXPECT_EQ(Key("StarLimitMag"), "65");
    EXPECT_DOUBLE_EQ(g_settings.StarLimitMag, 6.5);
    d = Open();
    std::string shown;
    g_steps = {[&shown](HWND detailed) {
        shown = Text(detailed, IDC_STAR_LIMIT);
        DialogKey(detailed, VK_ESCAPE, 0);
    }};
    DialogClick(d, IDC_DETAILED);
    EXPECT_EQ(shown, "6.5");
    DestroyWindow(d);
}

TEST_F(ConfigDialogTest, DetailedDialogReadsEveryEditAndBox) {
    struct Case {
        const char *text;
        double want;
    } cases[] = {
        {"3.5", 3.5}, {"abc", 0.0}, {"", 0.0},           {" 4.25x", 4.25},
        {"5,5", 5.0}, {"-1", -1.0}, {"1e400", HUGE_VAL},
    };
    for (const Case &c : cases) {
        config.Put("control.ini", "");
        HWND d = Open();
        g_steps = {[&c](HWND detailed) {
            for (int id : {IDC_STAR_LIMIT, IDC_STAR_NAME_MAG, IDC_CODES_MAG, IDC_DEEPSKY_MAG})
                Replace(detailed, id, c.text);
            for (int id : {IDC_OUTLINES, IDC_BOUNDARIES, IDC_NAMES, IDC_ALIGN, IDC_DEEPSKY,
                           IDC_SHOW_STAR_NAMES, IDC_SHOW_CODES, IDC_COORDINATES, IDC_SOLAR_SYSTEM,
                           IDC_TIMING})
                DialogClick(detailed, id);
            DialogClick(detailed, IDOK);
        }};
        DialogClick(d, IDC_DETAILED);
        EXPECT_EQ(g_settings.StarLimitMag, c.want) << c.text;
        EXPECT_EQ(g_settings.StarNameMag, c.want) << c.text;
        EXPECT_EQ(g_settings.StarBflamMag, c.want) << c.text;
        EXPECT_EQ(g_settings.DeepskyMag, c.want) << c.text;
        // Every box turned over from the defaults.
        const SaverSettings &s = g_settings;
        EXPECT_EQ(std::vector<int>({s.ConstOutlines, s.ConstBounds, s.ConstNames, s.ConstNameAlign,
                                    s.Deepsky, s.StarNames, s.StarBflam, s.Coordinates,
                                    s.SolarSystemObj, s.Timing}),
                  std::vector<int>({0, 0, 0, 1, 0, 0, 0, 0, 0, 1}))
            << c.text;
        DialogClick(d, IDOK);  // saving clamps and never fails on odd values
        EXPECT_LE(g_settings.StarLimitMag, 6.5);
    }
}

TEST_F(ConfigDialogTest, PasswordBoxClickedTwiceComesBack) {
    for (const char *stored : {"PWProtected=0\n", "PWProtected=1\n"}) {
        config.Put("control.ini", std::string("[Screen Saver.Zenara]\n") + stored);
        HWND d = Open();
        const UINT box = IsDlgButtonChecked(d, IDC_PASSWORD_PROTECTED);
        const BOOL button = IsWindowEnabled(GetDlgItem(d, IDC_SET_PASSWORD));
        EXPECT_EQ(box == 1, button == TRUE) << stored;
        DialogClick(d, IDC_PASSWORD_PROTECTED);
        EXPECT_NE(IsDlgButtonChecked(d, IDC_PASSWORD_PROTECTED), box) << stored;
        EXPECT_NE(IsWindowEnabled(GetDlgItem(d, IDC_SET_PASSWORD)), button) << stored;
        DialogClick(d, IDC_PASSWORD_PROTECTED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_PASSWORD_PROTECTED), box) << stored;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_SET_PASSWORD)), button) << stored;
        DestroyWindow(d);
    }
}

TEST_F(ConfigDialogTest, SetPasswordRunsTheLibraryDialogAndGivesTheFocusToOk) {
    config.Put("control.ini", "[Screen Saver.Zenara]\nPWProtected=1\n");
    HWND d = Open();
    g_steps = {[](HWND change) { DialogKey(change, VK_ESCAPE, 0); }};
    DialogClick(d, IDC_SET_PASSWORD);
    EXPECT_EQ(g_titles, std::vector<std::string>{"Change Password"});
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK));
    DestroyWindow(d);
}

TEST_F(ConfigDialogTest, F1AndRelatedSoftware) {
    HWND d = Open();
    std::string text;
    g_steps = {[&text](HWND box) {
        text = Text(box, 0xFFFF);
        DialogKey(box, VK_RETURN, 0);
    }};
    DialogClick(d, IDC_LATITUDE_DEG);
    DialogKey(d, VK_F1, 0);
    PumpMessages();  // the help message is posted
    EXPECT_EQ(g_titles, std::vector<std::string>{"Zenara Screen Saver"});
    EXPECT_EQ(text, "Zenara screen saver.");
    EXPECT_TRUE(IsWindow(d));

    // The related-software list closes through OK only.
    g_titles.clear();
    bool stayed = false;
    g_steps = {[&stayed](HWND related) {
                   DialogKey(related, VK_ESCAPE, 0);
                   stayed = IsWindow(related);
               },
               [](HWND related) { DialogClick(related, IDOK); }};
    DialogClick(d, IDC_RELATED);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(g_titles, std::vector<std::string>{"Related Software"});
    EXPECT_TRUE(g_steps.empty());
    DestroyWindow(d);
}

TEST_F(ConfigDialogTest, AProfileThatCannotBeWrittenIsSaidAndLosesNothing) {
    // A folder the program cannot write into (for root, whom modes do not
    // stop, a profile path that is a folder).
    const bool root = geteuid() == 0;
    const std::string before = "[Screen Saver.Zenara]\nLatitudeDeg=10\n";
    if (root) {
        mkdir(config.folder.c_str(), 0700);
        mkdir(config.Path("control.ini").c_str(), 0700);
    } else {
        config.Put("control.ini", before);
        chmod(config.folder.c_str(), 0500);
    }
    HWND d = Open();
    Replace(d, IDC_LATITUDE_DEG, "20");
    std::string said;
    g_steps = {[&said](HWND box) {
        said = Text(box, 0xFFFF);
        DialogClick(box, IDOK);
    }};
    DialogClick(d, IDOK);
    EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
    EXPECT_TRUE(IsWindow(d)) << "the dialog stays open with what was entered";
    EXPECT_EQ(Text(d, IDC_LATITUDE_DEG), "20");
    if (!root) {
        chmod(config.folder.c_str(), 0700);
        EXPECT_EQ(config.Get("control.ini"), before);
    }
    DestroyWindow(d);
}

// "Set Password..." holds the new password with the settings until the main
// dialog's OK writes them all in one replacement; Cancel forgets it. While
// the dialog is open the new password is the one in force (a second "Set
// Password..." asks for it as the old one).
TEST_F(ConfigDialogTest, ANewPasswordIsWrittenByOkAndForgottenByCancel) {
    const std::string before = "[Screen Saver.Zenara]\nPWProtected=1\n";
    for (const bool ok : {false, true}) {
        config.Put("control.ini", before);
        HWND d = Open();
        g_steps = {[](HWND change) {
            Replace(change, IDC_NEW_PASSWORD, "sky");
            Replace(change, IDC_AGAIN_PASSWORD, "sky");
            DialogClick(change, IDOK);
        }};
        DialogClick(d, IDC_SET_PASSWORD);
        EXPECT_TRUE(g_steps.empty());
        EXPECT_EQ(config.Get("control.ini"), before) << "nothing is written yet";
        EXPECT_TRUE(CheckScreenSaverPassword("sky"));
        DialogClick(d, ok ? IDOK : IDCANCEL);
        EXPECT_FALSE(IsWindow(d));
        EXPECT_EQ(CheckScreenSaverPassword("sky"), ok) << ok;
        if (!ok) {
            EXPECT_EQ(config.Get("control.ini"), before);
            EXPECT_FALSE(ScreenSaverPasswordSet());
            continue;
        }
        const std::string file = config.Get("control.ini");
        EXPECT_NE(file.find("PasswordHash=$y$"), std::string::npos) << file;
        EXPECT_NE(file.find("Timing=0"), std::string::npos) << file;
        struct stat st;
        ASSERT_EQ(stat(config.Path("control.ini").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// A full disk at OK: the message says the file is unchanged, and it is,
// byte for byte; the dialog stays open with the new password still held,
// and the next OK writes everything.
TEST_F(ConfigDialogTest, AFullDiskAtOkIsToldTrulyAndLosesNothing) {
    const std::string before = "[Screen Saver.Zenara]\nPWProtected=1\nLatitudeDeg=10\n";
    config.Put("control.ini", before);
    HWND d = Open();
    g_steps = {[](HWND change) {
        Replace(change, IDC_NEW_PASSWORD, "moon");
        Replace(change, IDC_AGAIN_PASSWORD, "moon");
        DialogClick(change, IDOK);
    }};
    DialogClick(d, IDC_SET_PASSWORD);
    Replace(d, IDC_LATITUDE_DEG, "20");
    std::string said;
    for (const long long room : {0LL, 1LL, 100LL, 300LL}) {
        said.clear();
        g_steps = {[&said](HWND box) {
            said = Text(box, 0xFFFF);
            DialogClick(box, IDOK);
        }};
        ProfileLimitDiskRoom(room);
        DialogClick(d, IDOK);
        ProfileLimitDiskRoom(-1);
        EXPECT_NE(said.find("could not be saved"), std::string::npos) << room << said;
        EXPECT_NE(said.find("unchanged"), std::string::npos) << said;
        EXPECT_TRUE(IsWindow(d));
        ASSERT_EQ(config.Get("control.ini"), before) << room;
    }
    DialogClick(d, IDOK);
    EXPECT_FALSE(IsWindow(d));
    EXPECT_EQ(Key("LatitudeDeg"), "20");
    EXPECT_TRUE(CheckScreenSaverPassword("moon"));
}

TEST(FormatMagnitude, TenthsRoundedHalfUp) {
    struct Case {
        double value;
        const char *want;
    } cases[] = {
        {5.5, "5.5"}, {2.0, "2"},     {5.96, "6"},  {0.0, "0"},   {6.5, "6.5"},       {2.25, "2.3"},
        {0.04, "0"},  {-0.5, "-0.5"}, {-1.0, "-1"}, {1e300, "0"}, {6553.5, "6553.5"},
    };
    for (const Case &c : cases) EXPECT_STREQ(FormatMagnitude(c.value), c.want) << c.value;
    // One buffer, reused.
    const char *first = FormatMagnitude(1.0);
    EXPECT_EQ(FormatMagnitude(2.0), first);
}

}  // namespace
