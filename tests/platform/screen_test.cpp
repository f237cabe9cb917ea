// The screen as windows see it: backing images at the presenter's scale,
// and the monitors under a window in its own coordinates.
#include <cairo.h>

#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "platform_test_hooks.h"
#include "present.h"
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

// A window that takes a new size keeps its presenter's scale.
TEST_F(ScreenTest, AResizedWindowKeepsItsScale) {
    SetHeadlessScale(2);
    HWND w = CreateWindow("Test", "Test", WS_POPUP, 0, 0, 300, 200, nullptr, PlainProc);
    ASSERT_NE(w, nullptr);
    QueueWindowResize(w, 250, 120);
    PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));  // the new size is taken first
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 250);
    EXPECT_EQ(client.bottom, 120);
    EXPECT_EQ(cairo_image_surface_get_width(w->surface), 500);
    EXPECT_EQ(cairo_image_surface_get_height(w->surface), 240);
    double sx = 0, sy = 0;
    cairo_surface_get_device_scale(w->surface, &sx, &sy);
    EXPECT_EQ(sx, 2.0);
    EXPECT_EQ(sy, 2.0);
    DestroyWindow(w);
}

// The display mode's scale from the X server's resources: Xft.dpi over 96,
// rounded, 1 to 4; 1 when there is none to read.
TEST(XftDpi, GivesTheDisplayModesScale) {
    const struct {
        const char *resources;
        int scale;
    } cases[] = {
        {nullptr, 1},
        {"", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t192\n", 2},
        {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t288\nXft.hinting:\t1\n", 3},
        {"Xft.dpi: 144", 2},  // 1.5 rounds up
        {"Xft.dpi: 120", 1},  // 1.25 rounds down
        {"Xft.dpi: 96.5", 1},
        {"Xft.dpi: 1000", 4},
        {"Xft.dpi: 0", 1},
        {"Xft.dpi: -192", 1},
        {"Xft.dpi: many", 1},
        {"Xft.dpi: nan", 1},
        {"Xft.dpi:", 1},
        {"Xcursor.size: 192\n", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScaleFromXftDpi(c.resources), c.scale) << (c.resources ? c.resources : "(none)");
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
