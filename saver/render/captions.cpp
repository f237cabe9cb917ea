// Date, time and place captions: the local and the Universal time and date
// on the top line of the map square, formatted by the international
// settings.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>

#include "captions.h"
#include "map_colours.h"
#include "profile.h"
#include "resource.h"
#include "zenara.h"

namespace {

// The conventions when nothing else is known: month-day-year, "/", the
// 12-hour clock, ":", "AM" and "PM"; and the program's own formats.
constexpr const char *kTime24Format = "%02d%s%02d%s%02d";
constexpr const char *kTime12Format = "%d%s%02d%s%02d %s";
constexpr const char *kDateFormat = "%s %ld%s%02d%s%02ld";
// What each format is handed, in order: 'd' an int, 'l' a long, 's' a text.
constexpr const char *kTime24Arguments = "dsdsd";
constexpr const char *kTime12Arguments = "dsdsds";
constexpr const char *kDateArguments = "slsdsl";

// The WIN.INI section of the international settings, and its keys.
constexpr const char *kIntlSection = "intl";

constexpr int kCaptionBytes = 80;  // each caption text
// Blanks between a caption and the other one, part of both texts.
constexpr const char *kCaptionGap = "   ";

// out = the texts one after the other, cut to size - 1 bytes.
void JoinTexts(char *out, size_t size, std::initializer_list<const char *> texts) {
    size_t at = 0;
    for (const char *t : texts)
        for (; *t != '\0' && at + 1 < size; ++t) out[at++] = *t;
    out[at] = '\0';
}

// The zone name of a local broken-down time: the one the C library gives
// with it, else the daylight or standard name by its daylight flag.
const char *ZoneName(const struct tm *local) {
    if (local->tm_zone != nullptr && local->tm_zone[0] != '\0') return local->tm_zone;
    return tzname[local->tm_isdst != 0 ? 1 : 0];
}

// The last two digits of the four-digit year of a broken-down time, 0-99
// (years since 1900 mod 100 for every year from 1900 on, and the same
// digits before then: 1899 is 99, year 1 is 01).
int YearOfCentury(const struct tm *t) {
    const int in_century = static_cast<int>((int64_t{t->tm_year} + 1900) % 100);
    return in_century < 0 ? in_century + 100 : in_century;
}

}  // namespace

// Fills g_intl: the [intl] values of the user's profile (date order,
// clock, separators, AM and PM texts; cut to their sizes), then the
// formats, the UT label and the weekday names of the string table.
void LoadIntlSettings() {
    IntlSettings &i = g_intl;
    i.date_order = static_cast<int16_t>(GetProfileInt(kIntlSection, "iDate", 0));
    i.clock_24h = static_cast<int16_t>(GetProfileInt(kIntlSection, "iTime", 0));
    GetProfileString(kIntlSection, "sDate", "/", i.date_separator, sizeof i.date_separator);
    GetProfileString(kIntlSection, "sTime", ":", i.time_separator, sizeof i.time_separator);
    GetProfileString(kIntlSection, "s1159", "AM", i.morning, sizeof i.morning);
    GetProfileString(kIntlSection, "s2359", "PM", i.afternoon, sizeof i.afternoon);
    LoadFormat(IDS_TIME24_FORMAT, i.time24_format, sizeof i.time24_format, kTime24Arguments,
               kTime24Format);
    LoadFormat(IDS_TIME12_FORMAT, i.time12_format, sizeof i.time12_format, kTime12Arguments,
               kTime12Format);
    LoadFormat(IDS_DATE_FORMAT, i.date_format, sizeof i.date_format, kDateArguments, kDateFormat);
    LoadString(GetProgramInstance(), IDS_UT_LABEL, i.ut_label, sizeof i.ut_label);
    static_assert(IDS_SATURDAY - IDS_SUNDAY + 1 == std::size(IntlSettings{}.weekdays));
    // The weekday names of the LC_TIME locale where it has its own, as the
    // date's order and the clock follow it, and the map's face can show
    // them; else the string table's.
    HDC dc = CreateCompatibleDC(nullptr);
    for (size_t day = 0; day < std::size(i.weekdays); ++day) {
        std::string name;
        if (LocaleWeekdayName(static_cast<int>(day), &name) &&
            name.size() < sizeof i.weekdays[day] && dc != nullptr &&
            TextHasGlyphs(dc, name.c_str(), -1))
            std::snprintf(i.weekdays[day], sizeof i.weekdays[day], "%s", name.c_str());
        else
            LoadString(GetProgramInstance(), IDS_SUNDAY + static_cast<UINT>(day), i.weekdays[day],
                       sizeof i.weekdays[day]);
    }
    if (dc != nullptr) DeleteDC(dc);
}

// The time hour (0-23), minute, second as the clock setting shows it:
// 21:05:09, or 9:05:09 PM (hour 0 is 12 AM, noon 12 PM). The text stays
// valid until the next call.
const char *FormatTime(int hour, int minute, int second) {
    static char text[kCaptionBytes];
    const IntlSettings &i = g_intl;
    if (i.clock_24h == 1) {
        std::snprintf(text, sizeof text, i.time24_format, hour, i.time_separator, minute,
                      i.time_separator, second);
    } else {
        const int h12 = hour % 12 == 0 ? 12 : hour % 12;
        std::snprintf(text, sizeof text, i.time12_format, h12, i.time_separator, minute,
                      i.time_separator, second, hour < 12 ? i.morning : i.afternoon);
    }
    return text;
}

// The date with its weekday name (0 Sunday .. 6 Saturday), the two-digit
// year, month 1-12 and day in the date order setting: "Wed 12/21/94"
// (0, and any value but 1 and 2), "Wed 21/12/94" (1), "Wed 94/12/21" (2).
// The first number has no leading zero. The text stays valid until the
// next call.
const char *FormatDate(int year2, int month, int day, int weekday) {
    static char text[kCaptionBytes];
    const IntlSettings &i = g_intl;
    long first = month, third = year2;
    int second = day;
    if (i.date_order == 1) {
        first = day;
        second = month;
    } else if (i.date_order == 2) {
        first = year2;
        second = month;
        third = day;
    }
    const char *name = weekday >= 0 && weekday < 7 ? i.weekdays[weekday] : "";
    std::snprintf(text, sizeof text, i.date_format, name, first, i.date_separator, second,
                  i.date_separator, third);
    return text;
}

namespace {

// The two caption texts of a moment: local time, zone name and date, then
// the gap; the gap, then UT, the UT label and date.
void CaptionTexts(const struct tm *local, const struct tm *ut, char *left, char *right) {
    const char *local_time = FormatTime(local->tm_hour, local->tm_min, local->tm_sec);
    const char *local_date =
        FormatDate(YearOfCentury(local), local->tm_mon + 1, local->tm_mday, local->tm_wday);
    JoinTexts(left, kCaptionBytes,
              {local_time, " ", ZoneName(local), " ", local_date, kCaptionGap});
    const char *ut_time = FormatTime(ut->tm_hour, ut->tm_min, ut->tm_sec);
    const char *ut_date = FormatDate(YearOfCentury(ut), ut->tm_mon + 1, ut->tm_mday, ut->tm_wday);
    JoinTexts(right, kCaptionBytes, {kCaptionGap, ut_time, " ", g_intl.ut_label, " ", ut_date});
}

// Letters the clock texts may grow by before the next map (an hour of
// two digits, a longer weekday).
constexpr int kCaptionGrowthLetters = 2;

}  // namespace

// Draws the two captions in rect: at the left local time, zone name and
// date, at the right UT, the UT label and date, in colour on black, with
// the context's current font; both on the top line, or the UT one on the
// bottom line when g_saver.captions_split is set. The context's text
// alignment, background mode and colour and text colour are left as they
// were.
void DrawCaptions(HDC dc, const struct tm *local, const struct tm *ut, const RECT *rect,
                  COLORREF colour) {
    char left[kCaptionBytes], right[kCaptionBytes];
    CaptionTexts(local, ut, left, right);

    const UINT old_align = SetTextAlign(dc, TA_LEFT | TA_TOP);
    const int old_mode = SetBkMode(dc, OPAQUE);
    const COLORREF old_background = SetBkColor(dc, kCaptionBackground);
    const COLORREF old_text = SetTextColor(dc, colour);

    // Captions are texts, not labels: an '&' in them is shown as it is.
    RECT r = *rect;
    DrawText(dc, left, -1, &r, DT_SINGLELINE | DT_TOP | DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
    r = *rect;
    const UINT line = g_saver.captions_split ? DT_BOTTOM : DT_TOP;
    DrawText(dc, right, -1, &r, DT_SINGLELINE | line | DT_RIGHT | DT_NOCLIP | DT_NOPREFIX);

    SetTextAlign(dc, old_align);
    SetBkMode(dc, old_mode);
    SetBkColor(dc, old_background);
    SetTextColor(dc, old_text);
}

bool CaptionsShareTopLine(HDC dc, const struct tm *local, const struct tm *ut, int width) {
    char left[kCaptionBytes], right[kCaptionBytes];
    CaptionTexts(local, ut, left, right);
    SIZE left_size, right_size;
    GetTextExtentPoint(dc, left, static_cast<int>(std::strlen(left)), &left_size);
    GetTextExtentPoint(dc, right, static_cast<int>(std::strlen(right)), &right_size);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    const int widest = left_size.cx > right_size.cx ? left_size.cx : right_size.cx;
    const int needed =
        widest + kCaptionGrowthLetters * metrics.tmAveCharWidth + (metrics.tmMaxCharWidth + 1) / 2;
    return needed <= width / 2;
}
