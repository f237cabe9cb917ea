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
// moved by more than five minutes (either way) since the last rebuilding,
// or the map has turned (g_saver.hemisphere, which is set first).
void UpdateMoonIcon(HDC dc, double julian_date);

// Builds g_saver.moon_icon for phase (0 new, 0.5 full): the MOONICON
// picture without its marker pixel, shaded, with the fixed mask. south_up:
// the map is turned through 180 degrees, and the shading with it.
void BuildPhaseIcon(HDC dc, double phase, bool south_up);

// Shades the Moon picture selected into dc for phase: each row of the disc
// keeps its lit columns and is painted black outside them (waxing: lit
// from the right limb; south_up mirrors that about the centre column).
void ShadeMoonPicture(HDC dc, double phase, bool south_up);

// Where body `index` of the planet table is drawn in this drawing (mode
// as DrawChart's): the icon and its top-left corner. False when it is not
// drawn: below the horizon in mode 1, Pluto outside its theory's dates,
// off the map, or without an icon.
bool BodyIconPlace(int index, int16_t mode, HICON *icon, int *left, int *top);
// Where body `index` stands on the map in this drawing (the same rules):
// false when it is not drawn.
bool BodyOnMap(int index, int16_t mode, int *x, int *y);

// The icon sets (bodies, star dots and deep-sky symbols: IDI_SUN,
// IDI_STAR0 and IDI_ELLIPTICAL on, resource.h), loaded by the first user
// and freed by the last (who also takes the phase icon with it).
void LoadBodyIcons();
void FreeBodyIcons();

#endif
