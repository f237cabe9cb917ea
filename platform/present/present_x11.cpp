// The foreign-window presenter: the saver window is shown in an X window
// that another program made (xscreensaver's display mode: the window named
// by XSCREENSAVER_WINDOW or --window-id) or in the root window. What was
// painted on the backing image is put into it as X images (converted for
// the window's visual where its pixels are not the image's own), and what
// the server asks for again when it is exposed; its size is followed
// (ConfigureNotify), its loss ends the program (DestroyNotify, or an X
// error naming it), and the stop signals' descriptor is polled with the X
// connection. Input is never selected and nothing is grabbed: input and
// locking belong to whoever made the window. On a HiDPI desktop (the X
// server's Xft.dpi resource, as the toolkit reads it for the other modes)
// the saver window is that many times smaller than the X window and its
// backing image holds the X window's pixels.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel.h"
#include "present.h"
#include "stop_signals.h"
#include "user_internal.h"
#include "x11_shared.h"

namespace {

struct ForeignWindow {
    Display *display = nullptr;
    Window window = 0;
    int width = 0, height = 0;  // the X window's size now, in its pixels
    int scale = 1;              // X window pixels per pixel of the saver window
    Colormap colormap = 0;
    XPixelWay way;          // how the image's pixels become the window's
    bool drawable = false;  // the window's visual can show them
    GC gc = nullptr;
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

// Sends a rectangle of the X window (its pixels) from the backing image,
// pixel for pixel from the window's corner, black beyond the image.
void Send(int x, int y, int width, int height) {
    if (g_x.shown == nullptr || g_x.gone || !g_x.drawable) return;
    cairo_surface_t *image = g_x.shown->surface;
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    XPutImageRect(g_x.way, g_x.window, g_x.gc, image, x, y, std::min(width, w - x),
                  std::min(height, h - y), x, y);
    XSetForeground(g_x.display, g_x.gc, XPixelOf(g_x.way, 0));
    if (x + width > w) {
        const int from = std::max(x, w);
        XFillRectangle(g_x.display, g_x.window, g_x.gc, from, y,
                       static_cast<unsigned>(x + width - from), static_cast<unsigned>(height));
    }
    if (y + height > h) {
        const int from = std::max(y, h);
        const int across = std::min(x + width, w) - x;
        if (across > 0)
            XFillRectangle(g_x.display, g_x.window, g_x.gc, x, from, static_cast<unsigned>(across),
                           static_cast<unsigned>(y + height - from));
    }
}

void SendAll() { Send(0, 0, g_x.width, g_x.height); }

void Create(HWND window) {
    // Only the saver window has a form; dialogs (the time-zone notice)
    // stay off screen, since input belongs to the caller.
    if (g_x.shown != nullptr || (window->style & WS_POPUP) == 0) return;
    g_x.shown = window;
}

void Destroy(HWND window) {
    if (window == g_x.shown) g_x.shown = nullptr;
}

// What was painted (logical pixels) is sent.
void Update(HWND window) {
    if (window != g_x.shown) return;
    const int k = g_x.scale;
    for (int i = 0; i < cairo_region_num_rectangles(window->painted); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(window->painted, i, &r);
        Send(r.x * k, r.y * k, r.width * k, r.height * k);
    }
    XFlush(g_x.display);
}

void HandleEvent(const XEvent &event) {
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.window != g_x.window) break;
        if (event.xconfigure.width != g_x.width || event.xconfigure.height != g_x.height) {
            g_x.width = event.xconfigure.width;
            g_x.height = event.xconfigure.height;
            if (g_x.shown != nullptr)
                QueueWindowResize(g_x.shown, LogicalSide(g_x.width), LogicalSide(g_x.height));
            SendAll();
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == g_x.window) g_x.gone = true;
        break;
    case Expose:
        if (event.xexpose.window == g_x.window)
            Send(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        break;
    default: break;
    }
}

void Pump(bool wait, int timeout_ms) {
    // A wait ends when the X connection or a stop signal has something
    // (GetMessage takes the signal).
    if (wait && !g_x.quit_posted) WaitForDisplay(g_x.display, timeout_ms);
    while (XPending(g_x.display) > 0) {
        XEvent event;
        XNextEvent(g_x.display, &event);
        HandleEvent(event);
    }
    XFlush(g_x.display);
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
    g_x.colormap = attributes.colormap;
    g_x.drawable = XPixelWayFor(g_x.display, attributes.visual, attributes.depth,
                                attributes.colormap, &g_x.way);
    if (!g_x.drawable)
        PrintLine("the window's visual (class %d, depth %d) cannot show the map; it stays as it is",
                  attributes.visual->c_class, attributes.depth);
    g_x.gc = XCreateGC(g_x.display, g_x.window, 0, nullptr);
    g_x.width = attributes.width;
    g_x.height = attributes.height;
    g_x.scale = XftDpiScale(g_x.display);
    return &kForeign;
}

void CloseForeignWindowPresenter() {
    g_x.shown = nullptr;
    if (g_x.gc != nullptr) XFreeGC(g_x.display, g_x.gc);
    g_x.gc = nullptr;
    XPixelWayRelease(&g_x.way, g_x.colormap);
    if (g_x.display != nullptr) XCloseDisplay(g_x.display);
    g_x.display = nullptr;
}
