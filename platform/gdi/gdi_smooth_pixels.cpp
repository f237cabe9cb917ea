// Smooth drawing straight on an image's pixels: the shapes a map draws by
// the thousand (lines of many short strokes, small discs and glows) and
// large faint fills, with coverage computed for each pixel instead of
// through Cairo's general path machinery, so that a whole map of them
// takes a few milliseconds. Lines are capsules along their segments, a run
// of them blended once (the coverage of overlapping strokes is the
// largest, not the sum, so joins do not brighten); discs are covered by
// their analytic area at the edge; a soft fill is worked at half the
// resolution and spread by linear interpolation, which gives it edges of
// about two pixels. The clip region holds pixel by pixel; an elliptic one
// is smoothed along its ellipse as Cairo would cut it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi_internal.h"
#include "gdi_private.h"

namespace {

// The pixels being drawn, with what the clip leaves of each.
struct Surface {
    PixelTarget t;
    HDC dc;
    bool ellipse = false;  // the clip is an ellipse: its edge pixels partly covered
    double ecx = 0, ecy = 0, erx = 1, ery = 1;  // in physical pixels

    // The ellipse's squared normalised distances within which a pixel is
    // wholly inside, and beyond which wholly outside.
    double inner2 = 0, outer2 = 0;
    // How much of the pixel the clip lets through, 0 to 1.
    double Clip(int x, int y) const {
        if (!ellipse) return t.mask == nullptr || t.mask[static_cast<size_t>(y) * t.width + x];
        const double dx = (x + 0.5 - ecx) / erx, dy = (y + 0.5 - ecy) / ery;
        const double e2 = dx * dx + dy * dy;
        if (e2 <= inner2) return 1.0;
        if (e2 >= outer2) return 0.0;
        // The distance of the pixel's centre inside the ellipse, in pixels
        // (exact for a circle).
        const double inside = (1.0 - std::sqrt(e2)) * std::min(erx, ery);
        return std::clamp(inside + 0.5, 0.0, 1.0);
    }
    void Blend(int x, int y, uint32_t pixel, double alpha) const {
        if (alpha <= 0.0) return;
        Put(x, y, pixel, alpha * Clip(x, y));
    }
    // Blends a pixel the clip has been reckoned for.
    void Put(int x, int y, uint32_t pixel, double alpha) const {
        if (alpha > 0.0) PutShare(x, y, pixel, static_cast<int>(alpha * 256.0 + 0.5));
    }
    // The same with the opacity in 256ths.
    void PutShare(int x, int y, uint32_t pixel, int a) const {
        if (a <= 0) return;
        uint32_t &d = t.data[static_cast<size_t>(y) * t.stride + x];
        if (a >= 256) {
            d = 0xFF000000u | pixel;
            return;
        }
        auto mix = [a](uint32_t from, uint32_t to) { return (from * (256 - a) + to * a) >> 8; };
        const uint32_t r = mix((d >> 16) & 0xff, (pixel >> 16) & 0xff);
        const uint32_t g = mix((d >> 8) & 0xff, (pixel >> 8) & 0xff);
        const uint32_t b = mix(d & 0xff, pixel & 0xff);
        d = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
};

bool Begin(HDC dc, Surface *s) {
    if (!GdiBeginPixels(dc, &s->t) || s->t.mono) return false;
    GdiAddAllBounds(dc);
    s->dc = dc;
    if (dc->clip != nullptr && dc->clip_ellipse) {
        const RECT &b = dc->clip_ellipse_box;
        const double k = s->t.scale;
        s->ellipse = true;
        s->ecx = (b.left + b.right) / 2.0 * k;
        s->ecy = (b.top + b.bottom) / 2.0 * k;
        s->erx = std::max((b.right - b.left) / 2.0 * k, 0.5);
        s->ery = std::max((b.bottom - b.top) / 2.0 * k, 0.5);
        const double half = 0.5 / std::min(s->erx, s->ery);
        s->inner2 = half < 1.0 ? (1.0 - half) * (1.0 - half) : 0.0;
        s->outer2 = (1.0 + half) * (1.0 + half);
    }
    return true;
}

// A coverage buffer the size of the image, zero between uses, with the
// pixels touched since.
struct Coverage {
    std::vector<uint8_t> cells;
    std::vector<uint32_t> touched;
    int width = 0, height = 0;
    void Ensure(int w, int h) {
        if (w == width && h == height) return;
        width = w;
        height = h;
        cells.assign(static_cast<size_t>(w) * h, 0);
        touched.clear();
    }
    void Put(int x, int y, double c) {
        const uint8_t v = static_cast<uint8_t>(std::min(c, 1.0) * 255.0 + 0.5);
        const size_t at = static_cast<size_t>(y) * width + x;
        uint8_t &cell = cells[at];
        if (v <= cell) return;
        if (cell == 0) touched.push_back(static_cast<uint32_t>(at));
        cell = v;
    }
    // Blends the colour through the coverage and clears it.
    void Drain(const Surface &s, uint32_t pixel, double opacity) {
        for (uint32_t at : touched) {
            s.Blend(static_cast<int>(at % width), static_cast<int>(at / width), pixel,
                    opacity * cells[at] / 255.0);
            cells[at] = 0;
        }
        touched.clear();
    }
};
Coverage g_coverage;

// The coverage of a pixel whose centre is at distance d from the middle
// of a line of width w.
double LineCoverage(double d, double w) {
    if (w >= 1.0) return std::clamp(w / 2.0 + 0.5 - d, 0.0, 1.0);
    return w * std::clamp(1.0 - d, 0.0, 1.0);
}

// A thin segment (w at most a pixel): at each step along its major axis
// the two pixels across that its middle runs between, shared by how near
// it runs to each (Wu's line), w of it in all; from the pixel whose centre
// the segment starts at to the one it ends at.
void ThinSegment(Coverage *c, double x0, double y0, double x1, double y1, double w) {
    const double dx = x1 - x0, dy = y1 - y0;
    const bool steep = std::fabs(dy) > std::fabs(dx);
    double a0 = steep ? y0 : x0, a1 = steep ? y1 : x1;  // along
    double b0 = steep ? x0 : y0, b1 = steep ? x1 : y1;  // across
    if (a1 < a0) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const double slope = a1 > a0 ? (b1 - b0) / (a1 - a0) : 0.0;
    const int along_max = steep ? c->height : c->width, across_max = steep ? c->width : c->height;
    const int m0 = std::max(static_cast<int>(std::lround(a0)), 0);
    const int m1 = std::min(static_cast<int>(std::lround(a1)), along_max - 1);
    for (int m = m0; m <= m1; ++m) {
        const double across = b0 + slope * (m + 0.5 - a0) - 0.5;  // in pixel indices
        const int n = static_cast<int>(std::floor(across));
        const double f = across - n;
        for (int k = 0; k < 2; ++k) {
            const int at = n + k;
            const double cover = w * (k == 0 ? 1.0 - f : f);
            if (at < 0 || at >= across_max || cover <= 0.0) continue;
            if (steep)
                c->Put(at, m, cover);
            else
                c->Put(m, at, cover);
        }
    }
}

// A segment of width w (physical pixels) into the coverage.
void Segment(Coverage *c, double x0, double y0, double x1, double y1, double w) {
    if (w <= 1.0) {
        ThinSegment(c, x0, y0, x1, y1, w);
        return;
    }
    const double reach = w >= 1.0 ? w / 2.0 + 0.5 : 1.0;  // LineCoverage is 0 beyond
    const int left = std::max(static_cast<int>(std::floor(std::min(x0, x1) - reach)), 0);
    const int right = std::min(static_cast<int>(std::ceil(std::max(x0, x1) + reach)), c->width - 1);
    const int top = std::max(static_cast<int>(std::floor(std::min(y0, y1) - reach)), 0);
    const int bottom =
        std::min(static_cast<int>(std::ceil(std::max(y0, y1) + reach)), c->height - 1);
    if (left > right || top > bottom) return;
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    const double per_length2 = length2 > 0.0 ? 1.0 / length2 : 0.0;
    const double reach2 = reach * reach;
    const bool steep = std::fabs(dy) > std::fabs(dx);
    // Along the major axis, the few pixels across the line at each step.
    const int from = steep ? top : left, to = steep ? bottom : right;
    const double slope = steep ? (dy != 0.0 ? dx / dy : 0.0) : (dx != 0.0 ? dy / dx : 0.0);
    const double spread = reach * std::sqrt(1.0 + slope * slope);
    for (int m = from; m <= to; ++m) {
        const double pm = m + 0.5;
        // Where the line's centre crosses this row (or column).
        const double across = steep ? x0 + slope * (pm - y0) : y0 + slope * (pm - x0);
        const int a0 = static_cast<int>(std::floor(across - spread));
        const int a1 = static_cast<int>(std::ceil(across + spread));
        for (int n = a0; n <= a1; ++n) {
            const int x = steep ? n : m, y = steep ? m : n;
            if (x < left || x > right || y < top || y > bottom) continue;
            const double px = x + 0.5, py = y + 0.5;
            const double t = std::clamp(((px - x0) * dx + (py - y0) * dy) * per_length2, 0.0, 1.0);
            const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            const double d2 = ex * ex + ey * ey;
            if (d2 >= reach2) continue;
            const double cover = LineCoverage(std::sqrt(d2), w);
            if (cover > 0.0) c->Put(x, y, cover);
        }
    }
}

}  // namespace

bool GdiPixelLines(HDC dc, const double *xy, const int *runs, int run_count, double width,
                   uint32_t pixel, double opacity) {
    Surface s;
    if (!Begin(dc, &s)) return false;
    const double k = s.t.scale;
    const bool ok = GdiWithoutThrow(false, [&] {
        g_coverage.Ensure(s.t.width, s.t.height);
        return true;
    });
    if (!ok) {
        GdiEndPixels(dc);
        return false;
    }
    const bool drawn = GdiWithoutThrow(false, [&] {
        const double *p = xy;
        for (int r = 0; r < run_count; ++r) {
            for (int i = 1; i < runs[r]; ++i)
                Segment(&g_coverage, p[2 * i - 2] * k, p[2 * i - 1] * k, p[2 * i] * k,
                        p[2 * i + 1] * k, width * k);
            if (runs[r] == 1)
                Segment(&g_coverage, p[0] * k, p[1] * k, p[0] * k, p[1] * k, width * k);
            p += 2 * static_cast<size_t>(runs[r]);
        }
        return true;
    });
    g_coverage.Drain(s, pixel, opacity);
    if (!drawn) {
        GdiEndPixels(dc);
        return false;
    }
    GdiEndPixels(dc);
    return true;
}

namespace {

// Calls visit(x, y, d) for every pixel of the image whose centre lies
// less than reach from (cx, cy), d being that distance (physical pixels).
template <typename Visit>
void EachPixelNear(const Surface &s, double cx, double cy, double reach, Visit visit) {
    const int x0 = std::max(static_cast<int>(std::floor(cx - reach)), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(cx + reach)), s.t.width - 1);
    const int y0 = std::max(static_cast<int>(std::floor(cy - reach)), 0);
    const int y1 = std::min(static_cast<int>(std::ceil(cy + reach)), s.t.height - 1);
    const double reach2 = reach * reach;
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            const double ex = px + 0.5 - cx, ey = py + 0.5 - cy;
            const double d2 = ex * ex + ey * ey;
            if (d2 < reach2) visit(px, py, std::sqrt(d2));
        }
}

}  // namespace

bool GdiPixelDisc(HDC dc, double x, double y, double radius, uint32_t pixel, double opacity) {
    Surface s;
    if (!Begin(dc, &s)) return false;
    const double k = s.t.scale, r = radius * k;
    EachPixelNear(s, x * k, y * k, r + 0.5, [&](int px, int py, double d) {
        // The part of the pixel inside the disc; a disc smaller than a
        // pixel covers its area's share.
        double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
        if (r < 0.5) cover *= 2.0 * r;
        s.Blend(px, py, pixel, opacity * cover);
    });
    GdiEndPixels(dc);
    return true;
}

bool GdiPixelGlow(HDC dc, double x, double y, double radius, uint32_t pixel, double opacity) {
    Surface s;
    if (!Begin(dc, &s)) return false;
    const double k = s.t.scale, r = radius * k;
    EachPixelNear(s, x * k, y * k, r, [&](int px, int py, double d) {
        s.Blend(px, py, pixel, opacity * GdiGlowProfile(d / r));
    });
    GdiEndPixels(dc);
    return true;
}

bool GdiPixelSoftLevels(HDC dc, const double *xy, const int *counts, const int *rings_per_level,
                        int levels, uint32_t pixel, double opacity) {
    Surface s;
    if (!Begin(dc, &s)) return false;
    const double k = s.t.scale;
    // Each level's fill, even-odd, sampled at the centres of pixels of
    // twice the size, as an edge table run down the rows; the samples
    // count the levels they are inside.
    constexpr int kCoarse = 2;
    const int cw = s.t.width / kCoarse + 2, ch = s.t.height / kCoarse + 2;
    struct Edge {
        double x0, y0, x1, y1;
    };
    std::vector<uint8_t> count;
    std::vector<int> first, last;  // of each row of samples: the columns inside some level
    std::vector<Edge> edges;
    std::vector<std::vector<int>> starts;
    std::vector<int> active;
    std::vector<double> crossings;
    int top = ch, bottom = -1;
    const bool made = GdiWithoutThrow(false, [&] {
        count.assign(static_cast<size_t>(cw) * ch, 0);
        first.assign(static_cast<size_t>(ch), cw);
        last.assign(static_cast<size_t>(ch), -1);
        starts.resize(static_cast<size_t>(ch));
        const double *p = xy;
        const int *n_of = counts;
        for (int level = 0; level < levels; ++level) {
            edges.clear();
            for (std::vector<int> &row : starts) row.clear();
            for (int r = 0; r < rings_per_level[level]; ++r, ++n_of) {
                const int n = std::max(*n_of, 0);
                for (int i = 0; i < n; ++i) {
                    const double ax = p[2 * i] * k / kCoarse, ay = p[2 * i + 1] * k / kCoarse;
                    const int j = (i + 1) % n;
                    const double bx = p[2 * j] * k / kCoarse, by = p[2 * j + 1] * k / kCoarse;
                    if (ay == by) continue;
                    const Edge e = ay < by ? Edge{ax, ay, bx, by} : Edge{bx, by, ax, ay};
                    // The first row of sample centres (row + 0.5) it reaches.
                    const int row = std::max(static_cast<int>(std::ceil(e.y0 - 0.5)), 0);
                    if (row >= ch || e.y1 <= row + 0.5) continue;
                    edges.push_back(e);
                    starts[static_cast<size_t>(row)].push_back(static_cast<int>(edges.size() - 1));
                }
                p += 2 * static_cast<size_t>(n);
            }
            active.clear();
            for (int row = 0; row < ch; ++row) {
                const double y = row + 0.5;
                for (int e : starts[static_cast<size_t>(row)]) active.push_back(e);
                if (active.empty()) continue;
                crossings.clear();
                size_t kept = 0;
                for (int e : active) {
                    const Edge &edge = edges[static_cast<size_t>(e)];
                    if (edge.y1 <= y) continue;  // finished
                    active[kept++] = e;
                    crossings.push_back(edge.x0 +
                                        (edge.x1 - edge.x0) * (y - edge.y0) / (edge.y1 - edge.y0));
                }
                active.resize(kept);
                if (crossings.size() < 2) continue;
                std::sort(crossings.begin(), crossings.end());
                uint8_t *line = count.data() + static_cast<size_t>(row) * cw;
                for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                    const int a = std::max(static_cast<int>(std::ceil(crossings[i] - 0.5)), 0);
                    const int b = std::min(static_cast<int>(std::ceil(crossings[i + 1] - 0.5)), cw);
                    for (int x = a; x < b; ++x) ++line[x];
                    if (a < b) {
                        top = std::min(top, row);
                        bottom = std::max(bottom, row);
                        first[static_cast<size_t>(row)] =
                            std::min(first[static_cast<size_t>(row)], a);
                        last[static_cast<size_t>(row)] =
                            std::max(last[static_cast<size_t>(row)], b - 1);
                    }
                }
            }
        }
        return true;
    });
    if (!made) {
        GdiEndPixels(dc);
        return false;
    }
    // Spread over the image: each pixel the linear mix of the four samples
    // around its centre, whose weights at twice the size are a quarter and
    // three quarters each way (sixteenths in all); a pixel inside n levels
    // gets n times the opacity.
    static_assert(kCoarse == 2, "the weights below are for samples of two pixels");
    const double sixteenth = opacity / 16.0;
    std::vector<int> shares;  // in 256ths, for each weighted count
    if (!GdiWithoutThrow(false, [&] {
            shares.resize(static_cast<size_t>(16 * levels + 1));
            return true;
        })) {
        GdiEndPixels(dc);
        return false;
    }
    for (size_t v = 0; v < shares.size(); ++v)
        shares[v] = static_cast<int>(std::lround(std::min(sixteenth * v, 1.0) * 256.0));
    const int y_from = std::max((top - 1) * kCoarse, 0);
    const int y_to = std::min((bottom + 2) * kCoarse, s.t.height);
    for (int py = y_from; py < y_to; ++py) {
        // Sample rows above and below the pixel's centre, and their weights.
        const int r1 = std::min((py + 1) / kCoarse, ch - 1), r0 = std::max(r1 - 1, 0);
        const int wy1 = py % kCoarse == 0 ? 3 : 1, wy0 = 4 - wy1;
        const uint8_t *a = count.data() + static_cast<size_t>(r0) * cw;
        const uint8_t *b = count.data() + static_cast<size_t>(r1) * cw;
        // The columns of the row that an elliptic clip leaves whole.
        int whole0 = 0, whole1 = -1;
        if (s.ellipse) {
            const double dy = (py + 0.5 - s.ecy) / s.ery;
            const double q = s.inner2 - dy * dy;
            if (q > 0.0) {
                const double half = std::sqrt(q) * s.erx;
                whole0 = static_cast<int>(std::ceil(s.ecx - half - 0.5));
                whole1 = static_cast<int>(std::floor(s.ecx + half - 0.5));
            }
        }
        auto put = [&](int px, int weighted) {
            if (px >= s.t.width || weighted == 0) return;
            if (s.ellipse && px >= whole0 && px <= whole1)
                s.PutShare(px, py, pixel, shares[static_cast<size_t>(weighted)]);
            else
                s.Blend(px, py, pixel, sixteenth * weighted);
        };
        // The columns of samples either row has anything in, and the one
        // before them (its pixels reach a quarter into the next sample).
        const int c_from = std::max(
            std::min(first[static_cast<size_t>(r0)], first[static_cast<size_t>(r1)]) - 1, 0);
        const int c_to = std::min(
            std::max(last[static_cast<size_t>(r0)], last[static_cast<size_t>(r1)]), cw - 2);
        for (int c = c_from; c <= c_to; ++c) {
            const int a0 = a[c], a1 = a[c + 1], b0 = b[c], b1 = b[c + 1];
            if ((a0 | a1 | b0 | b1) == 0) continue;
            // Pixel 2c + 1 lies a quarter past sample c, pixel 2c + 2 three.
            const int left = (a0 * 3 + a1) * wy0 + (b0 * 3 + b1) * wy1;
            const int right = (a0 + a1 * 3) * wy0 + (b0 + b1 * 3) * wy1;
            put(2 * c + 1, left);
            put(2 * c + 2, right);
        }
    }
    GdiEndPixels(dc);
    return true;
}
