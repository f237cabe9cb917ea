// The PNG writer: pictures read back pixel for pixel through Cairo's own
// PNG reader and a decoder of the test's own, random ones among them; a
// replaced file keeps its mode and leaves no temporary file, a link is
// replaced and never followed; a file that cannot be written says why and
// keeps the old one.
#include <cairo.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform_test_hooks.h"
#include "png_decode.h"
#include "png_file.h"
#include "scratch_folder.h"

namespace {

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Fill { kSparseMap, kNoise, kBands, kOnePixel };

// Pictures like the map (black with thin lines and dots), noise that does
// not compress, and colour bands that do; alpha bytes are set to junk in
// RGB24 so that the writer must ignore them.
cairo_surface_t *Picture(Fill fill, int width, int height, cairo_format_t format) {
    cairo_surface_t *s = cairo_image_surface_create(format, width, height);
    cairo_surface_flush(s);
    unsigned char *data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            uint32_t rgb = 0;
            switch (fill) {
            case Fill::kSparseMap:
                if (x == y || x == width / 2 || (seed >> 20) % 97 == 0)
                    rgb = (seed >> 8) & 0xFFFFFF;
                break;
            case Fill::kNoise: rgb = seed >> 8; break;
            case Fill::kBands:
                rgb = static_cast<uint32_t>((x / 7) * 0x010203 + y * 0x030201);
                break;
            case Fill::kOnePixel: rgb = 0x123456; break;
            }
            const uint32_t top = format == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : (seed & 0xFF000000u);
            row[x] = top | (rgb & 0xFFFFFF);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

TEST(PngFile, ReadsBackPixelForPixel) {
    struct Case {
        const char *name;
        Fill fill;
        int width, height;
        cairo_format_t format;
    } cases[] = {
        {"map-like 1920x1080", Fill::kSparseMap, 1920, 1080, CAIRO_FORMAT_ARGB32},
        {"noise, odd width", Fill::kNoise, 257, 31, CAIRO_FORMAT_ARGB32},
        {"bands, RGB24 with junk padding", Fill::kBands, 300, 200, CAIRO_FORMAT_RGB24},
        {"one pixel", Fill::kOnePixel, 1, 1, CAIRO_FORMAT_ARGB32},
        {"one tall column", Fill::kNoise, 1, 700, CAIRO_FORMAT_RGB24},
    };
    ScratchFolder folder("png");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cairo_surface_t *picture = Picture(c.fill, c.width, c.height, c.format);
        const std::string path = folder.path + "/picture.png";
        std::string error;
        ASSERT_TRUE(WritePngFile(picture, path.c_str(), &error)) << error;
        cairo_surface_t *back = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
        // No alpha in the file: Cairo reads it as an opaque picture.
        EXPECT_EQ(cairo_image_surface_get_format(back), CAIRO_FORMAT_RGB24);
        ASSERT_EQ(cairo_image_surface_get_width(back), c.width);
        ASSERT_EQ(cairo_image_surface_get_height(back), c.height);
        const unsigned char *a = cairo_image_surface_get_data(picture);
        const unsigned char *b = cairo_image_surface_get_data(back);
        int differing = 0;
        for (int y = 0; y < c.height; ++y) {
            const auto *ra = reinterpret_cast<const uint32_t *>(
                a + static_cast<size_t>(y) * cairo_image_surface_get_stride(picture));
            const auto *rb = reinterpret_cast<const uint32_t *>(
                b + static_cast<size_t>(y) * cairo_image_surface_get_stride(back));
            for (int x = 0; x < c.width; ++x)
                if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF)) ++differing;
        }
        EXPECT_EQ(differing, 0);
        // The bytes in memory are the bytes of the file.
        std::string encoded;
        ASSERT_TRUE(EncodePng(picture, &encoded));
        EXPECT_EQ(encoded, ReadFile(path));
        cairo_surface_destroy(back);
        cairo_surface_destroy(picture);
    }
    EXPECT_EQ(folder.Entries(), 1) << "a temporary file was left behind";
}

// Pictures of random sizes and contents (noise, runs of one colour, black
// with dots, and all three in stripes), with junk in the bytes the file
// leaves out, compressed in one band or cut into many: each comes back
// pixel for pixel through the decoder above.
TEST(PngFile, RandomPicturesComeBackPixelForPixel) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 60; ++round) {
        const int width = 1 + static_cast<int>(random() % (round % 10 == 0 ? 900 : 120));
        const int height = 1 + static_cast<int>(random() % (round % 10 == 0 ? 700 : 90));
        const cairo_format_t format = random() % 2 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
        const int kind = static_cast<int>(random() % 4);
        cairo_surface_t *picture = cairo_image_surface_create(format, width, height);
        cairo_surface_flush(picture);
        unsigned char *data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        std::vector<uint32_t> want;
        uint32_t run_colour = 0;
        int run_left = 0;
        for (int y = 0; y < height; ++y) {
            auto *row = reinterpret_cast<uint32_t *>(data + static_cast<size_t>(y) * stride);
            const int stripe = kind == 3 ? (y / 7) % 3 : kind;
            for (int x = 0; x < width; ++x) {
                uint32_t rgb = 0;
                if (stripe == 0) {
                    rgb = random() & 0xFFFFFF;
                } else if (stripe == 1) {
                    if (run_left-- <= 0) {
                        run_colour = random() % 3 == 0 ? 0 : random() & 0xFFFFFF;
                        run_left = static_cast<int>(random() % 600);
                    }
                    rgb = run_colour;
                } else if (random() % 50 == 0) {
                    rgb = random() & 0xFFFFFF;
                }
                const uint32_t top = format == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : random() << 24;
                row[x] = top | rgb;
                want.push_back(rgb);
            }
        }
        cairo_surface_mark_dirty(picture);
        const size_t band_bytes = round % 3 == 0 ? 0 : 1 + random() % 20000;
        PngFileLeastBandBytes(band_bytes);
        std::string png;
        const bool encoded = EncodePng(picture, &png);
        PngFileLeastBandBytes(0);
        cairo_surface_destroy(picture);
        const std::string what = std::to_string(width) + "x" + std::to_string(height) + ", kind " +
                                 std::to_string(kind) + ", bands of " + std::to_string(band_bytes);
        ASSERT_TRUE(encoded) << what;
        const DecodedPng back = DecodePng(png);
        ASSERT_EQ(back.error, "") << what;
        ASSERT_EQ(back.width, width) << what;
        ASSERT_EQ(back.height, height) << what;
        ASSERT_TRUE(back.pixels == want) << what;
    }
}

TEST(PngFile, ReplacingKeepsTheModeOfTheUsersOwnFile) {
    ScratchFolder folder("png");
    const std::string old = folder.path + "/old.png";
    std::ofstream(old) << "old";
    chmod(old.c_str(), 0640);
    cairo_surface_t *picture = Picture(Fill::kBands, 40, 30, CAIRO_FORMAT_ARGB32);
    std::string error;
    ASSERT_TRUE(WritePngFile(picture, old.c_str(), &error)) << error;
    struct stat st = {};
    ASSERT_EQ(stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(old).substr(1, 3), "PNG");
    EXPECT_EQ(folder.Entries(), 1);
    cairo_surface_destroy(picture);
}

// A link at the name is replaced, as mv replaces it: the file it names
// (the user's own, another user's, or none) is never written, so a link
// planted in a shared folder cannot turn the write onto another file.
TEST(PngFile, ALinkIsReplacedNeverTheFileItNames) {
    ScratchFolder folder("png");
    const std::string real = folder.path + "/real.png";
    std::ofstream(real) << "old";
    chmod(real.c_str(), 0640);
    const bool other_user = geteuid() == 0 && chown(real.c_str(), 65534, 65534) == 0;
    // clang-format off
    const struct {
        const char *link;
        const char *names;
    } cases[] = {
        {"/link.png",     "real.png"},
        {"/dangling.png", "missing.png"},
    };
    // clang-format on
    cairo_surface_t *picture = Picture(Fill::kBands, 40, 30, CAIRO_FORMAT_ARGB32);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = folder.path + c.link;
        std::filesystem::create_symlink(c.names, link);
        std::string error;
        ASSERT_TRUE(WritePngFile(picture, link.c_str(), &error)) << error;
        EXPECT_FALSE(std::filesystem::is_symlink(link));
        EXPECT_EQ(ReadFile(link).substr(1, 3), "PNG");
    }
    EXPECT_EQ(ReadFile(real), "old");
    struct stat st = {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (other_user) {
        EXPECT_EQ(st.st_uid, 65534u);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/missing.png"));
    EXPECT_EQ(folder.Entries(), 3);
    cairo_surface_destroy(picture);
}

TEST(PngFile, FailureSaysWhyAndKeepsTheOldFile) {
    ScratchFolder folder("png");
    cairo_surface_t *picture = Picture(Fill::kSparseMap, 64, 64, CAIRO_FORMAT_ARGB32);
    const std::string old = folder.path + "/old.png";
    std::ofstream(old) << "old picture";
    struct Case {
        std::string path;
        const char *why;
    } cases[] = {
        {folder.path + "/missing/sky.png", "No such file or directory"},
        {old + "/sky.png", "Not a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(WritePngFile(picture, c.path.c_str(), &error));
        EXPECT_EQ(error, c.why);
    }
    EXPECT_EQ(ReadFile(old), "old picture");
    EXPECT_EQ(folder.Entries(), 1);
    cairo_surface_destroy(picture);
}

}  // namespace
