// Bitmaps and icons (gdi_bitmaps.cpp): compatible bitmaps and their
// failure, bits in every depth, icons from bits and from a bitmap.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_canvas.h"
#include "platform_test_hooks.h"

namespace {

TEST(GdiBitmaps, FailureInjectionFailsExactlyTheNextCompatibleBitmaps) {
    const int base = GdiLiveObjectCount();
    GdiFailNextBitmaps(2);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 8, 8), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 8, 8), nullptr);
    EXPECT_EQ(GdiLiveObjectCount(), base);
    HBITMAP b = CreateCompatibleBitmap(nullptr, 8, 8);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 8), nullptr);
}

TEST(GdiBitmaps, BitsRoundTripInEveryDepth) {
    // 3 x 2 pixels; rows padded to 16 bits except at 32 bits a pixel.
    const BYTE mono[4] = {0xA0, 0x00, 0x40, 0x00};  // 1 0 1 / 0 1 0
    const BYTE vga[4] = {0x9C, 0xF0, 0x07, 0x80};   // red blue white / black grey dkgrey
    const BYTE bgr32[24] = {1,  2,  3,  0, 4,  5,  6,  0, 7,  8,  9,  0,
                            10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0};
    struct Case {
        UINT bpp;
        const BYTE *bits;
        int bytes;
        COLORREF first, second;
    } cases[] = {
        {1, mono, 4, kWhite, kBlack},
        {4, vga, 4, RGB(255, 0, 0), RGB(0, 0, 255)},
        {32, bgr32, 24, RGB(3, 2, 1), RGB(6, 5, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bpp);
        HBITMAP b = CreateBitmap(3, 2, 1, c.bpp, c.bits);
        ASSERT_NE(b, nullptr);
        BITMAP bm{};
        GetObject(b, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidthBytes * bm.bmHeight, c.bytes);
        std::vector<BYTE> back(static_cast<size_t>(c.bytes) + 4, 0xEE);
        EXPECT_EQ(GetBitmapBits(b, c.bytes + 4, back.data()), c.bytes);
        EXPECT_EQ(std::memcmp(back.data(), c.bits, static_cast<size_t>(c.bytes)), 0);
        EXPECT_EQ(back[static_cast<size_t>(c.bytes)], 0xEE);
        // A count that ends anywhere, inside a row too, gets exactly that many.
        for (int n = 1; n < c.bytes; ++n) {
            std::vector<BYTE> part(static_cast<size_t>(c.bytes), 0xEE);
            EXPECT_EQ(GetBitmapBits(b, n, part.data()), n);
            EXPECT_EQ(std::memcmp(part.data(), c.bits, static_cast<size_t>(n)), 0) << n;
            EXPECT_EQ(part[static_cast<size_t>(n)], 0xEE) << n;
        }
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b);
        EXPECT_EQ(GetPixel(dc, 0, 0), c.first);
        EXPECT_EQ(GetPixel(dc, 1, 0), c.second);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(b);
    }
    EXPECT_EQ(CreateBitmap(2, 2, 1, 7, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(2, 2, 4, 1, nullptr), nullptr);
}

TEST(GdiIcons, SixteenColourIconsUseTheStandardPalette) {
    // 4 x 2, rows of 16 bits of mask and 16 bits (four pixels) of colour.
    const BYTE and_bits[4] = {0x00, 0x00, 0xF0, 0x00};
    const BYTE xor_bits[4] = {0x01, 0x9F, 0x00, 0x00};
    HICON icon = CreateIcon(nullptr, 4, 2, 1, 4, and_bits, xor_bits);
    ASSERT_NE(icon, nullptr);
    Canvas c(4, 2);
    const RECT all{0, 0, 4, 2};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawIcon(c.dc, 0, 0, icon);
    EXPECT_EQ(c.At(0, 0), kBlack);
    EXPECT_EQ(c.At(1, 0), RGB(128, 0, 0));
    EXPECT_EQ(c.At(2, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(3, 0), kWhite);
    EXPECT_EQ(c.At(0, 1), RGB(128, 128, 128));  // transparent, black image
    DestroyIcon(icon);
    EXPECT_EQ(CreateIcon(nullptr, 4, 2, 1, 8, and_bits, xor_bits), nullptr);
    EXPECT_EQ(CreateIcon(nullptr, 4, 2, 1, 4, nullptr, xor_bits), nullptr);
}

TEST(GdiIcons, IconFromTheBitsOfACompatibleBitmap) {
    // What the Moon's phase icon does: draw into a compatible bitmap, read
    // its description and bits, make a 32-bit icon with a mask.
    Canvas c(32, 32);
    HGDIOBJ old_pen = SelectNewPen(c.dc, PS_SOLID, 0, RGB(200, 200, 200));
    HGDIOBJ old_brush = SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
    Ellipse(c.dc, 2, 0, 31, 29);
    SelectObject(c.dc, old_brush);
    DeleteSelectedPen(c.dc, old_pen);
    BITMAP bm{};
    ASSERT_EQ(GetObject(c.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    std::vector<BYTE> bits(static_cast<size_t>(bm.bmWidthBytes) * bm.bmPlanes * bm.bmHeight);
    ASSERT_EQ(GetBitmapBits(c.bitmap, static_cast<LONG>(bits.size()), bits.data()),
              static_cast<LONG>(bits.size()));
    BYTE mask[32 * 4];
    for (int row = 0; row < 32; ++row) {
        const BYTE m = row < 16 ? 0x00 : 0xFF;  // top half opaque, bottom half transparent
        for (int i = 0; i < 4; ++i) mask[row * 4 + i] = m;
    }
    HICON icon = CreateIcon(nullptr, bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, mask,
                            bits.data());
    ASSERT_NE(icon, nullptr);
    Canvas target(40, 40);
    DrawIcon(target.dc, 4, 4, icon);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(target.At(4 + x, 4 + y), c.At(x, y))
                << x << "," << y;  // black XOR image is the image
    DestroyIcon(icon);
    // On white, the transparent half shows the white XOR the image.
    Canvas white(32, 32);
    const RECT all{0, 0, 32, 32};
    FillRect(white.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HICON again = CreateIcon(nullptr, 32, 32, 1, 32, mask, bits.data());
    DrawIcon(white.dc, 0, 0, again);
    EXPECT_EQ(white.At(16, 10), c.At(16, 10));
    EXPECT_EQ(white.At(0, 31), kWhite);  // black image under a transparent mask
    DestroyIcon(again);
}

}  // namespace
