/*
 * zenamath.h - the one public header of libzenamath, Zenara's astronomy and
 * map-projection library.
 *
 * Conventions shared by every export:
 *   - Angles are doubles in degrees; right ascension is in degrees (0..360),
 *     never hours. The one radian field is PlanetRecord::hour_angle.
 *   - Times are Julian dates of Universal Time (days, double).
 *   - Longitude of the observer counts positive towards the West.
 *   - Pixel coordinates, flags and calendar fields are 16-bit signed
 *     integers; years are 32-bit.
 *   - The projection calls take declination before right ascension; the
 *     precession and conversion calls take right ascension first.
 *   - Nothing is checked and no error is returned unless a function says so.
 *   - Outputs are written through pointers to the caller's variables; an
 *     output may be the same variable as an input.
 *
 * State kept between calls, one copy for the library, zero at load:
 *   the precession angles (DEFINEPRECESSION -> PRECESSOBJECT) and the
 *   ProjectionState (INITXFORM -> XFORM, CLIPR_XFORM, DRAWCURVELINE).
 *   Nothing is locked: call from one thread.
 *
 * DRAWCURVELINE draws through MoveTo(dc, x, y) and LineTo(dc, x, y), which
 * the library leaves to whoever loads it (the program, or a test recorder).
 */
#ifndef ZENAMATH_H
#define ZENAMATH_H

#include <stdint.h>
#include <time.h>

#if defined(ZENAMATH_BUILD)
#define ZENAMATH_API __attribute__((visibility("default")))
#else
#define ZENAMATH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records shared with the caller ------------------------------------ */

/* One body of the planet table: ten doubles, 80 bytes, no padding. */
typedef struct PlanetRecord {
    double helio_longitude; /* degrees, 0..360, heliocentric ecliptic longitude */
    double helio_latitude;  /* degrees, heliocentric ecliptic latitude */
    double helio_distance;  /* AU, radius vector */
    double right_ascension; /* degrees, 0 <= ra < 360 (not hours), geocentric */
    double declination;     /* degrees, -90..+90, geocentric */
    double earth_distance;  /* AU, distance from the Earth */
    double magnitude;       /* fixed nominal visual magnitude */
    double hour_angle;      /* RADIANS, local hour angle (written by the caller) */
    double altitude;        /* degrees above the horizon (written by the caller) */
    double azimuth;         /* degrees from the south, west positive (caller) */
} PlanetRecord;

/* Body indices of the ten-record planet table. */
enum {
    BODY_SUN = 0,
    BODY_MERCURY = 1,
    BODY_VENUS = 2,
    BODY_MOON = 3,
    BODY_MARS = 4,
    BODY_JUPITER = 5,
    BODY_SATURN = 6,
    BODY_URANUS = 7,
    BODY_NEPTUNE = 8,
    BODY_PLUTO = 9,
    BODY_COUNT = 10
};

/* The caller's description of the map for INITXFORM. */
typedef struct ProjectionRecord {
    int16_t width;            /* pixels */
    int16_t height;           /* pixels; must not be 0 */
    int16_t left;             /* device x of the left edge */
    int16_t top;              /* device y of the top edge (y grows down) */
    int16_t projection_kind;  /* 2: stereographic about the centre */
    int16_t north_up;         /* nonzero: north up, east left; 0: turned 180 deg */
    double centre_ra;         /* degrees */
    double centre_dec;        /* degrees */
    double field_radius;      /* degrees from centre to edge; > 0 */
    double degrees_per_pixel; /* output of INITXFORM */
} ProjectionRecord;

/* ---- Library entry ------------------------------------------------------ */

/* Exit procedure called when the library is unloaded; does nothing and
   reports success (1). */
ZENAMATH_API int16_t WEP(int16_t exit_type);

/* ---- Time scales and sidereal time -------------------------------------- */

/* Julian date (UT) of a broken-down UT time: fields tm_sec, tm_min,
   tm_hour, tm_mday, tm_mon (0 = January), tm_year (years since 1900). */
ZENAMATH_API double JTIME(const struct tm *ut);

/* Julian date (UT) of a calendar date and time. year: astronomical
   numbering (0 = 1 BC); month: 0 = January .. 11 = December; Gregorian
   from 1582 October 5 on, Julian before. Fields out of range are used as
   they stand (day 0 is the last day of the month before). */
ZENAMATH_API double UCTTOJ(int32_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                           int16_t second);

/* Calendar date of a Julian date. month: 1 = January .. 12 = December;
   the fraction of the day is dropped. */
ZENAMATH_API void JYEAR(double jd, int32_t *year, int16_t *month, int16_t *day);

/* Time of day (UT) of a Julian date, in whole seconds truncated (not
   rounded), so a round trip through UCTTOJ may come back a second short. */
ZENAMATH_API void JHMS(double jd, int16_t *hour, int16_t *minute, int16_t *second);

/* Greenwich mean sidereal time in hours, 0 <= h < 24 (Newcomb). Local
   sidereal time in degrees is 15 * GMST - longitude (west positive),
   reduced by the caller. */
ZENAMATH_API double GMST(double jd);

/* ---- Sun, Moon and planets ---------------------------------------------- */

/* PHASE, HIGHMOON and PLANETS at any date: far from the years of their
   stated accuracy they lose it, but within 10 000 Julian years of J2000.0
   every output is a finite number; a date that is not a number, or an
   infinity, makes every output that depends on it not a number (the
   right ascension and declination of every body); beyond, every call
   still returns, and nothing more is promised. */

/* Moon phase (0 new, 0.25 first quarter, 0.5 full, 0.75 last quarter,
   always in [0, 1)) for a Julian date, with the illuminated fraction, the
   Moon's age in days, Moon distance (km) and angular diameter (degrees),
   Sun distance (km) and angular diameter (degrees). Low-precision theory,
   epoch 1980 January 0.0. Accuracy 1890-2110, against a high-precision
   ephemeris (tests/accuracy, stated_errors.tsv): the phase times 360 is
   the Moon's elongation to, typical / worst, 0.11 / 0.33 degree. */
ZENAMATH_API double PHASE(double jd, double *illuminated_fraction, double *age_days,
                          double *moon_distance_km, double *moon_diameter_deg,
                          double *sun_distance_km, double *sun_diameter_deg);

/* Geocentric ecliptic longitude and latitude of the Moon, degrees, from
   the truncated lunar series. The longitude is not reduced: it may come
   out slightly below 0 or at or above 360. Accuracy 1890-2110 (against a
   high-precision ephemeris, the date taken as UT; tests/accuracy,
   stated_errors.tsv), typical / worst: 0.7 / 2.6 arcminutes, mostly the
   neglected Delta T late on. */
ZENAMATH_API void HIGHMOON(double jd, double *longitude, double *latitude);

/* Fills fields 1-7 of the ten-record table (Sun, Mercury, Venus, Moon,
   Mars .. Pluto) for a Julian date. selection 0 writes nothing; any other
   value computes every body. Fields 8-10 are never touched; the Moon's
   fields 1-3, 6 and 7 are left as they were.
   Accuracy of the geocentric places 1890-2110, against a high-precision
   ephemeris (tests/accuracy, stated_errors.tsv; the date taken as UT),
   arcminutes typical / worst: Sun 0.3 / 0.7, Mercury 0.3 / 1.2, Venus
   0.3 / 1.2, Moon 0.7 / 2.6, Mars 0.3 / 0.8, Jupiter 0.3 / 1.1, Saturn
   0.7 / 2.1, Uranus 0.8 / 1.7, Neptune 0.3 / 0.9, Pluto 0.8 / 1.9.
   Pluto's place is of the equinox J2000.0, not of date (the others are
   of date); outside JD 2409543 to 2488070 its heliocentric fields are 0
   and its place means nothing. */
ZENAMATH_API void PLANETS(double jd, int16_t selection, PlanetRecord *table);

/* ---- Obliquity, conversion, precession ---------------------------------- */

/* Mean obliquity of the ecliptic in degrees (Laskar's polynomial); the
   constant term alone 10 000 Julian years or more from J2000.0. */
ZENAMATH_API double OBLIQEQ(double jd);

/* Ecliptic (longitude, latitude) to equatorial (right ascension 0..360,
   declination) of date, degrees, with the mean obliquity of OBLIQEQ. */
ZENAMATH_API void ECLIPTOEQ(double jd, double longitude, double latitude, double *right_ascension,
                            double *declination);

/* Sets the precession angles from J2000.0 to an epoch in Julian years
   (2000.0 = J2000.0), IAU 1976. Kept until the next call. */
ZENAMATH_API void DEFINEPRECESSION(double epoch);

/* Precesses a J2000.0 position (degrees) to the epoch last defined. The
   right ascension comes back unreduced, within -180 + z .. 180 + z.
   Outputs may be the inputs (precession in place). */
ZENAMATH_API void PRECESSOBJECT(double ra, double dec, double *ra_out, double *dec_out);

/* ---- Map projection, clipping and curves -------------------------------- */

/* Sets up the projection for the next drawing; writes degrees_per_pixel
   back into the record. Returns 1, or 0 when field_radius <= 0 or
   height == 0 (then only the kind is taken over). */
ZENAMATH_API int16_t INITXFORM(ProjectionRecord *record);

/* Projects (declination, right ascension) in degrees to a pixel. Writes
   visible (1 on the map, 0 not); x and y only when visible. Writes
   nothing at all when the projection kind is not 2. */
ZENAMATH_API void XFORM(double dec, double ra, int16_t *x, int16_t *y, int16_t *visible);

/* Clips the line (dec1, ra1)-(dec2, ra2) at the edge of the map (method
   0). Returns 1 with the visible piece in pixels (x1, y1)-(x2, y2) and on
   the sky in the four coordinate outputs, or 0 when nothing is visible
   (no pixel output written, coordinate outputs hold the inputs). */
ZENAMATH_API int16_t CLIPR_XFORM(double dec1, double ra1, double dec2, double ra2, int16_t *x1,
                                 int16_t *y1, int16_t *x2, int16_t *y2, int16_t method,
                                 double *dec1_out, double *ra1_out, double *dec2_out,
                                 double *ra2_out);

/* Draws the projected curve between two sky positions whose projections
   are (x1, y1) and (x2, y2), as a chain of MoveTo/LineTo pieces on dc
   with the caller's pen. passed_on is handed unchanged to the recursive
   calls; method 0; depth 0 from callers (no split at depth >= 100). */
ZENAMATH_API void DRAWCURVELINE(double dec1, double ra1, double dec2, double ra2, int16_t x1,
                                int16_t y1, int16_t x2, int16_t y2, int16_t passed_on,
                                int16_t method, int16_t depth, void *dc);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(PlanetRecord) == 80, "a planet record is ten doubles");
#endif

#endif /* ZENAMATH_H */
