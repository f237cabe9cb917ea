// The recording device context: with recording on, every drawing call on a
// device context is logged with its arguments and the context's state that
// decides what it looks like, and is still drawn. Tests assert on the log.
//
//     GdiRecordAllDCs(true);          // or GdiRecordDC(dc, true) for one DC
//     GdiClearRecords();
//     ... draw ...
//     for (const GdiRecord &r : GdiRecords()) if (r.op == GdiOp::TextOut) ...
//
// The log is one list for all contexts, in call order; each record names
// its DC and what the DC drew on, so records survive the DC's deletion.
#ifndef ZENARA_PLATFORM_GDI_RECORD_H
#define ZENARA_PLATFORM_GDI_RECORD_H

#include <string>
#include <vector>

#include "gdi.h"

enum class GdiOp {
    MoveTo,         // x, y
    LineTo,         // x, y; rect: from (left, top) to (right, bottom); colour: pen
    Ellipse,        // rect; colour: pen, fill: brush
    Rectangle,      // rect; colour: pen, fill: brush
    FillRect,       // rect; fill: brush
    SetPixel,       // x, y; colour: as asked
    TextOut,        // x, y, text, align; colour: text, fill: background
    DrawText,       // rect (as passed in), text, format; colour: text
    DrawIcon,       // x, y, icon
    BitBlt,         // x, y, rect (destination), source, src_x, src_y, rop
    SelectClipRgn,  // rect: the region's bounding box; flags: the region
                    // kind returned; clip_removed: NULL was selected
    // Smooth drawing: (fx, fy) the centre (of the points' box for a
    // polygon or a line), (rx, ry) the radii (half the box), line_width,
    // opacity, points, colour as asked.
    SmoothEllipse,
    SmoothGlow,
    SmoothPolygon,
    SmoothPolyline,
};

// The font a text was drawn with, as CreateFont was asked for it.
struct GdiRecordFont {
    int height = 0;
    int escapement = 0;
    int weight = 0;
    int char_set = 0;
    std::string face;  // empty when no face name was given
};

struct GdiRecord {
    GdiOp op = GdiOp::MoveTo;
    HDC dc = nullptr;
    const void *surface = nullptr;  // the image the DC drew on
    HBITMAP bitmap = nullptr;       // the selected bitmap of a memory DC
    int x = 0;
    int y = 0;
    RECT rect{0, 0, 0, 0};
    std::string text;        // bytes as passed (Windows-1252)
    UINT flags = 0;          // TextOut: text alignment; DrawText: format;
                             // BitBlt: raster operation; SelectClipRgn: kind
    COLORREF colour = 0;     // pen, text or pixel colour as the program set it
                             // (palette-relative colours keep their flag)
    COLORREF fill = 0;       // brush colour, or the background colour for text
    bool fill_null = false;  // the brush is the null (hollow) brush
    int bk_mode = 0;         // TRANSPARENT or OPAQUE, for text
    GdiRecordFont font;      // for text
    HICON icon = nullptr;    // DrawIcon
    HDC source = nullptr;    // BitBlt
    int src_x = 0;
    int src_y = 0;
    bool clip_removed = false;  // SelectClipRgn with no region
    // Smooth drawing; LineTo: the width of a smooth line (0: one pixel).
    double fx = 0.0, fy = 0.0, rx = 0.0, ry = 0.0;
    double line_width = 0.0;
    double opacity = 0.0;
    int points = 0;
};

// Records every drawing call on every DC (those made later included) while on.
void GdiRecordAllDCs(bool on);
// Records the drawing calls of one DC while on.
void GdiRecordDC(HDC dc, bool on);
// The log so far, in call order.
const std::vector<GdiRecord> &GdiRecords();
void GdiClearRecords();
// The records of one kind of call, in call order.
std::vector<GdiRecord> GdiRecordsOf(GdiOp op);

// A readable one-line form of a record, for test failure messages.
std::string GdiRecordText(const GdiRecord &record);

#endif
