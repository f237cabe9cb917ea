// What the rest of platform/ needs from the GDI implementation. Not for the
// saver's code.
#ifndef ZENARA_PLATFORM_GDI_INTERNAL_H
#define ZENARA_PLATFORM_GDI_INTERNAL_H

#include <cairo.h>

#include <cstdint>
#include <new>
#include <string>

#include "gdi.h"

// A device context that draws on the given image surface (a window's
// backing image) or picture of vectors (GdiCreateVectorImage). The surface
// is referenced, not copied; DeleteDC (or ReleaseDC through USER) releases
// the context. nullptr for any other kind of surface. The DC starts with Windows' defaults: black
// pen, white brush, system font, default palette, black text on an opaque white background,
// alignment left and top, no clip.
HDC GdiCreateSurfaceDC(cairo_surface_t *surface);

// The DC keeps the bounds of what its drawing calls touch from now on (as
// Windows' SetBoundsRect with DCB_ACCUMULATE): each call's rectangle, cut
// to its image. GdiTakeBounds adds them to *into (logical pixels) and
// starts anew.
void GdiKeepBounds(HDC dc);
void GdiTakeBounds(HDC dc, cairo_region_t *into);

// The image surface a device context draws on, or nullptr.
cairo_surface_t *GdiDCSurface(HDC dc);

// The image surface of a bitmap, or nullptr.
cairo_surface_t *GdiBitmapSurface(HBITMAP bitmap);

// Whether a GDI call failed for want of memory since the program started
// (a bitmap, a clip mask, a copy's row, an object's record, a text's
// shaping, a font, a region), so that the headless renderer refuses the
// picture and the saver says that its map may have parts missing.
bool GdiMemoryRanOut();
// Notes such a failure (for the GDI's own modules).
void GdiNoteOutOfMemory();

// Runs the body of a call that allocates through the standard containers:
// memory running out inside it is noted as above and makes the call give
// `failed`, so that it never leaves the call as an exception.
template <typename Result, typename Body>
Result GdiWithoutThrow(Result failed, Body &&body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc &) {
        GdiNoteOutOfMemory();
        return failed;
    }
}

// What is still alive, by kind ("2 pens, 1 font, 1 DC"), or "" when
// nothing is: for a debug check at the end of the program or a test.
std::string GdiDescribeLiveObjects();

// The UTF-8 form of Windows-1252 text (count < 0: up to the zero byte);
// symbol maps the Symbol font's Latin keys to Greek.
std::string GdiTextToUtf8(const char *text, int count, bool symbol);

// A black RGB24 image of that many physical pixels (an error surface when
// memory runs out); windows and bitmaps are made with it.
cairo_surface_t *GdiCreateImage(int width, int height);

// A picture of vectors of that many pixels: a Cairo recording surface,
// which a PDF or SVG page replays as paths and text. Bitmaps made
// compatible with a DC on one are pictures of vectors too.
cairo_surface_t *GdiCreateVectorImage(int width, int height);
bool GdiIsVectorImage(cairo_surface_t *surface);
// The size a picture of vectors was made with; false for other surfaces.
bool GdiVectorSize(cairo_surface_t *surface, int *width, int *height);
// Marks a window's picture as printed on white paper: every colour its
// DCs are given is turned (black to white, colours darkened to read on
// white as they did on black); bitmaps made compatible with them follow.
void GdiSetPaper(cairo_surface_t *surface, bool paper);
bool GdiIsPaper(cairo_surface_t *surface);
// The colour of a pixel value on white paper: black becomes white and
// every other colour keeps its hue and takes the lightness that gives it
// on white the contrast it had on black; a colour of full hue that had
// more than 7:1 stops at 7:1, so that hues stay apart (a paler one goes
// darker in proportion, white to black). 0x00RRGGBB.
uint32_t GdiPaperPixel(uint32_t pixel);

// Lets copies onto an image made by GdiCreateImage wait while it is black
// (the picture of the headless renderer): a block copy onto it is then
// kept as a note and made only when something else reads or changes
// either image. Only a reader that asks GdiImageLayoutOf may read such an
// image's pixels itself.
void GdiDeferCopiesInto(cairo_surface_t *image);

// What an image made by GdiCreateImage holds, for a reader that takes it
// as it stands. Black: every pixel is black (the reader need not read
// them) but for the copy that waits, if any (copy not nullptr, only on a
// black image), which puts copy_to.width x copy_to.height pixels that
// start at copy, rows copy_stride pixels apart, at copy_to (physical
// pixels). Not black: the image's memory is its picture. False, and
// nothing known, for another image.
struct GdiImageLayout {
    bool black = false;
    const uint32_t *copy = nullptr;
    int copy_stride = 0;
    cairo_rectangle_int_t copy_to{};
};
bool GdiImageLayoutOf(cairo_surface_t *image, GdiImageLayout *layout);

#endif
