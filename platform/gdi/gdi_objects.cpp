// GDI objects and device contexts: the table of live handles and their
// count, stock objects, pens, brushes, palettes, selection and deletion,
// colour resolution and direct pixel access.
#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "gdi_internal.h"
#include "gdi_private.h"

namespace {

std::unordered_set<HGDIOBJ> g_objects;  // live objects made by the program
// Live device contexts, stored by address. GdiIsDC looks a handle up here without dereferencing
// it, so a handle already passed to DeleteDC is simply not found.
std::unordered_set<HDC> g_dcs;
int g_live = 0;  // objects + DCs + icons
bool g_out_of_memory = false;

// ---- Stock objects ----------------------------------------------------------

struct StockObjects {
    // Indexed directly by the stock index, which works because WHITE_BRUSH is 0; the pens below
    // need WHITE_PEN subtracted first.
    GdiObject brushes[6];  // WHITE_BRUSH .. NULL_BRUSH
    GdiObject pens[3];     // WHITE_PEN .. NULL_PEN
    GdiObject system_font;
    GdiObject default_palette;
    GdiObject default_bitmap;  // the 1x1 monochrome bitmap of a new memory DC
    bool made = false;
};
StockObjects g_stock;
// Addresses of the members of g_stock. They are kept apart from g_objects so that stock objects
// count neither as live nor as leaks in GdiDescribeLiveObjects.
std::unordered_set<HGDIOBJ> g_stock_set;

// Stock brush colours, index WHITE_BRUSH .. BLACK_BRUSH.
const COLORREF kStockBrushColours[5] = {
    RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0),
};

// Cell height of the system font, pixels.
constexpr int kSystemFontHeight = 16;

// Fills g_stock on first need; later calls return at once. Each function here that hands out or
// recognises a stock object calls this first, so there is no start-up order to respect. The
// objects live inside a static, so their handles stay valid and are not passed to FreeObject.
void MakeStockObjects() {
    if (g_stock.made) return;
    g_stock.made = true;
    for (int i = 0; i < 6; ++i) {
        GdiObject &b = g_stock.brushes[i];
        b.kind = GdiKind::Brush;
        b.stock = true;
        if (i == NULL_BRUSH)
            b.brush_null = true;
        else
            b.brush_colour = kStockBrushColours[i];
    }
    const COLORREF pen_colours[3] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        GdiObject &p = g_stock.pens[i];
        p.kind = GdiKind::Pen;
        p.stock = true;
        p.pen_style = i == 2 ? PS_NULL : PS_SOLID;
        p.pen_colour = pen_colours[i];
    }
    GdiObject &f = g_stock.system_font;
    f.kind = GdiKind::Font;
    f.stock = true;
    f.font.height = kSystemFontHeight;
    f.font.weight = FW_BOLD;
    f.font.pitch_and_family = VARIABLE_PITCH | FF_SWISS;
    f.font.face_name = "System";
    GdiObject &pal = g_stock.default_palette;
    pal.kind = GdiKind::Palette;
    pal.stock = true;
    for (uint32_t c : kGdiVgaColours)
        pal.entries.push_back(PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                                           static_cast<BYTE>(c), 0});
    GdiObject &bm = g_stock.default_bitmap;
    bm.kind = GdiKind::Bitmap;
    bm.stock = true;
    bm.bits_per_pixel = 1;
    // Made by Cairo directly and not by GdiCreateImage, so it carries no image state:
    // GdiImageIsBlack answers false for it and fills on it are really made.
    bm.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    for (GdiObject &o : g_stock.brushes) g_stock_set.insert(&o);
    for (GdiObject &o : g_stock.pens) g_stock_set.insert(&o);
    for (GdiObject *o : {&f, &pal, &bm}) g_stock_set.insert(o);
}

// A new counted object, or nullptr when memory runs out.
HGDIOBJ NewObject(GdiKind kind) {
    GdiObject *o = new (std::nothrow) GdiObject;
    if (!o) {
        GdiNoteOutOfMemory();
        return nullptr;
    }
    o->kind = kind;
    // The object enters the table before it is counted, so a failed insertion needs just the
    // delete; GdiWithoutThrow has then already noted the lack of memory.
    if (!GdiWithoutThrow(false, [o] { return g_objects.insert(o).second; })) {
        delete o;
        return nullptr;
    }
    GdiCountCreated();
    return o;
}

// Ends an object made by NewObject. The caller must have ruled out stock objects and objects still
// selected, as DeleteObject does. The surface is reference counted: destroying it here drops the
// object's own reference, and the pixels go when the last holder lets go. The font record is part
// of every object, so it is released whatever the kind.
void FreeObject(GdiObject *o) {
    if (o->surface) cairo_surface_destroy(o->surface);
    if (o->region) cairo_region_destroy(o->region);
    GdiReleaseFont(&o->font);
    g_objects.erase(o);
    delete o;
    GdiCountDeleted();
}

// Points the DC's cairo context at its surface (made anew after the
// surface changed).
void MakeContext(DeviceContext *d) {
    // Smooth lines still pending are flushed first, while the old cairo context exists; after the
    // next line there would be nothing left to draw them with.
    GdiFlushSmoothLines(d);
    if (d->cr) cairo_destroy(d->cr);
    d->cr = d->surface ? cairo_create(d->surface) : nullptr;
    // The new surface may have another size or scale, so a mask built for the old one can't be
    // used. DescribePixels rebuilds it when it is next needed.
    d->clip_mask_valid = false;
    GdiNoteSurface(d);
    GdiApplyClip(d);
}

// Fills the empty slots of a new DC directly, since SelectObject expects a previous object in each
// slot. The counts raised here are the ones DeleteDC or SelectObject lowers later. The bitmap slot
// is left to CreateCompatibleDC.
void SetDefaults(DeviceContext *d) {
    MakeStockObjects();
    d->pen = &g_stock.pens[BLACK_PEN - WHITE_PEN];
    d->brush = &g_stock.brushes[WHITE_BRUSH];
    d->font = &g_stock.system_font;
    d->palette = &g_stock.default_palette;
    d->pen->selections++;
    d->brush->selections++;
    d->font->selections++;
    d->palette->selections++;
}

// Gives a registered, counted DC with its default objects but without a surface or cairo context.
// The caller must set the surface and then call MakeContext.
HDC NewDC(GdiDCKind kind) {
    DeviceContext *d = new (std::nothrow) DeviceContext;
    if (!d) {
        GdiNoteOutOfMemory();
        return nullptr;
    }
    d->kind = kind;
    if (!GdiWithoutThrow(false, [d] { return g_dcs.insert(d).second; })) {
        delete d;
        return nullptr;
    }
    SetDefaults(d);
    GdiCountCreated();
    return d;
}

// COLORREF keeps red in the low byte, pixels keep it in the third: RGB(255, 128, 0) is 0x000080FF
// and becomes 0xFF8000. The high byte, which may hold a palette flag, is dropped.
uint32_t ColourToPixel(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | static_cast<uint32_t>(GetBValue(c));
}

}  // namespace

// ---- Table and counting -----------------------------------------------------

bool GdiIsObject(HGDIOBJ object) {
    // Looks the address up before anyone reads through it, so null and already deleted handles
    // give false. The program's own objects are tried first; the stock set is filled, if need be,
    // before it is asked.
    if (!object) return false;
    if (g_objects.count(object)) return true;
    MakeStockObjects();
    return g_stock_set.count(object) != 0;
}

bool GdiIsDC(HDC dc) { return dc && g_dcs.count(dc) != 0; }

// Also called for icons by CreateIcon and DestroyIcon. Each creation that succeeds must be matched
// by one call of GdiCountDeleted, or the live count drifts.
void GdiCountCreated() { ++g_live; }
void GdiCountDeleted() { --g_live; }
int GdiLiveObjectCount() { return g_live; }

std::string GdiDescribeLiveObjects() {
    // Indexed by the numeric value of GdiKind, so this order and the size of counts must follow
    // the enum.
    static const char *const kNames[] = {"pen", "brush", "font", "bitmap", "region", "palette"};
    int counts[6] = {};
    for (HGDIOBJ o : g_objects) counts[static_cast<int>(o->kind)]++;
    std::string out;
    // Adds one kind to the list and skips a count of zero. Two brushes and one DC give "2 brushes,
    // 1 DC": a name ending in h takes "es", others "s".
    auto add = [&out](int n, const char *name) {
        if (n == 0) return;
        if (!out.empty()) out += ", ";
        out += std::to_string(n) + " " + name;
        if (n > 1) out += std::string(name).back() == 'h' ? "es" : "s";
    };
    for (int i = 0; i < 6; ++i) add(counts[i], kNames[i]);
    add(static_cast<int>(g_dcs.size()), "DC");
    add(GdiLiveIconCount(), "icon");
    return out;
}

// The handle is shared by all callers and needs no deletion; DeleteObject accepts it and does
// nothing. An index outside the ranges and single values tested here gives nullptr.
HGDIOBJ GetStockObject(int index) {
    MakeStockObjects();
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return &g_stock.brushes[index];
    if (index >= WHITE_PEN && index <= NULL_PEN) return &g_stock.pens[index - WHITE_PEN];
    if (index == SYSTEM_FONT) return &g_stock.system_font;
    if (index == DEFAULT_PALETTE) return &g_stock.default_palette;
    return nullptr;
}

// ---- Device contexts --------------------------------------------------------

HDC CreateCompatibleDC(HDC like) {
    HDC d = NewDC(GdiDCKind::Memory);
    if (!d) return nullptr;
    d->scale = GdiIsDC(like) ? like->scale : 1;
    // Many memory DCs may hold this bitmap at once, so its selected_in is left unset, unlike that
    // of a bitmap the program made.
    d->bitmap = &g_stock.default_bitmap;
    d->bitmap->selections++;
    // The DC holds its own reference, which SelectObject drops when the bitmap changes and
    // DeleteDC at the end.
    d->surface = cairo_surface_reference(d->bitmap->surface);
    MakeContext(d);
    return d;
}

HDC GdiCreateSurfaceDC(cairo_surface_t *surface) {
    // Pixel access needs image memory, and the one other kind accepted is the recording surface of
    // a picture of vectors, which DescribePixels turns away.
    if (!surface ||
        (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE && !GdiIsVectorImage(surface)))
        return nullptr;
    HDC d = NewDC(GdiDCKind::Surface);
    if (!d) return nullptr;
    d->surface = cairo_surface_reference(surface);
    d->scale = GdiSurfaceScale(surface);
    MakeContext(d);
    return d;
}

void GdiKeepBounds(HDC dc) {
    // A second call leaves the region alone, so bounds gathered so far are not lost.
    if (GdiIsDC(dc) && dc->bounds == nullptr) dc->bounds = cairo_region_create();
}

void GdiTakeBounds(HDC dc, cairo_region_t *into) {
    if (!GdiIsDC(dc) || dc->bounds == nullptr) return;
    // With a null into, the bounds gathered so far are discarded; keeping goes on either way with
    // an empty region.
    if (into != nullptr) cairo_region_union(into, dc->bounds);
    cairo_region_destroy(dc->bounds);
    dc->bounds = cairo_region_create();
}

// The huge rectangle is cut to the image by GdiAddBounds, so this marks the whole image as
// touched.
void GdiAddAllBounds(HDC dc) { GdiAddBounds(dc, 0, 0, INT_MAX, INT_MAX); }

// Takes logical pixels, with right and bottom exclusive. The caller must pass a live DC, as it is
// not checked here. An 800x600 image at scale 2 is 400x300 logical pixels, so (-10, 20, 500, 40)
// is recorded as x 0 to 400, y 20 to 40. A rectangle wholly outside adds nothing.
void GdiAddBounds(HDC dc, int left, int top, int right, int bottom) {
    if (dc->bounds == nullptr || dc->surface == nullptr) return;
    const int k = GdiSurfaceScale(dc->surface);
    const int width = cairo_image_surface_get_width(dc->surface) / k;
    const int height = cairo_image_surface_get_height(dc->surface) / k;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (right <= left || bottom <= top) return;
    const cairo_rectangle_int_t box{left, top, right - left, bottom - top};
    cairo_region_union_rectangle(dc->bounds, &box);
}

void GdiRemakeContext(HDC dc) {
    if (GdiIsDC(dc)) MakeContext(dc);
}

bool GdiMemoryRanOut() { return g_out_of_memory; }

void GdiNoteOutOfMemory() { g_out_of_memory = true; }

cairo_surface_t *GdiDCSurface(HDC dc) { return GdiIsDC(dc) ? dc->surface : nullptr; }

BOOL DeleteDC(HDC dc) {
    if (!GdiIsDC(dc)) return FALSE;
    // Pending lines must be drawn before the context and surface they need are released below.
    GdiFlushSmoothLines(dc);
    // Lowering the counts is what lets DeleteObject free these objects afterwards. A DC on a
    // window's surface has no bitmap, hence the null test.
    for (HGDIOBJ o : {dc->pen, dc->brush, dc->font, dc->palette, dc->bitmap}) {
        if (!o) continue;
        o->selections--;
        // Without this the bitmap would still name a dead DC, and SelectObject would refuse it for
        // every other one.
        if (o->kind == GdiKind::Bitmap && o->selected_in == dc) o->selected_in = nullptr;
    }
    if (dc->cr) cairo_destroy(dc->cr);
    if (dc->surface) cairo_surface_destroy(dc->surface);
    if (dc->clip) cairo_region_destroy(dc->clip);
    if (dc->bounds) cairo_region_destroy(dc->bounds);
    std::free(dc->clip_mask);
    g_dcs.erase(dc);
    delete dc;
    GdiCountDeleted();
    return TRUE;
}

// Puts object in the slot of its kind and returns the one it replaces, which callers normally
// select back before deleting theirs. A null result means that nothing changed, except for a
// region, whose result is a number.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!GdiIsDC(dc) || !GdiIsObject(object)) return nullptr;
    HGDIOBJ *slot = nullptr;
    switch (object->kind) {
    case GdiKind::Pen: slot = &dc->pen; break;
    case GdiKind::Brush: slot = &dc->brush; break;
    case GdiKind::Font: slot = &dc->font; break;
    case GdiKind::Palette: slot = &dc->palette; break;  // SelectPalette is the usual way
    case GdiKind::Bitmap:
        // Only memory DCs hold bitmaps, and a bitmap is in one DC at a time.
        if (dc->kind != GdiDCKind::Memory) return nullptr;
        // Refused while another DC holds it, so that two DCs don't draw on one bitmap; stock
        // bitmaps are exempt.
        if (object->selected_in && object->selected_in != dc && !object->stock) return nullptr;
        slot = &dc->bitmap;
        break;
    case GdiKind::Region: {
        // Selecting a region sets the clip; the result is the region kind.
        const int kind = SelectClipRgn(dc, object);
        // The number is carried in the pointer: a kind of 2 comes back as the address 2. It is not
        // a handle and must not be dereferenced. No slot or selection count changes on this path.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    }
    HGDIOBJ previous = *slot;
    // Selecting what is already there must not touch the counts or remake the context.
    if (previous == object) return previous;
    previous->selections--;
    object->selections++;
    *slot = object;
    if (object->kind == GdiKind::Bitmap) {
        if (previous->selected_in == dc) previous->selected_in = nullptr;
        if (!object->stock) object->selected_in = dc;
        // This drops the DC's reference alone. The previous bitmap keeps its own, so what was
        // drawn stays in it. The cairo context still targets the old surface until MakeContext
        // replaces it.
        if (dc->surface) cairo_surface_destroy(dc->surface);
        dc->surface = cairo_surface_reference(object->surface);
        MakeContext(dc);
    }
    return previous;
}

// Returns FALSE and frees nothing while some DC has the object selected, so slots don't dangle.
// Deleting a stock object succeeds without effect.
BOOL DeleteObject(HGDIOBJ object) {
    if (!GdiIsObject(object)) return FALSE;
    if (object->stock) return TRUE;
    if (object->selections > 0) return FALSE;
    FreeObject(object);
    return TRUE;
}

// ---- Pens, brushes ----------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF colour) {
    // Windows' styles are 0 to 6; those not named in gdi.h (dash-dot,
    // dash-dot-dot, inside-frame) are drawn solid.
    constexpr int kLastPenStyle = 6;
    if (style < PS_SOLID || style > kLastPenStyle) return nullptr;
    HGDIOBJ o = NewObject(GdiKind::Pen);
    if (!o) return nullptr;
    o->pen_style = style;
    // A negative width is stored as 0, so -3 becomes 0.
    o->pen_width = width < 0 ? 0 : width;
    o->pen_colour = colour;
    return o;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    HGDIOBJ o = NewObject(GdiKind::Brush);
    if (!o) return nullptr;
    o->brush_colour = colour;
    return o;
}

// ---- Bitmaps (objects; their bits in gdi_bitmaps.cpp) -------------------------

HGDIOBJ GdiNewBitmapObject(cairo_surface_t *surface, int bits_per_pixel) {
    // Takes over the caller's reference to surface in every case, failure included; the caller
    // must not destroy it afterwards.
    HGDIOBJ o = NewObject(GdiKind::Bitmap);
    if (!o) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    o->surface = surface;
    o->bits_per_pixel = bits_per_pixel;
    return o;
}

HGDIOBJ GdiNewRegionObject(cairo_region_t *region) {
    // The region belongs to this function from the call on, as a surface does to
    // GdiNewBitmapObject, and is destroyed on both failure paths. Cairo reports lack of memory
    // through the region's status, so it is checked before a record is made.
    if (cairo_region_status(region) != CAIRO_STATUS_SUCCESS) {  // Cairo ran out of memory
        GdiNoteOutOfMemory();
        cairo_region_destroy(region);
        return nullptr;
    }
    HGDIOBJ o = NewObject(GdiKind::Region);
    if (!o) {
        cairo_region_destroy(region);
        return nullptr;
    }
    o->region = region;
    return o;
}

HGDIOBJ GdiNewFontObject(const GdiFont &font) {
    HGDIOBJ o = NewObject(GdiKind::Font);
    if (!o) return nullptr;
    // Copying the font's face name may allocate and throw. The object is already in the table and
    // counted by then, so the failure path undoes it through DeleteObject and not a bare delete.
    const bool copied = GdiWithoutThrow(false, [o, &font] {
        o->font = font;
        return true;
    });
    if (!copied) {
        DeleteObject(o);
        return nullptr;
    }
    return o;
}

// ---- Palettes ---------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE *palette) {
    if (!palette || palette->palNumEntries == 0) return nullptr;
    HGDIOBJ o = NewObject(GdiKind::Palette);
    if (!o) return nullptr;
    const bool filled = GdiWithoutThrow(false, [o, palette] {
        // The entries are copied, so the caller may free its LOGPALETTE as soon as this returns.
        o->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
        return true;
    });
    if (!filled) {
        DeleteObject(o);
        return nullptr;
    }
    return o;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    // The kind is checked here because SelectObject would otherwise put a pen or brush handed in
    // by mistake into its own slot.
    if (!GdiIsDC(dc) || !GdiIsObject(palette) || palette->kind != GdiKind::Palette) return nullptr;
    return SelectObject(dc, palette);
}

UINT RealizePalette(HDC dc) {
    if (!GdiIsDC(dc)) return 0;
    // True-colour surfaces: every entry is shown as it is.
    return dc->palette->stock ? 0 : static_cast<UINT>(dc->palette->entries.size());
}

namespace {

// Turns a COLORREF into a pixel according to its high byte: 0x01 is a palette index, 0x02 asks for
// the nearest palette entry, and other values are plain RGB. With the default palette, 0x01000003
// picks entry 3, which is 0x808000. An index past the end gives black.
uint32_t PaletteColour(HDC dc, COLORREF colour) {
    const uint32_t flag = colour >> 24;
    if (flag == 0x01 && GdiIsDC(dc)) {  // an index into the selected palette
        const auto &e = dc->palette->entries;
        const size_t i = colour & 0xffff;
        if (i < e.size())
            return (static_cast<uint32_t>(e[i].peRed) << 16) |
                   (static_cast<uint32_t>(e[i].peGreen) << 8) | e[i].peBlue;
        return 0;
    }
    // The stock palette is skipped, so there the RGB value is used as it stands and not forced to
    // one of 16 colours.
    if (flag == 0x02 && GdiIsDC(dc) && !dc->palette->stock) {
        long best = LONG_MAX;
        uint32_t chosen = ColourToPixel(colour);
        for (const PALETTEENTRY &e : dc->palette->entries) {
            const long dr = e.peRed - GetRValue(colour);
            const long dg = e.peGreen - GetGValue(colour);
            const long db = e.peBlue - GetBValue(colour);
            const long d = dr * dr + dg * dg + db * db;
            // Squared distance, with the first of equal entries kept. For red 120 and a palette of
            // black and red 200, the distances are 14400 and 6400, so red 200 is chosen.
            if (d < best) {
                best = d;
                chosen = (static_cast<uint32_t>(e.peRed) << 16) |
                         (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
            }
        }
        return chosen;
    }
    return ColourToPixel(colour);
}

}  // namespace

uint32_t GdiResolveColour(HDC dc, COLORREF colour) {
    const uint32_t pixel = PaletteColour(dc, colour);
    // The paper change comes last, after any palette lookup, so that palette colours are turned
    // for paper too.
    return GdiIsDC(dc) && dc->paper ? GdiPaperPixel(pixel) : pixel;
}

// The reverse of ColourToPixel: 0xFF8000 becomes RGB(255, 128, 0). The unused high byte of the
// pixel is ignored.
COLORREF GdiPixelToColour(uint32_t pixel) {
    return RGB(static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
               static_cast<int>(pixel & 0xff));
}

bool GdiIsMonochrome(HDC dc) {
    return GdiIsDC(dc) && dc->kind == GdiDCKind::Memory && dc->bitmap &&
           dc->bitmap->bits_per_pixel == 1;
}

// ---- State ------------------------------------------------------------------

int SetBkMode(HDC dc, int mode) {
    if (!GdiIsDC(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bk_mode;
    dc->bk_mode = mode;
    return previous;
}
int GetBkMode(HDC dc) { return GdiIsDC(dc) ? dc->bk_mode : 0; }

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (!GdiIsDC(dc)) return CLR_INVALID;
    const COLORREF previous = dc->bk_colour;
    // Kept as given, palette flag included; GdiResolveColour is what turns such a value into a
    // pixel.
    dc->bk_colour = colour;
    return previous;
}
COLORREF GetBkColor(HDC dc) { return GdiIsDC(dc) ? dc->bk_colour : CLR_INVALID; }

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (!GdiIsDC(dc)) return CLR_INVALID;
    const COLORREF previous = dc->text_colour;
    dc->text_colour = colour;
    return previous;
}
COLORREF GetTextColor(HDC dc) { return GdiIsDC(dc) ? dc->text_colour : CLR_INVALID; }

UINT SetTextAlign(HDC dc, UINT align) {
    if (!GdiIsDC(dc)) return 0xFFFFFFFFu;  // GDI_ERROR
    const UINT previous = dc->text_align;
    dc->text_align = align;
    return previous;
}
UINT GetTextAlign(HDC dc) { return GdiIsDC(dc) ? dc->text_align : 0; }

// ---- Pixels -----------------------------------------------------------------

int GdiSurfaceScale(cairo_surface_t *surface) {
    // Physical pixels for each logical one, rounded and held to 1 to 4: 1.5 gives 2, 6 gives 4, a
    // null surface 1. It can't be zero, so callers divide by it freely. The horizontal scale alone
    // is read, so surfaces must be scaled equally both ways.
    double sx = 1.0, sy = 1.0;
    if (surface != nullptr) cairo_surface_get_device_scale(surface, &sx, &sy);
    const int scale = static_cast<int>(std::lround(sx));
    return scale < 1 ? 1 : scale > 4 ? 4 : scale;
}

namespace {

// Describes the DC's image memory for direct access, in physical pixels, and builds the clip mask
// if the DC has a clip. It fails for a picture of vectors, which has no pixels. The flushes come
// first so that drawing still pending reaches the memory before the caller touches it.
bool DescribePixels(HDC dc, PixelTarget *t) {
    if (!GdiIsDC(dc) || !dc->surface || dc->vector) return false;
    GdiFlushSmoothLines(dc);
    cairo_surface_flush(dc->surface);
    t->data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(dc->surface));
    if (!t->data) return false;
    t->stride = cairo_image_surface_get_stride(dc->surface) / 4;
    t->width = cairo_image_surface_get_width(dc->surface);
    t->height = cairo_image_surface_get_height(dc->surface);
    t->mono = GdiIsMonochrome(dc);
    t->scale = GdiSurfaceScale(dc->surface);
    t->mask = nullptr;
    if (dc->clip) {
        const size_t n = static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
        // The mask is kept between calls and rebuilt when it was marked invalid or the image has
        // another pixel count.
        if (!dc->clip_mask_valid || dc->clip_mask_size != n) {
            dc->clip_mask_valid = false;
            if (dc->clip_mask_size != n) {
                std::free(dc->clip_mask);
                dc->clip_mask = static_cast<uint8_t *>(std::malloc(n));
                // After a failed allocation the size is 0, so the next call tries again instead of
                // trusting a missing buffer.
                dc->clip_mask_size = dc->clip_mask ? n : 0;
                if (!dc->clip_mask) {  // out of memory: the call fails
                    GdiNoteOutOfMemory();
                    return false;
                }
            }
            // One byte per physical pixel, 1 inside the clip and 0 outside. An empty clip region
            // therefore leaves every pixel barred, whereas a null mask means no clip at all.
            std::memset(dc->clip_mask, 0, n);
            const int count = cairo_region_num_rectangles(dc->clip);
            for (int i = 0; i < count; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(dc->clip, i, &r);
                const int k = t->scale;
                // The clip is in logical pixels and the mask in physical ones: x 3 and width 5 at
                // scale 2 cover columns 6 to 15. Cutting to the image keeps the memset within the
                // buffer.
                const int x0 = std::max(r.x * k, 0), x1 = std::min((r.x + r.width) * k, t->width);
                const int y0 = std::max(r.y * k, 0), y1 = std::min((r.y + r.height) * k, t->height);
                for (int y = y0; y < y1; ++y)
                    if (x1 > x0)
                        std::memset(&dc->clip_mask[static_cast<size_t>(y) * t->width + x0], 1,
                                    static_cast<size_t>(x1 - x0));
            }
            dc->clip_mask_valid = true;
        }
        t->mask = dc->clip_mask;
    }
    return true;
}

}  // namespace

// To be called before writing pixels, with GdiEndPixels after. The image is marked as changed once
// the description has succeeded, so a failed call leaves its black state as it was. Waiting copies
// are made in place, so the data pointer in t stays valid.
bool GdiBeginPixels(HDC dc, PixelTarget *t) {
    if (!DescribePixels(dc, t)) return false;
    GdiImageWillChange(dc->surface);
    return true;
}

// As GdiBeginPixels, but the image keeps its black state, and just a copy waiting to land on it is
// made.
bool GdiBeginReading(HDC dc, PixelTarget *t) {
    if (!DescribePixels(dc, t)) return false;
    GdiImageWillBeRead(dc->surface);
    return true;
}

void GdiEndPixels(HDC dc) {
    // Cairo must be told that its memory was written behind its back, or it may go on using what
    // it had cached.
    if (GdiIsDC(dc) && dc->surface) cairo_surface_mark_dirty(dc->surface);
}

void GdiApplyClip(HDC dc) {
    if (!dc->cr) return;
    // Text, the only drawing through the context, clips itself to the
    // part of the region near it: the context keeps no clip of its own.
    cairo_reset_clip(dc->cr);
}

namespace {

// A large image's own mapping, unmapped with its surface.
struct ImageMapping {
    void *memory;
    size_t bytes;
};
// Cairo identifies user data by the address of this key; its contents are not used.
cairo_user_data_key_t g_mapping_key;

void UnmapImage(void *data) {
    ImageMapping *m = static_cast<ImageMapping *>(data);
    munmap(m->memory, m->bytes);
    delete m;
}

// A new image's own memory, zero: pixels that are all black.
cairo_surface_t *NewImage(int width, int height) {
    // Images of a screen's size are mapped on their own with large pages
    // allowed: a fresh full-screen image then takes a few page faults, not
    // thousands. The memory is zero, black, as with Cairo's own.
    constexpr size_t kLargeImageBytes = 4u << 20;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // A size Cairo can't represent gives a stride of -1 and so 0 bytes, which sends it to Cairo's
    // own call for an error surface.
    const size_t bytes = stride > 0 && height > 0 ? static_cast<size_t>(stride) * height : 0;
    // At 4 bytes a pixel the limit is 4 MiB: 1000x1000 goes to Cairo, 1024x1024 is mapped.
    if (bytes < kLargeImageBytes)
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ImageMapping *mapping =
        memory != MAP_FAILED ? new (std::nothrow) ImageMapping{memory, bytes} : nullptr;
    if (mapping == nullptr) {
        if (memory != MAP_FAILED) munmap(memory, bytes);
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    // Just a hint: the result is ignored because the mapping works with small pages too.
    madvise(memory, bytes, MADV_HUGEPAGE);
    cairo_surface_t *s = cairo_image_surface_create_for_data(
        static_cast<unsigned char *>(memory), CAIRO_FORMAT_RGB24, width, height, stride);
    // Once the user data is attached, destroying the surface runs UnmapImage. If either step
    // fails, the surface goes first and the mapping is undone by hand, since Cairo doesn't own
    // memory passed to create_for_data.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_set_user_data(s, &g_mapping_key, mapping, UnmapImage) == CAIRO_STATUS_SUCCESS)
        return s;
    cairo_surface_destroy(s);
    UnmapImage(mapping);
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
}

}  // namespace

cairo_surface_t *GdiCreateImage(int width, int height) {
    cairo_surface_t *image = NewImage(width, height);
    // Valid because the memory is zero whichever way NewImage got it. An error surface is left
    // untracked and returned, so callers must check its status.
    GdiImageStartsBlack(image);
    return image;
}
