// The foreign-window presenter: the saver window is shown in an X window
// that another program made (xscreensaver's display mode: the window named
// by XSCREENSAVER_WINDOW or --window-id) or in the root window. The
// backing image is put into it as an X image when the window's visual
// takes its pixels as they are, else through a Cairo Xlib surface; its size
// is followed (ConfigureNotify), its loss ends the program (DestroyNotify,
// or an X error naming it), and the stop signals' descriptor is polled
// with the X connection. Input is never selected and nothing is grabbed:
// input and locking belong to whoever made the window. On a HiDPI desktop
// (the X server's Xft.dpi resource, as the toolkit reads it for the other
// modes) the saver window is that many times smaller than the X window and
// its backing image holds the X window's pixels.
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "present.h"
#include "stop_signals.h"
#include "user_internal.h"

namespace {

constexpr double kBaseDpi = 96.0;  // the resolution of scale 1

struct ForeignWindow {
    Display *display = nullptr;
    Window window = 0;
    Visual *visual = nullptr;
    int width = 0, height = 0;          // the X window's size now, in its pixels
    int scale = 1;                      // X window pixels per pixel of the saver window
    cairo_surface_t *target = nullptr;  // Cairo surface on the X window
    cairo_device_t *device = nullptr;   // Cairo's record of the display
    int depth = 0;
    bool direct = false;   // the window takes the image's pixels (else through Cairo)
    GC gc = nullptr;       // for the direct way
    HWND shown = nullptr;  // the saver window painted into it
    bool gone = false;     // the X window no longer exists
    bool quit_posted = false;
};
ForeignWindow g_x;

// An X error naming a window or drawable that does not exist means our
// window went away (it can only be ours: we make no other windows).
int OnXError(Display *, XErrorEvent *event) {
    if (event->error_code == BadWindow || event->error_code == BadDrawable) g_x.gone = true;
    return 0;
}

// The X server went away: one line and out (Xlib cannot go on).
int OnXIOError(Display *display) {
    EndForLostDisplay(display != nullptr ? DisplayString(display) : nullptr);
}

// A side of the saver window for a side of the X window: whole pixels of
// the scale (the rest, at most scale - 1 pixels, is painted black).
int LogicalSide(int pixels) {
    const int side = pixels / g_x.scale;
    return side > 0 ? side : 1;
}

void PostQuitOnce() {
    if (g_x.quit_posted) return;
    g_x.quit_posted = true;
    PostQuitMessage(0);
}

// Whether the window's pixels are the backing image's own: true colour,
// 8 bits each of red, green and blue where the image keeps them, in
// 32-bit pixels.
bool TakesImagePixels(Display *display, const XWindowAttributes &a) {
    if (a.visual->c_class != TrueColor || (a.depth != 24 && a.depth != 32) ||
        a.visual->red_mask != 0xFF0000u || a.visual->green_mask != 0xFF00u ||
        a.visual->blue_mask != 0xFFu)
        return false;
    int count = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
    bool whole_words = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == a.depth) whole_words = formats[i].bits_per_pixel == 32;
    if (formats != nullptr) XFree(formats);
    return whole_words;
}

// Sends the backing image to the window as it is (an X image on its
// pixels, in this machine's byte order; opaque for a 32-bit visual).
void PutBackingImage(cairo_surface_t *image, int w, int h) {
    unsigned char *data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    std::vector<uint32_t> opaque;
    if (g_x.depth == 32) {
        opaque.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const auto *row = reinterpret_cast<const uint32_t *>(data + y * stride);
            for (int x = 0; x < w; ++x)
                opaque[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    row[x] | 0xFF000000u;
        }
        data = reinterpret_cast<unsigned char *>(opaque.data());
        stride = w * 4;
    }
    XImage *x_image = XCreateImage(g_x.display, g_x.visual, static_cast<unsigned>(g_x.depth),
                                   ZPixmap, 0, reinterpret_cast<char *>(data),
                                   static_cast<unsigned>(w), static_cast<unsigned>(h), 32, stride);
    if (x_image == nullptr) return;
    const uint32_t one = 1;
    x_image->byte_order = *reinterpret_cast<const unsigned char *>(&one) == 1 ? LSBFirst : MSBFirst;
    const int shown_w = w < g_x.width ? w : g_x.width;
    const int shown_h = h < g_x.height ? h : g_x.height;
    XPutImage(g_x.display, g_x.window, g_x.gc, x_image, 0, 0, 0, 0, static_cast<unsigned>(shown_w),
              static_cast<unsigned>(shown_h));
    x_image->data = nullptr;  // the pixels are not Xlib's to free
    XDestroyImage(x_image);
    XSetForeground(g_x.display, g_x.gc, 0);  // black in true colour
    if (g_x.width > w)
        XFillRectangle(g_x.display, g_x.window, g_x.gc, w, 0, static_cast<unsigned>(g_x.width - w),
                       static_cast<unsigned>(g_x.height));
    if (g_x.height > h)
        XFillRectangle(g_x.display, g_x.window, g_x.gc, 0, h, static_cast<unsigned>(w),
                       static_cast<unsigned>(g_x.height - h));
}

// Paints the backing image at the window's corner, pixel for pixel, black
// beyond it.
void Paint() {
    if (g_x.shown == nullptr || g_x.gone) return;
    cairo_surface_t *image = g_x.shown->surface;
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    if (g_x.direct) {
        PutBackingImage(image, w, h);
        XFlush(g_x.display);
        return;
    }
    if (g_x.target == nullptr) return;
    cairo_t *cr = cairo_create(g_x.target);
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (g_x.width > w) cairo_rectangle(cr, w, 0, g_x.width - w, g_x.height);
    if (g_x.height > h) cairo_rectangle(cr, 0, h, w, g_x.height - h);
    cairo_fill(cr);
    // The image's device scale makes one of its units that many pixels.
    cairo_scale(cr, g_x.scale, g_x.scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(g_x.target);
    XFlush(g_x.display);
}

void Create(HWND window) {
    // Only the saver window has a form; dialogs (the time-zone notice)
    // stay off screen, since input belongs to the caller.
    if (g_x.shown != nullptr || (window->style & WS_POPUP) == 0) return;
    g_x.shown = window;
    if (g_x.direct) return;
    g_x.target =
        cairo_xlib_surface_create(g_x.display, g_x.window, g_x.visual, g_x.width, g_x.height);
    if (g_x.device == nullptr)
        g_x.device = cairo_device_reference(cairo_surface_get_device(g_x.target));
}

void Destroy(HWND window) {
    if (window != g_x.shown) return;
    g_x.shown = nullptr;
    if (g_x.target != nullptr) cairo_surface_destroy(g_x.target);
    g_x.target = nullptr;
}

void Update(HWND window) {
    if (window == g_x.shown) Paint();
}

void HandleEvent(const XEvent &event) {
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.window != g_x.window) break;
        if (event.xconfigure.width != g_x.width || event.xconfigure.height != g_x.height) {
            g_x.width = event.xconfigure.width;
            g_x.height = event.xconfigure.height;
            if (g_x.target != nullptr)
                cairo_xlib_surface_set_size(g_x.target, g_x.width, g_x.height);
            if (g_x.shown != nullptr)
                QueueWindowResize(g_x.shown, LogicalSide(g_x.width), LogicalSide(g_x.height));
            Paint();
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == g_x.window) g_x.gone = true;
        break;
    case Expose:
        if (event.xexpose.window == g_x.window && event.xexpose.count == 0) Paint();
        break;
    default: break;
    }
}

void Pump(bool wait, int timeout_ms) {
    // A wait ends when the X connection or a stop signal has something
    // (GetMessage takes the signal).
    if (wait && !g_x.quit_posted && XPending(g_x.display) == 0) {
        pollfd fds[2] = {{ConnectionNumber(g_x.display), POLLIN, 0},
                         {StopSignalDescriptor(), POLLIN, 0}};
        poll(fds, 2, timeout_ms < 0 ? -1 : timeout_ms);
    }
    while (XPending(g_x.display) > 0) {
        XEvent event;
        XNextEvent(g_x.display, &event);
        HandleEvent(event);
    }
    if (g_x.gone) PostQuitOnce();
}

void SetCursorHidden(bool) {}  // the caller's affair

void ScreenSize(int *width, int *height) {
    *width = LogicalSide(g_x.width);
    *height = LogicalSide(g_x.height);
}

int ScreenScale() { return g_x.scale; }

const PresenterOps kForeign = {
    .create = Create,
    .destroy = Destroy,
    .update = Update,
    .pump = Pump,
    .set_cursor_hidden = SetCursorHidden,
    .screen_size = ScreenSize,
    .screen_scale = ScreenScale,
};

std::string MissingWindow(unsigned long id, const char *display) {
    char text[256];
    std::snprintf(text, sizeof text, "window 0x%lx does not exist on display %s", id, display);
    return text;
}

}  // namespace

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

const PresenterOps *ForeignWindowPresenter(bool window_given, unsigned long window_id,
                                           std::string *error) {
    g_x = ForeignWindow{};
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    const char *name = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    g_x.display = XOpenDisplay(nullptr);
    if (g_x.display == nullptr) {
        *error = std::string("cannot open the display (DISPLAY=") + name + ")";
        return nullptr;
    }
    g_x.window = window_given ? window_id : DefaultRootWindow(g_x.display);
    XWindowAttributes attributes;
    const bool found = XGetWindowAttributes(g_x.display, g_x.window, &attributes) != 0;
    if (found) XSelectInput(g_x.display, g_x.window, StructureNotifyMask | ExposureMask);
    XSync(g_x.display, False);
    if (!found || g_x.gone) {
        *error = MissingWindow(g_x.window, name);
        CloseForeignWindowPresenter();
        return nullptr;
    }
    g_x.visual = attributes.visual;
    g_x.depth = attributes.depth;
    g_x.direct = TakesImagePixels(g_x.display, attributes);
    if (g_x.direct) g_x.gc = XCreateGC(g_x.display, g_x.window, 0, nullptr);
    g_x.width = attributes.width;
    g_x.height = attributes.height;
    g_x.scale = ScaleFromXftDpi(XResourceManagerString(g_x.display));
    return &kForeign;
}

void CloseForeignWindowPresenter() {
    if (g_x.target != nullptr) cairo_surface_destroy(g_x.target);
    g_x.target = nullptr;
    g_x.shown = nullptr;
    if (g_x.gc != nullptr) XFreeGC(g_x.display, g_x.gc);
    g_x.gc = nullptr;
    // Cairo's caches for the display go before the display itself.
    if (g_x.device != nullptr) {
        cairo_device_finish(g_x.device);
        cairo_device_destroy(g_x.device);
        g_x.device = nullptr;
    }
    if (g_x.display != nullptr) XCloseDisplay(g_x.display);
    g_x.display = nullptr;
}
