// The Moon's phase from the low-precision Sun and Moon of Duffett-Smith
// (Practical Astronomy with your Calculator, second edition), elements at
// the epoch 1980 January 0.0 UT, with the Moon's age, the distances and the
// angular diameters of Moon and Sun as by-products.

#include <cmath>

#include "constants.h"
#include "planet_theory.h"
#include "zenamath.h"

using namespace zenamath;

namespace {

constexpr double kEpoch1980 = 2444238.5;                  // JD of 1980 January 0.0 UT
constexpr double kSunDailyMotion = 0.9856473320990837;    // degrees per day, 360 / 365.2422
constexpr double kSunAnomalyOffset = 3.7628629999999816;  // degrees
constexpr double kEarthEccentricity = 0.016718;
constexpr double kTrueAnomalyRatio = 1.0340044870138982;   // (1 + e) / (1 - e)
constexpr double kSunPerigeeLongitude = 282.596403;        // degrees
constexpr double kSunDistanceFactor = 1.0002795696613507;  // 1 / (1 - e^2)
constexpr double kSunDistanceScale = 149598022.29063168;   // km
constexpr double kSunAngularSize = 0.533128;               // degrees
constexpr double kMoonDailyMotion = 13.1763966;            // degrees per day
constexpr double kMoonLongitudeAtEpoch = 64.975464;        // degrees
constexpr double kMoonPerigeeDailyMotion = 0.1114041;      // degrees per day
constexpr double kMoonPerigeeAtEpoch = 349.383063;         // degrees
constexpr double kEvection = 1.2739;                       // degrees
constexpr double kAnnualEquation = 0.1858;                 // degrees
constexpr double kThirdCorrection = 0.37;                  // degrees
constexpr double kCentreEquation = 6.2886;                 // degrees
constexpr double kFourthCorrection = 0.214;                // degrees
constexpr double kVariation = 0.6583;                      // degrees
constexpr double kMoonEccentricity = 0.0549;
constexpr double kMoonSemiLatusRectum = 383242.41154199;          // km, a (1 - e^2)
constexpr double kInvMoonSemiMajorAxis = 2.6014500482568984e-06;  // 1 / 384401 km
constexpr double kMoonAngularSize = 0.5181;                       // degrees at the semi-major axis
constexpr double kSynodicMonth = 29.53058868;                     // days
constexpr double kKeplerToleranceRadians = 1e-06;
// A few steps suffice for the Earth's eccentricity; the bound only ends the
// loop when an absurd date has left the mean anomaly without its fraction.
constexpr int kKeplerMaxSteps = 100;

}  // namespace

namespace zenamath {

double reduce_age_angle(double age_angle) {
    const double reduced = reduce_by_floor(age_angle);
    // Just below a whole turn the reduction or the stored 1/360 can round up
    // to a full turn: that is a new Moon, age 0, not a phase of 1.
    return reduced * kInv360 >= 1.0 ? 0.0 : reduced;
}

double solve_kepler_radians(double mean_anomaly_degrees, double e) {
    const double m = mean_anomaly_degrees * kDegToRad;
    double big_e = m;
    double delta;
    int steps = 0;
    do {
        delta = big_e - e * std::sin(big_e) - m;
        big_e = big_e - delta / (1.0 - e * std::cos(big_e));
    } while (std::fabs(delta) > kKeplerToleranceRadians && ++steps < kKeplerMaxSteps);
    return big_e;
}

}  // namespace zenamath

extern "C" {

// PHASE: phase of the Moon for a Julian date (UT), in [0, 1): 0 new, 0.25
// first quarter, 0.5 full, 0.75 last quarter. Writes the illuminated
// fraction (0..1), the Moon's age (days, below one synodic month), the
// Moon's distance (km) and angular diameter (degrees), the Sun's distance
// (km) and angular diameter (degrees). Nothing is checked.
double PHASE(double jd, double *illuminated_fraction, double *age_days, double *moon_distance_km,
             double *moon_diameter_deg, double *sun_distance_km, double *sun_diameter_deg) {
    const double d = jd - kEpoch1980;
    const double n = reduce_by_floor(d * kSunDailyMotion);
    const double sun_anomaly = reduce_by_floor(n - kSunAnomalyOffset);
    const double big_e = solve_kepler_radians(sun_anomaly, kEarthEccentricity);
    const double v =
        2.0 * std::atan(std::sqrt(kTrueAnomalyRatio) * std::tan(big_e / 2.0)) * kRadToDeg;
    const double sun_longitude = reduce_by_floor(v + kSunPerigeeLongitude);
    const double distance_factor = (1.0 + kEarthEccentricity * cos_deg(v)) * kSunDistanceFactor;
    const double sun_distance = kSunDistanceScale / distance_factor;
    const double sun_diameter = distance_factor * kSunAngularSize;

    const double l = reduce_by_floor(kMoonDailyMotion * d + kMoonLongitudeAtEpoch);
    const double mm = reduce_by_floor(l - kMoonPerigeeDailyMotion * d - kMoonPerigeeAtEpoch);
    const double evection = kEvection * sin_deg(2.0 * (l - sun_longitude) - mm);
    const double annual = kAnnualEquation * sin_deg(sun_anomaly);
    const double third = kThirdCorrection * sin_deg(sun_anomaly);
    const double corrected_anomaly = mm + evection - annual - third;
    const double centre = kCentreEquation * sin_deg(corrected_anomaly);
    const double fourth = kFourthCorrection * sin_deg(2.0 * corrected_anomaly);
    const double corrected_longitude = l + evection + centre - annual + fourth;
    const double variation = kVariation * sin_deg(2.0 * (corrected_longitude - sun_longitude));
    const double true_longitude = corrected_longitude + variation;

    const double age_angle = true_longitude - sun_longitude;  // not reduced
    const double fraction = (1.0 - cos_deg(age_angle)) / 2.0;
    const double moon_distance =
        kMoonSemiLatusRectum / (1.0 + kMoonEccentricity * cos_deg(corrected_anomaly + centre));
    const double reduced_age = reduce_age_angle(age_angle);
    const double age = reduced_age * kInv360 * kSynodicMonth;
    const double moon_diameter = kMoonAngularSize / (moon_distance * kInvMoonSemiMajorAxis);
    const double phase = reduced_age * kInv360;

    *illuminated_fraction = fraction;
    *age_days = age;
    *moon_distance_km = moon_distance;
    *moon_diameter_deg = moon_diameter;
    *sun_distance_km = sun_distance;
    *sun_diameter_deg = sun_diameter;
    return phase;
}

}  // extern "C"
