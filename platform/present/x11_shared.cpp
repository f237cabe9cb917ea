// What the Xlib presenters share: backing images into drawables, the
// resolution the X server's resources ask for, the end of a lost
// connection and the wait for events or a stop signal.
#include "x11_shared.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "present.h"
#include "stop_signals.h"
#include "user_internal.h"

namespace {

constexpr double kBaseDpi = 96.0;  // the resolution of scale 1

// Sends the image to the drawable as it is (an X image on its pixels, in
// this machine's byte order; opaque for a 32-bit visual), at most
// shown_width x shown_height of it.
void PutImagePixels(const XImageTarget &t, cairo_surface_t *image, int x, int y, int shown_width,
                    int shown_height) {
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    unsigned char *data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    std::vector<uint32_t> opaque;
    if (t.depth == 32) {
        opaque.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int row_at = 0; row_at < h; ++row_at) {
            const auto *row = reinterpret_cast<const uint32_t *>(data + row_at * stride);
            for (int col = 0; col < w; ++col)
                opaque[static_cast<size_t>(row_at) * static_cast<size_t>(w) +
                       static_cast<size_t>(col)] = row[col] | 0xFF000000u;
        }
        data = reinterpret_cast<unsigned char *>(opaque.data());
        stride = w * 4;
    }
    XImage *x_image = XCreateImage(t.display, t.visual, static_cast<unsigned>(t.depth), ZPixmap, 0,
                                   reinterpret_cast<char *>(data), static_cast<unsigned>(w),
                                   static_cast<unsigned>(h), 32, stride);
    if (x_image == nullptr) return;
    const uint32_t one = 1;
    x_image->byte_order = *reinterpret_cast<const unsigned char *>(&one) == 1 ? LSBFirst : MSBFirst;
    XPutImage(t.display, t.drawable, t.gc, x_image, 0, 0, x, y, static_cast<unsigned>(shown_width),
              static_cast<unsigned>(shown_height));
    x_image->data = nullptr;  // the pixels are not Xlib's to free
    XDestroyImage(x_image);
}

}  // namespace

bool TakesImagePixels(Display *display, const Visual *visual, int depth) {
    if (visual->c_class != TrueColor || (depth != 24 && depth != 32) ||
        visual->red_mask != 0xFF0000u || visual->green_mask != 0xFF00u ||
        visual->blue_mask != 0xFFu)
        return false;
    int count = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
    bool whole_words = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) whole_words = formats[i].bits_per_pixel == 32;
    if (formats != nullptr) XFree(formats);
    return whole_words;
}

void OpenXImageTarget(XImageTarget *target, Display *display, Drawable drawable, Visual *visual,
                      int depth, int width, int height, int scale) {
    *target = XImageTarget{};
    target->display = display;
    target->drawable = drawable;
    target->visual = visual;
    target->depth = depth;
    target->scale = scale;
    target->direct = TakesImagePixels(display, visual, depth);
    if (target->direct)
        target->gc = XCreateGC(display, drawable, 0, nullptr);
    else
        target->cairo = cairo_xlib_surface_create(display, drawable, visual, width, height);
}

void ResizeXImageTarget(XImageTarget *target, int width, int height) {
    if (target->cairo != nullptr) cairo_xlib_surface_set_size(target->cairo, width, height);
}

void CloseXImageTarget(XImageTarget *target) {
    if (target->gc != nullptr) XFreeGC(target->display, target->gc);
    target->gc = nullptr;
    if (target->cairo != nullptr) cairo_surface_destroy(target->cairo);
    target->cairo = nullptr;
}

void ShowBackingImage(const XImageTarget &t, cairo_surface_t *image, int x, int y, int area_width,
                      int area_height) {
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    const int shown_w = std::min(w, area_width);
    const int shown_h = std::min(h, area_height);
    if (t.direct) {
        PutImagePixels(t, image, x, y, shown_w, shown_h);
        XSetForeground(t.display, t.gc, 0);  // black in true colour
        if (area_width > w)
            XFillRectangle(t.display, t.drawable, t.gc, x + w, y,
                           static_cast<unsigned>(area_width - w),
                           static_cast<unsigned>(area_height));
        if (area_height > h)
            XFillRectangle(t.display, t.drawable, t.gc, x, y + h, static_cast<unsigned>(shown_w),
                           static_cast<unsigned>(area_height - h));
        return;
    }
    if (t.cairo == nullptr) return;
    cairo_t *cr = cairo_create(t.cairo);
    cairo_rectangle(cr, x, y, area_width, area_height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (area_width > w) cairo_rectangle(cr, x + w, y, area_width - w, area_height);
    if (area_height > h) cairo_rectangle(cr, x, y + h, shown_w, area_height - h);
    cairo_fill(cr);
    // The image's device scale makes one of its units that many pixels.
    cairo_translate(cr, x, y);
    cairo_scale(cr, t.scale, t.scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(t.cairo);
}

int ScaleFromXftDpi(const char *resources) {
    if (resources == nullptr) return 1;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return 1;
    char *type = nullptr;
    XrmValue value = {};
    int scale = 1;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        char *end = nullptr;
        const double dpi = std::strtod(value.addr, &end);
        if (end != value.addr && std::isfinite(dpi) && dpi > 0.0) {
            const long rounded = std::lround(dpi / kBaseDpi);
            scale = static_cast<int>(std::clamp<long>(rounded, 1, kMaxScreenScale));
        }
    }
    XrmDestroyDatabase(database);
    return scale;
}

int EndForLostXDisplay(Display *display) {
    EndForLostDisplay(display != nullptr ? DisplayString(display) : nullptr);
}

void WaitForXOrStop(Display *display, int timeout_ms) {
    if (XPending(display) > 0) return;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
    poll(fds, 2, timeout_ms < 0 ? -1 : timeout_ms);
}
