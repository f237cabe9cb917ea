// The instances of the shared records, and the helpers both the renderer
// and the shell use: the string-table text ring and the broken-down times.
#include "zenara.h"

#include <ctime>

SaverState g_saver;
SaverSettings g_settings;
SaverStrings g_saver_strings;

// The conventions in force; the defaults until LoadIntlSettings runs.
IntlSettings g_intl = {
    0,
    0,
    "/",
    ":",
    "AM",
    "PM",
    "%02d%s%02d%s%02d",
    "%d%s%02d%s%02d %s",
    "%s %ld%s%02d%s%02ld",
    "UTC",
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
};

namespace {

constexpr int kTextBytes = 80;  // each ring buffer
constexpr int kRingBuffers = 10;

struct TextRing {
    char buffers[kRingBuffers][kTextBytes];
    int next;  // index of the buffer the next LoadText fills
};
TextRing g_ring;

}  // namespace

// Loads string-table text id (at most 79 bytes) into the next of ten
// buffers and returns it; a missing id gives "". The text stays valid for
// nine further calls.
const char *LoadText(UINT id) {
    char *buffer = g_ring.buffers[g_ring.next];
    g_ring.next = (g_ring.next + 1) % kRingBuffers;
    LoadString(GetProgramInstance(), id, buffer, kTextBytes);
    return buffer;
}

void BreakDownTime(int64_t now, struct tm *local, struct tm *ut) {
    const time_t t = static_cast<time_t>(now);
    localtime_r(&t, local);
    gmtime_r(&t, ut);
}

namespace {

// Julian day number (the day beginning at noon) of a Gregorian date.
int64_t GregorianDayNumber(int64_t year, int64_t month, int64_t day) {
    const int64_t a = (14 - month) / 12;
    const int64_t y = year + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

constexpr int64_t kFirstGregorianDay = 2299161;  // 1582-10-15

}  // namespace

double MapJulianDate(const struct tm *ut) {
    struct tm date = *ut;
    const int64_t jdn =
        GregorianDayNumber(int64_t{ut->tm_year} + 1900, ut->tm_mon + 1, ut->tm_mday);
    if (jdn < kFirstGregorianDay) {
        // The same day in the Julian calendar (valid from 4801 BC on).
        const int64_t c = jdn + 32082;
        const int64_t d = (4 * c + 3) / 1461;
        const int64_t e = c - 1461 * d / 4;
        const int64_t m = (5 * e + 2) / 153;
        date.tm_mday = static_cast<int>(e - (153 * m + 2) / 5 + 1);
        date.tm_mon = static_cast<int>(m + 3 - 12 * (m / 10)) - 1;
        date.tm_year = static_cast<int>(d - 4800 + m / 10) - 1900;
    }
    return JTIME(&date);
}
