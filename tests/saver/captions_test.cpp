// Date, time and place captions: the texts over the international
// settings, what DrawCaptions draws and leaves behind, the zone names, and
// the ring of string-table texts.
#include <locale.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "captions.h"
#include "config_folder.h"
#include "gdi_private.h"
#include "gdi_record.h"
#include "layers.h"
#include "scoped_time_zone.h"
#include "settings.h"
#include "time_zone.h"

namespace {

// A memory context on a black 32-bit bitmap of 460 x 460 pixels.
struct Canvas {
    // Members are initialised in the order they stand, so the context and the bitmap exist by the
    // time old selects one into the other.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 460, 460);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Canvas() = default;
    ~Canvas() {
        // The bitmap has to leave the context first: GDI does not delete a bitmap that is still
        // selected. Only then can both handles go.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // A copy would hold the same three handles, and its destructor would free them a second time.
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
};

// TZ and the locale as a test sets them, and the defaults of the
// international settings, restored afterwards.
struct CaptionFixture : ::testing::Test {
    // Both guards live from before SetUp until after TearDown, so the settings loaded in either
    // method are read while the scoped folder is still in force.
    ScopedConfigFolder config;
    ScopedTimeZone restore_zone;
    void SetUp() override {
        // LC_ALL outranks LC_TIME and LANG, so the expected texts do not depend on the locale of
        // the machine. It must be set before LoadIntlSettings, which fills g_intl from it.
        setenv("LC_ALL", "C", 1);
        LoadIntlSettings();
        LoadSettings();  // the defaults of the empty folder, whatever ran before
    }
    void TearDown() override {
        unsetenv("LC_ALL");
        LoadIntlSettings();
    }
    // A broken-down time in the zone set up last.
    static void BreakDown(int year, int month, int day, int hour, int minute, int second,
                          struct tm *local, struct tm *ut) {
        // The arguments are UT. struct tm counts years from 1900 and months from 0, so December
        // 1994 goes in as 94 and 11; timegm then reads the fields without regard to TZ.
        struct tm u {};
        u.tm_year = year - 1900;
        u.tm_mon = month - 1;
        u.tm_mday = day;
        u.tm_hour = hour;
        u.tm_min = minute;
        u.tm_sec = second;
        BreakDownTime(static_cast<int64_t>(timegm(&u)), local, ut);
    }
    // The records of one DrawCaptions on canvas.
    static std::vector<GdiRecord> Draw(HDC dc, const struct tm &local, const struct tm &ut,
                                       const RECT &rect, COLORREF colour) {
        // Recording is limited to this one context and cleared first, so the result holds nothing
        // from earlier drawing. It is returned as a copy, which the next clearing leaves alone.
        GdiRecordDC(dc, true);
        GdiClearRecords();
        DrawCaptions(dc, &local, &ut, &rect, colour);
        std::vector<GdiRecord> drawn = GdiRecords();
        GdiRecordDC(dc, false);
        return drawn;
    }
};

TEST_F(CaptionFixture, TimeAndDateTexts) {
    // Orders 0, 1 and 2 put the month, the day or the year first; 3 and -1 come out like 0. For
    // the clock, 1 means 24 hours, while 0 and 2 both give 12 hours with AM or PM.
    struct Case {
        int date_order, clock_24h;
        const char *date_sep, *time_sep;
        int hour, minute, second;
        int year2, month, day, weekday;
        const char *want_time, *want_date;
    } cases[] = {
        {0, 0, "/", ":", 21, 5, 9, 94, 12, 21, 3, "9:05:09 PM", "Wed 12/21/94"},
        {0, 1, "/", ":", 21, 5, 9, 94, 12, 21, 3, "21:05:09", "Wed 12/21/94"},
        {1, 0, "/", ":", 5, 5, 9, 94, 12, 21, 3, "5:05:09 AM", "Wed 21/12/94"},
        {2, 0, "/", ":", 5, 5, 9, 94, 12, 21, 3, "5:05:09 AM", "Wed 94/12/21"},
        {3, 0, "/", ":", 12, 0, 0, 94, 12, 21, 3, "12:00:00 PM", "Wed 12/21/94"},  // noon
        {-1, 2, "/", ":", 0, 0, 0, 94, 12, 21, 3, "12:00:00 AM", "Wed 12/21/94"},  // midnight
        {0, 1, "/", ":", 0, 0, 0, 0, 1, 1, 6, "00:00:00", "Sat 1/01/00"},          // 2000
        {2, 1, "/", ":", 23, 59, 59, 0, 1, 1, 6, "23:59:59", "Sat 0/01/01"},
        {1, 1, "-", ".", 21, 5, 9, 26, 7, 4, 6, "21.05.09", "Sat 4-07-26"},
        {0, 0, ".", ".", 11, 59, 59, 99, 2, 28, 0, "11.59.59 AM", "Sun 2.28.99"},
        {0, 0, "/", ":", 13, 0, 0, 1, 9, 9, 7, "1:00:00 PM", " 9/09/01"},  // no weekday 7
    };
    for (const Case &c : cases) {
        // The fields are set directly in g_intl, with no reload: both format functions read them
        // at each call.
        g_intl.date_order = static_cast<int16_t>(c.date_order);
        g_intl.clock_24h = static_cast<int16_t>(c.clock_24h);
        std::snprintf(g_intl.date_separator, sizeof g_intl.date_separator, "%s", c.date_sep);
        std::snprintf(g_intl.time_separator, sizeof g_intl.time_separator, "%s", c.time_sep);
        EXPECT_STREQ(FormatTime(c.hour, c.minute, c.second), c.want_time)
            << "iTime " << c.clock_24h << ", " << c.hour << ":" << c.minute;
        // Only the first number goes without a leading zero: 1 January 2000 is "1/01/00" month
        // first but "0/01/01" year first. Weekday 0 is Sunday; 7 leaves the name empty and keeps
        // the blank after it.
        EXPECT_STREQ(FormatDate(c.year2, c.month, c.day, c.weekday), c.want_date)
            << "iDate " << c.date_order;
    }
}

TEST_F(CaptionFixture, TheIntlSettingsComeFromWinIniCutToTheirSizes) {
    EXPECT_EQ(g_intl.date_order, 0);
    EXPECT_EQ(g_intl.clock_24h, 0);
    EXPECT_STREQ(g_intl.date_separator, "/");
    EXPECT_STREQ(g_intl.time_separator, ":");
    EXPECT_STREQ(g_intl.morning, "AM");
    EXPECT_STREQ(g_intl.afternoon, "PM");
    // The separators are arguments of the formats, not part of them. The hour has two digits on
    // the 24-hour clock and no padding on the 12-hour one, which takes the AM or PM text as a last
    // argument.
    EXPECT_STREQ(g_intl.time24_format, "%02d%s%02d%s%02d");
    EXPECT_STREQ(g_intl.time12_format, "%d%s%02d%s%02d %s");
    EXPECT_STREQ(g_intl.date_format, "%s %ld%s%02d%s%02ld");
    EXPECT_STREQ(g_intl.ut_label, "UTC");
    EXPECT_STREQ(g_intl.weekdays[0], "Sun");
    EXPECT_STREQ(g_intl.weekdays[6], "Sat");

    // Two values are too long on purpose: "-/" is cut to "-" and "MORNING" to "MORN".
    config.Put("win.ini",
               "[intl]\niDate=1\niTime=1\nsDate=-/\nsTime=.\n"
               "s1159=MORNING\ns2359=pm\n");
    LoadIntlSettings();
    EXPECT_EQ(g_intl.date_order, 1);
    EXPECT_EQ(g_intl.clock_24h, 1);
    EXPECT_STREQ(g_intl.date_separator, "-");
    EXPECT_STREQ(g_intl.morning, "MORN");
    EXPECT_STREQ(FormatTime(21, 5, 9), "21.05.09");
    // The morning and afternoon texts appear only on the 12-hour clock, so it is switched back
    // here without reading the file again.
    g_intl.clock_24h = 0;
    EXPECT_STREQ(FormatTime(9, 5, 9), "9.05.09 MORN");
    EXPECT_STREQ(FormatTime(21, 5, 9), "9.05.09 pm");
}

TEST_F(CaptionFixture, DrawsBothCaptionsOnBlackAndRestoresTheContext) {
    // The order matters: InitTimeZone takes up TZ, and BreakDown then works in that zone.
    setenv("TZ", "PST8PDT", 1);
    InitTimeZone();
    struct tm local, ut;
    // 05:05:09 UT less eight hours is 21:05:09 on the 21st, so the two captions must differ in
    // date and weekday as well as in time.
    BreakDown(1994, 12, 22, 5, 5, 9, &local, &ut);  // a Wednesday evening in Seattle
    // The square starts away from the origin, so a caption placed from (0, 0) would be noticed.
    const RECT square{30, 40, 430, 440};
    Canvas canvas;
    HDC dc = canvas.dc;
    const std::vector<GdiRecord> drawn = Draw(dc, local, ut, square, RGB(0, 0, 128));
    ASSERT_EQ(drawn.size(), 2u);
    // Both captions get the whole square as their rectangle and differ only in alignment. Their
    // three blanks face the middle of the line, and the opaque mode paints them black too.
    const UINT common = DT_SINGLELINE | DT_TOP | DT_NOCLIP | DT_NOPREFIX;
    struct Want {
        const char *text;
        UINT format;
    } want[] = {{"9:05:09 PM PST Wed 12/21/94   ", common | DT_LEFT},
                {"   5:05:09 AM UTC Thu 12/22/94", common | DT_RIGHT}};
    for (int i = 0; i < 2; ++i) {
        const GdiRecord &r = drawn[static_cast<size_t>(i)];
        EXPECT_EQ(r.op, GdiOp::DrawText) << GdiRecordText(r);
        EXPECT_EQ(r.text, want[i].text);
        EXPECT_EQ(r.flags, want[i].format) << GdiRecordText(r);
        EXPECT_EQ(r.rect.left, 30);
        EXPECT_EQ(r.rect.top, 40);
        EXPECT_EQ(r.rect.right, 430);
        EXPECT_EQ(r.rect.bottom, 440);
        EXPECT_EQ(r.colour, RGB(0, 0, 128));
        EXPECT_EQ(r.fill, RGB(0, 0, 0));
        EXPECT_EQ(r.bk_mode, OPAQUE);
        EXPECT_TRUE(r.font.face.empty()) << "the context's own (system) font";
    }
    // The four settings DrawCaptions changes are back as they were.
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    // None of these values is one that DrawCaptions uses itself, so a setting it failed to put
    // back would show.
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(1, 2, 3));
    SetTextColor(dc, RGB(4, 5, 6));
    DrawCaptions(dc, &local, &ut, &square, RGB(255, 0, 0));
    EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_CENTER | TA_BASELINE));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    // Something was drawn at the top left of the square, nothing below the
    // text line.
    bool top_drawn = false;
    // One lit pixel is enough, and both loops stop at it; the exact shapes of the letters depend
    // on the font.
    for (int x = 30; x < 130 && !top_drawn; ++x)
        for (int y = 40; y < 50 && !top_drawn; ++y) top_drawn = GetPixel(dc, x, y) != RGB(0, 0, 0);
    EXPECT_TRUE(top_drawn);
    EXPECT_EQ(GetPixel(dc, 230, 200), RGB(0, 0, 0));
}

TEST_F(CaptionFixture, TheZoneNameFollowsDaylightTime) {
    struct Case {
        const char *tz;
        int year, month, day, hour;  // UT
        const char *want_left;
    } cases[] = {
        {"PST8PDT", 2026, 7, 15, 19, "12:00:00 PM PDT Wed 7/15/26   "},
        {"PST8PDT", 2026, 1, 15, 20, "12:00:00 PM PST Thu 1/15/26   "},
        {"", 2026, 7, 15, 19, "12:00:00 PM PDT Wed 7/15/26   "},  // empty TZ: Pacific
        {"Australia/Sydney", 2026, 1, 15, 1, "12:00:00 PM AEDT Thu 1/15/26   "},
        {"UTC", 2000, 1, 1, 0, "12:00:00 AM UTC Sat 1/01/00   "},
    };
    // Each hour is chosen to give a round local time: 19:00 UT is noon at UTC-7 in July, 20:00 UT
    // is noon at UTC-8 in January, and 01:00 UT is noon in Sydney at UTC+11.
    for (const Case &c : cases) {
        setenv("TZ", c.tz, 1);
        InitTimeZone();
        struct tm local, ut;
        BreakDown(c.year, c.month, c.day, c.hour, 0, 0, &local, &ut);
        Canvas canvas;
        const std::vector<GdiRecord> drawn =
            Draw(canvas.dc, local, ut, RECT{0, 0, 400, 400}, RGB(0, 0, 255));
        ASSERT_EQ(drawn.size(), 2u);
        // Only the left caption is compared, since the right one is in UT whatever the zone.
        EXPECT_EQ(drawn[0].text, c.want_left) << c.tz;
    }
}

TEST_F(CaptionFixture, LiveCaptionsAtMostOnceASecondOnTheWindowContext) {
    setenv("TZ", "UTC", 1);
    InitTimeZone();
    Canvas window;
    UseFakeClock(1784142000);  // 2026-07-15 19:00:00 UT
    // UpdateLiveCaptions takes no arguments: context, rectangle, colour and the second last shown
    // all come from g_saver. The context is only lent and still belongs to the canvas.
    g_saver.caption_dc = window.dc;
    g_saver.caption_rect = RECT{10, 20, 410, 420};
    g_saver.caption_time = GetCalendarTime();
    g_saver.outline_colour = RGB(128, 0, 0);
    GdiRecordDC(window.dc, true);
    GdiClearRecords();
    UpdateLiveCaptions();  // the same second as the drawing's start
    // 999 ms is still within second 0, which caption_time already holds, so nothing is drawn.
    AdvanceFakeClock(999);
    UpdateLiveCaptions();
    EXPECT_TRUE(GdiRecords().empty());
    // This last millisecond begins 19:00:01. The first call draws it and the second finds it
    // already shown.
    AdvanceFakeClock(1);
    UpdateLiveCaptions();
    UpdateLiveCaptions();
    // From 1.0 s the clock goes to 3.5 s. The captions jump to second 3; second 2 is not made up
    // for.
    AdvanceFakeClock(2500);
    UpdateLiveCaptions();
    GdiRecordDC(window.dc, false);
    ASSERT_EQ(GdiRecords().size(), 4u) << "two seconds drawn, two texts each";
    EXPECT_EQ(GdiRecords()[0].text, "7:00:01 PM UTC Wed 7/15/26   ");
    EXPECT_EQ(GdiRecords()[2].text, "7:00:03 PM UTC Wed 7/15/26   ");
    EXPECT_EQ(GdiRecords()[3].colour, RGB(128, 0, 0));
    EXPECT_EQ(GdiRecords()[3].rect.left, 10);
    // The time is kept in whole seconds, the start plus 3, without the half second.
    EXPECT_EQ(g_saver.caption_time, 1784142003);
    // The canvas deletes its context at the end of the test, so g_saver must not keep the handle.
    g_saver = SaverState{};
}

// The captions in the locales scripts/bootstrap generates: the date order
// and separator, the clock, its AM/PM texts and the weekday names follow
// LC_TIME. Turkish "Prş" has a letter Windows-1252 lacks: it is a wide
// character (windows1252.h), drawn as itself.
TEST_F(CaptionFixture, CaptionsFollowTheLocale) {
    // clang-format off
    struct Case {
        const char *locale;
        const char *win_ini;                      // "" for none
        const char *want_morning, *want_evening;  // UT captions at 05:05:09 and 21:05:09
    } cases[] = {
        {"en_US.UTF-8", "",                  "   5:05:09 AM UTC Thu 12/22/94",       "   9:05:09 PM UTC Thu 12/22/94"},
        {"en_GB.UTF-8", "",                  "   05:05:09 UTC Thu 22/12/94",         "   21:05:09 UTC Thu 22/12/94"},
        {"de_DE.UTF-8", "",                  "   05:05:09 UTC Do 22.12.94",          "   21:05:09 UTC Do 22.12.94"},
        {"tr_TR.UTF-8", "",                  "   05:05:09 UTC Pr\x81\x80\x82\xdf\x81 22-12-94", "   21:05:09 UTC Pr\x81\x80\x82\xdf\x81 22-12-94"},
        // Its own AM/PM texts where win.ini asks for the 12-hour clock.
        {"tr_TR.UTF-8", "[intl]\niTime=0\n", "   5:05:09 \xd6\xd6 UTC Pr\x81\x80\x82\xdf\x81 22-12-94", "   9:05:09 \xd6S UTC Pr\x81\x80\x82\xdf\x81 22-12-94"},
    };
    // clang-format on
    setenv("TZ", "UTC", 1);
    InitTimeZone();
    for (const Case &c : cases) {
        // This only asks whether the locale is installed, so that a missing one is reported by
        // name and not as a wrong caption. The object is freed at once.
        const locale_t l = newlocale(LC_TIME_MASK, c.locale, static_cast<locale_t>(nullptr));
        ASSERT_NE(l, static_cast<locale_t>(nullptr))
            << c.locale << " is not installed (scripts/bootstrap generates it)";
        freelocale(l);
        // Written for every case, even when empty, so that no case depends on the settings of the
        // one before.
        config.Put("win.ini", c.win_ini);
        setenv("LC_ALL", c.locale, 1);
        LoadIntlSettings();
        Canvas canvas;
        std::vector<std::string> got;
        // One hour on each side of noon, so that a 12-hour clock has to show both of its texts.
        for (int hour : {5, 21}) {
            struct tm local, ut;
            BreakDown(1994, 12, 22, hour, 5, 9, &local, &ut);
            const std::vector<GdiRecord> drawn =
                Draw(canvas.dc, local, ut, RECT{0, 0, 460, 460}, RGB(0, 0, 255));
            ASSERT_EQ(drawn.size(), 2u);
            // The second record is the UT caption, the one with the leading blanks.
            got.push_back(drawn[1].text);
        }
        EXPECT_EQ(got[0], c.want_morning) << c.locale << " " << c.win_ini;
        EXPECT_EQ(got[1], c.want_evening) << c.locale << " " << c.win_ini;
    }
    // What the screen shows of a Windows-1252 caption: the Turkish letter.
    EXPECT_EQ(GdiTextToUtf8("9:05:09 \xd6S", -1, false), "9:05:09 \xc3\x96S");
}

TEST_F(CaptionFixture, LoadTextUsesARingOfTenBuffers) {
    const char *first = LoadText(16);
    EXPECT_STREQ(first, "Sun");
    // With the first text, the six in the loop and the three after it, ten calls are made, one for
    // each buffer of the ring.
    std::vector<const char *> texts{first};
    for (UINT id = 17; id <= 22; ++id) texts.push_back(LoadText(id));
    texts.push_back(LoadText(154));
    texts.push_back(LoadText(9999));  // missing: empty
    texts.push_back(LoadText(1010));
    // A missing text still takes up a buffer of its own, as the comparison of the pointers below
    // shows.
    EXPECT_STREQ(texts[8], "");
    EXPECT_STREQ(texts[9], "Insufficient memory to display sky map.");
    EXPECT_STREQ(first, "Sun") << "still valid after nine further calls";
    // The pointers are compared here, not the texts: no two of the ten calls may share a buffer.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) EXPECT_NE(texts[i], texts[j]);
    // A caller must use or copy a text before ten more calls are made: the pointer stays valid,
    // but what it points to turns from "Sun" into "South".
    EXPECT_EQ(LoadText(155), first) << "the eleventh call reuses the first buffer";
    EXPECT_STREQ(first, "South");
}

}  // namespace
