// Angle and time units and the catalogues' epoch, for every folder of the
// saver: the stored doubles that the drawing and the settings are defined
// with, each written once.
#ifndef ZENARA_SAVER_SKY_CONSTANTS_H
#define ZENARA_SAVER_SKY_CONSTANTS_H

#include <cmath>

constexpr double kRadiansPerDegree = 0.017453292519943295;   // pi / 180
constexpr double kDegreesPerRadian = 57.29577951308232;      // 180 / pi
constexpr double kTurnsPerDegree = 0.002777777777777778;     // 1 / 360
constexpr double kTwoPi = 6.283185307179586;                 // radians in a turn
constexpr double kDegreesPerMinute = 0.016666666666666666;   // of arc: 1 / 60
constexpr double kDegreesPerSecond = 0.0002777777777777778;  // of arc: 1 / 3600

constexpr double kJ2000JulianDate = 2451545.0;                // Julian date of J2000.0
constexpr double kJ2000Year = 2000.0;                         // the same as a year
constexpr double kJulianYearsPerDay = 0.0027378507871321013;  // 1 / 365.25

// Degrees brought into 0 <= a < 360.
inline double FullTurn(double degrees) {
    return degrees - std::floor(degrees * kTurnsPerDegree) * 360.0;
}

#endif
