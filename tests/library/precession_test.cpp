// Precession from J2000.0 to an epoch: the angles and the rotation.
#include <cmath>

#include <gtest/gtest.h>

#include "zenamath.h"

namespace {

// The angles are the library's own; they show through PRECESSOBJECT:
//   the pole (0, 90) goes to declination 90 - theta (near-pole form) at
//   right ascension 180 + z;
//   the point of the equator at right ascension 90 - zeta goes to 90 + z,
//   and a guess of zeta off by e moves it by e cos theta,
// so each angle is recovered to a small fraction of an arc-second.
struct Angles {
    double zeta, z, theta;  // arc-seconds
};

Angles ObservedAngles(double zeta_guess) {
    Angles a = {};
    double ra, dec;
    PRECESSOBJECT(0.0, 90.0, &ra, &dec);
    a.theta = (90.0 - dec) * 3600.0;
    a.z = (ra - 180.0) * 3600.0;
    PRECESSOBJECT(90.0 - zeta_guess / 3600.0, 0.0, &ra, &dec);
    a.zeta = zeta_guess + (ra - 90.0 - a.z / 3600.0) * 3600.0;
    return a;
}

TEST(Precession, AnglesOfTheIauSeries) {
    struct AngleCase {
        double epoch;
        Angles want;
        double tolerance;  // arc-seconds
        const char *what;
    };
    const AngleCase cases[] = {
        {2028.8670499657767, {665.76272, 665.82879, 578.54887}, 2e-5, "Meeus example 21.b"},
        {2100.0, {2306.537978, 2307.330983, 2003.842417}, 2e-5, "one century"},
    };
    for (const AngleCase &c : cases) {
        DEFINEPRECESSION(c.epoch);
        const Angles got = ObservedAngles(c.want.zeta);
        EXPECT_NEAR(got.zeta, c.want.zeta, c.tolerance) << c.what;
        EXPECT_NEAR(got.z, c.want.z, c.tolerance) << c.what;
        EXPECT_NEAR(got.theta, c.want.theta, c.tolerance) << c.what;
    }
}

TEST(Precession, StarOfMeeusExample) {
    // theta Persei, J2000.0 (41.054063, 49.227750) to 2028 November 13.19 TD.
    DEFINEPRECESSION(2028.8670499657767);
    double ra, dec;
    PRECESSOBJECT(41.054063, 49.227750, &ra, &dec);
    EXPECT_NEAR(ra, 41.547214, 1e-6);
    EXPECT_NEAR(dec, 49.348483, 1e-6);
}

TEST(Precession, NoPrecessionGivesThePositionBackWithRaInHalfTurns) {
    // Zero angles, as defined for 2000.0 (and as at load, which a test
    // program run in any order cannot observe).
    DEFINEPRECESSION(2000.0);
    struct Case {
        double ra, dec, want_ra;
    };
    const Case cases[] = {
        {200.0, -30.0, -160.0},
        {10.0, 89.0, 10.0},
        {180.0, 20.0, 180.0},
        {359.0, -89.0, -1.0},
    };
    for (const Case &c : cases) {
        double ra, dec;
        PRECESSOBJECT(c.ra, c.dec, &ra, &dec);
        EXPECT_NEAR(ra, c.want_ra, 1e-9) << c.ra << " " << c.dec;
        EXPECT_NEAR(dec, c.dec, 1e-9) << c.ra << " " << c.dec;
    }
}

TEST(Precession, NearPoleFormMeetsTheOtherAtEightyFiveNorthOnly) {
    DEFINEPRECESSION(2100.0);
    for (double ra : {0.0, 75.0, 181.0, 300.0}) {
        double ra_a, dec_a, ra_b, dec_b;
        PRECESSOBJECT(ra, 85.0, &ra_a, &dec_a);
        PRECESSOBJECT(ra, 85.0000001, &ra_b, &dec_b);
        EXPECT_NEAR(dec_a, dec_b, 1e-6) << ra;
        EXPECT_NEAR(ra_a, ra_b, 1e-5) << ra;
    }
    // Far past the pole, acos of the horizontal part cannot give a negative
    // declination: the near-pole form would be wrong in the south, where
    // asin is kept.
    double ra, dec;
    PRECESSOBJECT(0.0, -89.9, &ra, &dec);
    EXPECT_LT(dec, -89.0);
}

TEST(Precession, InPlaceEqualsIntoOtherVariables) {
    DEFINEPRECESSION(1850.25);
    // clang-format off
    const double positions[][2] = {
        {41.054063, 49.227750},
        {250.0,     -60.0},
        {10.0,      88.0},
        {300.0,     -88.0},
    };
    // clang-format on
    for (const auto &p : positions) {
        double ra_out, dec_out;
        PRECESSOBJECT(p[0], p[1], &ra_out, &dec_out);
        double ra = p[0], dec = p[1];
        PRECESSOBJECT(ra, dec, &ra, &dec);
        EXPECT_EQ(ra, ra_out);
        EXPECT_EQ(dec, dec_out);
    }
}

}  // namespace
