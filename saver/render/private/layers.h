// The layers of one drawing of the map and what they share: the drawing
// context, the horizon circle's square, the precession decision. DrawChart
// (chart.cpp) fills g_chart and runs the layers in order; each layer makes
// and deletes its own fonts and pens and closes its own streams before it
// returns, so a checkpoint after it can end the drawing at once.
#ifndef ZENARA_SAVER_RENDER_LAYERS_H
#define ZENARA_SAVER_RENDER_LAYERS_H

#include "zenara.h"

// The drawing in progress.
struct ChartDrawing {
    HDC dc;            // the off-screen bitmap's memory context
    RECT circle_rect;  // the horizon circle's square in it
    bool precess;      // catalogue (J2000.0) positions are precessed
    bool north_up;     // hemisphere > 0: north at the top
    int label_height;  // label font height: min(15, (w / 2) / 12)
};
extern ChartDrawing g_chart;

// The checkpoint pair a layer calls between pieces of its work: the clock
// captions on the window at most once a second during a drawing, then
// the look for input.
void UpdateLiveCaptions();

// 1 when the drawing is to stop: input is waiting for the saver window
// (keyboard, then mouse), which also sets g_saver.render_aborted.
int16_t InputPending();

// Draws the projected curve between two sky positions (degrees) with the
// pen selected in the drawing context of the current DrawChart.
void DrawChartSegment(double dec1, double ra1, double dec2, double ra2);

// Label font heights, pixels: the smaller of `limit` and (w / 2) / 12, w
// the width of the horizon circle's square (integer divisions).
constexpr int kLabelHeightLimit = 15;
constexpr int kNameHeightLimit = 18;  // constellation names
int LabelHeight(int limit);

// The icons the layers draw (body symbols, star dots, deep-sky symbols)
// are 32 x 32 pixels, drawn with their pixel (16, 16) on the object's place.
constexpr int kIconSide = 32;
constexpr int kIconCentre = 16;

// A label font: `height` pixels (cell height), normal weight, variable
// pitch sans-serif, escapement and orientation in tenths of a degree,
// counter-clockwise; face nullptr: the family's default face.
HFONT CreateLabelFont(int height, int escapement, BYTE char_set, const char *face);

// The layers, in drawing order (each switched by its setting in DrawChart).
void DrawCoordinateGrid();      // poles, equator, ecliptic (grid.cpp)
void DrawConstellationNames();  // (constellations.cpp)
void DrawConstellationFigures();
void DrawConstellationBoundaries();
void DrawStars(double limit_magnitude);  // (stars.cpp)
// On the fine map (fine_map.h) the star layer is two walks: its labels
// and its dots' marks to the board (labels.h), then its dots.
void CollectStarLabels(double limit_magnitude);
void DrawStarDots(double limit_magnitude);
void DrawDeepSkyObjects();  // (constellations.cpp)
// On the fine map the deep-sky layer is two readings: its labels and its
// symbols' marks to the board, then its symbols.
void CollectDeepSkyLabels();
void DrawDeepSkySymbols();
void DrawSolarSystem(int16_t mode);  // Sun, Moon, planets (bodies.cpp)
// On the fine map: the bodies' names and discs to the board, then the
// discs (the Sun filled, the Moon at its phase, Saturn with its ring).
void CollectBodyLabels(int16_t mode);
void DrawFineSolarSystem(int16_t mode);
// The fine map's Milky Way, under everything (milky_way.cpp).
void DrawMilkyWay();

// Sets the projection up for the same map with its field reaching
// field_radius degrees from the zenith (beyond 90: below the horizon), at
// the same scale, so that shapes that cross the horizon are projected
// whole; false puts the drawing's own projection back.
void ProjectBeyondHorizon(bool beyond, double field_radius = 90.0);

// A J2000.0 catalogue position carried to the equinox of the map when the
// drawing precesses (degrees; nothing otherwise).
void CataloguePosition(double *ra, double *dec);

#endif
