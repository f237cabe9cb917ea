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

// Turns a Cairo image's colours into pixels of X drawables, and serves the display's scale and the
// wait for its events. A way is chosen once per visual: true colour works from masks, a
// colour-mapped visual gets a precomputed lookup, and black and white is a separate fallback its
// caller asks for. Sending an image then either hands Xlib the image's own memory or converts
// strips pixel by pixel through the same way. Colours allocated for a way stay held until it is
// released with the same colour map.
constexpr double kBaseDpi = 96.0;  // the resolution of scale 1
// A converted strip holds at most this many bytes.
constexpr size_t kStripBytes = 256 * 1024;
// The most levels a side of the colour cube the saver allocates in a
// dynamic colour map, and the greys of its ramp in a grey one.
constexpr int kMostCubeLevels = 6;
constexpr int kGreyRamp = 32;

// The zero test also ends the loop for an empty mask, which gives 0. For 0xFF00 the result is 8.
int LowestBit(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// For a mask of adjacent bits this is the channel's width: 0xF800 gives 5.
int BitCount(unsigned long mask) {
    int bits = 0;
    for (; mask != 0; mask >>= 1) bits += static_cast<int>(mask & 1UL);
    return bits;
}

// Depth and storage differ: pixels of depth 24 may take 24 or 32 bits. A depth the server does not
// list gives 0, which matches no layout.
int BitsPerPixel(Display *display, int depth) {
    int count = 0, bits = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats != nullptr) XFree(formats);
    return bits;
}

// A colour's grey level, as the X server reckons it for grey visuals.
int Luminance(int red, int green, int blue) {
    // The weights add up to 100 and the 50 rounds, so channels of 0 to 255 stay within 0 to 255
    // and can index the grey lookup directly.
    return (30 * red + 59 * green + 11 * blue + 50) / 100;
}

// A colour of 8 bits a channel as a channel of `width` bits, rounded.
unsigned long Channel(uint32_t value, int width) {
    // For 5 bits top is 31, and 128 becomes (128 * 31 + 127) / 255 = 16. A width of 0 gives 0, and
    // the 64-bit product cannot overflow at 32 bits.
    const uint64_t top = (uint64_t{1} << std::min(width, 32)) - 1;
    return static_cast<unsigned long>((value * top + 127) / 255);
}

}  // namespace

unsigned long XPixelOf(const XPixelWay &way, uint32_t word) {
    // The top byte of an RGB24 word is unused and may hold anything, so it is dropped.
    if (way.same) return word & 0xFFFFFFu;
    const int rgb[3] = {static_cast<int>((word >> 16) & 0xFFu),
                        static_cast<int>((word >> 8) & 0xFFu), static_cast<int>(word & 0xFFu)};
    if (way.black_and_white)
        return Luminance(rgb[0], rgb[1], rgb[2]) >= 128 ? way.white : way.black;
    if (way.true_colour) {
        // Starting from the bits outside the masks keeps a 32-bit visual's alpha full; otherwise
        // its pixels could come out transparent.
        unsigned long pixel = way.opaque;
        for (int c = 0; c < 3; ++c)
            pixel |= (Channel(static_cast<uint32_t>(rgb[c]), way.widths[c]) << way.shifts[c]) &
                     way.masks[c];
        return pixel;
    }
    // A way that was released, or whose set-up failed, has no lookup to index.
    if (way.lookup.empty()) return 0;
    if (way.grey) return way.lookup[static_cast<size_t>(Luminance(rgb[0], rgb[1], rgb[2]))];
    // Must number the cells as MapLookup does. Colour 255, 128, 0 has steps 31, 16 and 0, so its
    // cell is (31 * 32 + 16) * 32 + 0 = 32256.
    constexpr int n = kMapLookupLevels;
    size_t cell = 0;
    for (int c = 0; c < 3; ++c)
        cell = cell * n + static_cast<size_t>((rgb[c] * (n - 1) + 127) / 255);
    return way.lookup[cell];
}

namespace {

// The lookup of a colour-mapped visual: the saver's own colours allocated
// read-only where the map has cells for them (a dynamic map), then each
// cell of the lookup given the nearest colour of those, or of all the map
// holds where they could not all be had (or the map is static).
bool MapLookup(Display *display, Visual *visual, Colormap colormap, XPixelWay *way) {
    const int entries = visual->map_entries;
    if (entries < 2 || entries > 4096) return false;
    way->grey = visual->c_class == StaticGray || visual->c_class == GrayScale;
    const bool dynamic = visual->c_class == PseudoColor || visual->c_class == GrayScale;
    std::vector<XColor> candidates;
    bool all_had = dynamic;
    if (dynamic) {
        // A map of 256 entries gets 6 levels (216 colours); one of 16 gets 2, as 27 colours would
        // not fit.
        int levels = 1;  // of the cube, as many as the map holds
        while (levels < kMostCubeLevels && (levels + 1) * (levels + 1) * (levels + 1) <= entries)
            ++levels;
        const int count = way->grey ? std::min(kGreyRamp, entries) : levels * levels * levels;
        for (int i = 0; i < count; ++i) {
            XColor colour{};
            if (way->grey) {
                colour.red = colour.green = colour.blue =
                    static_cast<unsigned short>(i * 65535 / (count - 1));
            } else {
                // The index is read as three digits in base levels, red first. With 6 levels, 51
                // is 1, 2, 3, which gives 13107, 26214 and 39321 of 65535.
                colour.red =
                    static_cast<unsigned short>(i / (levels * levels) * 65535 / (levels - 1));
                colour.green =
                    static_cast<unsigned short>(i / levels % levels * 65535 / (levels - 1));
                colour.blue = static_cast<unsigned short>(i % levels * 65535 / (levels - 1));
            }
            colour.flags = DoRed | DoGreen | DoBlue;
            // XAllocColor writes back the pixel and the colour really granted, so the candidates
            // hold what the screen shows, not what was asked for. After a refusal the loop goes
            // on, and cells already granted stay allocated until the release.
            if ((!way->grey && levels < 2) || !XAllocColor(display, colormap, &colour)) {
                all_had = false;
                continue;
            }
            way->allocated.push_back(colour.pixel);
            candidates.push_back(colour);
        }
    }
    // The whole map replaces the candidates: resize may keep earlier entries, but each pixel is
    // renumbered and its colour queried anew.
    if (!all_had) {
        candidates.resize(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i)
            candidates[static_cast<size_t>(i)].pixel = static_cast<unsigned long>(i);
        XQueryColors(display, colormap, candidates.data(), entries);
    }
    if (candidates.empty()) return false;
    // Compares in 8 bits a channel, hence the shifts of X's 16-bit values. On a tie the earlier
    // candidate wins.
    auto nearest = [&candidates](auto &&distance) {
        long best = LONG_MAX;
        unsigned long pixel = candidates.front().pixel;
        for (const XColor &c : candidates) {
            const long d = distance(c.red >> 8, c.green >> 8, c.blue >> 8);
            if (d < best) {
                best = d;
                pixel = c.pixel;
            }
        }
        return pixel;
    };
    if (way->grey) {
        way->lookup.resize(256);
        for (int level = 0; level < 256; ++level)
            way->lookup[static_cast<size_t>(level)] = nearest(
                [level](int r, int g, int b) { return std::labs(Luminance(r, g, b) - level); });
        return true;
    }
    // The search runs up to 32768 times over the candidates here, so that drawing a pixel later
    // costs only an index.
    constexpr int n = kMapLookupLevels;
    way->lookup.resize(static_cast<size_t>(n * n * n));
    for (int cell = 0; cell < n * n * n; ++cell) {
        // The colour a cell stands for, the reverse of the index in XPixelOf: cell 32256 has steps
        // 31, 16, 0 and wants 255, 131, 0.
        const int want[3] = {cell / (n * n) * 255 / (n - 1), cell / n % n * 255 / (n - 1),
                             cell % n * 255 / (n - 1)};
        way->lookup[static_cast<size_t>(cell)] = nearest([&want](int r, int g, int b) {
            const long dr = r - want[0], dg = g - want[1], db = b - want[2];
            return dr * dr + dg * dg + db * db;
        });
    }
    return true;
}

}  // namespace

// Overwrites *way without freeing anything, so a way that holds allocated colours must go through
// XPixelWayRelease first.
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
        // Shifting by the full width of the type is undefined, so that depth takes all bits
        // directly.
        const unsigned long all =
            depth >= static_cast<int>(sizeof(unsigned long) * 8) ? ~0UL : (1UL << depth) - 1UL;
        // Depth 32 with three 8-bit masks in the low bytes leaves 0xFF000000; depth 24 leaves 0.
        way->opaque = all & ~(masks[0] | masks[1] | masks[2]);
        // Every condition matters: a depth of 32 would need its alpha set, and pixels packed in 24
        // bits would not line up with the image's words.
        way->same = depth == 24 && masks[0] == 0xFF0000UL && masks[1] == 0xFF00UL &&
                    masks[2] == 0xFFUL && BitsPerPixel(display, depth) == 32;
        way->true_colour = !way->same;
        return true;
    }
    if (visual->c_class == DirectColor) return false;  // its colour map is not ours to fill
    return MapLookup(display, visual, colormap, way);
}

// Allocates no colours, so releasing this way frees no cells.
void XPixelWayForBlackAndWhite(Display *display, int screen, XPixelWay *way) {
    *way = XPixelWay{};
    way->display = display;
    way->visual = DefaultVisual(display, screen);
    way->depth = DefaultDepth(display, screen);
    way->black_and_white = true;
    way->black = BlackPixel(display, screen);
    way->white = WhitePixel(display, screen);
}

// The colour map must be the one given to XPixelWayFor, and the display still open. Clearing the
// list makes a second call harmless; a colour-mapped way draws nothing afterwards.
void XPixelWayRelease(XPixelWay *way, Colormap colormap) {
    // Only the cells XAllocColor gave: the nearest colours taken from the
    // map were never allocated.
    if (way->display != nullptr && !way->allocated.empty())
        XFreeColors(way->display, colormap, way->allocated.data(),
                    static_cast<int>(way->allocated.size()), 0);
    way->allocated.clear();
    way->lookup.clear();
}

void XPutImageRect(const XPixelWay &way, Drawable drawable, GC gc, cairo_surface_t *image, int x,
                   int y, int width, int height, int dest_x, int dest_y) {
    const int image_w = cairo_image_surface_get_width(image);
    const int image_h = cairo_image_surface_get_height(image);
    // What is cut off on the left moves the destination by as much: x -10, width 50 and dest_x 0
    // become x 0, width 40 and dest_x 10.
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
    // A start beyond the image's edge makes these negative, which the next test catches.
    width = std::min(width, image_w - x);
    height = std::min(height, image_h - y);
    if (width <= 0 || height <= 0) return;
    unsigned char *data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    if (data == nullptr) return;
    if (way.same) {
        // Wraps the whole image with Cairo's stride; the rectangle is picked by the source offsets
        // in XPutImage.
        XImage *x_image =
            XCreateImage(way.display, way.visual, static_cast<unsigned>(way.depth), ZPixmap, 0,
                         reinterpret_cast<char *>(data), static_cast<unsigned>(image_w),
                         static_cast<unsigned>(image_h), 32, stride);
        if (x_image == nullptr) return;
        const uint32_t one = 1;
        // Cairo's words are in this machine's byte order, while XCreateImage assumes the server's.
        // Stating the real one lets Xlib swap where they differ.
        x_image->byte_order =
            *reinterpret_cast<const unsigned char *>(&one) == 1 ? LSBFirst : MSBFirst;
        XPutImage(way.display, drawable, gc, x_image, x, y, dest_x, dest_y,
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        x_image->data = nullptr;  // the pixels are not Xlib's to free
        XDestroyImage(x_image);
        return;
    }
    if (!way.true_colour && !way.black_and_white && way.lookup.empty()) return;
    // Converted a strip of rows at a time, so that no second image of
    // the whole screen is ever held.
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    // A width of 1920 takes 7680 bytes a row, so 34 rows a strip. At least one row is taken, even
    // if it alone exceeds the limit.
    const int rows = static_cast<int>(std::clamp<size_t>(kStripBytes / row_bytes, 1, 4096));
    for (int top = 0; top < height; top += rows) {
        const int strip = std::min(rows, height - top);
        XImage *x_image = XCreateImage(way.display, way.visual, static_cast<unsigned>(way.depth),
                                       ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                                       static_cast<unsigned>(strip), 32, 0);
        if (x_image == nullptr) return;
        // Allocated only now because XCreateImage works out the padded row length. It must come
        // from malloc, as XDestroyImage frees it.
        x_image->data = static_cast<char *>(
            std::malloc(static_cast<size_t>(x_image->bytes_per_line) * static_cast<size_t>(strip)));
        if (x_image->data == nullptr) {
            XDestroyImage(x_image);
            return;
        }
        for (int row = 0; row < strip; ++row) {
            // Rows count from the clipped y, past the strips already sent; XPutPixel then stores
            // each pixel in the server's size and byte order.
            const auto *words = reinterpret_cast<const uint32_t *>(data + (y + top + row) * stride);
            for (int col = 0; col < width; ++col)
                XPutPixel(x_image, col, row, XPixelOf(way, words[x + col]));
        }
        XPutImage(way.display, drawable, gc, x_image, 0, 0, dest_x, dest_y + top,
                  static_cast<unsigned>(width), static_cast<unsigned>(strip));
        XDestroyImage(x_image);  // (frees the strip)
    }
}

// Falls back to 1 when there is no usable value. Halves round up: 120 dpi (1.25) gives 1, 144
// (1.5) gives 2.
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
        // An unmoved end means no number was read; infinities and NaN are refused before rounding.
        if (end != value.addr && std::isfinite(dpi) && dpi > 0.0) {
            const long rounded = std::lround(dpi / kBaseDpi);
            scale = static_cast<int>(std::clamp<long>(rounded, 1, kMaxScreenScale));
        }
    }
    // value.addr points into the database, so this must follow the parsing.
    XrmDestroyDatabase(database);
    return scale;
}

// Xlib keeps the string from when the display was opened, so later changes of the resources are
// not seen, and it is not ours to free.
int XftDpiScale(Display *display) { return ScaleFromXftDpi(XResourceManagerString(display)); }

void WaitForDisplay(Display *display, int timeout_ms) {
    XFlush(display);
    // Events Xlib has already read no longer make the socket readable, so polling without this
    // check could sleep on them.
    if (XEventsQueued(display, QueuedAfterReading) > 0) return;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
    // Without a stop descriptor only the connection is polled. The result is not reported, and a
    // signal can end the wait early, so callers must check for themselves what arrived.
    poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms < 0 ? -1 : timeout_ms);
}
