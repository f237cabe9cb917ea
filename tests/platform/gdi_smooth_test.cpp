// Smooth drawing, pictures of vectors, paper and the page writer: lines
// that are anti-aliased and stroked together, clipped along an elliptic
// region's own ellipse; the shapes, glows and even-odd polygons; a page of
// vectors that plays back as the same drawing, with its text as text; the
// colours of a picture on white paper; and PDF and SVG files put in place
// as the PNG writer puts them.
#include <cairo.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "gdi_canvas.h"
#include "gdi_record.h"
#include "scratch_folder.h"
#include "vector_file.h"

namespace {

int Red(COLORREF c) { return GetRValue(c); }

// Whether a pixel is neither black nor the full colour: a grey level of
// an anti-aliased edge.
bool Partial(COLORREF c) { return Red(c) > 0 && Red(c) < 255; }

int CountPartial(const Canvas &canvas) {
    int n = 0;
    for (COLORREF c : canvas.Pixels()) n += Partial(c) ? 1 : 0;
    return n;
}

TEST(SmoothLines, AreAntialiasedWideAndStrokedWhenTheDcIsRead) {
    Canvas canvas(60, 40);
    HGDIOBJ old = SelectNewPen(canvas.dc, PS_SOLID, 0, kRed);
    EXPECT_EQ(SetSmoothLines(canvas.dc, 2.0), 0.0);
    MoveTo(canvas.dc, 5, 5);
    LineTo(canvas.dc, 50, 30);  // a slanting line: edges of grey levels
    LineTo(canvas.dc, 55, 5);   // joined to the one before
    // Read back: the pending lines are stroked first.
    EXPECT_EQ(GetBValue(canvas.At(5, 5)), 0);  // red only
    EXPECT_GT(GetRValue(canvas.At(5, 5)), 0);
    EXPECT_GT(Red(canvas.At(28, 18)), 0);
    EXPECT_GT(CountPartial(canvas), 20);
    // A level line of width 2 between pixel centres covers two rows.
    MoveTo(canvas.dc, 5, 35);
    LineTo(canvas.dc, 45, 35);
    EXPECT_EQ(SetSmoothLines(canvas.dc, 0.0), 2.0);
    EXPECT_EQ(Red(canvas.At(20, 35)), 255);
    EXPECT_TRUE(Partial(canvas.At(20, 34)));
    EXPECT_TRUE(Partial(canvas.At(20, 36)));
    // Off again: the one-pixel line of the Part, exact.
    MoveTo(canvas.dc, 5, 38);
    LineTo(canvas.dc, 45, 38);
    EXPECT_EQ(canvas.At(20, 38), kRed);
    EXPECT_EQ(canvas.At(20, 37), kBlack);
    EXPECT_EQ(canvas.At(20, 39), kBlack);
    DeleteSelectedPen(canvas.dc, old);
}

// An elliptic clip cuts smooth drawing along the ellipse itself: the
// pixels inside its region are drawn, grey edge pixels stand just across
// its outline, and nothing farther out.
TEST(SmoothDrawing, AnEllipticClipCutsAlongTheEllipse) {
    Canvas canvas(80, 80);
    HRGN disc = CreateEllipticRgn(10, 10, 70, 70);
    SelectClipRgn(canvas.dc, disc);
    const double square[] = {0, 0, 80, 0, 80, 80, 0, 80};
    const int count = 4;
    ASSERT_TRUE(SmoothPolygon(canvas.dc, square, &count, 1, 0.0, kRed, 1.0));
    SelectClipRgn(canvas.dc, nullptr);
    int inside = 0, edge = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const double d = std::hypot(x + 0.5 - 40.0, y + 0.5 - 40.0);
            const COLORREF c = canvas.At(x, y);
            if (d < 29.0) {
                EXPECT_EQ(c, kRed) << x << "," << y;
                ++inside;
            } else if (d > 31.0) {
                EXPECT_EQ(c, kBlack) << x << "," << y;
            } else if (Partial(c)) {
                ++edge;
            }
        }
    EXPECT_GT(inside, 2500);
    EXPECT_GT(edge, 60);
    DeleteObject(disc);
}

TEST(SmoothDrawing, EllipsesGlowsPolygonsAndPolylines) {
    Canvas canvas(100, 60);
    HDC dc = canvas.dc;
    // A filled disc, and a ring with nothing in its middle.
    SmoothEllipse(dc, 15.0, 15.0, 6.0, 6.0, 0.0, kRed, 1.0);
    EXPECT_EQ(canvas.At(15, 15), kRed);
    EXPECT_EQ(canvas.At(15, 25), kBlack);
    SmoothEllipse(dc, 45.0, 15.0, 8.0, 8.0, 2.0, kRed, 1.0);
    EXPECT_EQ(canvas.At(45, 15), kBlack);
    EXPECT_GT(Red(canvas.At(45, 7)), 128);
    // Opacity mixes with what is there.
    SmoothEllipse(dc, 75.0, 15.0, 6.0, 6.0, 0.0, kRed, 0.5);
    EXPECT_NEAR(Red(canvas.At(75, 15)), 128, 2);
    // A glow falls off from its middle.
    SmoothGlow(dc, 15.0, 45.0, 12.0, kRed, 1.0);
    EXPECT_GT(Red(canvas.At(15, 45)), Red(canvas.At(19, 45)));
    EXPECT_GT(Red(canvas.At(19, 45)), Red(canvas.At(24, 45)));
    EXPECT_EQ(canvas.At(15, 58), kBlack);
    // Two rings filled even-odd: the inner one is a hole.
    const double rings[] = {40, 35, 70, 35, 70, 58, 40, 58, 50, 42, 60, 42, 60, 52, 50, 52};
    const int counts[] = {4, 4};
    SmoothPolygon(dc, rings, counts, 2, 0.0, kRed, 1.0);
    EXPECT_EQ(canvas.At(44, 38), kRed);
    EXPECT_EQ(canvas.At(55, 47), kBlack);
    // An open line, no closing side.
    const double line[] = {80, 35, 95, 35, 95, 55};
    SmoothPolyline(dc, line, 3, 2.0, kRed, 1.0);
    EXPECT_GT(Red(canvas.At(88, 35)), 128);
    EXPECT_EQ(canvas.At(88, 48), kBlack);
}

TEST(SmoothDrawing, IsRecordedWithItsFractionalGeometry) {
    Canvas canvas(40, 40);
    GdiRecordDC(canvas.dc, true);
    GdiClearRecords();
    SmoothEllipse(canvas.dc, 10.25, 12.5, 3.5, 2.0, 0.0, kRed, 0.75);
    SmoothGlow(canvas.dc, 20.0, 20.0, 9.0, kWhite, 0.3);
    const double points[] = {1, 2, 11, 2, 11, 22};
    SmoothPolyline(canvas.dc, points, 3, 1.5, kRed, 1.0);
    SetSmoothLines(canvas.dc, 1.25);
    MoveTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 30, 30);
    GdiRecordDC(canvas.dc, false);
    const std::vector<GdiRecord> &r = GdiRecords();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].op, GdiOp::SmoothEllipse);
    EXPECT_DOUBLE_EQ(r[0].fx, 10.25);
    EXPECT_DOUBLE_EQ(r[0].rx, 3.5);
    EXPECT_DOUBLE_EQ(r[0].ry, 2.0);
    EXPECT_DOUBLE_EQ(r[0].opacity, 0.75);
    EXPECT_EQ(r[0].colour, kRed);
    EXPECT_EQ(r[1].op, GdiOp::SmoothGlow);
    EXPECT_EQ(r[2].op, GdiOp::SmoothPolyline);
    EXPECT_EQ(r[2].points, 3);
    EXPECT_DOUBLE_EQ(r[2].fx, 6.0);  // the middle of the points' box
    EXPECT_DOUBLE_EQ(r[2].ry, 10.0);
    EXPECT_EQ(r[4].op, GdiOp::LineTo);
    EXPECT_DOUBLE_EQ(r[4].line_width, 1.25);
    GdiClearRecords();
}

// ---- Pictures of vectors ---------------------------------------------------

// The picture played back onto an image of its size.
struct Played {
    cairo_surface_t *image;
    explicit Played(cairo_surface_t *picture, int w, int h)
        : image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {
        cairo_t *cr = cairo_create(image);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(image);
    }
    ~Played() { cairo_surface_destroy(image); }
    uint32_t At(int x, int y) const {
        const unsigned char *data = cairo_image_surface_get_data(image);
        return reinterpret_cast<const uint32_t *>(data +
                                                  y * cairo_image_surface_get_stride(image))[x] &
               0xFFFFFF;
    }
};

TEST(VectorPictures, DrawTheRasterCallsAsPathsAndPlayBack) {
    cairo_surface_t *page = GdiCreateVectorImage(120, 80);
    ASSERT_TRUE(GdiIsVectorImage(page));
    HDC dc = GdiCreateSurfaceDC(page);
    ASSERT_NE(dc, nullptr);
    const RECT all{0, 0, 120, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A bitmap made compatible with it is a picture of vectors too, of the
    // size asked, and copies across as one.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 30);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_GT(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 40);
    EXPECT_EQ(info.bmHeight, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT inner{5, 5, 35, 25};
    FillRect(memory, &inner, red);
    EXPECT_EQ(GetPixel(memory, 10, 10), CLR_INVALID) << "no pixels to read";
    BitBlt(dc, 60, 40, 40, 30, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    // Lines, ellipses, text and icons.
    HGDIOBJ pen = SelectNewPen(dc, PS_SOLID, 0, kWhite);
    MoveTo(dc, 10, 10);
    LineTo(dc, 50, 10);
    SelectObject(dc, red);
    Ellipse(dc, 10, 30, 30, 50);
    SetTextColor(dc, kWhite);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 58, "Vega", 4);
    DeleteSelectedPen(dc, pen);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteObject(red);
    DeleteDC(dc);

    Played played(page, 120, 80);
    EXPECT_EQ(played.At(30, 10), 0xFFFFFFu) << "the line";
    EXPECT_EQ(played.At(30, 11), 0u);
    EXPECT_EQ(played.At(20, 40), 0xFF0000u) << "the ellipse's inside";
    EXPECT_EQ(played.At(80, 55), 0xFF0000u) << "the copied bitmap";
    EXPECT_EQ(played.At(62, 42), 0u) << "the bitmap's own black";
    int text = 0;
    for (int y = 58; y < 76; ++y)
        for (int x = 10; x < 40; ++x) text += played.At(x, y) != 0 ? 1 : 0;
    EXPECT_GT(text, 20) << "the text";
    cairo_surface_destroy(page);
}

// ---- Paper -----------------------------------------------------------------

double Luminance(uint32_t p) {
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((p >> 16) & 0xff) + 0.7152 * linear((p >> 8) & 0xff) +
           0.0722 * linear(p & 0xff);
}
double OnBlack(uint32_t p) { return (Luminance(p) + 0.05) / 0.05; }
double OnWhite(uint32_t p) { return 1.05 / (Luminance(p) + 0.05); }

// Black is the paper and white the ink; a colour that read at up to 7:1 on
// black reads the same on white, a brighter one at 7:1 or more (a grey as
// much as before); hues keep the order of their channels.
TEST(Paper, TurnsColoursToReadOnWhiteAsTheyDidOnBlack) {
    EXPECT_EQ(GdiPaperPixel(0x000000), 0xFFFFFFu);
    EXPECT_EQ(GdiPaperPixel(0xFFFFFF), 0x000000u);
    EXPECT_NEAR(OnWhite(GdiPaperPixel(0xFFFF00)), 7.0, 0.25) << "a full hue stops at 7:1";
    const uint32_t colours[] = {0x808080, 0xFFFF00, 0xFF8080, 0x008080, 0x800000,
                                0x000080, 0x0000FF, 0x303048, 0x6F6FB7, 0xFFB0A0};
    for (uint32_t c : colours) {
        const uint32_t p = GdiPaperPixel(c);
        const double before = OnBlack(c), after = OnWhite(p);
        EXPECT_GE(after, std::min(before, 7.0) - 0.25) << std::hex << c << " -> " << p;
        EXPECT_LE(after, before + 0.25) << std::hex << c << " -> " << p;
        if (before <= 7.0) {
            EXPECT_NEAR(after, before, 0.25) << std::hex << c << " -> " << p;
        }
        const int in[3] = {int(c >> 16) & 0xff, int(c >> 8) & 0xff, int(c) & 0xff};
        const int out[3] = {int(p >> 16) & 0xff, int(p >> 8) & 0xff, int(p) & 0xff};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (in[i] > in[j]) {
                    EXPECT_GE(out[i], out[j]) << std::hex << c << " -> " << p;
                }
    }
}

// A picture marked as paper turns what its DCs are given, and so do the
// bitmaps made compatible with it.
TEST(Paper, DcsOfAPaperPictureTurnTheirColours) {
    cairo_surface_t *image = GdiCreateImage(20, 20);
    GdiSetPaper(image, true);
    HDC dc = GdiCreateSurfaceDC(image);
    const RECT all{0, 0, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 3, 3), kWhite);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 10);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetPixel(memory, 1, 1, RGB(255, 255, 0));
    const COLORREF yellow = GetPixel(memory, 1, 1);
    EXPECT_NEAR(OnWhite(GetRValue(yellow) << 16 | GetGValue(yellow) << 8 | GetBValue(yellow)), 7.0,
                0.25);
    EXPECT_GT(GetRValue(yellow), GetBValue(yellow));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteDC(dc);
    cairo_surface_destroy(image);
}

// ---- Text in UTF-8 -----------------------------------------------------------

TEST(Utf8Text, ConvertsMeasuresAndDrawsAsTheBytesWould) {
    char out[16];
    EXPECT_EQ(TextToUtf8(ANSI_CHARSET, "Mu\xF1oz", -1, out, sizeof out), 6);
    EXPECT_STREQ(out, "Mu\xC3\xB1oz");
    EXPECT_EQ(TextToUtf8(SYMBOL_CHARSET, "a1", 2, out, sizeof out), 3);
    EXPECT_STREQ(out,
                 "\xCE\xB1"
                 "1")
        << "alpha of the Symbol font's key a";
    // Cut at a whole character: no half of the n with tilde.
    EXPECT_EQ(TextToUtf8(ANSI_CHARSET, "Mu\xF1oz", -1, out, 4), 2);
    EXPECT_STREQ(out, "Mu");
    Canvas a(80, 30), b(80, 30);
    for (Canvas *c : {&a, &b}) {
        SetTextColor(c->dc, kWhite);
        SetBkMode(c->dc, TRANSPARENT);
    }
    HFONT font_a = MakeFont(15), font_b = MakeFont(15);
    HGDIOBJ old_a = SelectObject(a.dc, font_a), old_b = SelectObject(b.dc, font_b);
    TextOut(a.dc, 5, 5, "Mu\xF1oz", -1);
    TextOutUtf8(b.dc, 5, 5, "Mu\xC3\xB1oz", -1);
    EXPECT_EQ(a.Pixels(), b.Pixels());
    SIZE sa, sb;
    GetTextExtentPoint(a.dc, "Mu\xF1oz", 5, &sa);
    GetTextExtentUtf8(b.dc, "Mu\xC3\xB1oz", -1, &sb);
    EXPECT_EQ(sa.cx, sb.cx);
    EXPECT_EQ(sa.cy, sb.cy);
    // The cell as GetTextMetrics gives it.
    TEXTMETRIC m;
    GetTextMetrics(a.dc, &m);
    int ascent = 0, descent = 0;
    ASSERT_TRUE(GetTextCell(b.dc, &ascent, &descent));
    EXPECT_EQ(ascent, m.tmAscent);
    EXPECT_EQ(ascent + descent, m.tmHeight);
    SelectObject(a.dc, old_a);
    SelectObject(b.dc, old_b);
    DeleteObject(font_a);
    DeleteObject(font_b);
}

// ---- The page writer ---------------------------------------------------------

std::string Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

cairo_surface_t *LittlePicture() {
    cairo_surface_t *page = GdiCreateVectorImage(100, 50);
    HDC dc = GdiCreateSurfaceDC(page);
    SetTextColor(dc, kWhite);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 10, "Capella", 7);
    DeleteDC(dc);
    return page;
}

TEST(PageWriter, KnowsPagesByTheirNames) {
    const struct {
        const char *name;
        PictureFormat format;
    } cases[] = {
        {"sky.pdf", PICTURE_PDF},     {"SKY.PDF", PICTURE_PDF}, {"a/b.svg", PICTURE_SVG},
        {"sky.png", PICTURE_PNG},     {"sky", PICTURE_PNG},     {".pdf", PICTURE_PNG},
        {"sky.pdf.png", PICTURE_PNG},
    };
    for (const auto &c : cases) EXPECT_EQ(PictureFormatOf(c.name), c.format) << c.name;
}

TEST(PageWriter, WritesPdfAndSvgPagesAndKeepsTheOldFileOnFailure) {
    ScratchFolder folder("page");
    cairo_surface_t *picture = LittlePicture();
    PicturePage page{75.0, 37.5, 0.0, 0.0, 0.75, false};
    std::string why;
    const std::string pdf = folder.path + "/sky.pdf", svg = folder.path + "/sky.svg";
    ASSERT_TRUE(WritePictureFile(picture, pdf.c_str(), PICTURE_PDF, page, &why)) << why;
    const std::string bytes = Read(pdf);
    EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
    EXPECT_NE(bytes.find("/MediaBox [ 0 0 75 37.5 ]"), std::string::npos);
    ASSERT_TRUE(WritePictureFile(picture, svg.c_str(), PICTURE_SVG, page, &why)) << why;
    const std::string text = Read(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("width=\"75pt\""), std::string::npos);
    // A folder that cannot be written: the reason, and the old file whole.
    chmod(folder.path.c_str(), 0500);
    if (access(folder.path.c_str(), W_OK) != 0) {
        EXPECT_FALSE(WritePictureFile(picture, pdf.c_str(), PICTURE_PDF, page, &why));
        EXPECT_EQ(why, "Permission denied");
        EXPECT_EQ(Read(pdf), bytes);
    }
    chmod(folder.path.c_str(), 0700);
    EXPECT_FALSE(
        WritePictureFile(picture, (folder.path + "/no/sky.pdf").c_str(), PICTURE_PDF, page, &why));
    EXPECT_EQ(why, "No such file or directory");
    // An image has no vectors to write.
    cairo_surface_t *image = GdiCreateImage(4, 4);
    EXPECT_FALSE(WritePictureFile(image, pdf.c_str(), PICTURE_PDF, page, &why));
    cairo_surface_destroy(image);
    cairo_surface_destroy(picture);
}

}  // namespace
