// The map of the projection examples: a 400 x 400 square at (20, 20),
// stereographic, horizon at 90 deg from the centre.
#ifndef ZENARA_TESTS_MAP_FIXTURE_H
#define ZENARA_TESTS_MAP_FIXTURE_H

#include <cstdint>

#include "zenamath.h"

constexpr double kNorthLatitude = 47.666667;  // 47 40'
constexpr double kSouthLatitude = -33.0;
constexpr double kExampleDegreesPerPixel = 0.5729432506;

inline ProjectionRecord SquareMap(double centre_dec, int16_t north_up, double centre_ra = 100.0) {
    ProjectionRecord r = {};
    r.width = 400;
    r.height = 400;
    r.left = 20;
    r.top = 20;
    r.projection_kind = 2;
    r.north_up = north_up;
    r.centre_ra = centre_ra;
    r.centre_dec = centre_dec;
    r.field_radius = 90.0;
    return r;
}

// Sets up the map of the examples; false if INITXFORM refused it.
inline bool SetUpSquareMap(double centre_dec, int16_t north_up, double centre_ra = 100.0) {
    ProjectionRecord r = SquareMap(centre_dec, north_up, centre_ra);
    return INITXFORM(&r) == 1;
}

#endif
