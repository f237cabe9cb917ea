// What a window's DCs draw reaches the presenter as the window's painted
// region (user.cpp, the GDI's bounds): every pixel a drawing call changes
// lies in it, and it holds little more, so a presenter that sends only
// that region shows everything and sends little.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_internal.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "user_internal.h"

namespace {

// A presenter that keeps what each update was given.
cairo_region_t *g_shown = nullptr;
// Check sets this back to 0 and expects exactly 1 afterwards, so however many calls one DC draws
// with, the presenter hears of them once, at ReleaseDC.
int g_updates = 0;

void Keep(HWND window) {
    // The region is copied into g_shown while the update runs, because the window's own painted
    // region is empty again once the update is over.
    cairo_region_union(g_shown, window->painted);
    ++g_updates;
}

// Starts from a copy of the headless table and swaps in one entry, so the rest behaves as in the
// other headless tests.
PresenterOps KeepingPresenter() {
    PresenterOps ops = *HeadlessPresenter();
    ops.update = Keep;
    return ops;
}

LRESULT Plain(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(window, message, wparam, lparam);
}

// The flush comes before the pixels are read, as cairo asks. Whole rows are copied with their
// padding, so a pixel's index is y * stride / 4 + x and not y * width + x.
std::vector<uint32_t> Snapshot(cairo_surface_t *s) {
    cairo_surface_flush(s);
    const int h = cairo_image_surface_get_height(s);
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(s)) * h;
    std::vector<uint32_t> out(bytes / 4);
    std::memcpy(out.data(), cairo_image_surface_get_data(s), bytes);
    return out;
}

// The parameter is the headless scale k. The window's surface has k * k device pixels for each
// logical one, while the painted region stays in logical pixels, so Check has to convert between
// the two.
class PaintedRegionTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ResetUser();
        presenter_ = KeepingPresenter();
        SetPresenter(&presenter_);
        SetHeadlessScale(GetParam());
        g_shown = cairo_region_create();
        window_ = CreateWindow("Test", "Test", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, Plain);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        // The reset comes before the region is destroyed: Keep writes to g_shown, so an update
        // sent during the reset still finds a live region.
        ResetUser();
        SetHeadlessScale(1);
        cairo_region_destroy(g_shown);
        g_shown = nullptr;
    }

    // Runs draw on a DC of the window and checks what the presenter was
    // given: every changed pixel inside, and at most `most` logical pixels.
    void Check(const char *what, const std::function<void(HDC)> &draw, int most) {
        SCOPED_TRACE(what);
        // A fresh region for each call drops what creating the window and the earlier checks have
        // shown, which would otherwise hide pixels missing from this one.
        cairo_region_destroy(g_shown);
        g_shown = cairo_region_create();
        g_updates = 0;
        const std::vector<uint32_t> before = Snapshot(window_->surface);
        HDC dc = GetDC(window_);
        draw(dc);
        ReleaseDC(window_, dc);
        const std::vector<uint32_t> after = Snapshot(window_->surface);
        EXPECT_EQ(g_updates, 1);
        const int k = GetParam();
        const int stride = cairo_image_surface_get_stride(window_->surface) / 4;
        int changed = 0, outside = 0;
        for (int y = 0; y < kHeight * k; ++y)
            for (int x = 0; x < kWidth * k; ++x) {
                const size_t i = static_cast<size_t>(y) * stride + x;
                // The top byte is masked off, so a change counts only if the colour differs.
                if ((before[i] & 0xFFFFFF) == (after[i] & 0xFFFFFF)) continue;
                ++changed;
                // Integer division turns device pixels into logical ones: at scale 2 the columns
                // 14 and 15 both ask for logical column 7.
                if (!cairo_region_contains_point(g_shown, x / k, y / k)) ++outside;
            }
        EXPECT_GT(changed, 0) << "the call drew nothing";
        EXPECT_EQ(outside, 0) << "changed pixels outside the painted region";
        // The rectangles of a cairo region do not overlap, so the sum of their areas is the area
        // of the region, in logical pixels.
        int area = 0;
        for (int i = 0; i < cairo_region_num_rectangles(g_shown); ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(g_shown, i, &r);
            area += r.width * r.height;
        }
        EXPECT_LE(area, most) << "the painted region is larger than what was drawn";
    }

    static constexpr int kWidth = 240, kHeight = 120;
    PresenterOps presenter_{};
    HWND window_ = nullptr;
};

// Each limit is an area in logical pixels. Some leave room for edges: the thin line spans 50 by
// 20, or 1000, and may take 1800. Others are exact, such as the single pixel, the block transfer
// and the icon.
TEST_P(PaintedRegionTest, EachDrawingCallGivesWhatItTouched) {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HPEN thin = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
    Check(
        "a thin line",
        [&](HDC dc) {
            SelectObject(dc, thin);
            MoveTo(dc, 10, 10);
            LineTo(dc, 60, 30);
        },
        60 * 30);
    Check(
        "a wide line",
        [&](HDC dc) {
            SelectObject(dc, wide);
            MoveTo(dc, 100, 80);
            LineTo(dc, 100, 110);
        },
        20 * 45);
    // Only x 200 to 240 and y 100 to 120 lie in the window, so the limit of 800 fails a region
    // that is not clipped to it.
    Check(
        "a filled rectangle, part of it beyond the window",
        [&](HDC dc) {
            const RECT r{200, 100, 300, 160};
            FillRect(dc, &r, white);
        },
        40 * 20);
    // The box around both shapes is 60 by 30, or 1800, over the limit of 1300: the two must be
    // kept as separate pieces.
    Check(
        "an ellipse and a rectangle",
        [&](HDC dc) {
            SelectObject(dc, thin);
            SelectObject(dc, white);
            Ellipse(dc, 20, 40, 50, 70);
            Rectangle(dc, 60, 40, 80, 60);
        },
        30 * 30 + 20 * 20);
    Check(
        "a pixel", [&](HDC dc) { SetPixel(dc, 7, 90, RGB(0, 255, 0)); }, 1);
    Check(
        "a block transfer",
        [&](HDC dc) {
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 16);
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(memory, 0, 0, 16, 16, nullptr, 0, 0, WHITENESS);
            BitBlt(dc, 150, 10, 16, 16, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteObject(bitmap);
            DeleteDC(memory);
        },
        16 * 16);
    Check(
        "an icon",
        [&](HDC dc) {
            // Mask rows of one bit per pixel are padded to two bytes, hence 2 * 8; the colours
            // take four bytes per pixel.
            const std::vector<uint8_t> and_bits(2 * 8, 0), xor_bits(4 * 8 * 8, 0xFF);
            HICON icon = CreateIcon(nullptr, 8, 8, 1, 32, and_bits.data(), xor_bits.data());
            DrawIcon(dc, 220, 5, icon);
            DestroyIcon(icon);
        },
        8 * 8);
    Check(
        "text",
        [&](HDC dc) {
            SetTextColor(dc, RGB(255, 255, 0));
            SetBkMode(dc, TRANSPARENT);
            TextOut(dc, 120, 60, "Caption", 7);
        },
        120 * 60);
    Check(
        "text turned along an angle",
        [&](HDC dc) {
            // The angle is in tenths of a degree, so 450 is 45 degrees and the text climbs to the
            // right from (40, 100).
            HFONT font = CreateFont(14, 0, 450, 450, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                                    "DejaVu Sans");
            HGDIOBJ old = SelectObject(dc, font);
            SetTextColor(dc, RGB(255, 255, 255));
            SetBkMode(dc, TRANSPARENT);
            TextOut(dc, 40, 100, "Turned", 6);
            SelectObject(dc, old);
            DeleteObject(font);
        },
        120 * 100);
    // Two captions in far corners: two small pieces, not the box around both.
    Check(
        "two texts far apart",
        [&](HDC dc) {
            SetTextColor(dc, RGB(255, 255, 255));
            TextOut(dc, 2, 2, "12:00", 5);
            TextOut(dc, 190, 100, "12:00", 5);
        },
        2 * 70 * 40);
    // The pens and the brush go last, when each DC that had them selected has been released.
    DeleteObject(white);
    DeleteObject(thin);
    DeleteObject(wide);
}

TEST_P(PaintedRegionTest, APaintGivesItsDrawingAndNothingStaysForTheNext) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    const RECT r{30, 20, 50, 40};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Swapped after the fill and before EndPaint, so the extents below hold only if EndPaint
    // itself hands the drawing over. They are those of the filled rectangle, not of the whole
    // window.
    cairo_region_destroy(g_shown);
    g_shown = cairo_region_create();
    EndPaint(window_, &paint);
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(g_shown, &extents);
    EXPECT_EQ(extents.x, 30);
    EXPECT_EQ(extents.y, 20);
    EXPECT_EQ(extents.width, 20);
    EXPECT_EQ(extents.height, 20);
    EXPECT_TRUE(cairo_region_is_empty(window_->painted));
    // A DC that draws nothing gives nothing.
    cairo_region_destroy(g_shown);
    g_shown = cairo_region_create();
    ReleaseDC(window_, GetDC(window_));
    EXPECT_TRUE(cairo_region_is_empty(g_shown));
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintedRegionTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &scale) {
                             // The suffix names the tests Scale1 and Scale2; gtest takes only
                             // letters, digits and underscores here.
                             return "Scale" + std::to_string(scale.param);
                         });

}  // namespace
