// The text databases: a CR LF text stream on the resource opened as a
// file, the data-line reader, and the parsers of the four kinds of line.
#include "databases.h"

#include <cctype>
#include <cstring>

#include "kernel.h"

namespace {

constexpr int kFormatBuffer = 80;   // a string-table format, bytes
constexpr size_t kReadChunk = 512;  // bytes read from the file at a time

// ---- The text stream --------------------------------------------------------
// A read-only stdio stream over the descriptor that turns CR LF into one
// line feed, as a text-mode stream does; a CR not followed by LF is kept.
struct TextFile {
    int file;
    bool pending_cr;  // a CR was read and what follows is not yet known
    size_t length;
    size_t position;
    unsigned char chunk[kReadChunk];
};

ssize_t ReadText(void *cookie, char *out, size_t size) {
    TextFile *t = static_cast<TextFile *>(cookie);
    size_t n = 0;
    while (n < size) {
        if (t->position == t->length) {
            if (n > 0) break;  // hand over what there is before reading on
            const int got = _lread(t->file, t->chunk, sizeof t->chunk);
            if (got < 0) return -1;
            if (got == 0) {
                if (t->pending_cr) {  // a CR at the very end
                    t->pending_cr = false;
                    out[n++] = '\r';
                }
                break;
            }
            t->length = static_cast<size_t>(got);
            t->position = 0;
        }
        const unsigned char c = t->chunk[t->position++];
        if (t->pending_cr) {
            t->pending_cr = false;
            if (c == '\n') {
                out[n++] = '\n';
                continue;
            }
            out[n++] = '\r';
            if (n == size) {  // no room for c: read it again next time
                --t->position;
                break;
            }
        }
        if (c == '\r') {
            t->pending_cr = true;
            continue;
        }
        out[n++] = static_cast<char>(c);
    }
    return static_cast<ssize_t>(n);
}

int CloseText(void *cookie) {
    TextFile *t = static_cast<TextFile *>(cookie);
    const int result = _lclose(t->file);
    delete t;
    return result;
}

// ---- Parsing ----------------------------------------------------------------

// The string-table format id, or "" when the table lacks it.
void LoadFormat(unsigned id, char *format) {
    LoadString(GetProgramInstance(), id, format, kFormatBuffer);
}

// The line cut to a buffer of the database's size, so that no item read
// from it can be longer than the buffers it goes into.
void CopyLine(const char *line, char *copy, size_t size) {
    const size_t n = strnlen(line, size - 1);
    std::memcpy(copy, line, n);
    copy[n] = '\0';
}

}  // namespace

FILE *OpenDatabaseFile(int file) {
    if (file < 0) return nullptr;
    TextFile *t = new TextFile{file, false, 0, 0, {}};
    cookie_io_functions_t io = {ReadText, nullptr, nullptr, CloseText};
    FILE *stream = fopencookie(t, "r", io);
    if (stream == nullptr) {
        _lclose(file);
        delete t;
    }
    return stream;
}

FILE *OpenDatabase(const char *name) {
    HINSTANCE instance = GetProgramInstance();
    HRSRC resource = FindResource(instance, name, "DATABASE");
    if (resource == nullptr) return nullptr;
    return OpenDatabaseFile(AccessResource(instance, resource));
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
    char format[kFormatBuffer], copy[DATABASE_LINE_BUFFER];
    LoadFormat(STRING_NAME_FORMAT, format);
    CopyLine(line, copy, sizeof copy);
    int ra = label->ra_code;
    unsigned dec = static_cast<uint16_t>(label->dec_code);
    std::sscanf(copy, format, &ra, &dec, label->name);
    label->ra_code = static_cast<int16_t>(ra);
    label->dec_code = static_cast<int16_t>(static_cast<uint16_t>(dec));
    if (label->ra_code == 0 && label->dec_code == 0) return false;
    char *underscore = std::strchr(label->name, '_');
    if (underscore != nullptr) *underscore = ' ';
    label->ra = static_cast<uint16_t>(label->ra_code) * DATABASE_RA_UNIT_DEGREES;
    label->dec = label->dec_code * DATABASE_DEC_UNIT_DEGREES;
    return true;
}

bool ReadFigureStroke(const char *line, FigureStroke *stroke) {
    char format[kFormatBuffer], copy[DATABASE_LINE_BUFFER];
    LoadFormat(STRING_FIGURE_FORMAT, format);
    CopyLine(line, copy, sizeof copy);
    unsigned ra1 = stroke->ra_from_code, ra2 = stroke->ra_to_code;
    int dec1 = stroke->dec_from_code, dec2 = stroke->dec_to_code;
    std::sscanf(copy, format, stroke->abbreviation, &ra1, &dec1, &ra2, &dec2);
    stroke->ra_from_code = static_cast<uint16_t>(ra1);
    stroke->dec_from_code = static_cast<int16_t>(dec1);
    stroke->ra_to_code = static_cast<uint16_t>(ra2);
    stroke->dec_to_code = static_cast<int16_t>(dec2);
    if (stroke->ra_from_code == 0 && stroke->ra_to_code == 0) return false;
    stroke->ra_from = stroke->ra_from_code * DATABASE_RA_UNIT_DEGREES;
    stroke->dec_from = stroke->dec_from_code * DATABASE_DEC_UNIT_DEGREES;
    stroke->ra_to = stroke->ra_to_code * DATABASE_RA_UNIT_DEGREES;
    stroke->dec_to = stroke->dec_to_code * DATABASE_DEC_UNIT_DEGREES;
    return true;
}

bool ReadBoundaryPoint(const char *line, BoundaryPoint *point) {
    char format[kFormatBuffer], copy[DATABASE_LINE_BUFFER];
    LoadFormat(STRING_BOUNDARY_FORMAT, format);
    CopyLine(line, copy, sizeof copy);
    int code = point->code, dec = point->dec_code;
    unsigned ra = point->ra_code;
    std::sscanf(copy, format, &code, &ra, &dec);
    point->code = static_cast<int16_t>(code);
    point->ra_code = static_cast<uint16_t>(ra);
    point->dec_code = static_cast<int16_t>(dec);
    if (point->code == BOUNDARY_END) return false;
    point->ra = point->ra_code * DATABASE_RA_UNIT_DEGREES;
    point->dec = point->dec_code * DATABASE_DEC_UNIT_DEGREES;
    return true;
}

DeepSkyLine ReadDeepSkyObject(const char *line, double limit_magnitude, DeepSkyObject *object) {
    char copy[DEEPSKY_LINE_BUFFER], rest[DEEPSKY_LINE_BUFFER];
    char after_ra, after_dec, after_magnitude;
    CopyLine(line, copy, sizeof copy);
    double ra, dec, magnitude;
    // Three reals, each with the character after it, and the rest.
    if (std::sscanf(copy, "%lf%c%lf%c%lf%c%131[^\n]", &ra, &after_ra, &dec, &after_dec, &magnitude,
                    &after_magnitude, rest) < 7)
        return DEEPSKY_SKIP;
    if (magnitude == DEEPSKY_END_MAGNITUDE || magnitude > limit_magnitude) return DEEPSKY_STOP;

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
    LoadFormat(STRING_DEEPSKY_TYPES, codes);
    const size_t code_count = std::strlen(codes) / 2;
    int16_t index = -1;
    for (size_t i = 0; i < code_count && i < DEEPSKY_TYPE_COUNT && index < 0; ++i)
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
