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

void BreakDownTime(int32_t now, struct tm *local, struct tm *ut) {
    const time_t t = now;
    localtime_r(&t, local);
    gmtime_r(&t, ut);
}
