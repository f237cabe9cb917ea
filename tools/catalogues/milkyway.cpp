// zena_milkyway: builds the Milky Way resource (STARMAP MILKYWAY) from the
// five brightness levels of d3-celestial's mw.json.
//
//   zena_milkyway MW.JSON OUT.BIN
//
// Each level is a set of rings (GeoJSON, J2000, [right ascension in -180
// to 180, declination] in degrees) filled by the even-odd rule. The tool
// thins every ring (no point farther than 0.3 degree from the line kept),
// closes each ring that goes once round the pole along the north pole, and
// cuts the level into cells of 10 x 10 degrees of right ascension and
// declination, each ring clipped to each cell. So every piece is small (the
// renderer leaves out a piece that reaches far below the horizon, and
// projects the others whole) and the pieces of a level, filled together by
// the even-odd rule, are the level: the sides two pieces share along a
// cell's edge are the same points both ways round, and cancel, so they
// need no more points than their ends (where a piece is left out, its side
// lies below the horizon, off the map).
//
// The resource is a sequence of rings, little-endian: uint8 level (1 the
// faintest to 5), uint16 number of points, then the points, each a uint16
// right ascension in 360/65536 degree and an int16 declination in 90/32767
// degree (the star catalogue's units). Rings of level 1 first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_common.h"

namespace {

constexpr double kThinning = 0.3;  // degrees
constexpr double kCell = 10.0;     // degrees, each way
constexpr double kRaUnit = 360.0 / 65536.0;
constexpr double kDecUnit = 90.0 / 32767.0;
constexpr int kLevels = 5;
// The north galactic pole: outside every level, which says which side of
// the rings is the Milky Way.
constexpr double kGalacticPoleRa = 192.859508 - 360.0, kGalacticPoleDec = 27.128336;

struct Point {
    double x, y;  // right ascension (unwrapped), declination; degrees
};
using Ring = std::vector<Point>;

double DistanceToSegment(const Point &p, const Point &a, const Point &b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Douglas and Peucker's thinning of the points first..last (kept).
void Thin(const Ring &r, size_t first, size_t last, std::vector<bool> *keep) {
    if (last <= first + 1) return;
    double worst = -1.0;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = DistanceToSegment(r[i], r[first], r[last]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst <= kThinning) return;
    (*keep)[at] = true;
    Thin(r, first, at, keep);
    Thin(r, at, last, keep);
}

// The ring with its right ascension made continuous (no jump of 360
// degrees from one point to the next), thinned, and, when it goes once
// round the pole, closed along the north pole; its last point is not
// its first again.
Ring Prepare(const nlohmann::json &coordinates) {
    Ring r;
    for (const auto &p : coordinates) {
        double x = p.at(0).get<double>();
        const double y = p.at(1).get<double>();
        if (!r.empty()) {
            while (x - r.back().x > 180.0) x -= 360.0;
            while (x - r.back().x < -180.0) x += 360.0;
        }
        r.push_back(Point{x, y});
    }
    if (r.size() > 1 && r.front().x == r.back().x && r.front().y == r.back().y) r.pop_back();
    if (r.size() < 3) return Ring();
    // Thinned as an open line from the first point round to it again (a
    // turn on, for a ring that goes round the pole).
    Point again = r.front();
    while (again.x - r.back().x > 180.0) again.x -= 360.0;
    while (again.x - r.back().x < -180.0) again.x += 360.0;
    r.push_back(again);
    const double wound = r.back().x - r.front().x;
    std::vector<bool> keep(r.size(), false);
    keep.front() = keep.back() = true;
    Thin(r, 0, r.size() - 1, &keep);
    Ring thinned;
    for (size_t i = 0; i + 1 < r.size(); ++i)
        if (keep[i]) thinned.push_back(r[i]);
    // Its right ascension has gone round: close it over the pole.
    if (std::fabs(wound) > 180.0) {
        const Point end{thinned.front().x + wound, thinned.front().y};
        thinned.push_back(end);
        thinned.push_back(Point{end.x, 90.0});
        thinned.push_back(Point{thinned.front().x, 90.0});
    }
    return thinned;
}

// Sutherland and Hodgman: the ring clipped to the side of a line where
// inside() holds; cross() gives the point where an edge meets the line.
template <typename Inside, typename Cross>
Ring ClipSide(const Ring &in, Inside inside, Cross cross) {
    Ring out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Point &a = in[i], &b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) out.push_back(cross(a, b));
    }
    return out;
}

Ring ClipToCell(const Ring &r, double x0, double y0, double x1, double y1) {
    auto at_x = [](double x) {
        return [x](const Point &a, const Point &b) {
            return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    auto at_y = [](double y) {
        return [y](const Point &a, const Point &b) {
            return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    Ring c = ClipSide(
        r, [x0](const Point &p) { return p.x >= x0; }, at_x(x0));
    c = ClipSide(
        c, [x1](const Point &p) { return p.x <= x1; }, at_x(x1));
    c = ClipSide(
        c, [y0](const Point &p) { return p.y >= y0; }, at_y(y0));
    c = ClipSide(
        c, [y1](const Point &p) { return p.y <= y1; }, at_y(y1));
    return c;
}

// Whether the point is inside the even-odd fill of the rings (each ring
// also tried a turn to either side).
bool Inside(const std::vector<Ring> &rings, Point p) {
    bool in = false;
    for (const Ring &r : rings)
        for (double shift : {-360.0, 0.0, 360.0})
            for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
                const Point a{r[i].x + shift, r[i].y}, b{r[j].x + shift, r[j].y};
                if ((a.y > p.y) != (b.y > p.y) &&
                    p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
                    in = !in;
            }
    return in;
}

void Put16(std::string *out, unsigned v) {
    out->push_back(static_cast<char>(v & 0xff));
    out->push_back(static_cast<char>((v >> 8) & 0xff));
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zena_milkyway MW.JSON OUT.BIN\n");
        return 2;
    }
    std::string text;
    if (!tool::ReadFile(argv[1], &text)) return 1;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("features") || doc["features"].size() != kLevels) {
        std::fprintf(stderr, "%s: not the five levels of the Milky Way\n", argv[1]);
        return 1;
    }
    std::string out;
    size_t pieces = 0, points = 0;
    for (int level = 1; level <= kLevels; ++level) {
        std::vector<Ring> rings;
        for (const auto &polygon : doc["features"][level - 1]["geometry"]["coordinates"])
            for (const auto &ring : polygon) {
                Ring r = Prepare(ring);
                if (!r.empty()) rings.push_back(r);
            }
        // The whole sky, once, when the rings' even-odd fill is the sky
        // outside the Milky Way.
        if (Inside(rings, Point{kGalacticPoleRa, kGalacticPoleDec}))
            rings.push_back(Ring{{-180.0, -90.0}, {180.0, -90.0}, {180.0, 90.0}, {-180.0, 90.0}});
        for (double y0 = -90.0; y0 < 90.0; y0 += kCell)
            for (double x0 = -180.0; x0 < 180.0; x0 += kCell)
                for (const Ring &r : rings)
                    for (double shift : {-360.0, 0.0, 360.0}) {
                        const Ring c =
                            ClipToCell(r, x0 + shift, y0, x0 + shift + kCell, y0 + kCell);
                        if (c.size() < 3) continue;
                        const Ring &piece = c;
                        if (piece.size() > 0xffff) {
                            std::fprintf(stderr, "a piece of %zu points\n", piece.size());
                            return 1;
                        }
                        out.push_back(static_cast<char>(level));
                        Put16(&out, static_cast<unsigned>(piece.size()));
                        for (const Point &p : piece) {
                            double ra = std::fmod(p.x - shift, 360.0);
                            if (ra < 0.0) ra += 360.0;
                            Put16(&out, static_cast<unsigned>(std::lround(ra / kRaUnit)) & 0xffffu);
                            Put16(&out, static_cast<uint16_t>(
                                            static_cast<int16_t>(std::lround(p.y / kDecUnit))));
                        }
                        ++pieces;
                        points += piece.size();
                    }
    }
    std::fprintf(stderr, "zena_milkyway: %zu pieces, %zu points\n", pieces, points);
    return tool::WriteFile(argv[2], out) ? 0 : 1;
}
