// Julian dates, calendar dates and Greenwich mean sidereal time.
//
// Calendar to Julian date and back follow the rules published by Meeus
// (Astronomical Algorithms, chapter 7); sidereal time is Newcomb's
// expression at 0h UT with T in Julian centuries from 1900 January 0.5.

#include <cmath>

#include "constants.h"
#include "zenamath.h"

using namespace zenamath;

extern "C" {

// UCTTOJ: Julian date of a calendar date (month counted from 0) and time.
// The Julian/Gregorian switch is judged on the date as passed in; the
// arithmetic is 32-bit integer with truncating conversions.
double UCTTOJ(int32_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
              int16_t second) {
    int32_t y = year;
    int32_t m = month + 1;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const bool julian =
        year < 1582 || (year == 1582 && month < 9) || (year == 1582 && month == 9 && day < 5);
    int32_t b = 0;
    if (!julian) {
        const int32_t a = y / 100;
        b = 2 - a + a / 4;
    }
    const int32_t n = static_cast<int32_t>(365.25 * (y + 4716)) +
                      static_cast<int32_t>(30.6001 * (m + 1)) + b + day;
    const int32_t s = (hour * 60 + minute) * 60 + second;
    return (n - 1524.5) + s * kInvSecondsPerDay;
}

// JTIME: Julian date of a broken-down UT time.
double JTIME(const struct tm *ut) {
    return UCTTOJ(ut->tm_year + 1900, static_cast<int16_t>(ut->tm_mon),
                  static_cast<int16_t>(ut->tm_mday), static_cast<int16_t>(ut->tm_hour),
                  static_cast<int16_t>(ut->tm_min), static_cast<int16_t>(ut->tm_sec));
}

// JYEAR: calendar date of a Julian date; divisions are multiplications by
// the stored reciprocals.
void JYEAR(double jd, int32_t *year, int16_t *month, int16_t *day) {
    const double z = std::floor(jd + 0.5);
    const double f = (jd + 0.5) - z;
    double a = z;
    if (z >= 2299161.0) {
        const double alpha = std::floor((z - 1867216.25) * 2.7379070069885075e-05);
        a = (alpha - std::floor(alpha * 0.25)) + z + 1.0;
    }
    const double b = a + 1524.0;
    const double c = std::floor((b - 122.1) * 0.0027378507871321013);
    const double d = std::floor(c * 365.25);
    const double e = std::floor((b - d) * 0.03267963176590926);
    *day = static_cast<int16_t>((b - d) - std::floor(e * 30.6001) + f);
    *month = static_cast<int16_t>(e < 14.0 ? e - 1.0 : e - 13.0);
    *year = static_cast<int32_t>(*month > 2 ? c - 4716.0 : c - 4715.0);
}

// JHMS: time of day of a Julian date in whole seconds, truncated.
void JHMS(double jd, int16_t *hour, int16_t *minute, int16_t *second) {
    const double x = jd + 0.5;
    const int32_t s = static_cast<int32_t>((x - std::floor(x)) * 86400.0);
    *hour = static_cast<int16_t>(s / 3600);
    *minute = static_cast<int16_t>((s / 60) % 60);
    *second = static_cast<int16_t>(s % 60);
}

// GMST: Greenwich mean sidereal time in hours, brought into [0, 24).
double GMST(double jd) {
    const double u = jd + 0.5;
    const double jd0 = std::floor(u) - 0.5;
    const double t = (jd0 - kJ1900) * kInvJulianCentury;
    const double theta0 = (0.00002581 * t + 2400.051262) * t + 6.6460656;
    const double ut_hours = (u - std::floor(u)) * 24.0;
    const double g = ut_hours * 1.002737908 + theta0;
    return g + std::floor(g * 0.041666666666666664) * (-24.0);
}

// WEP: exit procedure; nothing to release.
int16_t WEP(int16_t exit_type) {
    (void)exit_type;
    return 1;
}

}  // extern "C"
