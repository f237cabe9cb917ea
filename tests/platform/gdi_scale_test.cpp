// The GDI on scaled images (HiDPI): callers speak logical pixels, each of
// which is k x k physical pixels of the image. Shapes made of whole pixels
// come out as the scale-1 drawing blown up k times; pens are k times as
// wide; text keeps its logical metrics and is drawn at the full resolution.
#include <cairo.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_internal.h"

namespace {

// Draws the same things at several device scales and checks the physical pixels. ScaledImage sets
// up a cairo image of k times the logical size with a DC on it, and Physical reads its memory
// directly, past the GDI. Whole-pixel scenes are functions taking a DC, run at scale 1 for
// reference and again at 2 and 3. Slanted lines, ellipse outlines and text need not match a
// blown-up drawing, so they have tests of their own that measure thickness and height.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A black image of logical size w x h at scale k, and a DC on it.
struct ScaledImage {
    cairo_surface_t *surface = nullptr;
    HDC dc = nullptr;
    int width = 0, height = 0, scale = 1;

    ScaledImage(int w, int h, int k) : width(w), height(h), scale(k) {
        // The memory is k times larger each way, and the device scale lets drawing stay in logical
        // units: 10 x 6 at scale 3 is an image of 30 x 18.
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * k, h * k);
        cairo_surface_set_device_scale(surface, k, k);
        dc = GdiCreateSurfaceDC(surface);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    ~ScaledImage() {
        DeleteDC(dc);
        cairo_surface_destroy(surface);
    }
    // A copy would hold the same DC and surface and destroy both a second time.
    ScaledImage(const ScaledImage &) = delete;
    ScaledImage &operator=(const ScaledImage &) = delete;

    // A physical pixel, 0x00RRGGBB.
    uint32_t Physical(int x, int y) const {
        // Cairo may hold back drawing; the flush brings the memory up to date before it is read.
        cairo_surface_flush(surface);
        const auto *data =
            reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(surface));
        // The stride is in bytes and may exceed the row, so it is divided by 4 to step in pixels.
        // The mask drops the unused top byte of RGB24. Red reads as 0xFF0000 here, whereas a
        // COLORREF holds red in the low byte.
        return data[static_cast<size_t>(y) * (cairo_image_surface_get_stride(surface) / 4) + x] &
               0xFFFFFF;
    }
};

using Scene = std::function<void(HDC)>;

// Returns the pen that was selected before, which the caller must hand to DropPen.
HGDIOBJ UsePen(HDC dc, int width, COLORREF colour) {
    return SelectObject(dc, CreatePen(PS_SOLID, width, colour));
}
// SelectObject returns the pen it replaces, so putting the old one back yields the handle to
// delete.
void DropPen(HDC dc, HGDIOBJ old) { DeleteObject(SelectObject(dc, old)); }

// A 6 x 4 icon: left half opaque red, right half transparent over white.
HICON TestIcon() {
    // A row takes two bytes; 0x1C is 00011100, so pixels 0 to 2 are opaque and 3 to 5 have their
    // mask bit set.
    const BYTE and_bits[8] = {0x1C, 0, 0x1C, 0, 0x1C, 0, 0x1C, 0};
    BYTE xor_bits[6 * 4 * 3 + 4];  // 24 bits, rows padded to 16 bits
    std::fill(std::begin(xor_bits), std::end(xor_bits), BYTE{0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // A row is 6 * 3 = 18 bytes, already a multiple of two, so pixel (4, 1) starts at 18 +
            // 12 = 30.
            BYTE *p = xor_bits + y * 18 + x * 3;
            if (x < 3) {
                p[2] = 0xFF;  // B, G, R
            } else {
                p[0] = p[1] = p[2] = 0xFF;
            }
        }
    return CreateIcon(nullptr, 6, 4, 1, 24, and_bits, xor_bits);
}

TEST(GdiScale, WholePixelShapesAreTheScaleOneDrawingBlownUp) {
    const struct {
        const char *name;
        // Takes the DC as an argument, so one function serves every scale. It must lift its clip
        // before returning, because the comparison reads through GetPixel on the same DC.
        Scene draw;
    } scenes[] = {
        {"FillRect",
         [](HDC dc) {
             const RECT r{3, 2, 17, 9};
             HBRUSH b = CreateSolidBrush(kRed);
             FillRect(dc, &r, b);
             DeleteObject(b);
         }},
        {"Rectangle, thin and wide pens",
         [](HDC dc) {
             HBRUSH b = CreateSolidBrush(kGreen);
             HGDIOBJ old_brush = SelectObject(dc, b);
             for (int width : {0, 1, 3}) {
                 HGDIOBJ old = UsePen(dc, width, kRed);
                 // The boxes start at x = 1, 7 and 19, apart from each other so that each pen
                 // width shows by itself.
                 Rectangle(dc, 1 + width * 6, 1, 6 + width * 6, 12);
                 DropPen(dc, old);
             }
             SelectObject(dc, old_brush);
             DeleteObject(b);
         }},
        {"SetPixel",
         [](HDC dc) {
             for (int i = 0; i < 20; ++i) SetPixel(dc, (i * 7) % 23, (i * 5) % 13, kGreen);
         }},
        {"level and upright lines",
         [](HDC dc) {
             HGDIOBJ old = UsePen(dc, 0, kRed);
             MoveTo(dc, 2, 3);
             LineTo(dc, 20, 3);
             LineTo(dc, 20, 11);
             MoveTo(dc, 5, 12);
             LineTo(dc, 6, 12);  // one pixel
             DropPen(dc, old);
         }},
        {"elliptic clip, then fill",
         [](HDC dc) {
             HRGN disc = CreateEllipticRgn(2, 1, 19, 12);
             SelectClipRgn(dc, disc);
             DeleteObject(disc);
             const RECT all{0, 0, 24, 14};
             HBRUSH b = CreateSolidBrush(kRed);
             FillRect(dc, &all, b);
             DeleteObject(b);
             SetPixel(dc, 0, 0, kGreen);  // outside: not drawn
             SelectClipRgn(dc, nullptr);
         }},
        {"compatible bitmap, copy and blackness",
         [](HDC dc) {
             HDC memory = CreateCompatibleDC(dc);
             // Made from the DC, so it has to follow that DC's scale while its size stays 8 x 6 in
             // logical pixels.
             HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 6);
             HGDIOBJ old = SelectObject(memory, bitmap);
             const RECT r{1, 1, 5, 4};
             HBRUSH b = CreateSolidBrush(kGreen);
             FillRect(memory, &r, b);
             DeleteObject(b);
             SetPixel(memory, 7, 5, kRed);
             BitBlt(dc, 10, 5, 8, 6, memory, 0, 0, SRCCOPY);
             BitBlt(dc, 12, 6, 3, 2, nullptr, 0, 0, BLACKNESS);
             // From (2, 1) the bitmap has 6 x 5 pixels left of the 8 x 6 asked for, and the rest
             // of the target stays as it was.
             BitBlt(dc, 0, 0, 8, 6, memory, 2, 1, SRCCOPY);  // part of it
             SelectObject(memory, old);
             DeleteObject(bitmap);
             DeleteDC(memory);
         }},
        {"copy from an unscaled bitmap",
         [](HDC dc) {
             const BYTE bits[2 * 4] = {0xA0, 0, 0x50, 0, 0xF0, 0, 0x00, 0};  // 4 x 4, 1 bpp
             HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, bits);
             // The bitmap is made without reference to the scaled DC, so each of its pixels must
             // spread over k x k pixels in the target.
             HDC memory = CreateCompatibleDC(nullptr);
             HGDIOBJ old = SelectObject(memory, bitmap);
             SetTextColor(dc, kRed);
             SetBkColor(dc, kGreen);
             BitBlt(dc, 5, 5, 4, 4, memory, 0, 0, SRCCOPY);
             SelectObject(memory, old);
             DeleteObject(bitmap);
             DeleteDC(memory);
         }},
        {"icon",
         [](HDC dc) {
             const RECT r{0, 0, 24, 7};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
             HICON icon = TestIcon();
             DrawIcon(dc, 3, 2, icon);
             DrawIcon(dc, 21, 11, icon);  // partly off the image
             DestroyIcon(icon);
         }},
        {"icon from a compatible bitmap's bits",
         [](HDC dc) {
             // The Moon's phase icon is made so: draw, read the bits, make an icon.
             HDC memory = CreateCompatibleDC(dc);
             HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
             HGDIOBJ old = SelectObject(memory, bitmap);
             const RECT r{2, 1, 7, 5};
             HBRUSH b = CreateSolidBrush(kGreen);
             FillRect(memory, &r, b);
             DeleteObject(b);
             SetPixel(memory, 0, 7, kRed);
             BITMAP bm{};
             GetObject(bitmap, sizeof bm, &bm);
             // The size is reported in logical pixels whatever the scale, so the bits read next
             // describe an 8 x 8 image.
             EXPECT_EQ(bm.bmWidth, 8);
             EXPECT_EQ(bm.bmHeight, 8);
             std::vector<BYTE> bits(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
             EXPECT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()),
                       static_cast<LONG>(bits.size()));
             const BYTE mask[8 * 2] = {};
             HICON icon = CreateIcon(nullptr, 8, 8, 1, bm.bmBitsPixel, mask, bits.data());
             DrawIcon(dc, 12, 3, icon);
             DestroyIcon(icon);
             SelectObject(memory, old);
             DeleteObject(bitmap);
             DeleteDC(memory);
         }},
    };
    constexpr int kWidth = 24, kHeight = 14;
    for (const auto &scene : scenes) {
        ScaledImage one(kWidth, kHeight, 1);
        scene.draw(one.dc);
        for (int k : {2, 3}) {
            ScaledImage big(kWidth, kHeight, k);
            scene.draw(big.dc);
            // Counts the mismatches but keeps the place of the first, as wrong++ yields zero just
            // once; one message then stands for them all. Physical (x, y) belongs to logical (x /
            // k, y / k): at k = 3, columns 6 to 8 belong to column 2.
            int wrong = 0;
            std::string first;
            for (int y = 0; y < kHeight * k; ++y)
                for (int x = 0; x < kWidth * k; ++x)
                    if (big.Physical(x, y) != one.Physical(x / k, y / k) && wrong++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y);
            EXPECT_EQ(wrong, 0) << scene.name << " at scale " << k << ", first at " << first;
            // Read back in logical pixels, the same as at scale 1.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    ASSERT_EQ(GetPixel(big.dc, x, y), GetPixel(one.dc, x, y))
                        << scene.name << " at scale " << k << ": " << x << "," << y;
        }
    }
}

TEST(GdiScale, EllipseOutlineAndSlantedLinesAreKPixelsWide) {
    for (int k : {2, 3, 4}) {
        ScaledImage image(40, 40, k);
        HGDIOBJ old_pen = UsePen(image.dc, 0, kRed);
        HBRUSH b = CreateSolidBrush(kGreen);
        HGDIOBJ old_brush = SelectObject(image.dc, b);
        Ellipse(image.dc, 4, 4, 36, 36);
        SelectObject(image.dc, old_brush);
        DeleteObject(b);
        // Level through the top of the circle: k rows of pen, then brush.
        const int centre = 20 * k;
        for (int i = 0; i < k; ++i)
            EXPECT_EQ(image.Physical(centre, 4 * k + i), 0xFF0000u) << k << " row " << i;
        EXPECT_EQ(image.Physical(centre, 4 * k + k), 0x00FF00u) << k;
        EXPECT_EQ(image.Physical(centre, 4 * k - 1), 0u) << k;
        // Left edge, at the middle row: k columns of pen.
        for (int i = 0; i < k; ++i) EXPECT_EQ(image.Physical(4 * k + i, centre), 0xFF0000u) << k;
        EXPECT_EQ(image.Physical(4 * k + k, centre), 0x00FF00u) << k;
        // Nothing outside the box.
        for (int y = 0; y < 40 * k; ++y)
            for (int x = 0; x < 40 * k; ++x) {
                if (x >= 4 * k && x < 36 * k && y >= 4 * k && y < 36 * k) continue;
                ASSERT_EQ(image.Physical(x, y), 0u) << k << ": " << x << "," << y;
            }

        // Slanted lines are one logical pixel thick: k pixels in every
        // column a flat one crosses, in every row a steep one crosses.
        const struct {
            int x0, y0, x1, y1;
            // Which way thickness is counted: per column where x changes faster, per row where y
            // does, both on the exact diagonal.
            bool columns, rows;
        } lines[] = {
            {2, 3, 30, 20, true, false},
            {3, 2, 20, 30, false, true},
            {2, 2, 22, 22, true, true},
        };
        for (const auto &l : lines) {
            const RECT all{0, 0, 40, 40};
            FillRect(image.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            MoveTo(image.dc, l.x0, l.y0);
            LineTo(image.dc, l.x1, l.y1);
            for (int i = 0; i < 40 * k; ++i) {
                int in_column = 0, in_row = 0;
                for (int j = 0; j < 40 * k; ++j) {
                    in_column += image.Physical(i, j) == 0xFF0000u;
                    in_row += image.Physical(j, i) == 0xFF0000u;
                }
                // Columns from the start up to the end, exclusive: for x from 2 to 30 at k = 2,
                // columns 4 to 59.
                if (l.columns && i >= l.x0 * k && i < l.x1 * k) {
                    ASSERT_EQ(in_column, k) << k << " line to " << l.x1 << " column " << i;
                }
                // (Across a flat-stepped diagonal the first k - 1 rows are short.)
                if (l.rows && i >= l.y0 * k + (l.columns ? k - 1 : 0) && i < l.y1 * k) {
                    ASSERT_EQ(in_row, k) << k << " line to " << l.x1 << " row " << i;
                }
            }
        }
        // The pen stays selected until here because the lines use it too.
        DropPen(image.dc, old_pen);
    }
}

TEST(GdiScale, TextKeepsItsLogicalMetricsAndIsDrawnKTimesTaller) {
    // Indexed by the scale itself, so element 0 is unused.
    int ink_height[3] = {};
    SIZE extent[3] = {};
    for (int k : {1, 2}) {
        ScaledImage image(60, 40, k);
        HFONT font =
            CreateFont(24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
        HGDIOBJ old = SelectObject(image.dc, font);
        SetBkMode(image.dc, TRANSPARENT);
        SetTextColor(image.dc, RGB(255, 255, 255));
        TextOut(image.dc, 10, 5, "N", 1);
        GetTextExtentPoint(image.dc, "N", 1, &extent[k]);
        SelectObject(image.dc, old);
        DeleteObject(font);
        int top = -1, bottom = -1;
        for (int y = 0; y < 40 * k; ++y)
            for (int x = 0; x < 60 * k; ++x) {
                if (image.Physical(x, y) == 0) continue;
                // Rows are visited from the top down, so the first with ink is the top and the
                // last one seen is the bottom.
                if (top < 0) top = y;
                bottom = y;
            }
        // Without this, no ink at all would count as a height of -1 - (-1) + 1 = 1.
        ASSERT_GE(top, 0) << "no text at scale " << k;
        ink_height[k] = bottom - top + 1;
    }
    EXPECT_EQ(extent[2].cx, extent[1].cx);
    EXPECT_EQ(extent[2].cy, extent[1].cy);
    // Two physical pixels of slack, since glyph edges need not double exactly.
    EXPECT_NEAR(ink_height[2], 2 * ink_height[1], 2)
        << "scale 1: " << ink_height[1] << ", scale 2: " << ink_height[2];
}

TEST(GdiScale, PixelsOutsideTheImageAreInvalidAtAnyScale) {
    ScaledImage image(10, 6, 3);
    // clang-format off
    const struct {
        // 10 and 6 are one past the logical edge but well within the 30 x 18 physical image, so
        // the limit must be applied in logical units. The two large values overflow an int when
        // multiplied by 3, so the range has to be checked before scaling.
        int x, y;
    } outside[] = {
        {10,         0},
        {0,          6},
        {-1,         0},
        {0,          -1},
        {0x7fffffff, 0},
        {0,          0x40000000},
    };
    // clang-format on
    for (const auto &p : outside) {
        EXPECT_EQ(GetPixel(image.dc, p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
        EXPECT_EQ(SetPixel(image.dc, p.x, p.y, kRed), CLR_INVALID) << p.x << "," << p.y;
    }
    EXPECT_EQ(SetPixel(image.dc, 9, 5, kRed), kRed);
    // Logical (9, 5) covers physical columns 27 to 29 and rows 15 to 17. Two opposite corners of
    // that block are red, and column 26, part of logical x = 8, is untouched.
    EXPECT_EQ(image.Physical(29, 17), 0xFF0000u);
    EXPECT_EQ(image.Physical(27, 15), 0xFF0000u);
    EXPECT_EQ(image.Physical(26, 17), 0u);
}

}  // namespace
