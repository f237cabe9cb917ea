// Map renderer: draws the sky of one moment into the off-screen bitmap.
// (The layers land with the renderer; for now the sky stays empty.)
#include <ctime>

#include "zenara.h"

void DrawChart(int16_t, HDC, const RECT *, double) {}

// Keeps the clock captions on the screen current during a long drawing: at
// most once a second, on the window's context (not the bitmap), in the
// square shown on screen.
void UpdateLiveCaptions() {
    const int32_t now = GetCalendarTime();
    if (now <= g_saver.caption_time) return;
    g_saver.caption_time = now;
    struct tm local, ut;
    BreakDownTime(now, &local, &ut);
    DrawCaptions(g_saver.caption_dc, &local, &ut, &g_saver.caption_rect, g_saver.outline_colour);
}

int16_t InputPending() { return g_saver.render_aborted ? 1 : 0; }

void DrawChartSegment(double, double, double, double) {}
