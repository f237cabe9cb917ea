// USER on the headless presenter: message order, timers, painting, peeking.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "user_internal.h"

namespace {

// Shared by the tests and both window procedures: names are appended as messages arrive, so the
// vector shows order as well as presence. Creating the fixture's window already leaves "create" in
// it, and pumping adds the first paint, so a test clears it just before the step it wants to
// observe.
std::vector<std::string> g_log;

// A message without a case comes out as its decimal number, so an unexpected one still shows up in
// a compared log instead of vanishing.
std::string Name(UINT message) {
    switch (message) {
    case WM_CREATE: return "create";
    case WM_DESTROY: return "destroy";
    case WM_PAINT: return "paint";
    case WM_TIMER: return "timer";
    case WM_KEYDOWN: return "key";
    case WM_USER: return "user";
    case WM_ERASEBKGND: return "erase";
    default: return std::to_string(message);
    }
}

// The name is logged before the message is handled, so whatever handling sends in turn lands after
// it: BeginPaint sends the erase, giving "paint", then "erase". The BeginPaint and EndPaint pair
// also validates the window; without it the paint would stay due and come again.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    g_log.push_back(Name(message));
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

class UserTest : public ::testing::Test {
  protected:
    // State left by an earlier test goes first, and the presenter and clock are set before the
    // window exists. The log is cleared ahead of CreateWindow, so the creation message stays in it
    // for the first test to check.
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
        UseFakeClock(1700000000);
        SetFakeClockAutoAdvance(false);
        g_log.clear();
        window_ = CreateWindow("Test", "Test", WS_POPUP, 0, 0, 64, 48, nullptr, LoggingProc);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { ResetUser(); }
    HWND window_ = nullptr;
};

TEST_F(UserTest, MessagesComeInWindowsOrder) {
    // Created: WM_CREATE was sent; the new window needs painting.
    EXPECT_EQ(g_log, std::vector<std::string>{"create"});
    g_log.clear();
    SetTimer(window_, 7, 1000, nullptr);
    // The timer is due before anything is posted, yet it must still come last.
    AdvanceFakeClock(1000);
    PostMessage(window_, WM_USER, 0, 0);
    QueueInputMessage(window_, WM_KEYDOWN, 32, 0);
    // Four messages are pumped but five names logged, because the erase is sent from inside the
    // paint and never queued.
    EXPECT_EQ(PumpMessages(), 4);
    // Posted and input messages first, then the paint (with its erase),
    // then the timer.
    EXPECT_EQ(g_log, (std::vector<std::string>{"user", "key", "paint", "erase", "timer"}));
}

TEST_F(UserTest, TimersFireOncePerPeriodAndNeverPileUp) {
    PumpMessages();
    g_log.clear();
    SetTimer(window_, 1, 1000, nullptr);
    // One millisecond short of the period gives nothing; the next one makes the timer due.
    AdvanceFakeClock(999);
    EXPECT_EQ(PumpMessages(), 0);
    AdvanceFakeClock(1);
    EXPECT_EQ(PumpMessages(), 1);
    AdvanceFakeClock(10000);  // ten periods late: still one message
    EXPECT_EQ(PumpMessages(), 1);
    KillTimer(window_, 1);
    AdvanceFakeClock(5000);
    EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(UserTest, PeekFindsInputWithoutRemovingOrPainting) {
    PumpMessages();
    InvalidateRect(window_, nullptr, FALSE);
    QueueInputMessage(window_, WM_KEYDOWN, 32, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, window_, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD));
    ASSERT_TRUE(PeekMessage(&msg, window_, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    // The window is invalid at this point, so a paint is due and the peek still has to report
    // none.
    EXPECT_FALSE(PeekMessage(&msg, window_, WM_PAINT, WM_PAINT, PM_NOREMOVE))
        << "a peek never makes a paint";
    g_log.clear();
    EXPECT_EQ(PumpMessages(), 2) << "the key stayed queued; the paint is still due";
    EXPECT_EQ(g_log[0], "key");
}

TEST_F(UserTest, ValidatedWindowIsNotPaintedAndDestroyForgetsEverything) {
    PumpMessages();
    InvalidateRect(window_, nullptr, FALSE);
    ValidateRect(window_, nullptr);
    EXPECT_EQ(PumpMessages(), 0);
    // The period of 10 is well past once the clock moves on by 100, so a timer that survived the
    // window would show up in the last pump.
    SetTimer(window_, 1, 10, nullptr);
    PostMessage(window_, WM_USER, 0, 0);
    g_log.clear();
    EXPECT_TRUE(DestroyWindow(window_));
    EXPECT_EQ(g_log, std::vector<std::string>{"destroy"});
    EXPECT_FALSE(IsWindow(window_));
    AdvanceFakeClock(100);
    EXPECT_EQ(PumpMessages(), 0) << "no timer or posted message outlives its window";
}

TEST_F(UserTest, WindowDcDrawsIntoTheBackingImage) {
    HDC dc = GetDC(window_);
    SetPixel(dc, 3, 4, RGB(10, 20, 30));
    ReleaseDC(window_, dc);
    // A second DC reads the pixel back, so the drawing must live with the window and not with the
    // released DC.
    dc = GetDC(window_);
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(10, 20, 30));
    ReleaseDC(window_, dc);
    RECT r;
    GetClientRect(window_, &r);
    EXPECT_EQ(r.right, 64);
    EXPECT_EQ(r.bottom, 48);
}

TEST_F(UserTest, GetMessageInVirtualTimeJumpsToTheNextTimer) {
    // Takes the first paint out of the way, so that the timer is the next message GetMessage can
    // find.
    PumpMessages();
    SetFakeClockAutoAdvance(true);
    SetTimer(window_, 1, 1000, nullptr);
    const int32_t before = GetCalendarTime();
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // The 1000 ms timer moves the calendar by one second, with no explicit clock advance in the
    // test.
    EXPECT_EQ(GetCalendarTime(), before + 1);
    DispatchMessage(&msg);
    PostQuitMessage(3);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3);
    SetFakeClockAutoAdvance(false);
}

}  // namespace

namespace {

// The size a window had when it saw WM_SIZE, and what WM_SIZE said.
struct SizeSeen {
    int client_width, client_height;
    int said_width, said_height;
};
std::vector<SizeSeen> g_sizes;

// The client size is read while WM_SIZE is being handled, which shows whether the resize was
// already in place by then. The announced size is unpacked from lparam, width in the low word and
// height in the high word: 100 by 30 arrives as 0x001E0064.
LRESULT SizeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SIZE) {
        RECT r;
        GetClientRect(window, &r);
        g_sizes.push_back({r.right, r.bottom, LOWORD(static_cast<DWORD>(lparam)),
                           HIWORD(static_cast<DWORD>(lparam))});
    }
    return LoggingProc(window, message, wparam, lparam);
}

TEST_F(UserTest, APostedQuitStopsAPeekWhateverItsFilter) {
    MSG msg;
    QueueInputMessage(window_, WM_USER, 0, 0);
    // The queued WM_USER lies outside the key range, so the filter hides it; the same call after
    // the quit must succeed.
    EXPECT_FALSE(PeekMessage(&msg, window_, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD));
    PostQuitMessage(0);
    ASSERT_TRUE(PeekMessage(&msg, window_, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD))
        << "a drawing that peeks for input must see the quit";
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    // Starts at -1 so that the expected 0 can only have been written by QuitPosted.
    int code = -1;
    EXPECT_TRUE(QuitPosted(&code)) << "a peek without PM_REMOVE leaves it queued";
    EXPECT_EQ(code, 0);
}

TEST_F(UserTest, AResizeIsTakenBetweenMessagesOnly) {
    // SetUp does not clear this list.
    g_sizes.clear();
    HWND window = CreateWindow("Test", "Sized", WS_POPUP, 0, 0, 64, 48, nullptr, SizeProc);
    ASSERT_NE(window, nullptr);
    PumpMessages();
    // Kept as a pointer to compare: a resize would put another image in its place.
    cairo_surface_t *before = window->surface;
    QueueWindowResize(window, 100, 30);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    PumpMessages();
    EXPECT_EQ(window->surface, before) << "neither a peek nor a pump swaps the image";
    EXPECT_TRUE(g_sizes.empty());

    SetFakeClockAutoAdvance(true);
    // Gives GetMessage something to end on. It returns the quit while the resized window still
    // waits for its paint, so the quit comes ahead of painting.
    PostQuitMessage(0);
    g_log.clear();
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));  // takes the size, then finds the quit
    SetFakeClockAutoAdvance(false);
    ASSERT_EQ(g_sizes.size(), 1u);
    EXPECT_EQ(g_sizes[0].client_width, 100) << "the new size is in place when WM_SIZE comes";
    EXPECT_EQ(g_sizes[0].client_height, 30);
    EXPECT_EQ(g_sizes[0].said_width, 100);
    EXPECT_EQ(g_sizes[0].said_height, 30);
    EXPECT_EQ(cairo_image_surface_get_width(window->surface), 100);
    EXPECT_EQ(cairo_image_surface_get_height(window->surface), 30);
    EXPECT_TRUE(window->invalid) << "the whole window is painted again";

    // The same size again, or a size of nothing, changes nothing.
    QueueWindowResize(window, 100, 30);
    QueueWindowResize(window, 0, 30);
    // The window is still invalid from the first resize, so a paint is due and the call need not
    // wait. A second entry in g_sizes would mean one of the two requests had been acted on.
    GetMessage(&msg, nullptr, 0, 0);
    EXPECT_EQ(g_sizes.size(), 1u);
}

}  // namespace
