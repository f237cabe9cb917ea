// The layers drawn from the text databases: the constellation names
// (straight, or turned to follow the horizon circle), the figures as
// straight strokes between stars, the boundaries as projected curves, and
// the deep-sky objects as a symbol for their type with a label. The
// databases hold J2000.0 positions, carried to the equinox of the map when
// the drawing precesses. Each layer opens its stream, makes its font or
// pen, and releases both before it returns, also when input stops it.
#include "constellations.h"

#include <cmath>
#include <cstring>

#include "databases.h"
#include "deep_sky_symbols.h"
#include "fine_map.h"
#include "labels.h"
#include "layers.h"
#include "map_colours.h"
#include "sky_constants.h"

namespace {

// Refresh and input checks: every 2nd name drawn, every 20th boundary
// line read; the figures only refresh the captions, every 40th stroke.
constexpr int kNamesPerCheck = 2;
constexpr int kBoundaryLinesPerCheck = 20;
constexpr int kFigureLinesPerRefresh = 40;

// A deep-sky symbol is an icon centred on the object (layers.h); the label
// starts right of it, a little below. On the fine map the label keeps
// this far from the symbol (pixels at 1080).
constexpr int kDeepSkyLabelDx = 8;
constexpr int kDeepSkyLabelDy = 2;
constexpr double kDeepSkyLabelGap = 2.0;

constexpr double kQuarterTurn = 90.0;      // degrees
constexpr double kTenthsPerDegree = 10.0;  // escapement units

HFONT CreateNameFont(int escapement) {
    return CreateLabelFont(LabelHeight(kNameHeightLimit), escapement, ANSI_CHARSET, nullptr);
}

void Text(HDC dc, int x, int y, const char *text) {
    TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

}  // namespace

int NameEscapement(int x, int y) {
    const RECT &r = g_chart.circle_rect;
    const int dx = x - (r.left + (r.right - r.left) / 2);
    const int dy = y - (r.top + (r.bottom - r.top) / 2);
    if (dx == 0 && dy == 0) return 0;
    const double theta = std::atan2(dy, dx) * kDegreesPerRadian;  // screen y grows downwards
    const double e = theta >= 0.0 ? -(theta - kQuarterTurn) : -(theta + kQuarterTurn);
    return static_cast<int>(e * kTenthsPerDegree);
}

// On the fine map the names go to the board (labels.h) instead.
void DrawConstellationNames() {
    FILE *stream = OpenDatabase("Cnames");
    if (stream == nullptr) return;
    HDC dc = g_chart.dc;
    const bool turned = g_settings.ConstNameAlign != 0;
    const bool board = FineMapOn();
    const int board_height = board ? FineTextHeight(kNameHeightLimit) : 0;
    HFONT straight_font = nullptr;
    HGDIOBJ old_font = nullptr;
    if (!turned && !board) {
        straight_font = CreateNameFont(0);
        old_font = SelectObject(dc, straight_font);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kConstellationNameColour);
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);

    char line[kDatabaseLineBuffer];
    ConstellationLabel label = {};
    int drawn = 0;
    while (NextDataLine(stream, line, sizeof line) && ReadConstellationLabel(line, &label)) {
        double ra = label.ra, dec = label.dec;
        CataloguePosition(&ra, &dec);
        int16_t x = 0, y = 0, visible = 0;
        XFORM(dec, ra, &x, &y, &visible);
        if (visible != 1) continue;
        if (board) {
            AddLabel(Label{LABEL_CONSTELLATION_NAME, 0.0, LABEL_ON, x, y, 0.0, false,
                           TA_CENTER | TA_BASELINE, kFineConstellationNameColour, board_height,
                           turned ? NameEscapement(x, y) : 0, LabelText(label.name, false), 0});
        } else if (turned) {
            HFONT font = CreateNameFont(NameEscapement(x, y));
            HGDIOBJ previous = SelectObject(dc, font);
            Text(dc, x, y, label.name);
            SelectObject(dc, previous);
            DeleteObject(font);
        } else {
            Text(dc, x, y, label.name);
        }
        if (++drawn % kNamesPerCheck == 0) {
            UpdateLiveCaptions();
            if (InputPending() != 0) break;
        }
    }
    CloseDatabase(stream);
    if (!turned && !board) {
        SelectObject(dc, old_font);
        DeleteObject(straight_font);
    }
}

void DrawConstellationFigures() {
    FILE *stream = OpenDatabase("Conlines");
    if (stream == nullptr) return;
    HDC dc = g_chart.dc;
    const bool fine = FineMapOn();
    if (fine) BeginFineLines(dc);
    HPEN pen = CreatePen(PS_SOLID, 0, fine ? kFineFigureColour : kFigureColour);
    HGDIOBJ old_pen = SelectObject(dc, pen);

    char line[kDatabaseLineBuffer];
    FigureStroke stroke = {};
    int count = 0;
    while (NextDataLine(stream, line, sizeof line) && ReadFigureStroke(line, &stroke)) {
        if (++count % kFigureLinesPerRefresh == 0) UpdateLiveCaptions();
        double ra1 = stroke.ra_from, dec1 = stroke.dec_from;
        double ra2 = stroke.ra_to, dec2 = stroke.dec_to;
        CataloguePosition(&ra1, &dec1);
        CataloguePosition(&ra2, &dec2);
        int16_t x1, y1, x2, y2;
        double d1, a1, d2, a2;
        // A figure stroke joins two stars close together: a straight line
        // between the ends, cut at the horizon.
        if (CLIPR_XFORM(dec1, ra1, dec2, ra2, &x1, &y1, &x2, &y2, 0, &d1, &a1, &d2, &a2) != 0) {
            MoveTo(dc, x1, y1);
            LineTo(dc, x2, y2);
        }
    }
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    if (fine) EndFineLines(dc);
    CloseDatabase(stream);
}

void DrawConstellationBoundaries() {
    FILE *stream = OpenDatabase("Cbounds");
    if (stream == nullptr) return;
    HDC dc = g_chart.dc;
    const bool fine = FineMapOn();
    if (fine) BeginFineLines(dc);
    HPEN pen = CreatePen(PS_SOLID, 0, fine ? kFineBoundaryColour : kBoundaryColour);
    HGDIOBJ old_pen = SelectObject(dc, pen);

    char line[kDatabaseLineBuffer];
    BoundaryPoint point = {};
    double from_ra = 0.0, from_dec = 0.0;  // the remembered point, of the map's equinox
    int count = 0;
    while (NextDataLine(stream, line, sizeof line)) {
        if (++count % kBoundaryLinesPerCheck == 0) {
            UpdateLiveCaptions();
            if (InputPending() != 0) break;
        }
        if (!ReadBoundaryPoint(line, &point)) break;
        double ra = point.ra, dec = point.dec;
        CataloguePosition(&ra, &dec);
        // Boundaries run along circles of the sky: projected curves.
        if (point.code != BOUNDARY_MOVE) DrawChartSegment(from_dec, from_ra, dec, ra);
        from_ra = ra;
        from_dec = dec;
    }
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    if (fine) EndFineLines(dc);
    CloseDatabase(stream);
}

namespace {

// What one reading of the deep-sky database draws: all of it, as the map
// always has; or, on the fine map, the labels (to the board, with the
// symbols' marks) in one reading and the symbols in another.
enum DeepSkyPass {
    DEEPSKY_WHOLE,
    DEEPSKY_LABELS,
    DEEPSKY_SYMBOLS,
};

void ReadDeepSky(DeepSkyPass pass) {
    FILE *stream = OpenDatabase("Deepobj");
    HDC dc = g_chart.dc;
    HFONT font = nullptr;
    HGDIOBJ old_font = nullptr;
    if (pass == DEEPSKY_WHOLE) {
        font = CreateLabelFont(g_chart.label_height, 0, ANSI_CHARSET, nullptr);
        old_font = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kDeepSkyLabelColour);
        SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    }
    const int board_height = pass == DEEPSKY_LABELS ? FineTextHeight(kLabelHeightLimit) : 0;
    const double symbol_radius = FineLength(kDeepSkySymbolRadius);

    char line[kDeepskyLineBuffer];
    DeepSkyObject object;
    // The objects are sorted by magnitude: the first one fainter than the
    // limit ends the reading.
    for (;;) {
        if (stream == nullptr || !NextDataLine(stream, line, sizeof line)) break;
        const DeepSkyLine read = ReadDeepSkyObject(line, g_settings.DeepskyMag, &object);
        if (read == DEEPSKY_STOP) break;
        if (read == DEEPSKY_SKIP) continue;
        double ra = object.ra, dec = object.dec;
        CataloguePosition(&ra, &dec);
        int16_t x = 0, y = 0, visible = 0;
        XFORM(dec, ra, &x, &y, &visible);
        if (visible != 1) continue;
        const char *text = object.messier[0] != '\0' ? object.messier : object.designation;
        if (pass == DEEPSKY_WHOLE) {
            DrawIcon(dc, x - kIconCentre, y - kIconCentre, g_saver.object_icons[object.type_index]);
            Text(dc, x + kDeepSkyLabelDx, y + kDeepSkyLabelDy, text);
        } else if (pass == DEEPSKY_SYMBOLS) {
            DrawDeepSkySymbol(dc, x, y, object.type_index);
        } else {
            AddLabelMark(x, y, symbol_radius, false);
            AddLabel(Label{LABEL_DEEP_SKY, 0.0, LABEL_BESIDE, x, y,
                           symbol_radius + FineLength(kDeepSkyLabelGap), false, 0,
                           kFineDeepSkyLabelColour, board_height, 0, LabelText(text, false), 0});
        }
    }
    if (pass == DEEPSKY_WHOLE) {
        SelectObject(dc, old_font);
        DeleteObject(font);
    }
    CloseDatabase(stream);
}

}  // namespace

void DrawDeepSkyObjects() { ReadDeepSky(DEEPSKY_WHOLE); }

void CollectDeepSkyLabels() { ReadDeepSky(DEEPSKY_LABELS); }

void DrawDeepSkySymbols() { ReadDeepSky(DEEPSKY_SYMBOLS); }
