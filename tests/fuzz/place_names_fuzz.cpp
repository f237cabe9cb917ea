// Fuzz target: any bytes as a name looked up in the program's own place
// list (very long names, malformed UTF-8, control characters, the text of
// regular expressions, commas without end): every look-up answers within
// its bounds, and every place it gives is one of the list's.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "place_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const PlaceList *list = ProgramPlaceList();
    if (list == nullptr) std::abort();  // the shipped list is whole
    const std::string name(reinterpret_cast<const char *>(data), size);
    std::vector<PlaceRecord> found;
    for (bool prefixes : {false, true}) {
        if (FindPlaces(*list, name, prefixes, &found, 20) > 20) std::abort();
        for (const PlaceRecord &p : found) {
            if (p.name.empty() || p.country.size() != 2) std::abort();
            if (PlaceTitle(p).empty()) std::abort();
            // The query form of a place found finds a place again.
            std::vector<PlaceRecord> again;
            if (FindPlaces(*list, PlaceQuery(p), false, &again, 1) != 1) std::abort();
        }
    }
    if (NearPlaces(*list, name, &found, 5) > 5) std::abort();
    PlaceRecord city;
    ZoneCity(*list, name, &city);
    return 0;
}
