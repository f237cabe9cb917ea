// Julian dates, calendar dates, time of day and sidereal time.
#include <cmath>
#include <cstdint>
#include <ctime>

#include <gtest/gtest.h>

#include "zenamath.h"

namespace {

struct JulianCase {
    int32_t year;
    int16_t month, day, hour, minute, second;  // month 0 = January
    double jd;
    double tolerance;
    const char *what;
};

// The ten dates dropped in October 1582 are not refused: the 5th is counted back from the 15th in
// the Gregorian calendar, 2299160.5 - 10 = 2299150.5, and so falls before the 4th.
TEST(TimeScales, CalendarToJulianDate) {
    // clang-format off
    const JulianCase cases[] = {
        {2000,  0,  1,  12, 0,  0,  2451545.0,          0.0,  "J2000.0"},
        {1582,  9,  4,  0,  0,  0,  2299159.5,          0.0,  "last Julian day"},
        {1582,  9,  15, 0,  0,  0,  2299160.5,          0.0,  "first Gregorian day"},
        {1582,  9,  5,  0,  0,  0,  2299150.5,          0.0,  "5 October 1582 counts as Gregorian"},
        {-4712, 0,  1,  12, 0,  0,  0.0,                0.0,  "Julian date zero"},
        {1900,  0,  0,  12, 0,  0,  2415020.0,          0.0,  "day 0 is the last day of the month before"},
        {1999,  11, 31, 23, 59, 59, 2451544.499988426,  1e-9, "last second of 1999"},
        {1994,  5,  21, 6,  30, 0,  2449524.7708333335, 1e-9, "an ordinary date"},
        {1583,  0,  1,  0,  0,  0,  2299238.5,          0.0,  "January 1583 is Gregorian though its adjusted year is 1582"},
        {1999,  12, 1,  12, 0,  0,  2451545.0,          0.0,  "month index 12 is January of the next year"},
        {1999,  11, 31, 36, 0,  0,  2451545.0,          0.0,  "hour 36 runs into the next day"},
        {-1,    0,  1,  0,  0,  0,  1720692.5,          0.0,  "negative years are Julian-calendar dates"},
    };
    // clang-format on
    for (const JulianCase &c : cases) {
        const double got = UCTTOJ(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_NEAR(got, c.jd, c.tolerance) << c.what;
    }
}

// Months count from 1 here but from 0 in JulianCase, because the two directions differ: June 1994
// goes into UCTTOJ as 5 and comes out of JYEAR as 6.
struct CalendarCase {
    double jd;
    int32_t year;
    int16_t month, day;  // month 1 = January
    int16_t hour, minute, second;
    const char *what;
};

// A Julian day begins at noon, so a date ending in .5 is midnight and 2451545.0 reads as 12:00:00.
// JYEAR and JHMS each take the same date and must agree on where the day turns.
TEST(TimeScales, JulianDateToCalendarAndTimeOfDay) {
    const CalendarCase cases[] = {
        {2451545.0, 2000, 1, 1, 12, 0, 0, "J2000.0"},
        {2299159.5, 1582, 10, 4, 0, 0, 0, "last Julian day"},
        {2299160.5, 1582, 10, 15, 0, 0, 0, "first Gregorian day"},
        {0.0, -4712, 1, 1, 12, 0, 0, "Julian date zero"},
        {2415020.0, 1899, 12, 31, 12, 0, 0, "1900 January 0.5"},
        {2451544.499988426, 1999, 12, 31, 23, 59, 59, "last second of 1999"},
        {2449524.7708333335, 1994, 6, 21, 6, 30, 0, "an ordinary date"},
    };
    for (const CalendarCase &c : cases) {
        int32_t year = 0;
        int16_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
        JYEAR(c.jd, &year, &month, &day);
        JHMS(c.jd, &hour, &minute, &second);
        EXPECT_EQ(year, c.year) << c.what;
        EXPECT_EQ(month, c.month) << c.what;
        EXPECT_EQ(day, c.day) << c.what;
        EXPECT_EQ(hour, c.hour) << c.what;
        EXPECT_EQ(minute, c.minute) << c.what;
        EXPECT_EQ(second, c.second) << c.what;
    }
}

TEST(TimeScales, TimeOfDayTruncatesSoARoundTripMayLoseASecond) {
    // Where the day fraction times 86400 falls just below the whole second,
    // JHMS truncates it to the second before.
    int lost = 0;
    for (int s = 0; s < 86400; s += 7) {
        // Month 2 is March. The split of s must match the sum that rebuilds it below: 3724 becomes
        // 1 h, 2 min, 4 s, and 3600 + 120 + 4 is 3724 again.
        const double jd = UCTTOJ(2024, 2, 10, static_cast<int16_t>(s / 3600),
                                 static_cast<int16_t>(s / 60 % 60), static_cast<int16_t>(s % 60));
        int16_t h, m, sec;
        JHMS(jd, &h, &m, &sec);
        const int back = h * 3600 + m * 60 + sec;
        // Near 2.46 million days a double moves in steps of about 40 microseconds, so truncation
        // can cost one second but no more, and a result can't come back late.
        ASSERT_TRUE(back == s || back == s - 1) << "second " << s << " came back as " << back;
        lost += back != s;
    }
    // Fails if JHMS is changed to round, even though each round trip would then be exact.
    EXPECT_GT(lost, 0) << "the truncation is the contract; some seconds do come back short";
}

// The fields follow struct tm: years from 1900 and months from 0, so 94 and 5 mean June 1994, the
// same instant as the "ordinary date" above.
TEST(TimeScales, JtimeTakesTheBrokenDownUtFields) {
    struct tm ut = {};
    ut.tm_year = 94;
    ut.tm_mon = 5;
    ut.tm_mday = 21;
    ut.tm_hour = 6;
    ut.tm_min = 30;
    ut.tm_sec = 0;
    // These two are wrong for 21 June 1994, a Tuesday (2) with day-of-year index 171, so a result
    // built on them would miss the expected date.
    ut.tm_wday = 3;   // ignored
    ut.tm_yday = 99;  // ignored
    ut.tm_isdst = 1;  // ignored
    EXPECT_NEAR(JTIME(&ut), 2449524.7708333335, 1e-9);
    EXPECT_EQ(ut.tm_mon, 5) << "JTIME leaves its caller's record alone";
}

TEST(TimeScales, SiderealTime) {
    const struct {
        double jd, hours;
        const char *what;
    } cases[] = {
        {2451545.0, 18.6973534, "J2000.0"},
        {2444238.5, 6.5885270, "1979 December 31, 0h UT"},
        {2446895.5, 13.1795282, "1987 April 10, 0h UT"},
    };
    // 1e-7 hours is 0.36 milliseconds of sidereal time.
    for (const auto &c : cases) EXPECT_NEAR(GMST(c.jd), c.hours, 1e-7) << c.what;
}

TEST(TimeScales, SiderealTimeStaysWithinOneDay) {
    double worst_low = 24.0, worst_high = 0.0;
    for (int i = 0; i < 200000; ++i) {
        // The step is not a simple fraction of a day, so the samples fall at many different times
        // of day.
        const double jd = 2415020.0 + i * 0.3651234567;  // 1900 to about 2100
        const double g = GMST(jd);
        worst_low = std::fmin(worst_low, g);
        worst_high = std::fmax(worst_high, g);
        ASSERT_GE(g, 0.0) << "jd " << jd;
        ASSERT_LT(g, 24.0) << "jd " << jd;
    }
    // The sweep has to come close to both ends of the range; otherwise a GMST stuck in mid-range
    // would pass the bounds above without the wrap being tried.
    EXPECT_LT(worst_low, 0.01);
    EXPECT_GT(worst_high, 23.99);
}

TEST(TimeScales, WepReportsSuccess) { EXPECT_EQ(WEP(0), 1); }

}  // namespace
