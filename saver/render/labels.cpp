// The label board of the fine map: the labels the layers hand in, each
// placed at the first of its places that is inside the horizon circle and
// clear of what is more important, most important first, and written in
// the layers' order.
#include "labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fine_map.h"
#include "layers.h"
#include "resource.h"

namespace {

constexpr double kRadiansPerTenthDegree = 0.0017453292519943296;  // pi / 1800
constexpr int kFullTurnTenths = 3600;
// A label stays this far inside the horizon circle's outline (pixels),
// and is moved along its baseline with this much more room, so that
// rounding its place to whole pixels cannot take it out again.
constexpr double kDiscMargin = 1.0;
constexpr double kRoundingRoom = 0.75;
// Labels keep this far apart (pixels, on the map's scale), so that two
// of them never touch.
constexpr double kLabelGap = 1.0;
// Side of the squares the board keeps its written labels in, pixels.
constexpr int kBucketSide = 64;
// Beside an object: the second ring of places stands this many text
// heights farther out; the diagonal places lean in by this much.
constexpr double kFartherHeights = 0.6;
constexpr double kDiagonal = 0.7;
// A label's baseline beside an object stands this part of its height
// below the object's place, which centres the small letters on it.
constexpr double kBaselineDrop = 0.25;

std::vector<Label> g_labels;  // this drawing's, in the order handed in

struct Mark {
    double x, y, radius;
    bool hard;
};
std::vector<Mark> g_marks;

std::vector<LabelOutcome> g_outcomes;

// A font of the board: cell height and escapement, made when first asked
// for in one WriteLabels and deleted at its end.
struct BoardFont {
    int height;
    int escapement;
    HFONT font;
};

HFONT BoardFontFor(std::vector<BoardFont> *fonts, int height, int escapement) {
    for (const BoardFont &f : *fonts)
        if (f.height == height && f.escapement == escapement) return f.font;
    HFONT font = CreateLabelFont(height, escapement, ANSI_CHARSET, nullptr);
    fonts->push_back(BoardFont{height, escapement, font});
    return font;
}

LabelBox SquareBox(double x, double y, double radius) {
    return LabelBox{{x - radius, x + radius, x + radius, x - radius},
                    {y - radius, y - radius, y + radius, y + radius}};
}

// Whether a box meets a disc: its centre inside the box, or nearer than
// the radius to one of its sides.
bool BoxMeetsDisc(const LabelBox &b, double cx, double cy, double r) {
    bool inside = true;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const double ex = b.x[j] - b.x[i], ey = b.y[j] - b.y[i];
        const double length2 = ex * ex + ey * ey;
        const double t =
            length2 > 0 ? std::clamp(((cx - b.x[i]) * ex + (cy - b.y[i]) * ey) / length2, 0.0, 1.0)
                        : 0.0;
        if (std::hypot(cx - (b.x[i] + t * ex), cy - (b.y[i] + t * ey)) < r) return true;
        // The corners run clockwise on the screen: inside is on the right.
        if (ex * (cy - b.y[i]) - ey * (cx - b.x[i]) < 0) inside = false;
    }
    return inside;
}

// The box pushed out by pad on every side, along its own sides.
LabelBox Padded(const LabelBox &b, double pad) {
    const double along = std::hypot(b.x[1] - b.x[0], b.y[1] - b.y[0]);
    const double down = std::hypot(b.x[3] - b.x[0], b.y[3] - b.y[0]);
    const double ux = along > 0 ? (b.x[1] - b.x[0]) / along : 1.0;
    const double uy = along > 0 ? (b.y[1] - b.y[0]) / along : 0.0;
    const double vx = down > 0 ? (b.x[3] - b.x[0]) / down : -uy;
    const double vy = down > 0 ? (b.y[3] - b.y[0]) / down : ux;
    const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    LabelBox out;
    for (int i = 0; i < 4; ++i) {
        out.x[i] = b.x[i] + pad * (su[i] * ux + sv[i] * vx);
        out.y[i] = b.y[i] + pad * (su[i] * uy + sv[i] * vy);
    }
    return out;
}

// The move t along the baseline direction (ux, uy) that brings every
// corner of the box within `radius` of (cx, cy), the one nearest to no
// move; false when there is none.
bool MoveIntoDisc(const LabelBox &box, double ux, double uy, double cx, double cy, double radius,
                  double *t) {
    double low = -1e300, high = 1e300;
    for (int i = 0; i < 4; ++i) {
        const double px = box.x[i] - cx, py = box.y[i] - cy;
        const double b = ux * px + uy * py;
        const double c = px * px + py * py - radius * radius;
        const double discriminant = b * b - c;
        if (discriminant < 0.0) return false;
        const double root = std::sqrt(discriminant);
        low = std::max(low, -b - root);
        high = std::min(high, -b + root);
    }
    if (low > high) return false;
    *t = low > 0.0 ? low : high < 0.0 ? high : 0.0;
    return true;
}

// The written labels and the marks, by the squares of the map they reach
// into.
struct Buckets {
    int left, top, across, down;
    std::vector<std::vector<int>> cells;
    explicit Buckets(const RECT &r)
        : left(r.left),
          top(r.top),
          across((r.right - r.left) / kBucketSide + 1),
          down((r.bottom - r.top) / kBucketSide + 1),
          cells(static_cast<size_t>(across) * static_cast<size_t>(down)) {}
    template <typename Visit>
    void Each(const LabelBox &b, Visit visit) const {
        const double x0 = *std::min_element(b.x, b.x + 4), x1 = *std::max_element(b.x, b.x + 4);
        const double y0 = *std::min_element(b.y, b.y + 4), y1 = *std::max_element(b.y, b.y + 4);
        const int c0 =
            std::clamp(static_cast<int>(std::floor((x0 - left) / kBucketSide)), 0, across - 1);
        const int c1 =
            std::clamp(static_cast<int>(std::floor((x1 - left) / kBucketSide)), 0, across - 1);
        const int r0 =
            std::clamp(static_cast<int>(std::floor((y0 - top) / kBucketSide)), 0, down - 1);
        const int r1 =
            std::clamp(static_cast<int>(std::floor((y1 - top) / kBucketSide)), 0, down - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) visit(static_cast<size_t>(r) * across + c);
    }
    void Add(const LabelBox &b, int index) {
        Each(b, [&](size_t cell) { cells[cell].push_back(index); });
    }
};

// One place a label may take: its reference point and alignment, and the
// cell it fills there.
struct Place {
    int x, y;
    UINT align;
    LabelBox box;
};

// A label, measured: its text's width, ascent and descent.
struct Measured {
    int width, ascent, descent;
};

// The places of a label beside its object, in the map maker's order:
// right, left, above, below, upper right, upper left, lower right, lower
// left, then the same a little farther out.
std::vector<Place> PlacesBeside(const Label &l, const Measured &m) {
    std::vector<Place> places;
    const int height = m.ascent + m.descent;
    const int drop = static_cast<int>(std::lround(kBaselineDrop * height));
    for (int ring = 0; ring < 2; ++ring) {
        const double c = l.clear + ring * kFartherHeights * height;
        const int side = static_cast<int>(std::ceil(c));
        const int lean = static_cast<int>(std::ceil(c * kDiagonal));
        const int up = l.y - side - m.descent, down = l.y + side + m.ascent;
        const int up_lean = l.y - lean - m.descent, down_lean = l.y + lean + m.ascent;
        // (x of the text's left end, baseline)
        const int right[2] = {l.x + side, l.y + drop}, left[2] = {l.x - side - m.width, l.y + drop};
        const int order[8][2] = {
            {l.left_first ? left[0] : right[0], l.y + drop},
            {l.left_first ? right[0] : left[0], l.y + drop},
            {l.x - m.width / 2, up},
            {l.x - m.width / 2, down},
            {l.x + lean, up_lean},
            {l.x - lean - m.width, up_lean},
            {l.x + lean, down_lean},
            {l.x - lean - m.width, down_lean},
        };
        for (const auto &p : order)
            places.push_back(Place{
                p[0], p[1], TA_LEFT | TA_BASELINE,
                LabelCell(p[0], p[1], TA_LEFT | TA_BASELINE, 0, m.width, m.ascent, m.descent)});
    }
    return places;
}

// The places of a label on its point: there, then a little off it along
// and across its baseline; each one that crosses the horizon circle moved
// along its baseline into the disc.
std::vector<Place> PlacesOn(const Label &l, const Measured &m, const RECT &circle) {
    const double h = m.ascent + m.descent, w = m.width;
    // (along the baseline, down across it), in pixels
    const double offsets[][2] = {
        {0, 0},
        {0, -0.6 * h},
        {0, 0.6 * h},
        {-0.25 * w, 0},
        {0.25 * w, 0},
        {0, -1.2 * h},
        {0, 1.2 * h},
        {-0.25 * w, -0.6 * h},
        {0.25 * w, -0.6 * h},
        {-0.25 * w, 0.6 * h},
        {0.25 * w, 0.6 * h},
        {-0.5 * w, 0},
        {0.5 * w, 0},
        {0, -1.8 * h},
        {0, 1.8 * h},
    };
    const LabelBox unit = LabelCell(0, 0, TA_LEFT | TA_BASELINE, l.escapement, 1, 0, 0);
    const double ux = unit.x[1] - unit.x[0], uy = unit.y[1] - unit.y[0];
    const double vx = -uy, vy = ux;  // down the text
    const double cx = (circle.left + circle.right) / 2.0, cy = (circle.top + circle.bottom) / 2.0;
    const double radius = (circle.right - circle.left) / 2.0 - 1.0 - kDiscMargin - kRoundingRoom;
    std::vector<Place> places;
    for (const auto &o : offsets) {
        int x = static_cast<int>(std::lround(l.x + o[0] * ux + o[1] * vx));
        int y = static_cast<int>(std::lround(l.y + o[0] * uy + o[1] * vy));
        LabelBox box = LabelCell(x, y, l.align, l.escapement, m.width, m.ascent, m.descent);
        double t = 0.0;
        if (!LabelBoxInsideDisc(box, circle, kDiscMargin) &&
            MoveIntoDisc(box, ux, uy, cx, cy, radius, &t)) {
            x = static_cast<int>(std::lround(x + t * ux));
            y = static_cast<int>(std::lround(y + t * uy));
            box = LabelCell(x, y, l.align, l.escapement, m.width, m.ascent, m.descent);
        }
        places.push_back(Place{x, y, l.align, box});
    }
    return places;
}

// The text of what stands in the way, for the measurements.
std::string Blocker(int index) {
    if (index >= 0) return g_labels[static_cast<size_t>(index)].text;
    return g_marks[static_cast<size_t>(-index - 1)].hard ? "a body" : "a star or a symbol";
}

}  // namespace

std::string LabelText(const char *text, bool greek) {
    constexpr int kLongestText = 80;  // bytes of a layer's text (a database line)
    char utf8[3 * kLongestText + 1];
    TextToUtf8(greek ? SYMBOL_CHARSET : ANSI_CHARSET, text, -1, utf8, sizeof utf8);
    return utf8;
}

void BeginLabels() {
    g_labels.clear();
    g_marks.clear();
}

void AddLabel(const Label &label) { g_labels.push_back(label); }

void AddLabelMark(double x, double y, double radius, bool hard) {
    g_marks.push_back(Mark{x, y, radius, hard});
}

const std::vector<LabelOutcome> &LastLabelOutcomes() { return g_outcomes; }

LabelBox LabelCell(int x, int y, UINT align, int escapement, int width, int ascent, int descent) {
    int dx = 0;
    switch (align & TA_CENTER) {
    case TA_RIGHT: dx = -width; break;
    case TA_CENTER: dx = -(width / 2); break;
    default: break;
    }
    int top = 0;
    switch (align & TA_BASELINE) {
    case TA_BOTTOM: top = -(ascent + descent); break;
    case TA_BASELINE: top = -ascent; break;
    default: break;
    }
    // The text's frame turns about its reference point, counter-clockwise
    // on the screen; an escapement of whole turns leaves it upright.
    double ux = 1.0, uy = 0.0;  // along the baseline
    if (escapement % kFullTurnTenths != 0) {
        const double e = escapement * kRadiansPerTenthDegree;
        ux = std::cos(e);
        uy = -std::sin(e);
    }
    const double dxs[4] = {double(dx), double(dx + width), double(dx + width), double(dx)};
    const double dys[4] = {double(top), double(top), double(top + ascent + descent),
                           double(top + ascent + descent)};
    LabelBox box;
    for (int i = 0; i < 4; ++i) {
        // Down the text is (-uy, ux): a quarter turn clockwise from along it.
        box.x[i] = x + dxs[i] * ux - dys[i] * uy;
        box.y[i] = y + dxs[i] * uy + dys[i] * ux;
    }
    return box;
}

bool LabelBoxesOverlap(const LabelBox &a, const LabelBox &b) {
    // Two convex boxes overlap unless the sides of one of them separate
    // them: the projections on some side's normal leave a gap (or touch).
    constexpr double kTouch = 1e-6;
    for (const LabelBox *box : {&a, &b}) {
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const double nx = box->y[j] - box->y[i], ny = box->x[i] - box->x[j];
            double a0 = 1e300, a1 = -1e300, b0 = 1e300, b1 = -1e300;
            for (int k = 0; k < 4; ++k) {
                const double pa = a.x[k] * nx + a.y[k] * ny, pb = b.x[k] * nx + b.y[k] * ny;
                a0 = std::min(a0, pa);
                a1 = std::max(a1, pa);
                b0 = std::min(b0, pb);
                b1 = std::max(b1, pb);
            }
            const double length = std::hypot(nx, ny);
            if (length == 0.0) continue;
            if (a1 <= b0 + kTouch * length || b1 <= a0 + kTouch * length) return false;
        }
    }
    return true;
}

bool LabelBoxInsideDisc(const LabelBox &box, const RECT &r, double margin) {
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double radius = (r.right - r.left) / 2.0 - 1.0 - margin;  // inside the outline
    for (int i = 0; i < 4; ++i)
        if (std::hypot(box.x[i] - cx, box.y[i] - cy) > radius) return false;
    return true;
}

void WriteLabels() {
    HDC dc = g_chart.dc;
    const RECT &circle = g_chart.circle_rect;
    std::vector<BoardFont> fonts;
    HGDIOBJ old_font = nullptr;
    bool selected = false;
    auto use_font = [&](int height, int escapement) {
        HGDIOBJ previous = SelectObject(dc, BoardFontFor(&fonts, height, escapement));
        if (!selected) {
            old_font = previous;
            selected = true;
        }
    };

    // Measure every label in its font, and find its places.
    std::vector<std::vector<Place>> places(g_labels.size());
    for (size_t i = 0; i < g_labels.size(); ++i) {
        const Label &l = g_labels[i];
        use_font(l.height, 0);
        SIZE size{};
        if (l.width <= 0)
            GetTextExtentUtf8(dc, l.text.c_str(), static_cast<int>(l.text.size()), &size);
        int ascent = 0, descent = 0;
        GetTextCell(dc, &ascent, &descent);
        const Measured m{l.width > 0 ? l.width : static_cast<int>(size.cx), ascent, descent};
        places[i] = l.placing == LABEL_BESIDE ? PlacesBeside(l, m) : PlacesOn(l, m, circle);
    }

    // Most important first; each takes its first place inside the disc
    // that covers no label written before it and no body, and, when it
    // can, no star and no symbol.
    std::vector<size_t> order(g_labels.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) {
        const Label &la = g_labels[a], &lb = g_labels[b];
        return la.rank != lb.rank ? la.rank < lb.rank : la.order < lb.order;
    });
    const double gap = kLabelGap * std::max(1.0, FineScale());
    Buckets written(circle), marks(circle);
    std::vector<LabelBox> mark_boxes;
    for (size_t m = 0; m < g_marks.size(); ++m) {
        mark_boxes.push_back(SquareBox(g_marks[m].x, g_marks[m].y, g_marks[m].radius));
        marks.Add(mark_boxes.back(), static_cast<int>(m));
    }
    std::vector<LabelBox> boxes(g_labels.size());  // as written, padded
    std::vector<int> chosen(g_labels.size(), -1);
    g_outcomes.assign(g_labels.size(), LabelOutcome{});
    std::vector<size_t> seen(std::max(g_labels.size(), g_marks.size()), SIZE_MAX);
    size_t visit = 0;
    // What covers the box: a written label's index, or -(mark + 1); or
    // INT32_MAX for nothing.
    auto covered_by = [&](const LabelBox &box, bool soft_too) {
        const LabelBox padded = Padded(box, gap);
        int by = INT32_MAX;
        ++visit;
        written.Each(padded, [&](size_t cell) {
            for (int other : written.cells[cell]) {
                if (by != INT32_MAX || seen[static_cast<size_t>(other)] == visit) continue;
                seen[static_cast<size_t>(other)] = visit;
                if (LabelBoxesOverlap(padded, boxes[static_cast<size_t>(other)])) by = other;
            }
        });
        if (by != INT32_MAX) return by;
        ++visit;
        marks.Each(box, [&](size_t cell) {
            for (int m : marks.cells[cell]) {
                if (by != INT32_MAX || seen[static_cast<size_t>(m)] == visit) continue;
                seen[static_cast<size_t>(m)] = visit;
                const Mark &mark = g_marks[static_cast<size_t>(m)];
                if (!mark.hard && !soft_too) continue;
                if (BoxMeetsDisc(box, mark.x, mark.y, mark.radius)) by = -m - 1;
            }
        });
        return by;
    };
    for (size_t i : order) {
        LabelOutcome &o = g_outcomes[i];
        o.text = g_labels[i].text;
        o.rank = g_labels[i].rank;
        const std::vector<Place> &p = places[i];
        bool any_inside = false;
        int first_blocker = INT32_MAX;
        for (int pass = 0; pass < 2 && chosen[i] < 0; ++pass) {
            for (size_t k = 0; k < p.size(); ++k) {
                if (!LabelBoxInsideDisc(p[k].box, circle, kDiscMargin)) continue;
                any_inside = true;
                const int by = covered_by(p[k].box, pass == 0);
                if (by == INT32_MAX) {
                    chosen[i] = static_cast<int>(k);
                    o.written = true;
                    o.place = static_cast<int>(k);
                    o.on_a_mark = pass == 1;
                    break;
                }
                if (first_blocker == INT32_MAX && pass == 1) first_blocker = by;
            }
        }
        // Every place taken: one of them freed by moving the label in the
        // way (never a body) to another place of its own, if it has one.
        for (size_t k = 0; k < p.size() && chosen[i] < 0; ++k) {
            if (!LabelBoxInsideDisc(p[k].box, circle, kDiscMargin)) continue;
            const int by = covered_by(p[k].box, false);
            if (by < 0 || by == INT32_MAX) continue;
            const size_t b = static_cast<size_t>(by);
            const LabelBox kept = boxes[b];
            boxes[b] = LabelBox{{-1e9, -1e9, -1e9, -1e9}, {-1e9, -1e9, -1e9, -1e9}};
            if (covered_by(p[k].box, false) != INT32_MAX) {
                boxes[b] = kept;
                continue;
            }
            // The other label's places, free of everything and of this place.
            const LabelBox here = Padded(p[k].box, gap);
            for (int pass = 0; pass < 2 && chosen[i] < 0; ++pass)
                for (size_t q = 0; q < places[b].size(); ++q) {
                    const LabelBox &there = places[b][q].box;
                    if (static_cast<int>(q) == chosen[b] ||
                        !LabelBoxInsideDisc(there, circle, kDiscMargin) ||
                        LabelBoxesOverlap(here, there) || covered_by(there, pass == 0) != INT32_MAX)
                        continue;
                    chosen[b] = static_cast<int>(q);
                    boxes[b] = there;
                    written.Add(there, static_cast<int>(b));
                    g_outcomes[b].place = static_cast<int>(q);
                    chosen[i] = static_cast<int>(k);
                    o.written = true;
                    o.place = static_cast<int>(k);
                    o.on_a_mark = covered_by(p[k].box, true) != INT32_MAX;
                    break;
                }
            if (chosen[i] < 0) boxes[b] = kept;
        }
        if (chosen[i] < 0) {
            o.why = !any_inside ? "outside the circle" : "covered by " + Blocker(first_blocker);
            continue;
        }
        boxes[i] = Padded(p[static_cast<size_t>(chosen[i])].box, 0.0);
        written.Add(boxes[i], static_cast<int>(i));
    }

    // Write them in the layers' order, each in its layer's colour and font.
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < g_labels.size(); ++i) {
        if (chosen[i] < 0) continue;
        const Label &l = g_labels[i];
        const Place &p = places[i][static_cast<size_t>(chosen[i])];
        SetTextColor(dc, l.colour);
        SetTextAlign(dc, p.align);
        use_font(l.height, l.escapement);
        TextOutUtf8(dc, p.x, p.y, l.text.c_str(), static_cast<int>(l.text.size()));
    }
    if (selected) SelectObject(dc, old_font);
    for (const BoardFont &f : fonts) DeleteObject(f.font);
    g_labels.clear();
    g_marks.clear();
}
