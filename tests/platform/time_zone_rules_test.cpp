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

}  // namespace
