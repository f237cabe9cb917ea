// Drawing options of the command line: each reaches the setting it names
// when the saver window is made, over what the profile says, and nothing
// is written back to the profile.
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "overrides.h"
#include "place_names.h"
#include "platform_test_hooks.h"
#include "saver_window.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "user_internal.h"

namespace {

// Drives the drawing options from the table to the made window and compares what arrives with the
// profile's own values. A test finds an option's index by name, stores a value with
// SetDrawingOption, and calls Start, which writes control.ini and makes the window; only then are
// g_settings and g_saver worth reading. Options must therefore be set before Start. They are
// global state, so the fixture forgets them on both sides of each test. A name missing from the
// table gives -1, which is no usable index.
int OptionIndex(const char *name) {
    for (int i = 0; i < kDrawingOptionCount; ++i)
        if (std::strcmp(kDrawingOptions[i].name, name) == 0) return i;
    return -1;
}

class DrawingOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        ResetUser();
        ResetSaverWindowState();
        ForgetDrawingOptions();
        SetPresenter(HeadlessPresenter());
        SetHeadlessScreenSize(200, 200);
        UseFakeClock(1800000000);
        SetFakeClockAutoAdvance(false);
        SetScreenSaverHooks(&kZenaraHooks);
    }
    void TearDown() override {
        ResetUser();
        // Options outlive the window, so one left here would reach the next test that makes a
        // window.
        ForgetDrawingOptions();
    }
    // Writes the profile section, makes the saver window.
    void Start(const std::string &section_lines) {
        std::filesystem::create_directories(config_.folder);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the window is made.
        std::ofstream(config_.folder + "/control.ini") << "[Screen Saver.Zenara]\n"
                                                       << section_lines;
        ASSERT_NE(CreateScreenSaverWindow(), nullptr);
    }
    ScopedConfigFolder config_;
};

TEST_F(DrawingOptionsTest, EachOptionSetsItsSettingOverTheProfile) {
    // The profile turns every switch the other way from the option.
    const struct {
        const char *option;
        double value;
        // Each row fills exactly one of the two member pointers; the checking loop chooses the
        // comparison by which one is null.
        int16_t SaverSettings::*flag;
        double SaverSettings::*magnitude;
    } cases[] = {
        {"star-limit", 3.2, nullptr, &SaverSettings::StarLimitMag},
        {"star-names", 0, &SaverSettings::StarNames, nullptr},
        {"star-name-limit", 1.5, nullptr, &SaverSettings::StarNameMag},
        {"codes", 0, &SaverSettings::StarBflam, nullptr},
        {"code-limit", 4.1, nullptr, &SaverSettings::StarBflamMag},
        {"deep-sky", 0, &SaverSettings::Deepsky, nullptr},
        {"deep-sky-limit", 9.5, nullptr, &SaverSettings::DeepskyMag},
        {"figures", 0, &SaverSettings::ConstOutlines, nullptr},
        {"boundaries", 0, &SaverSettings::ConstBounds, nullptr},
        {"constellation-names", 0, &SaverSettings::ConstNames, nullptr},
        {"aligned-names", 1, &SaverSettings::ConstNameAlign, nullptr},
        {"grid", 0, &SaverSettings::Coordinates, nullptr},
        {"solar-system", 0, &SaverSettings::SolarSystemObj, nullptr},
        {"timing", 1, &SaverSettings::Timing, nullptr},
    };
    for (const auto &c : cases) {
        const int index = OptionIndex(c.option);
        ASSERT_GE(index, 0) << c.option;
        SetDrawingOption(index, c.value, 0);
    }
    // StarLimitMag is the only magnitude the profile sets too; the other three limits are set by
    // their options alone.
    Start(
        "StarNames=1\nStarBflam=1\nDeepsky=1\nConstOutlines=1\nConstBounds=1\nConstNames=1\n"
        "ConstNameAlign=0\nCoordinates=1\nSolarSystemObj=1\nTiming=0\nStarLimitMag=60\n");
    for (const auto &c : cases) {
        if (c.flag != nullptr)
            EXPECT_EQ(g_settings.*c.flag, static_cast<int16_t>(c.value)) << c.option;
        else
            EXPECT_DOUBLE_EQ(g_settings.*c.magnitude, c.value) << c.option;
    }
    EXPECT_EQ(std::string(kDrawingOptions[OptionIndex("star-limit")].value_name), "MAG");
}

TEST_F(DrawingOptionsTest, APlaceIsNorthAndEastPositiveAndStaysOutOfTheProfile) {
    SetDrawingOption(OptionIndex("place"), -33.5, 151.25);
    Start("LatitudeDeg=47\nLongitudeDeg=122\n");
    EXPECT_DOUBLE_EQ(g_saver.latitude, -33.5);
    EXPECT_DOUBLE_EQ(g_saver.longitude, -151.25) << "the map's longitude is west positive";
    // The whole file is compared, so a changed, added or reordered key would show.
    std::ifstream in(config_.folder + "/control.ini");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[Screen Saver.Zenara]\nLatitudeDeg=47\nLongitudeDeg=122\n");
}

// A place asked for that could not be used (display mode) is said on the
// map: what was asked, why, and what is shown instead; a place taken
// later, or given by name, stands, with its zone for the clocks.
TEST_F(DrawingOptionsTest, APlaceLeftOutIsSaidAndAPlaceByNameKeepsItsZone) {
    const int place = OptionIndex("place");
    double latitude = 0, longitude = 0;
    char note[512];
    ASSERT_FALSE(FindPlaceOption("Xqzzyplace", &latitude, &longitude, note, sizeof note));
    LeaveOutDrawingOption(place, "Xqzzyplace");
    Start("");
    EXPECT_STREQ(DrawingPlaceNotice(),
                 "Place \"Xqzzyplace\" not found: showing 47\u00B040'N 122\u00B07'W");
    EXPECT_STREQ(DrawingPlaceZone(), "");
    DestroyWindow(ScreenSaverWindow());

    // Taken by name, then a bad value: the named place, said by its name.
    ForgetDrawingOptions();
    ASSERT_TRUE(FindPlaceOption("Cologne", &latitude, &longitude, note, sizeof note));
    SetDrawingOption(place, latitude, longitude);
    LeaveOutDrawingOption(place, "95,\x1b[2J");
    Start("");
    EXPECT_STREQ(DrawingPlaceNotice(),
                 "Place \"95,?[2J\" cannot be used: showing Cologne (K\u00F6ln), North "
                 "Rhine-Westphalia, DE");
    EXPECT_STREQ(DrawingPlaceZone(), "Europe/Berlin");
    EXPECT_NEAR(g_saver.latitude, 50.933, 1e-9);
    DestroyWindow(ScreenSaverWindow());

    // A bad value, then a place taken: nothing to say; coordinates have no zone.
    ForgetDrawingOptions();
    LeaveOutDrawingOption(place, "nowhere");
    SetDrawingOption(place, -33.5, 151.25);
    Start("");
    EXPECT_STREQ(DrawingPlaceNotice(), "");
    EXPECT_STREQ(DrawingPlaceZone(), "");
}

// Lit pixels of the shown map under its top caption line, at the left:
// where the place notice stands.
int LitUnderTheCaption(HWND window) {
    for (int i = 0; i < 2; ++i) {  // the first map comes with the first tick
        AdvanceFakeClock(1000);
        PumpMessages();
    }
    HDC dc = GetDC(window);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    const POINT origin = SaverDiscOrigin();
    int lit = 0;
    for (int y = origin.y + metrics.tmHeight; y < origin.y + 2 * metrics.tmHeight; ++y)
        for (int x = origin.x; x < origin.x + 40; ++x) lit += GetPixel(dc, x, y) != RGB(0, 0, 0);
    ReleaseDC(window, dc);
    return lit;
}

TEST_F(DrawingOptionsTest, TheMapShowsThePlaceNoticeOnlyWhenThereIsOne) {
    SetHeadlessScreenSize(640, 480);
    LeaveOutDrawingOption(OptionIndex("place"), "Nowhere at all");
    Start("");
    EXPECT_GT(LitUnderTheCaption(ScreenSaverWindow()), 20);
}

TEST_F(DrawingOptionsTest, WithoutANoticeTheLineUnderTheCaptionIsBlack) {
    SetHeadlessScreenSize(640, 480);
    Start("");
    EXPECT_EQ(LitUnderTheCaption(ScreenSaverWindow()), 0);
}

TEST_F(DrawingOptionsTest, WithoutOptionsTheProfileHolds) {
    // 65503 is -33 in 16 bits (65503 - 65536), and the minutes follow its sign: -33 and 30 give
    // -33.5. The profile's longitude is already west positive, so 151 keeps its sign, unlike the
    // option's.
    Start("LatitudeDeg=65503\nLatitudeMin=30\nLongitudeDeg=151\nLongitudeMin=0\nCoordinates=0\n");
    EXPECT_DOUBLE_EQ(g_saver.latitude, -33.5);
    EXPECT_DOUBLE_EQ(g_saver.longitude, 151.0);
    EXPECT_EQ(g_settings.Coordinates, 0);
}

}  // namespace
