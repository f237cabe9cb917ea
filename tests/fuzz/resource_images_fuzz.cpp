// Fuzz target: the pixel-map decoder of icons and bitmaps over any bytes
// (not zero-ended), and the icon bits made from what it accepts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi.h"
#include "resource_images.h"

// The GDI is not part of this target: LoadIcon and LoadBitmap, which the
// decoder's file also holds, are never called here.
__attribute__((weak)) HICON CreateIcon(HINSTANCE, int, int, BYTE, BYTE, const void *,
                                       const void *) {
    std::abort();
}
__attribute__((weak)) HBITMAP CreateBitmap(int, int, UINT, UINT, const void *) { std::abort(); }
__attribute__((weak)) void GdiNoteOutOfMemory() { std::abort(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A copy of exactly the bytes, so that reading past them is caught.
    std::vector<char> text(data, data + size);
    PixelMap map;
    const char *error = nullptr;
    if (!DecodePixelMap(text.data(), text.size(), &map, &error)) {
        if (error == nullptr || error[0] == '\0') std::abort();
        return 0;
    }
    if (map.width < 1 || map.width > PIXEL_MAP_MAX_SIDE || map.height < 1 ||
        map.height > PIXEL_MAP_MAX_SIDE)
        std::abort();
    const int n = map.width * map.height;
    for (int i = 0; i < n; ++i)
        if (map.pixels[i] < PIXEL_TRANSPARENT || map.pixels[i] > 15) std::abort();
    // Buffers of exactly the documented sizes.
    const int mask_row = PixelMapRowBytes(map.width, 1),
              colour_row = PixelMapRowBytes(map.width, 4);
    std::vector<uint8_t> mask(static_cast<size_t>(mask_row) * map.height);
    std::vector<uint8_t> colour(static_cast<size_t>(colour_row) * map.height);
    PixelMapIconBits(&map, mask.data(), colour.data());
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            const int8_t p = map.pixels[y * map.width + x];
            const bool shows = (mask[y * mask_row + x / 8] >> (7 - x % 8)) & 1;
            const int index = (colour[y * colour_row + x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0f;
            if (shows != (p == PIXEL_TRANSPARENT)) std::abort();
            if (index != (p == PIXEL_TRANSPARENT ? 0 : p)) std::abort();
        }
    return 0;
}
