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

#include <cstdio>
#include <cstdlib>
#include <string>

#include "present.h"
#include "user_internal.h"
#include "x11_shared.h"

namespace {

struct ForeignWindow {
    Display *display = nullptr;
    Window window = 0;
    Visual *visual = nullptr;
    int width = 0, height = 0;  // the X window's size now, in its pixels
    int scale = 1;              // X window pixels per pixel of the saver window
    int depth = 0;
    XImageTarget target;               // how the backing image goes to the window
    cairo_device_t *device = nullptr;  // Cairo's record of the display
    HWND shown = nullptr;              // the saver window painted into it
    bool gone = false;                 // the X window no longer exists
    bool quit_posted = false;
};
ForeignWindow g_x;

// An X error naming a window or drawable that does not exist means our
// window went away (it can only be ours: we make no other windows).
int OnXError(Display *, XErrorEvent *event) {
    if (event->error_code == BadWindow || event->error_code == BadDrawable) g_x.gone = true;
    return 0;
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

// Paints the backing image at the window's corner, pixel for pixel, black
// beyond it.
void Paint() {
    if (g_x.shown == nullptr || g_x.gone || g_x.target.drawable == 0) return;
    ShowBackingImage(g_x.target, g_x.shown->surface, 0, 0, g_x.width, g_x.height);
    XFlush(g_x.display);
}

void Create(HWND window) {
    // Only the saver window has a form; dialogs (the time-zone notice)
    // stay off screen, since input belongs to the caller.
    if (g_x.shown != nullptr || (window->style & WS_POPUP) == 0) return;
    g_x.shown = window;
    OpenXImageTarget(&g_x.target, g_x.display, g_x.window, g_x.visual, g_x.depth, g_x.width,
                     g_x.height, g_x.scale);
    if (g_x.target.cairo != nullptr && g_x.device == nullptr)
        g_x.device = cairo_device_reference(cairo_surface_get_device(g_x.target.cairo));
}

void Destroy(HWND window) {
    if (window != g_x.shown) return;
    g_x.shown = nullptr;
    CloseXImageTarget(&g_x.target);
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
            ResizeXImageTarget(&g_x.target, g_x.width, g_x.height);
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
    if (wait && !g_x.quit_posted) WaitForXOrStop(g_x.display, timeout_ms);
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

const PresenterOps *ForeignWindowPresenter(bool window_given, unsigned long window_id,
                                           std::string *error) {
    g_x = ForeignWindow{};
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(EndForLostXDisplay);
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
    g_x.width = attributes.width;
    g_x.height = attributes.height;
    g_x.scale = ScaleFromXftDpi(XResourceManagerString(g_x.display));
    return &kForeign;
}

void CloseForeignWindowPresenter() {
    CloseXImageTarget(&g_x.target);
    g_x.shown = nullptr;
    // Cairo's caches for the display go before the display itself.
    if (g_x.device != nullptr) {
        cairo_device_finish(g_x.device);
        cairo_device_destroy(g_x.device);
        g_x.device = nullptr;
    }
    if (g_x.display != nullptr) XCloseDisplay(g_x.display);
    g_x.display = nullptr;
}
