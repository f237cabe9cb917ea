// The instances of the shared records, and the helpers the folders share:
// the string-table text ring, the broken-down times and the checks of
// formats from the string table.
#include "zenara.h"

#include <cstdio>
#include <cstring>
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

constexpr int kTextBytes =
    1024;  // each ring buffer (a translated character takes up to five bytes)
constexpr int kRingBuffers = 10;

struct TextRing {
    char buffers[kRingBuffers][kTextBytes];
    int next;  // index of the buffer the next LoadText fills
};
TextRing g_ring;

}  // namespace

// Loads string-table text id (at most 1023 bytes) into the next of ten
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

namespace {

// One conversion of a format, from the character after its '%'.
struct Conversion {
    bool has_width;
    size_t width;
    bool is_long;  // an 'l' before the letter
    char letter;   // the conversion letter ('\0' at the end of the format)
    const char *next;
};

// Reads a conversion; flags and a precision only where printf takes them.
// Widths beyond any buffer saturate.
Conversion ReadConversion(const char *p, bool printf_style) {
    constexpr size_t kWidthLimit = 1u << 20;
    Conversion c = {false, 0, false, '\0', p};
    if (printf_style)
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (*p >= '0' && *p <= '9') {
        c.has_width = true;
        c.width = c.width * 10 + static_cast<size_t>(*p - '0');
        if (c.width > kWidthLimit) c.width = kWidthLimit;
        ++p;
    }
    if (printf_style && *p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p;
    }
    c.is_long = *p == 'l';
    if (c.is_long) ++p;
    c.letter = *p;
    c.next = *p != '\0' ? p + 1 : p;
    return c;
}

}  // namespace

bool FormatTakes(const char *format, const char *arguments) {
    const char *want = arguments;
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        const Conversion c = ReadConversion(p, true);
        char kind;
        if (c.letter == 'd' || c.letter == 'i')
            kind = c.is_long ? 'l' : 'd';
        else if (c.letter == 's' && !c.is_long)
            kind = 's';
        else
            return false;
        if (*want != kind) return false;
        ++want;
        p = c.next - 1;
    }
    return *want == '\0';
}

bool ScanFormatTakes(const char *format, const char *arguments, size_t text_room,
                     size_t input_room) {
    const char *want = arguments;
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        const Conversion c = ReadConversion(p, false);
        if (c.is_long || (c.has_width && c.width == 0)) return false;
        char kind;
        if (c.letter == 'd' || c.letter == 'i')
            kind = 'd';
        else if (c.letter == 'u')
            kind = 'u';
        else if (c.letter == 's')
            kind = 's';
        else
            return false;
        if (kind == 's' && (c.has_width ? c.width >= text_room : input_room > text_room))
            return false;
        if (*want != kind) return false;
        ++want;
        p = c.next - 1;
    }
    return *want == '\0';
}

void LoadFormat(UINT id, char *buffer, int size, const char *arguments, const char *fallback) {
    const int n = LoadString(GetProgramInstance(), id, buffer, size);
    if (n == 0 || n >= size - 1 || !FormatTakes(buffer, arguments))
        std::snprintf(buffer, static_cast<size_t>(size), "%s", fallback);
}
