// Calendar times far from today: the Julian date the map is drawn for, and
// the year digits of the captions, from year 1 to 9999 (past 2038 too).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "captions.h"
#include "gdi_record.h"
#include "scoped_time_zone.h"
#include "time_zone.h"
#include "zenara.h"

namespace {

// Julian days begin at noon, so a UT midnight ends in .5. Noon on 2000-01-01 is 10957.5 days after
// this epoch, which gives 2451545.0.
constexpr double kUnixEpochJulianDate = 2440587.5;  // 1970-01-01 00:00 UT
constexpr double kSecondsPerDay = 86400.0;
// Doubles of this size are spaced 5e-10 to 1e-9 days apart, so the tolerance leaves room for a few
// rounding steps while a one-second error (1.2e-5 days) still fails.
constexpr double kJulianDateTolerance = 1e-8;  // days, under a millisecond

// The calendar time of a UT date and time (proleptic Gregorian).
int64_t Moment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm reads the fields as UT whatever TZ says, so the case tables can be built before the
    // tests set the zone.
    return static_cast<int64_t>(timegm(&t));
}

// Each moment is checked by plain arithmetic on its seconds, and where the table has a Julian
// date, against that too, which does not depend on timegm or the epoch constant.
TEST(CalendarTime, TheMapsJulianDateIsTheMomentsInEveryYear) {
    struct Case {
        const char *what;
        int64_t moment;
        double julian_date;  // 0: only the count of days from 1970 is known
    } cases[] = {
        {"year 1", Moment(1, 1, 1), 1721425.5},
        {"year 1000, a Julian leap day before", Moment(1000, 3, 1), 2086361.5},
        {"the last Julian-calendar day", Moment(1582, 10, 14, 23, 59, 59), 0},
        {"the Gregorian reform", Moment(1582, 10, 15), 2299160.5},
        {"1582-10-04 (proleptic Gregorian)", Moment(1582, 10, 4), 2299149.5},
        {"1899-12-31 noon", Moment(1899, 12, 31, 12), 2415020.0},
        {"before 1970", -1, 0},
        {"J2000", Moment(2000, 1, 1, 12), 2451545.0},
        {"the last 32-bit second", 2147483647, 0},
        {"the first second past it", 2147483648, 0},
        {"8 s past 2038-01-19T03:14:07Z", 2147483655, 0},
        {"2100", Moment(2100, 1, 1), 2488069.5},
        {"the last second of 9999", Moment(9999, 12, 31, 23, 59, 59), 0},
    };
    ScopedTimeZone zone;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the TZ value just set.
    tzset();
    for (const Case &c : cases) {
        struct tm local, ut;
        BreakDownTime(c.moment, &local, &ut);
        const double want = kUnixEpochJulianDate + static_cast<double>(c.moment) / kSecondsPerDay;
        const double got = MapJulianDate(&ut);
        EXPECT_NEAR(got, want, kJulianDateTolerance) << c.what;
        if (c.julian_date != 0) {
            EXPECT_NEAR(got, c.julian_date, kJulianDateTolerance) << c.what;
        }
    }
    // The days either side of the reform follow on from each other.
    struct tm local, before, after;
    // Noon to noon gives 2299160.0 and 2299161.0. Reading the 14th as a Julian-calendar date would
    // put it ten days later and make the difference -9.
    BreakDownTime(Moment(1582, 10, 14, 12), &local, &before);
    BreakDownTime(Moment(1582, 10, 15, 12), &local, &after);
    EXPECT_NEAR(MapJulianDate(&after) - MapJulianDate(&before), 1.0, kJulianDateTolerance);
}

// The year shows modulo 100 with a leading zero: 1 gives 01, 1899 gives 99 and 2100 gives 00.
TEST(CalendarTime, CaptionsShowTheLastTwoDigitsOfTheYear) {
    struct Case {
        int64_t moment;
        // The three leading spaces belong to this caption; the local one carries them at its end
        // instead, so the last check moves them.
        const char *want_right;  // the UT caption
    } cases[] = {
        {Moment(1, 1, 1), "   12:00:00 AM UTC Mon 1/01/01"},
        {Moment(1899, 12, 31, 23, 59, 59), "   11:59:59 PM UTC Sun 12/31/99"},
        {Moment(1901, 12, 13, 20, 45, 52), "   8:45:52 PM UTC Fri 12/13/01"},
        {Moment(2000, 1, 1), "   12:00:00 AM UTC Sat 1/01/00"},
        {2147483647, "   3:14:07 AM UTC Tue 1/19/38"},
        {2147483655, "   3:14:15 AM UTC Tue 1/19/38"},
        {Moment(2100, 1, 1), "   12:00:00 AM UTC Fri 1/01/00"},
        {Moment(9999, 12, 31, 23, 59, 59), "   11:59:59 PM UTC Fri 12/31/99"},
    };
    ScopedTimeZone zone;
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    // TZ and LC_ALL are set before these two calls because the expected texts hold for zone UTC
    // and the C locale.
    InitTimeZone();
    LoadIntlSettings();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 460, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (const Case &c : cases) {
        struct tm local, ut;
        BreakDownTime(c.moment, &local, &ut);
        GdiRecordDC(dc, true);
        // Drops the previous case's records, so that the count of two below covers this call
        // alone.
        GdiClearRecords();
        const RECT rect{0, 0, 460, 40};
        DrawCaptions(dc, &local, &ut, &rect, RGB(0, 0, 255));
        GdiRecordDC(dc, false);
        const std::vector<GdiRecord> drawn = GdiRecords();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[1].text, c.want_right) << c.moment;
        // The local caption, in the zone named UTC, reads the same.
        EXPECT_EQ(drawn[0].text, std::string(c.want_right + 3) + "   ") << c.moment;
    }
    // GDI does not delete a bitmap still selected into a context, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    unsetenv("LC_ALL");
}

}  // namespace
