// Zone rules: which zone file the C library reads for each TZ value.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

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
    std::system(("rm -rf '" + zones + "' && mkdir -p '" + zones + "/Here' && mkfifo '" + zones +
                 "/posixrules' && : >'" + zones + "/Here/Zone' && : >'" + zones + "/XYZ5DEF'")
                    .c_str());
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
    std::system(("rm -rf '" + zones + "'").c_str());
}

}  // namespace
