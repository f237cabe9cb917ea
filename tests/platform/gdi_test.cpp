// GDI: objects and their count, pixel-exact lines, ellipses, clip regions,
// block transfers, icons, bitmaps' bits, palettes, text and the recording.
#include <cairo.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_internal.h"
#include "gdi_private.h"
#include "gdi_record.h"
#include "platform_test_hooks.h"

namespace {

// Canvas starts out in this colour, so Picture and Ink take any black pixel as one that was not
// drawn on. Shapes drawn in black are invisible to them.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A memory DC on a black 32-bit bitmap of its own.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // What the DC held before our bitmap went in. The destructor needs it, since a bitmap can't be
    // deleted while a DC has it selected.
    HGDIOBJ old_bitmap = nullptr;
    int width = 0;
    int height = 0;

    // The bitmap must be selected before the fill, because a new memory DC holds a 1 x 1
    // monochrome bitmap and the fill would land there. Passing a null DC to CreateCompatibleBitmap
    // gives 32 bits a pixel, whereas passing this fresh DC would give a monochrome bitmap. The
    // fill is an ordinary drawing call, so it shows up in the log when all DCs are being recorded.
    Canvas(int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(nullptr, w, h);
        old_bitmap = SelectObject(dc, bitmap);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The order matters: the bitmap is deselected first, as DeleteObject refuses a selected one
    // and the live object count would then stay one too high. A test must likewise take its own
    // pens, brushes and fonts out of the DC before it deletes them.
    ~Canvas() {
        SelectObject(dc, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // A copy would hold the same handles, and both destructors would then try to delete them.
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    // Goes through GetPixel, so it yields CLR_INVALID outside the bitmap and also outside a clip
    // region still selected. Tests remove the clip before they read pixels through this or the
    // helpers built on it.
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // Cells of the given colour, for comparing shapes.
    std::vector<bool> Cells(COLORREF colour) const {
        // Cells are stored row by row, (x, y) at y * width + x. Comparing two results as shapes
        // therefore makes sense between canvases of the same size. The cast comes before the
        // multiplication so that the product is computed in size_t.
        std::vector<bool> out(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[static_cast<size_t>(y) * width + x] = At(x, y) == colour;
        return out;
    }
    // Anything not black: '#' for the colour given, '+' for others.
    std::string Picture(COLORREF mark) const {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const COLORREF c = At(x, y);
                // CLR_INVALID is not black either, so pixels hidden by a clip region appear as
                // '+'.
                s += c == kBlack ? '.' : c == mark ? '#' : '+';
            }
            s += '\n';
        }
        return s;
    }
    // Bounding box of the pixels that are not black; empty when none.
    RECT Ink() const {
        // The box starts inside out, so the first pixel found sets all four sides. One pixel at
        // (3, 4) gives {3, 4, 4, 5}, with right and bottom exclusive. With no ink right stays 0,
        // which some tests use to check whether anything was drawn.
        RECT r{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != kBlack) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r;
    }
    // Does nothing unless the environment variable names a directory, so ordinary runs leave no
    // files. The results of mkdir and of the PNG write are ignored: an existing directory is fine,
    // and a failed write does not fail the test. Just the last path component is created.
    void WritePng(const char *name) const {
        const char *dir = std::getenv("ZENARA_TEST_TMP");
        if (!dir) return;
        mkdir(dir, 0755);
        const std::string path = std::string(dir) + "/" + name;
        cairo_surface_write_to_png(GdiBitmapSurface(bitmap), path.c_str());
    }
};

// Returns the pen that was selected before, not the new one. The new pen's handle is held by the
// DC alone from here on, so the caller must keep the returned value and hand it to
// DeleteSelectedPen, or the pen leaks.
HPEN SelectNewPen(HDC dc, int style, int width, COLORREF colour) {
    return static_cast<HPEN>(SelectObject(dc, CreatePen(style, width, colour)));
}

// SelectObject returns the object it displaces, which is the pen made by SelectNewPen. By the time
// DeleteObject runs that pen is no longer selected, so the deletion is allowed.
void DeleteSelectedPen(HDC dc, HGDIOBJ previous) { DeleteObject(SelectObject(dc, previous)); }

// ---- Objects ----------------------------------------------------------------

TEST(GdiObjects, EveryObjectIsCountedUntilDeletedAndStockObjectsAreNot) {
    // The count covers the whole process, and earlier tests may have left objects behind, so
    // everything below is measured against this starting value.
    const int base = GdiLiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 0, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
    HRGN region = CreateRectRgn(0, 0, 2, 2);
    // LOGPALETTE ends in an array of one entry. The extra member directly after it supplies the
    // second, so that CreatePalette can read two consecutive entries as the head announces.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } pal{{0x300, 2, {{1, 2, 3, PC_NOCOLLAPSE}}}, {{4, 5, 6, PC_NOCOLLAPSE}}};
    HPALETTE palette = CreatePalette(&pal.head);
    // Monochrome rows are padded to 16 bits, so two rows of two pixels take 2 * 2 = 4 bytes.
    const BYTE mask[2 * 2] = {0xff, 0xff, 0xff, 0xff};
    const BYTE image[2 * 2] = {};
    HICON icon = CreateIcon(nullptr, 2, 2, 1, 1, mask, image);
    // The eight are the DC, pen, brush, font, bitmap, region, palette and icon. The monochrome
    // bitmap that comes with the DC is not counted separately.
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
    // Getting the pen back here also shows that the refused DeleteObject above left it selected
    // and intact.
    EXPECT_EQ(SelectObject(dc, old_pen), pen);
    EXPECT_EQ(SelectObject(dc, old_bitmap), bitmap);
    EXPECT_EQ(SelectPalette(dc, old_palette, FALSE), palette);
    // The braced list compiles because these handle types are one and the same type. The icon is
    // not in it, as icons go through DestroyIcon.
    for (HGDIOBJ o : {pen, brush, font, bitmap, region, palette}) EXPECT_TRUE(DeleteObject(o));
    EXPECT_FALSE(DeleteObject(pen));  // already gone
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GdiLiveObjectCount(), base);
}

// The description covers objects of the whole process, so the exact text can be checked only when
// nothing was alive beforehand. Otherwise the test is skipped rather than failed.
TEST(GdiObjects, LiveObjectsAreDescribedByKind) {
    const std::string before = GdiDescribeLiveObjects();
    if (!before.empty()) GTEST_SKIP() << "left by earlier tests: " << before;
    HPEN a = CreatePen(PS_SOLID, 0, kRed), b = CreatePen(PS_SOLID, 0, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    HDC dc = CreateCompatibleDC(nullptr);
    // Kinds with no live object are left out, and the noun is singular for a count of one.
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
    // A null result means that the selection failed, so b still holds its initial bitmap.
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    // Deleting the DC releases the selection.
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    // Now b is the holder, so the deletion is refused again until b is gone.
    EXPECT_FALSE(DeleteObject(bitmap));
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(bitmap));
    (void)old;
}

TEST(GdiObjects, FailureInjectionFailsExactlyTheNextCompatibleBitmaps) {
    const int base = GdiLiveObjectCount();
    // Arms a countdown that each of the next two CreateCompatibleBitmap calls uses up. It is
    // shared state, so a test must consume all the failures it asked for, or a later test would
    // receive them.
    GdiFailNextBitmaps(2);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 8, 8), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 8, 8), nullptr);
    // A failed creation must not leave a counted object behind.
    EXPECT_EQ(GdiLiveObjectCount(), base);
    HBITMAP b = CreateCompatibleBitmap(nullptr, 8, 8);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(DeleteObject(b));
    // The countdown is at zero here, so this failure comes from the negative width itself.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 8), nullptr);
}

TEST(GdiObjects, MemoryDCStartsWithAOnePixelMonochromeBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 3, 2);
    // Selecting another bitmap is how the test gets hold of the initial one, since SelectObject
    // returns what it displaces.
    HGDIOBJ initial = SelectObject(dc, colour);
    BITMAP bm{};
    ASSERT_EQ(GetObject(initial, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    ASSERT_EQ(GetObject(colour, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    // Three pixels of 4 bytes each make 12 bytes a row.
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // Compatible with a DC holding the monochrome bitmap: monochrome.
    SelectObject(dc, initial);
    HBITMAP mono = CreateCompatibleBitmap(dc, 20, 2);
    ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 4);  // 20 bits padded to 32
    DeleteObject(mono);
    // Allowed because the initial bitmap was selected again above, which released this one. The
    // monochrome bitmap was never selected at all.
    DeleteObject(colour);
    DeleteDC(dc);
}

TEST(GdiObjects, SurfaceDCDrawsOnTheGivenImageAndReleasesIt) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    // Taken after the surface is created. A cairo surface is not a GDI object, so the count should
    // rise by one for the DC alone.
    const int base = GdiLiveObjectCount();
    HDC dc = GdiCreateSurfaceDC(s);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GdiDCSurface(dc), s);
    EXPECT_EQ(GdiLiveObjectCount(), base + 1);
    SetPixel(dc, 3, 4, RGB(1, 2, 3));
    // Cairo requires a flush before the pixel memory is read directly, since drawing may still be
    // pending.
    cairo_surface_flush(s);
    const uint32_t *px = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s));
    // The stride is in bytes, so it is divided by 4 to index 32-bit pixels: with a stride of 40,
    // row 4 and column 3 give 4 * 40 / 4 + 3 = 43. The stored word is alpha, red, green, blue from
    // the top byte down, whereas a COLORREF keeps red in its lowest byte.
    EXPECT_EQ(px[4 * cairo_image_surface_get_stride(s) / 4 + 3], 0xFF010203u);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GdiLiveObjectCount(), base);
    // Whatever references the DC took must be dropped with it. The one left belongs to this test,
    // which then destroys the surface itself.
    EXPECT_EQ(cairo_surface_get_reference_count(s), 1u);
    cairo_surface_destroy(s);
}

// ---- Lines ------------------------------------------------------------------

TEST(GdiLines, LineToSetsEveryPixelButTheEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        // Equal to the longer of the two distances, as the end point is left out. From (1, 1) to
        // (9, 5) the distances are 8 and 4, so 8 pixels are set. A line of zero length sets none.
        int pixels;  // pixels set
    } cases[] = {
        {2, 2, 8, 2, 6}, {8, 2, 2, 2, 6}, {3, 1, 3, 9, 8}, {1, 1, 9, 9, 8},
        {9, 1, 1, 9, 8}, {1, 1, 9, 5, 8}, {5, 5, 5, 5, 0},
    };
    for (const Case &c : cases) {
        // A new canvas for each case, so that pixels of an earlier line are not counted.
        Canvas canvas(12, 12);
        HGDIOBJ old = SelectNewPen(canvas.dc, PS_SOLID, 0, kWhite);
        MoveTo(canvas.dc, c.x0, c.y0);
        LineTo(canvas.dc, c.x1, c.y1);
        DeleteSelectedPen(canvas.dc, old);
        int set = 0;
        for (bool b : canvas.Cells(kWhite)) set += b;
        SCOPED_TRACE(::testing::Message()
                     << "line " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << "\n"
                     << canvas.Picture(kWhite));
        EXPECT_EQ(set, c.pixels);
        EXPECT_EQ(canvas.At(c.x1, c.y1), kBlack);
        // For the zero-length line the start is also the excluded end point, and it must stay
        // black.
        if (c.pixels) {
            EXPECT_EQ(canvas.At(c.x0, c.y0), kWhite);
        }
    }
}

TEST(GdiLines, MoveToReturnsThePreviousPositionAndLinesChain) {
    Canvas canvas(10, 10);
    HGDIOBJ old = SelectNewPen(canvas.dc, PS_SOLID, 0, kRed);
    MoveTo(canvas.dc, 1, 2);
    const DWORD previous = MoveTo(canvas.dc, 1, 1);
    // The previous position comes back packed in one DWORD with x in the low word and y in the
    // high word, so (1, 2) is 0x00020001.
    EXPECT_EQ(LOWORD(previous), 1);
    EXPECT_EQ(HIWORD(previous), 2);
    LineTo(canvas.dc, 5, 1);
    LineTo(canvas.dc, 5, 5);  // starts where the last ended: the corner is drawn once
    // The first line leaves out its end point (5, 1). The pixel is red because the second line
    // starts there.
    EXPECT_EQ(canvas.At(5, 1), kRed);
    EXPECT_EQ(canvas.At(5, 4), kRed);
    EXPECT_EQ(canvas.At(5, 5), kBlack);
    DeleteSelectedPen(canvas.dc, old);
    // A null pen moves without drawing.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveTo(canvas.dc, 0, 8);
    LineTo(canvas.dc, 9, 8);
    // The null pen is a stock object, so it needs no deletion and may stay selected until the
    // canvas goes away.
    EXPECT_EQ(canvas.At(3, 8), kBlack);
}

TEST(GdiLines, DashedAndWidePens) {
    Canvas canvas(60, 20);
    HGDIOBJ old = SelectNewPen(canvas.dc, PS_DOT, 0, kWhite);
    MoveTo(canvas.dc, 0, 2);
    LineTo(canvas.dc, 60, 2);
    DeleteSelectedPen(canvas.dc, old);
    std::string dots;
    // Twelve pixels cover two periods of the pattern, three on and three off. The pattern starts
    // at the line's first pixel.
    for (int x = 0; x < 12; ++x) dots += canvas.At(x, 2) == kWhite ? '#' : '.';
    EXPECT_EQ(dots, "###...###...");
    old = SelectNewPen(canvas.dc, PS_SOLID, 3, kWhite);
    MoveTo(canvas.dc, 10, 10);
    LineTo(canvas.dc, 50, 10);
    DeleteSelectedPen(canvas.dc, old);
    int thickness = 0;
    // Counts down the column x = 30, well away from both ends of the line, so the shape of the
    // ends has no influence. Starting at y = 4 keeps the dotted line at y = 2 out of the count.
    for (int y = 4; y < 20; ++y) thickness += canvas.At(30, y) == kWhite;
    EXPECT_EQ(thickness, 3);
}

TEST(GdiShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Canvas canvas(10, 10);
    HGDIOBJ old_pen = SelectNewPen(canvas.dc, PS_SOLID, 0, kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old_brush = SelectObject(canvas.dc, brush);
    // Right and bottom are exclusive and the outline lies inside the bounds. The shape covers
    // columns 2 to 6 and rows 3 to 8, which leaves an interior of 3 x 4 pixels for the brush.
    Rectangle(canvas.dc, 2, 3, 7, 9);
    SelectObject(canvas.dc, old_brush);
    DeleteObject(brush);
    DeleteSelectedPen(canvas.dc, old_pen);
    EXPECT_EQ(canvas.Picture(kWhite),
              "..........\n"
              "..........\n"
              "..........\n"
              "..#####...\n"
              "..#+++#...\n"
              "..#+++#...\n"
              "..#+++#...\n"
              "..#+++#...\n"
              "..#####...\n"
              "..........\n");
}

// ---- Ellipses and clip regions ------------------------------------------------

TEST(GdiShapes, EllipseIsAOnePixelCircleInscribedInItsSquare) {
    for (int size : {1, 2, 3, 5, 8, 11, 20}) {
        // The margin of two black pixels on each side makes any drawing outside the square show up
        // in the ink box, and gives the neighbour checks below pixels to look at.
        Canvas canvas(size + 4, size + 4);
        HGDIOBJ old_pen = SelectNewPen(canvas.dc, PS_SOLID, 0, kWhite);
        HBRUSH brush = CreateSolidBrush(kRed);
        HGDIOBJ old_brush = SelectObject(canvas.dc, brush);
        Ellipse(canvas.dc, 2, 2, 2 + size, 2 + size);
        SelectObject(canvas.dc, old_brush);
        DeleteObject(brush);
        DeleteSelectedPen(canvas.dc, old_pen);
        SCOPED_TRACE(::testing::Message() << "size " << size << "\n" << canvas.Picture(kWhite));
        // It touches every side of the square, right and bottom exclusive.
        const RECT ink = canvas.Ink();
        EXPECT_EQ(ink.left, 2);
        EXPECT_EQ(ink.top, 2);
        EXPECT_EQ(ink.right, 2 + size);
        EXPECT_EQ(ink.bottom, 2 + size);
        // Symmetric about both axes and the diagonal.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const COLORREF c = canvas.At(2 + x, 2 + y);
                EXPECT_EQ(c, canvas.At(2 + size - 1 - x, 2 + y));
                EXPECT_EQ(c, canvas.At(2 + x, 2 + size - 1 - y));
                EXPECT_EQ(c, canvas.At(2 + y, 2 + x));
            }
        // The outline is one pixel thick: every brush pixel has outline or
        // brush on its four sides, and the middle row has outline only at its ends.
        const int mid = 2 + size / 2;
        int outline_in_row = 0;
        for (int x = 0; x < size + 4; ++x) outline_in_row += canvas.At(x, mid) == kWhite;
        EXPECT_EQ(outline_in_row, size == 1 ? 1 : 2);
        // The range stops one pixel short of each canvas edge. The four neighbours are thus inside
        // the bitmap, where a CLR_INVALID could not pass for a pixel that is not black.
        for (int y = 1; y < size + 3; ++y)
            for (int x = 1; x < size + 3; ++x)
                if (canvas.At(x, y) == kRed) {
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        EXPECT_NE(canvas.At(x + dx, y + dy), kBlack) << x << "," << y;
                    }
                }
    }
}

// Draws the ellipse on one canvas and fills a whole rectangle through the matching clip region on
// the other, then requires the two pictures to agree pixel for pixel. The box of 24 x 19 is not
// square, so swapped axes would show.
TEST(GdiShapes, EllipticClipRegionHasTheShapeOfTheEllipse) {
    Canvas drawn(30, 24), clipped(30, 24);
    HGDIOBJ old_pen = SelectNewPen(drawn.dc, PS_SOLID, 0, kWhite);
    // Pen and brush are both white, so the outline and the inside together form one white shape
    // that can be compared with the filled region.
    HGDIOBJ old_brush = SelectObject(drawn.dc, GetStockObject(WHITE_BRUSH));
    Ellipse(drawn.dc, 3, 2, 27, 21);
    SelectObject(drawn.dc, old_brush);
    DeleteSelectedPen(drawn.dc, old_pen);

    HRGN region = CreateEllipticRgn(3, 2, 27, 21);
    EXPECT_EQ(SelectClipRgn(clipped.dc, region), COMPLEXREGION);
    EXPECT_TRUE(DeleteObject(region));  // the DC keeps its own copy
    const RECT all{0, 0, 30, 24};
    FillRect(clipped.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(clipped.dc, 0, 0), CLR_INVALID);  // outside the clip
    // The clip must go before Cells is called: with it in place the pixels outside would read as
    // CLR_INVALID instead of their colour.
    SelectClipRgn(clipped.dc, nullptr);
    EXPECT_EQ(GetPixel(clipped.dc, 0, 0), kBlack);
    EXPECT_EQ(clipped.Cells(kWhite), drawn.Cells(kWhite)) << clipped.Picture(kWhite) << "\n"
                                                          << drawn.Picture(kWhite);
}

// The line, the pixel and the text each reach outside the ten columns from 10 to 19. After the
// clip is removed, the ink box must span exactly those columns. The line alone fills the full
// width, so a stray pixel from any of the three would widen the box.
TEST(GdiShapes, ClipAppliesToLinesPixelsAndText) {
    Canvas canvas(40, 20);
    HRGN region = CreateRectRgn(10, 0, 20, 20);
    SelectClipRgn(canvas.dc, region);
    DeleteObject(region);
    HGDIOBJ old = SelectNewPen(canvas.dc, PS_SOLID, 0, kWhite);
    MoveTo(canvas.dc, 0, 5);
    LineTo(canvas.dc, 40, 5);
    DeleteSelectedPen(canvas.dc, old);
    EXPECT_EQ(SetPixel(canvas.dc, 5, 10, kWhite), CLR_INVALID);
    SetTextColor(canvas.dc, kWhite);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 8, "MMMMMMMM", 8);
    SelectClipRgn(canvas.dc, nullptr);
    const RECT ink = canvas.Ink();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 20);
}

// ---- Block transfers, pixels, bitmaps -------------------------------------------

TEST(GdiBlt, SourceCopyAndBlacknessMoveExactlyTheirRectangles) {
    Canvas src(10, 10), dest(12, 12);
    // Gives every source pixel a colour of its own, so a copy shifted by even one pixel is
    // noticed. The constant blue of 7 keeps the pixel at (0, 0) from being black, the colour of
    // the untouched destination.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) SetPixel(src.dc, x, y, RGB(x * 20, y * 20, 7));
    ASSERT_TRUE(BitBlt(dest.dc, 1, 2, 4, 3, src.dc, 5, 6, SRCCOPY));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 2 && y < 5;
            // The copy goes from (5, 6) to (1, 2), so a destination pixel comes from the source
            // pixel 4 to the right and 4 below. At (1, 2) that gives RGB(100, 120, 7).
            EXPECT_EQ(dest.At(x, y), inside ? RGB((x + 4) * 20, (y + 4) * 20, 7) : kBlack)
                << x << "," << y;
        }
    // BLACKNESS ignores the source, so a null source DC is accepted here, while SRCCOPY below must
    // fail without one.
    ASSERT_TRUE(BitBlt(src.dc, 2, 2, 3, 3, nullptr, 0, 0, BLACKNESS));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
            EXPECT_EQ(src.At(x, y), inside ? kBlack : RGB(x * 20, y * 20, 7));
        }
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));  // no source
}

// Moves pixels 0 to 5 two places to the right over themselves. A plain loop from left to right
// would read pixels it had already overwritten and give 0 1 0 1 0 1 0 1. The correct result
// repeats just the first pair and then goes on 2 3 4 5.
TEST(GdiBlt, OverlappingCopyWithinOneBitmap) {
    Canvas c(8, 1);
    for (int x = 0; x < 8; ++x) SetPixel(c.dc, x, 0, RGB(x, 0, 0));
    BitBlt(c.dc, 2, 0, 6, 1, c.dc, 0, 0, SRCCOPY);
    const int want[8] = {0, 1, 0, 1, 2, 3, 4, 5};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.At(x, 0), RGB(want[x], 0, 0));
}

TEST(GdiBlt, OverlappingCopiesWithinOneImageInEveryDirection) {
    struct Case {
        int dx, dy;  // where the block moves
    };
    // Straight moves and diagonal ones, including two whose signs differ. In each case source and
    // target overlap, so a copy that runs in one fixed order, or picks its order from one axis
    // alone, would spoil some of them.
    const Case cases[] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 1}, {-1, -1}, {2, -1}, {-2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Canvas canvas(8, 8);
        auto colour = [](int x, int y) { return RGB(x * 30, y * 30, 5); };
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) SetPixel(canvas.dc, x, y, colour(x, y));
        // The block (2, 2)-(6, 6) moves by (dx, dy).
        ASSERT_TRUE(BitBlt(canvas.dc, 2 + c.dx, 2 + c.dy, 4, 4, canvas.dc, 2, 2, SRCCOPY));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Tests whether the pixel lies in the target block. For the move (1, 1) the target
                // is (3, 3)-(7, 7), and its pixel (3, 3) must show the old colour of (2, 2),
                // RGB(60, 60, 5). Pixels of the source block that the target does not cover keep
                // their colours.
                const bool moved = x >= 2 + c.dx && x < 6 + c.dx && y >= 2 + c.dy && y < 6 + c.dy;
                EXPECT_EQ(canvas.At(x, y), moved ? colour(x - c.dx, y - c.dy) : colour(x, y))
                    << x << "," << y;
            }
    }
}

// The rectangle sticks out of the source and of the destination at once. The pixels that would
// come from outside the source must leave the destination as it was, rather than be painted in
// some colour.
TEST(GdiBlt, CopiesOnlyWhatLiesInsideBothImagesAndTheClip) {
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        Canvas src(6, 6), dest(8, 8);
        const RECT all{0, 0, 6, 6};
        FillRect(src.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (clip) {
            // Lets through rows 0 to 2. As the first source row lands in row 2, a single row of
            // white survives the clip.
            HRGN r = CreateRectRgn(0, 0, 8, 3);
            SelectClipRgn(dest.dc, r);
            DeleteObject(r);
        }
        // Source from (-2, -2): its first two rows and columns do not exist.
        BitBlt(dest.dc, -1, 0, 8, 8, src.dc, -2, -2, SRCCOPY);
        SelectClipRgn(dest.dc, nullptr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Destination x = -1 corresponds to source x = -2, so sx = x - 1, and in the same
                // way sy = y - 2. Source pixel (0, 0) lands on (1, 2), and the white block covers
                // columns 1 to 6 and rows 2 to 7.
                const int sx = x + 1 - 2, sy = y - 2;  // source pixel shown at (x, y)
                const bool copied = sx >= 0 && sx < 6 && sy >= 0 && sy < 6 && (!clip || y < 3);
                EXPECT_EQ(dest.At(x, y), copied ? kWhite : kBlack) << x << "," << y << "\n"
                                                                   << dest.Picture(kWhite);
            }
    }
}

TEST(GdiBlt, MonochromeSourceTakesTheTextAndBackgroundColours) {
    const BYTE bits[2] = {0x80, 0x00};  // white, black
    // Two pixels take one row of 16 bits, hence the two bytes. The leftmost pixel is the highest
    // bit, so the first pixel is set and the second is clear.
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    Canvas dest(2, 1);
    // The colours are set on the destination DC, which is where the conversion takes them from. A
    // set bit becomes the background colour and a clear bit the text colour.
    SetTextColor(dest.dc, RGB(1, 2, 3));
    SetBkColor(dest.dc, RGB(7, 8, 9));
    BitBlt(dest.dc, 0, 0, 2, 1, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dest.At(0, 0), RGB(7, 8, 9));
    EXPECT_EQ(dest.At(1, 0), RGB(1, 2, 3));
    // Other raster operations work bit by bit: SRCINVERT is XOR.
    SetPixel(dest.dc, 0, 0, RGB(0xF0, 0x0F, 0xFF));
    Canvas src(1, 1);
    SetPixel(src.dc, 0, 0, RGB(0xFF, 0xFF, 0x0F));
    BitBlt(dest.dc, 0, 0, 1, 1, src.dc, 0, 0, 0x00660046);  // SRCINVERT
    // Worked out for each channel: F0 xor FF is 0F, 0F xor FF is F0, and FF xor 0F is F0.
    EXPECT_EQ(dest.At(0, 0), RGB(0x0F, 0xF0, 0xF0));
    SelectObject(mdc, old);
    DeleteDC(mdc);
    DeleteObject(mono);
}

// The coordinates fit in an int, but the distance between them, 4000000000, does not. Code that
// subtracts them in 32 bits overflows. The checks look at pixels inside the canvas, where the
// visible part of each shape must still appear.
TEST(GdiShapes, FarCoordinatesAreClampedAndDrawQuickly) {
    Canvas c(16, 16);
    HGDIOBJ old_pen = SelectNewPen(c.dc, PS_SOLID, 0, kWhite);
    MoveTo(c.dc, -2000000000, 3);
    LineTo(c.dc, 2000000000, 3);
    EXPECT_EQ(c.At(0, 3), kWhite);
    EXPECT_EQ(c.At(15, 3), kWhite);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old_brush = SelectObject(c.dc, red);
    // The ellipse is centred on (0, 0) and its edge is far outside, so the whole canvas is
    // interior and takes the brush colour.
    Ellipse(c.dc, -2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(c.At(8, 8), kRed);
    const RECT huge{-2000000000, -2000000000, 2000000000, 2000000000};
    FillRect(c.dc, &huge, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(c.At(15, 15), kWhite);
    // This rectangle ends exactly at 0, so it has no pixel on the canvas. The next call starts at
    // (0, 0) and is the one that turns the canvas black.
    BitBlt(c.dc, -2000000000, -2000000000, 2000000000, 2000000000, nullptr, 0, 0, BLACKNESS);
    BitBlt(c.dc, 0, 0, 2000000000, 2000000000, nullptr, 0, 0, BLACKNESS);
    EXPECT_EQ(c.At(15, 15), kBlack);
    HRGN r = CreateEllipticRgn(-2000000000, 0, 2000000000, 16);
    EXPECT_NE(r, nullptr);
    DeleteObject(r);
    SelectObject(c.dc, old_brush);
    DeleteObject(red);
    DeleteSelectedPen(c.dc, old_pen);
}

// SetPixel returns the colour it actually set, which makes it a direct probe of how a
// palette-relative colour is resolved. It returns CLR_INVALID when the point is outside the
// bitmap.
TEST(GdiPixels, SetPixelGetPixelAndPaletteRelativeColours) {
    Canvas c(4, 4);
    EXPECT_EQ(SetPixel(c.dc, 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(c.At(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, 9, 9, kWhite), CLR_INVALID);
    // Without a palette of its own a palette-relative colour is the plain one.
    EXPECT_EQ(SetPixel(c.dc, 0, 0, PALETTERGB(250, 130, 120)), RGB(250, 130, 120));
    // With the map's palette it is the nearest entry.
    static const BYTE map[9][3] = {{0, 0, 0},       {128, 128, 128}, {255, 255, 0},
                                   {255, 128, 128}, {0, 128, 128},   {128, 0, 0},
                                   {0, 128, 0},     {0, 0, 255},     {0, 0, 128}};
    // The entry count is known at run time, so the structure is laid over a byte buffer.
    // LOGPALETTE already contains one entry, so the buffer has room for one more than the nine
    // used.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 9 * sizeof(PALETTEENTRY));
    LOGPALETTE *lp = reinterpret_cast<LOGPALETTE *>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 9;
    for (int i = 0; i < 9; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{map[i][0], map[i][1], map[i][2], PC_NOCOLLAPSE};
    HPALETTE palette = CreatePalette(lp);
    HPALETTE old = SelectPalette(c.dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(c.dc), 9u);
    // The asked colour differs from the entry (255, 128, 128) by just 5, 2 and 8, much less than
    // from the others.
    EXPECT_EQ(SetPixel(c.dc, 0, 0, PALETTERGB(250, 130, 120)), RGB(255, 128, 128));
    // A colour that is in the palette must come back unchanged, which shows that each entry is its
    // own nearest match.
    for (const auto &e : map)
        EXPECT_EQ(SetPixel(c.dc, 0, 0, PALETTERGB(e[0], e[1], e[2])), RGB(e[0], e[1], e[2]));
    EXPECT_EQ(SetPixel(c.dc, 0, 0, RGB(250, 130, 120)), RGB(250, 130, 120));  // plain colours stay
    // The palette has to be deselected first, or the DeleteObject below would be refused.
    SelectPalette(c.dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(palette));
}

TEST(GdiBitmaps, BitsRoundTripInEveryDepth) {
    // 3 x 2 pixels; rows padded to 16 bits except at 32 bits a pixel.
    const BYTE mono[4] = {0xA0, 0x00, 0x40, 0x00};  // 1 0 1 / 0 1 0
    // Each pixel takes four bits, the left one in the high half of the byte. A row of three is 12
    // bits padded to 16, so the last half byte of each row is 0.
    const BYTE vga[4] = {0x9C, 0xF0, 0x07, 0x80};   // red blue white / black grey dkgrey
    // Each pixel is stored as blue, green, red and an unused byte. The first one, 1 2 3, therefore
    // reads back as RGB(3, 2, 1).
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
        // Four bytes larger than the bitmap's data and filled with a marker. Asking for too much
        // must return the real size and leave the byte after the data untouched.
        std::vector<BYTE> back(static_cast<size_t>(c.bytes) + 4, 0xEE);
        EXPECT_EQ(GetBitmapBits(b, c.bytes + 4, back.data()), c.bytes);
        EXPECT_EQ(std::memcmp(back.data(), c.bits, static_cast<size_t>(c.bytes)), 0);
        EXPECT_EQ(back[static_cast<size_t>(c.bytes)], 0xEE);
        // A count that ends anywhere, inside a row too, gets exactly that many.
        for (int n = 1; n < c.bytes; ++n) {
            std::vector<BYTE> part(static_cast<size_t>(c.bytes), 0xEE);
            EXPECT_EQ(GetBitmapBits(b, n, part.data()), n);
            EXPECT_EQ(std::memcmp(part.data(), c.bits, static_cast<size_t>(n)), 0) << n;
            // The loop stops below c.bytes, so the byte after the requested count still exists in
            // the buffer.
            EXPECT_EQ(part[static_cast<size_t>(n)], 0xEE) << n;
        }
        // The round trip alone would also pass if bits were stored without being understood.
        // Reading pixels through a DC checks that they are decoded into the right colours.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b);
        EXPECT_EQ(GetPixel(dc, 0, 0), c.first);
        EXPECT_EQ(GetPixel(dc, 1, 0), c.second);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(b);
    }
    // A depth of 7 bits and, below, four planes of one bit are formats that CreateBitmap turns
    // down.
    EXPECT_EQ(CreateBitmap(2, 2, 1, 7, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(2, 2, 4, 1, nullptr), nullptr);
}

// ---- Icons --------------------------------------------------------------------

TEST(GdiIcons, DrawIconAndsTheMaskThenXorsTheImage) {
    // 4 x 1: mask 1 1 0 0 (rows of 16 bits), image black white black white.
    const BYTE and_bits[2] = {0xC0, 0x00};
    const BYTE xor_mono[2] = {0x50, 0x00};
    HICON icon = CreateIcon(nullptr, 4, 1, 1, 1, and_bits, xor_mono);
    ASSERT_NE(icon, nullptr);
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x) SetPixel(c.dc, x, 0, RGB(0, 0x80, 0xFF));
    // Drawn one pixel in from the left, so the canvas pixels 0 and 5 lie on either side of the
    // icon and must not change.
    EXPECT_TRUE(DrawIcon(c.dc, 1, 0, icon));
    EXPECT_EQ(c.At(0, 0), RGB(0, 0x80, 0xFF));
    EXPECT_EQ(c.At(1, 0), RGB(0, 0x80, 0xFF));     // transparent
    // Mask and image are both set here. The AND keeps the background (00, 80, FF), and the XOR
    // with white then flips it to (FF, 7F, 00).
    EXPECT_EQ(c.At(2, 0), RGB(0xFF, 0x7F, 0x00));  // inverted
    EXPECT_EQ(c.At(3, 0), kBlack);                 // opaque black
    EXPECT_EQ(c.At(4, 0), kWhite);                 // opaque white
    EXPECT_EQ(c.At(5, 0), RGB(0, 0x80, 0xFF));
    DestroyIcon(icon);
}

// The top row of the icon is opaque and the bottom row transparent. The grey background differs
// from all four colours of the top row, so a pixel that was left undrawn would be noticed.
TEST(GdiIcons, SixteenColourIconsUseTheStandardPalette) {
    // 4 x 2, rows of 16 bits of mask and 16 bits (four pixels) of colour.
    const BYTE and_bits[4] = {0x00, 0x00, 0xF0, 0x00};
    // Each half byte is one pixel. The top row reads 0, 1, 9, F, which must come out as black,
    // dark red, red and white.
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
    // The AND with a set mask keeps the grey, and the XOR with black changes nothing.
    EXPECT_EQ(c.At(0, 1), RGB(128, 128, 128));  // transparent, black image
    DestroyIcon(icon);
    // A colour depth of 8 is refused, and so is a missing mask in the next line.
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
    // For this 32 x 32 bitmap the size is 128 * 1 * 32 = 4096 bytes, and GetBitmapBits must
    // deliver all of them.
    std::vector<BYTE> bits(static_cast<size_t>(bm.bmWidthBytes) * bm.bmPlanes * bm.bmHeight);
    ASSERT_EQ(GetBitmapBits(c.bitmap, static_cast<LONG>(bits.size()), bits.data()),
              static_cast<LONG>(bits.size()));
    // One bit a pixel: 32 pixels make 4 bytes a row, which needs no padding.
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
    // The target is black, so the AND gives black whatever the mask says, and the XOR leaves the
    // image itself. That is why the opaque and the transparent half can be compared in the same
    // way.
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
    // Row 10 is in the opaque half, so the white background is cleared first and the image colour
    // appears unchanged.
    EXPECT_EQ(white.At(16, 10), c.At(16, 10));
    EXPECT_EQ(white.At(0, 31), kWhite);  // black image under a transparent mask
    DestroyIcon(again);
}

// ---- Text -----------------------------------------------------------------------

HFONT MakeFont(int height, int escapement = 0, BYTE charset = ANSI_CHARSET,
               const char *face = nullptr) {
    // The angle is passed for both escapement and orientation, so the glyphs turn together with
    // the line of text. It is in tenths of a degree, counter-clockwise. A positive height asks for
    // the height of the cell and a negative one for that of the characters.
    return CreateFont(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, charset,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, face);
}

TEST(GdiText, MetricsFollowTheAskedHeight) {
    HDC dc = CreateCompatibleDC(nullptr);
    TEXTMETRIC tm{};
    // No font has been selected yet, so this measures the DC's default.
    ASSERT_TRUE(GetTextMetrics(dc, &tm));  // the system font
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    for (int h : {8, 12, 15, 18, 40}) {
        HFONT f = MakeFont(h);
        HGDIOBJ old = SelectObject(dc, f);
        GetTextMetrics(dc, &tm);
        EXPECT_EQ(tm.tmHeight, h);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, h);
        EXPECT_GT(tm.tmAscent, tm.tmDescent);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        // The widest character: at least as wide as any, far less than the
        // face's widest glyph of all (which no Windows-1252 text can reach).
        for (const char *wide : {"W", "M", "%", "\x89"})
            EXPECT_GE(tm.tmMaxCharWidth, LOWORD(GetTextExtent(dc, wide, 1)));
        EXPECT_LE(tm.tmMaxCharWidth, h * 3 / 2);
        const DWORD e1 = GetTextExtent(dc, "Sirius", 6);
        const DWORD e2 = GetTextExtent(dc, "Sirius Sirius", 13);
        EXPECT_EQ(HIWORD(e1), h);
        // The longer string holds the word twice plus a space, so it must be wider than two words
        // alone.
        EXPECT_GT(LOWORD(e2), 2 * LOWORD(e1));
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // A negative height is the character height: the cell is taller.
    HFONT f = MakeFont(-20);
    HGDIOBJ old = SelectObject(dc, f);
    GetTextMetrics(dc, &tm);
    EXPECT_GT(tm.tmHeight, 20);
    // The internal leading is the part of the cell above the character height, so subtracting it
    // must give back the 20 that was asked for.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
}

TEST(GdiText, TextOutAlignsTheTextCellOnTheReferencePoint) {
    // One font serves all the cases. It is deselected at the end of each, as it could not be
    // deleted below while a canvas still held it.
    HFONT f = MakeFont(18);
    struct Case {
        UINT align;
    } cases[] = {{TA_LEFT | TA_TOP},    {TA_RIGHT | TA_TOP},     {TA_CENTER | TA_TOP},
                 {TA_LEFT | TA_BOTTOM}, {TA_LEFT | TA_BASELINE}, {TA_CENTER | TA_BASELINE}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.align);
        Canvas canvas(160, 80);
        HGDIOBJ old = SelectObject(canvas.dc, f);
        TEXTMETRIC tm;
        GetTextMetrics(canvas.dc, &tm);
        SIZE size;
        GetTextExtentPoint(canvas.dc, "Mag", 3, &size);
        SetTextAlign(canvas.dc, c.align);
        // An opaque background paints the whole text cell, which turns the position of the text
        // into a rectangle that Ink can measure.
        SetBkMode(canvas.dc, OPAQUE);
        SetBkColor(canvas.dc, kRed);
        SetTextColor(canvas.dc, kWhite);
        TextOut(canvas.dc, 80, 40, "Mag", 3);
        SelectObject(canvas.dc, old);
        // The opaque background is exactly the text cell.
        int left = 80;
        // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for the horizontal part
        // and the result is compared for equality. Testing the TA_RIGHT bit alone would also catch
        // centred text. TA_BASELINE and TA_BOTTOM are related in the same way.
        if ((c.align & TA_CENTER) == TA_RIGHT) left = 80 - size.cx;
        if ((c.align & TA_CENTER) == TA_CENTER) left = 80 - size.cx / 2;
        int top = 40;
        if ((c.align & TA_BASELINE) == TA_BOTTOM) top = 40 - tm.tmHeight;
        // The baseline lies tmAscent below the top of the cell, so the cell starts that far above
        // the reference point.
        if ((c.align & TA_BASELINE) == TA_BASELINE) top = 40 - tm.tmAscent;
        const RECT ink = canvas.Ink();
        EXPECT_EQ(ink.left, left);
        EXPECT_EQ(ink.top, top);
        EXPECT_EQ(ink.right, left + size.cx);
        EXPECT_EQ(ink.bottom, top + tm.tmHeight);
        EXPECT_EQ(canvas.At(left, top), kRed);
        int white = 0;
        for (bool b : canvas.Cells(kWhite)) white += b;
        // Guards against a background with no glyphs on it, which would pass all the position
        // checks.
        EXPECT_GT(white, 10);
    }
    DeleteObject(f);
}

TEST(GdiText, TransparentTextLeavesTheBackground) {
    Canvas canvas(100, 30);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kWhite);
    TextOut(canvas.dc, 2, 2, "North", 5);
    int red = 0, white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            const COLORREF p = canvas.At(x, y);
            // Counts pixels whose red and green differ. White text on black gives equal channels
            // unless the edges are smoothed with coloured fringes, so the count must be 0.
            red += GetRValue(p) != GetGValue(p);  // text is grey levels only
            white += p == kWhite;
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(white, 20);
    const RECT ink = canvas.Ink();
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 2);
    // The text cell starts at y = 2 and the default system font is 16 high.
    EXPECT_LE(ink.bottom, 2 + 16);
}

TEST(GdiText, EscapementTurnsTheTextCounterClockwiseAboutTheReferencePoint) {
    Canvas canvas(120, 120);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kWhite);
    SetTextAlign(canvas.dc, TA_LEFT | TA_BASELINE);
    // 900 tenths of a degree is a quarter turn, so the text runs straight up from the reference
    // point.
    HFONT up = MakeFont(15, 900);
    HGDIOBJ old = SelectObject(canvas.dc, up);
    TextOut(canvas.dc, 60, 100, "Orion", 5);
    SelectObject(canvas.dc, old);
    DeleteObject(up);
    // Read upwards from (60, 100): tall, thin, above the point, its tops to the left.
    const RECT ink = canvas.Ink();
    canvas.WritePng("gdi_escapement.png");
    // The limits leave a pixel or two for smoothed edges. The baseline is now the vertical line x
    // = 60 and the letters extend to its left by at most about the font height of 15.
    EXPECT_LE(ink.bottom, 101);
    EXPECT_LT(ink.top, 70);
    EXPECT_LE(ink.right, 62);
    EXPECT_GE(ink.left, 60 - 16);
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
}

TEST(GdiText, DrawTextPlacesASingleLineInTheRectangle) {
    Canvas canvas(200, 60);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    SetTextColor(canvas.dc, kWhite);
    SIZE size;
    GetTextExtentPoint(canvas.dc, "12:00", 5, &size);
    RECT calc{10, 10, 10, 10};
    // DT_CALCRECT moves the right and bottom edges to fit the text and keeps the top left corner,
    // so the bottom becomes 10 + 16 = 26. The length -1 means that the string ends at its zero
    // byte. The result is the height of the text.
    EXPECT_EQ(DrawText(canvas.dc, "12:00", -1, &calc, DT_CALCRECT | DT_SINGLELINE), 16);
    EXPECT_EQ(calc.right, 10 + size.cx);
    EXPECT_EQ(calc.bottom, 26);
    EXPECT_EQ(canvas.Ink().right, 0);  // measuring draws nothing
    struct Case {
        UINT format;
        int left, top;
    } cases[] = {
        {DT_LEFT | DT_TOP, 10, 5},
        {DT_RIGHT | DT_TOP, 190 - size.cx, 5},
        {DT_CENTER | DT_VCENTER, 10 + (180 - size.cx) / 2, 5 + (50 - 16) / 2},
        {DT_LEFT | DT_BOTTOM, 10, 55 - 16},
    };
    for (const Case &c : cases) {
        Canvas one(200, 60);
        SetBkMode(one.dc, OPAQUE);
        SetBkColor(one.dc, kRed);
        RECT r{10, 5, 190, 55};
        // The rectangle is 180 x 50, so the vertically centred text starts at 5 + (50 - 16) / 2 =
        // 22.
        EXPECT_EQ(DrawText(one.dc, "12:00", 5, &r, c.format | DT_SINGLELINE | DT_NOCLIP), 16);
        const RECT ink = one.Ink();
        EXPECT_EQ(ink.left, c.left) << c.format;
        EXPECT_EQ(ink.top, c.top) << c.format;
        EXPECT_EQ(ink.right - ink.left, size.cx);
    }
    // Clipped to the rectangle unless DT_NOCLIP.
    RECT narrow{10, 5, 20, 55};
    // The clipped call has to come first, while the canvas is still empty. The second call spills
    // past x = 20 on the same canvas, and after it the limit could no longer be checked.
    DrawText(canvas.dc, "Wide text", -1, &narrow, DT_SINGLELINE);
    EXPECT_EQ(canvas.Ink().right, 20);
    DrawText(canvas.dc, "Wide text", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.Ink().right, 20);
}

// With TA_UPDATECP TextOut ignores the coordinates it is given, starts at the current position (5,
// 5) and moves that position on by the width of the text. MoveTo returns the position it replaces
// and is used here to read it.
TEST(GdiText, UpdateCurrentPositionAndPrefixes) {
    Canvas canvas(200, 40);
    SetTextColor(canvas.dc, kWhite);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveTo(canvas.dc, 5, 5);
    TextOut(canvas.dc, 0, 0, "ab", 2);
    const DWORD after = MoveTo(canvas.dc, 0, 0);
    EXPECT_EQ(static_cast<int>(LOWORD(after)),
              5 + static_cast<int>(LOWORD(GetTextExtent(canvas.dc, "ab", 2))));
    SetTextAlign(canvas.dc, TA_LEFT | TA_TOP);
    // DrawText shows "&&" as "&" and drops a lone "&" unless told not to.
    RECT r{0, 0, 0, 0};
    // The left edge of r stays 0 through these calls, so after each one the right edge is the
    // measured width. It is compared with the width of the characters that should actually be
    // shown.
    DrawText(canvas.dc, "A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, static_cast<int>(LOWORD(GetTextExtent(canvas.dc, "A&B", 3))));
    DrawText(canvas.dc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, static_cast<int>(LOWORD(GetTextExtent(canvas.dc, "File", 4))));
    DrawText(canvas.dc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.right, static_cast<int>(LOWORD(GetTextExtent(canvas.dc, "&File", 5))));
}

TEST(GdiText, Windows1252AndSymbolTextBecomeUnicode) {
    struct Case {
        const char *bytes;
        // Chooses which table the bytes go through. An 'a' stays Latin without it and becomes
        // alpha with it, while digits and the space are the same in both tables.
        bool symbol;
        const char *utf8;
    } cases[] = {
        {"15\xB0", false, "15\u00B0"},
        {"\x80\x85\x93\x94\x96", false, "\u20AC\u2026\u201C\u201D\u2013"},
        {"\xE9\xFC", false, "\u00E9\u00FC"},
        {"abgdezhqiklmnxoprstufcyw", true,
         "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B7\u03B8\u03B9\u03BA\u03BB\u03BC\u03BD\u03BE"
         "\u03BF\u03C0\u03C1\u03C3"
         "\u03C4\u03C5\u03C6\u03C7\u03C8\u03C9"},
        {"ABGDWSPF", true, "\u0391\u0392\u0393\u0394\u03A9\u03A3\u03A0\u03A6"},
        {"a1", false, "a1"},
        {"1 2", true, "1 2"},
    };
    for (const Case &c : cases) EXPECT_EQ(GdiTextToUtf8(c.bytes, -1, c.symbol), c.utf8) << c.bytes;
    // A Symbol font draws 'a' as alpha: a different picture from Latin 'a'.
    Canvas latin(40, 30), greek(40, 30);
    HFONT ansi = MakeFont(20), symbol = MakeFont(20, 0, SYMBOL_CHARSET, "Symbol");
    for (auto [canvas, font] : {std::pair{&latin, ansi}, std::pair{&greek, symbol}}) {
        HGDIOBJ old = SelectObject(canvas->dc, font);
        SetTextColor(canvas->dc, kWhite);
        SetBkMode(canvas->dc, TRANSPARENT);
        TextOut(canvas->dc, 5, 5, "a", 1);
        SelectObject(canvas->dc, old);
    }
    // Both canvases have the same size and the text the same position, so the difference comes
    // from the glyphs. The next check makes sure that the Symbol text drew something, as an empty
    // picture would differ too.
    EXPECT_NE(latin.Cells(kWhite), greek.Cells(kWhite));
    EXPECT_NE(greek.Ink().right, 0);
    DeleteObject(ansi);
    DeleteObject(symbol);
}

// ---- Recording ------------------------------------------------------------------

TEST(GdiRecording, EveryDrawingCallIsLoggedWithItsArgumentsAndStillDrawn) {
    Canvas canvas(64, 64);
    GdiClearRecords();
    // Recording starts after the canvas was built, so the fill in its constructor is not in the
    // log. The log is shared by all DCs, hence the clearing before and after.
    GdiRecordDC(canvas.dc, true);
    HFONT font = MakeFont(15, 450, SYMBOL_CHARSET, "Symbol");
    HGDIOBJ old_font = SelectObject(canvas.dc, font);
    SetTextAlign(canvas.dc, TA_CENTER | TA_BASELINE);
    SetTextColor(canvas.dc, PALETTERGB(255, 128, 128));
    SetBkMode(canvas.dc, TRANSPARENT);
    // The length is 2 although the string has three characters, so the record must hold "ab" and
    // not the whole string.
    TextOut(canvas.dc, 30, 31, "abc", 2);
    SelectObject(canvas.dc, old_font);
    DeleteObject(font);
    HGDIOBJ old_pen = SelectNewPen(canvas.dc, PS_SOLID, 0, RGB(0, 128, 128));
    MoveTo(canvas.dc, 1, 2);
    LineTo(canvas.dc, 10, 2);
    HRGN region = CreateEllipticRgn(0, 0, 64, 64);
    SelectClipRgn(canvas.dc, region);
    DeleteObject(region);
    Ellipse(canvas.dc, 5, 6, 20, 21);
    DeleteSelectedPen(canvas.dc, old_pen);
    RECT r{0, 0, 64, 20};
    DrawText(canvas.dc, "UTC", -1, &r, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    SetPixel(canvas.dc, 3, 30, kRed);
    const BYTE mask[2] = {0, 0};
    const BYTE image[2] = {0x80, 0};
    HICON icon = CreateIcon(nullptr, 1, 1, 1, 1, mask, image);
    DrawIcon(canvas.dc, 40, 40, icon);
    FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BitBlt(canvas.dc, 0, 0, 64, 64, nullptr, 0, 0, BLACKNESS);
    SelectClipRgn(canvas.dc, nullptr);
    GdiRecordDC(canvas.dc, false);
    SetPixel(canvas.dc, 0, 0, kRed);  // not recorded

    const std::vector<GdiRecord> &log = GdiRecords();
    // Calls that draw, move the position or change the clip each make one record. Selecting
    // objects and setting colours, modes or alignment make none, but their effect is kept in the
    // record of the next call that uses them.
    ASSERT_EQ(log.size(), 11u);
    const GdiRecord &text = log[0];
    EXPECT_EQ(text.op, GdiOp::TextOut) << GdiRecordText(text);
    EXPECT_EQ(text.dc, canvas.dc);
    EXPECT_EQ(text.bitmap, canvas.bitmap);
    EXPECT_EQ(text.x, 30);
    EXPECT_EQ(text.y, 31);
    EXPECT_EQ(text.text, "ab");
    EXPECT_EQ(text.flags, static_cast<UINT>(TA_CENTER | TA_BASELINE));
    // The record keeps the colour as it was passed, with its palette-relative mark, not the colour
    // it resolves to.
    EXPECT_EQ(text.colour, PALETTERGB(255, 128, 128));
    EXPECT_EQ(text.bk_mode, TRANSPARENT);
    // The font was deleted long before this point, so the record must have copied its attributes
    // rather than kept the handle.
    EXPECT_EQ(text.font.height, 15);
    EXPECT_EQ(text.font.escapement, 450);
    EXPECT_EQ(text.font.char_set, SYMBOL_CHARSET);
    EXPECT_EQ(text.font.face, "Symbol");
    EXPECT_EQ(log[1].op, GdiOp::MoveTo);
    EXPECT_EQ(log[2].op, GdiOp::LineTo);
    EXPECT_EQ(log[2].x, 10);
    // For a line, x and y hold the end point and the rectangle's left edge holds the x where it
    // started.
    EXPECT_EQ(log[2].rect.left, 1);
    EXPECT_EQ(log[2].colour, RGB(0, 128, 128));
    EXPECT_EQ(log[3].op, GdiOp::SelectClipRgn);
    EXPECT_EQ(log[3].rect.right, 64);
    EXPECT_FALSE(log[3].clip_removed);
    EXPECT_EQ(log[4].op, GdiOp::Ellipse);
    EXPECT_EQ(log[4].rect.left, 5);
    EXPECT_EQ(log[4].rect.bottom, 21);
    EXPECT_EQ(log[4].fill, kWhite);  // the DC's default brush
    EXPECT_EQ(log[5].op, GdiOp::DrawText);
    EXPECT_EQ(log[5].text, "UTC");
    // DT_TOP has the value 0, so it can be left out of the expected flags.
    EXPECT_EQ(log[5].flags, static_cast<UINT>(DT_RIGHT | DT_SINGLELINE | DT_NOCLIP));
    EXPECT_EQ(log[5].font.height, 16);  // the system font
    EXPECT_EQ(log[6].op, GdiOp::SetPixel);
    EXPECT_EQ(log[6].colour, kRed);
    EXPECT_EQ(log[7].op, GdiOp::DrawIcon);
    // The icon is destroyed only after this comparison, so the handle in the record is still a
    // live one.
    EXPECT_EQ(log[7].icon, icon);
    EXPECT_EQ(log[8].op, GdiOp::FillRect);
    EXPECT_EQ(log[8].fill, kBlack);
    EXPECT_EQ(log[9].op, GdiOp::BitBlt);
    EXPECT_EQ(log[9].flags, BLACKNESS);
    EXPECT_EQ(log[10].op, GdiOp::SelectClipRgn);
    EXPECT_TRUE(log[10].clip_removed);
    DestroyIcon(icon);
    GdiClearRecords();
}

// The canvas is made while recording is on for all DCs, without being named to the recorder. Two
// records are expected, so restoring and deleting objects in its destructor must not log anything.
// The records outlive the DC they came from.
TEST(GdiRecording, AllDCsIncludesContextsMadeLater) {
    GdiClearRecords();
    GdiRecordAllDCs(true);
    {
        Canvas canvas(8, 8);  // its FillRect is recorded
        MoveTo(canvas.dc, 1, 1);
    }
    GdiRecordAllDCs(false);
    ASSERT_EQ(GdiRecords().size(), 2u);
    EXPECT_EQ(GdiRecordsOf(GdiOp::MoveTo).size(), 1u);
    EXPECT_EQ(GdiRecords()[0].op, GdiOp::FillRect);
    EXPECT_EQ(GdiRecords()[1].op, GdiOp::MoveTo);
    GdiClearRecords();
}

TEST(GdiPicture, AWholeSceneLooksRight) {
    // Draws a small map-like scene and writes it as a PNG for looking at.
    Canvas c(200, 200);
    HGDIOBJ old_pen = SelectNewPen(c.dc, PS_SOLID, 0, RGB(0, 0, 255));
    // The black brush matters: the ellipse is drawn after the two diagonals and its fill wipes out
    // their middle, which leaves short ticks outside the circle.
    HGDIOBJ old_brush = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    MoveTo(c.dc, 20, 20);
    LineTo(c.dc, 180, 180);
    MoveTo(c.dc, 20, 180);
    LineTo(c.dc, 180, 20);
    Ellipse(c.dc, 30, 30, 171, 171);
    SelectObject(c.dc, old_brush);
    DeleteSelectedPen(c.dc, old_pen);
    HRGN region = CreateEllipticRgn(30, 30, 171, 171);
    // The line at y = 100 is drawn across the full width, but the clip keeps it inside the circle,
    // which is what the checks at x = 50 and x = 10 rely on.
    SelectClipRgn(c.dc, region);
    DeleteObject(region);
    old_pen = SelectNewPen(c.dc, PS_SOLID, 0, RGB(0, 128, 128));
    MoveTo(c.dc, 0, 100);
    LineTo(c.dc, 200, 100);
    DeleteSelectedPen(c.dc, old_pen);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 0));
    SetTextAlign(c.dc, TA_CENTER | TA_BASELINE);
    HFONT f = MakeFont(15, 300);
    HGDIOBJ old_font = SelectObject(c.dc, f);
    TextOut(c.dc, 100, 90, "Ursa Major", 10);
    SelectObject(c.dc, old_font);
    DeleteObject(f);
    // The clip has to go before the "N" is drawn, because that label stands above the circle,
    // which begins at row 30.
    SelectClipRgn(c.dc, nullptr);
    SetTextColor(c.dc, RGB(0, 0, 255));
    SetTextAlign(c.dc, TA_CENTER | TA_BOTTOM);
    TextOut(c.dc, 100, 29, "N", 1);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kBlack);
    RECT top{0, 0, 200, 200};
    DrawText(c.dc, "9:05:09 PM", -1, &top, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 128, 128));
    SetTextAlign(c.dc, TA_LEFT | TA_BASELINE);
    HFONT greek = MakeFont(15, 0, SYMBOL_CHARSET, "Symbol");
    HFONT latin = MakeFont(15);
    old_font = SelectObject(c.dc, greek);
    TextOut(c.dc, 4, 196, "abgdeW", 6);
    // Selecting the second font releases the Symbol font, so putting the old font back below frees
    // both for deletion.
    SelectObject(c.dc, latin);
    // The count is in bytes: each character of the Windows-1252 string, accented letters and
    // quotes included, is one byte, which makes 16.
    TextOut(c.dc, 70, 196, "15\xB0 \x80 caf\xE9 \x93M31\x94", 16);
    SelectObject(c.dc, old_font);
    DeleteObject(greek);
    DeleteObject(latin);
    c.WritePng("gdi_scene.png");
    EXPECT_EQ(c.At(100, 30), RGB(0, 0, 255));   // circle top
    EXPECT_EQ(c.At(100, 170), RGB(0, 0, 255));  // circle bottom
    // This point is on the diagonal between its start at (20, 20) and the circle, so the fill of
    // the ellipse did not reach it.
    EXPECT_EQ(c.At(25, 25), RGB(0, 0, 255));    // a corner tick
    EXPECT_EQ(c.At(50, 100), RGB(0, 128, 128));
    EXPECT_EQ(c.At(10, 100), kBlack);  // clipped away
}

}  // namespace
