// GDI of Zenara's platform layer: device contexts, bitmaps, pens, brushes,
// fonts, regions, palettes, icons and drawing, on Cairo image surfaces.
//
// Coordinates are device pixels. Pens of width 0 are one pixel wide and
// lines are drawn as Windows draws them (the last pixel of a LineTo is not
// set). Text bytes are Windows-1252 and are converted to UTF-8 for drawing;
// fonts of the Symbol character set map Latin keys to Greek letters.
#ifndef ZENARA_PLATFORM_GDI_H
#define ZENARA_PLATFORM_GDI_H

#include "wintypes.h"

// ---- Stock objects --------------------------------------------------------
enum {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_PALETTE = 15,
};
HGDIOBJ GetStockObject(int index);

// ---- Device contexts ------------------------------------------------------
HDC CreateCompatibleDC(HDC dc);  // a memory DC with a 1x1 monochrome bitmap
BOOL DeleteDC(HDC dc);
// Returns the previous object (nullptr on failure: a bitmap into a window
// DC, or a bitmap already selected into another DC); a region is copied
// into the clip as SelectClipRgn does and the region kind is returned.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);  // refuses (FALSE) while selected; stock objects: no-op TRUE

// ---- Bitmaps --------------------------------------------------------------
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);  // NULL on failure
// bits: rows as for CreateIcon below (1, 4, 24 or 32 bits a pixel, one
// plane), or nullptr for a black bitmap. Compatible bitmaps have 32 bits a
// pixel (1 when made compatible with a memory DC holding a monochrome one).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void *bits);
struct BITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void *bmBits;
};
int GetObject(HGDIOBJ object, int size, void *out);  // BITMAP for bitmaps
// Copies at most count bytes of the bitmap's rows (bmWidthBytes each) into
// bits; returns the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void *bits);

// ---- Pens, brushes --------------------------------------------------------
enum { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_NULL = 5 };
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);

// ---- Fonts and text -------------------------------------------------------
enum { FW_NORMAL = 400, FW_BOLD = 700 };
enum { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2 };
enum { OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0, DEFAULT_QUALITY = 0 };
// Pitch and family in one enumeration, so that VARIABLE_PITCH | FF_SWISS
// combines without a conversion between enumerations.
enum {
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
};

// height: cell height in pixels (a negative value: character height);
// escapement and orientation in tenths of a degree, counter-clockwise.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strike_out, BYTE char_set, BYTE out_precision,
                 BYTE clip_precision, BYTE quality, BYTE pitch_and_family, const char *face_name);

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmCharSet;
};
BOOL GetTextMetrics(HDC dc, TEXTMETRIC *metrics);
DWORD GetTextExtent(HDC dc, const char *text, int count);  // cx | cy << 16
BOOL GetTextExtentPoint(HDC dc, const char *text, int count, SIZE *size);

enum { TRANSPARENT = 1, OPAQUE = 2 };
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);

enum {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL TextOut(HDC dc, int x, int y, const char *text, int count);

enum {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_SINGLELINE = 0x0020,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
};
// Single-line text only; count -1 means up to the zero byte. Returns the
// height of the text.
int DrawText(HDC dc, const char *text, int count, RECT *rect, UINT format);

// ---- Lines, shapes, pixels, block transfers -------------------------------
extern "C" {
// These two are also the library's drawing calls: exported from the
// program with C linkage so that libzenamath binds to them.
__attribute__((visibility("default"))) DWORD MoveTo(HDC dc, int x, int y);
__attribute__((visibility("default"))) BOOL LineTo(HDC dc, int x, int y);
}
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the image or the clip
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            DWORD rop);

// ---- Regions and clipping -------------------------------------------------
enum { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT *rect);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Copies the region into the context's clip; NULL removes all clipping.
int SelectClipRgn(HDC dc, HRGN region);

// ---- Palettes -------------------------------------------------------------
enum { PC_RESERVED = 0x01, PC_EXPLICIT = 0x02, PC_NOCOLLAPSE = 0x04 };
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];  // palNumEntries entries follow
};
HPALETTE CreatePalette(const LOGPALETTE *palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
UINT RealizePalette(HDC dc);

// ---- Icons ----------------------------------------------------------------
// and_bits: 1 bpp mask rows (1 = background shows); xor_bits: the colour
// image in the given planes/bits per pixel (1, 4 or 32). Rows run from the
// top and are padded to 16 bits, the most significant bit (or nibble) being
// the leftmost pixel, as Windows bitmaps are: 1 bpp: 1 = white; 4 bpp: the
// standard 16-colour VGA palette; 32 bpp: bytes B, G, R, unused (the bits
// of a compatible bitmap, from GetBitmapBits). Planes must be 1.
// DrawIcon sets each pixel to (pixel AND mask) XOR image.
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bits_per_pixel,
                 const void *and_bits, const void *xor_bits);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// ---- Smooth drawing (ours) ------------------------------------------------
// Anti-aliased drawing in fractional pixels, for pictures that want a
// planetarium's look. Colours are taken as pens and brushes take them
// (palette-relative ones become the nearest entry); opacity runs from 0
// (nothing) to 1 (opaque). The clip region holds: an elliptic region clips
// along its ellipse, smoothly, any other region along its pixels. On a
// picture of vectors (a PDF or SVG page) every call becomes a path.

// While width is above 0, LineTo draws an anti-aliased line of that width
// (pixels) in the pen's colour, with round ends and joins, from the centre
// of one pixel to the centre of the other; lines drawn one after another
// are stroked as one path when anything else is drawn. 0, the default,
// keeps the one-pixel lines above. Returns the width that was in force.
double SetSmoothLines(HDC dc, double width);
// An ellipse with centre (x, y) and radii rx, ry: filled when line_width
// is 0, else its outline, that wide.
BOOL SmoothEllipse(HDC dc, double x, double y, double rx, double ry, double line_width,
                   COLORREF colour, double opacity);
// A soft glow: the colour at that opacity at (x, y), fading to nothing at
// radius.
BOOL SmoothGlow(HDC dc, double x, double y, double radius, COLORREF colour, double opacity);
// Rings of points (x, y pairs; counts[i] points in ring i): filled by the
// even-odd rule when line_width is 0, else their closed outlines.
BOOL SmoothPolygon(HDC dc, const double *xy, const int *counts, int rings, double line_width,
                   COLORREF colour, double opacity);
// A large faint shape of nested levels (a Milky Way): the rings of each
// level (rings_per_level[i] of them for level i, in turn) filled by the
// even-odd rule, each level adding opacity to what the levels before it
// laid, with soft edges of about two pixels; drawn quickly (at half the
// resolution on an image, as paths on a page).
BOOL SmoothSoftLevels(HDC dc, const double *xy, const int *counts, const int *rings_per_level,
                      int levels, COLORREF colour, double opacity);
// An open line through count points (x, y pairs), round ends and joins.
BOOL SmoothPolyline(HDC dc, const double *xy, int count, double width, COLORREF colour,
                    double opacity);

// ---- Text in UTF-8 (ours) ---------------------------------------------------
// TextOut and GetTextExtentPoint for text given as UTF-8 (bytes < 0: up to
// the zero byte), in the selected font whatever its character set.
BOOL TextOutUtf8(HDC dc, int x, int y, const char *utf8, int bytes);
BOOL GetTextExtentUtf8(HDC dc, const char *utf8, int bytes, SIZE *size);
// The selected font's ascent and descent (pixels) as GetTextMetrics gives
// them, without measuring its widest character (which loads every glyph).
BOOL GetTextCell(HDC dc, int *ascent, int *descent);
// Whether the selected font has a glyph for every character of count
// bytes of text (count < 0: up to the zero byte), wide characters
// included: a text it lacks one for would show a box.
BOOL TextHasGlyphs(HDC dc, const char *text, int count);
// The UTF-8 form of count bytes of Windows-1252 text (count < 0: up to the
// zero byte; SYMBOL_CHARSET: the Symbol font's keys, Latin letters as
// Greek) into out, cut at a whole character to fit size bytes with its
// zero byte. Returns the bytes written, the zero byte not counted.
int TextToUtf8(BYTE char_set, const char *text, int count, char *out, int size);

// ---- Bookkeeping ----------------------------------------------------------
// Live GDI objects (pens, brushes, fonts, bitmaps, regions, palettes, DCs,
// icons) created and not yet deleted; stock objects are not counted.
int GdiLiveObjectCount();

#endif
