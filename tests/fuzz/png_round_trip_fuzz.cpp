// Fuzz target: pictures through the PNG writer and back through the tests'
// own decoder. The input gives the size (1 to 256 by 1 to 64), the format,
// the size of the bands the rows are compressed in, and the pixels (the
// input again and again); every picture must come back pixel for pixel.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform_test_hooks.h"
#include "png_decode.h"
#include "png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5) return 0;
    const int width = 1 + data[0];
    const int height = 1 + data[1] % 64;
    const cairo_format_t format = data[2] % 2 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    PngFileLeastBandBytes(data[3] == 0 ? 0 : static_cast<size_t>(data[3]) * 16);
    const uint8_t *pixels = data + 4;
    const size_t count = size - 4;
    cairo_surface_t *picture = cairo_image_surface_create(format, width, height);
    cairo_surface_flush(picture);
    unsigned char *bytes = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    std::vector<uint32_t> want;
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(bytes + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = 0;
            for (int i = 0; i < 4; ++i) p = p << 8 | pixels[at++ % count];
            if (format == CAIRO_FORMAT_ARGB32) p |= 0xFF000000u;  // opaque: as the saver draws
            row[x] = p;
            want.push_back(p & 0xFFFFFF);
        }
    }
    cairo_surface_mark_dirty(picture);
    std::string png;
    const bool encoded = EncodePng(picture, &png);
    cairo_surface_destroy(picture);
    PngFileLeastBandBytes(0);
    if (!encoded) std::abort();
    const DecodedPng back = DecodePng(png);
    if (!back.error.empty() || back.width != width || back.height != height || back.pixels != want)
        std::abort();
    return 0;
}
