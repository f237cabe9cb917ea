// Map renderer: draws the sky of one moment into the off-screen bitmap.
// Sets up the projection for the observer's zenith, decides whether the
// J2000.0 catalogues are precessed, and runs the seven layers with a
// checkpoint (captions, then input) after each of the first six.
#include "chart.h"

#include <cmath>
#include <ctime>

#include "captions.h"
#include "fine_map.h"
#include "labels.h"
#include "layers.h"
#include "scrnsave.h"
#include "sky_constants.h"

ChartDrawing g_chart;

namespace {

// Moments farther than this from J2000.0 are precessed: 25 Julian years.
constexpr double kPrecessionDays = 9131.25;
constexpr double kFieldRadius = 90.0;  // horizon, degrees
constexpr int16_t kStereographic = 2;

ProjectionRecord g_projection;
ProjectionRecord g_beyond;  // the same map, its field reaching below the horizon

// Updates the captions, then polls for input: true when the drawing ends.
bool Checkpoint() {
    UpdateLiveCaptions();
    return InputPending() != 0;
}

}  // namespace

int LabelHeight(int limit) {
    const int w = g_chart.circle_rect.right - g_chart.circle_rect.left;
    const int h = static_cast<int16_t>(w / 2) / 12;
    return h < limit ? h : limit;
}

HFONT CreateLabelFont(int height, int escapement, BYTE char_set, const char *face) {
    return CreateFont(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, char_set,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, face);
}

void ProjectBeyondHorizon(bool beyond, double field_radius) {
    if (!beyond) {
        INITXFORM(&g_projection);
        return;
    }
    // The stereographic scale is width / (4 tan(field / 2)): a wider field
    // with a wider square in proportion keeps the map's scale and centre.
    const ProjectionRecord &p = g_projection;
    const double grow = std::tan(field_radius * kRadiansPerDegree / 2.0) /
                        std::tan(kFieldRadius * kRadiansPerDegree / 2.0);
    g_beyond = p;
    g_beyond.width = static_cast<int16_t>(std::lround(p.width * grow));
    g_beyond.height = g_beyond.width;
    g_beyond.left = static_cast<int16_t>(p.left + p.width / 2 - g_beyond.width / 2);
    g_beyond.top = static_cast<int16_t>(p.top + p.height / 2 - g_beyond.height / 2);
    g_beyond.field_radius = field_radius;
    INITXFORM(&g_beyond);
}

void CataloguePosition(double *ra, double *dec) {
    if (g_chart.precess) PRECESSOBJECT(*ra, *dec, ra, dec);
}

void DrawChart(int16_t mode, HDC dc, const RECT *circle_rect, double limit_magnitude) {
    const SaverState &s = g_saver;
    g_chart.dc = dc;
    g_chart.circle_rect = *circle_rect;
    g_chart.north_up = s.hemisphere > 0;
    g_chart.label_height = LabelHeight(kLabelHeightLimit);

    g_chart.precess = std::fabs(s.julian_date - kJ2000JulianDate) > kPrecessionDays;
    if (g_chart.precess)
        DEFINEPRECESSION(kJ2000Year + (s.julian_date - kJ2000JulianDate) * kJulianYearsPerDay);

    const double sidereal = FullTurn(15.0 * GMST(s.julian_date) - s.longitude);

    ProjectionRecord &p = g_projection;
    p.width = static_cast<int16_t>(circle_rect->right - circle_rect->left);
    p.height = static_cast<int16_t>(circle_rect->bottom - circle_rect->top);
    p.left = static_cast<int16_t>(circle_rect->left);
    p.top = static_cast<int16_t>(circle_rect->top);
    p.projection_kind = kStereographic;
    p.north_up = g_chart.north_up ? 1 : 0;
    p.centre_ra = sidereal;
    p.centre_dec = s.latitude;
    p.field_radius = kFieldRadius;
    INITXFORM(&p);

    const SaverSettings &o = g_settings;
    const bool fine = FineMapOn();
    BeginLabels();
    if (fine) {
        DrawMilkyWay();  // under everything
        if (Checkpoint()) return;
    }
    if (o.Coordinates != 0) DrawCoordinateGrid();
    if (Checkpoint()) return;
    if (o.ConstNames != 0) DrawConstellationNames();
    if (Checkpoint()) return;
    if (o.ConstOutlines != 0) DrawConstellationFigures();
    if (Checkpoint()) return;
    if (o.ConstBounds != 0) DrawConstellationBoundaries();
    if (Checkpoint()) return;
    if (fine) {
        // Every label is placed and written now, over the lines and under
        // the stars, the deep-sky symbols and the bodies.
        CollectStarLabels(limit_magnitude);
        if (Checkpoint()) return;
        if (o.Deepsky != 0) CollectDeepSkyLabels();
        if (Checkpoint()) return;
        if (o.SolarSystemObj != 0) CollectBodyLabels(mode);
        WriteLabels();
        DrawStarDots(limit_magnitude);
    } else {
        DrawStars(limit_magnitude);
    }
    if (Checkpoint()) return;
    if (o.Deepsky != 0) {
        if (fine)
            DrawDeepSkySymbols();
        else
            DrawDeepSkyObjects();
    }
    if (Checkpoint()) return;
    if (o.SolarSystemObj != 0) {
        if (fine)
            DrawFineSolarSystem(mode);
        else
            DrawSolarSystem(mode);
    }
}

// Keeps the clock captions on the screen current during a long drawing: at
// most once a second, on the window's context (not the bitmap), in the
// square shown on screen.
void UpdateLiveCaptions() {
    const int64_t now = GetCalendarTime();
    if (now <= g_saver.caption_time) return;
    g_saver.caption_time = now;
    struct tm local, ut;
    BreakDownTime(now, &local, &ut);
    DrawCaptions(g_saver.caption_dc, &local, &ut, &g_saver.caption_rect,
                 FrameTextColour(g_saver.outline_colour));
}

// Looks at the saver window's queue without removing anything and without
// yielding: keyboard messages first, then mouse messages.
int16_t InputPending() {
    if (g_saver.render_aborted) return 1;
    MSG msg;
    HWND window = ScreenSaverWindow();
    if (PeekMessage(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD) ||
        PeekMessage(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD)) {
        g_saver.render_aborted = true;
        return 1;
    }
    return 0;
}

void DrawChartSegment(double dec1, double ra1, double dec2, double ra2) {
    int16_t x1, y1, x2, y2;
    double d1, a1, d2, a2;
    if (CLIPR_XFORM(dec1, ra1, dec2, ra2, &x1, &y1, &x2, &y2, 0, &d1, &a1, &d2, &a2) != 0)
        DRAWCURVELINE(d1, a1, d2, a2, x1, y1, x2, y2, 0, 0, 0, g_chart.dc);
}
