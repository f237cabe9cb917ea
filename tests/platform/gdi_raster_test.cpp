// Drawing on pixels (gdi_raster.cpp): pixel-exact lines, rectangles and
// ellipses, far coordinates, block transfers, icons, and a whole scene.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_canvas.h"

namespace {

// Draws through GDI calls on small black canvases and compares the resulting pixels with exact
// expectations. Each test builds its own Canvas, selects a pen, brush, font or clip where it needs
// one, draws, and reads back with At, Cells, Picture or Ink. Pens, brushes and fonts that a test
// creates follow one order: select and keep the old handle, draw, select the old handle back, then
// delete. The last test combines lines, shapes, clipping and text and also writes the result to a
// PNG.
TEST(GdiLines, LineToSetsEveryPixelButTheEndPoint) {
    // clang-format off
    struct Case {
        int x0, y0, x1, y1;
        // Equals the larger of |dx| and |dy|, since a line steps once per pixel along its longer
        // axis and leaves out its end: (1, 1) to (9, 5) gives max(8, 4) = 8. A line of no length
        // sets nothing.
        int pixels;  // pixels set
    } cases[] = {
        {2, 2, 8, 2, 6},
        {8, 2, 2, 2, 6},
        {3, 1, 3, 9, 8},
        {1, 1, 9, 9, 8},
        {9, 1, 1, 9, 8},
        {1, 1, 9, 5, 8},
        {5, 5, 5, 5, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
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
        // With zero pixels the start is also the excluded end point, so it stays black and can't
        // be checked for white.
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
    EXPECT_EQ(LOWORD(previous), 1);
    EXPECT_EQ(HIWORD(previous), 2);
    LineTo(canvas.dc, 5, 1);
    LineTo(canvas.dc, 5, 5);  // starts where the last ended: the corner is drawn once
    // This corner is the excluded end of the first line. It is red because the second line starts
    // there and covers y = 1 to 4.
    EXPECT_EQ(canvas.At(5, 1), kRed);
    EXPECT_EQ(canvas.At(5, 4), kRed);
    EXPECT_EQ(canvas.At(5, 5), kBlack);
    DeleteSelectedPen(canvas.dc, old);
    // A null pen moves without drawing.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveTo(canvas.dc, 0, 8);
    LineTo(canvas.dc, 9, 8);
    EXPECT_EQ(canvas.At(3, 8), kBlack);
}

TEST(GdiLines, DashedAndWidePens) {
    Canvas canvas(60, 20);
    HGDIOBJ old = SelectNewPen(canvas.dc, PS_DOT, 0, kWhite);
    MoveTo(canvas.dc, 0, 2);
    LineTo(canvas.dc, 60, 2);
    DeleteSelectedPen(canvas.dc, old);
    std::string dots;
    // Twelve pixels hold two full periods of three on and three off.
    for (int x = 0; x < 12; ++x) dots += canvas.At(x, 2) == kWhite ? '#' : '.';
    EXPECT_EQ(dots, "###...###...");
    old = SelectNewPen(canvas.dc, PS_SOLID, 3, kWhite);
    MoveTo(canvas.dc, 10, 10);
    LineTo(canvas.dc, 50, 10);
    DeleteSelectedPen(canvas.dc, old);
    int thickness = 0;
    // Counts across the line at x = 30, far from both ends so that their shape has no effect.
    // Starting at y = 4 keeps the dotted line on row 2 out of the count.
    for (int y = 4; y < 20; ++y) thickness += canvas.At(30, y) == kWhite;
    EXPECT_EQ(thickness, 3);
}

TEST(GdiShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Canvas canvas(10, 10);
    HGDIOBJ old_pen = SelectNewPen(canvas.dc, PS_SOLID, 0, kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old_brush = SelectObject(canvas.dc, brush);
    // Right and bottom are exclusive, so columns 2 to 6 and rows 3 to 8 are touched. The one-pixel
    // outline leaves columns 3 to 5 and rows 4 to 7 for the brush, the 3 x 4 block of plus signs
    // below.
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

TEST(GdiShapes, EllipseIsAOnePixelCircleInscribedInItsSquare) {
    for (int size : {1, 2, 3, 5, 8, 11, 20}) {
        // Two spare pixels on each side let ink outside the square show up in the bounds.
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
                // The mirror of offset x is size - 1 - x: for size 5, column 1 pairs with column 3
                // and column 2 with itself.
                EXPECT_EQ(c, canvas.At(2 + size - 1 - x, 2 + y));
                EXPECT_EQ(c, canvas.At(2 + x, 2 + size - 1 - y));
                EXPECT_EQ(c, canvas.At(2 + y, 2 + x));
            }
        // The outline is one pixel thick: every brush pixel has outline or
        // brush on its four sides, and the middle row has outline only at its ends.
        const int mid = 2 + size / 2;
        int outline_in_row = 0;
        for (int x = 0; x < size + 4; ++x) outline_in_row += canvas.At(x, mid) == kWhite;
        // For size 1 both ends of the row are the same pixel. For size 5 the row is 2 + 5 / 2 = 4,
        // with white at columns 2 and 6.
        EXPECT_EQ(outline_in_row, size == 1 ? 1 : 2);
        for (int y = 1; y < size + 3; ++y)
            for (int x = 1; x < size + 3; ++x)
                if (canvas.At(x, y) == kRed) {
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        // A black neighbour would mean a gap in the outline where the brush meets
                        // the background.
                        EXPECT_NE(canvas.At(x + dx, y + dy), kBlack) << x << "," << y;
                    }
                }
    }
}

TEST(GdiShapes, FarCoordinatesAreClampedAndDrawQuickly) {
    Canvas c(16, 16);
    HGDIOBJ old_pen = SelectNewPen(c.dc, PS_SOLID, 0, kWhite);
    // Both ends fit an int, but their distance of 4,000,000,000 does not, so a plain 32-bit
    // subtraction would overflow.
    MoveTo(c.dc, -2000000000, 3);
    LineTo(c.dc, 2000000000, 3);
    EXPECT_EQ(c.At(0, 3), kWhite);
    EXPECT_EQ(c.At(15, 3), kWhite);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old_brush = SelectObject(c.dc, red);
    Ellipse(c.dc, -2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(c.At(8, 8), kRed);
    const RECT huge{-2000000000, -2000000000, 2000000000, 2000000000};
    FillRect(c.dc, &huge, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(c.At(15, 15), kWhite);
    // Ends at coordinate 0, exclusive, so this one misses the canvas; the next starts at 0 and
    // covers it.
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

TEST(GdiBlt, SourceCopyAndBlacknessMoveExactlyTheirRectangles) {
    Canvas src(10, 10), dest(12, 12);
    // The colour encodes the position, and the blue of 7 keeps even pixel (0, 0) distinct from the
    // black background.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) SetPixel(src.dc, x, y, RGB(x * 20, y * 20, 7));
    ASSERT_TRUE(BitBlt(dest.dc, 1, 2, 4, 3, src.dc, 5, 6, SRCCOPY));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 2 && y < 5;
            // Source (5, 6) lands on (1, 2), an offset of 4 both ways, so that pixel must be
            // RGB(100, 120, 7).
            EXPECT_EQ(dest.At(x, y), inside ? RGB((x + 4) * 20, (y + 4) * 20, 7) : kBlack)
                << x << "," << y;
        }
    // BLACKNESS reads no source, so a null source DC is valid here, while SRCCOPY at the end of
    // the test must fail with one.
    ASSERT_TRUE(BitBlt(src.dc, 2, 2, 3, 3, nullptr, 0, 0, BLACKNESS));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
            EXPECT_EQ(src.At(x, y), inside ? kBlack : RGB(x * 20, y * 20, 7));
        }
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));  // no source
}

TEST(GdiBlt, OverlappingCopyWithinOneBitmap) {
    Canvas c(8, 1);
    for (int x = 0; x < 8; ++x) SetPixel(c.dc, x, 0, RGB(x, 0, 0));
    // Source 0 to 5 and target 2 to 7 share pixels 2 to 5. Copying left to right in place would
    // read pixels already overwritten and give 0 1 0 1 0 1 0 1, so the copy must act as if the
    // whole source were read first.
    BitBlt(c.dc, 2, 0, 6, 1, c.dc, 0, 0, SRCCOPY);
    const int want[8] = {0, 1, 0, 1, 2, 3, 4, 5};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.At(x, 0), RGB(want[x], 0, 0));
}

TEST(GdiBlt, OverlappingCopiesWithinOneImageInEveryDirection) {
    // Shifts of up to 2 keep the 4 x 4 block, which starts at (2, 2), inside the 8 x 8 canvas.
    // Both signs are needed, since a copy order that works for one direction overwrites the source
    // in the other.
    struct Case {
        int dx, dy;  // where the block moves
    };
    // clang-format off
    const Case cases[] = {
        {0,  2},
        {0,  -2},
        {2,  0},
        {-2, 0},
        {1,  1},
        {-1, -1},
        {2,  -1},
        {-2, 1},
    };
    // clang-format on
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
                // Pixels outside the target keep their colour, also those the block came from: for
                // (1, 1), pixel (2, 2) is unchanged and (3, 3) shows the colour of (2, 2).
                const bool moved = x >= 2 + c.dx && x < 6 + c.dx && y >= 2 + c.dy && y < 6 + c.dy;
                EXPECT_EQ(canvas.At(x, y), moved ? colour(x - c.dx, y - c.dy) : colour(x, y))
                    << x << "," << y;
            }
    }
}

TEST(GdiBlt, CopiesOnlyWhatLiesInsideBothImagesAndTheClip) {
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        Canvas src(6, 6), dest(8, 8);
        const RECT all{0, 0, 6, 6};
        FillRect(src.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (clip) {
            HRGN r = CreateRectRgn(0, 0, 8, 3);
            SelectClipRgn(dest.dc, r);
            DeleteObject(r);
        }
        // Source from (-2, -2): its first two rows and columns do not exist.
        BitBlt(dest.dc, -1, 0, 8, 8, src.dc, -2, -2, SRCCOPY);
        SelectClipRgn(dest.dc, nullptr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Target x = -1 shows source x = -2, so x shows x - 1 and y shows y - 2. Columns 1
                // to 6 and rows 2 to 7 have a source pixel; with the clip, row 2 alone is left of
                // them.
                const int sx = x + 1 - 2, sy = y - 2;  // source pixel shown at (x, y)
                const bool copied = sx >= 0 && sx < 6 && sy >= 0 && sy < 6 && (!clip || y < 3);
                EXPECT_EQ(dest.At(x, y), copied ? kWhite : kBlack) << x << "," << y << "\n"
                                                                   << dest.Picture(kWhite);
            }
    }
}

TEST(GdiBlt, MonochromeSourceTakesTheTextAndBackgroundColours) {
    const BYTE bits[2] = {0x80, 0x00};  // white, black
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    Canvas dest(2, 1);
    // The colours come from the destination DC: a set bit takes the background colour, a clear bit
    // the text colour.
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
    // Per channel: F0 ^ FF = 0F, 0F ^ FF = F0, FF ^ 0F = F0.
    EXPECT_EQ(dest.At(0, 0), RGB(0x0F, 0xF0, 0xF0));
    SelectObject(mdc, old);
    DeleteDC(mdc);
    DeleteObject(mono);
}

TEST(GdiIcons, DrawIconAndsTheMaskThenXorsTheImage) {
    // 4 x 1: mask 1 1 0 0 (rows of 16 bits), image black white black white.
    const BYTE and_bits[2] = {0xC0, 0x00};
    // Bits 0101 from the left. Paired with the mask bits 1100 they give four cases in order: keep,
    // invert, black, white.
    const BYTE xor_mono[2] = {0x50, 0x00};
    HICON icon = CreateIcon(nullptr, 4, 1, 1, 1, and_bits, xor_mono);
    ASSERT_NE(icon, nullptr);
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x) SetPixel(c.dc, x, 0, RGB(0, 0x80, 0xFF));
    EXPECT_TRUE(DrawIcon(c.dc, 1, 0, icon));
    EXPECT_EQ(c.At(0, 0), RGB(0, 0x80, 0xFF));
    EXPECT_EQ(c.At(1, 0), RGB(0, 0x80, 0xFF));     // transparent
    EXPECT_EQ(c.At(2, 0), RGB(0xFF, 0x7F, 0x00));  // inverted
    EXPECT_EQ(c.At(3, 0), kBlack);                 // opaque black
    EXPECT_EQ(c.At(4, 0), kWhite);                 // opaque white
    EXPECT_EQ(c.At(5, 0), RGB(0, 0x80, 0xFF));
    DestroyIcon(icon);
}

TEST(GdiPicture, AWholeSceneLooksRight) {
    // Draws a small map-like scene and writes it as a PNG for looking at.
    Canvas c(200, 200);
    HGDIOBJ old_pen = SelectNewPen(c.dc, PS_SOLID, 0, RGB(0, 0, 255));
    // The black brush makes the ellipse paint over the middle of the two diagonals, leaving their
    // ends outside the circle as corner ticks.
    HGDIOBJ old_brush = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    MoveTo(c.dc, 20, 20);
    LineTo(c.dc, 180, 180);
    MoveTo(c.dc, 20, 180);
    LineTo(c.dc, 180, 20);
    // Exclusive edges at 171 make the circle 141 pixels wide, from 30 to 170, with its centre at
    // 100.
    Ellipse(c.dc, 30, 30, 171, 171);
    SelectObject(c.dc, old_brush);
    DeleteSelectedPen(c.dc, old_pen);
    HRGN region = CreateEllipticRgn(30, 30, 171, 171);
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
    // The remaining labels lie outside the circle and would be cut off under the clip.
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
    SelectObject(c.dc, latin);
    // The length counts bytes, one per character, so those above 0x7F add one each to make 16.
    TextOut(c.dc, 70, 196, "15\xB0 \x80 caf\xE9 \x93M31\x94", 16);
    SelectObject(c.dc, old_font);
    DeleteObject(greek);
    DeleteObject(latin);
    // Written ahead of the checks, so there is a picture to look at when one of them fails.
    c.WritePng("gdi_scene.png");
    EXPECT_EQ(c.At(100, 30), RGB(0, 0, 255));   // circle top
    EXPECT_EQ(c.At(100, 170), RGB(0, 0, 255));  // circle bottom
    EXPECT_EQ(c.At(25, 25), RGB(0, 0, 255));    // a corner tick
    EXPECT_EQ(c.At(50, 100), RGB(0, 128, 128));
    EXPECT_EQ(c.At(10, 100), kBlack);  // clipped away
}

}  // namespace
