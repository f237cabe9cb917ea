// GDI objects and device contexts (gdi_objects.cpp): the count of live
// objects, stock objects, selection, memory and surface DCs, palettes and
// palette-relative colours.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_canvas.h"
#include "gdi_internal.h"

namespace {

// Each test builds objects through the GDI calls, reads the outcome from return values, the live
// count, GetObject or pixels, and gives its handles back before it ends. The live count is shared
// by all tests, so it is compared with a base taken at the start. Selection sets the order of the
// steps: SelectObject returns the object it displaced, and that one has to go back, or the DC has
// to be deleted, before the test's own object can be deleted.
TEST(GdiObjects, EveryObjectIsCountedUntilDeletedAndStockObjectsAreNot) {
    const int base = GdiLiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 0, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
    HRGN region = CreateRectRgn(0, 0, 2, 2);
    // LOGPALETTE ends in a one-entry array, so the second entry has to lie directly behind it;
    // more provides that room, and the count of 2 tells CreatePalette to read on into it.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } pal{{0x300, 2, {{1, 2, 3, PC_NOCOLLAPSE}}}, {{4, 5, 6, PC_NOCOLLAPSE}}};
    HPALETTE palette = CreatePalette(&pal.head);
    // One-bit rows are padded to 16 bits, so two rows of two pixels take 2 * 2 bytes.
    const BYTE mask[2 * 2] = {0xff, 0xff, 0xff, 0xff};
    const BYTE image[2 * 2] = {};
    HICON icon = CreateIcon(nullptr, 2, 2, 1, 1, mask, image);
    // Eight handles give eight counts: the DC's own initial bitmap is not counted separately.
    EXPECT_EQ(GdiLiveObjectCount(), base + 8);
    GetStockObject(WHITE_PEN);
    GetStockObject(SYSTEM_FONT);
    EXPECT_EQ(GdiLiveObjectCount(), base + 8);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // a no-op

    // Selected objects cannot be deleted; once deselected they can.
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HGDIOBJ old_palette = SelectPalette(dc, palette, FALSE);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(palette));
    // Getting the pen back shows that the refused DeleteObject left it selected. All three must be
    // displaced here, or the deletions below would fail too.
    EXPECT_EQ(SelectObject(dc, old_pen), pen);
    EXPECT_EQ(SelectObject(dc, old_bitmap), bitmap);
    EXPECT_EQ(SelectPalette(dc, old_palette, FALSE), palette);
    for (HGDIOBJ o : {pen, brush, font, bitmap, region, palette}) EXPECT_TRUE(DeleteObject(o));
    EXPECT_FALSE(DeleteObject(pen));  // already gone
    EXPECT_TRUE(DestroyIcon(icon));
    // A second destroy is refused, so it cannot lower the count twice.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GdiLiveObjectCount(), base);
}

TEST(GdiObjects, LiveObjectsAreDescribedByKind) {
    const std::string before = GdiDescribeLiveObjects();
    if (!before.empty()) GTEST_SKIP() << "left by earlier tests: " << before;
    HPEN a = CreatePen(PS_SOLID, 0, kRed), b = CreatePen(PS_SOLID, 0, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    HDC dc = CreateCompatibleDC(nullptr);
    // Kinds with no live object are left out, and a count of one takes the singular.
    EXPECT_EQ(GdiDescribeLiveObjects(), "2 pens, 1 brush, 1 DC");
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(brush);
    DeleteDC(dc);
    EXPECT_EQ(GdiDescribeLiveObjects(), "");
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneDCAtATime) {
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
    HGDIOBJ old = SelectObject(a, bitmap);
    // Null means refused: the bitmap still belongs to DC a.
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    // Deleting the DC releases the selection.
    EXPECT_TRUE(DeleteDC(a));
    // A non-null result is the bitmap that b held before, so this selection succeeded.
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(bitmap));
    (void)old;
}

TEST(GdiObjects, MemoryDCStartsWithAOnePixelMonochromeBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 3, 2);
    // The first selection hands out the DC's initial bitmap, which is how the test gets hold of
    // it.
    HGDIOBJ initial = SelectObject(dc, colour);
    BITMAP bm{};
    ASSERT_EQ(GetObject(initial, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    ASSERT_EQ(GetObject(colour, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    // Three pixels of 4 bytes each; 32-bit rows need no padding.
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // Compatible with a DC holding the monochrome bitmap: monochrome.
    SelectObject(dc, initial);
    // The depth follows the bitmap selected at this moment, so the initial one had to go back
    // first; with colour still selected this would not test the monochrome case.
    HBITMAP mono = CreateCompatibleBitmap(dc, 20, 2);
    ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 4);  // 20 bits padded to 32
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(dc);
}

TEST(GdiObjects, SurfaceDCDrawsOnTheGivenImageAndReleasesIt) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    const int base = GdiLiveObjectCount();
    HDC dc = GdiCreateSurfaceDC(s);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GdiDCSurface(dc), s);
    EXPECT_EQ(GdiLiveObjectCount(), base + 1);
    SetPixel(dc, 3, 4, RGB(1, 2, 3));
    // Cairo may hold back drawing, so flush before reading the image memory directly.
    cairo_surface_flush(s);
    const uint32_t *px = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s));
    // The stride is in bytes, hence the division by 4: a stride of 40 gives index 4 * 40 / 4 + 3 =
    // 43. The pixel is ARGB with red above blue, the reverse of a COLORREF.
    EXPECT_EQ(px[4 * cairo_image_surface_get_stride(s) / 4 + 3], 0xFF010203u);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GdiLiveObjectCount(), base);
    // The DC has dropped its own reference, leaving the one the test destroys next.
    EXPECT_EQ(cairo_surface_get_reference_count(s), 1u);
    cairo_surface_destroy(s);
}

TEST(GdiObjects, SetPixelGetPixelAndPaletteRelativeColours) {
    Canvas c(4, 4);
    EXPECT_EQ(SetPixel(c.dc, 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(c.At(1, 1), RGB(10, 20, 30));
    // Column 4 is one past the last column of a board 4 wide.
    EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, 9, 9, kWhite), CLR_INVALID);
    // Without a palette of its own a palette-relative colour is the plain one.
    EXPECT_EQ(SetPixel(c.dc, 0, 0, PALETTERGB(250, 130, 120)), RGB(250, 130, 120));
    // With the map's palette it is the nearest entry.
    // clang-format off
    static const BYTE map[9][3] = {
        {0,   0,   0},
        {128, 128, 128},
        {255, 255, 0},
        {255, 128, 128},
        {0,   128, 128},
        {128, 0,   0},
        {0,   128, 0},
        {0,   0,   255},
        {0,   0,   128},
    };
    // clang-format on
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 9 * sizeof(PALETTEENTRY));
    LOGPALETTE *lp = reinterpret_cast<LOGPALETTE *>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 9;
    for (int i = 0; i < 9; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{map[i][0], map[i][1], map[i][2], PC_NOCOLLAPSE};
    HPALETTE palette = CreatePalette(lp);
    HPALETTE old = SelectPalette(c.dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(c.dc), 9u);
    // Squared distance to (255, 128, 128) is 25 + 4 + 64 = 93; grey, for one, is over 14000 away.
    EXPECT_EQ(SetPixel(c.dc, 0, 0, PALETTERGB(250, 130, 120)), RGB(255, 128, 128));
    for (const auto &e : map)
        EXPECT_EQ(SetPixel(c.dc, 0, 0, PALETTERGB(e[0], e[1], e[2])), RGB(e[0], e[1], e[2]));
    EXPECT_EQ(SetPixel(c.dc, 0, 0, RGB(250, 130, 120)), RGB(250, 130, 120));  // plain colours stay
    // The palette has to leave the DC before DeleteObject will accept it.
    SelectPalette(c.dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(palette));
}

}  // namespace
