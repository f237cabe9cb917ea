// The shared routines of the planetary theory: angle reduction, the two
// Kepler solvers, the true anomaly, the outer-planet arguments and series,
// Pluto's window, and the writing of one planet record.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "planet_theory.h"
#include "zenamath.h"

using namespace zenamath;

namespace {

// Tests the building blocks of the planetary theory one by one, from plain angle arithmetic up to
// the writing of a finished record. Reduced angles feed the Kepler solvers, the eccentric anomaly
// feeds the true anomaly, and the orbit-plane functions turn the result into ecliptic coordinates.
// The outer planets add series whose sines and cosines outer_arguments must tabulate first.
// Geocentric conversion and store_equatorial come last, with checks on which fields they write.
struct ValueCase {
    double input;
    double expected;
    const char *what;
};

// Results lie from 0 to 360 with both ends possible: an input of exactly 360 is kept, while -360
// gives 0. For -725 the remainder is -5, and adding one turn gives 355.
TEST(PlanetTheory, ReduceAngle) {
    const ValueCase cases[] = {
        {-30.0, 330.0, "negative angle comes up by 360"},
        {725.0, 5.0, "two turns off"},
        {360.0, 360.0, "exactly 360 stays 360"},
        {0.0, 0.0, "zero"},
        {-360.0, 0.0, "minus one turn is zero"},
        {-725.0, 355.0, "several turns below zero"},
        {359.5, 359.5, "already in range"},
        {3600000.25, 0.25, "ten thousand turns"},
    };
    for (const ValueCase &c : cases) {
        EXPECT_NEAR(reduce_angle(c.input), c.expected, 1e-9) << c.what << ": " << c.input;
    }
    // -0.0 compares equal to 0.0, so the sign bit has to be looked at separately.
    EXPECT_FALSE(std::signbit(reduce_angle(-720.0))) << "a whole number of turns below zero is +0";
    // Far below zero the result is still the remainder, and it comes at once.
    EXPECT_NEAR(reduce_angle(-1.0e20), std::fmod(-1.0e20, 360.0) + 360.0, 1e-9);
    EXPECT_TRUE(std::isnan(reduce_angle(-INFINITY)));
    EXPECT_TRUE(std::isnan(reduce_angle(NAN)));
}

// The value is truncated toward zero first and then cut to sixteen bits. 65537.5 becomes 65537,
// which is 65536 + 1, and leaves 1.
TEST(PlanetTheory, TruncateInt16KeepsTheLowSixteenBits) {
    const ValueCase cases[] = {
        {2.9, 2.0, "toward zero"},
        {-2.9, -2.0, "toward zero from below"},
        {32767.9, 32767.0, "largest 16-bit value"},
        {32768.0, -32768.0, "wraps past 16 bits"},
        {65537.5, 1.0, "two to the sixteen plus one"},
        {4294967297.0, 1.0, "beyond 32 bits: low bits of the integer"},
        {NAN, 0.0, "not a number"},
    };
    for (const ValueCase &c : cases) {
        EXPECT_EQ(truncate_int16(c.input), c.expected) << c.what;
    }
    // Within 32768 turns the quotient is truncated; past them the 16-bit
    // quotient would wrap, and the exact remainder is taken instead.
    EXPECT_NEAR(reduce_angle(360.0 * 32767.0 + 10.0), 10.0, 1e-6);
    // A quotient of 32768 would wrap to -32768, and subtracting that many turns would give
    // 23592970 instead of 10.
    EXPECT_NEAR(reduce_angle(360.0 * 32768.0 + 10.0), 10.0, 1e-6);
    EXPECT_NEAR(reduce_angle(4.0e12 + 7.25), std::fmod(4.0e12 + 7.25, 360.0), 1e-9);
}

TEST(PlanetTheory, CubicPolynomial) {
    // Coefficients come in order of rising power, so at 2 the sum is 1 + 4 + 12 + 32 = 49.
    EXPECT_DOUBLE_EQ(cubic_polynomial(1.0, 2.0, 3.0, 4.0, 2.0), 1.0 + 4.0 + 12.0 + 32.0);
    EXPECT_EQ(cubic_polynomial(358.47583, 35999.04975, -0.00015, -0.0000033, 0.0), 358.47583);
}

TEST(PlanetTheory, KeplerInDegrees) {
    // e = 0: the reduced mean anomaly after one step.
    EXPECT_EQ(solve_kepler_degrees(0.0, 400.0), 40.0);
    // The mean anomaly is brought into one turn before solving, so with e = 0 the answer for -30
    // is 330.
    EXPECT_EQ(solve_kepler_degrees(0.0, -30.0), 330.0);
    // Otherwise E - e sin E = M to the tolerance, for eccentricities up to Mercury's.
    const double eccentricities[] = {0.0068, 0.0483, 0.0934, 0.2056, 0.6};
    for (double e : eccentricities) {
        for (double m = 0.0; m < 360.0; m += 7.5) {
            const double big_e = solve_kepler_degrees(e, m);
            // Puts the solution back into Kepler's equation. The term e sin E is in radians, so e
            // is divided by kDegToRad to match E in degrees; 0.2056 becomes about 11.78.
            const double back = big_e - e / kDegToRad * std::sin(big_e * kDegToRad);
            EXPECT_NEAR(back, m, 1e-6) << "e " << e << " M " << m;
        }
    }
    EXPECT_TRUE(std::isnan(solve_kepler_degrees(0.05, NAN))) << "NaN ends the iteration";
    // An eccentricity past 1 (a date far outside the theory) still ends.
    EXPECT_FALSE(std::isinf(solve_kepler_degrees(-22.0, 200.0)));
}

// This solver takes the mean anomaly in degrees but returns the eccentric anomaly in radians, so
// 180 gives pi.
TEST(PlanetTheory, KeplerInRadians) {
    EXPECT_EQ(solve_kepler_radians(0.0, 0.016718), 0.0);
    EXPECT_NEAR(solve_kepler_radians(180.0, 0.016718), kPi, 1e-12);
    // Near E = 1.5875 the sine is 0.99986, so E = 1.570796 + 0.016718 * 0.99986 = 1.587512.
    EXPECT_NEAR(solve_kepler_radians(90.0, 0.016718), 1.587512, 1e-6);
    EXPECT_TRUE(std::isnan(solve_kepler_radians(NAN, 0.016718)));
    // A mean anomaly without a fraction left (an absurd date) still ends.
    EXPECT_TRUE(std::isfinite(solve_kepler_radians(1e300, 0.016718)));
}

TEST(PlanetTheory, TrueAnomaly) {
    const double anomalies[] = {0.0, 45.0, 90.0, 179.0, 180.0, 181.0, 270.0, 359.0};
    for (double big_e : anomalies) {
        EXPECT_NEAR(true_anomaly_degrees(0.0, big_e), big_e, 1e-9) << "e = 0, E " << big_e;
    }
    // The quadrant check keeps v on E's side for every E of a full turn.
    for (double big_e = 0.5; big_e < 360.0; big_e += 5.0) {
        const double v = true_anomaly_degrees(0.2056, big_e);
        // An arctangent taken in the wrong half turn would put v about 180 degrees from E, far
        // beyond this limit.
        EXPECT_LT(std::fabs(v - big_e), 90.0) << "E " << big_e;
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 360.0);
        // The samples run 0.5, 5.5 and so on, so 180 itself is not hit and the comparison has no
        // tie.
        EXPECT_EQ(v > 180.0, big_e > 180.0) << "E " << big_e;
    }
}

TEST(PlanetTheory, OrbitPlane) {
    // On the ecliptic the longitude is u + node; the node is not reduced away.
    EXPECT_NEAR(orbit_plane_longitude(350.0, 0.0, 30.0), 380.0, 1e-9);
    EXPECT_NEAR(orbit_plane_longitude(10.0, 5.0, -90.0), 280.0, 1e-9);
    // sin b = sin u sin i: a quarter turn past the node the latitude is the full inclination, and
    // three quarters past it the negative.
    EXPECT_NEAR(orbit_plane_latitude(90.0, 7.0), 7.0, 1e-9);
    EXPECT_NEAR(orbit_plane_latitude(270.0, 7.0), -7.0, 1e-9);
}

TEST(PlanetTheory, SunAtTheStartOf1900) {
    SunPosition sun;
    sun_position(0.0, &sun);
    // At time zero the polynomials in time shrink to their constant terms, so the expected
    // corrections need just the fixed angle 259.18.
    EXPECT_NEAR(sun.apparent_obliquity, 23.452294 + 0.00256 * std::cos(259.18 * kDegToRad), 1e-12);
    EXPECT_NEAR(sun.apparent_longitude,
                sun.true_longitude - 0.00569 - 0.00479 * std::sin(259.18 * kDegToRad), 1e-12);
    MeanAnomalies m;
    mean_anomalies(0.0, &m);
    EXPECT_EQ(m.sun, 358.47583);
    EXPECT_EQ(m.mercury, 102.27938);
    EXPECT_EQ(m.saturn, 175.46622);
}

TEST(PlanetTheory, OuterArgumentsAtTheStartOf1900) {
    OuterArguments args;
    outer_arguments(0.0, &args);
    // nu does not start from zero in 1900, so the powers of nu in a series already count at that
    // date.
    EXPECT_NEAR(args.nu, 0.1, 1e-15);
    // clang-format off
    const struct {
        OuterArgument argument;
        double degrees;
        const char *name;
    } cases[] = {
        {ARG_Q,      265.9165,  "Q"},
        {ARG_S,      243.51721, "S"},
        {ARG_V,      134.6314,  "V"},
        {ARG_W,      330.00373, "W"},
        {ARG_ZETA,   28.44095,  "zeta"},
        {ARG_PSI,    337.60071, "psi"},
        {ARG_G,      83.76922,  "G"},
        {ARG_H,      284.02123, "H"},
        {ARG_ZETA_U, 6.04166,   "S - P"},
        {ARG_ETA_N,  177.85272, "G - Q"},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Differences are stored reduced to one turn: G - Q is 83.76922 - 265.9165 = -182.14728,
        // which is kept as 177.85272.
        EXPECT_NEAR(args.angle[c.argument], c.degrees, 1e-9) << c.name;
        // The second index is the multiple of the angle, so column 1 holds the sine of the angle
        // itself and column 5 that of five times the angle.
        EXPECT_NEAR(args.sine[c.argument][1], std::sin(c.degrees * kDegToRad), 1e-12) << c.name;
    }
    EXPECT_NEAR(args.sine[ARG_ZETA][5], std::sin(5.0 * 28.44095 * kDegToRad), 1e-12);
    // The cosine of a zero multiple is 1, which leaves a product unchanged.
    EXPECT_EQ(args.cosine[ARG_NONE][0], 1.0);
}

// A term is a quadratic in nu multiplied by up to two factors, each naming a function, a multiple
// and an argument. The first term has no factor and adds its constant 0.5 alone; the second covers
// both factors and the three coefficients.
TEST(PlanetTheory, PerturbationSeriesTerms) {
    OuterArguments args;
    outer_arguments(0.5, &args);
    const double nu = args.nu;
    const PerturbationTerm terms[] = {
        {0.5, 0.0, 0.0, kNoFactor, kNoFactor},
        {0.1, 0.2, 0.3, {TRIG_SIN, 2, ARG_ZETA}, {TRIG_COS, 1, ARG_Q}},
    };
    const double zeta = args.angle[ARG_ZETA] * kDegToRad, q = args.angle[ARG_Q] * kDegToRad;
    const double expected =
        0.5 + (0.1 + 0.2 * nu + 0.3 * nu * nu) * std::sin(2 * zeta) * std::cos(q);
    EXPECT_NEAR(sum_perturbation(terms, 2, &args), expected, 1e-15);
}

// The window is half open: 2409543.0 belongs to it and 2488070.0 does not. The return value tells
// the caller which case applied.
TEST(PlutoSeries, Window) {
    double l = -1, b = -1, r = -1;
    EXPECT_EQ(pluto_heliocentric(2409543.0, &l, &b, &r), 1) << "first day of the window";
    EXPECT_GT(r, 29.0);
    EXPECT_EQ(pluto_heliocentric(2488069.999, &l, &b, &r), 1) << "last moment inside";
    EXPECT_GT(r, 29.0);
    const double outside[] = {2488070.0, 2409542.999, 0.0, 1e9};
    for (double jd : outside) {
        // Reset to -1 before each date, so the zeros below prove that the call wrote all three
        // outputs.
        l = b = r = -1.0;
        EXPECT_EQ(pluto_heliocentric(jd, &l, &b, &r), 0) << jd;
        EXPECT_EQ(l, 0.0);
        EXPECT_EQ(b, 0.0);
        EXPECT_EQ(r, 0.0);
    }
    // Inside the window the radius stays far from zero.
    for (double jd = 2409543.0; jd < 2488070.0; jd += 997.0) {
        pluto_heliocentric(jd, &l, &b, &r);
        // A radius of zero is the answer for dates outside the window, so this bound also shows
        // that the series was really evaluated.
        EXPECT_GT(r, 29.0) << jd;
        EXPECT_LT(r, 50.0) << jd;
    }
}

TEST(PlanetRecords, StoreEquatorial) {
    PlanetRecord table[BODY_COUNT];
    // A nonzero byte pattern lets memcmp reveal a write to fields that store_equatorial must leave
    // alone, even a write of zero.
    std::memset(table, 0x5a, sizeof table);
    const PlanetRecord before = table[4];
    store_equatorial(4, -10.0, 12.5, 1.25, 150, table);
    EXPECT_EQ(table[4].right_ascension, 350.0) << "a negative right ascension gets 360 once";
    EXPECT_EQ(table[4].declination, 12.5);
    EXPECT_EQ(table[4].earth_distance, 1.25);
    // The magnitude is passed as an integer in hundredths: 150 is stored as 1.5.
    EXPECT_EQ(table[4].magnitude, 1.5);
    EXPECT_EQ(std::memcmp(&table[4], &before, 3 * sizeof(double)), 0) << "fields 1-3 untouched";
    EXPECT_EQ(std::memcmp(&table[4].hour_angle, &before.hour_angle, 3 * sizeof(double)), 0);
    store_equatorial(4, 370.0, 0.0, 0.0, 0, table);
    EXPECT_EQ(table[4].right_ascension, 370.0) << "only negative values are moved";
}

// With a heliocentric radius of zero the planet coincides with the Sun, so its direction and
// distance from the Earth must be the Sun's own. PLANETS gives Pluto such a place when the date is
// outside the series window.
TEST(PlanetRecords, HeliocentricAtTheSunGivesTheSunsPlace) {
    PlanetRecord table[BODY_COUNT] = {};
    const double sun_longitude = 100.0, sun_distance = 1.01, obliquity = 23.44;
    heliocentric_to_geocentric(9, 0.0, 0.0, 0.0, sun_longitude, sun_distance, obliquity, 1400,
                               table);
    const PlanetRecord &p = table[9];
    EXPECT_EQ(p.helio_longitude, 0.0);
    EXPECT_EQ(p.helio_distance, 0.0);
    EXPECT_NEAR(p.earth_distance, sun_distance, 1e-15);
    const double lam = sun_longitude * kDegToRad, eps = obliquity * kDegToRad;
    // Longitude 100 lies in the second quadrant, where atan2 is positive, so the expected value
    // needs no added turn.
    EXPECT_NEAR(p.right_ascension,
                std::atan2(std::sin(lam) * std::cos(eps), std::cos(lam)) / kDegToRad, 1e-9);
    EXPECT_NEAR(p.declination, std::asin(std::sin(lam) * std::sin(eps)) / kDegToRad, 1e-9);
    EXPECT_EQ(p.magnitude, 14.0);
    // A planet behind the Sun: geocentric distance r + R, same longitude.
    heliocentric_to_geocentric(5, 5.0, 0.0, 460.0, sun_longitude, sun_distance, obliquity, 0,
                               table);
    EXPECT_NEAR(table[5].helio_longitude, 100.0, 1e-9) << "stored longitude is reduced";
    // Planet and Sun share longitude 100, so the distances add in a straight line: 5 + 1.01.
    EXPECT_NEAR(table[5].earth_distance, 6.01, 1e-12);
}

}  // namespace
