// Fuzz target: the place-list reader over arbitrary bytes, then every
// look-up on what it read, with the input's own first line as the name
// looked up; and the folding of names on the bytes themselves.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "place_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string folded = FoldPlaceName(bytes);
    if (FoldPlaceName(folded) != folded) std::abort();  // folding twice changes nothing more
    const std::string name = bytes.substr(0, bytes.find('\n'));
    PlaceTextNamesZone(bytes, name);
    PlaceTextNamesZone(bytes, "Europe/Berlin");
    PlaceList list;
    if (!ReadPlaceList(bytes, &list)) {
        if (!list.places.empty()) std::abort();
        return 0;
    }
    std::vector<PlaceRecord> found;
    for (const std::string &text : {name, name.substr(0, name.size() / 2), std::string("a, b")}) {
        for (bool prefixes : {false, true})
            if (FindPlaces(list, text, prefixes, &found, 20) > 20) std::abort();
        if (NearPlaces(list, text, &found, 5) > 5) std::abort();
    }
    for (uint32_t i = 0; i < list.places.size(); ++i) {
        const PlaceRecord p = PlaceAt(list, i);
        if (std::fabs(p.latitude) > 90.0 || std::fabs(p.longitude) > 180.0) std::abort();
        if (p.name.empty() || p.country.size() != 2) std::abort();
        PlaceRecord in_zone;
        if (!MostPopulousInZone(list, p.zone, &in_zone)) std::abort();
        if (!PlaceTextNamesZone(bytes, p.zone)) std::abort();  // every zone is in the table
        if (PlaceTitle(p).empty()) std::abort();
    }
    return 0;
}
