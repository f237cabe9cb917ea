// What the Xlib presenters share (x11_shared.h).
#include "x11_shared.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "stop_signals.h"
#include "user_internal.h"

namespace {

constexpr double kBaseDpi = 96.0;  // the resolution of scale 1
// A converted strip holds at most this many bytes.
constexpr size_t kStripBytes = 256 * 1024;
// The most levels a side of the colour cube of a colour-mapped visual.
constexpr int kMostCubeLevels = 6;

int LowestBit(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int BitCount(unsigned long mask) {
    int bits = 0;
    for (; mask != 0; mask >>= 1) bits += static_cast<int>(mask & 1UL);
    return bits;
}

int BitsPerPixel(Display *display, int depth) {
    int count = 0, bits = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats != nullptr) XFree(formats);
    return bits;
}

// A colour of 8 bits a channel as a channel of `width` bits.
unsigned long Channel(uint32_t value, int width) {
    if (width >= 8) return static_cast<unsigned long>(value) << (width - 8);
    return static_cast<unsigned long>(value) >> (8 - width);
}

}  // namespace

unsigned long XPixelOf(const XPixelWay &way, uint32_t word) {
    if (way.same) return word & 0xFFFFFFu;
    if (!way.true_colour && way.cube.empty()) return 0;
    const uint32_t rgb[3] = {(word >> 16) & 0xFFu, (word >> 8) & 0xFFu, word & 0xFFu};
    if (way.true_colour) {
        unsigned long pixel = way.opaque;
        for (int c = 0; c < 3; ++c)
            pixel |= (Channel(rgb[c], way.widths[c]) << way.shifts[c]) & way.masks[c];
        return pixel;
    }
    const int top = way.levels - 1;
    size_t cell = 0;
    for (int c = 0; c < 3; ++c)
        cell = cell * static_cast<size_t>(way.levels) +
               static_cast<size_t>((static_cast<int>(rgb[c]) * top + 127) / 255);
    return way.cube[cell];
}

namespace {

// The colour cube of a colour-mapped visual: each colour allocated
// read-only, or where the map has no cell for it, the nearest colour the
// map holds already.
bool AllocateCube(Display *display, Visual *visual, Colormap colormap, XPixelWay *way) {
    const int entries = visual->map_entries;
    int levels = 1;
    while (levels < kMostCubeLevels && (levels + 1) * (levels + 1) * (levels + 1) <= entries)
        ++levels;
    if (levels < 2) return false;
    std::vector<XColor> held;  // the map's cells, read when first needed
    way->levels = levels;
    way->cube.clear();
    for (int r = 0; r < levels; ++r)
        for (int g = 0; g < levels; ++g)
            for (int b = 0; b < levels; ++b) {
                XColor colour{};
                colour.red = static_cast<unsigned short>(r * 65535 / (levels - 1));
                colour.green = static_cast<unsigned short>(g * 65535 / (levels - 1));
                colour.blue = static_cast<unsigned short>(b * 65535 / (levels - 1));
                colour.flags = DoRed | DoGreen | DoBlue;
                if (XAllocColor(display, colormap, &colour)) {
                    way->cube.push_back(colour.pixel);
                    way->allocated.push_back(colour.pixel);
                    continue;
                }
                if (held.empty() && entries > 0 && entries <= 4096) {
                    held.resize(static_cast<size_t>(entries));
                    for (int i = 0; i < entries; ++i)
                        held[static_cast<size_t>(i)].pixel = static_cast<unsigned long>(i);
                    XQueryColors(display, colormap, held.data(), entries);
                }
                if (held.empty()) return false;
                long best = LONG_MAX;
                unsigned long nearest = 0;
                for (const XColor &h : held) {
                    const long dr = (h.red - colour.red) >> 8, dg = (h.green - colour.green) >> 8,
                               db = (h.blue - colour.blue) >> 8;
                    const long distance = dr * dr + dg * dg + db * db;
                    if (distance < best) {
                        best = distance;
                        nearest = h.pixel;
                    }
                }
                way->cube.push_back(nearest);
            }
    return true;
}

}  // namespace

bool XPixelWayFor(Display *display, Visual *visual, int depth, Colormap colormap, XPixelWay *way) {
    *way = XPixelWay{};
    way->display = display;
    way->visual = visual;
    way->depth = depth;
    if (visual == nullptr || depth < 2) return false;
    if (visual->c_class == TrueColor) {
        const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
        for (int c = 0; c < 3; ++c) {
            way->masks[c] = masks[c];
            way->shifts[c] = LowestBit(masks[c]);
            way->widths[c] = BitCount(masks[c]);
        }
        const unsigned long all =
            depth >= static_cast<int>(sizeof(unsigned long) * 8) ? ~0UL : (1UL << depth) - 1UL;
        way->opaque = all & ~(masks[0] | masks[1] | masks[2]);
        way->same = depth == 24 && masks[0] == 0xFF0000UL && masks[1] == 0xFF00UL &&
                    masks[2] == 0xFFUL && BitsPerPixel(display, depth) == 32;
        way->true_colour = !way->same;
        return true;
    }
    if (visual->c_class == DirectColor) return false;  // its colour map is not ours to fill
    return AllocateCube(display, visual, colormap, way);
}

void XPixelWayRelease(XPixelWay *way, Colormap colormap) {
    // Only the cells XAllocColor gave: the nearest colours taken from the
    // map were never allocated.
    if (way->display != nullptr && !way->allocated.empty())
        XFreeColors(way->display, colormap, way->allocated.data(),
                    static_cast<int>(way->allocated.size()), 0);
    way->allocated.clear();
    way->cube.clear();
    way->levels = 0;
}

void XPutImageRect(const XPixelWay &way, Drawable drawable, GC gc, cairo_surface_t *image, int x,
                   int y, int width, int height, int dest_x, int dest_y) {
    const int image_w = cairo_image_surface_get_width(image);
    const int image_h = cairo_image_surface_get_height(image);
    if (x < 0) {
        width += x;
        dest_x -= x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        dest_y -= y;
        y = 0;
    }
    width = std::min(width, image_w - x);
    height = std::min(height, image_h - y);
    if (width <= 0 || height <= 0) return;
    unsigned char *data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    if (data == nullptr) return;
    if (way.same) {
        XImage *x_image =
            XCreateImage(way.display, way.visual, static_cast<unsigned>(way.depth), ZPixmap, 0,
                         reinterpret_cast<char *>(data), static_cast<unsigned>(image_w),
                         static_cast<unsigned>(image_h), 32, stride);
        if (x_image == nullptr) return;
        const uint32_t one = 1;
        x_image->byte_order =
            *reinterpret_cast<const unsigned char *>(&one) == 1 ? LSBFirst : MSBFirst;
        XPutImage(way.display, drawable, gc, x_image, x, y, dest_x, dest_y,
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        x_image->data = nullptr;  // the pixels are not Xlib's to free
        XDestroyImage(x_image);
        return;
    }
    if (!way.true_colour && way.cube.empty()) return;
    // Converted a strip of rows at a time, so that no second image of
    // the whole screen is ever held.
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    const int rows = static_cast<int>(std::clamp<size_t>(kStripBytes / row_bytes, 1, 4096));
    for (int top = 0; top < height; top += rows) {
        const int strip = std::min(rows, height - top);
        XImage *x_image = XCreateImage(way.display, way.visual, static_cast<unsigned>(way.depth),
                                       ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                                       static_cast<unsigned>(strip), 32, 0);
        if (x_image == nullptr) return;
        x_image->data = static_cast<char *>(
            std::malloc(static_cast<size_t>(x_image->bytes_per_line) * static_cast<size_t>(strip)));
        if (x_image->data == nullptr) {
            XDestroyImage(x_image);
            return;
        }
        for (int row = 0; row < strip; ++row) {
            const auto *words = reinterpret_cast<const uint32_t *>(data + (y + top + row) * stride);
            for (int col = 0; col < width; ++col)
                XPutPixel(x_image, col, row, XPixelOf(way, words[x + col]));
        }
        XPutImage(way.display, drawable, gc, x_image, 0, 0, dest_x, dest_y + top,
                  static_cast<unsigned>(width), static_cast<unsigned>(strip));
        XDestroyImage(x_image);  // (frees the strip)
    }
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

int XftDpiScale(Display *display) { return ScaleFromXftDpi(XResourceManagerString(display)); }

void WaitForDisplay(Display *display, int timeout_ms) {
    XFlush(display);
    if (XEventsQueued(display, QueuedAfterReading) > 0) return;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
    poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms < 0 ? -1 : timeout_ms);
}
