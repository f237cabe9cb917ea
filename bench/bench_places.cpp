// Speed of the place list: reading the shipped list and building its
// index (once a process, when names are first needed), and the look-ups
// of a name that the command line, the dialog and the zone's default
// place make, each of which must take well under a millisecond.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "place_list.h"

namespace {

const PlaceList &Shipped() { return *ProgramPlaceList(); }

void BM_ReadPlaceList(benchmark::State &state) {
    const std::string_view text = Shipped().text;
    for (auto _ : state) {
        PlaceList list;
        benchmark::DoNotOptimize(ReadPlaceList(text, &list));
    }
}
BENCHMARK(BM_ReadPlaceList)->Unit(benchmark::kMillisecond);

// --place NAME: the most populous place of the name.
void BM_FindPlace(benchmark::State &state, const char *text) {
    std::vector<PlaceRecord> found;
    for (auto _ : state) benchmark::DoNotOptimize(FindPlaces(Shipped(), text, false, &found, 1));
}
BENCHMARK_CAPTURE(BM_FindPlace, Sydney, "Sydney")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPlace, PortlandOregon, "Portland, Oregon")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPlace, SaoPaulo, "são paulo")->Unit(benchmark::kMicrosecond);

// --places TEXT and "Find place...": twenty matches, longer names too;
// "San" begins hundreds of names.
void BM_ListPlaces(benchmark::State &state, const char *text) {
    std::vector<PlaceRecord> found;
    for (auto _ : state) benchmark::DoNotOptimize(FindPlaces(Shipped(), text, true, &found, 20));
}
BENCHMARK_CAPTURE(BM_ListPlaces, Portland, "Portland")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ListPlaces, San, "San")->Unit(benchmark::kMicrosecond);

// An unknown name: the near matches of the error line (every key is
// compared).
void BM_NearPlaces(benchmark::State &state) {
    std::vector<PlaceRecord> found;
    for (auto _ : state) benchmark::DoNotOptimize(NearPlaces(Shipped(), "Sydny", &found, 5));
}
BENCHMARK(BM_NearPlaces)->Unit(benchmark::kMicrosecond);

// The zone's default place when zone1970.tab does not have the zone.
void BM_MostPopulousInZone(benchmark::State &state) {
    PlaceRecord place;
    for (auto _ : state)
        benchmark::DoNotOptimize(MostPopulousInZone(Shipped(), "Europe/Oslo", &place));
}
BENCHMARK(BM_MostPopulousInZone)->Unit(benchmark::kMicrosecond);

}  // namespace
