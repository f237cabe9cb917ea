// The fine map's Milky Way: the five brightness levels of the resource
// STARMAP MILKYWAY (tools/catalogues/milkyway.cpp), each filled faintly
// by the even-odd rule over the levels below it, under everything else.
// The resource comes in small pieces: a piece that reaches more than 20
// degrees below the horizon lies wholly below it and is left out, and the
// others are projected whole, with a field reaching that far, and clipped
// to the disc by the drawing's clip.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fine_map.h"
#include "layers.h"
#include "map_colours.h"
#include "sky_constants.h"
#include "star_catalogue.h"

namespace {

constexpr const char *kResource = "MilkyWay";
constexpr const char *kType = "STARMAP";
constexpr int kLevels = 5;
constexpr double kField = 110.0;  // degrees from the zenith: 20 below the horizon
// Each level's opacity over the ones below it: the brightest parts are
// about a quarter of the way to the tint.
constexpr double kLevelOpacity = 0.055;
constexpr size_t kRingHeader = 3;  // level byte, point count
constexpr size_t kPointBytes = 4;

uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void DrawMilkyWay() {
    HRSRC info = FindResource(GetProgramInstance(), kResource, kType);
    HGLOBAL data = info != nullptr ? LoadResource(GetProgramInstance(), info) : nullptr;
    const uint8_t *bytes =
        static_cast<const uint8_t *>(data != nullptr ? LockResource(data) : nullptr);
    const size_t size = bytes != nullptr ? SizeofResource(GetProgramInstance(), info) : 0;
    std::vector<double> points[kLevels];
    std::vector<int> counts[kLevels];
    std::vector<double> ring;
    ProjectBeyondHorizon(true, kField);
    for (size_t at = 0; at + kRingHeader <= size;) {
        const int level = bytes[at];
        const size_t n = Word(bytes + at + 1);
        const uint8_t *p = bytes + at + kRingHeader;
        at += kRingHeader + n * kPointBytes;
        if (at > size || level < 1 || level > kLevels) break;
        ring.clear();
        bool whole = true;
        for (size_t i = 0; i < n && whole; ++i, p += kPointBytes) {
            double ra = Word(p) * kStarRaUnitDegrees;
            double dec = static_cast<int16_t>(Word(p + 2)) * kStarDecUnitDegrees;
            CataloguePosition(&ra, &dec);
            int16_t x = 0, y = 0, visible = 0;
            XFORM(dec, ra, &x, &y, &visible);
            whole = visible != 0;
            ring.push_back(x + 0.5);
            ring.push_back(y + 0.5);
        }
        if (!whole) continue;
        points[level - 1].insert(points[level - 1].end(), ring.begin(), ring.end());
        counts[level - 1].push_back(static_cast<int>(n));
    }
    ProjectBeyondHorizon(false);
    if (data != nullptr) FreeResource(data);
    std::vector<double> all;
    std::vector<int> all_counts;
    int rings[kLevels];
    for (int level = 0; level < kLevels; ++level) {
        all.insert(all.end(), points[level].begin(), points[level].end());
        all_counts.insert(all_counts.end(), counts[level].begin(), counts[level].end());
        rings[level] = static_cast<int>(counts[level].size());
    }
    SmoothSoftLevels(g_chart.dc, all.data(), all_counts.data(), rings, kLevels, kMilkyWayColour,
                     kLevelOpacity);
}
