// Where the captions and the compass letters stand on the map: in a small
// square (the settings dialog's preview, 640 x 480) none of them covers
// another; on larger screens both captions share the top line as always.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi_record.h"
#include "platform_test_hooks.h"
#include "saver_window.h"
#include "scoped_time_zone.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "user_internal.h"

namespace {

struct Box {
    std::string what;
    int left, top, right, bottom;
};

bool Overlap(const Box &a, const Box &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The map drawn once on a width x height screen, its text as boxes in the
// bitmap's coordinates (the bitmap holds the square at the origin).
std::vector<Box> DrawnTexts(int width, int height, bool timing) {
    ScopedTimeZone zone;
    SetTz("Europe/Berlin");
    ResetUser();
    ResetSaverWindowState();
    SetPresenter(HeadlessPresenter());
    SetHeadlessScreenSize(width, height);
    UseFakeClock(1797973200 - 1);  // first map at 21:00 UT, 10:00:00 PM local: long clocks
    SetFakeClockAutoAdvance(false);
    SetScreenSaverHooks(&kZenaraHooks);
    HWND window = CreateScreenSaverWindow();
    g_settings.Timing = timing ? 1 : 0;
    PumpMessages();
    GdiRecordAllDCs(true);
    GdiClearRecords();
    AdvanceFakeClock(1000);
    PumpMessages();
    GdiRecordAllDCs(false);
    EXPECT_EQ(ScreenSaverFramesShown(), 1);

    // Extents in the same (system) font the map uses.
    HDC measure = CreateCompatibleDC(nullptr);
    TEXTMETRIC metrics;
    GetTextMetrics(measure, &metrics);
    const int h = metrics.tmHeight;
    std::vector<Box> boxes;
    // The sky's own labels (drawn while the clip to the disc is in force,
    // between the two clip selections) are not the frame's texts.
    bool in_sky = false;
    for (const GdiRecord &r : GdiRecords()) {
        if (r.bitmap == nullptr) continue;  // only what went into the map's bitmap
        if (r.op == GdiOp::SelectClipRgn) in_sky = !in_sky;
        if (in_sky) continue;
        SIZE s{0, 0};
        GetTextExtentPoint(measure, r.text.c_str(), static_cast<int>(r.text.size()), &s);
        if (r.op == GdiOp::DrawText) {
            const int left = (r.flags & DT_RIGHT) ? r.rect.right - s.cx : r.rect.left;
            const int top = (r.flags & DT_BOTTOM) ? r.rect.bottom - h : r.rect.top;
            boxes.push_back({r.text, left, top, left + s.cx, top + h});
        } else if (r.op == GdiOp::TextOut && r.text.size() == 1) {
            const int top = (r.flags & TA_BOTTOM) == TA_BOTTOM       ? r.y - h
                            : (r.flags & TA_BASELINE) == TA_BASELINE ? r.y - metrics.tmAscent
                                                                     : r.y;
            boxes.push_back({r.text, r.x - s.cx / 2, top, r.x - s.cx / 2 + s.cx, top + h});
        }
    }
    DeleteDC(measure);
    DestroyWindow(window);
    ResetUser();
    return boxes;
}

TEST(CaptionLayout, InSmallSquaresNoTextCoversAnother) {
    // clang-format off
    const struct {
        int width, height;
        bool timing;
    } screens[] = {
        {725, 407, false},
        {725, 407, true},
        {640, 480, false},
        {480, 480, true},
        {400, 400, true},
        {500, 520, false},
    };
    // clang-format on
    for (const auto &s : screens) {
        const std::vector<Box> boxes = DrawnTexts(s.width, s.height, s.timing);
        const int size = s.width < s.height ? s.width : s.height;
        ASSERT_EQ(boxes.size(), s.timing ? 7u : 6u) << s.width << "x" << s.height;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box &a = boxes[i];
            EXPECT_GE(a.left, 0) << a.what << " at " << s.width << "x" << s.height;
            EXPECT_GE(a.top, 0) << a.what;
            EXPECT_LE(a.right, size) << a.what << " at " << s.width << "x" << s.height;
            EXPECT_LE(a.bottom, size) << a.what;
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(a, boxes[j]))
                    << "'" << a.what << "' and '" << boxes[j].what << "' at " << s.width << "x"
                    << s.height << (s.timing ? " with timing" : "");
        }
    }
}

TEST(CaptionLayout, LargerScreensKeepBothCaptionsOnTheTopLine) {
    // clang-format off
    const struct {
        int width, height;
    } screens[] = {
        {1024, 768},
        {800,  600},
        {1920, 1080},
        {1280, 1024},
    };
    // clang-format on
    for (const auto &s : screens) {
        const std::vector<Box> boxes = DrawnTexts(s.width, s.height, false);
        int captions = 0;
        for (const Box &b : boxes) {
            if (b.what.size() == 1) continue;
            ++captions;
            EXPECT_EQ(b.top, 0) << "'" << b.what << "' at " << s.width << "x" << s.height;
        }
        EXPECT_EQ(captions, 2);
        EXPECT_FALSE(g_saver.captions_split);
    }
}

}  // namespace
