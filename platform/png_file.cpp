// The PNG writer: the backing image as 8-bit RGB, each row unfiltered and
// the whole compressed by zlib's run-length strategy at level 1. The map is
// mostly black with thin lines, dots and text; on such pictures this writes
// several times faster than the default level with adaptive filters, and
// the files stay small (tens of kilobytes at 1920x1080).
#include "png_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kLevel = 1;              // fastest zlib level
constexpr int kStrategy = Z_RLE;       // matches of the byte before only
constexpr int kWindowBits = 15;        // the largest window: what PNG allows
constexpr int kMemoryLevel = 8;        // zlib's default
constexpr int kOutputBlock = 1 << 16;  // bytes handed to zlib at a time
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kColourRgb = 2;  // IHDR colour type: truecolour
constexpr unsigned char kFilterNone = 0;

void PutBigEndian(std::string *out, uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out->append(bytes, 4);
}

// Appends one chunk: length, type, data, CRC of type and data.
void PutChunk(std::string *out, const char type[4], const unsigned char *data, size_t size) {
    PutBigEndian(out, static_cast<uint32_t>(size));
    out->append(type, 4);
    if (size > 0) out->append(reinterpret_cast<const char *>(data), size);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(type), 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    PutBigEndian(out, static_cast<uint32_t>(crc));
}

// Cairo keeps a pixel as one native 32-bit word, alpha or padding on top.
void RowToRgb(const uint32_t *pixels, int width, unsigned char *rgb) {
    for (int x = 0; x < width; ++x) {
        const uint32_t p = pixels[x];
        rgb[0] = static_cast<unsigned char>(p >> 16);
        rgb[1] = static_cast<unsigned char>(p >> 8);
        rgb[2] = static_cast<unsigned char>(p);
        rgb += 3;
    }
}

// Writes all of size bytes; false with errno set when the system refuses.
bool WriteAll(int fd, const char *data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string SystemError(int code) { return std::strerror(code); }

// Writes the bytes to a path that is not a regular file (a pipe, a device).
bool WriteInPlace(const char *path, const std::string &png, std::string *error) {
    const int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        *error = SystemError(errno);
        return false;
    }
    if (!WriteAll(fd, png.data(), png.size())) {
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

// The mode a new file gets: the old file's, else what the umask leaves.
mode_t NewFileMode(const struct stat *old, bool exists) {
    if (exists) return old->st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool EncodePng(cairo_surface_t *surface, std::string *png) {
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    if (data == nullptr || width < 1 || height < 1) return false;

    png->clear();
    png->append(reinterpret_cast<const char *>(kSignature), sizeof kSignature);
    unsigned char header[13] = {};
    const uint32_t size[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b)
            header[i * 4 + b] = static_cast<unsigned char>(size[i] >> (24 - 8 * b));
    header[8] = 8;  // bits per sample
    header[9] = kColourRgb;
    PutChunk(png, "IHDR", header, sizeof header);

    z_stream z = {};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, kStrategy) != Z_OK)
        return false;
    const size_t row_bytes = 1 + static_cast<size_t>(width) * 3;
    std::vector<unsigned char> row(row_bytes);
    std::vector<unsigned char> compressed;
    std::vector<unsigned char> block(kOutputBlock);
    bool ok = true;
    row[0] = kFilterNone;
    for (int y = 0; y < height && ok; ++y) {
        RowToRgb(reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride), width,
                 row.data() + 1);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row_bytes);
        const int flush = y == height - 1 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = block.data();
            z.avail_out = kOutputBlock;
            const int status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            compressed.insert(compressed.end(), block.data(),
                              block.data() + (kOutputBlock - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    if (!ok) return false;
    PutChunk(png, "IDAT", compressed.data(), compressed.size());
    PutChunk(png, "IEND", nullptr, 0);
    return true;
}

bool WritePngFile(cairo_surface_t *surface, const char *path, std::string *error) {
    std::string png;
    if (!EncodePng(surface, &png)) {
        *error = "the picture cannot be encoded";
        return false;
    }
    // A link names the file to replace; the link itself stays.
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat old = {};
    const bool exists = stat(path, &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return WriteInPlace(path, png, error);
    if (exists && realpath(path, resolved) != nullptr) target = resolved;

    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    std::string temporary = folder + ".zenaview-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *error = SystemError(errno);
        return false;
    }
    int failure = 0;
    if (fchmod(fd, NewFileMode(&old, exists)) != 0 || !WriteAll(fd, png.data(), png.size()))
        failure = errno;
    if (close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (failure != 0) {
        unlink(temporary.c_str());
        *error = SystemError(failure);
        return false;
    }
    return true;
}
