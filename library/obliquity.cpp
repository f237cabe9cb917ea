// Mean obliquity of the ecliptic and the ecliptic-to-equatorial rotation.
//
// Obliquity: Laskar's polynomial as published by Meeus (Astronomical
// Algorithms, eq. 22.3), U in units of 10 000 Julian years from J2000.0.
// Conversion: Meeus eqs. 13.3 and 13.4 with that mean obliquity.

#include <cmath>

#include "constants.h"
#include "zenamath.h"

using namespace zenamath;

namespace {

constexpr double kObliquityJ2000 = 23.43929111111111;           // degrees, 23 26' 21.448"
constexpr double kInvTenThousandYears = 2.737850787132101e-07;  // 1 / 3652500 days
constexpr double kTenThousandYears = 3652500.0;                 // days

// Coefficients of U^1 .. U^10, degrees (from arc-seconds / 3600).
constexpr double kObliquityTerms[10] = {
    -1.3002583333333335,      // -4680.93"
    -0.00043055555555555555,  //    -1.55"
    0.5553472222222222,       // +1999.25"
    -0.014272222222222223,    //   -51.38"
    -0.06935277777777778,     //  -249.67"
    -0.010847222222222222,    //   -39.05"
    0.001977777777777778,     //    +7.12"
    0.007741666666666667,     //   +27.87"
    0.0016083333333333334,    //    +5.79"
    0.0006805555555555556,    //    +2.45"
};

}  // namespace

extern "C" {

// OBLIQEQ: mean obliquity of date in degrees. The polynomial is valid
// within 10 000 years of J2000.0; the bound is tested on the day count,
// because U from the stored factor falls a hair short of 1 at exactly
// 3652500 days.
double OBLIQEQ(double jd) {
    const double u = (jd - kJ2000) * kInvTenThousandYears;
    double epsilon = kObliquityJ2000;
    if (std::fabs(jd - kJ2000) < kTenThousandYears) {
        double p = u;
        for (double term : kObliquityTerms) {
            epsilon += term * p;
            p *= u;
        }
    }
    return epsilon;
}

// ECLIPTOEQ: ecliptic longitude and latitude (degrees) to right ascension
// in [0, 360) and declination, equinox of date.
void ECLIPTOEQ(double jd, double longitude, double latitude, double *right_ascension,
               double *declination) {
    const double eps = OBLIQEQ(jd) * kDegToRad;
    const double lam = longitude * kDegToRad;
    const double bet = latitude * kDegToRad;
    double alpha =
        std::atan2(std::sin(lam) * std::cos(eps) - std::tan(bet) * std::sin(eps), std::cos(lam)) *
        kRadToDeg;
    alpha = alpha - 360.0 * std::floor(alpha * kInv360);
    const double delta =
        std::asin(std::sin(bet) * std::cos(eps) + std::cos(bet) * std::sin(eps) * std::sin(lam)) *
        kRadToDeg;
    *right_ascension = alpha;
    *declination = delta;
}

}  // extern "C"
