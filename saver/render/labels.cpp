// Legible labels: the board the layers hand their labels to when the
// LegibleLabels setting is on, and the writing of them, most important
// first, each one only where it covers nothing more important and stays
// inside the horizon circle.
#include "labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bodies.h"
#include "layers.h"
#include "map_colours.h"
#include "resource.h"

namespace {

constexpr double kRadiansPerTenthDegree = 0.0017453292519943296;  // pi / 1800
constexpr int kFullTurnTenths = 3600;
// A label stays this far inside the horizon circle's outline (pixels),
// and is moved along its baseline with this much more room, so that
// rounding its place to whole pixels cannot take it out again.
constexpr double kDiscMargin = 1.0;
constexpr double kRoundingRoom = 0.75;
// Side of the squares the board keeps its written labels in, pixels.
constexpr int kBucketSide = 64;

std::vector<Label> g_labels;  // this drawing's, in the order handed in

// A font of the board: cell height and character set, made when first
// asked for in one WriteLabels and deleted at its end.
struct BoardFont {
    int height;
    BYTE char_set;
    HFONT font;
};

HFONT BoardFontFor(std::vector<BoardFont> *fonts, int height, BYTE char_set) {
    for (const BoardFont &f : *fonts)
        if (f.height == height && f.char_set == char_set) return f.font;
    const char *face = char_set == SYMBOL_CHARSET ? LoadText(IDS_SYMBOL_FACE) : nullptr;
    HFONT font = CreateLabelFont(height, 0, char_set, face);
    fonts->push_back(BoardFont{height, char_set, font});
    return font;
}

// The box around the pixels an icon shows when drawn at (left, top): where
// it leaves neither of two backgrounds as it was. Empty (right <= left)
// for an icon that shows nothing.
RECT IconInkBox(HICON icon, int left, int top) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, kIconSide, kIconSide);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, kIconSide, kIconSide};
    bool shown[kIconSide][kIconSide] = {};
    for (COLORREF background : {RGB(255, 0, 255), RGB(0, 128, 0)}) {
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        DrawIcon(dc, 0, 0, icon);
        for (int y = 0; y < kIconSide; ++y)
            for (int x = 0; x < kIconSide; ++x)
                if (GetPixel(dc, x, y) != background) shown[y][x] = true;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    RECT box{kIconSide, kIconSide, 0, 0};
    for (int y = 0; y < kIconSide; ++y)
        for (int x = 0; x < kIconSide; ++x) {
            if (!shown[y][x]) continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    if (box.right <= box.left) return RECT{0, 0, 0, 0};
    return RECT{left + box.left, top + box.top, left + box.right, top + box.bottom};
}

LabelBox RectBox(const RECT &r) {
    return LabelBox{{double(r.left), double(r.right), double(r.right), double(r.left)},
                    {double(r.top), double(r.top), double(r.bottom), double(r.bottom)}};
}

// The bodies this drawing shows, as boxes no label may cover.
std::vector<LabelBox> BodyBoxes(int16_t mode) {
    std::vector<LabelBox> boxes;
    for (int i = 0; i < BODY_COUNT; ++i) {
        HICON icon;
        int left, top;
        if (!BodyIconPlace(i, mode, &icon, &left, &top)) continue;
        const RECT ink = IconInkBox(icon, left, top);
        if (ink.right > ink.left) boxes.push_back(RectBox(ink));
    }
    return boxes;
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

// The written labels, by the squares of the map they reach into.
struct Buckets {
    int left, top, across, down;
    std::vector<std::vector<int>> cells;
    Buckets(const RECT &r)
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
};

// Where a label is written, once measured and placed.
struct Placed {
    int x, y;  // its reference point, moved into the disc if it had to be
    LabelBox box;
    bool inside;   // inside the disc (else it is left out)
    bool written;  // it covers nothing written before it
};

}  // namespace

bool LegibleLabelsOn() { return g_settings.LegibleLabels != 0; }

int LegibleLabelHeight(int limit) {
    const int part = LabelHeight(limit);
    const int w = g_chart.circle_rect.right - g_chart.circle_rect.left;
    if (w <= kLegibleGrowthFrom) return part;
    return std::max(part, limit * w / kLegibleGrowthFrom);
}

int LegibleLabelOffset(int offset, int limit) {
    const int part = LabelHeight(limit);
    if (part <= 0) return offset;
    return static_cast<int>(
        std::lround(static_cast<double>(offset) * LegibleLabelHeight(limit) / part));
}

void BeginLabels() { g_labels.clear(); }

void AddLabel(const Label &label) { g_labels.push_back(label); }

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

void WriteLabels(int16_t mode, bool bodies_drawn) {
    HDC dc = g_chart.dc;
    const RECT &circle = g_chart.circle_rect;
    std::vector<BoardFont> fonts;
    HGDIOBJ old_font = nullptr;
    bool selected = false;

    // Measure every label in its font.
    std::vector<Placed> placed(g_labels.size());
    for (size_t i = 0; i < g_labels.size(); ++i) {
        const Label &l = g_labels[i];
        HGDIOBJ previous = SelectObject(dc, BoardFontFor(&fonts, l.height, l.char_set));
        if (!selected) {
            old_font = previous;
            selected = true;
        }
        SIZE size{};
        GetTextExtentPoint(dc, l.text.c_str(), static_cast<int>(l.text.size()), &size);
        TEXTMETRIC m{};
        GetTextMetrics(dc, &m);
        const int descent = m.tmHeight - m.tmAscent;
        Placed &p = placed[i];
        p = Placed{l.x, l.y,
                   LabelCell(l.x, l.y, l.align, l.escapement, size.cx, m.tmAscent, descent), true,
                   false};
        // Across the horizon circle: along the baseline into the disc.
        if (!LabelBoxInsideDisc(p.box, circle, kDiscMargin)) {
            const LabelBox unit = LabelCell(0, 0, TA_LEFT | TA_BASELINE, l.escapement, 1, 0, 0);
            const double ux = unit.x[1] - unit.x[0], uy = unit.y[1] - unit.y[0];
            const double cx = (circle.left + circle.right) / 2.0;
            const double cy = (circle.top + circle.bottom) / 2.0;
            const double radius =
                (circle.right - circle.left) / 2.0 - 1.0 - kDiscMargin - kRoundingRoom;
            double t = 0.0;
            p.inside = false;  // left out unless it can be moved in
            if (MoveIntoDisc(p.box, ux, uy, cx, cy, radius, &t)) {
                const int x = static_cast<int>(std::lround(l.x + t * ux));
                const int y = static_cast<int>(std::lround(l.y + t * uy));
                const LabelBox moved =
                    LabelCell(x, y, l.align, l.escapement, size.cx, m.tmAscent, descent);
                if (LabelBoxInsideDisc(moved, circle, kDiscMargin))
                    p = Placed{x, y, moved, true, false};
            }
        }
    }

    // Most important first; each is written only where it covers no body
    // and no label written before it.
    std::vector<size_t> order(g_labels.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [](size_t a, size_t b) { return g_labels[a].rank < g_labels[b].rank; });
    const std::vector<LabelBox> bodies = bodies_drawn ? BodyBoxes(mode) : std::vector<LabelBox>();
    Buckets buckets(circle);
    std::vector<size_t> seen(g_labels.size(), SIZE_MAX);
    for (size_t i : order) {
        Placed &p = placed[i];
        if (!p.inside) continue;
        bool free = true;
        for (const LabelBox &b : bodies)
            if (LabelBoxesOverlap(p.box, b)) free = false;
        buckets.Each(p.box, [&](size_t cell) {
            for (int other : buckets.cells[cell]) {
                if (!free || seen[static_cast<size_t>(other)] == i) continue;
                seen[static_cast<size_t>(other)] = i;
                if (LabelBoxesOverlap(p.box, placed[static_cast<size_t>(other)].box)) free = false;
            }
        });
        if (!free) continue;
        p.written = true;
        buckets.Each(p.box,
                     [&](size_t cell) { buckets.cells[cell].push_back(static_cast<int>(i)); });
    }

    // Write them in the layers' order, each in its layer's colour and font.
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < g_labels.size(); ++i) {
        if (!placed[i].written) continue;
        const Label &l = g_labels[i];
        SetTextColor(dc, l.colour);
        SetTextAlign(dc, l.align);
        HFONT turned = nullptr;
        if (l.escapement != 0) {
            const char *face = l.char_set == SYMBOL_CHARSET ? LoadText(IDS_SYMBOL_FACE) : nullptr;
            turned = CreateLabelFont(l.height, l.escapement, l.char_set, face);
            SelectObject(dc, turned);
        } else {
            SelectObject(dc, BoardFontFor(&fonts, l.height, l.char_set));
        }
        TextOut(dc, placed[i].x, placed[i].y, l.text.c_str(), static_cast<int>(l.text.size()));
        if (turned != nullptr) {
            SelectObject(dc, BoardFontFor(&fonts, l.height, l.char_set));
            DeleteObject(turned);
        }
    }
    if (selected) SelectObject(dc, old_font);
    for (const BoardFont &f : fonts) DeleteObject(f.font);
    g_labels.clear();
}

COLORREF FrameTextColour(COLORREF outline) {
    if (!LegibleLabelsOn()) return outline;
    switch (outline) {
    case kDeepTwilightColour: return kDeepTwilightTextColour;
    case kCivilTwilightColour: return kCivilTwilightTextColour;
    case kDayColour: return kDayTextColour;
    default: return outline;  // the night's grey reads at 5.3:1 already
    }
}
