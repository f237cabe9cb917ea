// The text databases of the program (resources of type DATABASE: CNAMES,
// CONLINES, CBOUNDS, DEEPOBJ): opening one as a text stream, reading its
// data lines, and parsing each kind of line with the formats of the
// string table.
//
// Lines end with CR LF; lines starting with ";", with a white-space
// character, and empty lines are skipped. Each database ends with an end
// line; whatever follows it is never read. In CNAMES, CONLINES and CBOUNDS
// right ascension is decimal hours x 1000 (read as an unsigned 16-bit
// number, 0.015 degree a unit) and declination decimal degrees x 100 (a
// signed 16-bit number); DEEPOBJ writes decimal degrees. J2000.0.
#ifndef ZENARA_SAVER_CATALOGUES_DATABASES_H
#define ZENARA_SAVER_CATALOGUES_DATABASES_H

#include <cstdint>
#include <cstdio>

#include "zenara.h"

// Line buffers, bytes: at most size - 1 characters of a line are read at a
// time; a longer line comes in pieces, each handled as a line.
constexpr int kDatabaseLineBuffer = 80;  // CNAMES, CONLINES, CBOUNDS
constexpr int kDeepskyLineBuffer = 132;  // DEEPOBJ

constexpr double kDatabaseRaUnitDegrees = 0.015;  // hours x 1000 to degrees
constexpr double kDatabaseDecUnitDegrees = 0.01;  // degrees x 100 to degrees
constexpr double kDeepskyEndMagnitude = -99.0;

// Opens the DATABASE resource of that name (names match without regard to
// case) as a read-only text stream at its first byte, CR LF reading as one
// end-of-line character. nullptr when the resource is missing or cannot
// be opened; close the stream with CloseDatabase.
FILE *OpenDatabase(const char *name);

// The same text stream on a file descriptor positioned where reading
// starts; the stream owns the descriptor (closed with it, or at once when
// no stream can be made, which returns nullptr).
FILE *OpenDatabaseFile(int file);

// Closes a stream of OpenDatabase and its file; nullptr is ignored.
void CloseDatabase(FILE *stream);

// Reads the next data line into buffer (size bytes, as fgets reads it),
// without its end-of-line. Skips empty lines and lines starting with a
// white-space character or ";". Returns false at the end of the stream.
bool NextDataLine(FILE *stream, char *buffer, int size);

// A CNAMES line: where a constellation's name is written.
struct ConstellationLabel {
    int16_t ra_code;                 // hours x 1000
    int16_t dec_code;                // degrees x 100
    double ra;                       // degrees
    double dec;                      // degrees
    char name[kDatabaseLineBuffer];  // Windows-1252; the first "_" made a space
};
// Parses a CNAMES line with string 240 into *label. Items the line does
// not give keep the values they had. Returns false at the end line (RA and
// Dec both 0), true otherwise.
bool ReadConstellationLabel(const char *line, ConstellationLabel *label);

// A CONLINES line: one stroke of a constellation figure.
struct FigureStroke {
    char abbreviation[4];  // three letters; read, not used
    uint16_t ra_from_code;
    int16_t dec_from_code;
    uint16_t ra_to_code;
    int16_t dec_to_code;
    double ra_from, dec_from, ra_to, dec_to;  // degrees
};
// Parses a CONLINES line with string 236 into *stroke (items not given
// keep their values). Returns false at the end line (both RA 0).
bool ReadFigureStroke(const char *line, FigureStroke *stroke);

// What a CBOUNDS line asks for.
enum BoundaryCode : int16_t {
    BOUNDARY_MOVE = 0,  // remember the point
    BOUNDARY_DRAW = 1,  // any code but 0 and 2: stroke from the remembered point
    BOUNDARY_END = 2,
};
struct BoundaryPoint {
    int16_t code;
    uint16_t ra_code;
    int16_t dec_code;
    double ra, dec;  // degrees
};
// Parses a CBOUNDS line with string 239 into *point (items not given keep
// their values). Returns false at the end line (code 2).
bool ReadBoundaryPoint(const char *line, BoundaryPoint *point);

// A DEEPOBJ line.
struct DeepSkyObject {
    double ra;                             // degrees
    double dec;                            // degrees
    double magnitude;                      // visual
    char designation[kDeepskyLineBuffer];  // catalogue designation, "NGC224"
    char messier[kDeepskyLineBuffer];      // "M31", or ""
    int16_t type_index;                    // 0-9, in the order of string 163
};
enum DeepSkyLine {
    DEEPSKY_STOP,    // the end line (magnitude -99), or fainter than the limit
    DEEPSKY_SKIP,    // not seven items, no designation fields, or unknown type
    DEEPSKY_OBJECT,  // *object is filled
};
// Parses a DEEPOBJ line: RA, Dec and magnitude as reals, each with the
// character after it, and the rest of the line, whose first three comma
// fields are the designation, the Messier designation and the type. Stops
// at magnitude -99 or at a magnitude above limit_magnitude (the objects
// are sorted by magnitude).
DeepSkyLine ReadDeepSkyObject(const char *line, double limit_magnitude, DeepSkyObject *object);

#endif
