// The text pixel maps of icons and bitmaps, decoded into packed bits.
#include "resource_images.h"

#include <cstring>

namespace {

// The letters of the standard 16-colour palette, in palette order.
const char kPaletteLetters[] = "krgybmcsdRGYBMCW";

int8_t PaletteIndex(char letter) {
    if (letter == '.') return PIXEL_TRANSPARENT;
    // strchr also finds the string's closing zero, so a zero byte in a row is turned away first;
    // otherwise it would decode as index 16.
    const char *at = letter == '\0' ? nullptr : std::strchr(kPaletteLetters, letter);
    // -2 lies below PIXEL_TRANSPARENT (-1), so the one comparison in DecodePixelMap tells an
    // unknown letter from a transparent pixel.
    return at == nullptr ? -2 : static_cast<int8_t>(at - kPaletteLetters);
}

// The next line of the text, without its end (LF or CR LF).
bool NextLine(const char *text, size_t size, size_t *at, const char **line, size_t *length) {
    if (*at >= size) return false;
    const char *start = text + *at;
    const void *lf = std::memchr(start, '\n', size - *at);
    size_t n =
        lf == nullptr ? size - *at : static_cast<size_t>(static_cast<const char *>(lf) - start);
    *at += lf == nullptr ? n : n + 1;
    // One CR is dropped here, also from a last line that has no LF, so that row lengths compare
    // equal for both line ends.
    if (n > 0 && start[n - 1] == '\r') --n;
    *line = start;
    *length = n;
    return true;
}

bool Fail(const char **error, const char *why) {
    if (error != nullptr) *error = why;
    return false;
}

// A decimal number of at most three digits at *p; advances *p.
bool SmallNumber(const char **p, const char *end, int *value) {
    int v = 0, digits = 0;
    while (*p < end && **p >= '0' && **p <= '9' && digits < 3) {
        v = v * 10 + (**p - '0');
        ++*p;
        ++digits;
    }
    *value = v;
    // Stopping after three digits keeps v at 999 or less; a fourth digit still standing at *p
    // makes the number fail, so "1000" is refused and not read as 100.
    return digits > 0 && (*p == end || **p < '0' || **p > '9');
}

}  // namespace

// *map is filled while the text is read, so after a false return it may hold a new size and some
// of the rows.
bool DecodePixelMap(const char *text, size_t size, PixelMap *map, const char **error) {
    if (text == nullptr) return Fail(error, "no text");
    size_t at = 0;
    const char *line;
    size_t length;
    bool header = false;
    int row = 0;
    while (NextLine(text, size, &at, &line, &length)) {
        // Comments are skipped before anything else is checked, so they may also stand between the
        // rows; '#' is no palette letter, so no picture row is lost.
        if (length > 0 && line[0] == '#') continue;
        if (!header) {
            if (length == 0) continue;
            static const char kHeader[] = "pixmap ";
            const size_t header_length = sizeof kHeader - 1;
            if (length < header_length || std::memcmp(line, kHeader, header_length) != 0)
                return Fail(error, "no \"pixmap WIDTH HEIGHT\" line");
            const char *p = line + header_length;
            const char *end = line + length;
            if (!SmallNumber(&p, end, &map->width) || p == end || *p != ' ')
                return Fail(error, "bad width");
            ++p;
            if (!SmallNumber(&p, end, &map->height) || p != end) return Fail(error, "bad height");
            // The sides are checked before a row is stored: pixels has room for 64 x 64, and the
            // loops below trust width and height to stay inside it.
            if (map->width < 1 || map->width > PIXEL_MAP_MAX_SIDE || map->height < 1 ||
                map->height > PIXEL_MAP_MAX_SIDE)
                return Fail(error, "side out of 1-64");
            header = true;
            continue;
        }
        // This comes before the length check, so that blank lines after the last row pass while a
        // blank line among the rows is a row of the wrong length.
        if (row == map->height) {
            if (length == 0) continue;  // blank lines after the picture
            return Fail(error, "too many rows");
        }
        if (length != static_cast<size_t>(map->width))
            return Fail(error, "row of the wrong length");
        for (int x = 0; x < map->width; ++x) {
            const int8_t index = PaletteIndex(line[x]);
            if (index < PIXEL_TRANSPARENT) return Fail(error, "unknown colour letter");
            map->pixels[row * map->width + x] = index;
        }
        ++row;
    }
    if (!header) return Fail(error, "no \"pixmap WIDTH HEIGHT\" line");
    if (row != map->height) return Fail(error, "too few rows");
    return true;
}

int PixelMapRowBytes(int width, int bits_per_pixel) {
    // Rounds the bits up to whole 16-bit words, two bytes each: 17 pixels of 1 bit give (17 + 15)
    // / 16 * 2 = 4 bytes, and of 4 bits (68 + 15) / 16 * 2 = 10.
    return (width * bits_per_pixel + 15) / 16 * 2;
}

void PixelMapIconBits(const PixelMap *map, uint8_t *and_mask, uint8_t *colour) {
    const int mask_row = PixelMapRowBytes(map->width, 1);
    const int colour_row = PixelMapRowBytes(map->width, 4);
    std::memset(and_mask, 0, static_cast<size_t>(mask_row) * map->height);
    std::memset(colour, 0, static_cast<size_t>(colour_row) * map->height);
    for (int y = 0; y < map->height; ++y) {
        for (int x = 0; x < map->width; ++x) {
            const int8_t index = map->pixels[y * map->width + x];
            if (index == PIXEL_TRANSPARENT) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
                // The colour nibble keeps the zero (black) from the memset.
                and_mask[y * mask_row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                continue;
            }
            // An even x takes the high nibble: index 9 at x = 4 gives 0x90 in byte 2, and at x = 5
            // gives 0x09 in the same byte. OR keeps the neighbour's nibble.
            colour[y * colour_row + x / 2] |= static_cast<uint8_t>(index << (x % 2 == 0 ? 4 : 0));
        }
    }
}
