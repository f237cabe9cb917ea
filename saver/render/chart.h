// The map renderer: DrawChart draws the sky of one moment into the
// off-screen bitmap, layer by layer, keeping the captions current and
// giving up when input is waiting. It is all the renderer shows the shell;
// the layers and what they share are in private/layers.h.
#ifndef ZENARA_SAVER_RENDER_CHART_H
#define ZENARA_SAVER_RENDER_CHART_H

#include "zenara.h"

// Draws the sky of g_saver.julian_date for the observer of g_saver into
// dc, inside circle_rect (a square; the caller has clipped to its disc),
// stars down to limit_magnitude. Mode 1 draws Sun, Moon and planets only
// above the horizon; mode 0 wherever the projection puts them.
void DrawChart(int16_t mode, HDC dc, const RECT *circle_rect, double limit_magnitude);

#endif
