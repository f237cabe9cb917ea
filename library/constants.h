// Named constants of the library, with their units, and the one integer
// conversion the modules share. The values are the
// stored doubles the computations are defined with; several are truncated
// on purpose and must stay as written.
#ifndef ZENAMATH_CONSTANTS_H
#define ZENAMATH_CONSTANTS_H

#include <cmath>
#include <cstdint>

namespace zenamath {

constexpr double kPi = 3.141592653589793;
constexpr double kFullTurn = 360.0;                     // degrees
constexpr double kHalfTurn = 180.0;                     // degrees
constexpr double kHalf = 0.5;                           // midpoints, half angles
constexpr double kDegToRad = 0.017453292519943295;      // pi / 180
constexpr double kRadToDeg = 57.29577951308232;         // 180 / pi
constexpr double kInv360 = 0.002777777777777778;        // 1 / 360
constexpr double kArcsecToDeg = 0.0002777777777777778;  // 1 / 3600

constexpr double kJ2000 = 2451545.0;                          // Julian date of J2000.0
constexpr double kJ1900 = 2415020.0;                          // Julian date of 1900 January 0.5
constexpr double kInvJulianCentury = 2.7378507871321012e-05;  // 1 / 36525 days
constexpr double kInvJulianYear = 0.0027378507871321013;      // 1 / 365.25 days
constexpr double kInvSecondsPerDay = 1.1574074074074073e-05;  // 1 / 86400

constexpr double kInt32Range = 2147483648.0;  // 2^31
constexpr double kInt16Wrap = 65536.0;        // 2^16

// The low 16 bits of x truncated toward zero, as a signed 16-bit integer:
// plain truncation for |x| < 32768, wrapping beyond (as the 16-bit integer
// arithmetic of pixels and angle quotients does). Defined for every x:
// values outside the 32-bit range keep the low 16 bits of their integer
// part; NaN and infinities give 0.
inline int16_t truncate_int16(double x) {
    if (std::fabs(x) < kInt32Range) {
        // int32 -> int16 keeps the low 16 bits (modular since C++20).
        return static_cast<int16_t>(static_cast<int32_t>(x));
    }
    if (!std::isfinite(x)) return 0;
    // Beyond 32 bits: the low 16 bits of the truncated integer all the same.
    double low = std::fmod(std::trunc(x), kInt16Wrap);
    if (low < 0.0) low += kInt16Wrap;
    return static_cast<int16_t>(static_cast<uint16_t>(low));
}

}  // namespace zenamath

#endif
