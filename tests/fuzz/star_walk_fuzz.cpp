// Fuzz target: the star-catalogue walk over arbitrary bytes. Both routes
// (in memory, and as a file) must give the same records, each record
// takes at least its 7-byte header, and nothing past the bytes is read
// (the address sanitizer watches the exact-size input).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "memory_file.h"
#include "star_catalogue.h"

namespace {

std::vector<StarRecord> Walk(StarWalk *walk, size_t size) {
    std::vector<StarRecord> records;
    StarRecord r;
    while (NextStar(walk, &r)) {
        records.push_back(r);
        if (records.size() * kStarHeaderBytes > size) std::abort();  // a record without bytes
        if (std::strlen(r.name) >= sizeof r.name || r.designation[3] != '\0') std::abort();
        if ((r.flags & ~STAR_FLAGS) != 0 || r.magnitude_code > STAR_MAGNITUDE_CODE) std::abort();
        double ra, dec;
        StarPosition(&r, 25.0, &ra, &dec);
    }
    CloseStarCatalogue(walk);
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StarWalk walk;
    StartStarWalkOnBytes(&walk, data, size);
    const std::vector<StarRecord> in_memory = Walk(&walk, size);
    const int file = MemoryFile(std::string(reinterpret_cast<const char *>(data), size));
    if (file < 0) return 0;
    StartStarWalkOnFile(&walk, file);
    const std::vector<StarRecord> from_file = Walk(&walk, size);
    if (in_memory.size() != from_file.size()) std::abort();
    for (size_t i = 0; i < in_memory.size(); ++i)
        if (std::memcmp(&in_memory[i], &from_file[i], sizeof(StarRecord)) != 0) std::abort();
    return 0;
}
