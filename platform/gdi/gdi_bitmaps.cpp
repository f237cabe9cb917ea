// Bitmaps and icons: creation from packed bits, the bits read back, the
// description of a bitmap (GetObject).
//
// Packed bits follow the Windows device-dependent layout: rows from the
// top, each padded to a multiple of 16 bits; 1 bit a pixel with the most
// significant bit leftmost (1 = white); 4 bits a pixel with the high nibble
// leftmost, indices into the standard 16-colour VGA palette; 24 bits a
// pixel as B, G, R; 32 bits a pixel as B, G, R and an unused byte (the form
// of compatible bitmaps, so their bits can make an icon).
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "gdi_internal.h"
#include "gdi_private.h"
#include "platform_test_hooks.h"

const uint32_t kGdiVgaColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {

int g_fail_bitmaps = 0;  // CreateCompatibleBitmap calls still to fail
std::unordered_set<HICON> g_icons;

// Largest side of a bitmap, pixels (Cairo's own limit).
constexpr int kMaxBitmapSide = 32767;

int NearestVga(uint32_t pixel) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = static_cast<long>((pixel >> 16) & 0xff) -
                        static_cast<long>((kGdiVgaColours[i] >> 16) & 0xff);
        const long dg = static_cast<long>((pixel >> 8) & 0xff) -
                        static_cast<long>((kGdiVgaColours[i] >> 8) & 0xff);
        const long db =
            static_cast<long>(pixel & 0xff) - static_cast<long>(kGdiVgaColours[i] & 0xff);
        const long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

// A new bitmap object of the given size and depth, black, or nullptr. Its
// image holds scale x scale pixels for each of its logical pixels.
HBITMAP NewBitmap(int width, int height, int bits_per_pixel, int scale = 1) {
    if (width < 0 || height < 0 || width > kMaxBitmapSide / scale ||
        height > kMaxBitmapSide / scale)
        return nullptr;
    if (width == 0 || height == 0) {
        // As Windows: an empty size gives a 1x1 monochrome bitmap.
        width = height = 1;
        bits_per_pixel = 1;
    }
    cairo_surface_t *s = GdiCreateImage(width * scale, height * scale);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        if (cairo_surface_status(s) == CAIRO_STATUS_NO_MEMORY) GdiNoteOutOfMemory();
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_set_device_scale(s, scale, scale);
    return GdiNewBitmapObject(s, bits_per_pixel);
}

// Logical size of a bitmap's image.
void LogicalSize(cairo_surface_t *s, int *width, int *height) {
    if (GdiVectorSize(s, width, height)) return;
    const int k = GdiSurfaceScale(s);
    *width = cairo_image_surface_get_width(s) / k;
    *height = cairo_image_surface_get_height(s) / k;
}

}  // namespace

int GdiRowBytes(int width, int bits_per_pixel) {
    if (bits_per_pixel == 32) return width * 4;
    return (width * bits_per_pixel + 15) / 16 * 2;
}

bool GdiSupportedDepth(int bits_per_pixel) {
    return bits_per_pixel == 1 || bits_per_pixel == 4 || bits_per_pixel == 24 ||
           bits_per_pixel == 32;
}

void GdiDecodeBits(int width, int height, int bpp, const void *bits, uint32_t *out,
                   int out_stride) {
    const uint8_t *b = static_cast<const uint8_t *>(bits);
    const int row_bytes = GdiRowBytes(width, bpp);
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = b + static_cast<size_t>(y) * row_bytes;
        uint32_t *o = out + static_cast<size_t>(y) * out_stride;
        for (int x = 0; x < width; ++x) {
            uint32_t p = 0;
            switch (bpp) {
            case 1: p = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFFFFFF : 0; break;
            case 4: p = kGdiVgaColours[(x & 1) ? row[x >> 1] & 0x0f : row[x >> 1] >> 4]; break;
            case 24:
                p = row[x * 3] | (row[x * 3 + 1] << 8) |
                    (static_cast<uint32_t>(row[x * 3 + 2]) << 16);
                break;
            default:
                p = row[x * 4] | (row[x * 4 + 1] << 8) |
                    (static_cast<uint32_t>(row[x * 4 + 2]) << 16);
                break;
            }
            o[x] = p;
        }
    }
}

void GdiEncodeBits(int width, int height, int bpp, const uint32_t *pixels, int stride,
                   uint8_t *out) {
    const int row_bytes = GdiRowBytes(width, bpp);
    std::memset(out, 0, static_cast<size_t>(row_bytes) * height);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = out + static_cast<size_t>(y) * row_bytes;
        const uint32_t *in = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = in[x] & 0xFFFFFF;
            switch (bpp) {
            case 1:
                if (GdiIsLight(p)) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                break;
            case 4: row[x >> 1] |= static_cast<uint8_t>(NearestVga(p) << ((x & 1) ? 0 : 4)); break;
            case 24:
                row[x * 3] = static_cast<uint8_t>(p);
                row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
                break;
            default:
                row[x * 4] = static_cast<uint8_t>(p);
                row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
                row[x * 4 + 2] = static_cast<uint8_t>(p >> 16);
                row[x * 4 + 3] = 0;
                break;
            }
        }
    }
}

bool GdiIsLight(uint32_t pixel) {
    const int luma = static_cast<int>(((pixel >> 16) & 0xff) * 30 + ((pixel >> 8) & 0xff) * 59 +
                                      (pixel & 0xff) * 11);
    return luma >= 128 * 100;
}

// ---- Bitmaps ----------------------------------------------------------------

void GdiFailNextBitmaps(int n) { g_fail_bitmaps = n < 0 ? 0 : n; }

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (g_fail_bitmaps > 0) {
        --g_fail_bitmaps;
        return nullptr;
    }
    // Compatible with a memory DC means the depth of its bitmap (a new
    // memory DC holds a monochrome one, as on Windows); with a window DC or
    // none, the 32 bits of the screen.
    const int bpp = GdiIsDC(dc) && dc->kind == GdiDCKind::Memory && dc->bitmap
                        ? dc->bitmap->bits_per_pixel
                        : 32;
    if (!GdiIsDC(dc)) return NewBitmap(width, height, bpp == 1 ? 1 : 32);
    // A picture of vectors makes pictures of vectors; paper stays paper.
    HBITMAP b = nullptr;
    if (dc->vector && bpp != 1 && width > 0 && height > 0) {
        cairo_surface_t *s = GdiCreateVectorImage(width, height);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            GdiNoteOutOfMemory();
            return nullptr;
        }
        b = GdiNewBitmapObject(s, 32);
    } else {
        b = NewBitmap(width, height, bpp == 1 ? 1 : 32);
    }
    if (b != nullptr && dc->paper) GdiSetPaper(b->surface, true);
    return b;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void *bits) {
    if (planes != 1 || !GdiSupportedDepth(static_cast<int>(bits_per_pixel))) return nullptr;
    const bool empty = width == 0 || height == 0;
    HBITMAP b = NewBitmap(width, height, static_cast<int>(bits_per_pixel));
    if (!b || !bits || empty) return b;
    cairo_surface_t *s = b->surface;
    GdiImageWillChange(s);
    cairo_surface_flush(s);
    GdiDecodeBits(width, height, static_cast<int>(bits_per_pixel), bits,
                  reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(s)),
                  cairo_image_surface_get_stride(s) / 4);
    cairo_surface_mark_dirty(s);
    return b;
}

cairo_surface_t *GdiBitmapSurface(HBITMAP bitmap) {
    return GdiIsObject(bitmap) && bitmap->kind == GdiKind::Bitmap ? bitmap->surface : nullptr;
}

int GetObject(HGDIOBJ object, int size, void *out) {
    if (!GdiIsObject(object) || object->kind != GdiKind::Bitmap) return 0;
    BITMAP bm{};
    bm.bmType = 0;
    int width = 0, height = 0;
    LogicalSize(object->surface, &width, &height);
    bm.bmWidth = width;
    bm.bmHeight = height;
    bm.bmWidthBytes = GdiRowBytes(bm.bmWidth, object->bits_per_pixel);
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<BYTE>(object->bits_per_pixel);
    bm.bmBits = nullptr;
    if (!out) return static_cast<int>(sizeof bm);
    const int n = size < static_cast<int>(sizeof bm) ? size : static_cast<int>(sizeof bm);
    if (n <= 0) return 0;
    std::memcpy(out, &bm, static_cast<size_t>(n));
    return n;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, void *bits) {
    if (!GdiIsObject(bitmap) || bitmap->kind != GdiKind::Bitmap || !bits || count <= 0) return 0;
    cairo_surface_t *s = bitmap->surface;
    GdiImageWillBeRead(s);
    cairo_surface_flush(s);
    // The bits of the logical pixels: on a scaled image, the top-left
    // physical pixel of each block.
    int w = 0, h = 0;
    LogicalSize(s, &w, &h);
    const int k = GdiSurfaceScale(s);
    const size_t row_bytes = static_cast<size_t>(GdiRowBytes(w, bitmap->bits_per_pixel));
    const size_t total = row_bytes * h;
    const size_t n = static_cast<size_t>(count) < total ? static_cast<size_t>(count) : total;
    // Row by row through one row's buffer: the bits of a large bitmap are
    // never held twice.
    uint8_t *packed = static_cast<uint8_t *>(std::malloc(row_bytes));
    uint32_t *logical =
        k > 1 ? static_cast<uint32_t *>(std::malloc(static_cast<size_t>(w) * 4)) : nullptr;
    if (!packed || (k > 1 && !logical)) {
        std::free(packed);
        std::free(logical);
        GdiNoteOutOfMemory();
        return 0;
    }
    const uint32_t *pixels = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s));
    const int stride = cairo_image_surface_get_stride(s) / 4;
    if (pixels == nullptr) {  // a picture of vectors has no bits
        std::free(packed);
        std::free(logical);
        return 0;
    }
    uint8_t *out = static_cast<uint8_t *>(bits);
    for (size_t done = 0, y = 0; done < n; ++y) {
        const uint32_t *line = pixels + y * k * stride;
        if (k > 1) {
            for (int x = 0; x < w; ++x) logical[x] = line[static_cast<size_t>(x) * k];
            line = logical;
        }
        GdiEncodeBits(w, 1, bitmap->bits_per_pixel, line, stride, packed);
        const size_t part = std::min(row_bytes, n - done);
        std::memcpy(out + done, packed, part);
        done += part;
    }
    std::free(packed);
    std::free(logical);
    return static_cast<LONG>(n);
}

// ---- Icons ------------------------------------------------------------------

bool GdiIsIcon(HICON icon) { return icon && g_icons.count(icon) != 0; }

int GdiLiveIconCount() { return static_cast<int>(g_icons.size()); }

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bits_per_pixel,
                 const void *and_bits, const void *xor_bits) {
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return nullptr;
    if (planes != 1 || !GdiSupportedDepth(bits_per_pixel) || !and_bits || !xor_bits) return nullptr;
    IconObject *icon = new (std::nothrow) IconObject;
    if (!icon) {
        GdiNoteOutOfMemory();
        return nullptr;
    }
    icon->width = width;
    icon->height = height;
    const size_t n = static_cast<size_t>(width) * height;
    // The image is decoded first, and its buffer also holds the decoded
    // mask for a moment; an icon too large for the memory left is refused.
    uint8_t *mask = static_cast<uint8_t *>(std::malloc(n));
    uint32_t *image = static_cast<uint32_t *>(std::malloc(n * sizeof(uint32_t)));
    if (!mask || !image) {
        std::free(mask);
        std::free(image);
        delete icon;
        GdiNoteOutOfMemory();
        return nullptr;
    }
    GdiDecodeBits(width, height, 1, and_bits, image, width);
    for (size_t i = 0; i < n; ++i) mask[i] = image[i] ? 1 : 0;
    GdiDecodeBits(width, height, bits_per_pixel, xor_bits, image, width);
    icon->mask = mask;
    icon->image = image;
    if (!GdiWithoutThrow(false, [icon] { return g_icons.insert(icon).second; })) {
        std::free(mask);
        std::free(image);
        delete icon;
        return nullptr;
    }
    GdiCountCreated();
    return icon;
}

BOOL DestroyIcon(HICON icon) {
    if (!GdiIsIcon(icon)) return FALSE;
    g_icons.erase(icon);
    std::free(icon->mask);
    std::free(icon->image);
    delete icon;
    GdiCountDeleted();
    return TRUE;
}
