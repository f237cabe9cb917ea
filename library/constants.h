// Named constants of the library, with their units. The values are the
// stored doubles the computations are defined with; several are truncated
// on purpose and must stay as written.
#ifndef ZENAMATH_CONSTANTS_H
#define ZENAMATH_CONSTANTS_H

namespace zenamath {

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943295;      // pi / 180
constexpr double kRadToDeg = 57.29577951308232;         // 180 / pi
constexpr double kInv360 = 0.002777777777777778;        // 1 / 360
constexpr double kArcsecToDeg = 0.0002777777777777778;  // 1 / 3600

constexpr double kJ2000 = 2451545.0;                          // Julian date of J2000.0
constexpr double kJ1900 = 2415020.0;                          // Julian date of 1900 January 0.5
constexpr double kInvJulianCentury = 2.7378507871321012e-05;  // 1 / 36525 days
constexpr double kInvJulianYear = 0.0027378507871321013;      // 1 / 365.25 days
constexpr double kInvSecondsPerDay = 1.1574074074074073e-05;  // 1 / 86400

}  // namespace zenamath

#endif
