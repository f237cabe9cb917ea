// What the Xlib presenters (the display mode's foreign window and the
// full-screen saver) share: how a window's backing image reaches an X
// drawable, the scale the X server's resources ask for, and the wait on
// the X connection together with the stop signals' descriptor.
#ifndef ZENARA_PLATFORM_X11_SHARED_H
#define ZENARA_PLATFORM_X11_SHARED_H

#include <X11/Xlib.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

// How a backing image's pixels (Cairo RGB24 words, 0x00RRGGBB) become
// pixels of a drawable of one visual and depth.
struct XPixelWay {
    Display *display = nullptr;
    Visual *visual = nullptr;
    int depth = 0;
    // The drawable takes the image's words as they are (24-bit true
    // colour in 32-bit pixels, red, green and blue where the image keeps
    // them): the image is sent without a copy.
    bool same = false;
    // Else true colour of other masks, converted a strip at a time.
    bool true_colour = false;
    unsigned long masks[3] = {};  // red, green, blue
    int shifts[3] = {};           // of each mask's lowest bit
    int widths[3] = {};           // bits of each mask
    unsigned long opaque = 0;     // the bits of the depth no mask holds (alpha): set
    // Else a colour-mapped visual: the pixel nearest to each cell of a
    // lookup, for a colour visual a cube of kMapLookupLevels cells each way
    // (red slowest), for a grey one the 256 grey levels (the colour's
    // luminance). The nearest is taken among the colours the saver
    // allocated in the colour map (a cube of 6 levels, or a ramp of 32
    // greys), or among all the map holds where it could not have them all.
    bool grey = false;
    std::vector<unsigned long> lookup;
    std::vector<unsigned long> allocated;  // the cells allocated (to free)
    // Else black and white: a colour light enough is the screen's white
    // pixel, the rest its black one.
    bool black_and_white = false;
    unsigned long black = 0, white = 0;
};

// The cells each way of the colour lookup of a colour-mapped visual.
constexpr int kMapLookupLevels = 32;

// The way for drawables of this visual and depth (colours of a
// colour-mapped visual are allocated in colormap). False when the visual
// cannot show the image's colours at all (one of a single bit, or one
// whose colour map is not ours to fill).
bool XPixelWayFor(Display *display, Visual *visual, int depth, Colormap colormap, XPixelWay *way);
// The last way for a screen whose visuals show no colours: its black and
// white pixels, a colour light enough white, the rest black.
void XPixelWayForBlackAndWhite(Display *display, int screen, XPixelWay *way);

// Frees the colours XPixelWayFor allocated.
void XPixelWayRelease(XPixelWay *way, Colormap colormap);

// The drawable's pixel for a colour 0x00RRGGBB.
unsigned long XPixelOf(const XPixelWay &way, uint32_t rgb);

// Sends the rectangle of image (physical pixels x, y, width, height,
// clipped to the image) to the drawable at dest_x, dest_y.
void XPutImageRect(const XPixelWay &way, Drawable drawable, GC gc, cairo_surface_t *image, int x,
                   int y, int width, int height, int dest_x, int dest_y);

// The scale a HiDPI desktop asks for of programs that draw on the X
// server (the X server's resources, Xft.dpi): see ScaleFromXftDpi.
int XftDpiScale(Display *display);

// Flushes the connection, then waits up to timeout_ms (negative: no limit)
// until the X connection or the stop signals' descriptor has something.
// Returns at once when events are queued already.
void WaitForDisplay(Display *display, int timeout_ms);

#endif
