// Fuzz target: the database stream, its data lines and the four line
// parsers over arbitrary bytes, with the buffer sizes the layers use and
// with the smallest buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "databases.h"
#include "memory_file.h"

namespace {

void ReadAll(const std::string &bytes, int size) {
    FILE *stream = OpenDatabaseFile(MemoryFile(bytes));
    if (stream == nullptr) return;
    char line[kDeepskyLineBuffer];
    ConstellationLabel label = {};
    FigureStroke stroke = {};
    BoundaryPoint point = {};
    DeepSkyObject object = {};
    size_t lines = 0;
    while (NextDataLine(stream, line, size)) {
        const size_t length = std::strlen(line);
        if (length >= static_cast<size_t>(size) || length == 0 || line[0] == ';') std::abort();
        if (++lines > bytes.size()) std::abort();  // every line takes a byte at least
        ReadConstellationLabel(line, &label);
        if (std::strlen(label.name) >= sizeof label.name) std::abort();
        ReadFigureStroke(line, &stroke);
        ReadBoundaryPoint(line, &point);
        if (ReadDeepSkyObject(line, 99.0, &object) == DEEPSKY_OBJECT) {
            if (object.type_index < 0 || object.type_index >= kDeepskyTypeCount) std::abort();
            if (std::strlen(object.designation) >= sizeof object.designation) std::abort();
        }
    }
    CloseDatabase(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    ReadAll(bytes, kDatabaseLineBuffer);
    ReadAll(bytes, kDeepskyLineBuffer);
    ReadAll(bytes, 2);
    return 0;
}
