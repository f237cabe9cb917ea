// The PNG writer: the backing image as 8-bit RGB rows without filters, in
// a zlib stream of one deflate block with the fixed codes, coded here
// rather than by zlib's general matcher. The map is mostly black with thin
// lines, dots and text, so the coder looks for two things only: runs of
// zero bytes (black pixels, with the rows' filter bytes between them),
// copied from one byte back, and runs of one colour, copied from one pixel
// back; everything else is literal bytes. Black is counted a pair of
// pixels at a time and its checksum added in one step, so a 1920x1080 map
// is written in about a millisecond here, where zlib's fastest level with
// its run-length strategy takes ten times as long and the default level
// with adaptive filters (what Cairo writes) some fifty times; the files
// are larger (about 60 KB at 1920x1080, where those write 15 to 20 KB).
// zlib supplies the checksums.
#include "png_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "file_replace.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kColourRgb = 2;  // IHDR colour type: truecolour
constexpr unsigned char kFilterNone = 0;
constexpr unsigned char kZlibHeader[2] = {0x78, 0x01};  // deflate, 32 KiB window
constexpr int kMinMatch = 3;                            // bytes, the shortest deflate copy
constexpr int kMaxMatch = 258;                          // bytes, the longest
constexpr uint32_t kRgbMask = 0xFFFFFF;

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

// A fixed-code symbol ready to be written: its bits, first bit lowest.
struct Code {
    uint32_t bits;
    int count;
};

uint32_t Reversed(uint32_t code, int count) {
    uint32_t r = 0;
    for (int i = 0; i < count; ++i) r |= ((code >> i) & 1u) << (count - 1 - i);
    return r;
}

// The fixed literal/length code of a symbol 0..287.
Code FixedCode(int symbol) {
    if (symbol < 144) return {Reversed(0x30 + symbol, 8), 8};
    if (symbol < 256) return {Reversed(0x190 + symbol - 144, 9), 9};
    if (symbol < 280) return {Reversed(symbol - 256, 7), 7};
    return {Reversed(0xC0 + symbol - 280, 8), 8};
}

// Deflate's length symbols 257..285: shortest length and extra bits.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

struct CodeTables {
    Code literal[256];
    Code end;
    Code copy[kMaxMatch + 1];   // length symbol and its extra bits, by length
    Code one_back, pixel_back;  // distance codes of 1 and 3 bytes
};

CodeTables MakeCodeTables() {
    CodeTables t = {};
    for (int i = 0; i < 256; ++i) t.literal[i] = FixedCode(i);
    t.end = FixedCode(256);
    for (int i = 0; i < 29; ++i) {
        const int last = i == 28 ? kMaxMatch : kLengthBase[i + 1] - 1;
        for (int length = kLengthBase[i]; length <= last && length <= kMaxMatch; ++length) {
            const Code symbol = FixedCode(257 + i);
            const uint32_t extra = static_cast<uint32_t>(length - kLengthBase[i]);
            t.copy[length] = {symbol.bits | (extra << symbol.count),
                              symbol.count + kLengthExtra[i]};
        }
    }
    t.one_back = {Reversed(0, 5), 5};
    t.pixel_back = {Reversed(2, 5), 5};
    return t;
}

const CodeTables &Tables() {
    static const CodeTables tables = MakeCodeTables();
    return tables;
}

// The deflate stream being written, with the Adler-32 of what it stands for.
struct DeflateWriter {
    std::string *out;
    uint64_t pending = 0;  // bits not yet stored, first bit lowest
    int pending_count = 0;
    uLong adler = adler32(0L, nullptr, 0);
    unsigned char literals[64];  // bytes written literally, not yet summed
    int literal_count = 0;
    int64_t zeros = 0;           // zero bytes not yet written
    bool last_was_zero = false;  // the byte before the next is 0
};

void Put(DeflateWriter *w, Code code) {
    w->pending |= static_cast<uint64_t>(code.bits) << w->pending_count;
    w->pending_count += code.count;
    if (w->pending_count >= 32) {
        const char bytes[4] = {static_cast<char>(w->pending), static_cast<char>(w->pending >> 8),
                               static_cast<char>(w->pending >> 16),
                               static_cast<char>(w->pending >> 24)};
        w->out->append(bytes, 4);
        w->pending >>= 32;
        w->pending_count -= 32;
    }
}

void SumLiterals(DeflateWriter *w) {
    if (w->literal_count == 0) return;
    w->adler = adler32(w->adler, w->literals, static_cast<uInt>(w->literal_count));
    w->literal_count = 0;
}

// Adds a byte of the picture to the checksum.
void Sum(DeflateWriter *w, unsigned char byte) {
    if (w->literal_count == static_cast<int>(sizeof w->literals)) SumLiterals(w);
    w->literals[w->literal_count++] = byte;
}

void PutLiteral(DeflateWriter *w, unsigned char byte) {
    Put(w, Tables().literal[byte]);
    Sum(w, byte);
}

// Copies of length bytes from distance bytes back, as many as it takes;
// returns the bytes left over (fewer than a copy can hold, only when
// length itself is that short).
int64_t PutCopies(DeflateWriter *w, int64_t length, Code distance) {
    while (length >= kMinMatch) {
        int64_t n = length < kMaxMatch ? length : kMaxMatch;
        if (length - n > 0 && length - n < kMinMatch) n -= kMinMatch;  // leave a whole copy
        Put(w, Tables().copy[n]);
        Put(w, distance);
        length -= n;
    }
    return length;
}

// Writes the zero bytes counted so far.
void FlushZeros(DeflateWriter *w) {
    int64_t n = w->zeros;
    if (n == 0) return;
    w->zeros = 0;
    SumLiterals(w);
    // Adler-32 of n zero bytes is a = 1, b = n (mod 65521).
    const uLong zeros_adler = ((static_cast<uLong>(n % 65521)) << 16) | 1;
    w->adler = adler32_combine(w->adler, zeros_adler, static_cast<z_off_t>(n));
    if (!w->last_was_zero) {
        Put(w, Tables().literal[0]);
        --n;
    }
    for (int64_t left = PutCopies(w, n, Tables().one_back); left > 0; --left)
        Put(w, Tables().literal[0]);
    w->last_was_zero = true;
}

// Codes one row of pixels (its filter byte first).
void PutRow(DeflateWriter *w, const uint32_t *pixels, int width) {
    ++w->zeros;  // the filter byte
    int x = 0;
    while (x < width) {
        if ((pixels[x] & kRgbMask) == 0) {
            int end = x + 1;
            while (end + 1 < width && ((pixels[end] | pixels[end + 1]) & kRgbMask) == 0) end += 2;
            while (end < width && (pixels[end] & kRgbMask) == 0) ++end;
            w->zeros += 3 * static_cast<int64_t>(end - x);
            x = end;
            continue;
        }
        FlushZeros(w);
        const uint32_t p = pixels[x] & kRgbMask;
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        for (unsigned char byte : rgb) PutLiteral(w, byte);
        int end = x + 1;
        while (end < width && (pixels[end] & kRgbMask) == p) ++end;
        const int repeats = end - x - 1;
        if (repeats > 0) {
            PutCopies(w, 3 * static_cast<int64_t>(repeats), Tables().pixel_back);
            for (int i = 0; i < repeats; ++i)
                for (unsigned char byte : rgb) Sum(w, byte);
        }
        w->last_was_zero = rgb[2] == 0;
        x = end;
    }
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

// The encoding itself; the allocation of the growing text may fail.
bool EncodeImage(cairo_surface_t *surface, std::string *png) {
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

    std::string stream(reinterpret_cast<const char *>(kZlibHeader), sizeof kZlibHeader);
    DeflateWriter w;
    w.out = &stream;
    Put(&w, Code{0x3, 3});  // the final block, fixed codes
    for (int y = 0; y < height; ++y)
        PutRow(&w, reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride),
               width);
    FlushZeros(&w);
    SumLiterals(&w);
    Put(&w, Tables().end);
    while (w.pending_count > 0) {
        stream.push_back(static_cast<char>(w.pending));
        w.pending >>= 8;
        w.pending_count -= 8;
    }
    PutBigEndian(&stream, static_cast<uint32_t>(w.adler));
    PutChunk(png, "IDAT", reinterpret_cast<const unsigned char *>(stream.data()), stream.size());
    PutChunk(png, "IEND", nullptr, 0);
    return true;
}

}  // namespace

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
