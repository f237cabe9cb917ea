// PLANETS: the table of the Sun, the Moon and the planets for one moment.
// The Sun step gives the Sun's true longitude, distance and the apparent
// obliquity; each planet's heliocentric position is turned into a
// geocentric place with them; the Moon comes from HIGHMOON and ECLIPTOEQ.

#include <cmath>

#include "constants.h"
#include "planet_theory.h"
#include "zenamath.h"

namespace zenamath {

namespace {

// Nominal magnitudes, hundredths of a magnitude.
constexpr int16_t kMagnitudeSun = 0;
constexpr int16_t kMagnitudeMercury = 150;
constexpr int16_t kMagnitudeVenus = 0;
constexpr int16_t kMagnitudeMars = 100;
constexpr int16_t kMagnitudeJupiter = 0;
constexpr int16_t kMagnitudeSaturn = 100;
constexpr int16_t kMagnitudeUranus = 590;
constexpr int16_t kMagnitudeNeptune = 800;
constexpr int16_t kMagnitudePluto = 1400;
constexpr double kMagnitudeUnit = 0.01;  // magnitudes per hundredth

// The Sun values of the call in progress, set by the Sun step and read by
// the planet steps of the same call.
double sun_true_longitude;  // degrees
double sun_distance;        // AU
double apparent_obliquity;  // degrees

void store_planet(int index, const Heliocentric *position, int16_t magnitude_hundredths,
                  PlanetRecord *table) {
    heliocentric_to_geocentric(index, position->radius, position->latitude, position->longitude,
                               sun_true_longitude, sun_distance, apparent_obliquity,
                               magnitude_hundredths, table);
}

}  // namespace

void store_equatorial(int index, double right_ascension, double declination, double earth_distance,
                      int16_t magnitude_hundredths, PlanetRecord *table) {
    PlanetRecord &record = table[index];
    if (right_ascension < 0.0) right_ascension += 360.0;
    record.right_ascension = right_ascension;
    record.declination = declination;
    record.earth_distance = earth_distance;
    record.magnitude = magnitude_hundredths * kMagnitudeUnit;
}

void heliocentric_to_geocentric(int index, double r, double b, double l, double sun_longitude,
                                double sun_dist, double obliquity, int16_t magnitude_hundredths,
                                PlanetRecord *table) {
    const double d = l - sun_longitude;
    const double n = r * cos_deg(b) * sin_deg(d);
    const double dd = r * cos_deg(b) * cos_deg(d) + sun_dist;
    double lambda = std::atan2(n, dd) / kDegToRad;
    if (lambda < 0.0) lambda += 360.0;
    lambda = reduce_angle(lambda + sun_longitude);
    const double r_sin_b = r * sin_deg(b);
    const double delta = std::sqrt(r_sin_b * r_sin_b + dd * dd + n * n);
    const double beta = std::asin(sin_deg(b) * r / delta) / kDegToRad;
    const double alpha =
        std::atan2(sin_deg(lambda) * cos_deg(obliquity) - tan_deg(beta) * sin_deg(obliquity),
                   cos_deg(lambda)) /
        kDegToRad;
    const double dec = std::asin(sin_deg(lambda) * sin_deg(obliquity) * cos_deg(beta) +
                                 sin_deg(beta) * cos_deg(obliquity)) /
                       kDegToRad;
    PlanetRecord &record = table[index];
    record.helio_longitude = reduce_angle(l);
    record.helio_latitude = b;
    record.helio_distance = r;
    store_equatorial(index, alpha, dec, delta, magnitude_hundredths, table);
}

}  // namespace zenamath

using namespace zenamath;

extern "C" {

// PLANETS: fills fields 1 to 7 of the caller's ten-record table for a
// Julian date (UT, used as it is): the Sun (true longitude, its apparent
// place, its distance), Mercury to Neptune (heliocentric l, b, r of date,
// geocentric place and distance, nominal magnitude), Pluto (from its
// series, 2000.0 coordinates; zero heliocentric values outside 1885-2099)
// and the Moon (right ascension and declination only). selection 0 writes
// nothing; any other value computes every body. Fields 8 to 10 are never
// touched. Nothing is checked; not reentrant.
void PLANETS(double jd, int16_t selection, PlanetRecord *table) {
    if (selection == 0) return;
    const double t = centuries_since_1900(jd);

    SunPosition sun;
    sun_position(t, &sun);
    sun_true_longitude = sun.true_longitude;
    sun_distance = sun.distance;
    apparent_obliquity = sun.apparent_obliquity;
    const double lambda = sun.apparent_longitude;
    const double eps = apparent_obliquity;
    const double sun_ra = std::atan2(sin_deg(lambda) * cos_deg(eps), cos_deg(lambda)) / kDegToRad;
    const double sun_dec = std::asin(sin_deg(lambda) * sin_deg(eps)) / kDegToRad;
    store_equatorial(BODY_SUN, sun_ra, sun_dec, sun_distance, kMagnitudeSun, table);
    table[BODY_SUN].helio_longitude = sun_true_longitude;
    table[BODY_SUN].helio_latitude = 0.0;
    table[BODY_SUN].helio_distance = 0.0;

    MeanAnomalies m;
    mean_anomalies(t, &m);
    OuterArguments args;
    outer_arguments(t, &args);
    Heliocentric position;
    mercury_position(t, &m, &position);
    store_planet(BODY_MERCURY, &position, kMagnitudeMercury, table);
    venus_position(t, &m, &position);
    store_planet(BODY_VENUS, &position, kMagnitudeVenus, table);
    mars_position(t, &m, &position);
    store_planet(BODY_MARS, &position, kMagnitudeMars, table);
    jupiter_position(t, &m, &args, &position);
    store_planet(BODY_JUPITER, &position, kMagnitudeJupiter, table);
    saturn_position(t, &m, &args, &position);
    store_planet(BODY_SATURN, &position, kMagnitudeSaturn, table);
    uranus_position(t, &args, &position);
    store_planet(BODY_URANUS, &position, kMagnitudeUranus, table);
    neptune_position(t, &args, &position);
    store_planet(BODY_NEPTUNE, &position, kMagnitudeNeptune, table);

    pluto_heliocentric(jd, &position.longitude, &position.latitude, &position.radius);
    store_planet(BODY_PLUTO, &position, kMagnitudePluto, table);

    double moon_longitude, moon_latitude;
    HIGHMOON(jd, &moon_longitude, &moon_latitude);
    ECLIPTOEQ(jd, moon_longitude, moon_latitude, &table[BODY_MOON].right_ascension,
              &table[BODY_MOON].declination);
}

}  // extern "C"
