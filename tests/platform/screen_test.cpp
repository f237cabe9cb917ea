// The screen as windows see it: backing images at the presenter's scale,
// and the monitors under a window in its own coordinates.
#include <cairo.h>

#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "platform_test_hooks.h"
#include "user.h"
#include "user_internal.h"

namespace {

LRESULT PlainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(window, message, wparam, lparam);
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
    }
    void TearDown() override {
        ResetUser();
        SetHeadlessScale(1);
        SetHeadlessMonitors(nullptr, 0);
        SetHeadlessScreenSize(1024, 1024);
    }
};

TEST_F(ScreenTest, BackingImagesHoldScaleTimesScalePixelsForEachLogicalOne) {
    for (int scale : {1, 2, 4}) {
        SetHeadlessScale(scale);
        EXPECT_EQ(PresenterScale(), scale);
        HWND w = CreateWindow("Test", "Test", WS_POPUP, 0, 0, 300, 200, nullptr, PlainProc);
        ASSERT_NE(w, nullptr);
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 300);
        EXPECT_EQ(client.bottom, 200);
        EXPECT_EQ(cairo_image_surface_get_width(w->surface), 300 * scale);
        EXPECT_EQ(cairo_image_surface_get_height(w->surface), 200 * scale);
        // A compatible bitmap of its DC copies to it pixel for pixel.
        HDC dc = GetDC(w);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 30, 20);
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 30);
        EXPECT_EQ(info.bmHeight, 20);
        DeleteObject(bitmap);
        ReleaseDC(w, dc);
        DestroyWindow(w);
    }
    SetHeadlessScale(9);
    EXPECT_EQ(PresenterScale(), kMaxScreenScale);
    // A window whose image would pass the largest image side is refused.
    EXPECT_EQ(CreateWindow("Test", "Test", WS_POPUP, 0, 0, 9000, 100, nullptr, PlainProc), nullptr);
}

TEST_F(ScreenTest, MonitorsAreGivenInTheWindowsCoordinatesAndCutToIt) {
    // clang-format off
    const struct {
        const char *name;
        std::vector<RECT> monitors;  // screen coordinates; none: the screen
        RECT window;                 // on the screen
        std::vector<RECT> expected;  // window coordinates
    } cases[] = {
        {"one screen", {}, {0, 0, 1600, 900}, {{0, 0, 1600, 900}}},
        {"side by side", {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}, {0, 0, 3200, 1080}, {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}},
        {"stacked", {{0, 0, 800, 600}, {0, 600, 800, 1200}}, {0, 0, 800, 1200}, {{0, 0, 800, 600}, {0, 600, 800, 1200}}},
        {"window off the origin, one monitor partly off it", {{0, 0, 1000, 800}, {1000, 0, 2000, 800}}, {500, 100, 1500, 700}, {{0, 0, 500, 600}, {500, 0, 1000, 600}}},
        {"a monitor the window does not touch is left out", {{0, 0, 800, 600}, {5000, 0, 5800, 600}}, {0, 0, 800, 600}, {{0, 0, 800, 600}}},
        {"a window off every monitor gets its client area", {{0, 0, 800, 600}}, {900, 0, 1300, 300}, {{0, 0, 400, 300}}},
    };
    // clang-format on
    for (const auto &c : cases) {
        SetHeadlessScreenSize(c.window.right, c.window.bottom);
        SetHeadlessMonitors(c.monitors.data(), static_cast<int>(c.monitors.size()));
        HWND w = CreateWindow("Test", "Test", WS_POPUP, c.window.left, c.window.top,
                              c.window.right - c.window.left, c.window.bottom - c.window.top,
                              nullptr, PlainProc);
        ASSERT_NE(w, nullptr) << c.name;
        RECT got[8];
        const int count = GetWindowMonitors(w, got, 8);
        ASSERT_EQ(count, static_cast<int>(c.expected.size())) << c.name;
        for (int i = 0; i < count; ++i) {
            const RECT &e = c.expected[static_cast<size_t>(i)];
            EXPECT_EQ(got[i].left, e.left) << c.name << " #" << i;
            EXPECT_EQ(got[i].top, e.top) << c.name << " #" << i;
            EXPECT_EQ(got[i].right, e.right) << c.name << " #" << i;
            EXPECT_EQ(got[i].bottom, e.bottom) << c.name << " #" << i;
        }
        // Fewer places than monitors: the count is still the whole.
        RECT one;
        EXPECT_EQ(GetWindowMonitors(w, &one, 1), count) << c.name;
        DestroyWindow(w);
        EXPECT_EQ(GetWindowMonitors(w, got, 8), 0) << c.name;
    }
}

}  // namespace
