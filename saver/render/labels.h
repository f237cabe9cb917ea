// The label board of the fine map (fine_map.h). With the fine map the
// layers do not write their labels as they come; they hand them to the
// board, with the marks that labels keep off (the bodies' discs, the
// brighter stars' dots, the deep-sky symbols), and the board writes them
// all at once after the lines and before the stars, the deep-sky symbols
// and the bodies:
//   - most important first: the Sun, the Moon and the planets, then the
//     constellation names, the star names by brightness, the Bayer and
//     Flamsteed letters, the deep-sky labels, the grid labels;
//   - each label tries the places around its object that a map maker
//     tries (right, left, above, below, the four diagonals, then the same
//     a little farther; a name on a point: there, then a little off it,
//     and moved along its baseline into the disc when it crosses the
//     horizon circle), and takes the first that is inside the circle and
//     covers no label and no body, and if it can, no star and no symbol;
//   - when every place of a label is taken, a label in the way (not a
//     body's) may move to another of its own places to free one; a label
//     is left out only when none can.
// The text is UTF-8 and may come with its width measured already (text
// shaped by the layer), so that names of any script can be placed.
#ifndef ZENARA_SAVER_RENDER_LABELS_H
#define ZENARA_SAVER_RENDER_LABELS_H

#include <string>
#include <vector>

#include "zenara.h"

// What a label is, most important first.
enum LabelRank {
    LABEL_BODY,  // the Sun, the Moon, the planets
    LABEL_CONSTELLATION_NAME,
    LABEL_STAR_NAME,
    LABEL_DESIGNATION,
    LABEL_DEEP_SKY,
    LABEL_GRID,
};

// How a label stands to its place.
enum LabelPlacing {
    LABEL_BESIDE,  // beside an object: the places around it, clear of its mark
    LABEL_ON,      // on its point (a constellation name, a grid label), or a little off it
};

struct Label {
    LabelRank rank;
    double order;  // within a rank, smaller first (a star's magnitude); else as handed in
    LabelPlacing placing;
    int x, y;          // the object's place, or the label's point (pixels)
    double clear;      // BESIDE: how far the text keeps from the place (its mark and a gap)
    bool left_first;   // BESIDE: left of the object before right of it
    UINT align;        // ON: the text alignment on the point (TA_CENTER | TA_BASELINE)
    COLORREF colour;   // as SetTextColor takes it (palette-relative or not)
    int height;        // the font's cell height, pixels
    int escapement;    // tenths of a degree, counter-clockwise
    std::string text;  // UTF-8
    int width;         // the text's width in pixels, or 0: the board measures it
};

// The board's drawing: BeginLabels at the start of a drawing (forgets
// what an abandoned drawing left), AddLabel and AddLabelMark from the
// layers, WriteLabels once they have all been handed in. WriteLabels
// makes and frees its own fonts.
void BeginLabels();
void AddLabel(const Label &label);
// A mark on the map, a disc of radius r at (x, y): a body's (never
// covered, hard) or a star's dot or a symbol (covered only when a label
// has no other place).
void AddLabelMark(double x, double y, double radius, bool hard);
void WriteLabels();

// What became of each label of the last WriteLabels, in the order handed
// in (for measuring the board).
struct LabelOutcome {
    std::string text;
    LabelRank rank;
    bool written;
    int place;        // written: which of its places (0, its first)
    bool on_a_mark;   // written over a star's dot or a symbol (no other place was free)
    std::string why;  // left out: "outside the circle", or what covers its first place
};
const std::vector<LabelOutcome> &LastLabelOutcomes();

// The UTF-8 form of a layer's text (Windows-1252; Symbol keys for a Greek
// letter when greek is set).
std::string LabelText(const char *text, bool greek);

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

#endif
