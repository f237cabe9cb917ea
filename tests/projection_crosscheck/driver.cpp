// Runs library calls read from standard input, one a line, and prints
// their results, one line each; doubles travel as hexadecimal floating
// point so that nothing is lost on the way.
//
//   I width height left top kind north_up centre_ra centre_dec field_radius
//       -> result degrees_per_pixel
//   X dec ra                          -> visible x y
//   C dec1 ra1 dec2 ra2               -> result x1 y1 x2 y2 dec1' ra1' dec2' ra2'
//   D dec1 ra1 dec2 ra2 x1 y1 x2 y2 depth
//                                     -> count, then M|L x y for each call
//   O jd                              -> obliquity
//   E jd longitude latitude           -> ra dec
//   P epoch                           -> ok
//   Q ra dec                          -> ra' dec'
// Outputs the library leaves unwritten print as the sentinel 12345.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drawing_calls.h"
#include "zenamath.h"

namespace {

constexpr int16_t kUnwritten = 12345;
constexpr int kMaxCalls = 8192;

struct Call {
    char kind;
    int x, y;
};
Call g_calls[kMaxCalls];
int g_call_count = 0;

void Record(char kind, int x, int y) {
    if (g_call_count < kMaxCalls) {
        g_calls[g_call_count] = {kind, x, y};
    }
    ++g_call_count;
}

bool ReadDouble(double *value) {
    char token[128];
    if (std::scanf("%127s", token) != 1) {
        return false;
    }
    char *end = nullptr;
    *value = std::strtod(token, &end);
    return end != token && *end == '\0';
}

bool ReadInt(int16_t *value) {
    int v = 0;
    if (std::scanf("%d", &v) != 1) {
        return false;
    }
    *value = static_cast<int16_t>(v);
    return true;
}

bool ReadDoubles(double *values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!ReadDouble(&values[i])) {
            return false;
        }
    }
    return true;
}

bool ReadInts(int16_t *values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!ReadInt(&values[i])) {
            return false;
        }
    }
    return true;
}

bool RunOne(char command) {
    switch (command) {
    case 'I': {
        int16_t ints[6];
        double d[3];
        if (!ReadInts(ints, 6) || !ReadDoubles(d, 3)) {
            return false;
        }
        ProjectionRecord r = {ints[0], ints[1], ints[2], ints[3], ints[4],
                              ints[5], d[0],    d[1],    d[2],    0.0};
        const int16_t result = INITXFORM(&r);
        std::printf("%d %a\n", result, r.degrees_per_pixel);
        return true;
    }
    case 'X': {
        double d[2];
        if (!ReadDoubles(d, 2)) {
            return false;
        }
        int16_t x = kUnwritten, y = kUnwritten, visible = kUnwritten;
        XFORM(d[0], d[1], &x, &y, &visible);
        std::printf("%d %d %d\n", visible, x, y);
        return true;
    }
    case 'C': {
        double d[4];
        if (!ReadDoubles(d, 4)) {
            return false;
        }
        int16_t x1 = kUnwritten, y1 = kUnwritten, x2 = kUnwritten, y2 = kUnwritten;
        double o[4];
        const int16_t result =
            CLIPR_XFORM(d[0], d[1], d[2], d[3], &x1, &y1, &x2, &y2, 0, &o[0], &o[1], &o[2], &o[3]);
        std::printf("%d %d %d %d %d %a %a %a %a\n", result, x1, y1, x2, y2, o[0], o[1], o[2], o[3]);
        return true;
    }
    case 'D': {
        double d[4];
        int16_t ints[5];
        if (!ReadDoubles(d, 4) || !ReadInts(ints, 5)) {
            return false;
        }
        g_call_count = 0;
        DRAWCURVELINE(d[0], d[1], d[2], d[3], ints[0], ints[1], ints[2], ints[3], 0, 0, ints[4],
                      g_calls);
        std::printf("%d", g_call_count);
        for (int i = 0; i < g_call_count && i < kMaxCalls; ++i) {
            std::printf(" %c %d %d", g_calls[i].kind, g_calls[i].x, g_calls[i].y);
        }
        std::printf("\n");
        return true;
    }
    case 'O': {
        double jd;
        if (!ReadDouble(&jd)) {
            return false;
        }
        std::printf("%a\n", OBLIQEQ(jd));
        return true;
    }
    case 'E': {
        double d[3];
        if (!ReadDoubles(d, 3)) {
            return false;
        }
        double ra, dec;
        ECLIPTOEQ(d[0], d[1], d[2], &ra, &dec);
        std::printf("%a %a\n", ra, dec);
        return true;
    }
    case 'P': {
        double epoch;
        if (!ReadDouble(&epoch)) {
            return false;
        }
        DEFINEPRECESSION(epoch);
        std::printf("ok\n");
        return true;
    }
    case 'Q': {
        double d[2];
        if (!ReadDoubles(d, 2)) {
            return false;
        }
        PRECESSOBJECT(d[0], d[1], &d[0], &d[1]);
        std::printf("%a %a\n", d[0], d[1]);
        return true;
    }
    default: return false;
    }
}

}  // namespace

extern "C" uint32_t MoveTo(void *, int x, int y) {
    Record('M', x, y);
    return 0;
}

extern "C" int LineTo(void *, int x, int y) {
    Record('L', x, y);
    return 1;
}

int main() {
    char command[8];
    while (std::scanf("%7s", command) == 1) {
        if (std::strlen(command) != 1 || !RunOne(command[0])) {
            std::fprintf(stderr, "driver: bad command line at '%s'\n", command);
            return 2;
        }
    }
    return 0;
}
