// What the GDI keeps of its images (gdi_image_state.cpp): a new image is
// black without being filled, so black fills of it are left out, and
// every kind of drawing ends that; on a picture that lets copies wait, a
// block copy is kept as a note that is made the moment either image is
// read or changed, and the PNG of such a picture is the picture.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_canvas.h"
#include "gdi_internal.h"
#include "png_decode.h"
#include "png_file.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 200, 0);

void FillBlack(HDC dc, int width, int height) {
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

bool AllBlack(const Canvas &c) {
    for (COLORREF p : c.Pixels())
        if (p != kBlack) return false;
    return true;
}

TEST(GdiImageState, ABlackFillClearsWhatEveryKindOfDrawingPutOnANewImage) {
    const BYTE and_bits[4] = {0x00, 0x00, 0x00, 0x00};
    const BYTE xor_bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    HICON icon = CreateIcon(nullptr, 4, 2, 1, 4, and_bits, xor_bits);
    ASSERT_NE(icon, nullptr);
    HFONT font = MakeFont(12);
    const struct {
        const char *what;
        std::function<void(HDC)> draw;
    } cases[] = {
        {"LineTo",
         [](HDC dc) {
             HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
             MoveTo(dc, 1, 1);
             LineTo(dc, 9, 1);
             SelectObject(dc, old);
         }},
        {"Ellipse", [](HDC dc) { Ellipse(dc, 2, 2, 12, 10); }},
        {"Rectangle", [](HDC dc) { Rectangle(dc, 2, 2, 12, 10); }},
        {"FillRect in white",
         [](HDC dc) {
             const RECT r{3, 3, 6, 6};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
         }},
        {"SetPixel", [](HDC dc) { SetPixel(dc, 5, 5, kRed); }},
        {"BitBlt WHITENESS", [](HDC dc) { BitBlt(dc, 1, 1, 4, 4, nullptr, 0, 0, WHITENESS); }},
        {"BitBlt SRCCOPY",
         [](HDC dc) {
             Canvas white(4, 4, kWhite);
             BitBlt(dc, 2, 2, 4, 4, white.dc, 0, 0, SRCCOPY);
         }},
        {"DrawIcon", [icon](HDC dc) { DrawIcon(dc, 3, 3, icon); }},
        {"TextOut",
         [font](HDC dc) {
             HGDIOBJ old = SelectObject(dc, font);
             SetTextColor(dc, kWhite);
             SetBkMode(dc, TRANSPARENT);
             TextOut(dc, 1, 1, "Wx", 2);
             SelectObject(dc, old);
         }},
        {"DrawText with an opaque background",
         [font](HDC dc) {
             HGDIOBJ old = SelectObject(dc, font);
             RECT r{0, 0, 16, 12};
             DrawText(dc, "M", 1, &r, DT_SINGLELINE);
             SelectObject(dc, old);
         }},
        {"smooth LineTo, still waiting to be stroked",
         [](HDC dc) {
             HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
             SetSmoothLines(dc, 1.5);
             MoveTo(dc, 1, 1);
             LineTo(dc, 12, 9);
             SetSmoothLines(dc, 0.0);
             SelectObject(dc, old);
         }},
        {"SmoothEllipse, a disc", [](HDC dc) { SmoothEllipse(dc, 8, 6, 4, 4, 0, kWhite, 1); }},
        {"SmoothEllipse, an outline",
         [](HDC dc) { SmoothEllipse(dc, 8, 6, 5, 3, 1.2, kWhite, 1); }},
        {"SmoothGlow", [](HDC dc) { SmoothGlow(dc, 8, 6, 5, kWhite, 1); }},
        {"SmoothPolygon",
         [](HDC dc) {
             const double xy[] = {1, 1, 14, 2, 7, 11};
             const int n = 3;
             SmoothPolygon(dc, xy, &n, 1, 0, kWhite, 1);
         }},
        {"SmoothPolyline",
         [](HDC dc) {
             const double xy[] = {1, 1, 14, 2, 7, 11};
             SmoothPolyline(dc, xy, 3, 1.5, kWhite, 0.8);
         }},
        {"SmoothSoftLevels",
         [](HDC dc) {
             const double xy[] = {0, 0, 16, 0, 16, 12, 0, 12};
             const int n = 4, rings = 1;
             SmoothSoftLevels(dc, xy, &n, &rings, 1, kWhite, 1);
         }},
    };
    for (const auto &c : cases) {
        Canvas drawn(16, 12);
        c.draw(drawn.dc);
        ASSERT_FALSE(AllBlack(drawn)) << c.what << " drew nothing";
        // The same again, not read before it is filled: drawing that is
        // still waiting (smooth lines) is made before the fill too.
        for (const bool blackness : {false, true}) {
            Canvas canvas(16, 12);  // new, and left as it was made
            c.draw(canvas.dc);
            if (blackness)
                BitBlt(canvas.dc, 0, 0, 16, 12, nullptr, 0, 0, BLACKNESS);
            else
                FillBlack(canvas.dc, 16, 12);
            EXPECT_TRUE(AllBlack(canvas))
                << c.what << (blackness ? ", then BLACKNESS" : ", then a black FillRect") << "\n"
                << canvas.Picture(kWhite);
        }
    }
    // A bitmap made from bits is drawn on from the start.
    const BYTE white_bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    HBITMAP made = CreateBitmap(16, 2, 1, 1, white_bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, made);
    FillBlack(dc, 16, 2);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(GetPixel(dc, x, 0), kBlack) << "bitmap from bits, " << x;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(made);
    DeleteObject(font);
    DestroyIcon(icon);
}

// A picture of its own size that lets copies wait, as the headless
// renderer's screen does, and a model of what it must show.
struct Picture {
    static constexpr int kWidth = 24, kHeight = 16;
    cairo_surface_t *image = GdiCreateImage(kWidth, kHeight);
    HDC dc = nullptr;
    std::vector<COLORREF> want = std::vector<COLORREF>(kWidth * kHeight, kBlack);

    Picture() {
        GdiDeferCopiesInto(image);
        dc = GdiCreateSurfaceDC(image);
    }
    ~Picture() {
        DeleteDC(dc);
        cairo_surface_destroy(image);
    }
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    // Copies the whole canvas to (x, y), here and in the model.
    void Copy(const Canvas &from, int x, int y) {
        ASSERT_TRUE(BitBlt(dc, x, y, from.width, from.height, from.dc, 0, 0, SRCCOPY));
        for (int j = 0; j < from.height; ++j)
            for (int i = 0; i < from.width; ++i)
                if (x + i < kWidth && y + j < kHeight)
                    want[static_cast<size_t>(y + j) * kWidth + x + i] = from.At(i, j);
    }
    // The pixels as its PNG holds them, as 0xRRGGBB.
    std::vector<uint32_t> FromPng() const {
        std::string png;
        EXPECT_TRUE(EncodePng(image, &png));
        DecodedPng d = DecodePng(png);
        EXPECT_EQ(d.error, "");
        return d.pixels;
    }
    std::vector<uint32_t> Wanted() const {
        std::vector<uint32_t> out;
        for (COLORREF c : want)
            out.push_back(static_cast<uint32_t>(GetRValue(c)) << 16 |
                          static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c));
        return out;
    }
    std::vector<COLORREF> Read() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
};

// A canvas of a few colours, so that a copy shows where every pixel went.
void Paint(Canvas &c) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if ((x + y) % 3 != 0) SetPixel(c.dc, x, y, (x + y) % 3 == 1 ? kRed : kGreen);
}

TEST(GdiImageState, AWaitingCopyShowsItsSourceAsItWasWhateverComesNext) {
    const struct {
        const char *what;
        // What happens after the copy, to the source, the picture and the model.
        std::function<void(Canvas &, Picture &)> next;
    } cases[] = {
        {"nothing", [](Canvas &, Picture &) {}},
        {"the source is drawn on",
         [](Canvas &source, Picture &) {
             const RECT all{0, 0, source.width, source.height};
             FillRect(source.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
         }},
        {"the source is filled black",
         [](Canvas &source, Picture &) { FillBlack(source.dc, source.width, source.height); }},
        {"text is written on the source",
         [](Canvas &source, Picture &) {
             SetTextColor(source.dc, kWhite);
             TextOut(source.dc, 0, 0, "Mm", 2);
         }},
        {"the picture is drawn on",
         [](Canvas &, Picture &p) {
             SetPixel(p.dc, 1, 1, kWhite);
             SetPixel(p.dc, 8, 6, kWhite);  // inside the copy
             p.want[1 * Picture::kWidth + 1] = kWhite;
             p.want[6 * Picture::kWidth + 8] = kWhite;
         }},
        {"the picture is blackened",
         [](Canvas &, Picture &p) {
             BitBlt(p.dc, 0, 0, Picture::kWidth, Picture::kHeight, nullptr, 0, 0, BLACKNESS);
             p.want.assign(p.want.size(), kBlack);
         }},
        {"a second copy lands over the first",
         [](Canvas &, Picture &p) {
             Canvas other(6, 6, kWhite);
             p.Copy(other, 9, 7);
         }},
    };
    for (const auto &c : cases) {
        for (const bool png_first : {true, false}) {
            Picture picture;
            Canvas source(10, 8);
            Paint(source);
            picture.Copy(source, 5, 4);
            GdiImageLayout layout;
            ASSERT_TRUE(GdiImageLayoutOf(picture.image, &layout));
            ASSERT_NE(layout.copy, nullptr) << "the copy was made at once";
            c.next(source, picture);
            SCOPED_TRACE(std::string(c.what) + (png_first ? ", the PNG first" : ", read first"));
            if (png_first) {
                EXPECT_EQ(picture.FromPng(), picture.Wanted());
            }
            EXPECT_EQ(picture.Read(), picture.want);
            EXPECT_EQ(picture.FromPng(), picture.Wanted());
        }
    }
}

TEST(GdiImageState, AWaitingCopyOutlivesItsSourceBitmap) {
    Picture picture;
    {
        Canvas source(10, 8);
        Paint(source);
        picture.Copy(source, 14, 8);  // part of it falls off the picture
    }                                 // the bitmap is deleted; its pixels stay with the copy
    EXPECT_EQ(picture.FromPng(), picture.Wanted());
    EXPECT_EQ(picture.Read(), picture.want);
}

TEST(GdiImageState, ABlackPictureIsWrittenBlack) {
    Picture picture;
    FillBlack(picture.dc, Picture::kWidth, Picture::kHeight);
    BitBlt(picture.dc, 0, 0, Picture::kWidth, Picture::kHeight, nullptr, 0, 0, BLACKNESS);
    EXPECT_EQ(picture.FromPng(), picture.Wanted());
}

}  // namespace
