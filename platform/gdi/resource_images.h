// Icons and bitmaps of the program's resources, kept as text pixel maps:
// the decoder from the text to the bits that CreateIcon and CreateBitmap
// take. LoadIcon and LoadBitmap (user/resource_pictures.cpp) use it.
//
// A pixel map is text: lines starting with '#' are comments; the first
// other line is "pixmap WIDTH HEIGHT"; then HEIGHT rows of WIDTH letters,
// one a pixel, from the top. The letters name the standard 16-colour
// palette, and '.' a transparent pixel (black in a bitmap):
//
//     k 0 black        r 1 dark red      g 2 dark green    y 3 dark yellow
//     b 4 dark blue    m 5 dark magenta  c 6 dark cyan     s 7 light grey
//     d 8 dark grey    R 9 red           G 10 green        Y 11 yellow
//     B 12 blue        M 13 magenta      C 14 cyan         W 15 white
#ifndef ZENARA_PLATFORM_RESOURCE_IMAGES_H
#define ZENARA_PLATFORM_RESOURCE_IMAGES_H

#include <cstddef>
#include <cstdint>

constexpr int PIXEL_MAP_MAX_SIDE = 64;  // pixels
constexpr int8_t PIXEL_TRANSPARENT = -1;

struct PixelMap {
    int width;
    int height;
    int8_t pixels[PIXEL_MAP_MAX_SIDE * PIXEL_MAP_MAX_SIDE];  // palette index 0-15 or
                                                             // PIXEL_TRANSPARENT, row by row
};

// Decodes the text (size bytes, not necessarily zero-ended) into *map.
// Returns false, with a reason in *error when error is not nullptr, when
// the text is not a pixel map: no header, a side out of 1-64, a row of the
// wrong length, an unknown letter, too few or too many rows.
bool DecodePixelMap(const char *text, size_t size, PixelMap *map, const char **error);

// Bytes of a row of packed bits, rows padded to 16 bits as the GDI wants.
int PixelMapRowBytes(int width, int bits_per_pixel);

// The AND mask (1 bit a pixel, 1 = background shows: the transparent
// pixels) and the colour image (4 bits a pixel, high nibble leftmost;
// transparent pixels black) of an icon. and_mask holds
// PixelMapRowBytes(width, 1) x height bytes, colour
// PixelMapRowBytes(width, 4) x height.
void PixelMapIconBits(const PixelMap *map, uint8_t *and_mask, uint8_t *colour);

#endif
