// Pluto from the periodic series of Meeus (Astronomical Algorithms, Pluto),
// 43 terms in the mean longitudes of Jupiter, Saturn and Pluto; ecliptic
// and equinox of 2000.0, good for 1885 to 2099.

#include <cmath>

#include "constants.h"
#include "planet_theory.h"

namespace zenamath {

namespace {

// One term: multiples of J, S, P, then the sine and cosine coefficients of
// longitude and latitude (units of 1e-6 degree) and radius (1e-7 AU). Each
// row's comment gives its number in the published series and its argument.
struct PlutoTerm {
    int8_t j, s, p;
    int32_t longitude_sin, longitude_cos;
    int32_t latitude_sin, latitude_cos;
    int32_t radius_sin, radius_cos;
};

constexpr PlutoTerm kPlutoTerms[43] = {
    {0, 0, 1, -19798886, 19848454, -5453098, -14974876, 66867334, 68955876},  // 1: P
    {0, 0, 2, 897499, -4955707, 3527363, 1672673, -11826086, -333765},        // 2: 2P
    {0, 0, 3, 610820, 1210521, -1050939, 327763, 1593657, -1439953},          // 3: 3P
    {0, 0, 4, -341639, -189719, 178691, -291925, -18948, 482443},             // 4: 4P
    {0, 0, 5, 129027, -34863, 18763, 100448, -66634, -85576},                 // 5: 5P
    {0, 0, 6, -38215, 31061, -30594, -25838, 30841, -5765},                   // 6: 6P
    {0, 1, -1, 20349, -9886, 4965, 11263, -6140, 22254},                      // 7: S - P
    {0, 1, 0, -4045, -4904, 310, -132, 4434, 4443},                           // 8: S
    {0, 1, 1, -5885, -3238, 2036, -947, -1518, 641},                          // 9: S + P
    {0, 1, 2, -3812, 3011, -2, -674, -5, 792},                                // 10: S + 2P
    {0, 1, 3, -601, 3468, -329, -563, 518, 518},                              // 11: S + 3P
    {0, 2, -2, 1237, 463, -64, 39, -13, -221},                                // 12: 2S - 2P
    {0, 2, -1, 1086, -911, -94, 210, 837, -494},                              // 13: 2S - P
    {0, 2, 0, 595, -1229, -8, -160, -281, 616},                               // 14: 2S
    {1, -1, 0, 2484, -485, -177, 259, 260, -395},                             // 15: J - S
    {1, -1, 1, 839, -1414, 17, 234, -191, -396},                              // 16: J - S + P
    {1, 0, -3, -964, 1059, 582, -285, -3218, 370},                            // 17: J - 3P
    {1, 0, -2, -2303, -1038, -298, 692, 8019, -7869},                         // 18: J - 2P
    {1, 0, -1, 7049, 747, 157, 201, 105, 45637},                              // 19: J - P
    {1, 0, 0, 1179, -358, 304, 825, 8623, 8444},                              // 20: J
    {1, 0, 1, 393, -63, -124, -29, -896, -801},                               // 21: J + P
    {1, 0, 2, 111, -268, 15, 8, 208, -122},                                   // 22: J + 2P
    {1, 0, 3, -52, -154, 7, 15, -133, 65},                                    // 23: J + 3P
    {1, 0, 4, -78, -30, 2, 2, -16, 0},                                        // 24: J + 4P
    {1, 1, -3, -34, -26, 4, 2, -22, 7},                                       // 25: J + S - 3P
    {1, 1, -2, -43, 1, 3, 0, -8, 16},                                         // 26: J + S - 2P
    {1, 1, -1, -15, 21, 1, -1, 2, 9},                                         // 27: J + S - P
    {1, 1, 0, -1, 15, 0, -2, 12, 5},                                          // 28: J + S
    {1, 1, 1, 4, 7, 1, 0, 1, -3},                                             // 29: J + S + P
    {1, 1, 3, 1, 5, 1, -1, 1, 0},                                             // 30: J + S + 3P
    {2, 0, -6, 8, 3, -2, -3, 9, 5},                                           // 31: 2J - 6P
    {2, 0, -5, -3, 6, 1, 2, 2, -1},                                           // 32: 2J - 5P
    {2, 0, -4, 6, -13, -8, 2, 14, 10},                                        // 33: 2J - 4P
    {2, 0, -3, 10, 22, 10, -7, -65, 12},                                      // 34: 2J - 3P
    {2, 0, -2, -57, -32, 0, 21, 126, -233},                                   // 35: 2J - 2P
    {2, 0, -1, 157, -46, 8, 5, 270, 1068},                                    // 36: 2J - P
    {2, 0, 0, 12, -18, 13, 16, 254, 155},                                     // 37: 2J
    {2, 0, 1, -4, 8, -2, -3, -26, -2},                                        // 38: 2J + P
    {2, 0, 2, -5, 0, 0, 0, 7, 0},                                             // 39: 2J + 2P
    {2, 0, 3, 3, 4, 0, 1, -11, 4},                                            // 40: 2J + 3P
    {3, 0, -2, -1, -1, 0, 1, 4, -14},                                         // 41: 3J - 2P
    {3, 0, -1, 6, -3, 0, 0, 18, 35},                                          // 42: 3J - P
    {3, 0, 0, -1, -2, 0, 1, 13, 3},                                           // 43: 3J
};

constexpr double kAngleUnit = 0.000001;    // degrees per unit of the angle coefficients
constexpr double kRadiusUnit = 0.0000001;  // AU per unit of the radius coefficients

}  // namespace

int16_t pluto_heliocentric(double jd, double *longitude, double *latitude, double *radius) {
    if (jd < kPlutoFirstDate || jd >= kPlutoEndDate) {
        *longitude = 0.0;
        *latitude = 0.0;
        *radius = 0.0;
        return 0;
    }
    const double t = (jd - kJ2000) * kInvJulianCentury;
    const double j = (34.35 + 3034.9057 * t) * kDegToRad;
    const double s = (50.08 + 1222.1138 * t) * kDegToRad;
    const double p = (238.96 + 144.96 * t) * kDegToRad;
    double l = 238.956785 + 144.96 * t;
    double b = -3.908202;
    double r = 40.7247248;
    for (const PlutoTerm &term : kPlutoTerms) {
        const double alpha = term.p * p + term.s * s + term.j * j;
        const double sin_a = std::sin(alpha);
        const double cos_a = std::cos(alpha);
        l = l + (term.longitude_cos * cos_a + term.longitude_sin * sin_a) * kAngleUnit;
        b = b + (term.latitude_cos * cos_a + term.latitude_sin * sin_a) * kAngleUnit;
        r = r + (term.radius_cos * cos_a + term.radius_sin * sin_a) * kRadiusUnit;
    }
    *longitude = l;
    *latitude = b;
    *radius = r;
    return 1;
}

}  // namespace zenamath
