// Internal interface of the Sun, Moon and planet modules: the shared angle
// routines, the two Kepler solvers, the Sun, the mean anomalies, the orbit
// procedure, the planets' heliocentric positions and the conversion that
// writes a planet record. None of this is exported from the shared
// library; the static copy makes it reachable for white-box tests.
#ifndef ZENAMATH_PLANET_THEORY_H
#define ZENAMATH_PLANET_THEORY_H

#include <stdint.h>

#include <cmath>

#include "constants.h"
#include "series_terms.h"
#include "zenamath.h"

namespace zenamath {

// ---- Angle routines (planet_theory.cpp) ----------------------------------

// Trigonometry of angles in degrees.
inline double sin_deg(double x) { return std::sin(x * kDegToRad); }
inline double cos_deg(double x) { return std::cos(x * kDegToRad); }
inline double tan_deg(double x) { return std::tan(x * kDegToRad); }

// x brought into 0 .. 360 degrees: 360 is added while x < 0; above 360,
// 360 * truncate_int16(x / 360) is taken off. Exactly 360 stays 360. From
// 32768 turns on, where the 16-bit quotient would wrap, the exact
// remainder is returned instead.
double reduce_angle(double x);

// x brought into [0, 360) as x - 360 * floor(x / 360), with the stored
// 1/360 (the reduction of the Moon and phase theories).
double reduce_by_floor(double x);

// a0 + t * (a1 + t * (a2 + t * a3)).
double cubic_polynomial(double a0, double a1, double a2, double a3, double t);

// Kepler's equation M = E - e sin E by Newton's method in degrees: e
// eccentricity (< 1), mean_anomaly degrees (reduced first). Returns the
// eccentric anomaly E in degrees, after the step that brings the
// correction to 1e-6 degrees or less (or after 100 steps, which only a
// date far outside the theory needs).
double solve_kepler_degrees(double e, double mean_anomaly);

// True anomaly in degrees (0 .. 360) from the eccentric anomaly E in
// degrees, put in the same half-turn as E.
double true_anomaly_degrees(double e, double eccentric_anomaly);

// Heliocentric longitude (degrees, not reduced) and latitude (degrees) of
// a point at argument of latitude u on an orbit with node and inclination
// (all degrees).
double orbit_plane_longitude(double node, double inclination, double u);
double orbit_plane_latitude(double u, double inclination);

// ---- Sun and planets (planet_theory.cpp) ----------------------------------

// Julian centuries from 1900 January 0.5 (JD 2415020.0), UT as given.
double centuries_since_1900(double jd);

// The Sun for one call of PLANETS (t in centuries from 1900).
struct SunPosition {
    double true_longitude;      // degrees, 0 .. 360, geometric
    double distance;            // AU, radius vector R
    double apparent_longitude;  // degrees, not reduced
    double apparent_obliquity;  // degrees, mean obliquity of date + nutation
};
void sun_position(double t, SunPosition *sun);

// Mean anomalies (degrees, reduced) shared by every planet of one call.
struct MeanAnomalies {
    double sun;      // M
    double mercury;  // M1
    double venus;    // M2
    double mars;     // M4
    double jupiter;  // M5
    double saturn;   // M6
};
void mean_anomalies(double t, MeanAnomalies *anomalies);

// Mean elements of one planet at a date.
struct OrbitElements {
    double mean_longitude;   // L, degrees, reduced
    double eccentricity;     // e
    double inclination;      // i, degrees
    double node;             // Omega, degrees, reduced
    double semi_major_axis;  // a, AU
};
// planet: BODY_MERCURY .. BODY_NEPTUNE, not BODY_MOON. The semi-major axis
// is Mercury's, Venus's or Mars's; the outer planets' (0 here) come with
// their perturbations.
void planet_elements(int planet, double t, OrbitElements *elements);

// Heliocentric ecliptic position, mean equinox of date.
struct Heliocentric {
    double longitude;  // degrees, not reduced
    double latitude;   // degrees
    double radius;     // AU
};

// The orbit procedure: elements (with the eccentricity and axis to use),
// the mean anomaly to solve (degrees) and the longitude correction A
// (degrees) added to L in the argument of latitude.
void solve_orbit(const OrbitElements *elements, double mean_anomaly, double longitude_correction,
                 Heliocentric *position);

void mercury_position(double t, const MeanAnomalies *m, Heliocentric *position);
void venus_position(double t, const MeanAnomalies *m, Heliocentric *position);
void mars_position(double t, const MeanAnomalies *m, Heliocentric *position);

// ---- Outer planets (outer_perturbations.cpp) ------------------------------

// Arguments of the outer-planet series for one call, with the sines and
// cosines of their multiples that the series use.
struct OuterArguments {
    double nu;                                   // T / 5 + 0.1
    double angle[ARG_COUNT];                     // degrees, reduced
    double sine[ARG_COUNT][kMaxMultiple + 1];    // sin(k * angle), k = 0 .. 5
    double cosine[ARG_COUNT][kMaxMultiple + 1];  // cos(k * angle)
};
void outer_arguments(double t, OuterArguments *args);

// Value of one series: sum of its terms in order.
double sum_perturbation(const PerturbationTerm *terms, int count, const OuterArguments *args);

void jupiter_position(double t, const MeanAnomalies *m, const OuterArguments *args,
                      Heliocentric *position);
void saturn_position(double t, const MeanAnomalies *m, const OuterArguments *args,
                     Heliocentric *position);
void uranus_position(double t, const OuterArguments *args, Heliocentric *position);
void neptune_position(double t, const OuterArguments *args, Heliocentric *position);

// ---- Pluto (pluto_series.cpp) ---------------------------------------------

// Julian dates of Pluto's series: from JD 2409543.0 (1885 January 1, noon)
// up to, not including, JD 2488070.0 (2100 January 1, noon).
inline constexpr double kPlutoFirstDate = 2409543.0;
inline constexpr double kPlutoEndDate = 2488070.0;

// Heliocentric longitude (degrees, not reduced), latitude (degrees) and
// radius (AU) of Pluto, ecliptic and equinox of 2000.0. Returns 1, or 0
// with all three set to 0.0 for a date outside the series' window.
int16_t pluto_heliocentric(double jd, double *longitude, double *latitude, double *radius);

// ---- Planet records (planets.cpp) -----------------------------------------

// Writes fields 4 to 7 of record index: right ascension (360 added once if
// negative), declination, Earth distance, magnitude hundredths * 0.01.
void store_equatorial(int index, double right_ascension, double declination, double earth_distance,
                      int16_t magnitude_hundredths, PlanetRecord *table);

// Turns a heliocentric position (r AU, b and l degrees) into the
// geocentric place with the Sun's true longitude (degrees), distance R (AU)
// and the obliquity (degrees), and writes fields 1 to 7 of record index.
void heliocentric_to_geocentric(int index, double r, double b, double l, double sun_longitude,
                                double sun_distance, double obliquity, int16_t magnitude_hundredths,
                                PlanetRecord *table);

// ---- Moon phase (sun_moon_phase.cpp) --------------------------------------

// Kepler's equation by Newton's method in radians: mean anomaly in
// degrees, eccentricity e. Returns the eccentric anomaly in radians after
// the step whose correction was 1e-6 or less (at most 100 steps).
double solve_kepler_radians(double mean_anomaly_degrees, double e);

// The Moon's age angle (degrees, unreduced) brought into [0, 360) such
// that the phase (angle / 360) stays below 1: a value that would round to a
// whole turn is a new Moon and gives 0.
double reduce_age_angle(double age_angle);

}  // namespace zenamath

#endif
