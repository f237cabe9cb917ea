// The text databases: a text stream on the resource, the data-line
// reader, and the parsers of the four kinds of line.
#include "databases.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "kernel.h"
#include "resource.h"
#include "zenara.h"

namespace {

constexpr int kFormatBuffer = 80;  // a string-table format, bytes

// ---- Parsing ----------------------------------------------------------------

// The line formats the program was made with, and what each is handed:
// 'd' an int, 'u' an unsigned, 's' a text.
struct LineFormat {
    unsigned id;
    const char *fallback;
    const char *arguments;
};
const LineFormat kLineFormats[] = {
    {IDS_FIGURE_FORMAT, "%3s,%u,%d,%u,%d", "sudud"},
    {IDS_BOUNDARY_FORMAT, "%d,%u,%d", "dud"},
    {IDS_NAME_FORMAT, "%d,%u,%s", "dus"},
};

// The string-table format id, checked: a text that is missing, cut short,
// or takes other arguments (or a text longer than text_room, the text
// argument's buffer, from an input line of input_room bytes) gives the
// program's own format.
void LoadFormat(unsigned id, char *format, size_t text_room, size_t input_room) {
    const LineFormat *line = nullptr;
    for (const LineFormat &f : kLineFormats)
        if (f.id == id) line = &f;
    const int n = LoadString(GetProgramInstance(), id, format, kFormatBuffer);
    if (line == nullptr) return;
    if (n == 0 || n >= kFormatBuffer - 1 ||
        !ScanFormatTakes(format, line->arguments, text_room, input_room))
        std::snprintf(format, kFormatBuffer, "%s", line->fallback);
}

// The line cut to a buffer of the database's size, so that no item read
// from it can be longer than the buffers it goes into.
void CopyLine(const char *line, char *copy, size_t size) {
    const size_t n = strnlen(line, size - 1);
    std::memcpy(copy, line, n);
    copy[n] = '\0';
}

}  // namespace

FILE *OpenDatabaseFile(int file) { return OpenTextStream(file); }

FILE *OpenDatabase(const char *name) {
    HINSTANCE instance = GetProgramInstance();
    return OpenResourceTextStream(instance, FindResource(instance, name, "DATABASE"));
}

void CloseDatabase(FILE *stream) {
    if (stream != nullptr) fclose(stream);
}

bool NextDataLine(FILE *stream, char *buffer, int size) {
    if (stream == nullptr || buffer == nullptr || size < 2) return false;
    for (;;) {
        if (fgets(buffer, size, stream) == nullptr) return false;
        // Only the end-of-line is removed: the piece of a line longer than
        // the buffer keeps its last character.
        const size_t length = std::strlen(buffer);
        if (length > 0 && buffer[length - 1] == '\n') buffer[length - 1] = '\0';
        const unsigned char first = static_cast<unsigned char>(buffer[0]);
        if (first == '\0' || std::isspace(first) || first == ';') continue;
        return true;
    }
}

bool ReadConstellationLabel(const char *line, ConstellationLabel *label) {
    char format[kFormatBuffer], copy[kDatabaseLineBuffer];
    LoadFormat(IDS_NAME_FORMAT, format, sizeof label->name, sizeof copy);
    CopyLine(line, copy, sizeof copy);
    int ra = label->ra_code;
    unsigned dec = static_cast<uint16_t>(label->dec_code);
    std::sscanf(copy, format, &ra, &dec, label->name);
    label->ra_code = static_cast<int16_t>(ra);
    label->dec_code = static_cast<int16_t>(static_cast<uint16_t>(dec));
    if (label->ra_code == 0 && label->dec_code == 0) return false;
    char *underscore = std::strchr(label->name, '_');
    if (underscore != nullptr) *underscore = ' ';
    label->ra = static_cast<uint16_t>(label->ra_code) * kDatabaseRaUnitDegrees;
    label->dec = label->dec_code * kDatabaseDecUnitDegrees;
    return true;
}

bool ReadFigureStroke(const char *line, FigureStroke *stroke) {
    char format[kFormatBuffer], copy[kDatabaseLineBuffer];
    LoadFormat(IDS_FIGURE_FORMAT, format, sizeof stroke->abbreviation, sizeof copy);
    CopyLine(line, copy, sizeof copy);
    unsigned ra1 = stroke->ra_from_code, ra2 = stroke->ra_to_code;
    int dec1 = stroke->dec_from_code, dec2 = stroke->dec_to_code;
    std::sscanf(copy, format, stroke->abbreviation, &ra1, &dec1, &ra2, &dec2);
    stroke->ra_from_code = static_cast<uint16_t>(ra1);
    stroke->dec_from_code = static_cast<int16_t>(dec1);
    stroke->ra_to_code = static_cast<uint16_t>(ra2);
    stroke->dec_to_code = static_cast<int16_t>(dec2);
    if (stroke->ra_from_code == 0 && stroke->ra_to_code == 0) return false;
    stroke->ra_from = stroke->ra_from_code * kDatabaseRaUnitDegrees;
    stroke->dec_from = stroke->dec_from_code * kDatabaseDecUnitDegrees;
    stroke->ra_to = stroke->ra_to_code * kDatabaseRaUnitDegrees;
    stroke->dec_to = stroke->dec_to_code * kDatabaseDecUnitDegrees;
    return true;
}

bool ReadBoundaryPoint(const char *line, BoundaryPoint *point) {
    char format[kFormatBuffer], copy[kDatabaseLineBuffer];
    LoadFormat(IDS_BOUNDARY_FORMAT, format, 0, sizeof copy);
    CopyLine(line, copy, sizeof copy);
    int code = point->code, dec = point->dec_code;
    unsigned ra = point->ra_code;
    std::sscanf(copy, format, &code, &ra, &dec);
    point->code = static_cast<int16_t>(code);
    point->ra_code = static_cast<uint16_t>(ra);
    point->dec_code = static_cast<int16_t>(dec);
    if (point->code == BOUNDARY_END) return false;
    point->ra = point->ra_code * kDatabaseRaUnitDegrees;
    point->dec = point->dec_code * kDatabaseDecUnitDegrees;
    return true;
}

DeepSkyLine ReadDeepSkyObject(const char *line, double limit_magnitude, DeepSkyObject *object) {
    char copy[kDeepskyLineBuffer], rest[kDeepskyLineBuffer];
    char after_ra, after_dec, after_magnitude;
    CopyLine(line, copy, sizeof copy);
    double ra, dec, magnitude;
    // Three reals, each with the character after it, and the rest.
    if (std::sscanf(copy, "%lf%c%lf%c%lf%c%131[^\n]", &ra, &after_ra, &dec, &after_dec, &magnitude,
                    &after_magnitude, rest) < 7)
        return DEEPSKY_SKIP;
    if (magnitude == kDeepskyEndMagnitude || magnitude > limit_magnitude) return DEEPSKY_STOP;

    // The rest: designation, Messier designation, type, then anything.
    char *first = std::strchr(rest, ',');
    if (first == nullptr) return DEEPSKY_SKIP;
    char *second = std::strchr(first + 1, ',');
    if (second == nullptr) return DEEPSKY_SKIP;
    *first = '\0';
    *second = '\0';
    char *type = second + 1;
    char *third = std::strchr(type, ',');
    if (third != nullptr) *third = '\0';

    char codes[kFormatBuffer];
    LoadString(GetProgramInstance(), IDS_DEEPSKY_TYPES, codes, kFormatBuffer);
    const size_t code_count = std::strlen(codes) / 2;
    int16_t index = -1;
    for (size_t i = 0; i < code_count && i < kDeepskyTypeCount && index < 0; ++i)
        if (std::strncmp(type, codes + 2 * i, 2) == 0) index = static_cast<int16_t>(i);
    if (index < 0) return DEEPSKY_SKIP;

    object->ra = ra;
    object->dec = dec;
    object->magnitude = magnitude;
    std::strcpy(object->designation, rest);
    std::strcpy(object->messier, first + 1);
    object->type_index = index;
    return DEEPSKY_OBJECT;
}
