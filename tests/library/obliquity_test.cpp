// Mean obliquity of the ecliptic and the ecliptic-to-equatorial rotation.
#include <cmath>

#include <gtest/gtest.h>

#include "zenamath.h"

namespace {

// Pins OBLIQEQ to reference values on both sides of its 10 000 year bound, then uses the same
// obliquity to predict what ECLIPTOEQ must return. At longitude 90 and latitude 0 the declination
// equals the obliquity, which ties the two functions together at J2000.0 and again 5000 years
// later.
constexpr double kJ2000 = 2451545.0;
// 23 degrees 26' 21.448" in decimal degrees.
constexpr double kObliquityJ2000 = 23.43929111111111;
// 10 000 Julian years of 365.25 days.
constexpr double kTenThousandYears = 3652500.0;  // days

struct ObliquityCase {
    double jd;
    double want;
    // Largest allowed difference in degrees; 0.0 asks for exact equality.
    double tolerance;
    const char *what;
};

TEST(Obliquity, PolynomialWithinTenThousandYearsConstantBeyond) {
    // clang-format off
    const ObliquityCase cases[] = {
        {kJ2000,                           kObliquityJ2000,                      0.0,  "J2000.0: the constant term exactly"},
        {kJ2000 + kTenThousandYears,       kObliquityJ2000,                      0.0,  "exactly 10 000 years after"},
        {kJ2000 - kTenThousandYears,       kObliquityJ2000,                      0.0,  "exactly 10 000 years before"},
        {kJ2000 + 2.0 * kTenThousandYears, kObliquityJ2000,                      0.0,  "20 000 years after"},
        {kJ2000 + kTenThousandYears - 1.0, 22.6114855,                           1e-6, "a day inside the bound: full polynomial"},
        {kJ2000 - kTenThousandYears + 1.0, 24.23,                                0.01, "a day inside the bound before J2000.0"},
        // 1987 April 10.0 TD: Meeus's example 22.a gives 23 26' 27.407".
        {2446895.5,                        23.0 + 26.0 / 60.0 + 27.407 / 3600.0, 2e-7, "1987 April 10"},
    };
    // clang-format on
    for (const ObliquityCase &c : cases) {
        EXPECT_NEAR(OBLIQEQ(c.jd), c.want, c.tolerance) << c.what;
    }
    // A day inside the bound the polynomial gives about 22.611, some 0.83 degrees below the
    // constant, so the value jumps at the bound.
    EXPECT_NE(OBLIQEQ(kJ2000 + kTenThousandYears - 1.0), kObliquityJ2000);
}

struct EquatorialCase {
    double longitude, latitude;
    double ra, dec;
    const char *what;
};

TEST(Obliquity, EclipticToEquatorialAtJ2000) {
    const double eps = kObliquityJ2000;
    const EquatorialCase cases[] = {
        {0.0, 0.0, 0.0, 0.0, "vernal equinox"},
        {90.0, 0.0, 90.0, eps, "summer solstice: declination is the obliquity"},
        {180.0, 0.0, 180.0, 0.0, "autumnal equinox"},
        {270.0, 0.0, 270.0, -eps, "winter solstice: 270, not -90"},
        {0.0, 90.0, 270.0, 90.0 - eps, "north ecliptic pole"},
        {359.999999, 0.0, 359.99999908, -3.977e-7, "just below 360 stays below 360"},
    };
    for (const EquatorialCase &c : cases) {
        // Starting from NaN makes an output that ECLIPTOEQ leaves unwritten fail the comparisons
        // below.
        double ra = NAN, dec = NAN;
        ECLIPTOEQ(kJ2000, c.longitude, c.latitude, &ra, &dec);
        // For longitude 359.999999 the right ascension falls short of 360 by 1e-6 * cos(eps),
        // about 9.2e-7, hence 359.99999908.
        EXPECT_NEAR(ra, c.ra, 1e-6) << c.what;
        EXPECT_NEAR(dec, c.dec, 1e-9) << c.what;
        EXPECT_GE(ra, 0.0) << c.what;
        // The range is half open, so neither -90 for the winter solstice nor 360 for the equinox
        // would pass.
        EXPECT_LT(ra, 360.0) << c.what;
    }
    // The exact values of the cardinal points, to 1e-9.
    double ra, dec;
    ECLIPTOEQ(kJ2000, 90.0, 0.0, &ra, &dec);
    EXPECT_NEAR(ra, 90.0, 1e-9);
    ECLIPTOEQ(kJ2000, 270.0, 0.0, &ra, &dec);
    EXPECT_NEAR(ra, 270.0, 1e-9);
}

TEST(Obliquity, ConversionUsesTheObliquityOfDate) {
    // Meeus example 13.a: Pollux, lambda 113.215630, beta 6.684170 with
    // epsilon 23.4392911 gives alpha 116.328942, delta 28.026183.
    double ra, dec;
    ECLIPTOEQ(kJ2000, 113.215630, 6.684170, &ra, &dec);
    EXPECT_NEAR(ra, 116.328942, 1e-6);
    EXPECT_NEAR(dec, 28.026183, 1e-6);
    // 5000 years on, the same point comes out elsewhere.
    double ra_later, dec_later;
    ECLIPTOEQ(kJ2000 + 0.5 * kTenThousandYears, 90.0, 0.0, &ra_later, &dec_later);
    // Were the J2000.0 obliquity used for the later date, this declination would stay at 23.439
    // and differ from OBLIQEQ.
    EXPECT_NEAR(dec_later, OBLIQEQ(kJ2000 + 0.5 * kTenThousandYears), 1e-9);
}

}  // namespace
