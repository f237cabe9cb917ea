// Time zone: TZ given, unset with and without a system zone, empty, invalid;
// the zone names come from the broken-down local time.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform_test_hooks.h"
#include "scoped_time_zone.h"
#include "shell_test_hooks.h"
#include "time_zone.h"

namespace {

// Local time of a UT moment: "HH:MM ZONE" and the daylight flag.
std::string Local(int year, int month, int day, int hour, int minute) {
    // Value-initialising zeroes every field, so seconds are 0 and the daylight flag is off. The
    // case noted as 05:05:09 UT is therefore tested at 05:05:00.
    struct tm ut {};
    ut.tm_year = year - 1900;
    ut.tm_mon = month - 1;
    ut.tm_mday = day;
    ut.tm_hour = hour;
    ut.tm_min = minute;
    // timegm reads the fields as UT whatever TZ says; mktime would apply the very zone under test
    // and cancel the shift being measured.
    const time_t t = timegm(&ut);
    struct tm local;
    // POSIX does not require localtime_r to reread TZ, so the tests run InitTimeZone after
    // changing the zone and before calling this helper.
    localtime_r(&t, &local);
    char text[64];
    // The zone name is copied out at once because tm_zone points to storage of the C library. An
    // empty name leaves two spaces in a row, as in "05:05  0".
    std::snprintf(text, sizeof text, "%02d:%02d %s %d", local.tm_hour, local.tm_min, local.tm_zone,
                  local.tm_isdst);
    return text;
}

// The times carry no date: 05:05 UT on 1 July is 22:05 PDT on 30 June. An empty TZ and an unset
// one without a system zone both give Pacific time and differ only in whether the notice is due.
TEST(TimeZone, HowTheZoneIsChosen) {
    ScopedTimeZone restore;
    struct Case {
        const char *name;
        const char *tz;             // nullptr: unset
        bool system_zone;           // a system zone file exists
        bool want_missing;          // the notice is due
        const char *want_july;      // local time of 1994-07-01 05:05 UT
        const char *want_december;  // of 1994-12-22 05:05:09 UT
    } cases[] = {
        {"Pacific", "PST8PDT", true, false, "22:05 PDT 1", "21:05 PST 0"},
        {"Eastern", "EST5EDT", false, false, "01:05 EDT 1", "00:05 EST 0"},
        {"Berlin", "Europe/Berlin", false, false, "07:05 CEST 1", "06:05 CET 0"},
        {"empty", "", false, false, "22:05 PDT 1", "21:05 PST 0"},
        {"unset, no system zone", nullptr, false, true, "22:05 PDT 1", "21:05 PST 0"},
        {"invalid", "!!!", false, false, "05:05  0", "05:05  0"},  // UT, no name
    };
    const std::string missing_file = "/nonexistent/zone-file";
    for (const Case &c : cases) {
        SetTz(c.tz);
        SetSystemZone(c.system_zone, missing_file.c_str());
        InitTimeZone();
        EXPECT_EQ(TimeZoneMissing(), c.want_missing) << c.name;
        EXPECT_EQ(Local(1994, 7, 1, 5, 5), c.want_july) << c.name;
        EXPECT_EQ(Local(1994, 12, 22, 5, 5), c.want_december) << c.name;
        // A second set-up (a new saver window) comes to the same answer,
        // although TZ now holds the zone put there by the first.
        InitTimeZone();
        EXPECT_EQ(TimeZoneMissing(), c.want_missing) << c.name << ", again";
        EXPECT_EQ(Local(1994, 7, 1, 5, 5), c.want_july) << c.name << ", again";
    }
}

TEST(TimeZone, UnsetWithASystemZoneUsesItAndNeedsNoNotice) {
    ScopedTimeZone restore;
    SetTz(nullptr);
    SetSystemZoneFile("/etc/localtime");
    // GTEST_SKIP returns from the test, so the switch to a missing zone and back is skipped too.
    if (access("/etc/localtime", R_OK) != 0) GTEST_SKIP() << "no system zone here";
    InitTimeZone();
    EXPECT_FALSE(TimeZoneMissing());
    EXPECT_EQ(std::getenv("TZ"), nullptr) << "the system zone is used as it is";
    // After the Pacific zone was put in for a missing system zone, a set-up
    // that finds one again gives it back.
    SetSystemZone(false);
    InitTimeZone();
    // An assertion that stops the test, since the return to the system zone below proves nothing
    // unless the Pacific zone was really put in first.
    ASSERT_TRUE(TimeZoneMissing());
    SetSystemZoneFile("/etc/localtime");
    InitTimeZone();
    EXPECT_FALSE(TimeZoneMissing());
    // TZ has to be unset again, not left holding the Pacific zone; otherwise a leftover of the
    // earlier set-up would pass for a zone given by the user.
    EXPECT_EQ(std::getenv("TZ"), nullptr);
}

// The rows straddle the changes. At 10 UT on 3 April, 02:00 PST becomes 03:00 PDT; on 30 October,
// 8 and 9 UT both read 01:00, so only the name and flag tell them apart.
TEST(TimeZone, DaylightTimeFollowsTheRealRules) {
    ScopedTimeZone restore;
    SetTz("PST8PDT");
    InitTimeZone();
    struct Case {
        int year, month, day, hour;  // UT
        const char *want;
    } cases[] = {
        {1994, 4, 3, 9, "01:00 PST 0"},  // an hour before the change of 3 April 1994
        {1994, 4, 3, 10, "03:00 PDT 1"},
        {1994, 10, 30, 8, "01:00 PDT 1"},
        {1994, 10, 30, 9, "01:00 PST 0"},
        {2026, 3, 8, 10, "03:00 PDT 1"},  // second Sunday of March since 2007
        {2026, 7, 15, 12, "05:00 PDT 1"},
        {2026, 11, 1, 9, "01:00 PST 0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Local(c.year, c.month, c.day, c.hour, 0), c.want)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << "h UT";
}

// Only two things are required of a junk zone: being set at all rules out the notice, and the
// conversion still yields a time. The time itself is not checked, as it depends on the library's
// parsing.
TEST(TimeZone, JunkZonesAreTheCLibrarysAffair) {
    ScopedTimeZone restore;
    const std::string long_name(100000, 'A');
    std::vector<std::string> zones = {"X",
                                      "PST",
                                      "PST8PDT,M13.9.9",
                                      "::::",
                                      ":/etc/passwd",
                                      "../../../../etc/hostname",
                                      "ABC-99:99:99XYZ",
                                      "<+0330>-3:30",
                                      "UTC+25",
                                      "\xff\xfe",
                                      long_name,
                                      long_name + "8"};
    // The fixed seed makes the same 300 strings on every run, so a failure can be repeated.
    std::mt19937 random(7211);
    const char alphabet[] = "ABCpdt0123456789+-:,.M/J<>";
    for (int i = 0; i < 300; ++i) {
        std::string z;
        // Lengths run from 0 to 23, so an empty zone can turn up among them.
        for (int n = static_cast<int>(random() % 24); n > 0; --n)
            z += alphabet[random() % (sizeof alphabet - 1)];
        zones.push_back(z);
    }
    for (const std::string &z : zones) {
        SetTz(z.c_str());
        InitTimeZone();
        EXPECT_FALSE(TimeZoneMissing());
        const time_t t = 1784142000;
        struct tm local;
        ASSERT_NE(localtime_r(&t, &local), nullptr) << z.substr(0, 40);
    }
}

// Opening a FIFO for reading normally blocks until a writer comes, so a set-up that simply opened
// the zone file would hang here.
TEST(TimeZone, AZoneFileThatIsNotARegularFileMeansUtc) {
    ScopedTimeZone restore;
    const char *base = std::getenv("ZENARA_TEST_TMP");
    // A relative base is replaced by /tmp because the first two cases need absolute paths; a
    // relative name would be sought in the zone directory.
    std::string folder =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/zones.XXXXXX";
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
    // mkdtemp creates the folder and overwrites the X's in place, so the paths below can only be
    // built after it.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder + "/Fake/Zone");  // a folder as a zone
    std::filesystem::create_directories(folder + "/Pipe");
    ASSERT_EQ(mkfifo((folder + "/Pipe/Zone").c_str(), 0600), 0);
    struct Case {
        const char *name;
        std::string tz;  // "-": unset
        std::string tzdir;
        std::string system_zone;
    } cases[] = {
        {"TZ=:/path of a FIFO", ":" + fifo, "", "/etc/localtime"},
        {"TZ=/path of a FIFO", fifo, "", "/etc/localtime"},
        {"a FIFO under TZDIR", "Pipe/Zone", folder, "/etc/localtime"},
        {"a folder under TZDIR", "Fake/Zone", folder, "/etc/localtime"},
        {"the system zone a FIFO", "-", "", fifo},
        {"/dev/null", ":/dev/null", "", "/etc/localtime"},
    };
    TimeZoneForgetReports();
    testing::internal::CaptureStderr();
    for (const Case &c : cases) {
        SetTz(c.tz == "-" ? nullptr : c.tz.c_str());
        // TZDIR is cleared as well as set, or the folder of one case would still steer the next.
        if (c.tzdir.empty())
            unsetenv("TZDIR");
        else
            setenv("TZDIR", c.tzdir.c_str(), 1);
        SetSystemZoneFile(c.system_zone.c_str());
        InitTimeZone();  // must return at once
        EXPECT_FALSE(TimeZoneMissing()) << c.name;
        // The result is named UTC, unlike the invalid "!!!" zone, whose name is empty.
        EXPECT_EQ(Local(1994, 7, 1, 5, 5), "05:05 UTC 0") << c.name;
        InitTimeZone();
        EXPECT_EQ(Local(1994, 12, 22, 5, 5), "05:05 UTC 0") << c.name << ", again";
    }
    unsetenv("TZDIR");
    const std::string err = testing::internal::GetCapturedStderr();
    // Six cases with two set-ups each make twelve calls, yet just one line may be reported.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(fifo), std::string::npos) << err;
    // Real zones still read as zones.
    SetTz("Europe/Berlin");
    InitTimeZone();
    EXPECT_EQ(Local(1994, 7, 1, 5, 5), "07:05 CEST 1");
    std::filesystem::remove_all(folder);
}

// The handle belongs to no window, so the procedure has to answer from the message alone. Command
// 1 is IDOK, and the FALSE shows that it is not handled.
TEST(TimeZone, NoticeProcedure) {
    HWND notice = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(NOTZDLG(notice, WM_INITDIALOG, 0, 0), TRUE);
    EXPECT_EQ(NOTZDLG(notice, WM_COMMAND, 1, 0), FALSE);
    EXPECT_EQ(NOTZDLG(notice, WM_PAINT, 0, 0), FALSE);
    EXPECT_EQ(NOTZDLG(notice, WM_DESTROY, 0, 0), TRUE);
}

}  // namespace
