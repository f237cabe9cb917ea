// The star layer's rules that tests look at directly.
#ifndef ZENARA_SAVER_RENDER_STARS_H
#define ZENARA_SAVER_RENDER_STARS_H

#include <cstddef>

// Index 0..8 of the dot (star_icons, IDI_STAR0 to IDI_STAR8) for a star of visual
// magnitude V on a map down to limit_magnitude: 9 - trunc(1 + V), slid by
// trunc(limit) - 8 below a limit of 7.0 so that the faintest whole
// magnitude drawn gets the smallest dots.
int StarDotIndex(double magnitude, double limit_magnitude);

#endif
