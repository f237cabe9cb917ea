// The GDI's own records, shared by its modules (objects, raster, text,
// recording). Nothing outside platform/gdi*.cpp includes this.
#ifndef ZENARA_PLATFORM_GDI_PRIVATE_H
#define ZENARA_PLATFORM_GDI_PRIVATE_H

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gdi.h"
#include "gdi_record.h"

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Palette };

// A font as CreateFont described it, with the Cairo face and size that
// stand for it and the metrics measured once.
struct GdiFont {
    int height = 0;       // as asked: cell height in pixels, negative: character height
    int width = 0;        // average character width asked for, 0: natural
    int escapement = 0;   // tenths of a degree, counter-clockwise
    int orientation = 0;  // tenths of a degree (kept, not used: escapement turns the text)
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    BYTE char_set = ANSI_CHARSET;
    BYTE pitch_and_family = 0;
    std::string face_name;
    // Derived.
    cairo_font_face_t *face = nullptr;      // shared, owned by the face cache
    cairo_scaled_font_t *scaled = nullptr;  // upright, identity device matrix
    double em_size = 16.0;                  // pixels per em
    double x_scale = 1.0;                   // horizontal stretch for a given width
    TEXTMETRIC metrics{};                   // tmMaxCharWidth is filled by GdiFontMetrics
    bool max_width_known = false;
};

// Every GDI object is one record; the fields of its kind are used.
struct GdiObject {
    GdiKind kind = GdiKind::Pen;
    bool stock = false;
    int selections = 0;  // how many DCs have it selected
    // Pen.
    int pen_style = PS_SOLID;
    int pen_width = 0;
    COLORREF pen_colour = 0;
    // Brush.
    bool brush_null = false;
    COLORREF brush_colour = 0;
    // Font.
    GdiFont font;
    // Bitmap: pixels are kept as Cairo RGB24 (0x00RRGGBB); a monochrome
    // bitmap holds only black and white.
    cairo_surface_t *surface = nullptr;
    int bits_per_pixel = 32;
    HDC selected_in = nullptr;
    // Region; an elliptic one also keeps its box, so that smooth drawing
    // can clip along the ellipse itself.
    cairo_region_t *region = nullptr;
    bool region_ellipse = false;
    RECT ellipse_box{0, 0, 0, 0};
    // Palette.
    std::vector<PALETTEENTRY> entries;
};

// Kinds of device context.
enum class GdiDCKind { Memory, Surface };

struct DeviceContext {
    GdiDCKind kind = GdiDCKind::Memory;
    cairo_surface_t *surface = nullptr;  // what it draws on (referenced)
    cairo_t *cr = nullptr;               // on surface, carrying the clip
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory DCs only
    HGDIOBJ palette = nullptr;
    COLORREF text_colour = RGB(0, 0, 0);
    COLORREF bk_colour = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    UINT text_align = TA_LEFT | TA_TOP;
    POINT position{0, 0};
    cairo_region_t *clip = nullptr;  // logical pixels; nullptr: no clipping
    // Physical pixels per logical pixel of what the DC makes compatible
    // bitmaps for (a window DC: its image's scale; a memory DC: that of
    // the DC it was made compatible with).
    int scale = 1;
    // Pixel mask of the clip for the surface's physical size, built when
    // needed (malloc'd, so that running out of memory fails the drawing call).
    uint8_t *clip_mask = nullptr;
    size_t clip_mask_size = 0;
    bool clip_mask_valid = false;
    // The clip region's boxes, copied out for text (made when needed).
    std::vector<cairo_rectangle_int_t> clip_boxes;
    bool clip_boxes_valid = false;
    // The clip is an elliptic region of this box (smooth drawing clips
    // along the ellipse).
    bool clip_ellipse = false;
    RECT clip_ellipse_box{0, 0, 0, 0};
    bool recording = false;
    // What the drawing calls have touched since the bounds were last
    // taken (logical pixels), when the DC keeps them (a window's DC);
    // nullptr: not kept.
    cairo_region_t *bounds = nullptr;
    // What the surface is: a picture of vectors (a recording surface, for
    // PDF and SVG pages), and printed on white paper (colours turned).
    bool vector = false;
    bool paper = false;
    // Smooth lines (SetSmoothLines): the width in force, and the lines
    // drawn but not yet stroked, runs of points (x, y pairs) in one colour
    // and width.
    double smooth_width = 0.0;
    std::vector<double> line_points;
    std::vector<int> line_runs;  // points in each run
    uint32_t line_colour = 0;
    double line_width = 0.0;
};

// A run of icon pixels on one row that change what they are drawn on
// (mask 0, or a non-black image pixel); the others leave it as it is.
struct IconRun {
    int row = 0;
    int column = 0;  // first pixel of the run
    int count = 0;
};

struct IconObject {
    int width = 0;
    int height = 0;
    uint8_t *mask = nullptr;    // width x height bytes (malloc'd): 1 = background shows
    uint32_t *image = nullptr;  // width x height pixels 0x00RRGGBB (malloc'd)
    // Its runs of pixels that change something, found when first drawn.
    std::vector<IconRun> runs;
    bool runs_known = false;
};

// Coordinates are 16-bit on Windows; drawing clamps them to this range so
// that no argument can make a loop run for long or an int overflow.
constexpr int kGdiCoordLimit = 32767;
inline int GdiClampCoord(int v) {
    return v < -kGdiCoordLimit ? -kGdiCoordLimit : v > kGdiCoordLimit ? kGdiCoordLimit : v;
}

// ---- Shared by the modules ------------------------------------------------

// Whether the handle is a live object / DC / icon of ours.
bool GdiIsObject(HGDIOBJ object);
bool GdiIsDC(HDC dc);
bool GdiIsIcon(HICON icon);
// Live icons (kept by the icon module).
int GdiLiveIconCount();
// Counting of live objects (objects, DCs, icons).
void GdiCountCreated();
void GdiCountDeleted();

// New counted objects of each kind that carries data.
HGDIOBJ GdiNewBitmapObject(cairo_surface_t *surface, int bits_per_pixel);
HGDIOBJ GdiNewRegionObject(cairo_region_t *region);
HGDIOBJ GdiNewFontObject(const GdiFont &font);

// The colour a COLORREF names in this DC: palette-relative colours go to
// the nearest entry of the selected palette. Result 0x00RRGGBB.
uint32_t GdiResolveColour(HDC dc, COLORREF colour);
// COLORREF of a pixel value 0x00RRGGBB.
COLORREF GdiPixelToColour(uint32_t pixel);
// Whether the DC draws on a monochrome bitmap (colours become black or white).
bool GdiIsMonochrome(HDC dc);

// Direct pixel access to a DC's surface, honouring the clip region. The
// surface may hold scale x scale physical pixels for each logical pixel
// (its Cairo device scale); the DC's callers speak logical pixels, the
// target's fields are physical.
struct PixelTarget {
    uint32_t *data = nullptr;
    int stride = 0;  // in pixels
    int width = 0;   // physical pixels
    int height = 0;
    const uint8_t *mask = nullptr;  // width*height bytes, 1 = may draw; nullptr: all
    bool mono = false;
    int scale = 1;  // physical pixels per logical pixel, 1 to 4
};

// Physical pixels per logical pixel of an image surface (its device
// scale, 1 to 4).
int GdiSurfaceScale(cairo_surface_t *surface);
// Flushes Cairo's drawing and describes the DC's pixels for writing them;
// false when the DC has nothing to draw on. Call GdiEndPixels after
// writing. GdiBeginReading is the same for a call that only reads them.
bool GdiBeginPixels(HDC dc, PixelTarget *target);
bool GdiBeginReading(HDC dc, PixelTarget *target);
void GdiEndPixels(HDC dc);

// Adds a rectangle (logical pixels, right and bottom exclusive) to what
// the DC has touched, when it keeps its bounds: cut to its image.
void GdiAddBounds(HDC dc, int left, int top, int right, int bottom);
// The whole image to the bounds, for the smooth drawing, whose reach is
// not measured (the map draws it off screen, so a window's bounds rarely
// see it).
void GdiAddAllBounds(HDC dc);

// The state of the images made by GdiCreateImage (gdi_image_state.cpp);
// images made otherwise have none, and are always drawn on as they are.
// A new image is marked black: its memory is still the zero it was made
// with.
void GdiImageStartsBlack(cairo_surface_t *image);
// Whether the image is known to be all black, so that filling it with
// black can be left out.
bool GdiImageIsBlack(cairo_surface_t *image);
// Every reading of an image's pixels is announced first (a copy that
// waits on it is made), and every change (the same, and one that waits on
// another image and reads this one; the image is no longer black).
void GdiImageWillBeRead(cairo_surface_t *image);
void GdiImageWillChange(cairo_surface_t *image);
// Lets a copy of source's pixels from (from_x, from_y) onto the rectangle
// `to` of image (physical pixels, both inside their images) wait, when
// image lets copies wait and is still black and neither image has a copy
// waiting on it already; false when the copy must be made now.
bool GdiImageDeferCopy(cairo_surface_t *image, cairo_surface_t *source, int from_x, int from_y,
                       const cairo_rectangle_int_t &to);

// Makes the DC's cairo context anew (after one that ran out of memory and
// draws nothing more).
void GdiRemakeContext(HDC dc);

// Puts the DC's cairo context back to no clip of its own (after the
// context was made anew or the clip changed): text, drawn through it,
// clips itself to the part of the clip region near the text.
void GdiApplyClip(HDC dc);

// The box a text cell's ink may reach on the device: the cell (left,
// top, width, height in the text's frame) and a margin around it, through
// the frame's matrix.
void GdiNearTextBox(const cairo_matrix_t &to_device, double left, double top, double width,
                    double height, double margin, double *x0, double *y0, double *x1, double *y1);
// Clips cr to the part of the DC's clip region that a text drawing can
// touch: the cell (left, top, width x height in the frame of the matrix)
// widened by a margin that holds any glyph's overhang. A region of many
// boxes (a disc is one a row) would make every Cairo operation copy and
// intersect them all; the part near the text is a few. False when the
// drawing is clipped away.
bool GdiClipToRegionNearText(HDC dc, cairo_t *cr, const cairo_matrix_t &to_device, double left,
                             double top, double width, double height, double margin);

// The font's derived face, size and metrics (made when first needed).
GdiFont *GdiFontOf(HDC dc);
void GdiPrepareFont(GdiFont *font);
// All the metrics, the widest character of the font's repertoire included.
const TEXTMETRIC &GdiFontMetrics(GdiFont *font);
void GdiReleaseFont(GdiFont *font);
// The UTF-8 form of Windows-1252 text (count < 0: up to the zero byte);
// symbol: the Symbol font's keys, Latin letters as Greek.
std::string GdiTextToUtf8(const char *text, int count, bool symbol);

// The region shape of an ellipse in the box (l, t, r, b), right and bottom
// exclusive: for each row from t, the first and last column inside
// (last < first for a row with nothing inside).
struct EllipseRows {
    int top = 0;
    std::vector<int> first;
    std::vector<int> last;
};
EllipseRows GdiEllipseRows(int left, int top, int right, int bottom);

// ---- Smooth drawing and pictures of vectors --------------------------------
// Strokes the DC's pending smooth lines (before anything else draws on it
// or reads it, or its clip or surface changes).
void GdiFlushSmoothLines(HDC dc);
// Adds a line of LineTo, that wide, to the pending smooth lines (false
// when memory ran out).
bool GdiAddSmoothLine(HDC dc, int x0, int y0, int x1, int y1, uint32_t pixel, double width);
// The brightness of a glow at a part f (0 to 1) of its radius, from 1 in
// the middle to 0 at the edge.
double GdiGlowProfile(double f);
// Smooth drawing on an image's own pixels (gdi_smooth_pixels.cpp), in
// the DC's logical pixels: runs of line segments (xy pairs, runs[i] points
// each), a filled disc, a glow, and soft fills of nested levels. False when the
// DC has no pixels to draw on (a picture of vectors, a monochrome bitmap):
// then Cairo draws it.
bool GdiPixelLines(HDC dc, const double *xy, const int *runs, int run_count, double width,
                   uint32_t pixel, double opacity);
bool GdiPixelDisc(HDC dc, double x, double y, double radius, uint32_t pixel, double opacity);
bool GdiPixelGlow(HDC dc, double x, double y, double radius, uint32_t pixel, double opacity);
bool GdiPixelSoftLevels(HDC dc, const double *xy, const int *counts, const int *rings_per_level,
                        int levels, uint32_t pixel, double opacity);
// Clips cr (in the DC's logical pixels) to the DC's clip: along the
// ellipse of an elliptic region, else along the region's pixels. False
// when nothing can be drawn.
bool GdiClipToDC(HDC dc, cairo_t *cr);
// Ends a drawing on the DC's context begun with cairo_save: restores it
// with no path; when Cairo ran out of memory meanwhile, notes that, makes
// the context anew and gives FALSE.
BOOL GdiEndContextDrawing(HDC dc);
// Sets cr's source to a resolved pixel colour at an opacity.
void GdiSetSourcePixel(cairo_t *cr, uint32_t pixel, double opacity);
// Notes what the DC's surface is (vectors, paper) after it changed.
void GdiNoteSurface(HDC dc);
// The raster calls on a picture of vectors: paths in place of pixels.
BOOL GdiVectorShape(HDC dc, bool ellipse, int left, int top, int right, int bottom);
BOOL GdiVectorFill(HDC dc, const RECT &rect, uint32_t pixel);
BOOL GdiVectorBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                  DWORD rop);
BOOL GdiVectorIcon(HDC dc, int x, int y, const IconObject *icon);

// ---- Bitmap bits ----------------------------------------------------------
// Bytes of one row of packed bits: rows are padded to 16 bits (1, 4, 8 and
// 24 bits a pixel) as Windows device-dependent bitmaps are; 32 bits a pixel
// are four bytes B, G, R, unused.
int GdiRowBytes(int width, int bits_per_pixel);
bool GdiSupportedDepth(int bits_per_pixel);
// Unpacks rows of bits (1 bpp: 1 = white; 4 bpp: the standard 16-colour
// VGA palette, high nibble leftmost; 8 bpp: grey levels; 24 and 32 bpp:
// B, G, R) into 0x00RRGGBB pixels, width x height, row by row.
void GdiDecodeBits(int width, int height, int bits_per_pixel, const void *bits, uint32_t *out,
                   int out_stride);
// The reverse, into rows of GdiRowBytes each.
void GdiEncodeBits(int width, int height, int bits_per_pixel, const uint32_t *pixels, int stride,
                   uint8_t *out);
// Whether a 0x00RRGGBB pixel counts as white in a monochrome bitmap.
bool GdiIsLight(uint32_t pixel);
// The standard 16-colour palette, 0x00RRGGBB.
extern const uint32_t kGdiVgaColours[16];

// ---- Recording ------------------------------------------------------------
bool GdiRecordingOn(HDC dc);
void GdiRecordAdd(HDC dc, GdiRecord record);
// Fills the DC-state fields of a record (colours, mode, alignment, font).
void GdiRecordFillState(HDC dc, GdiRecord *record);

#endif
