// The star layer's rules that tests look at directly.
#ifndef ZENARA_SAVER_RENDER_STARS_H
#define ZENARA_SAVER_RENDER_STARS_H

#include <cstddef>

#include "wintypes.h"

// Index 0..8 of the dot (star_icons, IDI_STAR0 to IDI_STAR8) for a star of visual
// magnitude V on a map down to limit_magnitude: 9 - trunc(1 + V), slid by
// trunc(limit) - 8 below a limit of 7.0 so that the faintest whole
// magnitude drawn gets the smallest dots.
int StarDotIndex(double magnitude, double limit_magnitude);

// The radius of a star's disc on the fine map (pixels, on the map being
// drawn) for its visual magnitude on a map down to limit_magnitude: the
// faintest stars a dot of about a pixel, half a pixel more radius for
// each magnitude brighter.
double FineStarRadius(double magnitude, double limit_magnitude);
// A star's tint on the fine map for its colour code (B-V in hundredths
// from -0.50, 255 for none): blue-white to orange, as bright as white.
COLORREF StarTint(int colour_code);

#endif
