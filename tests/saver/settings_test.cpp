// Settings store: defaults, the 16-bit encodings, the order and the clamp
// of saving, and files that hold junk or cannot be read.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "platform_test_hooks.h"
#include "settings.h"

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

SaverSettings Load() {
    LoadSaverStrings();
    g_settings = SaverSettings{};
    LoadSettings();
    return g_settings;
}

TEST(Settings, NoFileOrSectionGivesTheDefaults) {
    ScopedConfigFolder config;
    EXPECT_EQ(Describe(Load()), kDefaults);
    EXPECT_NEAR(SettingsLatitude(), 47.6667, 5e-5);
    EXPECT_NEAR(SettingsLongitude(), 122.1167, 5e-5);
    config.Put("control.ini", "[Other]\nLatitudeDeg=1\n");
    EXPECT_EQ(Describe(Load()), kDefaults);
}

TEST(Settings, KeysReadWithTheirEncodings) {
    ScopedConfigFolder config;
    struct Case {
        const char *lines;
        const char *want;  // the settings text that results
    } cases[] = {
        {"LatitudeDeg=65503\nLatitudeMin=52\nLatitudeSec=0\n", "pw 0 lat -33 52 0 lon 122 7 0"},
        {"LongitudeDeg=65535\nLongitudeMin=30\n", "pw 0 lat 47 40 0 lon -1 30 0"},
        {"LatitudeDeg=32768\n", "pw 0 lat -32768 40 0"},
        {"LatitudeDeg=70000\n", "pw 0 lat 4464 40 0"},  // 70000 mod 65536
        {"LatitudeDeg=north\n", "pw 0 lat 47 40 0"},    // not a number: default
        {"LatitudeDeg=-33\n", "pw 0 lat -33 40 0"},     // as a person writes it
        {"LongitudeDeg=-0\n", "pw 0 lat 47 40 0 lon 0 7 0"},
        {"LatitudeDeg=-x\n", "pw 0 lat 47 40 0"},   // no digit after the sign: default
        {"LatitudeDeg=33S\n", "pw 0 lat 33 40 0"},  // leading digits
        {"PWProtected=2\n", "pw 2 "},               // nonzero: on
        {"StarLimitMag=0\nStarNames=0\n", "mag 0.0 names 0 "},
        {"StarLimitMag=65535\n", "mag 6553.5 "},
        {"StarLimitMag=23\n", "mag 2.3 "},
        {"DeepskyMag=junk\nTiming=1\n",
         "deep 1 2.5 solar 1 outlines 1 bounds 1 cnames 1 "
         "align 0 coords 1 timing 1"},
    };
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

TEST(Settings, SavingWritesEveryKeyInOrderAndClampsTheStarLimit) {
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
              "ConstNameAlign=0\nCoordinates=1\nSolarSystemObj=1\nTiming=1\n");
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
                  {-0.3, -0.3, "StarLimitMag=65534"},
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
              "ConstNameAlign=0\nCoordinates=1\nSolarSystemObj=1\n"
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
        ProfileLimitDiskRoom(static_cast<long long>(room));
        EXPECT_FALSE(SaveSettings()) << room;
        ProfileLimitDiskRoom(-1);
        ASSERT_EQ(config.Get("control.ini"), before) << "the disk full after " << room << " bytes";
    }
    ProfileLimitDiskRoom(static_cast<long long>(after.size()));
    EXPECT_TRUE(SaveSettings());
    ProfileLimitDiskRoom(-1);
    EXPECT_EQ(config.Get("control.ini"), after);
}

TEST(Settings, JunkInTheFileGivesDefaultsKeyByKey) {
    ScopedConfigFolder config;
    std::string blob;
    for (int i = 0; i < 3000; ++i) blob += static_cast<char>((i * 7919) % 256);
    const std::string huge(900 * 1024, 'x');  // the largest files read are 1 MB
    struct Case {
        const char *name;
        std::string bytes;
        const char *want;
    } cases[] = {
        {"blob", blob, kDefaults},
        {"blob inside the section", kSection + blob + "\nTiming=1\n", "timing 1"},
        {"huge line", kSection + ("LatitudeDeg=" + huge) + "\nLatitudeMin=3\n", "lat 47 3 0"},
        {"ten megabytes: not read", kSection + ("Timing=1\n;" + std::string(10 << 20, 'x')),
         kDefaults},
        {"no final newline", std::string(kSection) + "Timing=1", "timing 1"},
        {"over 65535 everywhere", std::string(kSection) + "StarLimitMag=65591\nStarNames=65536\n",
         "mag 5.5 names 0 "},
    };
    for (const Case &c : cases) {
        config.Put("control.ini", c.bytes);
        const std::string got = Describe(Load());
        EXPECT_NE(got.find(c.want), std::string::npos) << c.name << " gave " << got;
    }
}

TEST(Settings, AConfigFolderThatCannotBeUsedLeavesTheDefaults) {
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
