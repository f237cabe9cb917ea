// Drawing on pixels: lines, ellipses, rectangles, single pixels, block
// transfers and icons. Everything is pixel-exact (no antialiasing) and
// honours the clip region, as Windows draws:
// - a pen of width 0 or 1 is one pixel wide; LineTo leaves out its end point;
// - Ellipse(l, t, r, b) and Rectangle fill the shape inside the box with
//   the brush and outline it with the pen, right and bottom exclusive;
// - DrawIcon sets each pixel to (pixel AND mask) XOR image.
// On an image of scale k (k x k physical pixels for each logical one) the
// same shapes are drawn at the physical resolution: boxes and points are
// multiplied by k, pens are k times as wide, dashes k times as long, and
// single pixels and icon pixels become k x k blocks.
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi_internal.h"
#include "gdi_private.h"

namespace {

// Dash patterns of cosmetic pens, pixels on then off.
constexpr int kDashOn = 18, kDashOff = 6;
constexpr int kDotOn = 3, kDotOff = 3;

inline bool MayDraw(const PixelTarget &t, int x, int y) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return false;
    return !t.mask || t.mask[static_cast<size_t>(y) * t.width + x];
}

inline uint32_t &At(const PixelTarget &t, int x, int y) {
    return t.data[static_cast<size_t>(y) * t.stride + x];
}

inline uint32_t ForTarget(const PixelTarget &t, uint32_t pixel) {
    if (t.mono) return GdiIsLight(pixel) ? 0xFFFFFF : 0;
    return pixel & 0xFFFFFF;
}

inline void Put(const PixelTarget &t, int x, int y, uint32_t pixel) {
    if (MayDraw(t, x, y)) At(t, x, y) = 0xFF000000u | pixel;
}

void Span(const PixelTarget &t, int y, int x0, int x1, uint32_t pixel) {  // x1 inclusive
    if (y < 0 || y >= t.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, t.width - 1);
    uint32_t *row = t.data + static_cast<size_t>(y) * t.stride;
    if (t.mask == nullptr) {  // no clip: the whole run at once
        if (x0 <= x1) std::fill(row + x0, row + x1 + 1, 0xFF000000u | pixel);
        return;
    }
    const uint8_t *m = t.mask + static_cast<size_t>(y) * t.width;
    for (int x = x0; x <= x1; ++x)
        if (m[x]) row[x] = 0xFF000000u | pixel;
}

// A stamp of a wide pen: a disc of the pen's width centred on the point.
void Stamp(const PixelTarget &t, int x, int y, int width, uint32_t pixel) {
    if (width <= 1) {
        Put(t, x, y, pixel);
        return;
    }
    const EllipseRows rows =
        GdiEllipseRows(x - width / 2, y - width / 2, x - width / 2 + width, y - width / 2 + width);
    for (size_t i = 0; i < rows.first.size(); ++i)
        Span(t, rows.top + static_cast<int>(i), rows.first[i], rows.last[i], pixel);
}

// Whether logical pixel (x, y) lies on the target (before any scaling, so
// that no multiplication can overflow).
inline bool LogicalInside(const PixelTarget &t, int x, int y) {
    return x >= 0 && y >= 0 && x < t.width / t.scale && y < t.height / t.scale;
}

// Physical width of a pen: a width of 0 or 1 is one logical pixel.
inline int PhysicalPenWidth(const PixelTarget &t, const GdiObject *pen) {
    return std::max(pen->pen_width, 1) * t.scale;
}

bool PenDraws(const GdiObject *pen) { return pen && pen->pen_style != PS_NULL; }

bool BrushFills(const GdiObject *brush) { return brush && !brush->brush_null; }

// A line from (x0, y0) to (x1, y1) without its end point, Bresenham's steps.
// On a scaled image the steps run over the physical corners of the logical
// pixels. A thin pen then marks k pixels across the line's minor axis at
// each step, so that the line is one logical pixel thick in every column
// (or row) and a level or upright line covers just the blocks of the
// logical pixels it covers. A wide pen stamps its disc, k times as wide,
// and stops k - 1 steps early to leave the end pixel's block alone.
void Line(const PixelTarget &t, int x0, int y0, int x1, int y1, const GdiObject *pen,
          uint32_t pixel) {
    const int k = t.scale;
    x0 = GdiClampCoord(x0) * k;
    y0 = GdiClampCoord(y0) * k;
    x1 = GdiClampCoord(x1) * k;
    y1 = GdiClampCoord(y1) * k;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int step = 0;
    const bool thin = pen->pen_width <= 1;
    const bool x_major = dx >= -dy;
    const int steps = std::max(dx, -dy) - (thin ? 0 : k - 1);
    const int on = (pen->pen_style == PS_DASH ? kDashOn : kDotOn) * k;
    const int period = (pen->pen_style == PS_DASH ? kDashOn + kDashOff : kDotOn + kDotOff) * k;
    const bool dashed = (pen->pen_style == PS_DASH || pen->pen_style == PS_DOT) && thin;
    const int width = PhysicalPenWidth(t, pen);
    int x = x0, y = y0;
    while ((x != x1 || y != y1) && step < steps) {
        if (!dashed || step % period < on) {
            if (!thin) {
                Stamp(t, x + k / 2, y + k / 2, width, pixel);
            } else if (x_major) {
                for (int j = 0; j < k; ++j) Put(t, x, y + j, pixel);
            } else {
                Span(t, y, x, x + k - 1, pixel);
            }
        }
        ++step;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Orders and clamps a pair of box edges.
void Normalise(int *a, int *b) {
    *a = GdiClampCoord(*a);
    *b = GdiClampCoord(*b);
    if (*b < *a) std::swap(*a, *b);
}

void RecordShape(HDC dc, GdiOp op, int left, int top, int right, int bottom) {
    if (!GdiRecordingOn(dc)) return;
    GdiRecord r;
    r.op = op;
    r.rect = RECT{left, top, right, bottom};
    r.colour = PenDraws(dc->pen) ? dc->pen->pen_colour : 0;
    r.fill = BrushFills(dc->brush) ? dc->brush->brush_colour : 0;
    r.fill_null = !BrushFills(dc->brush);
    GdiRecordAdd(dc, r);
}

// Ternary raster operation on 24-bit pixels: bit i of the operation's
// index gives the result for pattern, source and destination bits
// (p << 2 | s << 1 | d) = i.
uint32_t Rop3(unsigned index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if ((index >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

// The runs of an icon's pixels that change what they are drawn on: a
// showing mask with a black image pixel keeps a 24-bit pixel as it is.
void FindIconRuns(IconObject *icon) {
    icon->runs.clear();
    for (int j = 0; j < icon->height; ++j) {
        const size_t k0 = static_cast<size_t>(j) * icon->width;
        for (int i = 0; i < icon->width;) {
            auto changes = [&](int c) { return !icon->mask[k0 + c] || icon->image[k0 + c] != 0; };
            if (!changes(i)) {
                ++i;
                continue;
            }
            IconRun run;
            run.row = j;
            run.column = i;
            while (i < icon->width && changes(i)) ++i;
            run.count = i - run.column;
            icon->runs.push_back(run);
        }
    }
    icon->runs_known = true;
}

}  // namespace

// ---- Lines ------------------------------------------------------------------

extern "C" DWORD MoveTo(HDC dc, int x, int y) {
    if (!GdiIsDC(dc)) return 0;
    const POINT previous = dc->position;
    dc->position = POINT{x, y};
    if (GdiRecordingOn(dc)) {
        GdiRecord r;
        r.op = GdiOp::MoveTo;
        r.x = x;
        r.y = y;
        GdiRecordAdd(dc, r);
    }
    return (static_cast<DWORD>(previous.x) & 0xffff) |
           ((static_cast<DWORD>(previous.y) & 0xffff) << 16);
}

extern "C" BOOL LineTo(HDC dc, int x, int y) {
    if (!GdiIsDC(dc)) return FALSE;
    const POINT from = dc->position;
    dc->position = POINT{x, y};
    if (GdiRecordingOn(dc)) {
        GdiRecord r;
        r.op = GdiOp::LineTo;
        r.x = x;
        r.y = y;
        r.rect = RECT{from.x, from.y, x, y};
        r.colour = dc->pen->pen_colour;
        r.fill_null = !PenDraws(dc->pen);
        r.line_width = dc->smooth_width;
        GdiRecordAdd(dc, r);
    }
    if (!PenDraws(dc->pen)) return TRUE;
    // Smooth lines, and any line on a page of vectors (a pen's width, one
    // pixel at the least), are stroked together.
    if (dc->smooth_width > 0.0 || dc->vector)
        return GdiAddSmoothLine(
                   dc, from.x, from.y, x, y, GdiResolveColour(dc, dc->pen->pen_colour),
                   dc->smooth_width > 0.0 ? dc->smooth_width : std::max(dc->pen->pen_width, 1))
                   ? TRUE
                   : FALSE;
    PixelTarget t;
    if (!GdiBeginPixels(dc, &t)) return FALSE;
    Line(t, from.x, from.y, x, y, dc->pen, ForTarget(t, GdiResolveColour(dc, dc->pen->pen_colour)));
    GdiEndPixels(dc);
    const int reach = std::max(dc->pen->pen_width, 1);  // a wide pen's half and more
    GdiAddBounds(dc, std::min(from.x, x) - reach, std::min(from.y, y) - reach,
                 std::max(from.x, x) + reach + 1, std::max(from.y, y) + reach + 1);
    return TRUE;
}

// ---- Shapes -----------------------------------------------------------------

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!GdiIsDC(dc)) return FALSE;
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    RecordShape(dc, GdiOp::Ellipse, left, top, right, bottom);
    if (dc->vector) return GdiVectorShape(dc, true, left, top, right, bottom);
    PixelTarget t;
    if (!GdiBeginPixels(dc, &t)) return FALSE;
    GdiAddBounds(dc, left, top, right, bottom);
    left *= t.scale;
    top *= t.scale;
    right *= t.scale;
    bottom *= t.scale;
    const EllipseRows rows = GdiEllipseRows(left, top, right, bottom);
    const int n = static_cast<int>(rows.first.size());
    const bool outline = PenDraws(dc->pen);
    const bool fill = BrushFills(dc->brush);
    const uint32_t pen = outline ? ForTarget(t, GdiResolveColour(dc, dc->pen->pen_colour)) : 0;
    const uint32_t brush = fill ? ForTarget(t, GdiResolveColour(dc, dc->brush->brush_colour)) : 0;
    const int pen_width = outline ? PhysicalPenWidth(t, dc->pen) : 0;
    // A wide pen outlines the ring between the shape and the shape inset by
    // the pen's width; a thin one the shape's own edge pixels.
    EllipseRows inner;
    if (pen_width > 1)
        inner = GdiEllipseRows(left + pen_width, top + pen_width, right - pen_width,
                               bottom - pen_width);
    // The columns of a row of a shape ([1, 0]: none, as for rows outside it).
    auto columns = [](const EllipseRows &r, int row, int *first, int *last) {
        const int i = row - r.top;
        const bool in = i >= 0 && i < static_cast<int>(r.first.size());
        *first = in ? r.first[i] : 1;
        *last = in ? r.last[i] : 0;
    };
    // Each row is an edge span, the inside span, an edge span: the inside
    // of a thin pen's outline is what lies within the row's own ends and
    // within the rows above and below; a wide pen's the inset shape's row.
    for (int i = std::max(0, -top); i < std::min(n, t.height - top); ++i) {
        const int y = top + i;
        const int f = rows.first[i], l = rows.last[i];
        if (l < f) continue;
        if (!outline) {
            if (fill) Span(t, y, f, l, brush);
            continue;
        }
        int a, b;
        if (pen_width > 1) {
            columns(inner, y, &a, &b);
            a = std::max(a, f);
            b = std::min(b, l);
        } else {
            int up_first, up_last, down_first, down_last;
            columns(rows, y - 1, &up_first, &up_last);
            columns(rows, y + 1, &down_first, &down_last);
            a = std::max({f + 1, up_first, down_first});
            b = std::min({l - 1, up_last, down_last});
            if (up_last < up_first || down_last < down_first) b = a - 1;
        }
        if (b < a) {
            Span(t, y, f, l, pen);
            continue;
        }
        Span(t, y, f, a - 1, pen);
        if (fill) Span(t, y, a, b, brush);
        Span(t, y, b + 1, l, pen);
    }
    GdiEndPixels(dc);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!GdiIsDC(dc)) return FALSE;
    Normalise(&left, &right);
    Normalise(&top, &bottom);
    RecordShape(dc, GdiOp::Rectangle, left, top, right, bottom);
    if (dc->vector) return GdiVectorShape(dc, false, left, top, right, bottom);
    PixelTarget t;
    if (!GdiBeginPixels(dc, &t)) return FALSE;
    GdiAddBounds(dc, left, top, right, bottom);
    left *= t.scale;
    top *= t.scale;
    right *= t.scale;
    bottom *= t.scale;
    const bool outline = PenDraws(dc->pen);
    const int pw = outline ? PhysicalPenWidth(t, dc->pen) : 0;
    const uint32_t pen = outline ? ForTarget(t, GdiResolveColour(dc, dc->pen->pen_colour)) : 0;
    if (BrushFills(dc->brush)) {
        const uint32_t brush = ForTarget(t, GdiResolveColour(dc, dc->brush->brush_colour));
        for (int y = std::max(top + pw, 0); y < std::min(bottom - pw, t.height); ++y)
            Span(t, y, left + pw, right - pw - 1, brush);
    }
    if (outline) {
        for (int y = std::max(top, 0); y < std::min(bottom, t.height); ++y) {
            if (y < top + pw || y >= bottom - pw) {
                Span(t, y, left, right - 1, pen);
            } else {
                Span(t, y, left, std::min(left + pw, right) - 1, pen);
                Span(t, y, std::max(right - pw, left), right - 1, pen);
            }
        }
    }
    GdiEndPixels(dc);
    return TRUE;
}

int FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
    if (!GdiIsDC(dc) || !rect || !GdiIsObject(brush) || brush->kind != GdiKind::Brush) return 0;
    if (GdiRecordingOn(dc)) {
        GdiRecord r;
        r.op = GdiOp::FillRect;
        r.rect = *rect;
        r.fill = brush->brush_colour;
        r.fill_null = brush->brush_null;
        GdiRecordAdd(dc, r);
    }
    if (brush->brush_null) return 1;
    if (dc->vector)
        return GdiVectorFill(dc,
                             RECT{GdiClampCoord(rect->left), GdiClampCoord(rect->top),
                                  GdiClampCoord(rect->right), GdiClampCoord(rect->bottom)},
                             GdiResolveColour(dc, brush->brush_colour));
    // Black on an image that is still all black changes nothing (once the
    // smooth lines that wait are on it).
    GdiFlushSmoothLines(dc);
    if (GdiImageIsBlack(dc->surface) && GdiResolveColour(dc, brush->brush_colour) == 0) return 1;
    PixelTarget t;
    if (!GdiBeginPixels(dc, &t)) return 0;
    const uint32_t pixel = ForTarget(t, GdiResolveColour(dc, brush->brush_colour));
    const int k = t.scale;
    const int left = std::max(GdiClampCoord(rect->left) * k, 0);
    const int right = std::min(GdiClampCoord(rect->right) * k, t.width);
    const int top = std::max(GdiClampCoord(rect->top) * k, 0);
    const int bottom = std::min(GdiClampCoord(rect->bottom) * k, t.height);
    for (int y = top; y < bottom; ++y) Span(t, y, left, right - 1, pixel);
    GdiEndPixels(dc);
    GdiAddBounds(dc, GdiClampCoord(rect->left), GdiClampCoord(rect->top),
                 GdiClampCoord(rect->right), GdiClampCoord(rect->bottom));
    return 1;
}

// ---- Pixels -----------------------------------------------------------------

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    if (!GdiIsDC(dc)) return CLR_INVALID;
    if (GdiRecordingOn(dc)) {
        GdiRecord r;
        r.op = GdiOp::SetPixel;
        r.x = x;
        r.y = y;
        r.colour = colour;
        GdiRecordAdd(dc, r);
    }
    if (dc->vector) {
        const uint32_t pixel = GdiResolveColour(dc, colour);
        return GdiVectorFill(dc, RECT{x, y, x + 1, y + 1}, pixel) ? GdiPixelToColour(pixel)
                                                                  : CLR_INVALID;
    }
    PixelTarget t;
    if (!GdiBeginPixels(dc, &t) || !LogicalInside(t, x, y)) return CLR_INVALID;
    const int k = t.scale;
    if (!MayDraw(t, x * k, y * k)) return CLR_INVALID;
    const uint32_t pixel = ForTarget(t, GdiResolveColour(dc, colour));
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) Put(t, x * k + i, y * k + j, pixel);
    GdiEndPixels(dc);
    GdiAddBounds(dc, x, y, x + 1, y + 1);
    return GdiPixelToColour(pixel);
}

// A logical pixel reads as the top-left physical pixel of its block.
COLORREF GetPixel(HDC dc, int x, int y) {
    PixelTarget t;
    if (!GdiBeginReading(dc, &t) || !LogicalInside(t, x, y) ||
        !MayDraw(t, x * t.scale, y * t.scale))
        return CLR_INVALID;
    return GdiPixelToColour(At(t, x * t.scale, y * t.scale));
}

// ---- Block transfers --------------------------------------------------------

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            DWORD rop) {
    if (!GdiIsDC(dest)) return FALSE;
    const unsigned index = (rop >> 16) & 0xff;
    const bool uses_source = (((index >> 2) ^ index) & 0x33) != 0;
    const bool uses_pattern = (((index >> 4) ^ index) & 0x0f) != 0;
    if (uses_source && !GdiIsDC(src)) return FALSE;
    if (GdiRecordingOn(dest)) {
        GdiRecord r;
        r.op = GdiOp::BitBlt;
        r.x = x;
        r.y = y;
        r.rect = RECT{x, y, x + width, y + height};
        r.source = uses_source ? src : nullptr;
        r.src_x = src_x;
        r.src_y = src_y;
        r.flags = rop;
        GdiRecordAdd(dest, r);
    }
    x = GdiClampCoord(x);
    y = GdiClampCoord(y);
    src_x = GdiClampCoord(src_x);
    src_y = GdiClampCoord(src_y);
    width = std::min(width, 2 * kGdiCoordLimit);
    height = std::min(height, 2 * kGdiCoordLimit);
    if (width <= 0 || height <= 0) return TRUE;
    if (dest->vector || (uses_source && src->vector))
        return GdiVectorBlt(dest, x, y, width, height, src, src_x, src_y, rop);
    GdiFlushSmoothLines(dest);
    if (rop == BLACKNESS && GdiImageIsBlack(dest->surface)) return TRUE;  // nothing changes
    // Both are read first; the destination is announced as changing once
    // it is known that the copy cannot wait.
    PixelTarget t, s;
    if (!GdiBeginReading(dest, &t)) return FALSE;
    if (uses_source && !GdiBeginReading(src, &s)) return FALSE;
    // The part of the rectangle inside the destination and, when the
    // operation reads it, the source: pixels with no source stay as they
    // are. Found in logical pixels, then worked in the destination's
    // physical ones; a source of another scale is sampled at the nearest
    // pixel.
    const int kd = t.scale, ks = uses_source ? s.scale : 1;
    int i0 = std::max(0, -x), j0 = std::max(0, -y);
    int i1 = std::min(width, t.width / kd - x), j1 = std::min(height, t.height / kd - y);
    if (uses_source) {
        i0 = std::max(i0, -src_x);
        j0 = std::max(j0, -src_y);
        i1 = std::min(i1, s.width / ks - src_x);
        j1 = std::min(j1, s.height / ks - src_y);
    }
    if (i1 <= i0 || j1 <= j0) return TRUE;
    GdiAddBounds(dest, x + i0, y + j0, x + i1, y + j1);
    x *= kd;
    y *= kd;
    i0 *= kd;
    i1 *= kd;
    j0 *= kd;
    j1 *= kd;
    // A plain copy of colour pixels onto an image that lets copies wait.
    if (rop == SRCCOPY && !t.mask && !t.mono && !s.mono && ks == kd &&
        GdiImageDeferCopy(dest->surface, src->surface, src_x * ks + i0, src_y * ks + j0,
                          cairo_rectangle_int_t{x + i0, y + j0, i1 - i0, j1 - j0}))
        return TRUE;
    GdiImageWillChange(dest->surface);
    const size_t row = static_cast<size_t>(i1 - i0);
    // One row of the source at a time is read before it is written, so
    // source and destination may be one image: rows are taken in the order
    // that reads each before it is overwritten (bottom up when the copy
    // moves down the same image). Only a row is held, never the image.
    uint32_t *from = nullptr;
    if (uses_source) {
        from = static_cast<uint32_t *>(std::malloc(row * sizeof(uint32_t)));
        if (!from) {  // out of memory: nothing is drawn
            GdiNoteOutOfMemory();
            return FALSE;
        }
    }
    const bool upward = uses_source && s.data == t.data && src_y * ks < y;
    // Monochrome to colour: white is the background colour, black the
    // text colour; colour to monochrome: the source's background colour
    // is white, the rest black.
    const uint32_t fore = GdiResolveColour(dest, dest->text_colour);
    const uint32_t back = GdiResolveColour(dest, dest->bk_colour);
    const uint32_t src_back = uses_source ? GdiResolveColour(src, src->bk_colour) : 0;
    const uint32_t pattern = uses_pattern && BrushFills(dest->brush)
                                 ? ForTarget(t, GdiResolveColour(dest, dest->brush->brush_colour))
                                 : 0;
    // Black and white as the destination shows them (white and black on paper).
    const uint32_t black = dest->paper ? GdiPaperPixel(0x000000) : 0x000000;
    const uint32_t white = dest->paper ? GdiPaperPixel(0xFFFFFF) : 0xFFFFFF;
    for (int n = 0; n < j1 - j0; ++n) {
        const int j = upward ? j1 - 1 - n : j0 + n;
        if (uses_source) {
            const int sy = src_y * ks + j * ks / kd;
            if (ks == kd) {
                std::memcpy(from, &At(s, src_x * ks + i0, sy), row * 4);
            } else {
                for (int i = i0; i < i1; ++i) from[i - i0] = At(s, src_x * ks + i * ks / kd, sy);
            }
            // A colour copy to a colour image takes the pixels as they are
            // (the alpha byte is set below); the rest are converted.
            if (!(rop == SRCCOPY && !t.mask && !t.mono && !s.mono)) {
                for (size_t i = 0; i < row; ++i) {
                    uint32_t p = from[i] & 0xFFFFFF;
                    if (s.mono && !t.mono) p = p ? back : fore;
                    if (!s.mono && t.mono) p = p == src_back ? 0xFFFFFF : 0;
                    from[i] = p;
                }
            }
        }
        if (rop == SRCCOPY && !t.mask && !t.mono) {  // the common copy, a row at a time
            uint32_t *d = &At(t, x + i0, y + j);
            for (size_t i = 0; i < row; ++i) d[i] = 0xFF000000u | from[i];
            continue;
        }
        if ((rop == BLACKNESS || rop == WHITENESS) && !t.mask) {  // a fill, a row at a time
            uint32_t *d = &At(t, x + i0, y + j);
            std::fill(d, d + row, 0xFF000000u | ForTarget(t, rop == BLACKNESS ? black : white));
            continue;
        }
        for (int i = i0; i < i1; ++i) {
            const int dx = x + i, dy = y + j;
            if (t.mask && !t.mask[static_cast<size_t>(dy) * t.width + dx]) continue;
            uint32_t &d = At(t, dx, dy);
            uint32_t out;
            switch (rop) {
            case SRCCOPY: out = from[i - i0]; break;
            case BLACKNESS: out = black; break;
            case WHITENESS: out = white; break;
            default: out = Rop3(index, pattern, from ? from[i - i0] : 0, d & 0xFFFFFF); break;
            }
            d = 0xFF000000u | ForTarget(t, out);
        }
    }
    std::free(from);
    GdiEndPixels(dest);
    return TRUE;
}

// ---- Icons ------------------------------------------------------------------

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    if (!GdiIsDC(dc) || !GdiIsIcon(icon)) return FALSE;
    if (GdiRecordingOn(dc)) {
        GdiRecord r;
        r.op = GdiOp::DrawIcon;
        r.x = x;
        r.y = y;
        r.icon = icon;
        GdiRecordAdd(dc, r);
    }
    x = GdiClampCoord(x);
    y = GdiClampCoord(y);
    if (dc->vector) return GdiVectorIcon(dc, x, y, icon);
    PixelTarget t;
    if (!GdiBeginPixels(dc, &t)) return FALSE;
    GdiAddBounds(dc, x, y, x + icon->width, y + icon->height);
    // Each icon pixel covers a block of scale x scale physical pixels.
    const int k = t.scale;
    // On 24-bit colour pixels a pixel under a showing mask and a black
    // image pixel keeps its value: only the icon's runs of other pixels
    // are drawn. (Other formats also get their unused byte set, and a
    // monochrome target its grey text pixels made black or white.)
    if (!t.mono && cairo_image_surface_get_format(dc->surface) == CAIRO_FORMAT_RGB24) {
        if (!icon->runs_known && !GdiWithoutThrow(false, [icon] {
                FindIconRuns(icon);
                return true;
            })) {
            icon->runs.clear();  // found again at the next drawing
            GdiEndPixels(dc);
            return FALSE;
        }
        for (const IconRun &run : icon->runs) {
            const size_t k0 = static_cast<size_t>(run.row) * icon->width;
            const int px0 = std::max((x + run.column) * k, 0);
            const int px1 = std::min((x + run.column + run.count) * k, t.width);
            for (int r = 0; r < k; ++r) {
                const int py = (y + run.row) * k + r;
                if (py < 0 || py >= t.height) continue;
                uint32_t *row = t.data + static_cast<size_t>(py) * t.stride;
                const uint8_t *m = t.mask ? t.mask + static_cast<size_t>(py) * t.width : nullptr;
                for (int px = px0; px < px1; ++px) {
                    if (m && !m[px]) continue;
                    const size_t n = k0 + static_cast<size_t>(px / k - x);
                    const uint32_t kept = icon->mask[n] ? row[px] & 0xFFFFFF : 0;
                    row[px] = 0xFF000000u | ((kept ^ icon->image[n]) & 0xFFFFFF);
                }
            }
        }
        GdiEndPixels(dc);
        return TRUE;
    }
    for (int j = 0; j < icon->height * k; ++j)
        for (int i = 0; i < icon->width * k; ++i) {
            const int px = x * k + i, py = y * k + j;
            if (!MayDraw(t, px, py)) continue;
            const size_t n = static_cast<size_t>(j / k) * icon->width + i / k;
            uint32_t &d = At(t, px, py);
            const uint32_t kept = icon->mask[n] ? d & 0xFFFFFF : 0;
            d = 0xFF000000u | ForTarget(t, kept ^ icon->image[n]);
        }
    GdiEndPixels(dc);
    return TRUE;
}
