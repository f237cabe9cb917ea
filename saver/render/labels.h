// Legible labels (the LegibleLabels setting, off by default): the map's
// texts drawn so that each one can be read. With the setting on, the
// layers do not write their labels as they come; they hand them to one
// board, which writes them all at once after the constellation boundaries
// and before the stars, so that every star, line and body stays exactly
// where and as it is drawn without the setting:
//   - no label covers another label, a body's icon or the Moon: the more
//     important one stands (bodies first, then the names of stars brighter
//     than magnitude 1.5, constellation names, other star names,
//     designations, deep-sky labels, grid labels), and one that would cover
//     it is left out, never moved;
//   - no label is cut by the horizon circle: one that would cross it is
//     moved along its baseline into the disc, or left out if it cannot be;
//   - the text grows with a map square wider than about 1100 pixels.
// With the setting off nothing here is used, and the map is drawn as its
// layers always drew it.
#ifndef ZENARA_SAVER_RENDER_LABELS_H
#define ZENARA_SAVER_RENDER_LABELS_H

#include <string>

#include "zenara.h"

// Whether this drawing's labels go to the board.
bool LegibleLabelsOn();

// What a label is, most important first; labels of one rank keep the
// order they were handed in (the layers' own: brightest first).
enum LabelRank {
    LABEL_BRIGHT_STAR_NAME,  // stars brighter than magnitude 1.5
    LABEL_CONSTELLATION_NAME,
    LABEL_STAR_NAME,
    LABEL_DESIGNATION,
    LABEL_DEEP_SKY,
    LABEL_GRID,
};
// The names of stars brighter than this are of the first rank.
constexpr double kBrightStarMagnitude = 1.5;

// A label as its layer would write it: text at (x, y) with the text
// alignment, colour and font the layer uses.
struct Label {
    LabelRank rank;
    int x, y;
    UINT align;        // TA_LEFT or TA_CENTER, with TA_BASELINE
    COLORREF colour;   // as SetTextColor takes it (palette-relative or not)
    int height;        // the font's cell height, pixels
    int escapement;    // tenths of a degree, counter-clockwise
    BYTE char_set;     // ANSI_CHARSET, or SYMBOL_CHARSET for Greek letters
    std::string text;  // Windows-1252 (Symbol keys for SYMBOL_CHARSET)
};

// The label font height of a layer whose own height is `limit` at most
// (kLabelHeightLimit, kNameHeightLimit): the layer's own height, or, for a
// map square wider than kLegibleGrowthFrom pixels, that much larger in
// proportion to the square.
constexpr int kLegibleGrowthFrom = 1100;
int LegibleLabelHeight(int limit);
// An offset of a label from its object (pixels, as its layer gives it
// with the Part's text), grown as the text of LegibleLabelHeight(limit).
int LegibleLabelOffset(int offset, int limit);

// The board's drawing: BeginLabels at the start of a drawing (forgets
// what an abandoned drawing left), AddLabel from the layers, WriteLabels
// once they have all been handed in (bodies: the bodies are drawn, and
// mode, as DrawChart's, says which; no label covers them). WriteLabels
// makes and frees its own fonts.
void BeginLabels();
void AddLabel(const Label &label);
void WriteLabels(int16_t mode, bool bodies);

// A label's cell on the map: its four corners, clockwise from the top
// left of the text (x right along the baseline, y down), in pixels.
struct LabelBox {
    double x[4], y[4];
};
// The cell of text of `width` pixels, `ascent` above and `descent` below
// its baseline, written at (x, y) with the alignment and escapement given.
LabelBox LabelCell(int x, int y, UINT align, int escapement, int width, int ascent, int descent);
// Whether two cells overlap (share more than an edge).
bool LabelBoxesOverlap(const LabelBox &a, const LabelBox &b);
// Whether a cell lies inside the disc of the horizon circle, clear of its
// outline by `margin` pixels.
bool LabelBoxInsideDisc(const LabelBox &box, const RECT &circle_rect, double margin);

// The text colour of the frame's texts (compass letters, captions, the
// timing line) for an outline colour: with legible labels, the lighter
// tint of the twilight colour that reads at 4.5:1 or more on black; else
// the outline colour itself.
COLORREF FrameTextColour(COLORREF outline);

#endif
