// What the Xlib presenters of the program share (the foreign-window one and
// the root-window wallpaper): putting a backing image into a drawable, the
// end of the program when the X server goes away, and the wait for the X
// connection or a stop signal. Only for the program's present_*_x11.cpp
// files; the toolkit module has its own X handling through GDK.
#ifndef ZENARA_PLATFORM_X11_SHARED_H
#define ZENARA_PLATFORM_X11_SHARED_H

#include <X11/Xlib.h>
#include <cairo.h>

// A drawable that a backing image is shown in, and how: straight from the
// image's pixels as an X image (direct, with gc), or through a Cairo Xlib
// surface on it (cairo) when its visual keeps pixels another way.
struct XImageTarget {
    Display *display = nullptr;
    Drawable drawable = 0;
    Visual *visual = nullptr;
    int depth = 0;
    bool direct = false;
    GC gc = nullptr;                   // the direct way's
    cairo_surface_t *cairo = nullptr;  // the other way's, made by OpenXImageTarget
    int scale = 1;                     // drawable pixels per pixel of the image's windows
};

// Whether a drawable of this visual and depth takes the backing image's
// pixels as they are: true colour, 8 bits each of red, green and blue
// where the image keeps them, in 32-bit pixels.
bool TakesImagePixels(Display *display, const Visual *visual, int depth);

// Fills in how images go to the drawable (width x height pixels): the
// direct way when the visual allows it, else a Cairo surface on it.
void OpenXImageTarget(XImageTarget *target, Display *display, Drawable drawable, Visual *visual,
                      int depth, int width, int height, int scale);
// The drawable took a new size (the Cairo way needs to know).
void ResizeXImageTarget(XImageTarget *target, int width, int height);
// Frees what OpenXImageTarget made (not the drawable).
void CloseXImageTarget(XImageTarget *target);

// Shows a backing image, pixel for pixel, with its top-left corner at
// (x, y) of the drawable, inside the area of area_width x area_height
// pixels there; the rest of that area is painted black. Nothing is
// flushed.
void ShowBackingImage(const XImageTarget &target, cairo_surface_t *image, int x, int y,
                      int area_width, int area_height);

// Xlib's handler for a connection that broke: one line naming the display
// and the program ends (stop_signals.h; Xlib cannot go on).
[[noreturn]] int EndForLostXDisplay(Display *display);

// Waits until the X connection has something to read, a stop signal waits
// to be taken, or timeout_ms passes (negative: no limit). Returns at once
// when Xlib already holds events.
void WaitForXOrStop(Display *display, int timeout_ms);

#endif
