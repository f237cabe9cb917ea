// The PNG writer: the backing image as 8-bit RGB rows without filters,
// compressed by zlib with its run-length strategy at its fastest level
// (the map is mostly black with thin lines, dots and text), in chunks that
// libpng writes. The rows are compressed in bands on a few threads at
// once: each band is a piece of raw deflate data ended by a full flush, so
// the pieces one after another are one zlib stream, whose checksum is the
// bands' checksums combined. A 1920x1080 map is then written in a few
// milliseconds, where one thread takes about ten and the default level
// with adaptive filters (what Cairo writes) some fifty. Of an image that
// the GDI knows to be black (the renderer's screen) nothing is read: its
// rows are black but for the copy that waits on it, read from its source.
#include "png_file.h"

#include <errno.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "file_replace.h"
#include "gdi_internal.h"
#include "platform_test_hooks.h"

namespace {

constexpr int kMostBands = 8;                           // threads of compression at once
constexpr size_t kLeastBandBytes = 512 * 1024;          // of rows: smaller ones go in one band
constexpr size_t kOutputStep = 64 * 1024;               // bytes: how the compressed text grows
constexpr unsigned char kZlibHeader[2] = {0x78, 0x01};  // deflate, 32 KiB window, fastest

// The least bytes of rows a band holds (a test may make it smaller).
size_t g_least_band_bytes = kLeastBandBytes;

struct Image {
    const unsigned char *data;
    int width, height, stride;
    GdiImageLayout layout;  // what the GDI knows of it (black, a copy that waits)
};

// The first count pixels as 8-bit RGB. A pixel is one 32-bit word,
// 0xAARRGGBB, whatever the byte order.
void ToRgb(const uint32_t *pixels, int count, unsigned char *at) {
    for (int x = 0; x < count; ++x) {
        const uint32_t p = pixels[x];
        *at++ = static_cast<unsigned char>(p >> 16);
        *at++ = static_cast<unsigned char>(p >> 8);
        *at++ = static_cast<unsigned char>(p);
    }
}

// One row of the picture as 8-bit RGB.
void RgbRow(const Image &image, int y, unsigned char *at) {
    const GdiImageLayout &l = image.layout;
    if (!l.black) {
        ToRgb(
            reinterpret_cast<const uint32_t *>(image.data + static_cast<size_t>(y) * image.stride),
            image.width, at);
        return;
    }
    std::memset(at, 0, 3 * static_cast<size_t>(image.width));
    const cairo_rectangle_int_t &c = l.copy_to;
    if (l.copy != nullptr && y >= c.y && y < c.y + c.height)
        ToRgb(l.copy + static_cast<size_t>(y - c.y) * l.copy_stride, c.width,
              at + 3 * static_cast<size_t>(c.x));
}

// One band of rows, compressed.
struct Band {
    int first, end;        // its rows
    std::string deflated;  // raw deflate data, ended by a full flush (the last: the end)
    uLong adler = 1;       // of its rows as the stream holds them
    size_t bytes = 0;      // of those rows
    bool ok = false;
    bool out_of_memory = false;
};

// The rows of one band as 8-bit RGB after a filter byte of 0 (none),
// through raw deflate.
void CompressBand(const Image &image, bool last, Band *band) {
    try {
        z_stream z = {};
        if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK) {
            band->out_of_memory = true;
            return;
        }
        std::vector<unsigned char> row(1 + 3 * static_cast<size_t>(image.width));
        std::vector<unsigned char> out(kOutputStep);
        bool ok = true;
        for (int y = band->first; y < band->end && ok; ++y) {
            RgbRow(image, y, row.data() + 1);
            band->adler = adler32(band->adler, row.data(), static_cast<uInt>(row.size()));
            band->bytes += row.size();
            const bool band_end = y + 1 == band->end;
            const int flush = !band_end ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH;
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                const int status = deflate(&z, flush);
                ok = status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
                band->deflated.append(reinterpret_cast<const char *>(out.data()),
                                      out.size() - z.avail_out);
            } while (ok && (z.avail_in > 0 || z.avail_out == 0));
        }
        deflateEnd(&z);
        band->ok = ok;
    } catch (const std::bad_alloc &) {
        band->out_of_memory = true;
    }
}

// The zlib stream of every row: the bands compressed at once, each on a
// thread of its own (on this one when no thread can be had).
bool CompressRows(const Image &image, std::string *stream) {
    const size_t row_bytes = 1 + 3 * static_cast<size_t>(image.width);
    const size_t all = row_bytes * static_cast<size_t>(image.height);
    const int count = static_cast<int>(
        std::clamp<size_t>(std::min<size_t>(all / g_least_band_bytes,
                                            std::max(1u, std::thread::hardware_concurrency())),
                           1, std::min(kMostBands, image.height)));
    std::vector<Band> bands(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[static_cast<size_t>(i)].first = image.height * i / count;
        bands[static_cast<size_t>(i)].end = image.height * (i + 1) / count;
    }
    std::vector<std::thread> threads;
    for (int i = 1; i < count; ++i) {
        try {
            threads.emplace_back(CompressBand, std::cref(image), i + 1 == count,
                                 &bands[static_cast<size_t>(i)]);
        } catch (const std::system_error &) {
            CompressBand(image, i + 1 == count, &bands[static_cast<size_t>(i)]);
        }
    }
    CompressBand(image, count == 1, &bands[0]);
    for (std::thread &t : threads) t.join();

    stream->assign(reinterpret_cast<const char *>(kZlibHeader), sizeof kZlibHeader);
    uLong adler = 1;
    for (const Band &band : bands) {
        if (band.out_of_memory) throw std::bad_alloc();
        if (!band.ok) return false;
        stream->append(band.deflated);
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.bytes));
    }
    const unsigned char sum[4] = {
        static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
        static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
    stream->append(reinterpret_cast<const char *>(sum), sizeof sum);
    return true;
}

// What libpng's writer hands its bytes to: the text they grow, and whether
// memory ran out (libpng is C: an exception must not cross it).
struct PngSink {
    std::string *out;
    bool out_of_memory;
};

void PutBytes(png_structp png, png_bytep data, size_t size) {
    auto *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    try {
        sink->out->append(reinterpret_cast<const char *>(data), size);
    } catch (const std::bad_alloc &) {
        sink->out_of_memory = true;
        png_error(png, "out of memory");
    }
}

void NoFlush(png_structp) {}

// libpng's warnings (none are expected for what we write) stay quiet.
void NoWarning(png_structp, png_const_charp) {}

// The chunks: the header, the compressed rows, the end. This function holds
// nothing that a long jump out of libpng would skip the destructor of.
bool WriteChunks(png_structp png, png_infop info, const Image &image, const std::string &stream) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"),
                    reinterpret_cast<png_const_bytep>(stream.data()), stream.size());
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

// The encoding itself; the allocations may fail.
bool EncodeImage(cairo_surface_t *surface, std::string *out) {
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    cairo_surface_flush(surface);
    Image image{cairo_image_surface_get_data(surface),
                cairo_image_surface_get_width(surface),
                cairo_image_surface_get_height(surface),
                cairo_image_surface_get_stride(surface),
                {}};
    GdiImageLayoutOf(surface, &image.layout);
    if (image.data == nullptr || image.width < 1 || image.height < 1) return false;
    std::string stream;
    if (!CompressRows(image, &stream)) return false;

    out->clear();
    PngSink sink{out, false};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, NoWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &sink, PutBytes, NoFlush);
        ok = WriteChunks(png, info, image, stream);
    }
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    if (!ok && (sink.out_of_memory || png == nullptr || info == nullptr)) throw std::bad_alloc();
    return ok;
}

std::string SystemError(int code) { return std::strerror(code); }

// Writes the bytes to a path that is not a regular file (a pipe, a device).
bool WriteInPlace(const char *path, const std::string &png, std::string *error) {
    const int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        *error = SystemError(errno);
        return false;
    }
    if (!WriteAllBytes(fd, png)) {
        *error = SystemError(errno);
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        *error = SystemError(errno);
        return false;
    }
    return true;
}

}  // namespace

void PngFileLeastBandBytes(size_t bytes) {
    g_least_band_bytes = bytes > 0 ? bytes : kLeastBandBytes;
}

// Memory running out while the picture is encoded is a failure like any
// other: nothing of it escapes.
bool EncodePng(cairo_surface_t *surface, std::string *png) {
    try {
        return EncodeImage(surface, png);
    } catch (const std::bad_alloc &) {
        std::string().swap(*png);
        return false;
    }
}

bool WritePngFile(cairo_surface_t *surface, const char *path, std::string *error) {
    std::string png;
    if (!EncodePng(surface, &png)) {
        // A picture of ours that cannot be encoded only lacked the memory.
        const bool picture = surface != nullptr &&
                             cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
                             cairo_image_surface_get_data(surface) != nullptr;
        *error =
            picture ? "not enough memory to encode the picture" : "the picture cannot be encoded";
        return false;
    }
    // A pipe or a device at the name (or a link to one, which the kernel's
    // rules for links let us follow or not) takes the bytes in place.
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return WriteInPlace(path, png, error);
    // Anything else is replaced whole: a link there itself, never the file
    // it names, so that a link another user left cannot turn the write
    // onto a file of theirs or ours.
    if (!ReplaceFileWhole(path, png, ReplacementMode(path))) {
        *error = SystemError(errno);
        return false;
    }
    return true;
}
