// Speed of the place list: reading the shipped list and building its
// index (once a process, when names are first needed), and the look-ups
// of a name that the command line, the dialog and the zone's default
// place make: a name must take well under a millisecond, the near names
// of an unknown one (every name of every place compared) under ten, with
// every other name of the places in the list, and for names of any
// shape (10 000 characters, bytes that are no UTF-8, the text of a
// regular expression).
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
BENCHMARK_CAPTURE(BM_FindPlace, Cologne, "Cologne")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPlace, LondonUK, "London, UK")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPlace, Regex, "^(a+)+$|.*[Kk]y?iv\\b, (?=x)")
    ->Unit(benchmark::kMicrosecond);

// Names of any shape: 10 000 characters, malformed UTF-8.
const std::string kLongName = [] {
    std::string s;
    for (int i = 0; i < 2500; ++i) s += "Kyiv";
    return s;
}();
const std::string kBadBytes = std::string(2000, '\xC3') + "\xFF, \x1B[2J";
void BM_FindOddName(benchmark::State &state, const std::string *text) {
    std::vector<PlaceRecord> found;
    for (auto _ : state) benchmark::DoNotOptimize(FindPlaces(Shipped(), *text, true, &found, 20));
}
BENCHMARK_CAPTURE(BM_FindOddName, Long, &kLongName)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindOddName, BadBytes, &kBadBytes)->Unit(benchmark::kMicrosecond);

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
void BM_NearPlaces(benchmark::State &state, const char *text) {
    std::vector<PlaceRecord> found;
    for (auto _ : state) benchmark::DoNotOptimize(NearPlaces(Shipped(), text, &found, 5));
}
BENCHMARK_CAPTURE(BM_NearPlaces, Sydny, "Sydny")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NearPlaces, KolnQualified, "Kolln, Deutschland")
    ->Unit(benchmark::kMicrosecond);
void BM_NearOddName(benchmark::State &state, const std::string *text) {
    std::vector<PlaceRecord> found;
    for (auto _ : state) benchmark::DoNotOptimize(NearPlaces(Shipped(), *text, &found, 5));
}
BENCHMARK_CAPTURE(BM_NearOddName, Long, &kLongName)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NearOddName, BadBytes, &kBadBytes)->Unit(benchmark::kMicrosecond);

// The zone's default place when zone1970.tab does not have the zone.
void BM_MostPopulousInZone(benchmark::State &state) {
    PlaceRecord place;
    for (auto _ : state)
        benchmark::DoNotOptimize(MostPopulousInZone(Shipped(), "Europe/Oslo", &place));
}
BENCHMARK(BM_MostPopulousInZone)->Unit(benchmark::kMicrosecond);

}  // namespace
