// Timing of the Sun, Moon and planet exports: one PLANETS call (all ten
// bodies), one PHASE call and one HIGHMOON call, at dates that move on by a
// little more than a day per iteration so no two calls see the same date.
#include <benchmark/benchmark.h>

#include "zenamath.h"

namespace {

constexpr double kFirstDate = 2451545.0;  // J2000.0
constexpr double kStep = 1.0137;          // days between calls
constexpr double kSpan = 36525.0;         // days before the dates start over

double next_date(double jd) {
    jd += kStep;
    return jd > kFirstDate + kSpan ? kFirstDate : jd;
}

void BM_Planets(benchmark::State &state) {
    PlanetRecord table[BODY_COUNT] = {};
    double jd = kFirstDate;
    for (auto _ : state) {
        PLANETS(jd, -1, table);
        benchmark::DoNotOptimize(table);
        benchmark::ClobberMemory();
        jd = next_date(jd);
    }
}
BENCHMARK(BM_Planets);

void BM_Phase(benchmark::State &state) {
    double jd = kFirstDate;
    double fraction, age, moon_km, moon_deg, sun_km, sun_deg;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            PHASE(jd, &fraction, &age, &moon_km, &moon_deg, &sun_km, &sun_deg));
        benchmark::DoNotOptimize(fraction);
        jd = next_date(jd);
    }
}
BENCHMARK(BM_Phase);

void BM_HighMoon(benchmark::State &state) {
    double jd = kFirstDate;
    double longitude, latitude;
    for (auto _ : state) {
        HIGHMOON(jd, &longitude, &latitude);
        benchmark::DoNotOptimize(longitude);
        benchmark::DoNotOptimize(latitude);
        jd = next_date(jd);
    }
}
BENCHMARK(BM_HighMoon);

}  // namespace
