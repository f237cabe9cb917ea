// The star-catalogue walk: the record examples from their exact bytes, the
// two routes (locked resource, resource as a file), the shipped catalogue's
// contents, and catalogues that end without their last-record flag.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kernel.h"
#include "memory_file.h"
#include "platform_test_hooks.h"
#include "sky_constants.h"
#include "star_catalogue.h"

namespace {

// The first record of the catalogue, with its name: 24 bytes.
const std::string kRigilKent =
    std::string("\x5F\x9C\x7C\xA9\x95\xB0\x29\x01\x31\x00\xC6\xF1\xBB\x02", 14) +
    std::string("Rigilkent\0", 10);
const std::string kAlpha2 =
    std::string("\x5F\x9C\x7C\xA9\x1B\x31\x33\x01\x32\x00\xC2\xF1\xBC\x02", 14);
const std::string kMotionOnly = std::string("\x32\xBE\x52\xCB\xD7\x11\x34\x31\x00\x21\x00", 11);
const std::string kBare = std::string("\x85\x56\xA0\xBF\x8F\x02\x35", 7);
// A last record: flags 0x7000, V 7.96 (code 946 = 0x3B2), designation theta-1.
const std::string kLast =
    std::string("\x10\x20\x30\xF0\xB2\x73\x05\x11\x31\x00\x01\x00\x02\x00", 14);

struct Expected {
    const char *what;
    const std::string *bytes;
    uint16_t raw_ra;
    int16_t raw_dec;
    uint16_t code;
    uint16_t flags;
    uint8_t spectral;
    const char *designation;
    int16_t pm_ra, pm_dec;
    const char *name;
};
// clang-format off
const Expected kExamples[] = {
    {"first record", &kRigilKent, 40031, -22148, 149, 0xB000, 41, "\x01" "1", -3642, 699, "Rigilkent"},
    {"alpha-2, no name", &kAlpha2, 40031, -22148, 283, 0x3000, 51, "\x01" "2", -3646, 700, ""},
    {"proper motion only", &kMotionOnly, 48690, -13486, 471, 0x1000, 52, "", 49, 33, ""},
    {"no optional field", &kBare, 22149, -16480, 655, 0x0000, 53, "", 0, 0, ""},
    {"last record", &kLast, 0x2010, static_cast<int16_t>(0xF030), 946, 0x7000, 5, "\x11" "1", 1, 2, ""},
};
// clang-format on

// Every record of a walk.
std::vector<StarRecord> WalkAll(StarWalk *walk) {
    std::vector<StarRecord> records;
    StarRecord r;
    while (NextStar(walk, &r)) records.push_back(r);
    CloseStarCatalogue(walk);
    return records;
}

// The records of the bytes, read in memory (from a buffer of exactly
// their size) and as a file; both routes must agree.
std::vector<StarRecord> WalkBothRoutes(const std::string &bytes) {
    std::vector<unsigned char> exact(bytes.begin(), bytes.end());
    StarWalk walk;
    StartStarWalkOnBytes(&walk, exact.empty() ? nullptr : exact.data(), exact.size());
    const std::vector<StarRecord> in_memory = WalkAll(&walk);
    StartStarWalkOnFile(&walk, MemoryFile(bytes));
    const std::vector<StarRecord> from_file = WalkAll(&walk);
    EXPECT_EQ(in_memory.size(), from_file.size());
    for (size_t i = 0; i < in_memory.size() && i < from_file.size(); ++i)
        EXPECT_EQ(std::memcmp(&in_memory[i], &from_file[i], sizeof(StarRecord)), 0)
            << "record " << i;
    return in_memory;
}

void ExpectRecord(const StarRecord &r, const Expected &e) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(r.raw_ra, e.raw_ra);
    EXPECT_EQ(r.raw_dec, e.raw_dec);
    EXPECT_EQ(r.magnitude_code, e.code);
    EXPECT_EQ(r.flags, e.flags);
    EXPECT_EQ(r.spectral_code, e.spectral);
    EXPECT_STREQ(r.designation, e.designation);
    EXPECT_EQ(r.pm_ra, e.pm_ra);
    EXPECT_EQ(r.pm_dec, e.pm_dec);
    EXPECT_STREQ(r.name, e.name);
}

TEST(StarCatalogue, RecordExamplesDecodeFromTheirBytesOnBothRoutes) {
    std::string all;
    for (const Expected &e : kExamples) all += *e.bytes;
    const std::vector<StarRecord> records = WalkBothRoutes(all + std::string(16, '\0'));
    ASSERT_EQ(records.size(), std::size(kExamples)) << "the walk stops after the last-record flag";
    for (size_t i = 0; i < records.size(); ++i) ExpectRecord(records[i], kExamples[i]);
    EXPECT_EQ(kRigilKent.size(), 24u);
    EXPECT_EQ(kMotionOnly.size(), 11u) << "the next record starts 11 bytes on";
}

TEST(StarCatalogue, PositionAtTheDateOfTheMap) {
    const std::vector<StarRecord> records = WalkBothRoutes(kRigilKent);
    ASSERT_EQ(records.size(), 1u);
    double ra, dec;
    StarPosition(&records[0], 0.0, &ra, &dec);
    EXPECT_DOUBLE_EQ(ra, 219.8968505859375);
    EXPECT_DOUBLE_EQ(dec, -60.83315530869472);
    const double years = (2455197.5 - kJ2000JulianDate) * kJulianYearsPerDay;
    EXPECT_DOUBLE_EQ(years, 10.0);
    StarPosition(&records[0], years, &ra, &dec);
    EXPECT_NEAR(ra, 219.88673391927082, 1e-12);
    EXPECT_NEAR(dec, -60.831213642028054, 1e-12);
}

// Magnitude codes are hundredths of a magnitude above V = -1.5, both ways:
// a star's code as its magnitude, a limit as the last code drawn.
TEST(StarCatalogue, MagnitudeCodesBothWays) {
    struct Code {
        uint16_t code;
        double magnitude;
    };
    // clang-format off
    const Code stars[] = {
        {0,     -1.5},
        {149,   -0.01},
        {150,    0.0},
        {800,    6.5},
        {65535, 653.85},
    };
    // clang-format on
    for (const Code &c : stars) {
        StarRecord r{};
        r.magnitude_code = c.code;
        EXPECT_NEAR(StarMagnitude(&r), c.magnitude, 1e-12) << c.code;
    }
    struct Limit {
        double magnitude;
        int code;
    };
    // clang-format off
    const Limit limits[] = {
        {-1.5, 0},
        {5.5,  700},
        {6.5,  800},
        {8.0,  950},
        {-2.0, -50},
    };
    // clang-format on
    for (const Limit &l : limits) EXPECT_EQ(StarLimitCode(l.magnitude), l.code) << l.magnitude;
}

// A catalogue without the last-record flag, cut anywhere: the walk gives
// the records that are whole within the bytes and stops there, on both
// routes, reading nothing past the end.
TEST(StarCatalogue, WalkEndsAtTheEndOfTheBytesWithoutTheLastFlag) {
    const std::string three = kRigilKent + kMotionOnly + kAlpha2;  // no last-record flag
    const size_t ends[] = {kRigilKent.size(), kRigilKent.size() + kMotionOnly.size(), three.size()};
    for (size_t cut = 0; cut <= three.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        size_t whole = 0;
        for (size_t end : ends) whole += end <= cut ? 1 : 0;
        const std::vector<StarRecord> records = WalkBothRoutes(three.substr(0, cut));
        ASSERT_EQ(records.size(), whole);
        if (whole == 3) ExpectRecord(records[2], kExamples[1]);
    }
}

TEST(StarCatalogue, OverlongNameIsCutAndTheWalkKeepsItsPlace) {
    std::string named = kRigilKent.substr(0, 14) + std::string(100, 'x') + std::string(1, '\0');
    const std::vector<StarRecord> records = WalkBothRoutes(named + kBare);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(std::strlen(records[0].name), static_cast<size_t>(kStarNameBuffer - 1));
    ExpectRecord(records[1], kExamples[3]);
}

TEST(StarCatalogue, NothingToOpenGivesNoWalk) {
    StarWalk walk;
    StarRecord r;
    EXPECT_FALSE(OpenStarCatalogue(&walk, nullptr, nullptr));
    EXPECT_FALSE(NextStar(&walk, &r));
    CloseStarCatalogue(&walk);
}

// ---- The shipped catalogue ---------------------------------------------------

struct Shipped {
    HRSRC info;
    HGLOBAL data;
};
Shipped LoadShipped() {
    Shipped s;
    s.info = FindResource(GetProgramInstance(), "Yale", "STARMAP");
    s.data = LoadResource(GetProgramInstance(), s.info);
    return s;
}

std::vector<StarRecord> WalkShipped(bool fail_locks) {
    Shipped s = LoadShipped();
    EXPECT_NE(s.data, nullptr);
    KernelFailResourceLocks(fail_locks);
    StarWalk walk;
    const bool opened = OpenStarCatalogue(&walk, s.info, s.data);
    KernelFailResourceLocks(false);
    EXPECT_TRUE(opened);
    EXPECT_EQ(walk.file >= 0, fail_locks) << "file route only when the lock fails";
    std::vector<StarRecord> records;
    if (opened) records = WalkAll(&walk);
    EXPECT_FALSE(GlobalUnlock(s.data)) << "the walk leaves no lock behind";
    FreeResource(s.data);
    return records;
}

// The shipped bytes as they stand, and the offset of each record.
struct ShippedBytes {
    std::string bytes;
    std::vector<size_t> offsets;
};
ShippedBytes ShippedRecordBytes() {
    ShippedBytes out;
    Shipped s = LoadShipped();
    const DWORD size = SizeofResource(GetProgramInstance(), s.info);
    const char *data = static_cast<const char *>(LockResource(s.data));
    if (data != nullptr) out.bytes.assign(data, size);
    GlobalUnlock(s.data);
    StarWalk walk;
    StartStarWalkOnBytes(&walk, out.bytes.data(), out.bytes.size());
    StarRecord r;
    size_t at = 0;
    while (NextStar(&walk, &r)) {
        out.offsets.push_back(at);
        at = walk.offset;
    }
    out.offsets.push_back(at);  // where the records end
    CloseStarCatalogue(&walk);
    FreeResource(s.data);
    return out;
}

// The catalogue as shipped holds what its description says: 9096 stars,
// 218 of them named (never two names on one place, never one name twice),
// 9092 with a proper motion (4 were never measured), the first record
// and the alpha-2 record byte for byte at their offsets, the last record
// alone flagged, and the spectral codes of the named examples.
TEST(StarCatalogue, ShippedCatalogueContents) {
    const std::vector<StarRecord> records = WalkShipped(false);
    ASSERT_EQ(records.size(), 9096u);
    const ShippedBytes shipped = ShippedRecordBytes();
    ASSERT_EQ(shipped.offsets.size(), 9097u);
    EXPECT_EQ(shipped.bytes.substr(0, kRigilKent.size()), kRigilKent) << "the first record";
    EXPECT_EQ(shipped.offsets[1], kRigilKent.size());
    // Alpha-2 Centauri stands where Rigilkent does and carries no name.
    EXPECT_EQ(shipped.bytes.substr(442, kAlpha2.size()), kAlpha2) << "the record at offset 442";
    EXPECT_NE(std::find(shipped.offsets.begin(), shipped.offsets.end(), 442u),
              shipped.offsets.end());
    // A star without designation, motion or name (HR 3187, V 5.05).
    EXPECT_NE(shipped.bytes.find(kBare), std::string::npos);
    EXPECT_EQ(shipped.bytes.size(), 112224u) << "padded to a multiple of 16";
    EXPECT_EQ(shipped.bytes.size() - shipped.offsets.back(), 8u) << "the padding";
    const StarRecord &last = records.back();
    EXPECT_EQ(last.flags, 0x7000);
    EXPECT_EQ(last.magnitude_code, 946);
    EXPECT_STREQ(last.designation,
                 "\x11"
                 "1");
    EXPECT_EQ(shipped.offsets.back() - shipped.offsets[9095], 14u) << "the last record's size";

    const char *leaders[4] = {"Rigilkent", "Arcturus", "Canopus", "Sirius"};
    const uint16_t leader_codes[4] = {149, 146, 78, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(records[i].name, leaders[i]);
        EXPECT_EQ(records[i].magnitude_code, leader_codes[i]);
    }
    // Spectral codes along the classes, A first: Vega A0 2, Sirius A1 3,
    // Mimosa B0.5 13, Canopus F0 28, Rigilkent G2 41, Pollux K0 50,
    // Betelgeuse M1-2 59.
    // clang-format off
    const struct {
        const char *name;
        uint8_t spectral;
    } spectra[] = {
        {"Vega",       2},
        {"Sirius",     3},
        {"Mimosa",     13},
        {"Canopus",    28},
        {"Rigilkent",  41},
        {"Pollux",     50},
        {"Betelgeuse", 59},
    };
    // clang-format on
    for (const auto &c : spectra) {
        const auto it = std::find_if(records.begin(), records.end(), [&c](const StarRecord &r) {
            return std::strcmp(r.name, c.name) == 0;
        });
        ASSERT_NE(it, records.end()) << c.name;
        EXPECT_EQ(it->spectral_code, c.spectral) << c.name;
    }

    EXPECT_STREQ(records[10].name, "Hadar (Agena)") << "the names in the catalogue's form";

    int names = 0, designations = 0, motions = 0, last_flags = 0;
    uint16_t lowest = 0xFFF, highest = 0;
    std::set<std::string> names_seen;
    std::set<std::pair<uint16_t, int16_t>> named_places;
    for (size_t i = 0; i < records.size(); ++i) {
        const StarRecord &r = records[i];
        names += (r.flags & STAR_FLAG_NAME) != 0;
        designations += (r.flags & STAR_FLAG_DESIGNATION) != 0;
        motions += (r.flags & STAR_FLAG_PROPER_MOTION) != 0;
        last_flags += (r.flags & STAR_FLAG_LAST) != 0;
        lowest = std::min(lowest, r.magnitude_code);
        highest = std::max(highest, r.magnitude_code);
        EXPECT_LE(std::strlen(r.name), 17u) << "record " << i;
        EXPECT_EQ(r.name[0] != '\0', (r.flags & STAR_FLAG_NAME) != 0) << "record " << i;
        if (r.name[0] != '\0') {
            EXPECT_TRUE(names_seen.insert(r.name).second) << r.name << " is given twice";
            EXPECT_TRUE(named_places.insert({r.raw_ra, r.raw_dec}).second)
                << r.name << " is written over another name";
        }
        EXPECT_EQ(r.designation[0] != '\0', (r.flags & STAR_FLAG_DESIGNATION) != 0)
            << "record " << i;
        if (r.designation[0] != '\0' && static_cast<unsigned char>(r.designation[0]) < 32) {
            const int letter = r.designation[0];
            EXPECT_TRUE(letter >= 1 && letter <= 26 && letter != 10 && letter != 22)
                << "record " << i;
            EXPECT_TRUE(r.designation[1] == '\0' ||
                        (r.designation[1] >= '1' && r.designation[1] <= '9'));
        }
        if (i >= 4) {
            EXPECT_GT(r.magnitude_code, 149) << "record " << i;
        }
        if (i >= 5) {
            ASSERT_GE(r.magnitude_code, records[i - 1].magnitude_code) << "record " << i;
        }
    }
    EXPECT_EQ(names, 218);
    // The catalogue's description says 3479; the public catalogue's letters
    // give one fewer (DATA-NOTICE.md).
    EXPECT_EQ(designations, 3478);
    EXPECT_EQ(motions, 9092);
    EXPECT_EQ(last_flags, 1);
    EXPECT_NE(records.back().flags & STAR_FLAG_LAST, 0);
    EXPECT_EQ(lowest, 4);
    EXPECT_EQ(highest, 946);
}

TEST(StarCatalogue, ShippedCatalogueReadsTheSameThroughTheFile) {
    const std::vector<StarRecord> locked = WalkShipped(false);
    const std::vector<StarRecord> file = WalkShipped(true);
    ASSERT_EQ(locked.size(), file.size());
    for (size_t i = 0; i < locked.size(); ++i)
        ASSERT_EQ(std::memcmp(&locked[i], &file[i], sizeof(StarRecord)), 0) << "record " << i;
}

TEST(StarCatalogue, ShippedCatalogueIsPaddedOnlyAfterItsLastRecord) {
    Shipped s = LoadShipped();
    const DWORD size = SizeofResource(GetProgramInstance(), s.info);
    StarWalk walk;
    ASSERT_TRUE(OpenStarCatalogue(&walk, s.info, s.data));
    StarRecord r;
    while (NextStar(&walk, &r)) {
    }
    const size_t end = walk.offset;
    CloseStarCatalogue(&walk);
    FreeResource(s.data);
    EXPECT_EQ(size % 16, 0u);
    EXPECT_LT(size - end, 16u);
}

}  // namespace
