// The fine map: the map drawn as a planetarium draws it, when the
// LegibleLabels setting is on (and always for a picture on paper). Every
// star, line and body stands where the map always puts it; what changes
// is how they look:
//   - labels are placed by the label board (labels.h), never dropped while
//     a place is free, and the Sun, the Moon and the planets carry their
//     names;
//   - one scale for everything: text, captions, compass letters, the
//     star dots, the bodies and the lines grow with the map square beyond
//     1080 pixels, so that a 4K map looks like a 1080p one, only sharper;
//     on a smaller square the marks and lines shrink with it (to 0.6 of
//     their size), the text keeps its size;
//   - every text reads at 4.5:1 or more on black, the horizon circle at
//     3:1 as a line, each layer in its own hue (map_colours.h);
//   - stars are discs tinted by their colour index, sized by magnitude,
//     the brightest with a soft glow; lines are thin and anti-aliased; a
//     faint Milky Way lies under everything.
// With the setting off nothing here is used, and the map is drawn as its
// layers always drew it.
#ifndef ZENARA_SAVER_RENDER_FINE_MAP_H
#define ZENARA_SAVER_RENDER_FINE_MAP_H

#include "zenara.h"

bool FineMapOn();

// The scale of everything on the fine map: in proportion to the map
// square, 1 at kFineScaleFrom pixels, kFineSmallestScale at the least.
constexpr int kFineScaleFrom = 1080;
constexpr double kFineSmallestScale = 0.6;
double FineScaleForSquare(int side);
// The scale of the map being drawn (g_saver.map_scale; 1 before a map
// has one).
double FineScale();
// The label font height of a layer whose own height is `limit` at most
// (kLabelHeightLimit, kNameHeightLimit): the layer's own height, grown by
// a scale above 1.
int FineTextHeight(int limit);
// A length of the map at 1080 pixels (pixels), on the map being drawn.
double FineLength(double pixels);

// The font of the frame's texts (compass letters, captions, the timing
// line): the system font grown by a scale above 1; nullptr for the map as
// designed, which keeps the context's own font.
HFONT CreateFrameFont();
// The colours of the frame for an outline colour (TwilightColour): of its
// texts, the lighter tint that reads at 4.5:1 or more on black, and of the
// circle and its ticks one that reads at 3:1; the outline colour itself
// for the map as designed.
COLORREF FrameTextColour(COLORREF outline);
COLORREF FrameLineColour(COLORREF outline);

// The lines of the fine map (figures, boundaries, the grid, the frame):
// smooth and this wide at 1080 pixels.
constexpr double kFineLineWidth = 1.0;
// Makes LineTo on dc draw the fine map's smooth lines of that width (at
// 1080 pixels); EndFineLines puts the one-pixel lines back.
void BeginFineLines(HDC dc, double width = kFineLineWidth);
void EndFineLines(HDC dc);

#endif
