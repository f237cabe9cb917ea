// The coordinate grid: the celestial poles, the equator with hour labels and
// the ecliptic with degree labels. (Lands with the map.)
#include "layers.h"

void DrawCoordinateGrid() {}
