// A window made by another program, as xscreensaver makes one for its
// display modes: black, mapped, of the given size. Prints its id (0x...)
// and then obeys one command a line on standard input, answering each:
//   resize W H   the window takes the size W x H      -> "ok"
//   probe        the window's pixels                   -> "W H LIT X0 Y0 X1 Y1"
//                (size, pixels that are not black, and the box around them)
//   destroy      the window goes away                  -> "ok"
//   quit         (or end of input) the program ends
// With "--probe ID" it makes no window: it probes window ID once and ends.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Probe(Display *display, Window window) {
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    long lit = 0;
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; image != nullptr && y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if ((XGetPixel(image, x, y) & 0xFFFFFFu) == 0) continue;
            ++lit;
            if (x < x0) x0 = x;
            if (y < y0) y0 = y;
            if (x > x1) x1 = x;
            if (y > y1) y1 = y;
        }
    if (image != nullptr) XDestroyImage(image);
    std::printf("%d %d %ld %d %d %d %d\n", a.width, a.height, lit, x0, y0, x1, y1);
}

}  // namespace

int main(int argc, char **argv) {
    int width = 725, height = 407;
    if (argc > 2 && std::strcmp(argv[1], "--probe") == 0) {
        Display *display = XOpenDisplay(nullptr);
        if (display == nullptr) return 1;
        Probe(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
        XCloseDisplay(display);
        return 0;
    }
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: foreign_window [WxH] | --probe ID\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "foreign_window: no display\n");
        return 1;
    }
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.override_redirect = True;  // no window manager here anyway
    Window window =
        XCreateWindow(display, DefaultRootWindow(display), 10, 10, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWOverrideRedirect, &attributes);
    XStoreName(display, window, "foreign window");
    XMapRaised(display, window);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);

    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int w, h;
        if (std::sscanf(line, "resize %d %d", &w, &h) == 2) {
            XResizeWindow(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
            XSync(display, False);
            std::printf("ok\n");
        } else if (std::strncmp(line, "probe", 5) == 0) {
            XSync(display, False);
            Probe(display, window);
        } else if (std::strncmp(line, "destroy", 7) == 0) {
            XDestroyWindow(display, window);
            XSync(display, False);
            std::printf("ok\n");
        } else if (std::strncmp(line, "quit", 4) == 0) {
            break;
        } else {
            std::printf("?\n");
        }
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
