// A saver window whose owner changes its size (the display mode in
// xscreensaver's preview, or a screen that turns): the next map is drawn at
// once for the new size, in a square that fits it.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform_test_hooks.h"
#include "saver_window.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "user_internal.h"

namespace {

TEST(SaverWindowSize, ANewSizeBringsANewMapThatFitsIt) {
    setenv("TZ", "UTC", 1);
    ResetUser();
    ResetSaverWindowState();
    SetPresenter(HeadlessPresenter());
    SetHeadlessScreenSize(725, 407);
    UseFakeClock(1800000000 - 30);
    SetFakeClockAutoAdvance(false);
    SetScreenSaverHooks(&kZenaraHooks);
    HWND window = CreateScreenSaverWindow();
    ASSERT_NE(window, nullptr);
    // An empty sky, so that the circle shows as the frame draws it.
    g_settings.Coordinates = g_settings.ConstNames = g_settings.ConstOutlines = 0;
    g_settings.ConstBounds = g_settings.Deepsky = g_settings.SolarSystemObj = 0;
    g_settings.StarLimitMag = -2.0;
    PumpMessages();
    AdvanceFakeClock(1000);
    PumpMessages();
    ASSERT_EQ(ScreenSaverFramesShown(), 1);
    EXPECT_EQ(g_saver.circle_rect.right + g_saver.circle_rect.left, 407);

    // clang-format off
    const struct { int width, height; } sizes[] = {
        {500,  600},
        {1280, 1024},
        {300,  200},
    };
    // clang-format on
    for (const auto &s : sizes) {
        const int before = ScreenSaverFramesShown();
        QueueWindowResize(window, s.width, s.height);
        MSG msg;
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));  // takes the size; the repaint is due
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
        DispatchMessage(&msg);
        PumpMessages();
        EXPECT_EQ(ScreenSaverFramesShown(), before + 1) << s.width << "x" << s.height;
        const int side = s.width < s.height ? s.width : s.height;
        EXPECT_EQ(g_saver.circle_rect.right + g_saver.circle_rect.left, side)
            << "the circle is centred in a square of the new size";
        const POINT o = SaverDiscOrigin();
        EXPECT_GE(o.x, 0);
        EXPECT_GE(o.y, 0);
        EXPECT_LE(o.x + side, s.width);
        EXPECT_LE(o.y + side, s.height);
        // The whole circle reached the window: its lowest and rightmost
        // points are in the frame's colour.
        const RECT &c = g_saver.circle_rect;
        HDC dc = GetDC(window);
        EXPECT_EQ(GetPixel(dc, o.x + (c.left + c.right) / 2, o.y + c.bottom - 1),
                  g_saver.outline_colour)
            << s.width << "x" << s.height;
        EXPECT_EQ(GetPixel(dc, o.x + c.right - 1, o.y + (c.top + c.bottom) / 2),
                  g_saver.outline_colour)
            << s.width << "x" << s.height;
        ReleaseDC(window, dc);
    }
    DestroyWindow(window);
    ResetUser();
}

}  // namespace
