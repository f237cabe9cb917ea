// What the wallpaper tests ask of the X server about root pixmaps:
//   watch              prints the pixmap _XROOTPMAP_ID names (0x0: none),
//                      then again each time the property is written
//   probe ID X Y W H   the pixels of pixmap ID in that rectangle:
//                      "LIT X0 Y0 X1 Y1" (pixels that are not black and
//                      the box around them), or "gone" when ID is no pixmap
//   size ID            "WxH" of pixmap ID, or "gone"
//   set-retained W H   another wallpaper setter: a grey pixmap on a
//                      connection closed in RetainPermanent mode, named by
//                      both properties and made the background; prints it
//   set-own W H        a desktop's own background: a grey pixmap named by
//                      _XROOTPMAP_ID alone, kept by this program until its
//                      standard input ends; prints it
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool g_bad_drawable = false;

int OnError(Display *, XErrorEvent *event) {
    if (event->error_code == BadDrawable || event->error_code == BadPixmap) g_bad_drawable = true;
    return 0;
}

Pixmap RootPixmap(Display *display, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Pixmap pixmap = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_PIXMAP,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_PIXMAP && count == 1 && data != nullptr)
        pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long *>(data));
    if (data != nullptr) XFree(data);
    return pixmap;
}

int Watch(Display *display) {
    const Atom property = XInternAtom(display, "_XROOTPMAP_ID", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    std::printf("0x%lx\n", RootPixmap(display, property));
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == property) {
            std::printf("0x%lx\n", RootPixmap(display, property));
            std::fflush(stdout);
        }
    }
}

int Probe(Display *display, Pixmap pixmap, int x, int y, int w, int h) {
    XSetErrorHandler(OnError);
    XImage *image = XGetImage(display, pixmap, x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || g_bad_drawable) {
        std::printf("gone\n");
        return 0;
    }
    long lit = 0;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            if ((XGetPixel(image, col, row) & 0xFFFFFFu) == 0) continue;
            ++lit;
            if (col < x0) x0 = col;
            if (row < y0) y0 = row;
            if (col > x1) x1 = col;
            if (row > y1) y1 = row;
        }
    XDestroyImage(image);
    std::printf("%ld %d %d %d %d\n", lit, x0, y0, x1, y1);
    return 0;
}

// A grey pixmap of the root's depth, made the background; both
// properties name it, or _XROOTPMAP_ID alone.
Pixmap GreyBackground(Display *display, int w, int h, bool both) {
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    const Pixmap pixmap =
        XCreatePixmap(display, root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                      static_cast<unsigned>(DefaultDepth(display, screen)));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetForeground(display, gc, 0x808080);
    XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(display, gc);
    XChangeProperty(display, root, XInternAtom(display, "_XROOTPMAP_ID", False), XA_PIXMAP, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pixmap), 1);
    if (both)
        XChangeProperty(display, root, XInternAtom(display, "ESETROOT_PMAP_ID", False), XA_PIXMAP,
                        32, PropModeReplace, reinterpret_cast<const unsigned char *>(&pixmap), 1);
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    XSync(display, False);
    return pixmap;
}

}  // namespace

int main(int argc, char **argv) {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "root_pixmap: no display\n");
        return 1;
    }
    const char *what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "watch") == 0) return Watch(display);
    if (std::strcmp(what, "probe") == 0 && argc == 7)
        return Probe(display, std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]),
                     std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (std::strcmp(what, "size") == 0 && argc == 3) {
        XSetErrorHandler(OnError);
        Window root = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (XGetGeometry(display, std::strtoul(argv[2], nullptr, 0), &root, &x, &y, &w, &h, &border,
                         &depth))
            std::printf("%ux%u\n", w, h);
        else
            std::printf("gone\n");
        return 0;
    }
    if (std::strcmp(what, "set-retained") == 0 && argc == 4) {
        XSetCloseDownMode(display, RetainPermanent);
        std::printf("0x%lx\n",
                    GreyBackground(display, std::atoi(argv[2]), std::atoi(argv[3]), true));
        XCloseDisplay(display);
        return 0;
    }
    if (std::strcmp(what, "set-own") == 0 && argc == 4) {
        std::printf("0x%lx\n",
                    GreyBackground(display, std::atoi(argv[2]), std::atoi(argv[3]), false));
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        XCloseDisplay(display);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: root_pixmap watch | probe ID X Y W H | size ID | set-retained W H | "
                 "set-own W H\n");
    return 2;
}
