// The projection the library keeps between INITXFORM and the calls that
// project through it (XFORM, CLIPR_XFORM, DRAWCURVELINE). One copy for the
// whole library, zero when the library is loaded, replaced by each
// successful INITXFORM; read by the projection, clipping and curve modules.
#ifndef ZENAMATH_PROJECTION_STATE_H
#define ZENAMATH_PROJECTION_STATE_H

#include <cstdint>

namespace zenamath {

// Projection code of the stereographic map about the given centre, the
// only one that XFORM projects.
constexpr int16_t kStereographic = 2;

// pi / 180 as the projection stores it, to 13 places. Part of the
// arithmetic of every projected pixel: not to be replaced by the exact value.
constexpr double kProjectionDegToRad = 0.0174532925199;
// Half a degree in radians as the projection stores it (degrees_per_pixel).
constexpr double kProjectionHalfDegree = 0.00872664625995;

struct ProjectionState {
    int16_t kind;              // projection code of the last INITXFORM (taken even when refused)
    double centre_ra;          // degrees, right ascension of the map centre
    double sin_centre_dec;     // sine of the centre's declination
    double cos_centre_dec;     // cosine of the centre's declination
    double field_radius_rad;   // radians from the centre to the edge of the map
    int16_t centre_x;          // device pixels, left + width / 2
    int16_t centre_y;          // device pixels, top + height / 2
    double x_sign;             // +1 north up (east left), -1 turned
    double y_sign;             // -1 north up, +1 turned
    double scale;              // pixels, stereographic scale k
    double degrees_per_pixel;  // degrees of sky per pixel at the centre
    // Prepared for the clipping methods other than 0; nothing reads them.
    int16_t set_up;         // 1 once a projection has been set up
    double gnomonic_scale;  // pixels, scale of the gnomonic projection
    double disc_radius;     // pixels, radius of the map disc (kind 2)
    // Where acos need not be called: a cosine of the distance from the
    // centre above visible_above is certainly within field_radius_rad, one
    // below hidden_below certainly beyond it; in between, acos decides.
    double visible_above;
    double hidden_below;
};

extern ProjectionState g_projection;

}  // namespace zenamath

#endif
