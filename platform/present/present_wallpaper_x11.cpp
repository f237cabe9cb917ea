// The wallpaper on an X11 display: the maps go into a pixmap the size of
// the root window, which becomes the root window's background and is
// published the way wallpaper setters publish theirs (_XROOTPMAP_ID and
// ESETROOT_PMAP_ID on the root window), so that terminals with
// pseudo-transparency and compositors find it.
//
// Each published pixmap is new, so that whoever watches the properties
// sees it change, and it is made on a connection of its own that is
// closed at once in RetainPermanent mode: the pixmap outlives the program
// (the last map stays when it ends, or if it is killed), and the next
// setter, or this one a minute later, frees it with XKillClient, as the
// convention has it: the pixmap both properties name is killed when both
// name the same one.
//
// The outputs are RandR's monitors (one map each, a monitor of the
// desktop's own making included); without RandR 1.5, the whole root
// window is one output. Changes of them, and of the root window's size,
// are followed. One wallpaper runs on a screen: the first holds a
// selection of the program's own name and the screen's number, taken
// while the server is grabbed so that two starting at once cannot both
// have it. On a HiDPI desktop (Xft.dpi) the saver window's pixels are
// that many of the root window's each way, as in the display mode.
//
// The program never maps a window, reads no input and leaves the pointer
// alone.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel.h"
#include "present.h"
#include "stop_signals.h"
#include "wallpaper_presenter.h"
#include "x11_shared.h"

namespace {

constexpr int kMostOutputs = 16;

struct RootWallpaper {
    Display *display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual *visual = nullptr;
    int depth = 0;
    int root_width = 0, root_height = 0;  // the root window's pixels
    int scale = 1;                        // root pixels per pixel of the saver window
    std::vector<RECT> outputs;            // in the root window's pixels
    bool changed = false;                 // outputs or root size changed since last read
    bool randr = false;                   // RandR 1.5's monitors are there
    int randr_events = 0;                 // RandR's first event code
    Window owner = 0;                     // holds the selection; never mapped
    Atom selection = 0;
    bool selection_lost = false;
    Atom root_pixmap_atom = 0, setter_pixmap_atom = 0;
    GC gc = nullptr;  // black, for any drawable of the root's depth
    Colormap colormap = 0;
    XPixelWay way;  // how the image's pixels become the root's
    // The pixmap of the round being drawn (0: none yet), its size, and
    // whether it was made on the program's own connection (when no other
    // connection could be opened), which frees it at the end.
    Pixmap drawing = 0;
    int drawing_width = 0, drawing_height = 0;
    bool drawing_own = false;
    bool drawing_lost = false;  // it went away before it was published
    Pixmap published = 0;       // the last published pixmap
    bool published_own = false;
    HWND shown = nullptr;  // the saver window
    bool quit_posted = false;
};
RootWallpaper g_w;

// Errors: the root window gone is the display gone; a pixmap of ours gone
// (another setter killed it) is dropped and made again; the rest (a kill
// of a pixmap another program had freed already) changes nothing.
int OnXError(Display *display, XErrorEvent *event) {
    if (event->resourceid == g_w.root && event->error_code == BadWindow)
        EndForLostDisplay(DisplayString(display));
    if (g_w.drawing != 0 && event->resourceid == g_w.drawing &&
        (event->error_code == BadDrawable || event->error_code == BadPixmap ||
         event->error_code == BadMatch))
        g_w.drawing_lost = true;
    return 0;
}

// The X server went away: one line and out (Xlib cannot go on).
int OnXIOError(Display *display) {
    EndForLostDisplay(display != nullptr ? DisplayString(display) : nullptr);
}

void PostQuitOnce() {
    if (g_w.quit_posted) return;
    g_w.quit_posted = true;
    PostQuitMessage(0);
}

// The root window's size and the outputs on it, from the server.
void ReadOutputs() {
    XWindowAttributes a;
    if (XGetWindowAttributes(g_w.display, g_w.root, &a) == 0)
        EndForLostDisplay(DisplayString(g_w.display));
    g_w.root_width = a.width;
    g_w.root_height = a.height;
    g_w.outputs.clear();
    const RECT whole{0, 0, a.width, a.height};
    if (g_w.randr) {
        int count = 0;
        XRRMonitorInfo *monitors = XRRGetMonitors(g_w.display, g_w.root, True, &count);
        for (int i = 0; i < count && static_cast<int>(g_w.outputs.size()) < kMostOutputs; ++i) {
            const XRRMonitorInfo &m = monitors[i];
            const RECT r{std::max(m.x, 0), std::max(m.y, 0), std::min(m.x + m.width, a.width),
                         std::min(m.y + m.height, a.height)};
            if (r.right - r.left <= 0 || r.bottom - r.top <= 0) continue;
            // Mirrored outputs are one monitor; the same rectangle twice is one map.
            bool known = false;
            for (const RECT &o : g_w.outputs)
                known = known || (o.left == r.left && o.top == r.top && o.right == r.right &&
                                  o.bottom == r.bottom);
            if (!known) g_w.outputs.push_back(r);
        }
        if (monitors != nullptr) XRRFreeMonitors(monitors);
    }
    if (g_w.outputs.empty()) g_w.outputs.push_back(whole);
}

int Logical(int pixels) { return std::max(pixels / g_w.scale, 1); }

// Frees a pixmap of ours: on the program's own connection, or the
// retained connection it was made on.
void FreePixmap(Pixmap pixmap, bool own) {
    if (pixmap == 0) return;
    if (own)
        XFreePixmap(g_w.display, pixmap);
    else
        XKillClient(g_w.display, pixmap);
}

// A pixmap of the root's size and depth that outlives the program: made
// on a connection of its own, closed in RetainPermanent mode. When no
// second connection can be had, one of the program's own (*own set).
Pixmap RetainedPixmap(int width, int height, bool *own) {
    Display *maker = XOpenDisplay(DisplayString(g_w.display));
    *own = maker == nullptr;
    if (maker == nullptr)
        return XCreatePixmap(g_w.display, g_w.root, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), static_cast<unsigned>(g_w.depth));
    XSetCloseDownMode(maker, RetainPermanent);
    const Pixmap pixmap =
        XCreatePixmap(maker, RootWindow(maker, g_w.screen), static_cast<unsigned>(width),
                      static_cast<unsigned>(height), static_cast<unsigned>(g_w.depth));
    XSync(maker, False);
    XCloseDisplay(maker);
    return pixmap;
}

void DropDrawing() {
    if (!g_w.drawing_lost) FreePixmap(g_w.drawing, g_w.drawing_own);
    g_w.drawing = 0;
    g_w.drawing_lost = false;
}

// The pixmap of this round, black, of the root window's size now.
bool BeginDrawing() {
    if (g_w.drawing != 0 && !g_w.drawing_lost && g_w.drawing_width == g_w.root_width &&
        g_w.drawing_height == g_w.root_height)
        return true;
    DropDrawing();
    g_w.drawing = RetainedPixmap(g_w.root_width, g_w.root_height, &g_w.drawing_own);
    g_w.drawing_width = g_w.root_width;
    g_w.drawing_height = g_w.root_height;
    XFillRectangle(g_w.display, g_w.drawing, g_w.gc, 0, 0, static_cast<unsigned>(g_w.root_width),
                   static_cast<unsigned>(g_w.root_height));
    return true;
}

// The pixmap a property of the root window names, or 0.
Pixmap PixmapProperty(Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Pixmap pixmap = 0;
    if (XGetWindowProperty(g_w.display, g_w.root, property, 0, 1, False, XA_PIXMAP, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data != nullptr)
        pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long *>(data));
    if (data != nullptr) XFree(data);
    return pixmap;
}

// ---- The wallpaper's calls (wallpaper_presenter.h) ---------------------------

int Outputs(RECT *rects, int capacity) {
    ReadOutputs();
    g_w.changed = false;
    const int count = static_cast<int>(g_w.outputs.size());
    for (int i = 0; i < count && i < capacity; ++i) {
        const RECT &o = g_w.outputs[static_cast<size_t>(i)];
        rects[i] = RECT{o.left / g_w.scale, o.top / g_w.scale,
                        o.left / g_w.scale + Logical(o.right - o.left),
                        o.top / g_w.scale + Logical(o.bottom - o.top)};
    }
    return count;
}

void Show(int output, cairo_surface_t *image) {
    if (output < 0 || output >= static_cast<int>(g_w.outputs.size()) || !BeginDrawing()) return;
    const RECT &o = g_w.outputs[static_cast<size_t>(output)];
    cairo_surface_flush(image);
    XPutImageRect(g_w.way, g_w.drawing, g_w.gc, image, 0, 0, o.right - o.left, o.bottom - o.top,
                  o.left, o.top);
}

// The round's pixmap becomes the background and the one both properties
// name; the one they named before is freed when a setter left it to be
// (both properties the same), as ours always are.
void Publish() {
    XSync(g_w.display, False);
    if (g_w.drawing == 0 || g_w.drawing_lost) {
        DropDrawing();  // made again at the next map
        return;
    }
    const Pixmap before = PixmapProperty(g_w.root_pixmap_atom);
    const Pixmap before_setter = PixmapProperty(g_w.setter_pixmap_atom);
    const Pixmap pixmap = g_w.drawing;
    for (Atom property : {g_w.root_pixmap_atom, g_w.setter_pixmap_atom})
        XChangeProperty(g_w.display, g_w.root, property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pixmap), 1);
    XSetWindowBackgroundPixmap(g_w.display, g_w.root, pixmap);
    XClearWindow(g_w.display, g_w.root);
    if (before != 0 && before == before_setter && before != pixmap)
        FreePixmap(before, before == g_w.published && g_w.published_own);
    else if (g_w.published != 0 && g_w.published_own && g_w.published != before)
        XFreePixmap(g_w.display, g_w.published);
    g_w.published = pixmap;
    g_w.published_own = g_w.drawing_own;
    g_w.drawing = 0;
    XFlush(g_w.display);
}

bool Changed() { return g_w.changed; }

void HandleEvent(XEvent &event) {
    if (g_w.randr && event.type == g_w.randr_events + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&event);
        g_w.changed = true;
        return;
    }
    if (g_w.randr && event.type == g_w.randr_events + RRNotify) {
        g_w.changed = true;
        return;
    }
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.window == g_w.root && (event.xconfigure.width != g_w.root_width ||
                                                    event.xconfigure.height != g_w.root_height))
            g_w.changed = true;
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == g_w.selection) {
            PrintLine("another program took over the wallpaper of display %s; ending",
                      DisplayString(g_w.display));
            g_w.selection_lost = true;
        }
        break;
    default: break;
    }
}

// ---- The saver window's presenter ------------------------------------------

void Create(HWND window) {
    if (g_w.shown == nullptr && (window->style & WS_POPUP) != 0) g_w.shown = window;
}

void Destroy(HWND window) {
    if (window == g_w.shown) g_w.shown = nullptr;
}

void Update(HWND) {}  // the wallpaper mode hands the finished maps on

void Pump(bool wait, int timeout_ms) {
    if (wait && !g_w.quit_posted) WaitForDisplay(g_w.display, timeout_ms);
    while (XPending(g_w.display) > 0) {
        XEvent event;
        XNextEvent(g_w.display, &event);
        HandleEvent(event);
    }
    if (g_w.selection_lost) PostQuitOnce();
}

void SetCursorHidden(bool) {}  // the desktop's pointer is not ours

void ScreenSize(int *width, int *height) {
    const RECT &first = g_w.outputs.front();
    *width = Logical(first.right - first.left);
    *height = Logical(first.bottom - first.top);
}

int ScreenScale() { return g_w.scale; }

const PresenterOps kSaverWindow = {
    .create = Create,
    .destroy = Destroy,
    .update = Update,
    .pump = Pump,
    .set_cursor_hidden = SetCursorHidden,
    .screen_size = ScreenSize,
    .screen_scale = ScreenScale,
};

void Close();

const WallpaperOps kRootWallpaper = {
    .presenter = &kSaverWindow,
    .outputs = Outputs,
    .show = Show,
    .publish = Publish,
    .changed = Changed,
    .close = Close,
    .outlives_program = true,
};

void Close() {
    DropDrawing();
    if (g_w.published_own) g_w.published = 0;  // goes with the connection
    if (g_w.gc != nullptr) XFreeGC(g_w.display, g_w.gc);
    g_w.gc = nullptr;
    XPixelWayRelease(&g_w.way, g_w.colormap);
    if (g_w.owner != 0) XDestroyWindow(g_w.display, g_w.owner);
    g_w.owner = 0;
    g_w.shown = nullptr;
    if (g_w.display != nullptr) XCloseDisplay(g_w.display);
    g_w.display = nullptr;
}

// The selection that says a wallpaper of the program runs on the screen:
// "_NAME_WALLPAPER_S0" for the program's name in capitals and screen 0.
Atom WallpaperSelection() {
    std::string name = "_";
    for (const char *c = GetProgramNames().name; c != nullptr && *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c))
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c)))
                    : '_';
    name += "_WALLPAPER_S" + std::to_string(g_w.screen);
    return XInternAtom(g_w.display, name.c_str(), False);
}

// Takes the selection unless another holds it: that one's window, or 0.
Window TakeSelection() {
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    g_w.owner = XCreateWindow(g_w.display, g_w.root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                              CopyFromParent, CWOverrideRedirect, &attributes);
    const std::string title = std::string(GetProgramNames().name) + " wallpaper";
    XStoreName(g_w.display, g_w.owner, title.c_str());
    g_w.selection = WallpaperSelection();
    XGrabServer(g_w.display);
    const Window holder = XGetSelectionOwner(g_w.display, g_w.selection);
    if (holder == None) XSetSelectionOwner(g_w.display, g_w.selection, g_w.owner, CurrentTime);
    XUngrabServer(g_w.display);
    XSync(g_w.display, False);
    return holder;
}

}  // namespace

const WallpaperOps *RootWindowWallpaper(std::string *error) {
    g_w = RootWallpaper{};
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    const char *name = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    g_w.display = XOpenDisplay(nullptr);
    if (g_w.display == nullptr) {
        *error = std::string("cannot open the display (DISPLAY=") + name + ")";
        return nullptr;
    }
    g_w.screen = DefaultScreen(g_w.display);
    g_w.root = RootWindow(g_w.display, g_w.screen);
    g_w.visual = DefaultVisual(g_w.display, g_w.screen);
    g_w.depth = DefaultDepth(g_w.display, g_w.screen);
    g_w.colormap = DefaultColormap(g_w.display, g_w.screen);
    const Window holder = TakeSelection();
    if (holder != None) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "a wallpaper already runs on display %s (its window 0x%lx); end it first",
                      DisplayString(g_w.display), static_cast<unsigned long>(holder));
        *error = text;
        Close();
        return nullptr;
    }
    // The server is asked first: libXrandr keeps what it learns of a
    // server without the extension until the process ends.
    int opcode = 0, error_base = 0, major = 0, minor = 0;
    g_w.randr = XQueryExtension(g_w.display, RANDR_NAME, &opcode, &g_w.randr_events, &error_base) &&
                XRRQueryExtension(g_w.display, &g_w.randr_events, &error_base) &&
                XRRQueryVersion(g_w.display, &major, &minor) &&
                (major > 1 || (major == 1 && minor >= 5));
    XSelectInput(g_w.display, g_w.root, StructureNotifyMask);
    if (g_w.randr)
        XRRSelectInput(
            g_w.display, g_w.root,
            RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    g_w.root_pixmap_atom = XInternAtom(g_w.display, "_XROOTPMAP_ID", False);
    g_w.setter_pixmap_atom = XInternAtom(g_w.display, "ESETROOT_PMAP_ID", False);
    if (!XPixelWayFor(g_w.display, g_w.visual, g_w.depth, g_w.colormap, &g_w.way)) {
        XPixelWayForBlackAndWhite(g_w.display, g_w.screen, &g_w.way);
        PrintLine(
            "the root window of display %s shows no colours the map can be drawn in (visual "
            "class %d, depth %d): the wallpaper is in black and white",
            DisplayString(g_w.display), g_w.visual->c_class, g_w.depth);
    }
    g_w.gc = XCreateGC(g_w.display, g_w.root, 0, nullptr);
    XSetForeground(g_w.display, g_w.gc, BlackPixel(g_w.display, g_w.screen));
    g_w.scale = XftDpiScale(g_w.display);
    ReadOutputs();
    return &kRootWallpaper;
}
