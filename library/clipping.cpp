// Clipping of a line between two sky positions at the edge of the map.
//
// A line here is the path along which declination and right ascension
// change in proportion: its midpoint is the plain average of the two
// coordinates. When exactly one end is on the map, the edge is found by
// bisection along that path to within the angle one pixel covers at the
// centre of the map (degrees_per_pixel of the ProjectionState).

#include <cmath>
#include <cstdint>

#include "constants.h"
#include "projection_state.h"
#include "zenamath.h"

using namespace zenamath;

namespace {

// Upper bound on the halvings of one clip. A sound line needs about
// log2(span / degrees_per_pixel), a dozen at most on the saver's map; the
// bound only stops the loop on a span that cannot shrink to the tolerance
// (a coordinate that is not a number, or a tolerance below the spacing of
// doubles at the coordinates), where it would otherwise never end. 2^11
// halvings take any finite span of doubles down to nothing.
constexpr int kMaxHalvings = 2048;

// A point of the bisection: its position, its visibility and, when it is
// on the map, its pixel.
struct WorkingPoint {
    double dec;
    double ra;
    int16_t visible;
    int16_t x;
    int16_t y;
};

// Projects p's position into p; the pixel is kept when p is off the map.
void Project(WorkingPoint &p) { XFORM(p.dec, p.ra, &p.x, &p.y, &p.visible); }

}  // namespace

extern "C" {

// CLIPR_XFORM: the part of the line (dec1, ra1)-(dec2, ra2) (degrees) that
// lies on the map set up by INITXFORM, with method 0 (the only method).
// Returns 1 when something is to be drawn: (*x1, *y1)-(*x2, *y2) is the
// visible piece in device pixels, and (*dec1_out, *ra1_out)-(*dec2_out,
// *ra2_out) the same piece on the sky; an end on the map keeps its input
// coordinates, a clipped end gets those of the last bisection point on
// the map (its right ascension possibly moved by -360 where the line
// crosses right ascension 0). Returns 0 when neither end is on the map:
// no pixel output is written and the coordinate outputs hold the inputs.
// Nothing is checked; allocates nothing. Without a projection of kind 2
// the result is 0.
int16_t CLIPR_XFORM(double dec1, double ra1, double dec2, double ra2, int16_t *x1, int16_t *y1,
                    int16_t *x2, int16_t *y2, int16_t method, double *dec1_out, double *ra1_out,
                    double *dec2_out, double *ra2_out) {
    (void)method;
    *dec1_out = dec1;
    *ra1_out = ra1;
    *dec2_out = dec2;
    *ra2_out = ra2;

    WorkingPoint p1 = {dec1, ra1, 0, 0, 0};
    WorkingPoint p2 = {dec2, ra2, 0, 0, 0};
    Project(p1);
    Project(p2);
    const int16_t seen1 = p1.visible;
    const int16_t seen2 = p2.visible;
    if (seen1 == 1) {
        *x1 = p1.x;
        *y1 = p1.y;
    }
    if (seen2 == 1) {
        *x2 = p2.x;
        *y2 = p2.y;
    }
    if (seen1 == 1 && seen2 == 1) {
        return 1;
    }
    if (seen1 != 1 && seen2 != 1) {
        return 0;
    }

    // Exactly one end is on the map. Its pixel stands in for every working
    // pixel until a projection replaces it, so no pixel handed back is ever
    // one that was not computed.
    const int16_t seen_x = seen1 == 1 ? p1.x : p2.x;
    const int16_t seen_y = seen1 == 1 ? p1.y : p2.y;

    // Take the short way round when the ends lie more than 180 deg apart.
    const double span = p1.ra > p2.ra ? p1.ra - p2.ra : p2.ra - p1.ra;
    if (std::fabs(span - kFullTurn) < std::fabs(span)) {
        if (p2.ra > kHalfTurn) {
            p2.ra -= kFullTurn;
        } else {
            p1.ra -= kFullTurn;
        }
    }
    p1.x = p2.x = seen_x;
    p1.y = p2.y = seen_y;
    Project(p1);
    Project(p2);

    const double tolerance = g_projection.degrees_per_pixel;
    int halvings = 0;
    do {
        WorkingPoint m = {(p1.dec + p2.dec) * kHalf, (p1.ra + p2.ra) * kHalf, 0, seen_x, seen_y};
        Project(m);
        if (m.visible == p1.visible) {
            p1 = m;
        } else {
            p2 = m;
        }
        ++halvings;
    } while (!(std::fabs(p1.dec - p2.dec) <= tolerance && std::fabs(p1.ra - p2.ra) <= tolerance) &&
             halvings < kMaxHalvings);

    if (seen1 == 1) {
        *x2 = p1.x;
        *y2 = p1.y;
        *dec2_out = p1.dec;
        *ra2_out = p1.ra;
    } else {
        *x1 = p2.x;
        *y1 = p2.y;
        *dec1_out = p2.dec;
        *ra1_out = p2.ra;
    }
    return 1;
}

}  // extern "C"
