// A PNG decoder of the tests' own, independent of the writer and of
// libpng, for the 8-bit RGB pictures without filters that the PNG writer
// makes (tests and the round-trip fuzz target).
#ifndef ZENARA_TESTS_PNG_DECODE_H
#define ZENARA_TESTS_PNG_DECODE_H

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// The signature, each chunk's CRC, the header, the rows inflated by zlib with
// their filter bytes. Returns the pixels as 0xRRGGBB, or why it failed.
struct DecodedPng {
    // Empty on success. After a failure the other fields hold their defaults, as PngFailed starts
    // from a fresh object.
    std::string error;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

inline DecodedPng PngFailed(const std::string &why) {
    DecodedPng d;
    d.error = why;
    return d;
}

// The caller must have checked that four bytes exist at this offset. Each goes through unsigned
// char first, since a signed char of 0x89 would widen to 0xFFFFFF89 and spoil the higher bytes.
inline uint32_t PngBigEndian(const std::string &s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

inline DecodedPng DecodePng(const std::string &png) {
    DecodedPng d;
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return PngFailed("signature");
    std::string idat;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        // Twelve bytes are the smallest chunk: length, type and CRC of four bytes each, with no
        // data.
        if (at + 12 > png.size()) return PngFailed("a chunk runs past the end");
        const uint32_t length = PngBigEndian(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (at + 12 + length > png.size()) return PngFailed("chunk " + type + " runs past the end");
        const auto *bytes = reinterpret_cast<const Bytef *>(png.data() + at + 4);
        // The CRC covers the type and the data but not the length field, hence the start at the
        // type and the four extra bytes.
        if (crc32(0, bytes, 4 + length) != PngBigEndian(png, at + 8 + length))
            return PngFailed("the CRC of " + type);
        const std::string body = png.substr(at + 8, length);
        if (type == "IHDR") {
            d.width = static_cast<int>(PngBigEndian(body, 0));
            d.height = static_cast<int>(PngBigEndian(body, 4));
            // The explicit size of 5 keeps the zero bytes, at which a plain literal would stop.
            if (body.substr(8) != std::string("\x08\x02\x00\x00\x00", 5)) return PngFailed("IHDR");
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so they are joined before
            // inflating.
            idat += body;
        } else if (type == "IEND") {
            ended = true;
            if (at + 12 != png.size()) return PngFailed("bytes after IEND");
        }
        at += 12 + length;
    }
    const size_t row = 1 + 3 * static_cast<size_t>(d.width);
    // For 2x2 pixels a row is 7 bytes and the buffer 15: a stream of 15 bytes fills the spare one
    // and fails the size check below, and a longer one never reaches Z_STREAM_END.
    std::string rows(row * static_cast<size_t>(d.height) + 1, '\0');  // one more: nothing more
    z_stream z = {};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef *>(idat.data());
    z.avail_in = static_cast<uInt>(idat.size());
    z.next_out = reinterpret_cast<Bytef *>(rows.data());
    z.avail_out = static_cast<uInt>(rows.size());
    const int status = inflate(&z, Z_FINISH);
    const size_t out = z.total_out;
    const bool whole = z.avail_in == 0;
    // Released before the checks, so that no early return leaks the zlib state.
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        return PngFailed("the zlib stream (" + std::to_string(status) + ")");
    if (!whole) return PngFailed("bytes after the zlib stream");
    if (out != rows.size() - 1) return PngFailed("the rows hold " + std::to_string(out) + " bytes");
    for (int y = 0; y < d.height; ++y) {
        const size_t at = static_cast<size_t>(y) * row;
        // Filter type 0 leaves the samples as they are, so there is no prediction to undo.
        if (rows[at] != 0) return PngFailed("a filter on row " + std::to_string(y));
        for (int x = 0; x < d.width; ++x) {
            const auto *p = reinterpret_cast<const unsigned char *>(rows.data() + at + 1 + 3 * x);
            d.pixels.push_back(static_cast<uint32_t>(p[0]) << 16 |
                               static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    }
    return d;
}

#endif
