// Smooth drawing: anti-aliased lines, ellipses, glows, polygons and
// polylines in fractional pixels, through Cairo, on images and on pictures
// of vectors alike; and the colours of a picture printed on white paper.
//
// Smooth lines drawn with LineTo are kept as runs of points and stroked as
// one path when anything else is about to draw on the DC or read it, so
// that a layer of thousands of short strokes is one Cairo stroke.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi_internal.h"
#include "gdi_private.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Smooth lines run between pixel centres.
constexpr double kPixelCentre = 0.5;

// WCAG's relative luminance of linear channels, and the sRGB curves.
constexpr double kLumaRed = 0.2126, kLumaGreen = 0.7152, kLumaBlue = 0.0722;
constexpr double kFlare = 0.05;  // the luminance added on both sides of a contrast
// On paper a colour of full hue is never darker than what reads at 7:1
// on white (darker still, every hue would look black); a paler one may go
// darker in proportion, a grey as dark as its contrast asks.
constexpr double kPaperLeastContrast = 7.0;

double ToLinear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int FromLinear(double l) {
    l = std::clamp(l, 0.0, 1.0);
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255.0));
}

double Opacity(double opacity) { return std::clamp(opacity, 0.0, 1.0); }

// The pixel colour a COLORREF names on this DC.
uint32_t Resolve(HDC dc, COLORREF colour) { return GdiResolveColour(dc, colour); }

// Runs the drawing on the DC's context with its clip, the context left as
// it was found; false when the DC cannot draw.
template <typename Draw>
BOOL OnContext(HDC dc, Draw draw) {
    if (!GdiIsDC(dc) || dc->cr == nullptr) return FALSE;
    GdiFlushSmoothLines(dc);
    GdiImageWillChange(dc->surface);
    GdiAddAllBounds(dc);
    cairo_t *cr = dc->cr;
    cairo_save(cr);
    cairo_new_path(cr);
    if (GdiClipToDC(dc, cr)) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        draw(cr);
    }
    return GdiEndContextDrawing(dc);
}

void Stroke(cairo_t *cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void EllipsePath(cairo_t *cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, kTwoPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void RecordSmooth(HDC dc, GdiOp op, double x, double y, double rx, double ry, double line_width,
                  COLORREF colour, double opacity, int points) {
    if (!GdiRecordingOn(dc)) return;
    GdiRecord r;
    r.op = op;
    r.x = static_cast<int>(std::lround(x));
    r.y = static_cast<int>(std::lround(y));
    r.fx = x;
    r.fy = y;
    r.rx = rx;
    r.ry = ry;
    r.line_width = line_width;
    r.opacity = opacity;
    r.points = points;
    r.colour = colour;
    GdiRecordAdd(dc, r);
}

// The box of points, for the record of a polygon or a line.
void RecordPoints(HDC dc, GdiOp op, const double *xy, int count, double line_width, COLORREF colour,
                  double opacity) {
    if (!GdiRecordingOn(dc)) return;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (int i = 0; i < count; ++i) {
        x0 = std::min(x0, xy[2 * i]);
        x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]);
        y1 = std::max(y1, xy[2 * i + 1]);
    }
    if (count == 0) x0 = y0 = x1 = y1 = 0.0;
    RecordSmooth(dc, op, (x0 + x1) / 2.0, (y0 + y1) / 2.0, (x1 - x0) / 2.0, (y1 - y0) / 2.0,
                 line_width, colour, opacity, count);
}

}  // namespace

BOOL GdiEndContextDrawing(HDC dc) {
    cairo_t *cr = dc->cr;
    cairo_restore(cr);
    cairo_new_path(cr);
    if (cairo_status(cr) == CAIRO_STATUS_NO_MEMORY) {
        GdiNoteOutOfMemory();
        GdiRemakeContext(dc);
        return FALSE;
    }
    return TRUE;
}

void GdiSetSourcePixel(cairo_t *cr, uint32_t pixel, double opacity) {
    cairo_set_source_rgba(cr, ((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0,
                          (pixel & 0xff) / 255.0, Opacity(opacity));
}

bool GdiClipToDC(HDC dc, cairo_t *cr) {
    if (dc->clip == nullptr) return true;
    if (cairo_region_is_empty(dc->clip)) return false;
    cairo_new_path(cr);
    if (dc->clip_ellipse) {
        const RECT &b = dc->clip_ellipse_box;
        EllipsePath(cr, (b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0,
                    (b.right - b.left) / 2.0, (b.bottom - b.top) / 2.0);
    } else {
        const int n = cairo_region_num_rectangles(dc->clip);
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(dc->clip, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
    }
    cairo_clip(cr);
    return true;
}

double GdiGlowProfile(double f) {
    // Brightest in the middle, falling off quickly, then a long faint tail.
    constexpr double kKnee = 0.3, kAtKnee = 0.35;
    if (f <= 0.0) return 1.0;
    if (f >= 1.0) return 0.0;
    if (f < kKnee) return 1.0 - (1.0 - kAtKnee) * f / kKnee;
    return kAtKnee * (1.0 - f) / (1.0 - kKnee);
}

uint32_t GdiPaperPixel(uint32_t pixel) {
    const double r = ToLinear((pixel >> 16) & 0xff), g = ToLinear((pixel >> 8) & 0xff),
                 b = ToLinear(pixel & 0xff);
    const double y = kLumaRed * r + kLumaGreen * g + kLumaBlue * b;
    // The contrast on black, kept on white: (1 + f) / (y' + f) = (y + f) / f.
    const double top = std::max({r, g, b});
    const double saturation = top > 0.0 ? (top - std::min({r, g, b})) / top : 0.0;
    const double least = ((1.0 + kFlare) / kPaperLeastContrast - kFlare) * saturation;
    const double wanted = std::max((1.0 + kFlare) * kFlare / (y + kFlare) - kFlare, least);
    double out[3] = {1.0, 1.0, 1.0};
    if (y > 0.0) {
        const double in[3] = {r, g, b};
        const double k = wanted / y;
        if (top * k <= 1.0) {
            for (int i = 0; i < 3; ++i) out[i] = in[i] * k;
        } else {
            // Too light to be had by scaling: the hue at its fullest,
            // mixed with white to the luminance wanted.
            const double full = y / top;  // luminance of the colour scaled to its fullest
            const double t = (1.0 - wanted) / (1.0 - full);
            for (int i = 0; i < 3; ++i) out[i] = t * in[i] / top + (1.0 - t);
        }
    }
    return (static_cast<uint32_t>(FromLinear(out[0])) << 16) |
           (static_cast<uint32_t>(FromLinear(out[1])) << 8) |
           static_cast<uint32_t>(FromLinear(out[2]));
}

void GdiFlushSmoothLines(HDC dc) {
    if (!GdiIsDC(dc) || dc->line_runs.empty()) return;
    std::vector<double> points;
    std::vector<int> runs;
    points.swap(dc->line_points);
    runs.swap(dc->line_runs);
    if (GdiPixelLines(dc, points.data(), runs.data(), static_cast<int>(runs.size()), dc->line_width,
                      dc->line_colour, 1.0))
        return;
    cairo_t *cr = dc->cr;
    if (cr == nullptr) return;
    GdiImageWillChange(dc->surface);
    GdiAddAllBounds(dc);
    cairo_save(cr);
    cairo_new_path(cr);
    if (GdiClipToDC(dc, cr)) {
        size_t at = 0;
        for (int n : runs) {
            cairo_move_to(cr, points[at], points[at + 1]);
            for (int i = 1; i < n; ++i)
                cairo_line_to(cr, points[at + 2 * i], points[at + 2 * i + 1]);
            at += 2 * static_cast<size_t>(n);
        }
        GdiSetSourcePixel(cr, dc->line_colour, 1.0);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        Stroke(cr, dc->line_width);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    if (cairo_status(cr) == CAIRO_STATUS_NO_MEMORY) {
        GdiNoteOutOfMemory();
        GdiRemakeContext(dc);
    }
}

// A smooth line of LineTo: on the end of the last run when it starts
// there, else a new run; lines of another colour or width first stroke
// those before them.
bool GdiAddSmoothLine(HDC dc, int x0, int y0, int x1, int y1, uint32_t pixel, double width) {
    return GdiWithoutThrow(false, [&] {
        if (!dc->line_runs.empty() && (dc->line_colour != pixel || dc->line_width != width))
            GdiFlushSmoothLines(dc);
        dc->line_colour = pixel;
        dc->line_width = width;
        const double fx = x0 + kPixelCentre, fy = y0 + kPixelCentre;
        const double tx = x1 + kPixelCentre, ty = y1 + kPixelCentre;
        const size_t n = dc->line_points.size();
        if (dc->line_runs.empty() || dc->line_points[n - 2] != fx || dc->line_points[n - 1] != fy) {
            dc->line_points.push_back(fx);
            dc->line_points.push_back(fy);
            dc->line_runs.push_back(1);
        }
        dc->line_points.push_back(tx);
        dc->line_points.push_back(ty);
        ++dc->line_runs.back();
        return true;
    });
}

double SetSmoothLines(HDC dc, double width) {
    if (!GdiIsDC(dc)) return 0.0;
    const double previous = dc->smooth_width;
    dc->smooth_width = width > 0.0 ? width : 0.0;
    return previous;
}

BOOL SmoothEllipse(HDC dc, double x, double y, double rx, double ry, double line_width,
                   COLORREF colour, double opacity) {
    if (!GdiIsDC(dc)) return FALSE;
    RecordSmooth(dc, GdiOp::SmoothEllipse, x, y, rx, ry, line_width, colour, opacity, 0);
    if (!(rx > 0.0) || !(ry > 0.0) || !(opacity > 0.0)) return TRUE;
    const uint32_t pixel = Resolve(dc, colour);
    if (rx == ry && !(line_width > 0.0)) {
        GdiFlushSmoothLines(dc);
        if (GdiPixelDisc(dc, x, y, rx, pixel, opacity)) return TRUE;
    }
    return OnContext(dc, [&](cairo_t *cr) {
        EllipsePath(cr, x, y, rx, ry);
        GdiSetSourcePixel(cr, pixel, opacity);
        if (line_width > 0.0) {
            cairo_set_line_width(cr, line_width);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    });
}

BOOL SmoothGlow(HDC dc, double x, double y, double radius, COLORREF colour, double opacity) {
    if (!GdiIsDC(dc)) return FALSE;
    RecordSmooth(dc, GdiOp::SmoothGlow, x, y, radius, radius, 0.0, colour, opacity, 0);
    if (!(radius > 0.0) || !(opacity > 0.0)) return TRUE;
    const uint32_t pixel = Resolve(dc, colour);
    GdiFlushSmoothLines(dc);
    if (GdiPixelGlow(dc, x, y, radius, pixel, Opacity(opacity))) return TRUE;
    return OnContext(dc, [&](cairo_t *cr) {
        cairo_pattern_t *glow = cairo_pattern_create_radial(x, y, 0.0, x, y, radius);
        const double red = ((pixel >> 16) & 0xff) / 255.0, green = ((pixel >> 8) & 0xff) / 255.0,
                     blue = (pixel & 0xff) / 255.0;
        for (double f : {0.0, 0.3, 1.0})
            cairo_pattern_add_color_stop_rgba(glow, f, red, green, blue,
                                              Opacity(opacity) * GdiGlowProfile(f));
        cairo_set_source(cr, glow);
        cairo_pattern_destroy(glow);
        EllipsePath(cr, x, y, radius, radius);
        cairo_fill(cr);
    });
}

BOOL SmoothPolygon(HDC dc, const double *xy, const int *counts, int rings, double line_width,
                   COLORREF colour, double opacity) {
    if (!GdiIsDC(dc) || (rings > 0 && (xy == nullptr || counts == nullptr))) return FALSE;
    int total = 0;
    for (int i = 0; i < rings; ++i) total += std::max(counts[i], 0);
    RecordPoints(dc, GdiOp::SmoothPolygon, xy, total, line_width, colour, opacity);
    if (total == 0 || !(opacity > 0.0)) return TRUE;
    const uint32_t pixel = Resolve(dc, colour);
    return OnContext(dc, [&](cairo_t *cr) {
        const double *p = xy;
        for (int i = 0; i < rings; ++i) {
            const int n = std::max(counts[i], 0);
            if (n > 0) cairo_move_to(cr, p[0], p[1]);
            for (int k = 1; k < n; ++k) cairo_line_to(cr, p[2 * k], p[2 * k + 1]);
            if (n > 0) cairo_close_path(cr);
            p += 2 * static_cast<size_t>(n);
        }
        GdiSetSourcePixel(cr, pixel, opacity);
        if (line_width > 0.0) {
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(cr, line_width);
            cairo_stroke(cr);
        } else {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        }
    });
}

BOOL SmoothPolyline(HDC dc, const double *xy, int count, double width, COLORREF colour,
                    double opacity) {
    if (!GdiIsDC(dc) || (count > 0 && xy == nullptr)) return FALSE;
    RecordPoints(dc, GdiOp::SmoothPolyline, xy, std::max(count, 0), width, colour, opacity);
    if (count < 2 || !(width > 0.0) || !(opacity > 0.0)) return TRUE;
    const uint32_t pixel = Resolve(dc, colour);
    GdiFlushSmoothLines(dc);
    if (GdiPixelLines(dc, xy, &count, 1, width, pixel, Opacity(opacity))) return TRUE;
    return OnContext(dc, [&](cairo_t *cr) {
        cairo_move_to(cr, xy[0], xy[1]);
        for (int k = 1; k < count; ++k) cairo_line_to(cr, xy[2 * k], xy[2 * k + 1]);
        GdiSetSourcePixel(cr, pixel, opacity);
        Stroke(cr, width);
    });
}

BOOL SmoothSoftLevels(HDC dc, const double *xy, const int *counts, const int *rings_per_level,
                      int levels, COLORREF colour, double opacity) {
    if (!GdiIsDC(dc) || (levels > 0 && rings_per_level == nullptr)) return FALSE;
    int rings = 0, total = 0;
    for (int i = 0; i < levels; ++i) rings += std::max(rings_per_level[i], 0);
    if (rings > 0 && (xy == nullptr || counts == nullptr)) return FALSE;
    for (int i = 0; i < rings; ++i) total += std::max(counts[i], 0);
    GdiFlushSmoothLines(dc);
    if (!dc->vector && opacity > 0.0 &&
        GdiPixelSoftLevels(dc, xy, counts, rings_per_level, levels, Resolve(dc, colour),
                           Opacity(opacity))) {
        RecordPoints(dc, GdiOp::SmoothPolygon, xy, total, 0.0, colour, opacity);
        return TRUE;
    }
    // Paths: one level after another.
    const double *p = xy;
    const int *n = counts;
    BOOL ok = TRUE;
    for (int level = 0; level < levels; ++level) {
        const int r = std::max(rings_per_level[level], 0);
        if (!SmoothPolygon(dc, p, n, r, 0.0, colour, opacity)) ok = FALSE;
        for (int i = 0; i < r; ++i) p += 2 * static_cast<size_t>(std::max(n[i], 0));
        n += r;
    }
    return ok;
}
