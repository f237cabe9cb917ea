// The full-screen saver on an X server, through Xlib alone (no toolkit):
// the saver window is an override-redirect X window over the whole
// screen, above every other, with no pointer shown, holding the keyboard
// and pointer grabs (taken again and again until they hold: another
// program may have them for a while). Its backing image is put into the
// X window as an X image: only what was painted since it was last sent,
// and what the server asks for again (exposed);
// the windows shown over it (the password prompt in the middle of every
// monitor, the time-zone notice at its place) are put over the image,
// never as windows of their own that another program could restack or
// close.
//
// The grabs are taken on the root window, so that nothing done to the
// saver's own window can make them go. What another program does to the
// window is undone at once (it is watched, and every change of the root's
// children): reparented, it goes back to the root; moved or resized, back
// to the whole screen; unmapped, mapped again; lowered or covered, raised
// again; destroyed, made again. Once a second the window is looked at
// whatever came (a child of the root, viewable, on top, at its place) and
// the grabs are taken again; when it cannot be put right within a second,
// a new window covers the screen in its place.
//
// Every X screen of the display is covered: the saver's window is the
// default screen's, and each other screen has a window of its own showing
// the same picture, in its middle. Each window draws through a visual
// that can show the map: the screen's own when it is true colour, else a
// true-colour visual of the screen, else the screen's colour map (a cube
// of colours allocated in it). A screen whose visuals can show no colours
// at all is covered in black, with the prompt in black and white, and
// says so in one line.
//
// Input becomes messages on our queue, never a call of a window
// procedure: keys (virtual keys, and typed text as WM_CHAR through the X
// input method, so that a composed or non-ASCII character types right),
// buttons, the wheel and pointer motion, in logical pixels. On a HiDPI
// desktop (GDK_SCALE, as the toolkit reads it for the dialogs, else the
// X server's Xft.dpi) the backing image holds that many pixels each way
// for each logical pixel.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_internal.h"
#include "input_keys.h"
#include "kernel.h"
#include "present.h"
#include "stop_signals.h"
#include "user_internal.h"
#include "x11_shared.h"

namespace {

// The grabs are tried again this often while another program holds them.
constexpr int kGrabRetryMs = 100;
// The window and the grabs are looked at this often, whatever came; a
// wake-up (the captions' timer) this little before the look is due takes
// it then, so that the two share one wake-up a second.
constexpr int kCheckMs = 1000;
constexpr int kCheckEarlyMs = 250;
constexpr int kMostMonitors = 16;

// The saver's X window on one X screen.
struct Cover {
    int screen = 0;
    // Where the saver's image stands in the window (physical pixels): the
    // default screen's at its corner, the others' in their middle.
    int x = 0, y = 0;
    Window window = 0;  // 0: none (destroyed by another program: made again)
    Visual *visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool own_colormap = false;
    XPixelWay way;
    bool black = false;  // the visual shows no colours: black, the prompt in black and white
    GC gc = nullptr;
    XIC input_context = nullptr;
    int width = 0, height = 0;  // physical pixels: the whole screen
};

struct SaverDisplay {
    Display *display = nullptr;
    int scale = 1;
    XIM input_method = nullptr;
    Cursor blank = 0;
    bool cursor_hidden = false;
    Atom net_wm_name = 0, utf8_string = 0, net_wm_pid = 0;
    std::vector<RECT> monitors;  // physical pixels
    HWND saver = nullptr;        // the full-screen window
    std::vector<Cover> covers;   // one for each screen, the default screen's first
    std::vector<HWND> inside;  // WS_CHILD windows shown in the middle of every monitor, last on top
    std::vector<HWND> over;    // the saver's other windows, shown over it at their place
    bool keyboard_held = false;
    bool pointer_held = false;
    int64_t next_grab_ms = 0;    // when the grabs are tried again
    int64_t next_check_ms = 0;   // when the window and the grabs are looked at
    int64_t wrong_since_ms = 0;  // since when a look found them wrong (0: they were right)
    bool look = false;           // an event asks for a look at the window
    bool closing = false;
};
SaverDisplay g_s;

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Another program may destroy our window at any moment, and what was
// asked of it meanwhile (map it, raise it, grab on it, put an image in
// it) then fails: such an error changes nothing, and the window is made
// again when its DestroyNotify comes.
int OnXError(Display *, XErrorEvent *) { return 0; }

int OnXIOError(Display *display) {
    EndForLostDisplay(display != nullptr ? DisplayString(display) : nullptr);
}

int Logical(int pixels) { return pixels / g_s.scale; }

// ---- What is shown --------------------------------------------------------------

// One image in the saver's picture: its place in the backing image, in
// physical pixels.
struct Layer {
    cairo_surface_t *image;
    int x, y, width, height;
};

// The monitors' rectangles within the saver's image, in logical pixels
// (the whole image when none lie in it).
std::vector<RECT> MonitorsInImage() {
    std::vector<RECT> out;
    const HWND w = g_s.saver;
    for (const RECT &m : g_s.monitors) {
        const RECT r{std::max(Logical(m.left) - w->x, 0), std::max(Logical(m.top) - w->y, 0),
                     std::min(Logical(m.right) - w->x, w->width),
                     std::min(Logical(m.bottom) - w->y, w->height)};
        if (r.right > r.left && r.bottom > r.top) out.push_back(r);
    }
    if (out.empty()) out.push_back(RECT{0, 0, w->width, w->height});
    return out;
}

// The saver's image, then the windows over it, then those inside it (in
// the middle of every monitor), bottom to top.
std::vector<Layer> Layers() {
    const int k = g_s.scale;
    const HWND w = g_s.saver;
    std::vector<Layer> layers{{w->surface, 0, 0, w->width * k, w->height * k}};
    for (HWND over : g_s.over)
        layers.push_back({over->surface, (over->x - w->x) * k, (over->y - w->y) * k,
                          over->width * k, over->height * k});
    const std::vector<RECT> monitors = MonitorsInImage();
    for (HWND child : g_s.inside)
        for (const RECT &m : monitors)
            layers.push_back({child->surface, (m.left + (m.right - m.left - child->width) / 2) * k,
                              (m.top + (m.bottom - m.top - child->height) / 2) * k,
                              child->width * k, child->height * k});
    return layers;
}

// Puts what region (physical pixels of the saver's image) shows into the
// cover's window: each part from the topmost image there. (A window that
// shows no colours shows only the windows over the image.)
void SendTo(const Cover &c, const cairo_region_t *region, const std::vector<Layer> &layers) {
    if (c.window == 0) return;
    cairo_region_t *above = cairo_region_create();
    for (size_t i = layers.size(); i-- > 0;) {
        const Layer &l = layers[i];
        const cairo_rectangle_int_t box{l.x, l.y, l.width, l.height};
        cairo_region_t *shown = cairo_region_copy(region);
        cairo_region_intersect_rectangle(shown, &box);
        cairo_region_subtract(shown, above);
        cairo_region_union_rectangle(above, &box);
        if (cairo_region_is_empty(shown) || (c.black && i == 0)) {
            cairo_region_destroy(shown);
            continue;
        }
        cairo_surface_flush(l.image);
        for (int j = 0; j < cairo_region_num_rectangles(shown); ++j) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(shown, j, &r);
            XPutImageRect(c.way, c.window, c.gc, l.image, r.x - l.x, r.y - l.y, r.width, r.height,
                          c.x + r.x, c.y + r.y);
        }
        cairo_region_destroy(shown);
    }
    cairo_region_destroy(above);
}

void Send(const cairo_region_t *region) {
    if (g_s.saver == nullptr || cairo_region_is_empty(region)) return;
    const std::vector<Layer> layers = Layers();
    for (const Cover &c : g_s.covers) SendTo(c, region, layers);
    XFlush(g_s.display);
}

// What a cover's window shows of its rectangle (its own pixels), as the
// server asks for it again.
void SendExposed(const Cover &c, int x, int y, int width, int height) {
    if (g_s.saver == nullptr) return;
    const cairo_rectangle_int_t box{x - c.x, y - c.y, width, height};
    cairo_region_t *region = cairo_region_create_rectangle(&box);
    SendTo(c, region, Layers());
    cairo_region_destroy(region);
}

// Where a window over the saver or inside it stands (physical pixels of
// the saver's image).
cairo_region_t *PlacesOf(HWND window) {
    cairo_region_t *places = cairo_region_create();
    for (const Layer &l : Layers()) {
        if (l.image != window->surface || window == g_s.saver) continue;
        const cairo_rectangle_int_t box{l.x, l.y, l.width, l.height};
        cairo_region_union_rectangle(places, &box);
    }
    return places;
}

// ---- The window -----------------------------------------------------------------

// The deepest true-colour visual of a list, or nullptr.
const XVisualInfo *DeepestTrueColour(const XVisualInfo *found, int count) {
    const XVisualInfo *best = nullptr;
    for (int i = 0; i < count; ++i)
        if (best == nullptr || found[i].depth > best->depth) best = &found[i];
    return best;
}

// The visual the saver draws through, and the way its pixels are made:
// the screen's own when it is true colour, or when its colour map can
// take a cube of colours (the map every window of the screen shows in,
// so nothing needs installing); else the deepest true-colour visual the
// screen has, with a colour map of its own installed; else the screen is
// said in one line and covered in black.
void PrepareCover(Cover *c) {
    Display *d = g_s.display;
    c->visual = DefaultVisual(d, c->screen);
    c->depth = DefaultDepth(d, c->screen);
    c->colormap = DefaultColormap(d, c->screen);
    c->own_colormap = false;
    if (XPixelWayFor(d, c->visual, c->depth, c->colormap, &c->way)) return;
    XVisualInfo want{};
    want.screen = c->screen;
    want.c_class = TrueColor;
    int count = 0;
    XVisualInfo *found = XGetVisualInfo(d, VisualScreenMask | VisualClassMask, &want, &count);
    const XVisualInfo *best = DeepestTrueColour(found, count);
    if (best != nullptr) {
        c->visual = best->visual;
        c->depth = best->depth;
        c->colormap = XCreateColormap(d, RootWindow(d, c->screen), c->visual, AllocNone);
        c->own_colormap = true;
    }
    if (found != nullptr) XFree(found);
    if (best != nullptr && XPixelWayFor(d, c->visual, c->depth, c->colormap, &c->way)) return;
    c->black = true;
    XPixelWayForBlackAndWhite(d, c->screen, &c->way);
    PrintLine(
        "screen %d of the display shows no colours the map can be drawn in (visual class %d, "
        "depth %d): it is covered in black, with the password prompt in black and white",
        c->screen, c->visual->c_class, c->depth);
}

void SetNames(Window window) {
    Display *d = g_s.display;
    const std::string &title = g_s.saver->title;
    XStoreName(d, window, title.c_str());
    XChangeProperty(d, window, g_s.net_wm_name, g_s.utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.data()),
                    static_cast<int>(title.size()));
    XClassHint hint{};
    std::string name = GetProgramNames().command, klass = GetProgramNames().name;
    hint.res_name = name.data();
    hint.res_class = klass.data();
    XSetClassHint(d, window, &hint);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(d, window, g_s.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
}

void ApplyCursor(const Cover &c) {
    if (c.window == 0) return;
    if (g_s.cursor_hidden)
        XDefineCursor(g_s.display, c.window, g_s.blank);
    else
        XUndefineCursor(g_s.display, c.window);
}

// Makes the cover's X window over its whole screen and maps it on top.
void MakeCoverWindow(Cover *c) {
    Display *d = g_s.display;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = XPixelOf(c->way, 0);  // black
    a.border_pixel = 0;
    a.colormap = c->colormap;
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | ExposureMask | StructureNotifyMask | VisibilityChangeMask;
    const unsigned long mask =
        CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWColormap | CWEventMask;
    c->width = DisplayWidth(d, c->screen);
    c->height = DisplayHeight(d, c->screen);
    c->window = XCreateWindow(d, RootWindow(d, c->screen), 0, 0, static_cast<unsigned>(c->width),
                              static_cast<unsigned>(c->height), 0, c->depth, InputOutput, c->visual,
                              mask, &a);
    SetNames(c->window);
    c->gc = XCreateGC(d, c->window, 0, nullptr);
    const bool keyboard = c == &g_s.covers.front();
    if (keyboard && g_s.input_method != nullptr)
        c->input_context =
            XCreateIC(g_s.input_method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                      XNClientWindow, c->window, XNFocusWindow, c->window, nullptr);
    if (c->input_context != nullptr) XSetICFocus(c->input_context);
    ApplyCursor(*c);
    // (No window manager installs an override-redirect window's colours.)
    if (c->own_colormap) XInstallColormap(d, c->colormap);
    XMapRaised(d, c->window);
    XFlush(d);
}

void ForgetCoverWindow(Cover *c) {
    if (c->input_context != nullptr) XDestroyIC(c->input_context);
    c->input_context = nullptr;
    if (c->gc != nullptr) XFreeGC(g_s.display, c->gc);
    c->gc = nullptr;
    c->window = 0;
}

constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Takes the keyboard and the pointer, or keeps trying every kGrabRetryMs
// until it has them: on the root window, which is always viewable, so
// that no change to the saver's own window ends them. Taken again when
// held already, the grabs stay (they are this program's), so that this
// also tells whether they are still held.
void TryGrabs() {
    Display *d = g_s.display;
    const Window root = RootWindow(d, g_s.covers.front().screen);
    g_s.keyboard_held =
        XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    g_s.pointer_held =
        XGrabPointer(d, root, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None,
                     g_s.cursor_hidden ? g_s.blank : None, CurrentTime) == GrabSuccess;
    g_s.next_grab_ms = NowMs() + kGrabRetryMs;
}

bool Held() { return g_s.keyboard_held && g_s.pointer_held; }

// Where the cover stands among the root's children: whether it is one of
// them, and whether no window shown is stacked above it.
void Standing(const Cover &c, bool *on_root, bool *on_top) {
    Display *d = g_s.display;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    *on_root = *on_top = false;
    if (!XQueryTree(d, RootWindow(d, c.screen), &root, &parent, &children, &count)) return;
    for (unsigned i = count; i-- > 0;) {
        if (children[i] == c.window) {
            *on_root = true;
            *on_top = true;
            for (unsigned j = i + 1; j < count && *on_top; ++j) {
                XWindowAttributes a;
                *on_top = !(XGetWindowAttributes(d, children[j], &a) && a.map_state == IsViewable);
            }
            break;
        }
    }
    if (children != nullptr) XFree(children);
}

// Puts the cover back as it must be: a child of its screen's root, over
// the whole screen with no border, mapped and above every other window.
// Returns whether it was so already.
bool PutRight(Cover *c) {
    Display *d = g_s.display;
    if (c->window == 0) {
        MakeCoverWindow(c);
        return false;
    }
    bool on_root = false, on_top = false;
    Standing(*c, &on_root, &on_top);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, c->window, &a))
        return false;  // destroyed: made again when its DestroyNotify comes
    bool right = on_root;
    if (!on_root) XReparentWindow(d, c->window, RootWindow(d, c->screen), 0, 0);
    if (a.x != 0 || a.y != 0 || a.width != c->width || a.height != c->height ||
        a.border_width != 0) {
        XWindowChanges place{};
        place.width = c->width;
        place.height = c->height;
        XConfigureWindow(d, c->window, CWX | CWY | CWWidth | CWHeight | CWBorderWidth, &place);
        right = false;
    }
    if (!right || a.map_state != IsViewable) {
        XMapRaised(d, c->window);
        right = right && a.map_state == IsViewable;
    } else if (!on_top) {
        XRaiseWindow(d, c->window);
        right = false;
    }
    return right;
}

// A new window over the screen in place of one that could not be put
// right.
void Replace(Cover *c) {
    const Window old = c->window;
    ForgetCoverWindow(c);
    MakeCoverWindow(c);
    if (old != 0) XDestroyWindow(g_s.display, old);
}

// The look once a second: the window put right and the grabs taken again;
// wrong for a second, the window is replaced.
void Check() {
    const int64_t now = NowMs();
    g_s.next_check_ms = now + kCheckMs;
    bool right = true;
    for (Cover &c : g_s.covers) right = PutRight(&c) && right;
    TryGrabs();
    right = right && Held();
    if (right) {
        g_s.wrong_since_ms = 0;
    } else if (g_s.wrong_since_ms == 0) {
        g_s.wrong_since_ms = now;
    } else if (now - g_s.wrong_since_ms >= kCheckMs) {
        for (Cover &c : g_s.covers)
            if (!PutRight(&c)) Replace(&c);
        g_s.wrong_since_ms = 0;
    }
}

// ---- Input ----------------------------------------------------------------------

HWND KeyTarget() { return g_s.inside.empty() ? g_s.saver : g_s.inside.back(); }

// The character a key symbol types, where the input method cannot say
// (Latin-1 symbols are their characters; symbols 0x1000000 + U, U).
uint32_t CharacterOfSymbol(KeySym symbol) {
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
        return static_cast<uint32_t>(symbol);
    if ((symbol & 0xFF000000UL) == 0x01000000UL) return static_cast<uint32_t>(symbol & 0xFFFFFF);
    return 0;
}

// The characters of a UTF-8 text, each of them typed.
void QueueTyped(HWND target, const char *utf8, int length, bool control_or_alt) {
    for (int i = 0; i < length;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        uint32_t character = more == 0 ? lead : lead & (0x3Fu >> more);
        if (more < 0 || i + more >= length) {
            ++i;  // a broken sequence is skipped
            continue;
        }
        for (int j = 1; j <= more; ++j)
            character = (character << 6) | (static_cast<unsigned char>(utf8[i + j]) & 0x3Fu);
        i += more + 1;
        if (!TypedIsText(character, control_or_alt)) continue;
        WPARAM units[2];
        for (int u = 0, n = TypedUnits(character, units); u < n; ++u)
            QueueInputMessage(target, WM_CHAR, units[u], 0);
    }
}

void OnKey(XKeyEvent *event) {
    HWND target = KeyTarget();
    const bool press = event->type == KeyPress;
    const bool control_or_alt = (event->state & (ControlMask | Mod1Mask)) != 0;
    KeySym symbol = NoSymbol;
    char latin[16];
    XLookupString(event, latin, sizeof latin, &symbol, nullptr);
    // A key code 0 is the input method's: the text of a composed
    // character, after the keys that made it.
    if (event->keycode != 0) {
        KeySym lower = 0, upper = 0;
        XConvertCase(symbol, &lower, &upper);
        UINT modifiers = 0;
        if (event->state & ShiftMask) modifiers |= DIALOG_KEY_SHIFT;
        if (event->state & Mod1Mask) modifiers |= DIALOG_KEY_ALT;
        QueueInputMessage(target, press ? WM_KEYDOWN : WM_KEYUP,
                          static_cast<WPARAM>(VirtualKeyOfSymbol(symbol, upper)),
                          static_cast<LPARAM>(modifiers));
    }
    if (!press) return;
    XIC context = g_s.covers.front().input_context;
    if (context != nullptr) {
        char text[64];
        Status status = 0;
        KeySym ignored = NoSymbol;
        const int length =
            Xutf8LookupString(context, event, text, sizeof text - 1, &ignored, &status);
        if (status == XLookupChars || status == XLookupBoth)
            QueueTyped(target, text, length, control_or_alt);
        return;
    }
    const uint32_t character = CharacterOfSymbol(symbol);
    if (!TypedIsText(character, control_or_alt)) return;
    WPARAM units[2];
    for (int u = 0, n = TypedUnits(character, units); u < n; ++u)
        QueueInputMessage(target, WM_CHAR, units[u], 0);
}

LPARAM Where(int x_root, int y_root) { return MAKELPARAM(Logical(x_root), Logical(y_root)); }

void OnButton(const XButtonEvent &event) {
    const bool down = event.type == ButtonPress;
    if (IsWheelButton(event.button)) {
        if (!down) return;
        UINT message = 0;
        const WPARAM turn = WheelTurn(event.button >= 6, event.button % 2 == 0, &message);
        QueueInputMessage(g_s.saver, message, turn, Where(event.x_root, event.y_root));
        return;
    }
    const UINT message = ButtonMessage(event.button, down);
    if (message == 0) return;
    QueueInputMessage(g_s.saver, message, 0, Where(event.x_root, event.y_root));
}

// ---- Events -----------------------------------------------------------------------

Cover *CoverOf(Window window) {
    for (Cover &c : g_s.covers)
        if (c.window == window && window != 0) return &c;
    return nullptr;
}

void HandleEvent(XEvent *event) {
    if (g_s.saver == nullptr) return;
    const Window window = event->xany.window;
    switch (event->type) {
    case KeyPress:
    case KeyRelease: OnKey(&event->xkey); break;
    case ButtonPress:
    case ButtonRelease: OnButton(event->xbutton); break;
    case MotionNotify:
        QueueInputMessage(g_s.saver, WM_MOUSEMOVE, 0,
                          Where(event->xmotion.x_root, event->xmotion.y_root));
        break;
    case Expose:
        if (const Cover *c = CoverOf(window))
            SendExposed(*c, event->xexpose.x, event->xexpose.y, event->xexpose.width,
                        event->xexpose.height);
        break;
    case DestroyNotify:
        if (Cover *c = CoverOf(event->xdestroywindow.window); c != nullptr && !g_s.closing)
            ForgetCoverWindow(c);
        g_s.look = true;
        break;
    case MapNotify:
    case UnmapNotify:
    case ConfigureNotify:
    case ReparentNotify:
    case CirculateNotify:
    case VisibilityNotify:
        // The window, or the stack of the root's children, changed: the
        // window is looked at (and put right) once the events are taken.
        g_s.look = true;
        break;
    default: break;
    }
}

// What must be done again: the window put right when an event asked for
// it (a window destroyed by another program is made again), the look of
// every second when due, grabs not held tried again when due.
void Maintain() {
    if (g_s.saver == nullptr || g_s.closing) return;
    for (Cover &c : g_s.covers)
        if (g_s.look || c.window == 0) PutRight(&c);
    g_s.look = false;
    const int64_t now = NowMs();
    if (now + kCheckEarlyMs >= g_s.next_check_ms)
        Check();
    else if (!Held() && now >= g_s.next_grab_ms)
        TryGrabs();
}

void TakeEvents() {
    while (XPending(g_s.display) > 0) {
        XEvent event;
        XNextEvent(g_s.display, &event);
        // Keys come to the root (the grab's window); the input method
        // knows them by the window it was given.
        if ((event.type == KeyPress || event.type == KeyRelease) && !g_s.covers.empty() &&
            g_s.covers.front().window != 0)
            event.xkey.window = g_s.covers.front().window;
        if (XFilterEvent(&event, None)) {
            // Taken by the input method (a dead key): still a key pressed.
            if (event.type == KeyPress && event.xkey.keycode != 0 && g_s.saver != nullptr)
                QueueInputMessage(KeyTarget(), WM_KEYDOWN, kNoVirtualKey, 0);
            continue;
        }
        HandleEvent(&event);
    }
}

// ---- The presenter ------------------------------------------------------------------

void Create(HWND window) {
    if (g_s.saver != nullptr && window->owner == g_s.saver) {
        // Shown over the saver's image, never as a window of its own.
        if (window->style & WS_CHILD)
            g_s.inside.push_back(window);
        else
            g_s.over.push_back(window);
        return;
    }
    if (g_s.saver != nullptr || (window->style & WS_POPUP) == 0) return;
    g_s.saver = window;
    g_s.closing = false;
    // A window on every screen, the default screen's first; the others
    // show the saver's image in their middle.
    Display *d = g_s.display;
    const int first = DefaultScreen(d);
    g_s.covers.assign(static_cast<size_t>(ScreenCount(d)), Cover{});
    for (int i = 0; i < ScreenCount(d); ++i) {
        Cover &c = g_s.covers[static_cast<size_t>(i)];
        c.screen = i == 0 ? first : (i <= first ? i - 1 : i);
        if (i > 0) {
            c.x = (DisplayWidth(d, c.screen) - window->width * g_s.scale) / 2;
            c.y = (DisplayHeight(d, c.screen) - window->height * g_s.scale) / 2;
        }
        PrepareCover(&c);
        MakeCoverWindow(&c);
        XSelectInput(d, RootWindow(d, c.screen), SubstructureNotifyMask);
    }
    TryGrabs();
    g_s.next_check_ms = NowMs() + kCheckMs;
    // Where the pointer is now, so that the saver can tell how far it moves.
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (XQueryPointer(d, RootWindow(d, first), &root, &child, &x, &y, &wx, &wy, &mask)) {
        window->pointer_known = true;
        window->pointer_x = Logical(x);
        window->pointer_y = Logical(y);
    }
}

void Destroy(HWND window) {
    auto drop = [window](std::vector<HWND> *list) {
        const auto at = std::find(list->begin(), list->end(), window);
        if (at == list->end()) return false;
        cairo_region_t *places = PlacesOf(window);
        list->erase(at);
        Send(places);  // what it covered shows again
        cairo_region_destroy(places);
        return true;
    };
    if (drop(&g_s.inside) || drop(&g_s.over) || window != g_s.saver) return;
    g_s.closing = true;
    Display *d = g_s.display;
    if (g_s.keyboard_held) XUngrabKeyboard(d, CurrentTime);
    if (g_s.pointer_held) XUngrabPointer(d, CurrentTime);
    g_s.keyboard_held = g_s.pointer_held = false;
    for (Cover &c : g_s.covers) {
        XSelectInput(d, RootWindow(d, c.screen), NoEventMask);
        if (c.window != 0) XDestroyWindow(d, c.window);
        ForgetCoverWindow(&c);
        XPixelWayRelease(&c.way, c.colormap);
        if (c.own_colormap) XFreeColormap(d, c.colormap);
    }
    g_s.covers.clear();
    g_s.inside.clear();
    g_s.over.clear();
    g_s.saver = nullptr;
    XSync(d, False);
}

// What was painted on the saver's image is sent (physical pixels); what
// a window over it or inside it painted, where it stands.
void Update(HWND window) {
    if (g_s.saver == nullptr) return;
    if (window == g_s.saver) {
        const int k = g_s.scale;
        cairo_region_t *region = cairo_region_create();
        for (int i = 0; i < cairo_region_num_rectangles(window->painted); ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(window->painted, i, &r);
            const cairo_rectangle_int_t pixels{r.x * k, r.y * k, r.width * k, r.height * k};
            cairo_region_union_rectangle(region, &pixels);
        }
        Send(region);
        cairo_region_destroy(region);
        return;
    }
    cairo_region_t *places = PlacesOf(window);
    Send(places);
    cairo_region_destroy(places);
}

void Pump(bool wait, int timeout_ms) {
    TakeEvents();
    Maintain();
    if (wait) {
        int limit = timeout_ms;
        if (g_s.saver != nullptr) {
            const int64_t due = Held() ? g_s.next_check_ms : g_s.next_grab_ms;
            const int until = static_cast<int>(std::max<int64_t>(due - NowMs(), 0));
            if (limit < 0 || until < limit) limit = until;
        }
        WaitForDisplay(g_s.display, limit);
        TakeEvents();
        Maintain();
    }
    XFlush(g_s.display);
}

void SetCursorHidden(bool hidden) {
    if (hidden == g_s.cursor_hidden) return;
    g_s.cursor_hidden = hidden;
    for (const Cover &c : g_s.covers) ApplyCursor(c);
    if (g_s.pointer_held)
        XChangeActivePointerGrab(g_s.display, kPointerEvents, hidden ? g_s.blank : None,
                                 CurrentTime);
}

void ScreenSize(int *width, int *height) {
    const int screen = DefaultScreen(g_s.display);
    *width = std::max(Logical(DisplayWidth(g_s.display, screen)), 1);
    *height = std::max(Logical(DisplayHeight(g_s.display, screen)), 1);
}

int ScreenScale() { return g_s.scale; }

int Monitors(RECT *rects, int capacity) {
    const int count = static_cast<int>(g_s.monitors.size());
    for (int i = 0; i < count && i < capacity; ++i) {
        const RECT &m = g_s.monitors[static_cast<size_t>(i)];
        rects[i] = RECT{Logical(m.left), Logical(m.top), Logical(m.right), Logical(m.bottom)};
    }
    return count;
}

bool CanHoldInput() { return true; }

bool HoldsInput(HWND window) { return window == g_s.saver && Held(); }

const PresenterOps kX11Saver = {
    .create = Create,
    .destroy = Destroy,
    .update = Update,
    .pump = Pump,
    .set_cursor_hidden = SetCursorHidden,
    .screen_size = ScreenSize,
    .screen_scale = ScreenScale,
    .monitors = Monitors,
    .can_hold_input = CanHoldInput,
    .holds_input = HoldsInput,
};

// The monitors of the default screen (RandR), in physical pixels; none
// when the server cannot say.
std::vector<RECT> ReadMonitors() {
    std::vector<RECT> out;
    Display *d = g_s.display;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(d, &event_base, &error_base) || !XRRQueryVersion(d, &major, &minor) ||
        (major == 1 && minor < 5))
        return out;
    int count = 0;
    XRRMonitorInfo *monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
    for (int i = 0; i < count && i < kMostMonitors; ++i)
        out.push_back(RECT{monitors[i].x, monitors[i].y, monitors[i].x + monitors[i].width,
                           monitors[i].y + monitors[i].height});
    if (monitors != nullptr) XRRFreeMonitors(monitors);
    return out;
}

// The scale: GDK_SCALE when it names one (the desktop's setting for its
// toolkit, which the dialogs follow too), else Xft.dpi.
int ReadScale() {
    const char *asked = std::getenv("GDK_SCALE");
    if (asked != nullptr && asked[0] != '\0') {
        char *end = nullptr;
        const long scale = std::strtol(asked, &end, 10);
        if (*end == '\0' && scale >= 1)
            return static_cast<int>(std::min<long>(scale, kMaxScreenScale));
    }
    return XftDpiScale(g_s.display);
}

// The input method: the user's (XMODIFIERS), else Xlib's own, which
// composes from the locale's table.
void OpenInputMethod() {
    if (std::setlocale(LC_CTYPE, "") == nullptr || !XSupportsLocale())
        std::setlocale(LC_CTYPE, "C");
    if (XSetLocaleModifiers("") == nullptr) XSetLocaleModifiers("@im=none");
    g_s.input_method = XOpenIM(g_s.display, nullptr, nullptr, nullptr);
    if (g_s.input_method == nullptr && XSetLocaleModifiers("@im=none") != nullptr)
        g_s.input_method = XOpenIM(g_s.display, nullptr, nullptr, nullptr);
}

}  // namespace

const PresenterOps *X11SaverPresenter() {
    g_s = SaverDisplay{};
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    g_s.display = XOpenDisplay(nullptr);
    if (g_s.display == nullptr) return nullptr;
    Display *d = g_s.display;
    g_s.scale = ReadScale();
    g_s.monitors = ReadMonitors();
    g_s.net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    g_s.utf8_string = XInternAtom(d, "UTF8_STRING", False);
    g_s.net_wm_pid = XInternAtom(d, "_NET_WM_PID", False);
    // An empty pointer: a one-pixel cursor of no pixels.
    const char none = 0;
    Pixmap empty = XCreateBitmapFromData(d, DefaultRootWindow(d), &none, 1, 1);
    XColor black{};
    g_s.blank = XCreatePixmapCursor(d, empty, empty, &black, &black, 0, 0);
    XFreePixmap(d, empty);
    OpenInputMethod();
    return &kX11Saver;
}

void CloseX11SaverPresenter() {
    if (g_s.display == nullptr) return;
    if (g_s.saver != nullptr) Destroy(g_s.saver);
    if (g_s.input_method != nullptr) XCloseIM(g_s.input_method);
    if (g_s.blank != 0) XFreeCursor(g_s.display, g_s.blank);
    XCloseDisplay(g_s.display);
    g_s = SaverDisplay{};
}
