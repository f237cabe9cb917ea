// GDI drawing against per-pixel models of what it means: ellipses with
// thin and wide pens, elliptic regions, icons on colour and monochrome
// bitmaps, partly off the bitmap and under a clip region, and text under a
// region of many boxes (upright and turned), which must show exactly the
// pixels of the unclipped text that lie inside the region.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_canvas.h"
#include "gdi_internal.h"
#include "gdi_private.h"

namespace {

// Draws shapes, icons and text on small boards, works out separately what each pixel must be, and
// compares the two pixel by pixel. InEllipse is the shared model: it predicts ellipses and
// elliptic regions, and it tells which pixels a round clip lets through for icons and text. Text
// has no model of its own, so an unclipped drawing serves as the reference. Each test removes the
// clip region before reading pixels back, so that the clip affects only the drawing. This colour
// marks the places that no drawing reached.
constexpr COLORREF kBackdrop = RGB(10, 60, 200);

// Whether the pixel's centre lies inside the ellipse inscribed in the box.
bool InEllipse(int left, int top, int right, int bottom, int x, int y) {
    // An empty or reversed box holds no pixel, which also keeps the radii below from being zero.
    // The wide-pen model relies on this when the pen uses up the whole box.
    if (right <= left || bottom <= top) return false;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    // Offset of the row's centre from the ellipse's centre, as a fraction of the vertical radius;
    // at 1 or beyond the row misses the ellipse.
    const double dy = (y + 0.5 - cy) / ry;
    const double q = 1.0 - dy * dy;
    if (q <= 0.0) return false;
    // Half the width of the ellipse on this row. The tiny addition keeps a pixel centre lying
    // exactly on the curve inside despite rounding.
    const double hx = rx * std::sqrt(q) + 1e-9;
    // Tests x + 0.5 against cx - hx and cx + hx. For the box (5, 5)-(6, 6), cx is 5.5 and hx is
    // 0.5, so x must lie between about 4.5 and 5.5: only pixel 5.
    return x >= std::ceil(cx - 0.5 - hx) && x <= std::floor(cx - 0.5 + hx);
}

TEST(GdiModels, EllipseOutlinesAndFillsEachPixelAsItsModelSays) {
    // clang-format off
    struct Case {
        int left, top, right, bottom;
        int pen_width;  // -1: no pen
        bool fill;
        bool clip;  // clipped to the rectangle (4, 3)-(17, 14)
    } cases[] = {
        {2,  2,  18, 15, 0,  true,  false},
        {2,  2,  18, 15, 1,  false, false},
        {-6, -4, 12, 9,  0,  true,  false},
        {9,  8,  30, 25, 0,  true,  false},
        {1,  1,  19, 16, 3,  true,  false},
        {1,  1,  19, 16, 4,  false, false},
        {-3, 2,  16, 22, 2,  true,  true},
        {3,  3,  17, 15, -1, true,  true},
        {5,  5,  6,  6,  0,  true,  false},
        {4,  6,  16, 8,  0,  true,  false},
        {0,  0,  20, 16, 0,  true,  true},
        {6,  1,  9,  15, 5,  true,  false},
    };
    // clang-format on
    constexpr COLORREF kPen = RGB(250, 250, 0), kBrush = RGB(0, 200, 90);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << "," << c.right << ","
                                          << c.bottom << " pen " << c.pen_width);
        Canvas board(20, 16, kBackdrop);
        if (c.clip) {
            HRGN r = CreateRectRgn(4, 3, 17, 14);
            SelectClipRgn(board.dc, r);
            // The DC keeps its own copy of the region, so the handle can go before the drawing
            // starts.
            DeleteObject(r);
        }
        HGDIOBJ pen =
            c.pen_width < 0 ? GetStockObject(NULL_PEN) : CreatePen(PS_SOLID, c.pen_width, kPen);
        HGDIOBJ brush = c.fill ? CreateSolidBrush(kBrush) : GetStockObject(NULL_BRUSH);
        HGDIOBJ old_pen = SelectObject(board.dc, pen);
        HGDIOBJ old_brush = SelectObject(board.dc, brush);
        Ellipse(board.dc, c.left, c.top, c.right, c.bottom);
        SelectObject(board.dc, old_pen);
        SelectObject(board.dc, old_brush);
        // Only a pen created above is deleted, and only after it has been deselected; the stock
        // pen is left alone.
        if (c.pen_width >= 0) DeleteObject(pen);
        if (c.fill) DeleteObject(brush);
        SelectClipRgn(board.dc, nullptr);

        // Width 0 draws a line one pixel wide, the same as width 1.
        const int w = std::max(c.pen_width, 1);
        for (int y = 0; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x) {
                // Right and bottom are exclusive: the clip lets through columns 4 to 16 and rows 3
                // to 13.
                const bool clipped = c.clip && !(x >= 4 && x < 17 && y >= 3 && y < 14);
                COLORREF want = kBackdrop;
                if (!clipped && InEllipse(c.left, c.top, c.right, c.bottom, x, y)) {
                    bool edge;
                    // A wide pen stays within the box, so its band is what lies outside the
                    // ellipse shrunk by w on each side: (1, 1)-(19, 16) with width 3 leaves (4,
                    // 4)-(16, 13) for the fill. Width 5 in (6, 1)-(9, 15) leaves a reversed box,
                    // so everything is pen. A thin pen takes the inside pixels with an outside
                    // neighbour left, right, above or below; diagonal neighbours do not count.
                    if (c.pen_width < 0)
                        edge = false;
                    else if (w > 1)
                        edge = !InEllipse(c.left + w, c.top + w, c.right - w, c.bottom - w, x, y);
                    else
                        edge = !InEllipse(c.left, c.top, c.right, c.bottom, x - 1, y) ||
                               !InEllipse(c.left, c.top, c.right, c.bottom, x + 1, y) ||
                               !InEllipse(c.left, c.top, c.right, c.bottom, x, y - 1) ||
                               !InEllipse(c.left, c.top, c.right, c.bottom, x, y + 1);
                    if (edge)
                        want = kPen;
                    else if (c.fill)
                        want = kBrush;
                }
                EXPECT_EQ(GetPixel(board.dc, x, y), want) << x << "," << y;
            }
    }
}

TEST(GdiModels, EllipticRegionHoldsExactlyTheEllipsesPixels) {
    // clang-format off
    struct Case {
        int left, top, right, bottom;
        // The kind SelectClipRgn must report: a one-pixel ellipse is a single rectangle, and a box
        // of zero width is empty.
        int kind;
    } cases[] = {
        {0,  0,  40, 40, COMPLEXREGION},
        {3,  5,  38, 21, COMPLEXREGION},
        {-9, -4, 20, 30, COMPLEXREGION},
        {10, 10, 11, 11, SIMPLEREGION},
        {4,  4,  4,  30, NULLREGION},
        {30, 2,  5,  37, COMPLEXREGION},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        Canvas board(40, 40, RGB(0, 0, 0));
        HRGN region = CreateEllipticRgn(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(SelectClipRgn(board.dc, region), c.kind);
        DeleteObject(region);
        const RECT all{0, 0, 40, 40};
        // Filling the whole board makes the region visible: white where it lets paint through,
        // black elsewhere. An empty region blocks everything, unlike a null handle, which removes
        // the clip.
        FillRect(board.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectClipRgn(board.dc, nullptr);
        // CreateEllipticRgn takes corners in either order but InEllipse does not, so (30, 2)-(5,
        // 37) is sorted to run from 5 to 30.
        const int l = std::min(c.left, c.right), r = std::max(c.left, c.right);
        const int t = std::min(c.top, c.bottom), b = std::max(c.top, c.bottom);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                EXPECT_EQ(GetPixel(board.dc, x, y),
                          InEllipse(l, t, r, b, x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0))
                    << x << "," << y;
    }
}

// An 8 x 6 icon of every kind of pixel: transparent, inverting, opaque
// black and opaque colours, in runs of different lengths.
struct TestIcon {
    // The bits handed to CreateIcon. The two vectors below describe the same pixels for the model,
    // row by row, so pixel (x, y) is at y * 8 + x.
    std::vector<BYTE> and_bits, xor_bits;
    std::vector<bool> shows;      // mask bit set: the background shows
    std::vector<uint32_t> image;  // 0x00RRGGBB
    HICON icon = nullptr;
    TestIcon() {
        constexpr int kW = 8, kH = 6;
        const char *rows[kH] = {
            "..ab..cc", "a.bbb..w", "........", "wwwwbbbb", "c.a.w.b.", "abcw.abc",
        };
        // '.' transparent (mask 1, black); 'a' inverting (mask 1, white);
        // 'b' opaque black (mask 0); 'c' opaque orange; 'w' opaque white.
        and_bits.assign(2 * kH, 0);
        xor_bits.assign(4 * kW * kH, 0);  // 32 bits a pixel: B, G, R, unused
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const char k = rows[y][x];
                const bool mask = k == '.' || k == 'a';
                uint32_t pixel = 0;
                if (k == 'a' || k == 'w') pixel = 0xFFFFFF;
                if (k == 'c') pixel = 0xFF8000;
                // The leftmost pixel is the highest bit. The first row, "..ab..cc", has its mask
                // set at 0, 1, 2, 4 and 5, which gives 0xEC.
                if (mask) and_bits[y * 2 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                BYTE *p = &xor_bits[(static_cast<size_t>(y) * kW + x) * 4];
                // Blue goes first, so orange 0xFF8000 is stored as 00 80 FF.
                p[0] = pixel & 0xff;
                p[1] = (pixel >> 8) & 0xff;
                p[2] = (pixel >> 16) & 0xff;
                shows.push_back(mask);
                image.push_back(pixel);
            }
        icon = CreateIcon(nullptr, kW, kH, 1, 32, and_bits.data(), xor_bits.data());
    }
    ~TestIcon() { DestroyIcon(icon); }
};

TEST(GdiModels, DrawIconAtTheEdgesAndUnderAClipAsItsModelSays) {
    TestIcon t;
    ASSERT_NE(t.icon, nullptr);
    // clang-format off
    struct Case {
        // Position of the icon's top left corner on a 12 x 10 board: at -7 only its last column is
        // left, and at (12, 10) none of it.
        int x, y;
        bool clip;  // clipped to an ellipse in (1, 1)-(11, 9)
        bool mono;
    } cases[] = {
        {2,  2,  false, false},
        {-3, -2, false, false},
        {7,  5,  false, false},
        {-7, 4,  false, false},
        {3,  -5, false, false},
        {12, 10, false, false},
        {1,  1,  true,  false},
        {4,  3,  true,  false},
        {2,  2,  false, true},
        {-3, 1,  false, true},
        {3,  2,  true,  true},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.x << "," << c.y << (c.clip ? " clipped" : "") << (c.mono ? " mono" : ""));
        Canvas board(12, 10, RGB(0, 0, 0), c.mono);
        // A backdrop of stripes: every pixel kind meets light and dark.
        for (int y = 0; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x)
                SetPixel(board.dc, x, y, (x + y) % 3 == 0 ? RGB(255, 255, 255) : kBackdrop);
        // Read back from the board, not computed, because a monochrome board does not keep the
        // stripe colours as given. It has to be taken before DrawIcon, as the result depends on
        // what was underneath.
        const std::vector<COLORREF> before = board.Pixels();
        if (c.clip) {
            HRGN r = CreateEllipticRgn(1, 1, 11, 9);
            SelectClipRgn(board.dc, r);
            DeleteObject(r);
        }
        EXPECT_TRUE(DrawIcon(board.dc, c.x, c.y, t.icon));
        SelectClipRgn(board.dc, nullptr);
        for (int y = 0; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x) {
                COLORREF want = before[static_cast<size_t>(y) * board.width + x];
                const int i = x - c.x, j = y - c.y;
                const bool clipped = c.clip && !InEllipse(1, 1, 11, 9, x, y);
                if (!clipped && i >= 0 && i < 8 && j >= 0 && j < 6) {
                    const size_t k = static_cast<size_t>(j) * 8 + i;
                    // A COLORREF has red in its low byte while the image has it on top, so the
                    // background is repacked before the two are combined.
                    const uint32_t d =
                        (GetRValue(want) << 16) | (GetGValue(want) << 8) | GetBValue(want);
                    // Background AND mask, then XOR image. Transparent pixels keep the background,
                    // opaque ones show the image alone, and inverting ones flip it: the backdrop
                    // 0x0A3CC8 becomes 0xF5C337.
                    uint32_t p = ((t.shows[k] ? d : 0) ^ t.image[k]) & 0xFFFFFF;
                    // The reduction to black or white comes after the XOR, on the combined colour.
                    if (c.mono) p = GdiIsLight(p) ? 0xFFFFFF : 0;
                    want = RGB(p >> 16, (p >> 8) & 0xff, p & 0xff);
                }
                EXPECT_EQ(GetPixel(board.dc, x, y), want) << x << "," << y;
            }
    }
}

HFONT LabelFont(int height, int escapement) {
    // Angles are in tenths of a degree, so 300 is 30 degrees and 1800 is upside down. Escapement
    // and orientation get the same value, so the letters turn with their baseline.
    return CreateFont(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, nullptr);
}

// The text drawn on a board, optionally under a clip region.
std::vector<COLORREF> DrawnText(const char *text, int x, int y, int height, int escapement,
                                int bk_mode, HRGN clip) {
    // Each call starts from a fresh board, so two calls with the same text differ only in the
    // clip.
    Canvas board(90, 70, kBackdrop);
    // The region remains the caller's to delete.
    if (clip) SelectClipRgn(board.dc, clip);
    SetBkMode(board.dc, bk_mode);
    SetBkColor(board.dc, RGB(90, 0, 0));
    SetTextColor(board.dc, RGB(255, 220, 120));
    SetTextAlign(board.dc, TA_LEFT | TA_BASELINE);
    HFONT font = LabelFont(height, escapement);
    HGDIOBJ old = SelectObject(board.dc, font);
    TextOut(board.dc, x, y, text, -1);
    // A second text with the same font, as labels follow one another.
    TextOut(board.dc, x - 30, y + 14, text, -1);
    SelectObject(board.dc, old);
    DeleteObject(font);
    SelectClipRgn(board.dc, nullptr);
    return board.Pixels();
}

TEST(GdiModels, TextUnderARegionShowsExactlyItsPixelsInsideTheRegion) {
    // clang-format off
    struct Case {
        const char *text;
        int x, y, height, escapement, bk_mode;
    } cases[] = {
        {"Aldebaran", 20,  30,  15, 0,    TRANSPARENT},  // across the disc's edge
        {"NGC 2237",  5,   12,  13, 0,    OPAQUE},  // mostly outside it
        {"Wg",        40,  40,  20, 0,    TRANSPARENT},  // inside it
        {"Monoceros", 30,  50,  14, 300,  TRANSPARENT},
        {"Lyra",      60,  20,  16, 3150, OPAQUE},
        {"far away",  200, 200, 12, 0,    TRANSPARENT},  // nowhere near it
        {"jjj",       12,  36,  30, 0,    TRANSPARENT},  // ink left of the text's cell
        {"jjj",       60,  30,  30, 1800, TRANSPARENT},  // upside down
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " escapement " << c.escapement);
        HRGN disc = CreateEllipticRgn(8, 4, 80, 66);
        const std::vector<COLORREF> clipped =
            DrawnText(c.text, c.x, c.y, c.height, c.escapement, c.bk_mode, disc);
        // The same drawing without a clip is the reference, so the test needs no knowledge of the
        // font's glyphs.
        const std::vector<COLORREF> free =
            DrawnText(c.text, c.x, c.y, c.height, c.escapement, c.bk_mode, nullptr);
        int shown = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x) {
                const size_t k = static_cast<size_t>(y) * 90 + x;
                const bool in = InEllipse(8, 4, 80, 66, x, y);
                // Inside the disc each pixel must equal the free drawing, smoothed edges included;
                // outside, not even an opaque text background may show.
                EXPECT_EQ(clipped[k], in ? free[k] : kBackdrop) << x << "," << y;
                shown += in && free[k] != kBackdrop;
            }
        // If no text were drawn at all, both boards would match and the loop would pass, so some
        // ink must show inside the disc. Only the text at x = 200 is exempt: its second copy, at
        // (170, 214), is off the 90 x 70 board as well.
        if (c.x < 90) {
            EXPECT_GT(shown, 0);
        }
        DeleteObject(disc);
    }
}

}  // namespace
