// Pictures of vectors: windows and bitmaps kept as Cairo recording
// surfaces, so that a PDF or SVG page gets paths and text, not pixels. The
// raster calls draw on them as paths (one-pixel pens, whole-pixel boxes,
// icons as small images); reading pixels back gives nothing. A picture,
// vectors or image, may also be marked as printed on white paper: its DCs
// then turn every colour they are given (GdiPaperPixel).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi_internal.h"
#include "gdi_private.h"

namespace {

cairo_user_data_key_t g_paper_key;
int g_paper_mark;  // the value stored under the key: its address is all that counts

cairo_t *VectorContext(HDC dc) {
    GdiFlushSmoothLines(dc);
    cairo_t *cr = dc->cr;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

BOOL EndVector(HDC dc) { return GdiEndContextDrawing(dc); }

// The pen's width on the page: a width of 0 is one pixel.
double PenWidth(const GdiObject *pen) { return std::max(pen->pen_width, 1); }

bool Draws(const GdiObject *pen) { return pen != nullptr && pen->pen_style != PS_NULL; }

bool Fills(const GdiObject *brush) { return brush != nullptr && !brush->brush_null; }

}  // namespace

cairo_surface_t *GdiCreateVectorImage(int width, int height) {
    const cairo_rectangle_t extents{0.0, 0.0, static_cast<double>(width),
                                    static_cast<double>(height)};
    // Transparent where nothing is drawn: the page shows through there.
    return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
}

bool GdiIsVectorImage(cairo_surface_t *surface) {
    return surface != nullptr && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_RECORDING;
}

void GdiSetPaper(cairo_surface_t *surface, bool paper) {
    if (surface == nullptr) return;
    cairo_surface_set_user_data(surface, &g_paper_key, paper ? &g_paper_mark : nullptr, nullptr);
}

bool GdiIsPaper(cairo_surface_t *surface) {
    return surface != nullptr && cairo_surface_get_user_data(surface, &g_paper_key) != nullptr;
}

bool GdiVectorSize(cairo_surface_t *surface, int *width, int *height) {
    cairo_rectangle_t extents;
    if (!GdiIsVectorImage(surface) || !cairo_recording_surface_get_extents(surface, &extents))
        return false;
    *width = static_cast<int>(extents.width);
    *height = static_cast<int>(extents.height);
    return true;
}

void GdiNoteSurface(HDC dc) {
    dc->vector = GdiIsVectorImage(dc->surface);
    dc->paper = GdiIsPaper(dc->surface);
}

BOOL GdiVectorShape(HDC dc, bool ellipse, int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return TRUE;
    cairo_t *cr = VectorContext(dc);
    if (GdiClipToDC(dc, cr)) {
        // The shape's path inset by half the pen: its outline then stays
        // inside the box, as the pixels of the raster shape do.
        auto path = [&](double inset) {
            const double w = right - left - 2.0 * inset, h = bottom - top - 2.0 * inset;
            if (!(w > 0.0) || !(h > 0.0)) return false;
            cairo_new_path(cr);
            if (ellipse) {
                cairo_save(cr);
                cairo_translate(cr, left + inset + w / 2.0, top + inset + h / 2.0);
                cairo_scale(cr, w / 2.0, h / 2.0);
                cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
                cairo_restore(cr);
            } else {
                cairo_rectangle(cr, left + inset, top + inset, w, h);
            }
            return true;
        };
        if (Fills(dc->brush) && path(0.0)) {
            GdiSetSourcePixel(cr, GdiResolveColour(dc, dc->brush->brush_colour), 1.0);
            cairo_fill(cr);
        }
        if (Draws(dc->pen) && path(PenWidth(dc->pen) / 2.0)) {
            GdiSetSourcePixel(cr, GdiResolveColour(dc, dc->pen->pen_colour), 1.0);
            cairo_set_line_width(cr, PenWidth(dc->pen));
            cairo_stroke(cr);
        }
    }
    return EndVector(dc);
}

BOOL GdiVectorFill(HDC dc, const RECT &rect, uint32_t pixel) {
    cairo_t *cr = VectorContext(dc);
    if (GdiClipToDC(dc, cr) && rect.right > rect.left && rect.bottom > rect.top) {
        cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        GdiSetSourcePixel(cr, pixel, 1.0);
        cairo_fill(cr);
    }
    return EndVector(dc);
}

BOOL GdiVectorBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                  DWORD rop) {
    if (rop != SRCCOPY && rop != BLACKNESS && rop != WHITENESS) return FALSE;
    if (rop == SRCCOPY) {
        GdiFlushSmoothLines(src);
        GdiImageWillBeRead(src->surface);
    }
    cairo_t *cr = VectorContext(dest);
    GdiImageWillChange(dest->surface);
    if (GdiClipToDC(dest, cr) && width > 0 && height > 0) {
        cairo_rectangle(cr, x, y, width, height);
        if (rop == SRCCOPY) {
            cairo_surface_flush(src->surface);
            cairo_set_source_surface(cr, src->surface, x - src_x, y - src_y);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        } else {
            uint32_t pixel = rop == BLACKNESS ? 0x000000 : 0xFFFFFF;
            if (dest->paper) pixel = GdiPaperPixel(pixel);
            GdiSetSourcePixel(cr, pixel, 1.0);
        }
        cairo_fill(cr);
    }
    const BOOL done = EndVector(dest);
    if (!dest->vector) cairo_surface_flush(dest->surface);
    return done;
}

BOOL GdiVectorIcon(HDC dc, int x, int y, const IconObject *icon) {
    // The icon as a small image: what its mask shows, and the pixels its
    // image changes where the mask lets the background through.
    cairo_surface_t *image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon->width, icon->height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        GdiNoteOutOfMemory();
        return FALSE;
    }
    uint32_t *data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(image));
    const int stride = cairo_image_surface_get_stride(image) / 4;
    for (int j = 0; j < icon->height; ++j)
        for (int i = 0; i < icon->width; ++i) {
            const size_t n = static_cast<size_t>(j) * icon->width + i;
            uint32_t pixel = icon->image[n] & 0xFFFFFF;
            if (dc->paper) pixel = GdiPaperPixel(pixel);
            const bool shown = !icon->mask[n] || (icon->image[n] & 0xFFFFFF) != 0;
            data[static_cast<size_t>(j) * stride + i] = shown ? 0xFF000000u | pixel : 0;
        }
    cairo_surface_mark_dirty(image);
    cairo_t *cr = VectorContext(dc);
    if (GdiClipToDC(dc, cr)) {
        cairo_set_source_surface(cr, image, x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, x, y, icon->width, icon->height);
        cairo_fill(cr);
    }
    cairo_surface_destroy(image);
    return EndVector(dc);
}
