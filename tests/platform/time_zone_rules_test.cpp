// Zone rules: which zone file the C library reads for each TZ value, the
// name of the local zone, and its place in the zone table.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform_test_hooks.h"
#include "time_zone_rules.h"

namespace {

TEST(TimeZoneRules, TheZoneFileOfEachKindOfTz) {
    const char *saved = std::getenv("TZDIR");
    const std::string saved_dir = saved != nullptr ? saved : "";
    struct Case {
        const char *tz;     // nullptr: unset
        const char *tzdir;  // nullptr: unset
        const char *want;
    } cases[] = {
        {nullptr, nullptr, "/etc/zone-of-the-system"},
        {":/var/zones/Here", nullptr, "/var/zones/Here"},
        {"/var/zones/Here", nullptr, "/var/zones/Here"},
        {"Europe/Berlin", nullptr, "/usr/share/zoneinfo/Europe/Berlin"},
        {":Europe/Berlin", nullptr, "/usr/share/zoneinfo/Europe/Berlin"},
        {"Europe/Berlin", "/opt/zones", "/opt/zones/Europe/Berlin"},
        {"Europe/Berlin", "", "/usr/share/zoneinfo/Europe/Berlin"},
        {"PST8PDT", nullptr, "/usr/share/zoneinfo/PST8PDT"},  // a rule may be a file too
        {"", nullptr, "/usr/share/zoneinfo/Universal"},
        {":", nullptr, ""},  // no file: UTC
    };
    for (const Case &c : cases) {
        if (c.tzdir == nullptr)
            unsetenv("TZDIR");
        else
            setenv("TZDIR", c.tzdir, 1);
        char buffer[256];
        EXPECT_STREQ(ZoneFileOfTz(c.tz, "/etc/zone-of-the-system", buffer, sizeof buffer), c.want)
            << (c.tz != nullptr ? c.tz : "(unset)");
    }
    if (saved != nullptr)
        setenv("TZDIR", saved_dir.c_str(), 1);
    else
        unsetenv("TZDIR");
}

// A rule with a summer time but no dates sends the C library to the
// default rules in the zone folder: a FIFO there means UTC, as a FIFO in
// TZ's own place does. Other rules, and names of real zone files, read no
// default rules and stay as they are.
TEST(TimeZoneRules, DefaultRulesThatAreNoRegularFileMeanUtc) {
    const char *tmp = std::getenv("ZENARA_TEST_TMP");
    const std::string zones = std::string(tmp != nullptr ? tmp : "/tmp") + "/default-rules";
    ASSERT_EQ(
        std::system(("rm -rf '" + zones + "' && mkdir -p '" + zones + "/Here' && mkfifo '" + zones +
                     "/posixrules' && : >'" + zones + "/Here/Zone' && : >'" + zones + "/XYZ5DEF'")
                        .c_str()),
        0);
    const char *saved = std::getenv("TZDIR");
    const std::string saved_dir = saved != nullptr ? saved : "";
    const char *saved_tz = std::getenv("TZ");
    const std::string saved_tz_value = saved_tz != nullptr ? saved_tz : "";
    const bool tz_was_set = saved_tz != nullptr;
    setenv("TZDIR", zones.c_str(), 1);
    // clang-format off
    const struct {
        const char *tz;
        bool utc;  // taken as invalid: TZ becomes UTC
    } cases[] = {
        {"ABC5DEF",                true},
        {":ABC5DEF",               true},
        {"ABC+5DEF+4",             true},
        {"ABC5:30DEF4:30",         true},
        {"<+03>-3<+04>",           true},
        {"ABC5DEF,",               true},
        {"ABC5DEF,M3.2.0,M11.1.0", false},  // its dates are given
        {"ABC5",                   false},  // no summer time
        {"AB5DEF",                 false},  // not a rule: UTC by the C library itself
        {"Here/Zone",              false},  // a zone file
        {"XYZ5DEF",                false},  // a zone file of that name is read instead
    };
    // clang-format on
    for (const auto &c : cases) {
        setenv("TZ", c.tz, 1);
        GuardTimeZoneFile("/etc/localtime");
        EXPECT_STREQ(std::getenv("TZ"), c.utc ? "UTC0" : c.tz) << c.tz;
    }
    if (tz_was_set)
        setenv("TZ", saved_tz_value.c_str(), 1);
    else
        unsetenv("TZ");
    if (saved != nullptr)
        setenv("TZDIR", saved_dir.c_str(), 1);
    else
        unsetenv("TZDIR");
    EXPECT_EQ(std::system(("rm -rf '" + zones + "'").c_str()), 0);
}

}  // namespace

namespace {

// A zone folder of its own (TZDIR, folder/share/zoneinfo) with a few
// zones, a link, a posix/ copy and a zone table, and system zone files
// beside it (folder/etc); TZDIR and the system's name note put back
// afterwards.
struct ZoneFolderFixture : ::testing::Test {
    std::string root, folder, saved_tzdir;
    bool had_tzdir = false;

    void Write(const std::string &name, const std::string &bytes) {
        std::filesystem::create_directories(
            std::filesystem::path(folder + "/" + name).parent_path());
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    void SetUp() override {
        const char *base = std::getenv("ZENARA_TEST_TMP");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp");
        std::filesystem::create_directories(pattern);
        pattern += "/zones.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root + "/share/zoneinfo";
        std::filesystem::create_directories(root + "/etc");
        if (const char *dir = std::getenv("TZDIR")) saved_tzdir = dir, had_tzdir = true;
        setenv("TZDIR", folder.c_str(), 1);
        Write("Europe/Berlin", "TZif");
        Write("America/Los_Angeles", "TZif");
        Write("posix/Europe/Berlin", "TZif");
        std::filesystem::create_directories(folder + "/US");
        std::filesystem::create_symlink("../America/Los_Angeles", folder + "/US/Pacific");
        std::filesystem::create_symlink(folder + "/Europe/Berlin", root + "/etc/localtime-link");
        std::ofstream(root + "/etc/localtime-copy") << "TZif";
        Write("zone1970.tab",
              "# tzdb timezone descriptions\n"
              "#codes\tcoordinates\tTZ\tcomments\n"
              "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\tmost of Germany\n"
              "US\t+340308-1181434\tAmerica/Los_Angeles\tPacific\n"
              "XX\t+99-1\tBad/Zone\n"
              "YY\t+4000+00000\n");
    }
    void TearDown() override {
        if (had_tzdir)
            setenv("TZDIR", saved_tzdir.c_str(), 1);
        else
            unsetenv("TZDIR");
        SetSystemZoneNameFile(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

TEST_F(ZoneFolderFixture, TheLocalZoneIsTzsNameElseTheSystemsLinkElseItsNote) {
    struct Case {
        const char *tz;      // nullptr: unset
        const char *system;  // system zone file in the folder, nullptr: none
        const char *note;    // the system's name note, nullptr: none
        const char *want;    // "": no zone
    } cases[] = {
        {"Europe/Berlin", nullptr, nullptr, "Europe/Berlin"},
        {":Europe/Berlin", nullptr, nullptr, "Europe/Berlin"},
        {"US/Pacific", nullptr, nullptr, "America/Los_Angeles"},  // a link: its zone
        {"posix/Europe/Berlin", nullptr, nullptr, "Europe/Berlin"},
        {nullptr, "localtime-link", nullptr, "Europe/Berlin"},
        {nullptr, "localtime-copy", "US/Pacific\n", "America/Los_Angeles"},
        {nullptr, "localtime-copy", "  Europe/Berlin \n", "Europe/Berlin"},
        {nullptr, nullptr, nullptr, ""},
        {nullptr, "localtime-copy", "../../etc/passwd\n", ""},
        {nullptr, "localtime-copy", "/etc/passwd\n", ""},
        {"CET-1CEST", "localtime-link", nullptr, "Europe/Berlin"},  // a rule names no zone
        {"", "localtime-link", nullptr, "Europe/Berlin"},
        {"Nowhere/Zone", nullptr, nullptr, ""},
        {"Europe", nullptr, nullptr, ""},  // a folder is no zone
    };
    const std::string note_file = root + "/etc/timezone";
    for (const Case &c : cases) {
        std::filesystem::remove(note_file);
        if (c.note != nullptr) std::ofstream(note_file) << c.note;
        SetSystemZoneNameFile(note_file.c_str());
        const std::string system = root + "/etc/" + (c.system != nullptr ? c.system : "none");
        char name[64] = "junk";
        EXPECT_EQ(LocalZoneName(c.tz, system.c_str(), name, sizeof name), c.want[0] != '\0')
            << (c.tz != nullptr ? c.tz : "(unset)") << " " << (c.system ? c.system : "");
        EXPECT_STREQ(name, c.want) << (c.tz != nullptr ? c.tz : "(unset)");
    }
    char tiny[4];
    EXPECT_FALSE(LocalZoneName("Europe/Berlin", nullptr, tiny, sizeof tiny))
        << "a name longer than the buffer";
}

TEST_F(ZoneFolderFixture, ThePrincipalPlaceOfAZoneComesFromTheZoneTable) {
    double lat = 0, lon = 0;
    ASSERT_TRUE(ZonePrincipalPlace("Europe/Berlin", &lat, &lon));
    EXPECT_NEAR(lat, 52.5, 1e-9);
    EXPECT_NEAR(lon, 13 + 22 / 60.0, 1e-9);
    ASSERT_TRUE(ZonePrincipalPlace("America/Los_Angeles", &lat, &lon));
    EXPECT_NEAR(lat, 34 + 3 / 60.0 + 8 / 3600.0, 1e-9);
    EXPECT_NEAR(lon, -(118 + 14 / 60.0 + 34 / 3600.0), 1e-9);
    for (const char *zone : {"Bad/Zone", "Asia/Nowhere", "", "Europe/Berl", "most of Germany"})
        EXPECT_FALSE(ZonePrincipalPlace(zone, &lat, &lon)) << zone;
    std::filesystem::remove(folder + "/zone1970.tab");
    EXPECT_FALSE(ZonePrincipalPlace("Europe/Berlin", &lat, &lon));
}

TEST(TimeZoneRules, TheSystemsZoneTableHasBerlin) {
    const char *saved = std::getenv("TZDIR");
    const std::string saved_dir = saved != nullptr ? saved : "";
    unsetenv("TZDIR");
    double lat = 0, lon = 0;
    EXPECT_TRUE(ZonePrincipalPlace("Europe/Berlin", &lat, &lon)) << "tzdata's zone1970.tab";
    EXPECT_NEAR(lat, 52.5, 0.01);
    if (saved != nullptr) setenv("TZDIR", saved_dir.c_str(), 1);
}

}  // namespace
