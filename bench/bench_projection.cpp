// Speed of the projection calls on the saver's map: XFORM of single
// positions, CLIPR_XFORM of a segment crossing the horizon, and
// DRAWCURVELINE of the whole visible celestial equator.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "drawing_calls.h"
#include "zenamath.h"

namespace {

// A recorder for MoveTo/LineTo into a fixed buffer: no allocation, so the
// drawing cost is the library's own.
struct Recorded {
    int32_t count;
    int16_t points[4096][2];
};
Recorded g_recorded;

void Record(int x, int y) {
    if (g_recorded.count < 4096) {
        g_recorded.points[g_recorded.count][0] = static_cast<int16_t>(x);
        g_recorded.points[g_recorded.count][1] = static_cast<int16_t>(y);
    }
    ++g_recorded.count;
}

// The 400 x 400 map at (20, 20) for 47 deg 40' north, centred on the given
// right ascension.
void SetUpNorthernMap(double centre_ra = 100.0) {
    ProjectionRecord r = {};
    r.width = 400;
    r.height = 400;
    r.left = 20;
    r.top = 20;
    r.projection_kind = 2;
    r.north_up = 1;
    r.centre_ra = centre_ra;
    r.centre_dec = 47.666667;
    r.field_radius = 90.0;
    INITXFORM(&r);
}

void BM_Xform(benchmark::State &state) {
    SetUpNorthernMap();
    // A spread of positions on and off the map, as a star catalogue gives.
    double dec[64], ra[64];
    for (int i = 0; i < 64; ++i) {
        dec[i] = -80.0 + 160.0 * ((i * 37) % 64) / 64.0;
        ra[i] = 360.0 * ((i * 23) % 64) / 64.0;
    }
    int16_t x = 0, y = 0, visible = 0;
    int i = 0;
    for (auto _ : state) {
        XFORM(dec[i], ra[i], &x, &y, &visible);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(visible);
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_Xform);

void BM_ClipCrossingSegment(benchmark::State &state) {
    SetUpNorthernMap();
    int16_t x1, y1, x2, y2;
    double d1, a1, d2, a2;
    for (auto _ : state) {
        const int16_t drawn =
            CLIPR_XFORM(0.0, 100.0, -60.0, 100.0, &x1, &y1, &x2, &y2, 0, &d1, &a1, &d2, &a2);
        benchmark::DoNotOptimize(drawn);
        benchmark::DoNotOptimize(y2);
        benchmark::DoNotOptimize(d2);
    }
}
BENCHMARK(BM_ClipCrossingSegment);

void BM_ClipCrossingRightAscensionZero(benchmark::State &state) {
    SetUpNorthernMap(0.0);
    int16_t x1, y1, x2, y2;
    double d1, a1, d2, a2;
    for (auto _ : state) {
        const int16_t drawn =
            CLIPR_XFORM(10.0, 350.0, -70.0, 10.0, &x1, &y1, &x2, &y2, 0, &d1, &a1, &d2, &a2);
        benchmark::DoNotOptimize(drawn);
        benchmark::DoNotOptimize(y2);
        benchmark::DoNotOptimize(d2);
    }
}
BENCHMARK(BM_ClipCrossingRightAscensionZero);

void BM_DrawEquator(benchmark::State &state) {
    SetUpNorthernMap();
    for (auto _ : state) {
        g_recorded.count = 0;
        DRAWCURVELINE(0.0, 40.0, 0.0, 160.0, 350, 275, 90, 275, 0, 0, 0, &g_recorded);
        benchmark::DoNotOptimize(g_recorded.count);
    }
    state.counters["pieces"] = g_recorded.count / 2;
}
BENCHMARK(BM_DrawEquator);

}  // namespace

extern "C" uint32_t MoveTo(void *, int x, int y) {
    Record(x, y);
    return 0;
}

extern "C" int LineTo(void *, int x, int y) {
    Record(x, y);
    return 1;
}
