// The deep-sky symbols of the fine map: the shapes of the ten kinds of
// object of the deep-sky database (the icons of the map as designed),
// drawn smooth and grown with the map.
#ifndef ZENARA_SAVER_RENDER_DEEP_SKY_SYMBOLS_H
#define ZENARA_SAVER_RENDER_DEEP_SKY_SYMBOLS_H

#include "zenara.h"

// Every symbol lies within this distance of its object (pixels at 1080).
constexpr double kDeepSkySymbolRadius = 7.0;

// Draws the symbol of a kind (the type index of the deep-sky database, 0
// to kDeepskyTypeCount - 1) centred on (x, y).
void DrawDeepSkySymbol(HDC dc, int x, int y, int type_index);

#endif
