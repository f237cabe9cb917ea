// The Xlib presenters' way from a backing image to an X window
// (x11_shared.cpp), on every class of visual the X server's screens have
// (run under a private X server with an 8-, a 16- and a 24-bit screen):
// a picture of known colours put through the way of each visual and read
// back through the visual's colour map gives each colour within what the
// visual can hold (exact in 24-bit true colour; a channel of n bits within
// half a step; on a colour-mapped visual close to the nearest colour its
// map holds, by grey level on a grey one), and the black-and-white way,
// the last one for
// a screen that shows no colours, light colours white and the rest black.
// Prints one line for each failure and the worst error of each visual.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "x11_shared.h"

namespace {

// The colours of the picture, one a band 8 pixels wide: the map's black,
// white stars, the dialogs' grey, the twilight's navy and maroon, red,
// yellow names, green boundaries, a mid grey.
constexpr uint32_t kColours[] = {0x000000, 0xFFFFFF, 0xC0C0C0, 0x000080, 0x800000,
                                 0xFF0000, 0xFFFF00, 0x008000, 0x808080};
constexpr int kBand = 8;
constexpr int kHeight = 6;

int g_failures = 0;

void Fail(const std::string &what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++g_failures;
}

int Channel(uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFFu); }

// The grey level of a colour, as the X server reckons it for grey visuals.
int Grey(uint32_t rgb) {
    return (30 * Channel(rgb, 0) + 59 * Channel(rgb, 1) + 11 * Channel(rgb, 2) + 50) / 100;
}

// How far a colour is from another: the worst channel, or for a grey
// visual the grey levels.
int Distance(uint32_t a, uint32_t b, bool grey) {
    if (grey) return std::abs(Grey(a) - Grey(b));
    int error = 0;
    for (int c = 0; c < 3; ++c) error = std::max(error, std::abs(Channel(a, c) - Channel(b, c)));
    return error;
}

// The colours a colour map holds.
std::vector<uint32_t> MapColours(Display *display, Colormap colormap, int entries) {
    std::vector<XColor> cells(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        cells[static_cast<size_t>(i)].pixel = static_cast<unsigned long>(i);
    XQueryColors(display, colormap, cells.data(), entries);
    std::vector<uint32_t> out;
    for (const XColor &c : cells)
        out.push_back(
            static_cast<uint32_t>(((c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8)));
    return out;
}

const char *ClassName(int c_class) {
    switch (c_class) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "?";
    }
}

// The picture: one band of each colour, as a backing image holds it.
cairo_surface_t *Picture() {
    const int n = static_cast<int>(sizeof kColours / sizeof kColours[0]);
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, n * kBand, kHeight);
    auto *data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < n * kBand; ++x)
            reinterpret_cast<uint32_t *>(data + y * stride)[x] = kColours[x / kBand];
    cairo_surface_mark_dirty(image);
    return image;
}

// The colours of a drawable's pixels (the middle row), through a map.
std::vector<uint32_t> ReadBack(Display *display, Drawable drawable, Colormap colormap, int width) {
    std::vector<uint32_t> out;
    XImage *shot = XGetImage(display, drawable, 0, kHeight / 2, static_cast<unsigned>(width), 1,
                             AllPlanes, ZPixmap);
    if (shot == nullptr) return out;
    std::vector<XColor> colours(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) colours[static_cast<size_t>(x)].pixel = XGetPixel(shot, x, 0);
    XQueryColors(display, colormap, colours.data(), width);
    for (const XColor &c : colours)
        out.push_back(
            static_cast<uint32_t>(((c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8)));
    XDestroyImage(shot);
    return out;
}

// How far a channel of 8 bits may be off in a channel of `bits` bits.
int ChannelSlack(int bits) { return bits >= 8 ? 0 : (255 / ((1 << bits) - 1)) / 2 + 2; }

// Puts the picture into a drawable of the visual's depth through the way
// and checks what comes back through its colour map; bw: the
// black-and-white way.
void CheckVisual(Display *display, int screen, const XVisualInfo &info, bool bw) {
    const Window root = RootWindow(display, screen);
    const bool own = info.visual != DefaultVisual(display, screen);
    const Colormap colormap = own ? XCreateColormap(display, root, info.visual, AllocNone)
                                  : DefaultColormap(display, screen);
    XPixelWay way;
    std::string what = std::string(ClassName(info.c_class)) + " " + std::to_string(info.depth) +
                       "-bit (screen " + std::to_string(screen) + ")" +
                       (bw ? " black and white" : "");
    if (bw) {
        XPixelWayForBlackAndWhite(display, screen, &way);
    } else if (!XPixelWayFor(display, info.visual, info.depth, colormap, &way)) {
        // Only a visual whose colour map is not ours to fill has no way.
        if (info.c_class != DirectColor) Fail(what + ": no way to its pixels");
        if (own) XFreeColormap(display, colormap);
        return;
    }
    cairo_surface_t *image = Picture();
    const int width = cairo_image_surface_get_width(image);
    // A pixmap of the visual's depth stands for a window of it: its pixels
    // are read back as they were put (a window would have to be shown).
    const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width), kHeight,
                                        static_cast<unsigned>(info.depth));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImageRect(way, pixmap, gc, image, 0, 0, width, kHeight, 0, 0);
    XSync(display, False);
    const std::vector<uint32_t> got = ReadBack(display, pixmap, colormap, width);
    const bool grey = info.c_class == StaticGray || info.c_class == GrayScale;
    const bool mapped = !bw && info.c_class != TrueColor;
    // A colour-mapped visual: within a little of the nearest colour its
    // map holds (once the way's own colours are in it).
    const std::vector<uint32_t> held =
        mapped ? MapColours(display, colormap, info.colormap_size) : std::vector<uint32_t>{};
    int worst = 0;
    for (size_t i = 0; i < got.size(); i += kBand) {
        const uint32_t want = kColours[i / kBand], have = got[i];
        int error = 0, slack = 0;
        if (bw) {
            error = std::abs(Grey(have) - (Grey(want) >= 128 ? 255 : 0));
        } else if (mapped) {
            error = Distance(have, want, grey);
            int best = 255;
            for (uint32_t c : held) best = std::min(best, Distance(c, want, grey));
            slack = best + (grey ? 2 : 10);
        } else {
            for (int c = 0; c < 3; ++c) {
                error = std::max(error, std::abs(Channel(have, c) - Channel(want, c)));
                slack = std::max(slack, ChannelSlack(way.same ? 8 : way.widths[c]));
            }
        }
        worst = std::max(worst, error);
        if (error > slack) {
            char line[160];
            std::snprintf(line, sizeof line, "%s: %06X came back as %06X (off by %d, at most %d)",
                          what.c_str(), want, have, error, slack);
            Fail(line);
        }
    }
    if (got.empty()) Fail(what + ": nothing read back");
    std::printf("%s: worst error %d of 255\n", what.c_str(), worst);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XPixelWayRelease(&way, colormap);
    if (own) XFreeColormap(display, colormap);
    cairo_surface_destroy(image);
}

}  // namespace

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::printf("FAIL: cannot open the display\n");
        return 1;
    }
    int classes_seen = 0;
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        XVisualInfo want{};
        want.screen = screen;
        int count = 0;
        XVisualInfo *found = XGetVisualInfo(display, VisualScreenMask, &want, &count);
        // One visual of each class and depth.
        std::vector<std::pair<int, int>> done;
        for (int i = 0; i < count; ++i) {
            const std::pair<int, int> kind{found[i].c_class, found[i].depth};
            if (std::find(done.begin(), done.end(), kind) != done.end()) continue;
            done.push_back(kind);
            CheckVisual(display, screen, found[i], false);
            ++classes_seen;
        }
        XVisualInfo own{};
        own.visual = DefaultVisual(display, screen);
        own.depth = DefaultDepth(display, screen);
        own.c_class = own.visual->c_class;
        CheckVisual(display, screen, own, true);
        if (found != nullptr) XFree(found);
    }
    XCloseDisplay(display);
    if (classes_seen < 6) {
        std::printf("FAIL: only %d kinds of visual to check\n", classes_seen);
        return 1;
    }
    return g_failures == 0 ? 0 : 1;
}
