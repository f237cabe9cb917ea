// The star catalogue (resource STARMAP YALE): a forward-only walk over its
// records, and the position of a star at the date of the map.
//
// Each record is a 7-byte header (uint16 right ascension in 360/65536
// degree, int16 declination in 90/32767 degree, uint16 magnitude code in
// bits 0-11 with the flags in bits 12-15, uint8 spectral code), followed by
// the fields its flags announce: designation (3 bytes), proper motion
// (2 x int16, 0.001" a year) and a zero-ended name. Little-endian.
#ifndef ZENARA_SAVER_CATALOGUES_STAR_CATALOGUE_H
#define ZENARA_SAVER_CATALOGUES_STAR_CATALOGUE_H

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

// Flags of the magnitude word.
enum : uint16_t {
    STAR_FLAG_PROPER_MOTION = 0x1000,  // a proper-motion field follows
    STAR_FLAG_DESIGNATION = 0x2000,    // a designation field follows
    STAR_FLAG_LAST = 0x4000,           // the last record of the catalogue
    STAR_FLAG_NAME = 0x8000,           // a name follows
    STAR_FLAGS = 0xF000,
    STAR_MAGNITUDE_CODE = 0x0FFF,
};

constexpr int kStarHeaderBytes = 7;
constexpr int kStarDesignationBytes = 3;
constexpr int kStarNameBuffer = 68;  // name buffer, bytes, its zero included

constexpr double kStarRaUnitDegrees = 0.0054931640625;             // 360/65536
constexpr double kStarDecUnitDegrees = 0.0027466658528397473;      // 90/32767
constexpr double kStarMotionUnitDegrees = 2.7777777777777776e-07;  // 0.001" in degrees

// One decoded record.
struct StarRecord {
    uint16_t raw_ra;             // right ascension J2000.0, 360/65536 degree
    int16_t raw_dec;             // declination J2000.0, 90/32767 degree
    uint16_t magnitude_code;     // V = code x 0.01 - 1.5
    uint16_t flags;              // STAR_FLAG_* bits
    uint8_t spectral_code;       // along the spectral sequence; read by nothing
    char designation[4];         // at most 3 characters, "" when absent; a
                                 // first byte below 32 is a Greek letter
    int16_t pm_ra;               // proper motion in RA, 0.001" a year, 0 when absent
    int16_t pm_dec;              // proper motion in Dec, 0.001" a year, 0 when absent
    char name[kStarNameBuffer];  // Windows-1252, "" when absent
};

// State of one walk: the locked resource bytes, or the resource opened as
// a file.
struct StarWalk {
    HGLOBAL locked;        // resource locked for the walk, or nullptr
    const uint8_t *bytes;  // its bytes (memory route)
    size_t size;           // number of resource bytes
    size_t offset;         // next record's offset (memory route)
    int file;              // file route: descriptor, else -1
    bool finished;         // the last record was read, or the bytes ran out
};

// Opens a walk over the loaded catalogue: locks it in memory, or, if it
// cannot be locked, opens the resource as a file at its first byte.
// info: the found resource (gives its size); data: the loaded resource.
// Returns false when neither works (no stars for this drawing).
bool OpenStarCatalogue(StarWalk *walk, HRSRC info, HGLOBAL data);

// The same walk over bytes in memory, or over a file descriptor positioned
// at the first record (CloseStarCatalogue then closes it), without a
// resource.
void StartStarWalkOnBytes(StarWalk *walk, const void *bytes, size_t size);
void StartStarWalkOnFile(StarWalk *walk, int file);

// Decodes the record at the current position into *record and moves past
// it. Returns false, leaving *record undefined, when the walk is over: the
// record before carried the last-record flag, or the resource bytes end
// before this record does (a catalogue without the flag, or cut short,
// ends there; nothing past the resource is read).
bool NextStar(StarWalk *walk, StarRecord *record);

// Ends the walk: unlocks the resource, or closes the file.
void CloseStarCatalogue(StarWalk *walk);

// Position of a star for the epoch `years` Julian years after J2000.0,
// (julian_date - 2451545.0) x 1/365.25: right ascension and declination in
// degrees, equinox J2000.0. The proper motion in RA is added as it stands
// (no division by cos dec) and RA is not reduced to a full turn. Nothing
// is checked.
void StarPosition(const StarRecord *record, double years, double *ra, double *dec);

// The visual magnitude V of a star: its magnitude code x 0.01 - 1.5.
double StarMagnitude(const StarRecord *record);

// Magnitude code of a limiting magnitude V: (V + 1.5) x 100 truncated
// toward zero.
int StarLimitCode(double magnitude);

#endif
