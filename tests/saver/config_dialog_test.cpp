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

#include "config_dialog_fixture.h"
#include "password.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "resource.h"
#include "saver_window.h"
#include "scoped_time_zone.h"
#include "scrnsave.h"
#include "setting_table.h"
#include "settings.h"
#include "user_internal.h"

namespace {

void Replace(HWND dialog, int id, const char *text) { SetDlgItemText(dialog, id, text); }

using ConfigDialogTest = ConfigDialogFixture;

TEST_F(ConfigDialogTest, WithNoPlaceSavedShowsTheZonesPlaceAndOkSavesIt) {
    SetTz("Europe/Berlin");
    HWND d = Open();
    const char *want[] = {"52", "30", "0", "13", "22", "0"};
    const int ids[] = {IDC_LATITUDE_DEG,  IDC_LATITUDE_MIN,  IDC_LATITUDE_SEC,
                       IDC_LONGITUDE_DEG, IDC_LONGITUDE_MIN, IDC_LONGITUDE_SEC};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(d, ids[i]), want[i]) << ids[i];
    EXPECT_TRUE(IsDlgButtonChecked(d, IDC_NORTH)) << "North";
    EXPECT_TRUE(IsDlgButtonChecked(d, IDC_EAST)) << "East";
    DialogClick(d, IDOK);
    EXPECT_EQ(Key("LatitudeDeg"), "52");
    EXPECT_EQ(Key("LatitudeMin"), "30");
    EXPECT_EQ(Key("LongitudeDeg"), "65523");  // -13: East
    EXPECT_EQ(Key("LongitudeMin"), "22");
    // Saved now: another zone no longer moves it.
    SetTz("Australia/Sydney");
    d = Open();
    EXPECT_EQ(Text(d, IDC_LATITUDE_DEG), "52");
    EXPECT_EQ(Text(d, IDC_LONGITUDE_DEG), "13");
}

TEST_F(ConfigDialogTest, ShowsTheStoredPlaceUnsignedWithItsHemisphere) {
    // clang-format off
    struct Case {
        const char *stored;             // lines of the section
        const char *lat[3], *lon[3];    // the six edits
        bool north, south, east, west;  // the radio buttons
        bool protect;                   // the password box, its button enabled
    } cases[] = {
        {"", {"47", "40", "0"}, {"122", "7", "0"}, true, false, false, true, false},
        {"LatitudeDeg=65503\nLatitudeMin=52\nLongitudeDeg=65385\nLongitudeMin=12\n", {"33", "52", "0"}, {"151", "12", "0"}, false, true, true, false, false},
        {"LatitudeDeg=0\nLongitudeDeg=0\nPWProtected=1\n", {"0", "40", "0"}, {"0", "7", "0"}, false, false, false, false, true},
        {"LatitudeMin=59\nLatitudeSec=59\nPWProtected=2\n", {"47", "59", "59"}, {"122", "7", "0"}, true, false, false, true, true},
    };
    // clang-format on
    const int lat_ids[] = {IDC_LATITUDE_DEG, IDC_LATITUDE_MIN, IDC_LATITUDE_SEC},
              lon_ids[] = {IDC_LONGITUDE_DEG, IDC_LONGITUDE_MIN, IDC_LONGITUDE_SEC};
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
    } cases[] = {
        {"33", "52", "0", IDC_SOUTH, "65503", "52", "0"},
        {"0", "30", "0", IDC_SOUTH, "0", "30", "0"},  // South with 0 degrees stays 0 (North)
        {"47", "40", "0", IDC_NORTH, "47", "40", "0"},
        {" 12 ", "0", "5", IDC_SOUTH, "65524", "0", "5"},
        {"90", "0", "0", IDC_NORTH, "90", "0", "0"},
        {"90", "00", "0", IDC_SOUTH, "65446", "0", "0"},
        {"0", "59", "59", 0, "0", "59", "59"},
    };
    for (const Case &c : cases) {
        config.Put("control.ini", "[Screen Saver.Zenara]\nLatitudeDeg=0\n");
        HWND d = Open();
        Replace(d, IDC_LATITUDE_DEG, c.deg);
        Replace(d, IDC_LATITUDE_MIN, c.min);
        Replace(d, IDC_LATITUDE_SEC, c.sec);
        if (c.hemisphere != 0) DialogClick(d, c.hemisphere);
        Replace(d, IDC_LONGITUDE_DEG, "");
        DialogClick(d, IDC_LONGITUDE_DEG);
        DialogType(d, "151");      // longitude 151 ...
        DialogClick(d, IDC_EAST);  // ... East
        DialogClick(d, IDOK);
        EXPECT_FALSE(IsWindow(d)) << "OK ends the dialog";
        EXPECT_EQ(Key("LatitudeDeg"), c.want_deg) << c.deg;
        EXPECT_EQ(Key("LatitudeMin"), c.want_min) << c.min;
        EXPECT_EQ(Key("LatitudeSec"), c.want_sec) << c.sec;
        EXPECT_EQ(Key("LongitudeDeg"), "65385") << "-151";
    }
    for (const char *key :
         {"PWProtected", "LongitudeMin", "LongitudeSec", "StarLimitMag", "StarNames", "StarNameMag",
          "StarBflam", "StarBflamMag", "Deepsky", "DeepskyMag", "ConstOutlines", "ConstBounds",
          "ConstNames", "ConstNameAlign", "Coordinates", "SolarSystemObj", "Timing"})
        EXPECT_NE(Key(key), "(none)") << key;
}

// A field out of its range, or not a whole number, is refused with a
// message box that names it and its range; the focus goes back to it, the
// dialog stays open, and nothing is taken or written, even of the fields
// that were good, until every field is.
TEST_F(ConfigDialogTest, EveryPlaceFieldRefusesWhatIsOutOfItsRange) {
    // clang-format off
    struct Case {
        const char *lat[3], *lon[3];
        int focus;  // the field refused
        const char *said;
    } cases[] = {
        {{"95", "0", "0"}, {"10", "0", "0"}, IDC_LATITUDE_DEG, "Latitude, degrees: enter a whole number from 0 to 90."},
        {{"north", "0", "0"}, {"10", "0", "0"}, IDC_LATITUDE_DEG, "Latitude, degrees: enter a whole number from 0 to 90."},
        {{"", "0", "0"}, {"10", "0", "0"}, IDC_LATITUDE_DEG, "Latitude, degrees:"},
        {{"-5", "0", "0"}, {"10", "0", "0"}, IDC_LATITUDE_DEG, "Latitude, degrees:"},
        {{"4O", "0", "0"}, {"10", "0", "0"}, IDC_LATITUDE_DEG, "Latitude, degrees:"},
        {{"1e1", "0", "0"}, {"10", "0", "0"}, IDC_LATITUDE_DEG, "Latitude, degrees:"},
        {{"10", "75", "0"}, {"10", "0", "0"}, IDC_LATITUDE_MIN, "Latitude, minutes: enter a whole number from 0 to 59."},
        {{"10", "0", "99"}, {"10", "0", "0"}, IDC_LATITUDE_SEC, "Latitude, seconds: enter a whole number from 0 to 59."},
        {{"10", "0", "0"}, {"200", "0", "0"}, IDC_LONGITUDE_DEG, "Longitude, degrees: enter a whole number from 0 to 180."},
        {{"10", "0", "0"}, {"10", "60", "0"}, IDC_LONGITUDE_MIN, "Longitude, minutes: enter a whole number from 0 to 59."},
        {{"10", "0", "0"}, {"10", "0", "65596"}, IDC_LONGITUDE_SEC, "Longitude, seconds: enter a whole number from 0 to 59."},
        {{"90", "1", "0"}, {"10", "0", "0"}, IDC_LATITUDE_MIN, "Latitude: at most 90 degrees; with 90 degrees the minutes and seconds are 0."},
        {{"10", "0", "0"}, {"180", "0", "1"}, IDC_LONGITUDE_SEC, "Longitude: at most 180 degrees; with 180 degrees the minutes and seconds are 0."},
    };
    // clang-format on
    const int lat_ids[] = {IDC_LATITUDE_DEG, IDC_LATITUDE_MIN, IDC_LATITUDE_SEC},
              lon_ids[] = {IDC_LONGITUDE_DEG, IDC_LONGITUDE_MIN, IDC_LONGITUDE_SEC};
    const std::string before = "[Screen Saver.Zenara]\nLatitudeDeg=47\nTiming=1\n";
    for (const Case &c : cases) {
        config.Put("control.ini", before);
        HWND d = Open();
        DialogClick(d, IDC_PASSWORD_PROTECTED);  // a change of the password option, not to be taken
        for (int i = 0; i < 3; ++i) {
            Replace(d, lat_ids[i], c.lat[i]);
            Replace(d, lon_ids[i], c.lon[i]);
        }
        std::string said;
        g_titles.clear();
        g_steps = {[&said](HWND box) {
            said = Text(box, 0xFFFF);
            DialogKey(box, VK_RETURN, 0);
        }};
        DialogClick(d, IDOK);
        EXPECT_EQ(g_titles, std::vector<std::string>{"Zenara Screen Saver"}) << c.said;
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
        ASSERT_TRUE(IsWindow(d)) << c.said;
        EXPECT_EQ(GetFocus(), GetDlgItem(d, c.focus)) << c.said;
        EXPECT_EQ(config.Get("control.ini"), before) << c.said;
        EXPECT_EQ(g_settings.LatitudeDeg, 47) << "nothing taken: " << c.said;
        EXPECT_EQ(g_settings.PWProtected, 1) << "the box's own toggle only: " << c.said;
        // Mended, the same OK writes the whole dialog.
        Replace(d, c.focus, "0");
        DialogClick(d, IDOK);
        EXPECT_FALSE(IsWindow(d)) << c.said;
        EXPECT_EQ(Key("PWProtected"), "1") << c.said;
        EXPECT_NE(Key("LongitudeDeg"), "122") << c.said;
    }
}

TEST_F(ConfigDialogTest, DetailedChangesWaitForOkAndCancelWritesNothing) {
    // 6 typed in the detailed dialog, OK there: in memory only.
    HWND d = Open();
    g_steps = {[](HWND detailed) {
        EXPECT_EQ(Text(detailed, IDC_STAR_LIMIT), "5.5");
        Replace(detailed, IDC_STAR_LIMIT, "6");
        DialogClick(detailed, IDC_SHOW_CODES);  // codes off
        DialogClick(detailed, IDOK);
    }};
    DialogClick(d, IDC_DETAILED);
    EXPECT_EQ(g_titles, std::vector<std::string>{"Zenara Screen Saver: Detailed Configuration"});
    EXPECT_DOUBLE_EQ(g_settings.StarLimitMag, 6.0);
    EXPECT_EQ(g_settings.StarBflam, 0);
    // Cancel in the main dialog: nothing reaches the file.
    DialogKey(d, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindow(d));
    EXPECT_EQ(config.Get("control.ini"), "");

    // The same with OK: 65 stored for 6.5, shown as 6.5 next time.
    d = Open();
    g_steps = {[](HWND detailed) {
        Replace(detailed, IDC_STAR_LIMIT, "6.5");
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

// Each magnitude field takes a decimal number (a comma for the point
// too) in its range, rounded to tenths; anything else is refused with a
// message naming the field and its range, the focus back on the field,
// and nothing of the dialog taken.
TEST_F(ConfigDialogTest, EveryMagnitudeFieldRefusesWhatIsOutOfItsRange) {
    // clang-format off
    struct Field {
        int id;
        double SaverSettings::*value;
        const char *too_faint;  // just past the faint end, once rounded
        const char *said;
    } fields[] = {
        {IDC_STAR_LIMIT, &SaverSettings::StarLimitMag, "6.56", "Stars, magnitude limit: enter a magnitude from -2 to 6.5."},
        {IDC_STAR_NAME_MAG, &SaverSettings::StarNameMag, "7", "Star names, magnitude limit: enter a magnitude from -2 to 6.5."},
        {IDC_CODES_MAG, &SaverSettings::StarBflamMag, "6.6", "Bayer/Flamsteed codes, magnitude limit: enter a magnitude from -2 to 6.5."},
        {IDC_DEEPSKY_MAG, &SaverSettings::DeepskyMag, "16.1", "Deep sky objects, magnitude limit: enter a magnitude from -2 to 16."},
    };
    // clang-format on
    // clang-format off
    struct Good {
        const char *text;
        double want;
    } good[] = {
        {"3.5",    3.5},
        {" 4.25 ", 4.25},
        {"5,5",    5.5},
        {"-1",     -1.0},
        {"-2",     -2.0},
        {"6.54",   6.54},
        {"0",      0.0},
        {"-0.04",  -0.04},
    };
    // clang-format on
    for (const Field &f : fields) {
        const char *bad[] = {f.too_faint, "abc", "",      "-2.1", "-2.06", "1e1",
                             "4.25x",     "--1", "5,5,5", "inf",  "0x1"};
        for (const Good &g : good) {
            HWND d = Open();
            g_steps = {[&](HWND detailed) {
                Replace(detailed, f.id, g.text);
                DialogClick(detailed, IDOK);
            }};
            DialogClick(d, IDC_DETAILED);
            EXPECT_DOUBLE_EQ(g_settings.*f.value, g.want) << f.said << " " << g.text;
            DestroyWindow(d);
        }
        for (const char *text : bad) {
            HWND d = Open();
            const double before = g_settings.*f.value;
            std::string said;
            bool refused_here = false;
            g_steps = {[&](HWND detailed) {
                           Replace(detailed, f.id, text);
                           DialogClick(detailed, IDC_TIMING);  // a box, not to be taken
                           DialogClick(detailed, IDOK);
                           refused_here =
                               IsWindow(detailed) && GetFocus() == GetDlgItem(detailed, f.id);
                       },
                       [&said](HWND box) {
                           said = Text(box, 0xFFFF);
                           DialogClick(box, IDOK);
                       },
                       [](HWND detailed) { DialogClick(detailed, IDCANCEL); }};
            // (the message box comes while the detailed dialog's OK runs)
            DialogClick(d, IDC_DETAILED);
            EXPECT_EQ(said, f.said) << text;
            EXPECT_TRUE(refused_here) << f.said << " " << text;
            EXPECT_EQ(g_settings.*f.value, before) << text;
            EXPECT_EQ(g_settings.Timing, 0) << text;
            DestroyWindow(d);
        }
    }
}

// Every magnitude field, across its range and below zero: typed, saved,
// shown again when the dialogs reopen, and what the saver window loads to
// draw with.
TEST_F(ConfigDialogTest, MagnitudesRoundTripThroughTheDialogsAndTheSaver) {
    for (const SettingRow &row : kSettings) {
        if (row.kind != SETTING_TENTHS) continue;
        for (int tenths : {row.low, row.low + 1, -15, -5, -1, 0, 1, 25, row.high - 1, row.high}) {
            const std::string typed = FormatMagnitude(tenths / 10.0);
            HWND d = Open();
            g_steps = {[&](HWND detailed) {
                Replace(detailed, row.control, typed.c_str());
                DialogClick(detailed, IDOK);
            }};
            DialogClick(d, IDC_DETAILED);
            DialogClick(d, IDOK);
            ASSERT_FALSE(IsWindow(d)) << row.key << " " << typed;
            EXPECT_EQ(Key(row.key), std::to_string(static_cast<uint16_t>(tenths))) << typed;
            d = Open();
            std::string shown;
            g_steps = {[&](HWND detailed) {
                shown = Text(detailed, row.control);
                DialogKey(detailed, VK_ESCAPE, 0);
            }};
            DialogClick(d, IDC_DETAILED);
            DestroyWindow(d);
            EXPECT_EQ(shown, typed) << row.key;
            g_settings = SaverSettings{};
            SetScreenSaverHooks(&kZenaraHooks);
            ASSERT_NE(CreateScreenSaverWindow(), nullptr);
            EXPECT_DOUBLE_EQ(g_settings.*row.tenths, tenths / 10.0) << row.key << " " << typed;
            ResetUser();  // the saver window and the quit message its end posts
            SetPresenter(HeadlessPresenter());
        }
    }
}

TEST_F(ConfigDialogTest, DetailedDialogReadsEveryBox) {
    config.Put("control.ini", "");
    HWND d = Open();
    g_steps = {[](HWND detailed) {
        for (int id :
             {IDC_OUTLINES, IDC_BOUNDARIES, IDC_NAMES, IDC_ALIGN, IDC_DEEPSKY, IDC_SHOW_STAR_NAMES,
              IDC_SHOW_CODES, IDC_COORDINATES, IDC_SOLAR_SYSTEM, IDC_TIMING})
            DialogClick(detailed, id);
        DialogClick(detailed, IDOK);
    }};
    DialogClick(d, IDC_DETAILED);
    // Every box turned over from the defaults.
    const SaverSettings &s = g_settings;
    EXPECT_EQ(
        std::vector<int>({s.ConstOutlines, s.ConstBounds, s.ConstNames, s.ConstNameAlign, s.Deepsky,
                          s.StarNames, s.StarBflam, s.Coordinates, s.SolarSystemObj, s.Timing}),
        std::vector<int>({0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    DialogClick(d, IDOK);
    EXPECT_EQ(Key("ConstNameAlign"), "1");
    EXPECT_EQ(Key("Coordinates"), "0");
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

    // The related-software list behaves as the other dialogs: OK is the
    // first tab stop and has the focus, Tab keeps it there (it is the only
    // one), and OK, Return, Escape and the close box each close it.
    const struct {
        const char *way;
        std::function<void(HWND)> act;
    } ways[] = {
        {"OK", [](HWND related) { DialogClick(related, IDOK); }},
        {"Return", [](HWND related) { DialogKey(related, VK_RETURN, 0); }},
        {"Tab, Return",
         [](HWND related) {
             DialogKey(related, VK_TAB, 0);
             DialogKey(related, VK_TAB, DIALOG_KEY_SHIFT);
             EXPECT_EQ(GetFocus(), GetDlgItem(related, IDOK));
             DialogKey(related, VK_RETURN, 0);
         }},
        {"Escape", [](HWND related) { DialogKey(related, VK_ESCAPE, 0); }},
        {"close box", [](HWND related) { SendMessage(related, WM_CLOSE, 0, 0); }},
    };
    for (const auto &w : ways) {
        g_titles.clear();
        bool focused = false;
        g_steps = {[&](HWND related) {
                       DialogControlInfo first;
                       ASSERT_TRUE(DialogControlAt(related, 0, &first));
                       focused = first.id == IDOK && GetFocus() == GetDlgItem(related, IDOK);
                       w.act(related);
                   },
                   [](HWND) { ADD_FAILURE() << "the dialog is still open"; }};
        DialogClick(d, IDC_RELATED);
        EXPECT_EQ(g_titles, std::vector<std::string>{"Related Software"}) << w.way;
        EXPECT_TRUE(focused) << w.way;
        EXPECT_EQ(g_steps.size(), 1u) << w.way;
        EXPECT_TRUE(IsWindow(d));
    }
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
        ReplaceFileLimitDiskRoom(room);
        DialogClick(d, IDOK);
        ReplaceFileLimitDiskRoom(-1);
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
    // clang-format off
    struct Case {
        double value;
        const char *want;
    } cases[] = {
        {5.5,    "5.5"},
        {2.0,    "2"},
        {5.96,   "6"},
        {0.0,    "0"},
        {6.5,    "6.5"},
        {2.25,   "2.3"},
        {0.04,   "0"},
        {-0.5,   "-0.5"},
        {-1.0,   "-1"},
        {1e300,  "0"},
        {6553.5, "6553.5"},
    };
    // clang-format on
    for (const Case &c : cases) EXPECT_STREQ(FormatMagnitude(c.value), c.want) << c.value;
    // One buffer, reused.
    const char *first = FormatMagnitude(1.0);
    EXPECT_EQ(FormatMagnitude(2.0), first);
}

}  // namespace

namespace {

bool CannotHoldInput() { return false; }

TEST_F(ConfigDialogTest, UnderThePasswordOptionWhatProtectionMeansOnThisDisplay) {
    HWND d = Open();
    EXPECT_EQ(Text(d, IDC_PASSWORD_PROTECTED), "&Password Protected");
    EXPECT_EQ(Text(d, IDC_PASSWORD_NOTE),
              "The keyboard and the mouse stay with the screen saver until the password is "
              "typed.");
    DestroyWindow(d);
    // A display where no program can hold them (Wayland).
    PresenterOps wayland = *HeadlessPresenter();
    wayland.can_hold_input = CannotHoldInput;
    SetPresenter(&wayland);
    d = Open();
    // The option says it locks nothing, and keeps its letter.
    EXPECT_EQ(Text(d, IDC_PASSWORD_PROTECTED),
              "Ask for a &password before closing (does not lock the session)");
    EXPECT_EQ(Text(d, IDC_PASSWORD_NOTE),
              "On Wayland, only the desktop's own locker (swaylock, for example) locks the "
              "session.");
    DestroyWindow(d);
    SetPresenter(HeadlessPresenter());
}

}  // namespace
