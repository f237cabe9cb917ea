// Icons and bitmaps kept as text pixel maps: the decoder, the packed bits
// it makes, and the program's pictures (star dots, deep-sky symbols, the
// Moon) as they are shipped.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "gdi.h"
#include "kernel.h"
#include "resource.h"
#include "resource_images.h"
#include "user.h"

namespace {

// Checks the picture resources from the text up: the decoder and its error reasons, the packing
// into mask and colour bits, the shipped pictures pixel by pixel, and finally the GDI objects
// loaded from them. Decode wraps DecodePixelMap for text written in a test, while Shipped finds,
// locks and decodes a resource of the program, and At reads one pixel of the map. Later tests
// compare those pixels with shapes worked out from small tables.
bool Decode(const std::string &text, PixelMap *map, const char **error = nullptr) {
    return DecodePixelMap(text.data(), text.size(), map, error);
}

// A letter's value is its place in the row, from k = 0 to W = 15. The text also has a comment
// before the header, CRLF line ends and a blank last line, which must all be accepted.
TEST(ResourceImages, DecodesEveryLetterOfThePalette) {
    PixelMap map;
    ASSERT_TRUE(Decode("# the palette in order\r\npixmap 17 1\r\nkrgybmcsdRGYBMCW.\r\n\r\n", &map));
    EXPECT_EQ(map.width, 17);
    EXPECT_EQ(map.height, 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(map.pixels[i], i);
    EXPECT_EQ(map.pixels[16], PIXEL_TRANSPARENT);
}

// The reasons also fix the order of the checks. The texts with a side of 0 or 65 have no pixel
// rows, yet must report the side, not too few rows; 99999 is turned down as a number before the
// range check, and a third number counts against the height.
TEST(ResourceImages, RejectsTextThatIsNoPixelMap) {
    struct Case {
        const char *text;
        const char *reason;
    };
    const Case cases[] = {
        {"", "no \"pixmap WIDTH HEIGHT\" line"},
        {"# only a comment\n", "no \"pixmap WIDTH HEIGHT\" line"},
        {"picture 2 2\n..\n..\n", "no \"pixmap WIDTH HEIGHT\" line"},
        {"pixmap x 2\n..\n..\n", "bad width"},
        {"pixmap 2 2 2\n..\n..\n", "bad height"},
        {"pixmap 0 2\n", "side out of 1-64"},
        {"pixmap 65 1\n", "side out of 1-64"},
        {"pixmap 99999 1\n", "bad width"},
        {"pixmap 2 2\n...\n..\n", "row of the wrong length"},
        {"pixmap 2 2\n.Z\n..\n", "unknown colour letter"},
        {"pixmap 2 2\n..\n", "too few rows"},
        {"pixmap 2 1\n..\n..\n", "too many rows"},
    };
    for (const Case &c : cases) {
        PixelMap map;
        // Null at first, so a refusal that gives no reason fails the comparison below.
        const char *error = nullptr;
        EXPECT_FALSE(Decode(c.text, &map, &error)) << c.text;
        EXPECT_STREQ(error, c.reason) << c.text;
    }
}

TEST(ResourceImages, IconBitsArePackedRowsPaddedTo16Bits) {
    PixelMap map;
    ASSERT_TRUE(Decode("pixmap 3 2\nW.R\n.k.\n", &map));
    // A row is rounded up to whole 16-bit words: 3 pixels at 4 bits are 12 bits, so 2 bytes; 32
    // pixels at 4 bits are 128 bits, so 16.
    ASSERT_EQ(PixelMapRowBytes(3, 1), 2);
    ASSERT_EQ(PixelMapRowBytes(3, 4), 2);
    ASSERT_EQ(PixelMapRowBytes(32, 1), 4);
    ASSERT_EQ(PixelMapRowBytes(32, 4), 16);
    uint8_t mask[4], colour[4];
    PixelMapIconBits(&map, mask, colour);
    // The leftmost pixel is the highest bit. Row W.R is transparent only in the middle, 010, hence
    // 0x40; row .k. gives 101, hence 0xA0. The second byte of each row is padding.
    const uint8_t want_mask[4] = {0x40, 0x00, 0xA0, 0x00};    // 1 where transparent
    // Two pixels to a byte, the left one in the high half: 15, 0 and 9 give F0 90. The second row
    // is all zero because k is 0 too, so only the mask tells black from transparent there.
    const uint8_t want_colour[4] = {0xF0, 0x90, 0x00, 0x00};  // W, black, R; black elsewhere
    EXPECT_EQ(std::memcmp(mask, want_mask, 4), 0);
    EXPECT_EQ(std::memcmp(colour, want_colour, 4), 0);
}

// ---- The shipped pictures ------------------------------------------------------

PixelMap Shipped(const char *name, const char *type) {
    // Zeroed so that a missing resource gives a defined 0 x 0 map. The checks below are EXPECT
    // because ASSERT can't be used in a function that returns a value.
    PixelMap map = {};
    HRSRC info = FindResource(GetProgramInstance(), name, type);
    EXPECT_NE(info, nullptr);
    if (info == nullptr) return map;
    HGLOBAL data = LoadResource(GetProgramInstance(), info);
    const char *text = static_cast<const char *>(LockResource(data));
    const char *error = "";
    EXPECT_TRUE(DecodePixelMap(text, SizeofResource(GetProgramInstance(), info), &map, &error))
        << error;
    GlobalUnlock(data);
    FreeResource(data);
    EXPECT_EQ(map.width, 32);
    EXPECT_EQ(map.height, 32);
    return map;
}

// Rows are stored one after another, so (15, 17) of a 32-wide map is index 17 * 32 + 15 = 559.
// There is no range check: the caller keeps x and y inside the map.
int8_t At(const PixelMap &map, int x, int y) { return map.pixels[y * map.width + x]; }
constexpr int8_t kBlack = 0, kRed = 9, kWhite = 15, kLightGrey = 7, kDarkGrey = 8;

TEST(ResourceImages, StarDotsAreTheTableOfWhiteDiscs) {
    // Dot i: the square of columns and rows lo..hi, less its corners when
    // cut, a diamond or a disc.
    enum Shape { kSquare, kCutCorners, kDiamond, kDisc };
    struct Dot {
        int lo, hi;
        Shape shape;
    };
    // clang-format off
    const Dot dots[9] = {
        {16, 16, kSquare},
        {16, 17, kSquare},
        {15, 17, kSquare},
        {14, 17, kCutCorners},
        {14, 18, kDiamond},
        {14, 18, kCutCorners},
        {14, 19, kCutCorners},
        {13, 19, kDisc},
        {13, 20, kDisc},
    };
    // clang-format on
    const int disc_rows7[7] = {3, 5, 7, 7, 7, 5, 3};
    const int disc_rows8[8] = {4, 6, 8, 8, 8, 8, 6, 4};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("star dot " + std::to_string(i));
        const PixelMap map = Shipped(MAKEINTRESOURCE(IDI_STAR0 + i), "ICON");
        const Dot &d = dots[i];
        const int n = d.hi - d.lo + 1;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                bool in = x >= d.lo && x <= d.hi && y >= d.lo && y <= d.hi;
                const bool corner = (x == d.lo || x == d.hi) && (y == d.lo || y == d.hi);
                if (d.shape == kCutCorners) in = in && !corner;
                // Counts steps from (16, 16): row 14 keeps only column 16, row 15 keeps 15-17, row
                // 16 all five.
                if (d.shape == kDiamond) in = in && std::abs(x - 16) + std::abs(y - 16) <= 2;
                if (d.shape == kDisc) {
                    // Rows outside the disc use entry 0 merely to stay within the array; in is
                    // already false there. For dot 7, row 13 has width 3, so the margin is (7 - 3)
                    // / 2 = 2 and columns 15-17 are white.
                    const int width = n == 7 ? disc_rows7[y - d.lo < 0 || y > d.hi ? 0 : y - d.lo]
                                             : disc_rows8[y - d.lo < 0 || y > d.hi ? 0 : y - d.lo];
                    const int margin = (n - width) / 2;
                    in = in && x >= d.lo + margin && x <= d.hi - margin;
                }
                EXPECT_EQ(At(map, x, y), in ? kWhite : PIXEL_TRANSPARENT)
                    << "pixel " << x << "," << y;
            }
        }
    }
}

TEST(ResourceImages, BodyAndDeepSkyIconsAreSymbolsOnTheirCentre) {
    // Icon, and for the deep-sky symbols their size in pixels (0: any).
    struct Symbol {
        int id, width, height;
    };
    // clang-format off
    const Symbol symbols[] = {
        {IDI_SUN, 0, 0},
        {IDI_MERCURY, 0, 0},
        {IDI_VENUS, 0, 0},
        {IDI_EARTH, 0, 0},
        {IDI_MARS, 0, 0},
        {IDI_JUPITER, 0, 0},
        {IDI_SATURN, 0, 0},
        {IDI_URANUS, 0, 0},
        {IDI_NEPTUNE, 0, 0},
        {IDI_PLUTO, 0, 0},
        {IDI_ELLIPTICAL, 12, 7},
        {IDI_SPIRAL, 16, 6},
        {IDI_OPEN_CLUSTER, 9, 9},
        {IDI_GLOBULAR_CLUSTER, 9, 9},
        {IDI_DIFFUSE_NEBULA, 7, 7},
        {IDI_PLANETARY_NEBULA, 13, 8},
        {IDI_QUASAR, 0, 0},
        {IDI_MULTIPLE_STAR, 9, 5},
        {IDI_DARK_NEBULA, 10, 8},
        {IDI_IRREGULAR_GALAXY, 10, 8},
    };
    // clang-format on
    for (const Symbol &s : symbols) {
        SCOPED_TRACE("icon " + std::to_string(s.id));
        const PixelMap map = Shipped(MAKEINTRESOURCE(s.id), "ICON");
        // The box starts inside out, so the first drawn pixel sets all four sides. A wholly
        // transparent picture leaves left at 32 and right at -1, and the centre check below fails.
        int left = 32, right = -1, top = 32, bottom = -1;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (At(map, x, y) == PIXEL_TRANSPARENT) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_TRUE(left <= 16 && 16 <= right && top <= 16 && 16 <= bottom)
            << "drawn around pixel (16, 16)";
        EXPECT_LE(right - left, 18) << "a small symbol";
        if (s.width > 0) {
            EXPECT_EQ(right - left + 1, s.width);
            EXPECT_EQ(bottom - top + 1, s.height);
        }
    }
    const PixelMap dark = Shipped(MAKEINTRESOURCE(IDI_DARK_NEBULA), "ICON");
    EXPECT_EQ(At(dark, 15, 15), kBlack) << "the dark nebula has an opaque black centre";
    EXPECT_EQ(At(dark, 11, 15), kLightGrey) << "in a grey ring";
}

TEST(ResourceImages, MoonPictureIsAGreyDiscAroundColumn16Row14WithItsMarker) {
    // The mask of the phase icon: a 1 bit lets the background show.
    const uint32_t mask[32] = {
        0xffffffff, 0xffe007ff, 0xff8001ff, 0xff0000ff, 0xfc00003f, 0xfc00003f, 0xf800001f,
        0xf000000f, 0xe000000f, 0xe0000007, 0xe0000007, 0xc0000003, 0xc0000003, 0xc0000003,
        0xc0000003, 0xc0000003, 0xc0000003, 0xe0000007, 0xe0000007, 0xe0000007, 0xf000000f,
        0xf000000f, 0xf800001f, 0xfc00003f, 0xfe00007f, 0xff0000ff, 0xffc003ff, 0xfff01fff,
        0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
    const PixelMap moon = Shipped("moonicon", "BITMAP");
    int lit = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int8_t p = At(moon, x, y);
            const int distance2 = (x - 16) * (x - 16) + (y - 14) * (y - 14);
            const bool in_disc = distance2 <= 14 * 14;
            // Bit 31 is column 0. Row 1, 0xffe007ff, has 11 ones, 10 zeros and 11 ones, so columns
            // 11-20 are shown.
            const bool shown = ((mask[y] >> (31 - x)) & 1) == 0;
            if (x == 20 && y == 14) continue;  // the marker
            EXPECT_NE(p, PIXEL_TRANSPARENT);
            // The disc lies on exactly the pixels the mask shows: the grey
            // never reaches the sky around the icon, and the icon has no
            // black rim over the stars behind it.
            if (shown) {
                EXPECT_TRUE(p == kLightGrey || p == kDarkGrey) << "grey disc at " << x << "," << y;
                // 14.5 squared is 210.25, so 210 is the largest whole squared distance within that
                // radius.
                EXPECT_LE(distance2, 210)
                    << "within radius 14 (to half a pixel) at " << x << "," << y;
                ++lit;
            } else {
                EXPECT_EQ(p, kBlack) << "black where the mask lets the sky show, " << x << "," << y;
            }
            if (in_disc && !shown) {
                // The mask may hide pixels of the disc only where they lie more than about 12.2
                // (the root of 150) from the centre.
                EXPECT_GT(distance2, 150)
                    << "only the limb is hidden by the mask, at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(At(moon, 20, 14), kRed) << "the red marker pixel";
    EXPECT_EQ(At(moon, 21, 14), kLightGrey) << "the colour that replaces the marker";
    EXPECT_GT(lit, 550);
}

TEST(ResourceImages, LoadIconAndLoadBitmapMakeGdiObjects) {
    // Taken before anything is created and compared again at the end, so an object left alive,
    // even by one of the failed loads, would show as a higher count.
    const int base = GdiLiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(nullptr, 64, 64);
    HGDIOBJ old = SelectObject(dc, canvas);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT all = {0, 0, 64, 64};
    FillRect(dc, &all, blue);

    HICON dot = LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(IDI_STAR2));  // 3 x 3, 15-17
    ASSERT_NE(dot, nullptr);
    // The icon's top left corner goes to (10, 20), so its pixel (16, 16) lands at (26, 36); the
    // blue canvas must still show wherever the icon is transparent.
    EXPECT_TRUE(DrawIcon(dc, 10, 20, dot));
    EXPECT_EQ(GetPixel(dc, 10 + 16, 20 + 16), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 10 + 15, 20 + 17), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 10 + 14, 20 + 16), RGB(0, 0, 255)) << "transparent around the dot";
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 0, 255));
    EXPECT_EQ(LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(IDI_STAR0 - 1)), nullptr)
        << "no such icon";
    EXPECT_EQ(LoadIcon(GetProgramInstance(), "moonicon"), nullptr) << "a bitmap is no icon";

    HBITMAP moon = LoadBitmap(GetProgramInstance(), "moonicon");
    ASSERT_NE(moon, nullptr);
    BITMAP bm;
    ASSERT_EQ(GetObject(moon, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 32);
    EXPECT_EQ(bm.bmBitsPixel, 4);
    // Takes the place of the canvas in dc, so GetPixel now reads the loaded bitmap itself.
    SelectObject(dc, moon);
    EXPECT_EQ(GetPixel(dc, 20, 14), RGB(255, 0, 0)) << "the red marker";
    EXPECT_EQ(GetPixel(dc, 21, 14), RGB(192, 192, 192));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(LoadBitmap(GetProgramInstance(), "nosuchbitmap"), nullptr);

    // Puts the first bitmap back, so that neither moon nor canvas is still selected into dc when
    // it is deleted, as GDI requires.
    SelectObject(dc, old);
    DeleteObject(moon);
    DestroyIcon(dot);
    DeleteObject(blue);
    DeleteObject(canvas);
    DeleteDC(dc);
    EXPECT_EQ(GdiLiveObjectCount(), base);
}

}  // namespace
