// The Moon's ecliptic position (HIGHMOON) and the Moon's phase (PHASE).
#include <cmath>

#include <gtest/gtest.h>

#include "planet_theory.h"
#include "zenamath.h"

namespace {

// Compares HIGHMOON and PHASE with tabulated reference values, then sweeps both over about two
// hundred years to hold their outputs within bounds. PHASE reports a point in the lunar month as a
// fraction of a turn and also as an age in days. The last test calls reduce_age_angle directly,
// because rounding at a whole turn is too rare for a sweep of dates to meet.
TEST(HighMoon, PublishedDates) {
    const struct {
        double jd, longitude, latitude;
        const char *what;
    } cases[] = {
        {2448724.5, 133.161388, -3.229273, "1992 April 12"},
        {2451545.0, 223.317716, 5.171260, "J2000.0"},
        {2444238.5, 69.822920, -5.039574, "1980 January 0.0"},
        {2451556.0, -3.678600, -4.206988, "longitude left below zero, not 356.3214"},
    };
    for (const auto &c : cases) {
        double longitude = 0.0, latitude = 0.0;
        HIGHMOON(c.jd, &longitude, &latitude);
        // The comparison is direct, not modulo 360, so a longitude brought into 0 to 360 would
        // miss the row that expects -3.6786.
        EXPECT_NEAR(longitude, c.longitude, 1e-6) << c.what;
        EXPECT_NEAR(latitude, c.latitude, 1e-6) << c.what;
    }
}

TEST(HighMoon, LatitudeBoundOver1900To2100) {
    double largest = 0.0;
    for (double jd = 2415020.5; jd < 2488070.0; jd += 0.73) {
        double longitude, latitude;
        HIGHMOON(jd, &longitude, &latitude);
        largest = std::fmax(largest, std::fabs(latitude));
        // The bounds are wider than one turn because HIGHMOON may return a longitude slightly
        // below zero. ASSERT ends the sweep of about 100 000 dates at the first bad one.
        ASSERT_GT(longitude, -10.0) << jd;
        ASSERT_LT(longitude, 370.0) << jd;
    }
    EXPECT_LT(largest, 5.31);
}

TEST(Phase, PublishedDates) {
    const double nan = NAN;  // value not given for that date
    const struct {
        double jd, phase, fraction, age, moon_km, moon_deg, sun_km, sun_deg;
    } cases[] = {
        {2444238.5, 0.419848, 0.937924, 12.398372, 379955, 0.524162, 147102619, 0.542172},
        {2451545.0, 0.840872, 0.229777, 24.831455, 400216, nan, nan, nan},
        {2451550.26, 0.999682, nan, 29.5212, nan, nan, nan, nan},
        {2446895.5, 0.362443, 0.824588, nan, nan, nan, 149861817, 0.532190},
    };
    for (const auto &c : cases) {
        double fraction, age, moon_km, moon_deg, sun_km, sun_deg;
        const double phase = PHASE(c.jd, &fraction, &age, &moon_km, &moon_deg, &sun_km, &sun_deg);
        SCOPED_TRACE(c.jd);
        EXPECT_NEAR(phase, c.phase, 1e-5);
        // A NaN expectation would fail EXPECT_NEAR, so values not given are skipped. The phase is
        // given in each row and needs no guard.
        if (!std::isnan(c.fraction)) {
            EXPECT_NEAR(fraction, c.fraction, 1e-5);
        }
        if (!std::isnan(c.age)) {
            EXPECT_NEAR(age, c.age, 1e-3);
        }
        if (!std::isnan(c.moon_km)) {
            EXPECT_NEAR(moon_km, c.moon_km, 1.0);
        }
        if (!std::isnan(c.moon_deg)) {
            EXPECT_NEAR(moon_deg, c.moon_deg, 1e-3);
        }
        if (!std::isnan(c.sun_km)) {
            EXPECT_NEAR(sun_km, c.sun_km, 1.0);
        }
        if (!std::isnan(c.sun_deg)) {
            EXPECT_NEAR(sun_deg, c.sun_deg, 1e-3);
        }
    }
    double fraction, age, moon_km, moon_deg, sun_km, sun_deg;
    PHASE(2451550.26, &fraction, &age, &moon_km, &moon_deg, &sun_km, &sun_deg);
    // Phase 0.999682 is 0.114 degrees short of a whole turn, where (1 - cos) / 2 is about 1e-6.
    EXPECT_LT(fraction, 1e-5) << "close to a new Moon";
}

TEST(Phase, StaysWithinOneMonth) {
    for (double jd = 2415020.0; jd < 2488070.0; jd += 1.37) {
        double fraction, age, moon_km, moon_deg, sun_km, sun_deg;
        const double phase = PHASE(jd, &fraction, &age, &moon_km, &moon_deg, &sun_km, &sun_deg);
        ASSERT_GE(phase, 0.0) << jd;
        // The upper end is excluded: a whole turn must come back as 0, and likewise an age of one
        // full month.
        ASSERT_LT(phase, 1.0) << jd;
        ASSERT_GE(age, 0.0) << jd;
        ASSERT_LT(age, 29.53058868) << jd;
        ASSERT_GE(fraction, 0.0) << jd;
        ASSERT_LE(fraction, 1.0) << jd;
    }
}

TEST(Phase, AgeAngleJustBelowAWholeTurnIsANewMoon) {
    using zenamath::reduce_age_angle;
    EXPECT_EQ(reduce_age_angle(-1e-15), 0.0) << "reduces to 360 exactly";
    // The largest double below 360 must not round up to 1 when multiplied by the reciprocal, or
    // the phase would leave its range.
    EXPECT_LT(reduce_age_angle(std::nextafter(360.0, 0.0)) * zenamath::kInv360, 1.0);
    // 1e-13 is more than half the spacing of doubles near 720, so the argument really lies below
    // -720.
    EXPECT_LT(reduce_age_angle(-720.0 - 1e-13) * zenamath::kInv360, 1.0);
    EXPECT_NEAR(reduce_age_angle(-90.0), 270.0, 1e-12);
    EXPECT_NEAR(reduce_age_angle(400.0), 40.0, 1e-12);
}

}  // namespace
