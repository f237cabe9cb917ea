// The star layer: the catalogue walk down to the limiting magnitude, each
// star's dot, name and Bayer/Flamsteed designation. (Lands with the map.)
#include "layers.h"

void DrawStars(double) {}
