// Precession from the standard equinox J2000.0 to the equinox of an epoch.
//
// DEFINEPRECESSION computes the IAU 1976 angles zeta, z and theta (Lieske,
// as published by Meeus, Astronomical Algorithms, eq. 21.3 with the
// starting epoch at J2000.0) once; PRECESSOBJECT applies the rigorous
// three-rotation formula (Meeus eq. 21.4) to one position at a time.

#include <cmath>

#include "constants.h"
#include "zenamath.h"

using namespace zenamath;

namespace {

// The precession angles, radians, from J2000.0 to the epoch last defined.
// One set for the whole library, zero at load.
struct PrecessionAngles {
    double zeta;
    double z;
    double theta;
};

PrecessionAngles g_precession = {};

constexpr double kEpochJ2000 = 2000.0;      // Julian years
constexpr double kCenturiesPerYear = 0.01;  // Julian centuries per Julian year
constexpr double kNearPoleDec = 85.0;       // degrees; above it dec comes from acos

// Coefficients of t, t^2 and t^3 (t in Julian centuries from J2000.0) of
// one precession angle, arc-seconds.
struct AngleSeries {
    double t1;
    double t2;
    double t3;
};

constexpr AngleSeries kZeta = {2306.2181, 0.30188, 0.017998};
constexpr AngleSeries kZ = {2306.2181, 1.09468, 0.018203};
constexpr AngleSeries kTheta = {2004.3109, -0.42665, -0.041833};

// The angle of the series at t, in radians.
double AngleAt(const AngleSeries &series, double t) {
    const double arcsec = series.t3 * t * t * t + series.t2 * t * t + series.t1 * t;
    return arcsec * kDegToRad * kArcsecToDeg;
}

}  // namespace

extern "C" {

// DEFINEPRECESSION: sets the precession angles from J2000.0 to epoch
// (Julian years, 2000.0 = J2000.0), replacing the previous ones; they hold
// for every later PRECESSOBJECT. Nothing is checked.
void DEFINEPRECESSION(double epoch) {
    const double t = (epoch - kEpochJ2000) * kCenturiesPerYear;
    g_precession.zeta = AngleAt(kZeta, t);
    g_precession.z = AngleAt(kZ, t);
    g_precession.theta = AngleAt(kTheta, t);
}

// PRECESSOBJECT: carries a J2000.0 position (ra, dec, degrees) to the
// epoch of the last DEFINEPRECESSION (none yet: J2000.0 itself).
//   *ra_out   degrees, not reduced to a full turn: -180 + z .. 180 + z
//   *dec_out  degrees; above dec 85 (north only) from the near-pole form
// The outputs may be the input variables. Nothing is checked.
void PRECESSOBJECT(double ra, double dec, double *ra_out, double *dec_out) {
    const PrecessionAngles &p = g_precession;
    const double ra0 = ra * kDegToRad;
    const double dec0 = dec * kDegToRad;
    const double cos_dec0 = std::cos(dec0);
    const double sin_dec0 = std::sin(dec0);
    const double a = std::sin(ra0 + p.zeta) * cos_dec0;
    const double b =
        std::cos(ra0 + p.zeta) * cos_dec0 * std::cos(p.theta) - sin_dec0 * std::sin(p.theta);
    const double c =
        std::cos(ra0 + p.zeta) * cos_dec0 * std::sin(p.theta) + sin_dec0 * std::cos(p.theta);
    const double ra_new = (std::atan2(a, b) + p.z) * kRadToDeg;
    double dec_new;
    if (dec > kNearPoleDec) {
        dec_new = std::acos(std::sqrt(b * b + a * a)) * kRadToDeg;
    } else {
        dec_new = std::asin(c) * kRadToDeg;
    }
    *ra_out = ra_new;
    *dec_out = dec_new;
}

}  // extern "C"
