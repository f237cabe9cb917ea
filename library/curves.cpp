// Drawing of the projected line between two sky positions as a chain of
// straight pieces.
//
// The line is the path along which declination and right ascension change
// in proportion, as in the clipping. Its midpoint is projected; while the
// projected midpoint is off the midpoint of the chord between the projected
// ends by even one whole pixel, the line is split there and each half drawn
// the same way, to a depth of 100.

#include <cstdint>
#include <cstdlib>

#include "constants.h"
#include "drawing_calls.h"
#include "projection_state.h"
#include "zenamath.h"

using namespace zenamath;

namespace {

constexpr int16_t kMaxDepth = 100;  // no split at this depth or deeper

// Projection codes whose right ascensions are taken the short way round.
bool UnwrapsRightAscension(int16_t kind) { return kind >= 2 && kind <= 4; }

}  // namespace

extern "C" {

// DRAWCURVELINE: draws the projected line (dec1, ra1)-(dec2, ra2)
// (degrees) on dc with the caller's pen, as MoveTo/LineTo pieces in order
// from the first end to the second, each piece starting with its own
// MoveTo; dc's current position ends at (x2, y2).
//   x1, y1, x2, y2  device pixels: the XFORM projections of the two ends
//                   under the current projection (as CLIPR_XFORM gives them)
//   passed_on       handed unchanged to the halves, otherwise unused
//   method          0, the only method
//   depth           0 from callers; the halves get depth + 1 (first) and
//                   depth + 2 (second), and no line is split at 100 or more
// A piece whose midpoint falls off the map (or any piece when the
// projection is not of kind 2) is drawn as its chord. Nothing is checked;
// allocates nothing.
void DRAWCURVELINE(double dec1, double ra1, double dec2, double ra2, int16_t x1, int16_t y1,
                   int16_t x2, int16_t y2, int16_t passed_on, int16_t method, int16_t depth,
                   void *dc) {
    if (UnwrapsRightAscension(g_projection.kind)) {
        if (ra1 - ra2 > kHalfTurn) {
            ra1 -= kFullTurn;
        } else if (ra2 - ra1 > kHalfTurn) {
            ra2 -= kFullTurn;
        }
    }
    const double mid_dec = (dec1 + dec2) * kHalf;
    const double mid_ra = (ra1 + ra2) * kHalf;
    int16_t xm = 0;
    int16_t ym = 0;
    int16_t visible = 0;
    XFORM(mid_dec, mid_ra, &xm, &ym, &visible);
    if (visible == 1 && depth < kMaxDepth) {
        const int deviation = std::abs((x1 + x2) / 2 - xm) + std::abs((y1 + y2) / 2 - ym);
        if (deviation > 0) {
            DRAWCURVELINE(dec1, ra1, mid_dec, mid_ra, x1, y1, xm, ym, passed_on, method,
                          static_cast<int16_t>(depth + 1), dc);
            DRAWCURVELINE(mid_dec, mid_ra, dec2, ra2, xm, ym, x2, y2, passed_on, method,
                          static_cast<int16_t>(depth + 2), dc);
            return;
        }
    }
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

}  // extern "C"
