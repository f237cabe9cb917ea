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
    // Else a colour-mapped visual: the pixel of each cell of a colour
    // cube, levels x levels x levels (red slowest), of colours allocated
    // read-only in the drawable's colour map; empty when none could be.
    int levels = 0;
    std::vector<unsigned long> cube;
    std::vector<unsigned long> allocated;  // the cells of the cube allocated (to free)
};

// The way for drawables of this visual and depth (colours of a
// colour-mapped visual are allocated in colormap). False when the visual
// cannot show the image's colours at all (a colour map with no cell to
// spare, or a visual of one bit).
bool XPixelWayFor(Display *display, Visual *visual, int depth, Colormap colormap, XPixelWay *way);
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
