// Settings store: defaults, the 16-bit encodings, the order and the clamp
// of saving, and files that hold junk or cannot be read.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "platform_test_hooks.h"
#include "scoped_time_zone.h"
#include "settings.h"
#include "shell_test_hooks.h"

namespace {

constexpr const char *kSection = "[Screen Saver.Zenara]\n";

// The settings as one text, field by field in read order.
std::string Describe(const SaverSettings &s) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "pw %d lat %d %d %d lon %d %d %d mag %.1f names %d %.1f bflam %d %.1f "
                  "deep %d %.1f solar %d outlines %d bounds %d cnames %d align %d coords %d "
                  "timing %d",
                  s.PWProtected, s.LatitudeDeg, s.LatitudeMin, s.LatitudeSec, s.LongitudeDeg,
                  s.LongitudeMin, s.LongitudeSec, s.StarLimitMag, s.StarNames, s.StarNameMag,
                  s.StarBflam, s.StarBflamMag, s.Deepsky, s.DeepskyMag, s.SolarSystemObj,
                  s.ConstOutlines, s.ConstBounds, s.ConstNames, s.ConstNameAlign, s.Coordinates,
                  s.Timing);
    return text;
}

constexpr const char *kDefaults =
    "pw 0 lat 47 40 0 lon 122 7 0 mag 5.5 names 1 2.0 bflam 1 2.5 deep 1 2.5 solar 1 "
    "outlines 1 bounds 1 cnames 1 align 0 coords 1 timing 0";

// No zone with a place for the life of the object: a section without a
// place gives the defaults' place, whatever zone the machine or an
// earlier test left.
struct NoZonePlace {
    ScopedTimeZone restore;
    NoZonePlace() {
        SetTz("UTC");
        SetSystemZone(false);
    }
};

SaverSettings Load() {
    LoadSaverStrings();
    g_settings = SaverSettings{};
    LoadSettings();
    return g_settings;
}

TEST(Settings, NoFileOrSectionGivesTheDefaults) {
    ScopedConfigFolder config;
    NoZonePlace no_zone;
    EXPECT_EQ(Describe(Load()), kDefaults);
    EXPECT_NEAR(SettingsLatitude(), 47.6667, 5e-5);
    EXPECT_NEAR(SettingsLongitude(), 122.1167, 5e-5);
    config.Put("control.ini", "[Other]\nLatitudeDeg=1\n");
    EXPECT_EQ(Describe(Load()), kDefaults);
}

TEST(Settings, WithNoPlaceSavedThePlaceIsThatOfTheTimeZone) {
    ScopedConfigFolder config;
    ScopedTimeZone restore;
    SetSystemZone(false);
    struct Case {
        const char *tz;
        const char *saved;  // the section's lines
        const char *want;   // the place fields
        const char *zone;   // SettingsPlaceZone
    } cases[] = {
        {"Europe/Berlin", "", "lat 52 30 0 lon -13 22 0", "Europe/Berlin"},  // zone1970.tab
        {"Australia/Sydney", "", "lat -33 52 0 lon -151 13 0", "Australia/Sydney"},
        {"US/Pacific", "", "lat 34 3 8 lon 118 14 34", "America/Los_Angeles"},  // a link
        {"Europe/Oslo", "", "lat 59 54 47 lon -10 44 46", "Europe/Oslo"},  // from the place list
        {"Europe/Berlin", "StarNames=0\n", "lat 52 30 0 lon -13 22 0", "Europe/Berlin"},
        // A saved place wins, even one key of it (the others' defaults).
        {"Europe/Berlin", "LatitudeDeg=10\n", "lat 10 40 0 lon 122 7 0", ""},
        {"Europe/Berlin", "LongitudeSec=0\n", "lat 47 40 0 lon 122 7 0", ""},
        // No zone with a place: the defaults.
        {"UTC", "", "lat 47 40 0 lon 122 7 0", ""},
        {"CET-1CEST", "", "lat 47 40 0 lon 122 7 0", ""},
        {nullptr, "", "lat 47 40 0 lon 122 7 0", ""},
    };
    for (const Case &c : cases) {
        SetTz(c.tz);
        config.Put("control.ini", std::string(kSection) + c.saved);
        const std::string got = Describe(Load());
        EXPECT_NE(got.find(c.want), std::string::npos)
            << (c.tz ? c.tz : "(unset)") << " " << c.saved << "gave " << got;
        EXPECT_STREQ(SettingsPlaceZone(), c.zone) << (c.tz ? c.tz : "(unset)");
    }
    // The system zone when TZ names none.
    SetTz(nullptr);
    SetSystemZoneFile("/usr/share/zoneinfo/Europe/Berlin");
    config.Put("control.ini", "");
    EXPECT_NE(Describe(Load()).find("lat 52 30 0 lon -13 22 0"), std::string::npos);
}

TEST(Settings, APlaceGoesIntoTheFieldsToTheNearestSecond) {
    struct Case {
        double latitude, longitude;  // north and east positive
        const char *want;
    } cases[] = {
        {52.5, 13.366667, "lat 52 30 0 lon -13 22 0"},
        {-33.868, 151.207, "lat -33 52 5 lon -151 12 25"},
        {45.523, -122.676, "lat 45 31 23 lon 122 40 34"},
        {89.99999, -179.99999, "lat 90 0 0 lon 180 0 0"},  // seconds round up into degrees
        {-0.5, 0.25, "lat 0 30 0 lon 0 15 0"},             // within a degree: North and West
    };
    for (const Case &c : cases) {
        g_settings = SaverSettings{};
        SetSettingsPlace(c.latitude, c.longitude);
        const std::string got = Describe(g_settings);
        EXPECT_NE(got.find(c.want), std::string::npos)
            << c.latitude << "," << c.longitude << ": " << got;
    }
    g_settings = SaverSettings{};
    SetSettingsPlace(52.5, 13.366667);
    EXPECT_NEAR(SettingsLatitude(), 52.5, 1e-9);
    EXPECT_NEAR(SettingsLongitude(), -13.366667, 2e-4);
}

TEST(Settings, KeysReadWithTheirEncodings) {
    ScopedConfigFolder config;
    // clang-format off
    struct Case {
        const char *lines;
        const char *want;  // the settings text that results
    } cases[] = {
        {"LatitudeDeg=65503\nLatitudeMin=52\nLatitudeSec=0\n", "pw 0 lat -33 52 0 lon 122 7 0"},
        {"LongitudeDeg=65535\nLongitudeMin=30\n", "pw 0 lat 47 40 0 lon -1 30 0"},
        {"LatitudeDeg=-33\n", "pw 0 lat -33 40 0"},  // as a person writes it
        {"LongitudeDeg=-0\n", "pw 0 lat 47 40 0 lon 0 7 0"},
        {"LatitudeDeg=  12 \n", "pw 0 lat 12 40 0"},
        {"LatitudeDeg=90\nLatitudeMin=0\n", "pw 0 lat 90 0 0"},
        {"LatitudeDeg=-90\nLatitudeMin=0\nLatitudeSec=0\n", "pw 0 lat -90 0 0"},
        {"LongitudeDeg=65356\nLongitudeMin=0\n", "lon -180 0 0"},
        {"LatitudeMin=59\nLatitudeSec=59\n", "pw 0 lat 47 59 59"},
        {"PWProtected=2\n", "pw 2 "},  // nonzero: on
        {"StarLimitMag=0\nStarNames=0\n", "mag 0.0 names 0 "},
        {"StarLimitMag=23\n", "mag 2.3 "},
        // Magnitudes below zero, as the store writes them or by hand.
        {"StarLimitMag=65535\n", "mag -0.1 "},
        {"StarNameMag=65516\nStarBflamMag=-15\n", "names 1 -2.0 bflam 1 -1.5 "},
        {"DeepskyMag=160\n", "deep 1 16.0 "},
        {"DeepskyMag=65516\nTiming=1\n", "deep 1 -2.0 solar 1 outlines 1 bounds 1 cnames 1 align 0 coords 1 timing 1"},
    };
    // clang-format on
    for (const Case &c : cases) {
        config.Put("control.ini", std::string(kSection) + c.lines);
        const std::string got = Describe(Load());
        EXPECT_NE(got.find(c.want), std::string::npos) << c.lines << "gave " << got;
    }
    config.Put("control.ini", std::string(kSection) +
                                  "LatitudeDeg=65503\nLatitudeMin=52\n"
                                  "LatitudeSec=0\n");
    Load();
    EXPECT_NEAR(SettingsLatitude(), -33.8667, 5e-5);
    // Within a degree of the equator the sign is lost: 0 degrees reads North.
    g_settings.LatitudeDeg = 0;
    g_settings.LatitudeMin = 30;
    EXPECT_DOUBLE_EQ(SettingsLatitude(), 0.5);
}

// A value written by hand is used as it is wherever the map can draw it;
// text that is no number gives the key's default, and a latitude past a
// pole is taken to the pole, each said once on stderr, naming the file,
// the key, the value and what is used in its place; the other keys are
// read as they stand.
TEST(Settings, ValuesAreUsedAsTheyAreAndOnlyTextThatIsNoNumberGivesTheDefault) {
    ScopedConfigFolder config;
    // clang-format off
    struct Case {
        std::string lines;
        const char *want;  // the settings text that results
        std::string said;  // what the report says after the section's name; "" for nothing
    } cases[] = {
        // Not numbers: the key's default.
        {"LatitudeDeg=33abc\nLatitudeMin=10\n", "lat 47 10 0", "LatitudeDeg=33abc is not a whole number (-90 to 90); the default 47 is used"},
        {"LatitudeDeg=north\n", "lat 47 40 0", "LatitudeDeg=north is not a whole number"},
        {"LatitudeDeg=\n", "lat 47 40 0", "LatitudeDeg= is not a whole number"},
        {"StarLimitMag=5.5\n", "mag 5.5 ", "StarLimitMag=5.5 is not a whole number (-20 to 65, tenths of a magnitude: -2.0 to " "6.5); the default 55 (5.5) is used"},
        {"StarNames=yes\n", "names 1 ", "StarNames=yes is not a whole number (0 for off, 1 for on); the default 1 is used"},
        {"Timing=\x1b[2J\n", "timing 0", "Timing=?[2J is not a whole number"},
        // Numbers the map can draw, as they are, said nothing of.
        {"DeepskyMag=200\n", "deep 1 20.0 ", ""},
        {"DeepskyMag=161\n", "deep 1 16.1 ", ""},
        {"StarLimitMag=70\n", "mag 7.0 ", ""},
        {"StarNameMag=65466\n", "names 1 -7.0 ", ""},
        {"StarBflamMag=100000\n", "bflam 1 10000.0 ", ""},
        {"LatitudeMin=75\n", "lat 47 75 0", ""},
        {"LongitudeDeg=181\nLongitudeMin=3\n", "lon 181 3 0", ""},
        {"LongitudeDeg=-200\n", "lon -200 7 0", ""},
        {"StarNames=65536\n", "names 1 ", ""},
        {"Timing=2\n", "timing 2", ""},
        // Past a pole: the pole.
        {"LatitudeDeg=95\n", "lat 90 0 0 lon", "LatitudeDeg=95, LatitudeMin=40, LatitudeSec=0 is past the pole; 90 degrees North is used"},
        {"LatitudeDeg=65440\nLatitudeMin=0\n", "lat -90 0 0 lon", "LatitudeDeg=-96, LatitudeMin=0, LatitudeSec=0 is past the pole; 90 degrees South is used"},
        {"LatitudeDeg=90\n", "lat 90 0 0 lon", "LatitudeDeg=90, LatitudeMin=40, LatitudeSec=0 is past the pole"},
        {"LatitudeDeg=70000\nLatitudeMin=0\n", "lat 90 0 0 lon", "LatitudeDeg=70000, LatitudeMin=0, LatitudeSec=0 is past the pole"},
        // A longitude too large for its fields: the same meridian.
        {"LongitudeDeg=70000\nLongitudeMin=0\n", "lon 160 0 0", "LongitudeDeg=70000, LongitudeMin=0, LongitudeSec=0 is more than the fields hold; the same meridian, 160.0000 degrees, is used"},
        // A zero byte inside a value, as any other byte that is no digit.
        {std::string("LatitudeDeg=-3\0" "3\n", 17), "lat 47 40 0", "LatitudeDeg=-3?3 is not a whole number"},
        // A long value: its start, cut.
        {"StarNames=" + std::string(5000, '7') + "\n", "names 1 ", "StarNames=" + std::string(100, '7') + "... is not a whole number"},
    };
    // clang-format on
    for (const Case &c : cases) {
        config.Put("control.ini", std::string(kSection) + c.lines);
        ForgetSettingsReports();
        testing::internal::CaptureStderr();
        const std::string got = Describe(Load());
        Load();  // said once
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(got.find(c.want), std::string::npos) << c.lines << "gave " << got;
        if (c.said[0] == '\0') {
            EXPECT_EQ(said, "") << c.lines;
            continue;
        }
        const std::string line =
            "zenaview: in " + config.Path("control.ini") + ", [Screen Saver.Zenara] " + c.said;
        EXPECT_EQ(said.rfind(line, 0), 0u) << c.lines << "said " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST(Settings, SavingWritesEveryKeyInOrderAndClampsTheStarLimit) {
    NoZonePlace no_zone;
    ScopedConfigFolder config;
    Load();
    g_settings.LatitudeDeg = -33;
    g_settings.LatitudeMin = 52;
    g_settings.StarLimitMag = 7.0;
    g_settings.StarNameMag = 2.25;
    g_settings.DeepskyMag = 0.0;
    g_settings.Timing = 1;
    SaveSettings();
    EXPECT_DOUBLE_EQ(g_settings.StarLimitMag, 6.5);
    EXPECT_EQ(config.Get("control.ini"),
              "[Screen Saver.Zenara]\n"
              "PWProtected=0\nLatitudeDeg=65503\nLatitudeMin=52\nLatitudeSec=0\n"
              "LongitudeDeg=122\nLongitudeMin=7\nLongitudeSec=0\nStarLimitMag=65\n"
              "StarNames=1\nStarNameMag=23\nStarBflam=1\nStarBflamMag=25\nDeepsky=1\n"
              "DeepskyMag=0\nConstOutlines=1\nConstBounds=1\nConstNames=1\n"
              "ConstNameAlign=0\nCoordinates=1\nSolarSystemObj=1\nTiming=1\n"
              "LegibleLabels=0\n");
    const std::string saved = Describe(g_settings);
    EXPECT_EQ(Describe(Load()),
              "pw 0 lat -33 52 0 lon 122 7 0 mag 6.5 names 1 2.3 bflam 1 2.5 "
              "deep 1 0.0 solar 1 outlines 1 bounds 1 cnames 1 align 0 "
              "coords 1 timing 1");
    EXPECT_NE(saved, Describe(g_settings)) << "2.25 is kept in memory, 2.3 comes back";

    struct Limit {
        double in, kept;
        const char *written;
    } limits[] = {{6.5, 6.5, "StarLimitMag=65"},
                  {6.49, 6.49, "StarLimitMag=65"},
                  {-0.3, -0.3, "StarLimitMag=65533"},
                  {NAN, 6.5, "StarLimitMag=65"},
                  {1e300, 6.5, "StarLimitMag=65"}};
    for (const Limit &l : limits) {
        g_settings.StarLimitMag = l.in;
        SaveSettings();
        EXPECT_DOUBLE_EQ(g_settings.StarLimitMag, l.kept) << l.in;
        EXPECT_NE(config.Get("control.ini").find(l.written), std::string::npos) << l.in;
    }
    // Other magnitudes beyond 32-bit tenths are written as 0, not as junk.
    g_settings.DeepskyMag = -1e300;
    SaveSettings();
    EXPECT_NE(config.Get("control.ini").find("DeepskyMag=0\n"), std::string::npos);
}

// Every magnitude of its whole range, in both directions, comes back from
// the file as it was saved: below zero as the 16-bit form of its tenths.
TEST(Settings, EveryMagnitudeRoundTripsAcrossItsRange) {
    ScopedConfigFolder config;
    for (const SettingRow &row : kSettings) {
        if (row.kind != SETTING_TENTHS) continue;
        for (int tenths = row.low; tenths <= row.high; ++tenths) {
            Load();
            g_settings.*row.tenths = tenths / 10.0;
            ASSERT_TRUE(SaveSettings());
            const std::string line =
                std::string(row.key) + "=" + std::to_string(static_cast<uint16_t>(tenths)) + "\n";
            ASSERT_NE(config.Get("control.ini").find(line), std::string::npos) << line;
            ForgetSettingsReports();
            testing::internal::CaptureStderr();
            Load();
            ASSERT_EQ(testing::internal::GetCapturedStderr(), "") << line;
            ASSERT_DOUBLE_EQ(g_settings.*row.tenths, tenths / 10.0) << line;
        }
    }
    // Rounded to tenths as trunc(10 x value + 0.5) does for 0 and more,
    // half up either side: -0.25 is -0.2 (65534), -0.26 is -0.3, 0.25 is 0.3.
    Load();
    g_settings.StarNameMag = -0.25;
    g_settings.StarBflamMag = 0.25;
    g_settings.DeepskyMag = -0.26;
    ASSERT_TRUE(SaveSettings());
    EXPECT_NE(config.Get("control.ini").find("StarNameMag=65534\n"), std::string::npos);
    Load();
    EXPECT_DOUBLE_EQ(g_settings.StarNameMag, -0.2);
    EXPECT_DOUBLE_EQ(g_settings.StarBflamMag, 0.3);
    EXPECT_DOUBLE_EQ(g_settings.DeepskyMag, -0.3);
}

TEST(Settings, SavingLeavesTheRestOfTheFileAsItWas) {
    ScopedConfigFolder config;
    const std::string before =
        "; shared with other programs\n"
        "[Screen Saver.Other]\n"
        "LatitudeDeg=10\n"
        "\n"
        "[Screen Saver.Zenara]\n"
        "; where I live\n"
        "LatitudeDeg=51\n"
        "Extra=kept\n"
        "timing = 0\n"
        "\n"
        "[Last]\n"
        "; end";
    config.Put("control.ini", before);
    Load();
    g_settings.Timing = 1;
    SaveSettings();
    EXPECT_EQ(config.Get("control.ini"),
              "; shared with other programs\n"
              "[Screen Saver.Other]\n"
              "LatitudeDeg=10\n"
              "\n"
              "[Screen Saver.Zenara]\n"
              "; where I live\n"
              "LatitudeDeg=51\n"
              "Extra=kept\n"
              "timing = 1\n"
              "PWProtected=0\nLatitudeMin=40\nLatitudeSec=0\n"
              "LongitudeDeg=122\nLongitudeMin=7\nLongitudeSec=0\nStarLimitMag=55\n"
              "StarNames=1\nStarNameMag=20\nStarBflam=1\nStarBflamMag=25\nDeepsky=1\n"
              "DeepskyMag=25\nConstOutlines=1\nConstBounds=1\nConstNames=1\n"
              "ConstNameAlign=0\nCoordinates=1\nSolarSystemObj=1\nLegibleLabels=0\n"
              "\n"
              "[Last]\n"
              "; end");
}

// A save replaces the file once: room on the disk for one copy of the new
// file is enough, and a disk that fills at any byte of it, wherever the
// 21 keys stand, leaves the file byte for byte as it was.
TEST(Settings, ASaveIsOneReplacementAndAFullDiskLeavesTheFile) {
    ScopedConfigFolder config;
    const std::string before =
        "; mine\n[Screen Saver.Zenara]\nLatitudeDeg=51\nTiming=0\n\n[Other]\nKey=kept\n";
    config.Put("control.ini", before);
    Load();
    g_settings.Timing = 1;
    g_settings.LongitudeDeg = -10;
    g_settings.StarNameMag = 3.5;
    ASSERT_TRUE(SaveSettings());
    const std::string after = config.Get("control.ini");
    config.Put("control.ini", before);
    for (size_t room = 0; room < after.size(); ++room) {
        ReplaceFileLimitDiskRoom(static_cast<long long>(room));
        EXPECT_FALSE(SaveSettings()) << room;
        ReplaceFileLimitDiskRoom(-1);
        ASSERT_EQ(config.Get("control.ini"), before) << "the disk full after " << room << " bytes";
    }
    ReplaceFileLimitDiskRoom(static_cast<long long>(after.size()));
    EXPECT_TRUE(SaveSettings());
    ReplaceFileLimitDiskRoom(-1);
    EXPECT_EQ(config.Get("control.ini"), after);
}

TEST(Settings, JunkInTheFileGivesDefaultsKeyByKey) {
    NoZonePlace no_zone;
    ScopedConfigFolder config;
    std::string blob;
    for (int i = 0; i < 3000; ++i) blob += static_cast<char>((i * 7919) % 256);
    const std::string huge(900 * 1024, 'x');  // the largest files read are 1 MB
    // clang-format off
    struct Case {
        const char *name;
        std::string bytes;
        const char *want;
    } cases[] = {
        {"blob",                    blob,                                                            kDefaults},
        {"blob inside the section", kSection + blob + "\nTiming=1\n",                                "timing 1"},
        {"huge line",               kSection + ("LatitudeDeg=" + huge) + "\nLatitudeMin=3\n",        "lat 47 3 0"},
        {"ten megabytes: not read", kSection + ("Timing=1\n;" + std::string(10 << 20, 'x')),         kDefaults},
        {"no final newline",        std::string(kSection) + "Timing=1",                              "timing 1"},
        {"over 65535 everywhere",   std::string(kSection) + "StarLimitMag=65591\nStarNames=65536\n", "mag 6559.1 names 1 "},
    };
    // clang-format on
    for (const Case &c : cases) {
        config.Put("control.ini", c.bytes);
        const std::string got = Describe(Load());
        EXPECT_NE(got.find(c.want), std::string::npos) << c.name << " gave " << got;
    }
}

TEST(Settings, AConfigFolderThatCannotBeUsedLeavesTheDefaults) {
    NoZonePlace no_zone;
    ScopedConfigFolder config;
    const std::string file = config.root + "/plain-file";
    config.Put("x", "");
    { std::ofstream(file) << "not a folder"; }
    setenv("XDG_CONFIG_HOME", file.c_str(), 1);
    EXPECT_EQ(Describe(Load()), kDefaults);
    g_settings.StarLimitMag = 9.0;
    SaveSettings();  // fails quietly
    EXPECT_DOUBLE_EQ(g_settings.StarLimitMag, 6.5);
    EXPECT_EQ(Describe(Load()), kDefaults);
}

}  // namespace
