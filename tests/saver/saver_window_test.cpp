// The saver window on the headless presenter with the fake clock: when it
// draws, where it places the map, how it runs out of memory, what it frees.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi_record.h"
#include "layers.h"
#include "platform_test_hooks.h"
#include "saver_window.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "user_internal.h"
#include "zenara.h"

namespace {

// 1800000000 is a minute turn (a multiple of 60 seconds): 2027-01-15
// 08:00 UT, midnight in Seattle, the default place.
constexpr int64_t kMinuteTurn = 1800000000;
constexpr int64_t kSeattleNoon = kMinuteTurn + 12 * 3600;

class SaverWindowTest : public ::testing::Test {
  protected:
    void Start(int width, int height, int64_t start = kMinuteTurn - 30) {
        setenv("TZ", "UTC", 1);
        ResetUser();
        ResetSaverWindowState();
        SetPresenter(HeadlessPresenter());
        SetHeadlessScreenSize(width, height);
        UseFakeClock(start);
        SetFakeClockAutoAdvance(false);
        objects_before_ = GdiLiveObjectCount();
        SetScreenSaverHooks(&kZenaraHooks);
        window_ = CreateScreenSaverWindow();
        ASSERT_NE(window_, nullptr);
        PumpMessages();
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
        ResetUser();
        SetScreenSaverPlacement(PLACEMENT_RANDOM);
    }
    // One second of the fake clock, and whatever it brings.
    void Tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            AdvanceFakeClock(1000);
            PumpMessages();
        }
    }
    // Seconds to the next minute turn, then that tick.
    void TickToMinuteTurn() {
        const int64_t now = GetCalendarTime();
        Tick(static_cast<int>(60 - (now % 60 + 60) % 60));
    }
    COLORREF Pixel(int x, int y) {
        HDC dc = GetDC(window_);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window_, dc);
        return c;
    }
    // Every third pixel of the window from row first_row down (the
    // captions, redrawn every second, stand on the top rows).
    std::vector<COLORREF> Snapshot(int first_row = 0) {
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(window_);
        RECT r;
        GetClientRect(window_, &r);
        for (int y = first_row; y < r.bottom; y += 3)
            for (int x = 0; x < r.right; x += 3) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(window_, dc);
        return pixels;
    }
    bool AllBlack() {
        for (COLORREF c : Snapshot())
            if (c != RGB(0, 0, 0)) return false;
        return true;
    }
    HWND window_ = nullptr;
    int objects_before_ = 0;
};

TEST_F(SaverWindowTest, NothingIsDrawnBeforeTheFirstTickThenTheFirstTickDraws) {
    Start(400, 400, kSeattleNoon - 30);
    // An empty sky, so that the disc shows as the frame left it: no layer,
    // and a limit brighter than any star (only Rigil Kent, below the
    // horizon here, is read).
    g_settings.Coordinates = g_settings.ConstNames = g_settings.ConstOutlines = 0;
    g_settings.ConstBounds = g_settings.Deepsky = g_settings.SolarSystemObj = 0;
    g_settings.StarLimitMag = -2.0;
    EXPECT_EQ(ScreenSaverFramesShown(), 0);
    EXPECT_TRUE(AllBlack()) << "a paint before the first tick only erases";
    EXPECT_EQ(PumpMessages(), 0) << "that paint validated the window";
    Tick();
    EXPECT_EQ(ScreenSaverFramesShown(), 1) << "the first tick starts the first drawing";
    // The frame is in the day colour (noon in Seattle), the disc of
    // the horizon circle inscribed in the square less the inset.
    const RECT c = g_saver.circle_rect;
    const POINT o = SaverDiscOrigin();
    EXPECT_EQ(Pixel(o.x + (c.left + c.right) / 2, o.y + c.top), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(o.x + c.left, o.y + (c.top + c.bottom) / 2), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(o.x + (c.left + c.right) / 2, o.y + (c.top + c.bottom) / 2), RGB(0, 0, 0));
    EXPECT_EQ(c.right - c.left, c.bottom - c.top);
    EXPECT_EQ(c.left, 400 - c.right) << "the inset is the same on every side";
    Tick(5);
    EXPECT_EQ(ScreenSaverFramesShown(), 1) << "no new map between minute turns";
}

// The frame as drawn into the bitmap: the four compass letters around the
// circle, the two diagonals, the disc, the clip to it, and one copy.
TEST_F(SaverWindowTest, FrameLettersTicksCircleAndOneCopy) {
    const struct {
        double latitude;
        const char *top, *bottom, *left, *right;
    } cases[] = {
        {47.6667, "N", "S", "E", "W"},
        {0.0, "N", "S", "E", "W"},
        {-33.8667, "S", "N", "W", "E"},
    };
    for (const auto &c : cases) {
        Start(400, 400);
        g_saver.latitude = c.latitude;
        GdiRecordAllDCs(true);
        GdiClearRecords();
        Tick();
        GdiRecordAllDCs(false);
        ASSERT_EQ(ScreenSaverFramesShown(), 1);
        const RECT r = g_saver.circle_rect;
        const int inset = r.left;
        EXPECT_GT(inset, 0);
        EXPECT_EQ(r.top, inset);
        EXPECT_EQ(r.right, 400 - inset);
        EXPECT_EQ(r.bottom, 400 - inset);
        const int mid = (r.left + r.right) / 2;
        struct Letter {
            const char *text;
            UINT align;
            int x;
        };
        std::vector<Letter> letters;
        std::vector<GdiRecord> lines, ellipses, clips, copies;
        int side_y = -1, top_y = -1, bottom_y = -1;
        // The frame is what comes before the clip to the disc; the sky
        // (stars with one-letter designations, grid lines) comes after it.
        bool frame = true;
        for (const GdiRecord &rec : GdiRecords()) {
            if (rec.op == GdiOp::SelectClipRgn) frame = false;
            if (frame && rec.op == GdiOp::TextOut && rec.text.size() == 1) {
                letters.push_back({rec.text == "N"   ? "N"
                                   : rec.text == "S" ? "S"
                                   : rec.text == "E" ? "E"
                                                     : "W",
                                   rec.flags, rec.x});
                EXPECT_EQ(rec.colour, g_saver.outline_colour);
                EXPECT_EQ(rec.bk_mode, TRANSPARENT);
                if (rec.flags == (TA_CENTER | TA_BASELINE)) side_y = rec.y;
                if (rec.flags == (TA_CENTER | TA_BOTTOM)) top_y = rec.y;
                if (rec.flags == (TA_CENTER | TA_TOP)) bottom_y = rec.y;
            }
            if (frame && rec.op == GdiOp::LineTo) lines.push_back(rec);
            if (frame && rec.op == GdiOp::Ellipse) ellipses.push_back(rec);
            if (rec.op == GdiOp::SelectClipRgn) clips.push_back(rec);
            if (rec.op == GdiOp::BitBlt) copies.push_back(rec);
        }
        ASSERT_EQ(letters.size(), 4u) << c.latitude;
        EXPECT_STREQ(letters[0].text, c.top);
        EXPECT_EQ(letters[0].x, mid);
        EXPECT_STREQ(letters[1].text, c.bottom);
        EXPECT_STREQ(letters[2].text, c.left);
        EXPECT_EQ(letters[2].x, r.left / 2);
        EXPECT_STREQ(letters[3].text, c.right);
        EXPECT_EQ(letters[3].x, (r.right + 400) / 2);
        EXPECT_EQ(top_y, r.top - 1);
        EXPECT_EQ(bottom_y, r.bottom + 1);
        EXPECT_GT(side_y, r.top);
        EXPECT_LT(side_y, r.bottom);

        const int hw = (r.right - r.left) / 2, hh = (r.bottom - r.top) / 2;
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rect.left, r.left + hw / 4);
        EXPECT_EQ(lines[0].rect.top, r.top + hh / 4);
        EXPECT_EQ(lines[0].rect.right, r.left + 7 * hw / 4);
        EXPECT_EQ(lines[0].rect.bottom, r.top + 7 * hh / 4);
        EXPECT_EQ(lines[1].rect.top, r.top + 7 * hh / 4);
        EXPECT_EQ(lines[1].rect.bottom, r.top + hh / 4);
        ASSERT_EQ(ellipses.size(), 1u);
        EXPECT_EQ(ellipses[0].rect.left, r.left);
        EXPECT_EQ(ellipses[0].rect.bottom, r.bottom);
        EXPECT_EQ(ellipses[0].fill, RGB(0, 0, 0));
        EXPECT_EQ(ellipses[0].colour, g_saver.outline_colour);
        ASSERT_GE(clips.size(), 2u) << "clip to the disc, then no clip";
        EXPECT_FALSE(clips[0].clip_removed);
        EXPECT_TRUE(clips.back().clip_removed);
        // The first drawing moves the square: blacken the window, then copy.
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies[0].flags, BLACKNESS);
        EXPECT_EQ(copies[1].flags, SRCCOPY);
        EXPECT_EQ(copies[1].rect.right - copies[1].rect.left, 400);
        TearDown();
    }
}

TEST(SaverFrame, ColourFollowsTheTwilights) {
    // clang-format off
    const struct {
        double altitude;
        COLORREF colour;
    } cases[] = {
        {-40.0,      RGB(128, 128, 128)},
        {-18.000001, RGB(128, 128, 128)},
        {-18.0,      RGB(0, 0, 128)},
        {-12.0,      RGB(0, 0, 128)},
        {-6.0,       RGB(0, 0, 128)},
        {-5.999999,  RGB(128, 0, 0)},
        {-1.0,       RGB(128, 0, 0)},
        {-0.999999,  RGB(0, 0, 255)},
        {30.0,       RGB(0, 0, 255)},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(TwilightColour(c.altitude), c.colour) << c.altitude;
}

// The frame follows the real Sun over Seattle through an evening in
// January (sunset about 16:40 local time, 00:40 UT).
TEST_F(SaverWindowTest, FrameColourFollowsTheSunOverTheDefaultPlace) {
    const struct {
        int64_t at;
        COLORREF colour;
        const char *what;
    } cases[] = {
        {kSeattleNoon, RGB(0, 0, 255), "noon"},
        {kMinuteTurn + 16 * 3600 + 30 * 60, RGB(0, 0, 255), "16:30, the Sun still up"},
        {kMinuteTurn + 17 * 3600, RGB(128, 0, 0), "17:00, civil twilight"},
        {kMinuteTurn + 17 * 3600 + 30 * 60, RGB(0, 0, 128), "17:30, nautical twilight"},
        {kMinuteTurn + 18 * 3600 + 30 * 60, RGB(0, 0, 128), "18:30, astronomical twilight"},
        {kMinuteTurn + 19 * 3600, RGB(128, 128, 128), "19:00, night"},
        {kMinuteTurn, RGB(128, 128, 128), "midnight"},
    };
    for (const auto &c : cases) {
        Start(400, 400, c.at - 30);
        Tick();
        ASSERT_EQ(ScreenSaverFramesShown(), 1) << c.what;
        EXPECT_EQ(g_saver.outline_colour, c.colour) << c.what;
        const RECT r = g_saver.circle_rect;
        const POINT o = SaverDiscOrigin();
        EXPECT_EQ(Pixel(o.x + r.left, o.y + (r.top + r.bottom) / 2), c.colour) << c.what;
        TearDown();
    }
}

TEST_F(SaverWindowTest, RedrawRuleFollowsTheLastDrawingTime) {
    // clang-format off
    const struct {
        uint32_t calculation_ms;
        std::vector<int> drawn;  // 1 where a minute turn brings a new map
    } cases[] = {
        {0,      {1, 1, 1, 1}},
        {120000, {1, 1, 1, 1}},
        {120001, {1, 1, 1, 1}},
        {120002, {0, 1, 0, 1}},
        {180000, {0, 1, 0, 1}},
        {180002, {0, 1, 0, 1}},
        {240002, {0, 0, 1, 0}},
    };
    // clang-format on
    for (const auto &c : cases) {
        Start(300, 300);
        Tick();  // the first drawing
        std::vector<int> drawn;
        for (size_t turn = 0; turn < c.drawn.size(); ++turn) {
            SetSaverCalculationMs(c.calculation_ms);  // as if the last map took this long
            const int before = ScreenSaverFramesShown();
            TickToMinuteTurn();
            drawn.push_back(ScreenSaverFramesShown() - before);
        }
        EXPECT_EQ(drawn, c.drawn) << "calculation_ms " << c.calculation_ms;
        TearDown();
    }
}

TEST_F(SaverWindowTest, PlacementStaysWithinWideAndTallScreens) {
    // clang-format off
    const struct { int width, height; } screens[] = {
        {1600, 900},
        {600,  1000},
    };
    // clang-format on
    for (const auto &s : screens) {
        Start(s.width, s.height);
        Tick();
        const int size = std::min(s.width, s.height);
        std::set<int> places;
        for (int move = 0; move < 12; ++move) {
            const POINT o = SaverDiscOrigin();
            EXPECT_GE(o.x, 0);
            EXPECT_GE(o.y, 0);
            EXPECT_LE(o.x, s.width - size);
            EXPECT_LE(o.y, s.height - size);
            if (s.width > s.height) {
                EXPECT_EQ(o.y, 0);
            } else {
                EXPECT_EQ(o.x, 0);
            }
            places.insert(o.x + o.y);
            Tick(601);  // the next drawing after ten minutes moves the square
            TickToMinuteTurn();
        }
        EXPECT_GT(places.size(), 6u) << "the square moves about";
        TearDown();
    }
}

// A picture asks for its map in the middle: on a wide, a tall and a
// square screen the square stands centred at every move; a random place
// asked for again wanders as before.
TEST_F(SaverWindowTest, ACentredPlacementPutsTheMapInTheMiddleAtEveryMove) {
    // clang-format off
    const struct {
        int width, height;
        int x, y;  // the square's corner
    } screens[] = {
        {1920, 1080, 420, 0},
        {600,  1000, 0,   200},
        {700,  700,  0,   0},
        {1921, 1080, 420, 0},
    };
    // clang-format on
    for (const auto &s : screens) {
        SetScreenSaverPlacement(PLACEMENT_CENTRED);
        Start(s.width, s.height);
        Tick();
        for (int move = 0; move < 3; ++move) {
            const POINT o = SaverDiscOrigin();
            EXPECT_EQ(o.x, s.x) << s.width << "x" << s.height << " move " << move;
            EXPECT_EQ(o.y, s.y) << s.width << "x" << s.height << " move " << move;
            Tick(601);
            TickToMinuteTurn();
        }
        TearDown();
    }
    Start(1920, 1080);  // the saver's own placement again
    Tick();
    std::set<int> places;
    for (int move = 0; move < 6; ++move) {
        places.insert(SaverDiscOrigin().x);
        Tick(601);
        TickToMinuteTurn();
    }
    EXPECT_GT(places.size(), 3u) << "the random place again";
}

TEST_F(SaverWindowTest, AMoveBlackensTheWholeWindowBeforeTheCopy) {
    Start(1200, 600);
    Tick();
    HDC dc = GetDC(window_);
    RECT r;
    GetClientRect(window_, &r);
    // Paint something where no map will stand after the move... anywhere
    // outside the square: it must be gone after the next placement.
    const POINT o = SaverDiscOrigin();
    const int mark_x = o.x > 0 ? 0 : 1199;
    SetPixel(dc, mark_x, 300, RGB(255, 0, 0));
    ReleaseDC(window_, dc);
    TickToMinuteTurn();
    EXPECT_EQ(Pixel(mark_x, 300), RGB(255, 0, 0)) << "no move yet: only the square is copied";
    Tick(601);
    TickToMinuteTurn();
    const POINT p = SaverDiscOrigin();
    if (mark_x < p.x || mark_x >= p.x + 600) {
        EXPECT_EQ(Pixel(mark_x, 300), RGB(0, 0, 0));
    }
}

TEST_F(SaverWindowTest, InterruptedDrawingIsNotShown) {
    Start(300, 300);
    Tick();
    ASSERT_EQ(ScreenSaverFramesShown(), 1);
    g_saver.render_aborted = true;  // input arrived during the next drawing
    TickToMinuteTurn();
    EXPECT_EQ(ScreenSaverFramesShown(), 1);
    EXPECT_FALSE(g_saver.render_aborted) << "cleared at the end of every drawing";
    TickToMinuteTurn();
    EXPECT_EQ(ScreenSaverFramesShown(), 2);
}

TEST_F(SaverWindowTest, BitmapFailureShowsTheMemoryMessageEveryTenSeconds) {
    Start(500, 400);
    GdiFailNextBitmaps(1);
    Tick();  // the first drawing cannot make its bitmap
    EXPECT_EQ(ScreenSaverFramesShown(), 0);
    std::vector<std::vector<COLORREF>> messages;
    constexpr int kBelowCaptions = 24;
    std::vector<COLORREF> previous = Snapshot(kBelowCaptions);
    for (int i = 0; i < 40; ++i) {
        Tick();
        const std::vector<COLORREF> now = Snapshot(kBelowCaptions);
        const bool changed = now != previous;
        if (GetCalendarTime() % 10 == 0) {
            EXPECT_TRUE(changed) << "the message moves every ten seconds";
            messages.push_back(now);
        } else {
            EXPECT_FALSE(changed) << "and stays put in between";
        }
        previous = now;
    }
    EXPECT_EQ(messages.size(), 4u);
    EXPECT_EQ(g_saver.outline_colour, RGB(255, 255, 255));
    TickToMinuteTurn();
    EXPECT_EQ(ScreenSaverFramesShown(), 0) << "there is no way back";
}

TEST_F(SaverWindowTest, CompactingFreesTheBitmapAndTheNextDrawingMakesANewOne) {
    Start(300, 300);
    Tick();
    const int with_bitmap = GdiLiveObjectCount();
    SendMessage(window_, WM_COMPACTING, 0, 0);
    EXPECT_EQ(GdiLiveObjectCount(), with_bitmap - 1);
    TickToMinuteTurn();
    EXPECT_EQ(ScreenSaverFramesShown(), 2);
    EXPECT_EQ(GdiLiveObjectCount(), with_bitmap);

    SendMessage(window_, WM_COMPACTING, 0, 0);
    GdiFailNextBitmaps(1);
    TickToMinuteTurn();
    EXPECT_EQ(ScreenSaverFramesShown(), 2)
        << "a bitmap that cannot be made again: memory message mode";
    Tick(10);
    EXPECT_EQ(g_saver.outline_colour, RGB(255, 255, 255));
}

TEST_F(SaverWindowTest, DestructionLeavesNoGdiObject) {
    Start(300, 300);
    Tick();
    TickToMinuteTurn();
    ASSERT_GE(ScreenSaverFramesShown(), 2);
    DestroyWindow(window_);
    EXPECT_EQ(GdiLiveObjectCount(), objects_before_);
    int code = -1;
    EXPECT_TRUE(QuitPosted(&code)) << "the default procedure posts the quit message";
    EXPECT_EQ(code, 0);
}

// The captions the window shows at the right (UT), in drawing order.
std::vector<std::string> UtCaptions() {
    std::vector<std::string> texts;
    for (const GdiRecord &r : GdiRecords())
        if (r.op == GdiOp::DrawText && (r.flags & DT_RIGHT) != 0) texts.push_back(r.text);
    return texts;
}

TEST_F(SaverWindowTest, MapsAndCaptionsFromYearOneTo9999) {
    // clang-format off
    const struct {
        int64_t moment;  // of the first map
        double julian_date;
        const char *first, *eight_seconds_on;  // UT captions
    } cases[] = {
        {2147483647,   2465442.6348032407, "   3:14:07 AM UTC Tue 1/19/38",   "   3:14:15 AM UTC Tue 1/19/38"},  // the last second of 32-bit time
        {4102444800,   2488069.5,          "   12:00:00 AM UTC Fri 1/01/00",  "   12:00:08 AM UTC Fri 1/01/00"},
        {-62135596800, 1721425.5,          "   12:00:00 AM UTC Mon 1/01/01",  "   12:00:08 AM UTC Mon 1/01/01"},
        {253402300791, 5373484.499895833,  "   11:59:51 PM UTC Fri 12/31/99", "   11:59:59 PM UTC Fri 12/31/99"},
    };
    // clang-format on
    for (const auto &c : cases) {
        Start(1000, 600, c.moment - 1);
        GdiRecordAllDCs(true);
        GdiClearRecords();
        Tick();  // the first map
        ASSERT_EQ(ScreenSaverFramesShown(), 1) << c.moment;
        EXPECT_NEAR(g_saver.julian_date, c.julian_date, 1e-8) << c.moment;
        Tick(8);
        GdiRecordAllDCs(false);
        const std::vector<std::string> texts = UtCaptions();
        ASSERT_EQ(texts.size(), 9u) << "the map's, then one a second";
        EXPECT_EQ(texts.front(), c.first);
        EXPECT_EQ(texts.back(), c.eight_seconds_on);
        // The next minute turn brings the next map, on the same place.
        const POINT place = SaverDiscOrigin();
        TickToMinuteTurn();
        EXPECT_EQ(ScreenSaverFramesShown(), 2) << c.moment;
        EXPECT_EQ(SaverDiscOrigin().x + SaverDiscOrigin().y, place.x + place.y) << c.moment;
        TearDown();
    }
}

TEST_F(SaverWindowTest, PlacementGoesOnPast2038AndBefore1970) {
    const struct {
        int64_t start;
        const char *what;
    } cases[] = {
        {2147483640 - 30, "across 2038-01-19T03:14:08Z"},
        {-62135596800 - 30, "in year 1"},
        {-30, "across 1970-01-01T00:00:00Z"},
    };
    for (const auto &c : cases) {
        Start(1600, 600, c.start);
        Tick();
        std::set<int> places{SaverDiscOrigin().x};
        for (int move = 0; move < 6; ++move) {
            const int frames = ScreenSaverFramesShown();
            Tick(601);  // ten minutes on, the next drawing moves the square
            TickToMinuteTurn();
            EXPECT_GT(ScreenSaverFramesShown(), frames)
                << "minute turns still bring maps, " << c.what;
            places.insert(SaverDiscOrigin().x);
        }
        EXPECT_GT(places.size(), 4u) << "the square moves about " << c.what;
        TearDown();
    }
}

// The saver on the real clock across the end of 32-bit time. Run by the
// test saver_real_clock_past_2038, under faketime from 2038-01-19T03:14:06Z
// (a running clock); disabled in ordinary runs.
TEST_F(SaverWindowTest, DISABLED_RealClockPast2038) {
    constexpr int64_t kLast32BitSecond = 2147483647;  // 2038-01-19T03:14:07Z
    if (FakeClockActive()) GTEST_SKIP() << "needs the real clock";
    const int64_t start = GetCalendarTime();
    ASSERT_GE(start, kLast32BitSecond - 10) << "run under faketime from 2038-01-19T03:14:06Z";
    setenv("TZ", "UTC", 1);
    ResetUser();
    ResetSaverWindowState();
    SetPresenter(HeadlessPresenter());
    SetHeadlessScreenSize(800, 600);
    SetScreenSaverHooks(&kZenaraHooks);
    GdiRecordAllDCs(true);
    GdiClearRecords();
    window_ = CreateScreenSaverWindow();
    ASSERT_NE(window_, nullptr);
    MSG msg;
    while (GetCalendarTime() < kLast32BitSecond + 2 && GetMessage(&msg, nullptr, 0, 0))
        DispatchMessage(&msg);
    GdiRecordAllDCs(false);
    ASSERT_EQ(ScreenSaverFramesShown(), 1);
    // The map is of a moment between the start and now.
    const double start_date = 2440587.5 + static_cast<double>(start) / 86400.0;
    EXPECT_GE(g_saver.julian_date, start_date);
    EXPECT_LE(g_saver.julian_date, start_date + 10.0 / 86400.0);
    // A caption each second, all of that Tuesday, the last ones past the
    // 32-bit end.
    const std::vector<std::string> texts = UtCaptions();
    ASSERT_GE(texts.size(), 2u);
    for (const std::string &t : texts)
        EXPECT_NE(t.find(" AM UTC Tue 1/19/38"), std::string::npos) << t;
    EXPECT_GE(texts.back(), "   3:14:08 AM UTC Tue 1/19/38");
    EXPECT_LE(texts.back(), "   3:14:12 AM UTC Tue 1/19/38");
}

// During a drawing, waiting input of any kind (the wheel too) abandons it;
// other messages do not.
TEST_F(SaverWindowTest, WaitingInputAbandonsTheDrawing) {
    // clang-format off
    const struct {
        UINT message;
        int16_t pending;
    } cases[] = {
        {WM_KEYDOWN,     1},
        {WM_SYSKEYDOWN,  1},
        {WM_LBUTTONDOWN, 1},
        {WM_MBUTTONUP,   1},
        {WM_MOUSEMOVE,   1},
        {WM_MOUSEWHEEL,  1},
        {WM_MOUSEHWHEEL, 1},
        {WM_USER,        0},
    };
    // clang-format on
    for (const auto &c : cases) {
        Start(300, 300);
        Tick();
        g_saver.render_aborted = false;
        if (c.message == WM_USER)
            PostMessage(window_, c.message, 0, 0);
        else
            QueueInputMessage(window_, c.message, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(InputPending(), c.pending) << std::hex << c.message;
        EXPECT_EQ(g_saver.render_aborted, c.pending == 1) << std::hex << c.message;
        g_saver.render_aborted = false;
        TearDown();
    }
}

TEST_F(SaverWindowTest, InputEndsTheSaver) {
    const struct {
        std::vector<std::pair<UINT, LPARAM>> input;
        bool ends;
        const char *what;
    } cases[] = {
        {{{WM_KEYDOWN, 0}}, true, "a key"},
        {{{WM_LBUTTONDOWN, MAKELPARAM(5, 5)}}, true, "a button"},
        {{{WM_RBUTTONDOWN, MAKELPARAM(5, 5)}}, true, "another button"},
        {{{WM_MBUTTONDOWN, MAKELPARAM(5, 5)}}, true, "the middle button"},
        {{{WM_MOUSEWHEEL, MAKELPARAM(5, 5)}}, true, "a turn of the wheel"},
        {{{WM_MOUSEHWHEEL, MAKELPARAM(5, 5)}}, true, "a sideways turn of the wheel"},
        {{{WM_MOUSEMOVE, MAKELPARAM(100, 100)}, {WM_MOUSEMOVE, MAKELPARAM(102, 101)}},
         false,
         "a move of 3 pixels"},
        {{{WM_MOUSEMOVE, MAKELPARAM(100, 100)}, {WM_MOUSEMOVE, MAKELPARAM(102, 102)}},
         true,
         "a move of 4 pixels"},
        {{{WM_MOUSEMOVE, MAKELPARAM(100, 100)},
          {WM_MOUSEMOVE, MAKELPARAM(101, 100)},
          {WM_MOUSEMOVE, MAKELPARAM(99, 101)},
          {WM_MOUSEMOVE, MAKELPARAM(100, 103)}},
         false,
         "jitter within 3 pixels of the first place"},
    };
    for (const auto &c : cases) {
        Start(300, 300);
        Tick();
        for (const auto &[message, lparam] : c.input)
            QueueInputMessage(window_, message, 0, lparam);
        PumpMessages();
        EXPECT_EQ(!IsWindow(window_), c.ends) << c.what;
        EXPECT_EQ(QuitPosted(nullptr), c.ends) << c.what;
        TearDown();
    }
}

}  // namespace

TEST_F(SaverWindowTest, OnSeveralMonitorsTheMapStandsWhollyOnOneChosenAtRandom) {
    const struct {
        const char *name;
        int width, height;
        std::vector<RECT> monitors;
    } setups[] = {
        {"side by side", 1120, 480, {{0, 0, 640, 480}, {640, 0, 1120, 400}}},
        {"stacked", 512, 684, {{0, 0, 512, 384}, {0, 384, 512, 684}}},
        {"three in a row", 1200, 300, {{0, 0, 400, 300}, {400, 0, 800, 300}, {800, 0, 1200, 300}}},
    };
    for (const auto &s : setups) {
        SetHeadlessMonitors(s.monitors.data(), static_cast<int>(s.monitors.size()));
        Start(s.width, s.height);
        Tick();
        std::set<size_t> used;
        constexpr int kMoves = 24;
        for (int move = 0; move < kMoves; ++move) {
            const POINT o = SaverDiscOrigin();
            // The monitor holding the square's corner holds all of it, and
            // the square's side is that monitor's smaller side.
            bool whole = false;
            for (size_t i = 0; i < s.monitors.size(); ++i) {
                const RECT &m = s.monitors[i];
                if (o.x < m.left || o.x >= m.right || o.y < m.top || o.y >= m.bottom) continue;
                const int side = std::min(m.right - m.left, m.bottom - m.top);
                EXPECT_EQ(SaverDiscSize(), side) << s.name << " move " << move;
                whole = o.x + side <= m.right && o.y + side <= m.bottom;
                used.insert(i);
            }
            EXPECT_TRUE(whole) << s.name << ": the square at " << o.x << "," << o.y
                               << " crosses a seam (move " << move << ")";
            // One drawing every eleven minutes (as if each took 22), each
            // one more than ten minutes after the last: each moves the square.
            const int before = ScreenSaverFramesShown();
            SetSaverCalculationMs(22 * 60000);
            Tick(11 * 60);
            EXPECT_EQ(ScreenSaverFramesShown(), before + 1) << s.name;
        }
        EXPECT_EQ(used.size(), s.monitors.size()) << s.name << ": every monitor gets the map";
        TearDown();
    }
    SetHeadlessMonitors(nullptr, 0);
}
