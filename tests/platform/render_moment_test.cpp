// The renderer's --at moment: any second of the years 1 to 9999 (UT,
// proleptic Gregorian, ISO 8601 form), and nothing else.
#include <cstdint>

#include <gtest/gtest.h>

#include "scrnsave.h"

namespace {

// Runs ParseRenderMoment over two tables: texts it must accept, with their exact count of seconds,
// and texts it must refuse while leaving the caller's variable untouched. The accepted ones
// include both ends of the year range and both sides of the signed 32-bit limits, so a narrower
// count would fail.
TEST(RenderMoment, AnySecondOfTheYearsOneTo9999) {
    struct Case {
        const char *text;
        int64_t seconds;  // since 1970-01-01T00:00:00Z
    } accepted[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2038-01-19T03:14:07Z", 2147483647},
        {"2038-01-19T03:14:08Z", 2147483648},
        {"2038-01-19T03:14:15Z", 2147483655},
        {"2100-01-01T00:00:00Z", 4102444800},
        {"1901-12-13T20:45:52Z", -2147483648},
        {"1901-12-13T20:45:51Z", -2147483649},
        {"0001-01-01T00:00:00Z", -62135596800},
        {"1582-10-15T00:00:00Z", -12219292800},
        {"2000-02-29T12:00:00Z", 951825600},
        {"9999-12-31T23:59:59Z", 253402300799},
    };
    for (const Case &c : accepted) {
        // No expected value is -1, so a call that returned true without storing a result fails;
        // starting at 0 would hide that for the 1970 row.
        int64_t got = -1;
        EXPECT_TRUE(ParseRenderMoment(c.text, &got)) << c.text;
        EXPECT_EQ(got, c.seconds) << c.text;
    }
    const char *refused[] = {
        "0000-12-31T23:59:59Z",  // before year 1
        "10000-01-01T00:00:00Z",
        "1900-02-29T00:00:00Z",
        "2026-04-31T00:00:00Z",
        "2026-12-22T24:00:00Z",
        "2026-12-22T21:60:00Z",
        "2026-12-22T21:30:60Z",
        "2026-12-22T21:30:00",
        "2026-12-22 21:30:00Z",
        "-001-01-01T00:00:00Z",
        "+2026-12-22T21:30:0Z",
        "",
        nullptr,
    };
    for (const char *text : refused) {
        int64_t got = 7;
        EXPECT_FALSE(ParseRenderMoment(text, &got)) << (text ? text : "(null)");
        EXPECT_EQ(got, 7) << "left alone";
    }
}

}  // namespace
