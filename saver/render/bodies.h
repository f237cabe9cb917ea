// Sun, Moon and planets on the map: their places for the observer, the
// Moon's phase icon, and the icon sets the renderer draws with.
#ifndef ZENARA_SAVER_RENDER_BODIES_H
#define ZENARA_SAVER_RENDER_BODIES_H

#include "zenara.h"

// Fills g_saver.planet_table for julian_date, with every body's hour angle
// (radians), azimuth (degrees from the south, west positive) and altitude
// (degrees) for the observer of g_saver.
void PlaceBodies(double julian_date);

// Rebuilds g_saver.moon_icon for the phase at julian_date when the date has
// moved by more than five minutes (either way) since the last rebuilding.
void UpdateMoonIcon(HDC dc, double julian_date);

// The icon sets (bodies 1700-1709, star dots 1751-1759, deep-sky symbols
// 1781-1790), loaded by the first user and freed by the last.
void LoadBodyIcons();
void FreeBodyIcons();

#endif
