// Stereographic projection of the celestial sphere onto the round map.
//
// INITXFORM derives the ProjectionState from the caller's ProjectionRecord
// once per drawing; XFORM projects one (declination, right ascension) to a
// pixel through it. The map is the stereographic projection from the point
// opposite the centre: a point at angular distance c from the centre lies
// 2k tan(c / 2) pixels from the centre pixel, with north up and east left
// when the map is seen from below (north_up), or turned through 180 deg.

#include <cmath>
#include <cstdint>

#include "constants.h"
#include "projection_state.h"
#include "zenamath.h"

namespace zenamath {

ProjectionState g_projection = {};

}  // namespace zenamath

using namespace zenamath;

namespace {

constexpr double kStereographicDivisor = 4.0;  // k = m / (4 tan(radius / 2))
constexpr double kGnomonicDivisor = 2.0;       // m / (2 tan(radius))
constexpr double kDiscMargin = 1.0;            // pixels inside the half side
constexpr double kRoundHalfPixel = 0.5;        // added before truncation

// Half width of the band of cosines around cos(field radius) in which the
// visibility is left to acos, and the margin in radians by which acos must
// clear the field radius at the band's edges (acos errs by an ulp or so,
// some 1e-16 rad, so the margin makes the shortcut give acos's answer).
constexpr double kVisibilityBand = 1e-9;
constexpr double kAcosMargin = 1e-12;  // radians

// Prepares the shortcut of the visibility test for a field radius in
// radians: every cosine above visible_above has acos within the radius
// (cosines above 1 count as distance 0), every cosine below hidden_below
// has acos beyond it (cosines below -1 count as pi). Where that cannot be
// shown, the bound is set so that it never applies.
void PrepareVisibilityTest(ProjectionState &s) {
    const double radius = s.field_radius_rad;
    const double cos_radius = std::cos(radius);
    double above = cos_radius + kVisibilityBand;
    if (above <= 1.0 && !(std::acos(above) < radius - kAcosMargin)) {
        above = HUGE_VAL;
    }
    double below = cos_radius - kVisibilityBand;
    if (!(kPi > radius) || (below >= -1.0 && !(std::acos(below) > radius + kAcosMargin))) {
        below = -HUGE_VAL;
    }
    s.visible_above = above;
    s.hidden_below = below;
}

}  // namespace

extern "C" {

// INITXFORM: sets the projection up for the next drawing from *record.
//   record->projection_kind  taken over first, even when the record is refused
//   record->width, height    pixels of the map rectangle (height not 0)
//   record->left, top        device pixels of its top-left corner
//   record->north_up         nonzero: north up, east left; 0: turned 180 deg
//   record->centre_ra, centre_dec  degrees, the map centre
//   record->field_radius     degrees from the centre to the edge (> 0)
// Writes record->degrees_per_pixel (degrees of sky per pixel at the
// centre). Returns 1, or 0 when field_radius is not greater than 0 or
// height is 0; a refused record leaves the rest of the state as it was.
// Nothing else is checked.
int16_t INITXFORM(ProjectionRecord *record) {
    ProjectionState &s = g_projection;
    s.kind = record->projection_kind;
    if (!(record->field_radius > 0.0) || record->height == 0) {
        return 0;
    }
    s.centre_ra = record->centre_ra;
    s.centre_x = static_cast<int16_t>(record->left + record->width / 2);
    s.centre_y = static_cast<int16_t>(record->top + record->height / 2);
    s.x_sign = record->north_up != 0 ? 1.0 : -1.0;
    s.y_sign = record->north_up != 0 ? -1.0 : 1.0;
    if (s.kind == kStereographic) {
        s.field_radius_rad = record->field_radius * kProjectionDegToRad;
        PrepareVisibilityTest(s);
    }
    const int16_t m = record->width < record->height ? record->width : record->height;
    s.scale =
        m / (std::tan(record->field_radius * kHalf * kProjectionDegToRad) * kStereographicDivisor);
    s.degrees_per_pixel = 1.0 / (std::tan(kProjectionHalfDegree) * 2.0 * s.scale);
    record->degrees_per_pixel = s.degrees_per_pixel;
    const double centre_dec = record->centre_dec * kProjectionDegToRad;
    s.sin_centre_dec = std::sin(centre_dec);
    s.cos_centre_dec = std::cos(centre_dec);
    s.set_up = 1;
    s.gnomonic_scale =
        m / (std::tan(record->field_radius * kProjectionDegToRad) * kGnomonicDivisor);
    if (s.kind == kStereographic) {
        s.disc_radius = m * kHalf - kDiscMargin;
    }
    return 1;
}

// XFORM: projects a position to a pixel of the map set up by INITXFORM.
//   dec, ra   degrees (any right ascension; only its difference from the
//             centre's enters)
//   *visible  1 when the position is within the field radius, else 0
//   *x, *y    device pixels (low 16 bits of the rounded position), written
//             only when visible
// Writes nothing at all unless the projection kind is 2. Nothing is
// checked; allocates nothing.
void XFORM(double dec, double ra, int16_t *x, int16_t *y, int16_t *visible) {
    const ProjectionState &s = g_projection;
    if (s.kind != kStereographic) {
        return;
    }
    const double delta_ra = (ra - s.centre_ra) * kProjectionDegToRad;
    const double d = dec * kProjectionDegToRad;
    const double sin_ra = std::sin(delta_ra);
    const double cos_ra = std::cos(delta_ra);
    const double sin_d = std::sin(d);
    const double cos_d = std::cos(d);
    const double cos_c = cos_ra * cos_d * s.cos_centre_dec + sin_d * s.sin_centre_dec;
    // Visible when the distance c = acos(cos_c) (0 above 1, pi below -1)
    // is within the field radius; acos is needed only near the edge.
    if (!(cos_c > s.visible_above)) {
        bool hidden = cos_c < s.hidden_below;
        if (!hidden) {
            double c;
            if (cos_c > 1.0) {
                c = 0.0;
            } else if (cos_c < -1.0) {
                c = kPi;
            } else {
                c = std::acos(cos_c);
            }
            hidden = !(c <= s.field_radius_rad);
        }
        if (hidden) {
            *visible = 0;
            return;
        }
    }
    *visible = 1;
    const double t = (cos_d * cos_ra * s.cos_centre_dec + sin_d * s.sin_centre_dec + 1.0) / s.scale;
    const double px = (sin_ra / t) * cos_d * (-2.0) * s.x_sign + s.centre_x + kRoundHalfPixel;
    const double py =
        ((sin_d * s.cos_centre_dec - cos_d * cos_ra * s.sin_centre_dec) / t) * 2.0 * s.y_sign +
        s.centre_y + kRoundHalfPixel;
    *x = truncate_int16(px);
    *y = truncate_int16(py);
}

}  // extern "C"
