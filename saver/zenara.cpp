// The instances of the shared records, and the helpers the folders share:
// the string-table text ring, the broken-down times and the checks of
// formats from the string table.
#include "zenara.h"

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

void BreakDownTime(int32_t now, struct tm *local, struct tm *ut) {
    const time_t t = now;
    localtime_r(&t, local);
    gmtime_r(&t, ut);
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
