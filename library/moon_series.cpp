// The Moon's geocentric ecliptic longitude and latitude from the truncated
// lunar series of Meeus (Astronomical Formulae for Calculators): mean
// elements from 1900 January 0.5, their additive corrections, and the
// longitude and latitude series with the eccentricity factor E.

#include <cmath>

#include "constants.h"
#include "moon_terms.h"
#include "planet_theory.h"
#include "zenamath.h"

using namespace zenamath;

namespace {

// Mean elements, degrees: constant, T, T^2, T^3 (T in centuries from 1900).
constexpr double kMoonLongitude[4] = {270.434164, 481267.8831, -0.001133, 0.0000019};     // L'
constexpr double kSunAnomaly[4] = {358.475833, 35999.0498, -0.000150, -0.0000033};        // M
constexpr double kMoonAnomaly[4] = {296.104608, 477198.8491, 0.009192, 0.0000144};        // M'
constexpr double kElongation[4] = {350.737486, 445267.1142, -0.001436, 0.0000019};        // D
constexpr double kLatitudeArgument[4] = {11.250889, 483202.0251, -0.003211, -0.0000003};  // F
constexpr double kNode[4] = {259.183275, -1934.142, 0.002078, 0.0000022};                 // Omega

double element(const double (&a)[4], double t) {
    return reduce_by_floor(cubic_polynomial(a[0], a[1], a[2], a[3], t));
}

template <int N>
double sum_lunar(const LunarTerm (&terms)[N], double d, double m, double mprime, double f,
                 const double (&e_power)[3]) {
    double sum = 0.0;
    for (const LunarTerm &term : terms) {
        const double argument = term.d * d + term.m * m + term.mprime * mprime + term.f * f;
        sum += term.coefficient * e_power[term.m < 0 ? -term.m : term.m] * sin_deg(argument);
    }
    return sum;
}

}  // namespace

extern "C" {

// HIGHMOON: geocentric ecliptic longitude and latitude of the Moon in
// degrees for a Julian date (UT, used as it is). The longitude is not
// reduced and may fall a little below 0 or at or above 360. Nothing is
// checked.
void HIGHMOON(double jd, double *longitude, double *latitude) {
    const double t = centuries_since_1900(jd);
    double l_prime = element(kMoonLongitude, t);
    double m = element(kSunAnomaly, t);
    double m_prime = element(kMoonAnomaly, t);
    double d = element(kElongation, t);
    double f = element(kLatitudeArgument, t);
    const double node = element(kNode, t);

    const double s1 = sin_deg(51.2 + 20.2 * t);
    l_prime += 0.000233 * s1;
    m += -0.001778 * s1;
    m_prime += 0.000817 * s1;
    d += 0.002011 * s1;
    const double s2 = 0.003964 * sin_deg(346.56 + 132.87 * t - 0.0091731 * t * t);
    l_prime += s2;
    m_prime += s2;
    d += s2;
    f += s2;
    const double s3 = sin_deg(node);
    l_prime += 0.001964 * s3;
    m_prime += 0.002541 * s3;
    d += 0.001964 * s3;
    f += -0.024691 * s3;

    const double e = 1.0 - 0.002495 * t - 0.00000752 * t * t;
    const double e_power[3] = {1.0, e, e * e};
    const double lambda = l_prime + sum_lunar(kMoonLongitudeTerms, d, m, m_prime, f, e_power);
    const double b = sum_lunar(kMoonLatitudeTerms, d, m, m_prime, f, e_power);
    const double beta =
        b * (1.0 - 0.0004664 * cos_deg(node) - 0.0000754 * cos_deg(node + 275.05 - 2.3 * t));
    *longitude = lambda;
    *latitude = beta;
}

}  // extern "C"
