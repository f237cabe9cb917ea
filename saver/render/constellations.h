// The constellation names' turning, for the layer and its tests.
#ifndef ZENARA_SAVER_RENDER_CONSTELLATIONS_H
#define ZENARA_SAVER_RENDER_CONSTELLATIONS_H

// Escapement, tenths of a degree counter-clockwise, of a name written at
// pixel (x, y) of the map so that it runs along the horizon circle: its
// baseline at right angles to the line from the centre of
// g_chart.circle_rect, never upside down (within -900 to +900); 0 at the
// centre itself.
int NameEscapement(int x, int y);

#endif
