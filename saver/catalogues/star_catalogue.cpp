// The star-catalogue walk: the locked resource read in place, or the
// resource opened as a file and read field by field.
#include "star_catalogue.h"

#include <cstring>

#include "kernel.h"

namespace {

// Magnitude codes: hundredths of a magnitude above V = -1.5.
constexpr double kMagnitudeUnit = 0.01;
constexpr double kCodesPerMagnitude = 100.0;
constexpr double kMagnitudeOffset = 1.5;  // code 0 is V = -1.5

// Built byte by byte, so p may be unaligned and the host's byte order doesn't matter: 0x34, 0x12
// gives 0x1234.
uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads exactly count bytes of the walk into out; false when fewer are left.
bool Take(StarWalk *walk, void *out, size_t count) {
    // A descriptor of 0 or more selects the file route. _lread may deliver fewer bytes than asked,
    // hence the loop; an error and the end of the file both count as too few.
    if (walk->file >= 0) {
        uint8_t *dest = static_cast<uint8_t *>(out);
        size_t got = 0;
        while (got < count) {
            const int n = _lread(walk->file, dest + got, static_cast<UINT>(count - got));
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }
    // The offset is compared with the size first, so that the unsigned subtraction cannot wrap.
    // With size 10 and offset 8, a request for 7 bytes fails and leaves the offset where it was.
    if (walk->bytes == nullptr || walk->offset > walk->size || walk->size - walk->offset < count)
        return false;
    std::memcpy(out, walk->bytes + walk->offset, count);
    walk->offset += count;
    return true;
}

void Reset(StarWalk *walk) {
    walk->locked = nullptr;
    walk->bytes = nullptr;
    walk->size = 0;
    walk->offset = 0;
    // Not 0, which Take and CloseStarCatalogue would treat as an open descriptor.
    walk->file = -1;
    walk->finished = false;
}

}  // namespace

bool OpenStarCatalogue(StarWalk *walk, HRSRC info, HGLOBAL data) {
    Reset(walk);
    if (info == nullptr || data == nullptr) {
        // NextStar then returns false at once, even if the caller ignores the result here.
        walk->finished = true;
        return false;
    }
    const void *bytes = LockResource(data);
    if (bytes != nullptr) {
        // Set on this route alone, so that CloseStarCatalogue unlocks only what was locked here
        // and not a caller's own bytes.
        walk->locked = data;
        walk->bytes = static_cast<const uint8_t *>(bytes);
        walk->size = SizeofResource(GetProgramInstance(), info);
        return true;
    }
    walk->file = AccessResource(GetProgramInstance(), info);
    if (walk->file < 0) {
        walk->finished = true;
        return false;
    }
    return true;
}

void StartStarWalkOnBytes(StarWalk *walk, const void *bytes, size_t size) {
    Reset(walk);
    walk->bytes = static_cast<const uint8_t *>(bytes);
    walk->size = bytes == nullptr ? 0 : size;
}

void StartStarWalkOnFile(StarWalk *walk, int file) {
    Reset(walk);
    walk->file = file;
}

bool NextStar(StarWalk *walk, StarRecord *record) {
    if (walk->finished) return false;
    walk->finished = true;  // until the whole record has been read
    uint8_t header[kStarHeaderBytes];
    if (!Take(walk, header, sizeof header)) return false;
    // For example, 0x90FA splits into code 250 (V = 1.00) and the flags for proper motion and a
    // name.
    const uint16_t word = Word(header + 4);
    std::memset(record, 0, sizeof *record);  // absent fields read as 0 and ""
    record->raw_ra = Word(header);
    record->raw_dec = static_cast<int16_t>(Word(header + 2));
    record->magnitude_code = word & STAR_MAGNITUDE_CODE;
    record->flags = word & STAR_FLAGS;
    record->spectral_code = header[6];

    // The optional fields are read in their stored order, which is not the order of the flag bits.
    // The designation fills three of its four bytes; the memset above supplies its closing zero.
    if (record->flags & STAR_FLAG_DESIGNATION) {
        if (!Take(walk, record->designation, kStarDesignationBytes)) return false;
    }
    if (record->flags & STAR_FLAG_PROPER_MOTION) {
        uint8_t motion[2];
        if (!Take(walk, motion, 2)) return false;
        record->pm_ra = static_cast<int16_t>(Word(motion));
        if (!Take(walk, motion, 2)) return false;
        record->pm_dec = static_cast<int16_t>(Word(motion));
    }
    if (record->flags & STAR_FLAG_NAME) {
        // One byte at a time up to and including the zero; a name longer
        // than the buffer keeps its first 67 characters.
        size_t length = 0;
        for (;;) {
            char c;
            if (!Take(walk, &c, 1)) return false;
            if (c == '\0') break;
            // Characters that do not fit are still consumed, so the next record starts just after
            // the zero.
            if (length + 1 < sizeof record->name) record->name[length++] = c;
        }
        record->name[length] = '\0';
    }
    // The flagged record itself is still returned; the call after it reports the end.
    walk->finished = (record->flags & STAR_FLAG_LAST) != 0;
    return true;
}

// The handles are reset after release, so a second call releases nothing twice.
void CloseStarCatalogue(StarWalk *walk) {
    if (walk->locked != nullptr) GlobalUnlock(walk->locked);
    if (walk->file >= 0) _lclose(walk->file);
    walk->locked = nullptr;
    walk->bytes = nullptr;
    walk->file = -1;
    walk->finished = true;
}

// For example, a raw_dec of 32767 is 90 degrees, and a motion of 1000 (1" a year) over 100 years
// adds about 0.0278 degree.
void StarPosition(const StarRecord *record, double years, double *ra, double *dec) {
    *ra = years * (record->pm_ra * kStarMotionUnitDegrees) + record->raw_ra * kStarRaUnitDegrees;
    *dec =
        (record->pm_dec * kStarMotionUnitDegrees) * years + record->raw_dec * kStarDecUnitDegrees;
}

double StarMagnitude(const StarRecord *record) {
    return record->magnitude_code * kMagnitudeUnit - kMagnitudeOffset;
}

// V = 6.0 gives 750; a limit of -2 gives -50, below every code a record can hold.
int StarLimitCode(double magnitude) {
    return static_cast<int>((magnitude + kMagnitudeOffset) * kCodesPerMagnitude);
}
