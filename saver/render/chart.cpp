// Map renderer: draws the sky of one moment into the off-screen bitmap.
// (The layers land with the renderer; for now the sky stays empty.)
#include "zenara.h"

void DrawChart(int16_t, HDC, const RECT *, double) {}

void UpdateLiveCaptions() {}

int16_t InputPending() { return g_saver.render_aborted ? 1 : 0; }

void DrawChartSegment(double, double, double, double) {}
