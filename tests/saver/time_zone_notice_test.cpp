// The time-zone notice over the running saver, with the fake clock: opened
// on the second tick when no zone is set anywhere, kept at least 120 ticks,
// closed by the first completed drawing after that; never opened when TZ
// is set (even empty) or the system has a zone.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "gdi_record.h"
#include "platform_test_hooks.h"
#include "resource.h"
#include "saver_window.h"
#include "scoped_time_zone.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "time_zone.h"
#include "user_internal.h"

namespace {

// 2026-07-15 19:00:00 UT, a minute turn in Pacific daylight time.
constexpr int64_t kJulyNoonPacific = 1784142000;
constexpr const char *kNoZoneFile = "/nonexistent/localtime";

struct NoticeFixture : ::testing::Test {
    ScopedTimeZone restore_zone;
    HWND saver = nullptr;

    void TearDown() override {
        if (IsWindow(saver)) DestroyWindow(saver);
        ResetUser();
    }
    // tz nullptr: TZ unset. system_zone: whether a system zone file exists.
    void Start(const char *tz, bool system_zone, int64_t start = kJulyNoonPacific - 30) {
        SetTz(tz);
        SetSystemZone(system_zone, kNoZoneFile);
        ResetUser();
        ResetSaverWindowState();
        SetPresenter(HeadlessPresenter());
        SetHeadlessScreenSize(640, 480);
        UseFakeClock(start);
        SetFakeClockAutoAdvance(false);
        SetScreenSaverHooks(&kZenaraHooks);
        saver = CreateScreenSaverWindow();
        ASSERT_NE(saver, nullptr);
        PumpMessages();
    }
    void Tick() {
        AdvanceFakeClock(1000);
        PumpMessages();
    }
    // The open notice: a window owned by the saver.
    HWND Notice() const {
        for (int i = 0; i < WindowCount(); ++i)
            if (WindowAt(i)->owner == saver) return WindowAt(i);
        return nullptr;
    }
};

TEST_F(NoticeFixture, OpensOnTheSecondTickAndClosesAtTheFirstDrawingAfter120Ticks) {
    Start(nullptr, false);
    EXPECT_EQ(Notice(), nullptr);
    Tick();  // the first tick starts the first drawing
    EXPECT_EQ(ScreenSaverFramesShown(), 1);
    EXPECT_EQ(Notice(), nullptr);
    Tick();
    HWND notice = Notice();
    ASSERT_NE(notice, nullptr) << "the second tick opens the notice";
    char text[64];
    GetDlgItemText(notice, IDC_ZONE_EXAMPLE, text, sizeof text);
    EXPECT_STREQ(text, "TZ=America/Los_Angeles");

    int tick = 2, closed_at = 0, maps_when_closed = 0;
    int first_drawing_after_countdown = 0;
    while (tick < 400 && closed_at == 0) {
        const int maps = ScreenSaverFramesShown();
        Tick();
        ++tick;
        // Ticks 2 to 121 count the 120 down; a drawing from then on closes it.
        if (ScreenSaverFramesShown() > maps && tick >= 121 && first_drawing_after_countdown == 0)
            first_drawing_after_countdown = tick;
        if (Notice() == nullptr) {
            closed_at = tick;
            maps_when_closed = ScreenSaverFramesShown() - maps;
        } else if (ScreenSaverFramesShown() > maps) {
            EXPECT_LT(tick, 121) << "a drawing after the countdown left the notice open";
        }
    }
    EXPECT_GE(closed_at - 2, 120) << "kept at least 120 ticks";
    EXPECT_EQ(closed_at, first_drawing_after_countdown);
    EXPECT_EQ(maps_when_closed, 1) << "closed by a drawing";
    EXPECT_FALSE(IsWindow(notice));
    EXPECT_TRUE(IsWindow(saver));
    for (int i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(Notice(), nullptr) << "the check is made once";
}

// The notice tells how a zone is set here (TZ, or the system's zone), shows
// every word of its texts, and its box ends a margin below the last line.
TEST_F(NoticeFixture, TellsHowToSetTheZoneInABoxThatFitsItsTexts) {
    Start(nullptr, false);
    Tick();
    GdiRecordAllDCs(true);
    GdiClearRecords();
    Tick();
    PumpMessages();
    GdiRecordAllDCs(false);
    HWND notice = Notice();
    ASSERT_NE(notice, nullptr);

    std::string all;
    char text[256];
    for (int id = IDC_ZONE_MISSING; id <= IDC_ZONE_EXAMPLES; ++id) {
        ASSERT_GT(GetDlgItemText(notice, id, text, sizeof text), 0) << id;
        all += std::string(text) + "\n";
    }
    for (const char *wanted : {"TZ=America/Los_Angeles", "/etc/localtime", "PST8PDT", "Pacific"})
        EXPECT_NE(all.find(wanted), std::string::npos) << wanted;
    for (const char *gone : {"AUTOEXEC", "SET TZ"})
        EXPECT_EQ(all.find(gone), std::string::npos) << gone;

    // The lines drawn on the notice hold every letter of its texts.
    std::string drawn, letters;
    int top = notice->height, bottom = 0;
    for (const GdiRecord &r : GdiRecords()) {
        if (r.op != GdiOp::DrawText || r.surface != notice->surface) continue;
        drawn += r.text;
        top = std::min<int>(top, r.rect.top);
        bottom = std::max<int>(bottom, r.rect.bottom);
    }
    for (char c : all)
        if (c != ' ' && c != '\n') letters += c;
    std::string drawn_letters;
    for (char c : drawn)
        if (c != ' ') drawn_letters += c;
    EXPECT_EQ(drawn_letters, letters) << "a text lost words to its box";
    ASSERT_GT(bottom, top);
    EXPECT_LE(bottom, notice->height) << "the last line is inside the box";
    EXPECT_LE(notice->height - bottom, top + 2) << "no more room below the texts than above";
}

TEST_F(NoticeFixture, NoNoticeWhenAZoneIsSetAnywhere) {
    struct Case {
        const char *name;
        const char *tz;
        bool system_zone;
    } cases[] = {
        {"TZ empty", "", false},
        {"TZ set", "EST5EDT", false},
        {"system zone", nullptr, true},
    };
    for (const Case &c : cases) {
        Start(c.tz, c.system_zone);
        for (int i = 0; i < 5; ++i) Tick();
        EXPECT_EQ(Notice(), nullptr) << c.name;
        EXPECT_EQ(ScreenSaverFramesShown(), 1) << c.name;
        DestroyWindow(saver);
    }
}

TEST_F(NoticeFixture, TheCaptionsUseThePacificZoneAndTheNoticeGoesWithTheSaver) {
    Start(nullptr, false);
    Tick();
    Tick();
    ASSERT_NE(Notice(), nullptr);
    GdiRecordAllDCs(true);
    GdiClearRecords();
    Tick();
    GdiRecordAllDCs(false);
    bool daylight_named = false;
    for (const GdiRecord &r : GdiRecords())
        if (r.op == GdiOp::DrawText && r.text.find(" PDT ") != std::string::npos)
            daylight_named = true;
    EXPECT_TRUE(daylight_named) << "12:00 PM PDT in July for the assumed zone";

    DestroyWindow(saver);
    EXPECT_EQ(WindowCount(), 0) << "the notice is destroyed with the saver";
}

}  // namespace
