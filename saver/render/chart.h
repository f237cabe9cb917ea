// The map renderer: DrawChart draws the sky of one moment into the
// off-screen bitmap, layer by layer, keeping the captions current and
// giving up when input is waiting.
#ifndef ZENARA_SAVER_RENDER_CHART_H
#define ZENARA_SAVER_RENDER_CHART_H

#include "zenara.h"

// Draws the sky of g_saver.julian_date for the observer of g_saver into
// dc, inside circle_rect (a square; the caller has clipped to its disc),
// stars down to limit_magnitude. Mode 1 draws Sun, Moon and planets only
// above the horizon; mode 0 wherever the projection puts them.
void DrawChart(int16_t mode, HDC dc, const RECT *circle_rect, double limit_magnitude);

// The clock captions on the window at most once a second during a drawing.
void UpdateLiveCaptions();

// 1 when the drawing is to stop: input is waiting for the saver window
// (keyboard, then mouse), which also sets g_saver.render_aborted.
int16_t InputPending();

// Draws the projected curve between two sky positions (degrees) with the
// pen selected in the drawing context of the current DrawChart.
void DrawChartSegment(double dec1, double ra1, double dec2, double ra2);

#endif
