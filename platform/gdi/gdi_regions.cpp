// Regions and clipping. A region is a set of whole pixels (a Cairo region
// of rectangles); the clip of a device context is a copy of one. Text
// clips itself to the few boxes of the clip near its cell.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "gdi_internal.h"
#include "gdi_private.h"

namespace {

int RegionKind(const cairo_region_t *region) {
    if (cairo_region_is_empty(region)) return NULLREGION;
    return cairo_region_num_rectangles(region) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Keeps borderline pixel centres inside, so that exact boxes stay symmetric.
constexpr double kEdgeSlack = 1e-9;

}  // namespace

EllipseRows GdiEllipseRows(int left, int top, int right, int bottom) {
    EllipseRows rows;
    rows.top = top;
    if (right <= left || bottom <= top) return rows;
    // The ellipse inscribed in the box's outer edges; a pixel is inside when
    // its centre is.
    const double cx = (static_cast<double>(left) + right) / 2.0;
    const double cy = (static_cast<double>(top) + bottom) / 2.0;
    const double rx = (static_cast<double>(right) - left) / 2.0;
    const double ry = (static_cast<double>(bottom) - top) / 2.0;
    for (int y = top; y < bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double q = 1.0 - dy * dy;
        const double hx = q > 0.0 ? rx * std::sqrt(q) + kEdgeSlack : -1.0;
        rows.first.push_back(static_cast<int>(std::ceil(cx - 0.5 - hx)));
        rows.last.push_back(static_cast<int>(std::floor(cx - 0.5 + hx)));
    }
    return rows;
}

namespace {

// A region's rectangle within drawable coordinates, corners in order.
void ClampAndOrder(int *left, int *top, int *right, int *bottom) {
    *left = GdiClampCoord(*left);
    *top = GdiClampCoord(*top);
    *right = GdiClampCoord(*right);
    *bottom = GdiClampCoord(*bottom);
    if (*right < *left) std::swap(*left, *right);
    if (*bottom < *top) std::swap(*top, *bottom);
}

}  // namespace

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    ClampAndOrder(&left, &top, &right, &bottom);
    return GdiWithoutThrow(static_cast<HRGN>(nullptr), [=]() -> HRGN {
        const EllipseRows rows = GdiEllipseRows(left, top, right, bottom);
        // One rectangle a row, made into a region at once (a union a row
        // would go over every rectangle made so far each time).
        std::vector<cairo_rectangle_int_t> rects;
        rects.reserve(rows.first.size());
        for (size_t i = 0; i < rows.first.size(); ++i) {
            if (rows.last[i] < rows.first[i]) continue;
            rects.push_back(cairo_rectangle_int_t{rows.first[i], rows.top + static_cast<int>(i),
                                                  rows.last[i] - rows.first[i] + 1, 1});
        }
        cairo_region_t *region = rects.empty() ? cairo_region_create()
                                               : cairo_region_create_rectangles(
                                                     rects.data(), static_cast<int>(rects.size()));
        HRGN made = GdiNewRegionObject(region);
        if (made != nullptr) {
            made->region_ellipse = true;
            made->ellipse_box = RECT{left, top, right, bottom};
        }
        return made;
    });
}

HRGN CreateEllipticRgnIndirect(const RECT *rect) {
    if (!rect) return nullptr;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    ClampAndOrder(&left, &top, &right, &bottom);
    const cairo_rectangle_int_t r{left, top, right - left, bottom - top};
    return GdiNewRegionObject(cairo_region_create_rectangle(&r));
}

int SelectClipRgn(HDC dc, HRGN region) {
    if (!GdiIsDC(dc)) return ERROR;
    if (region && (!GdiIsObject(region) || region->kind != GdiKind::Region)) return ERROR;
    GdiFlushSmoothLines(dc);
    if (dc->clip) cairo_region_destroy(dc->clip);
    dc->clip = region ? cairo_region_copy(region->region) : nullptr;
    dc->clip_ellipse = region != nullptr && region->region_ellipse;
    if (dc->clip_ellipse) dc->clip_ellipse_box = region->ellipse_box;
    if (dc->clip != nullptr && cairo_region_status(dc->clip) != CAIRO_STATUS_SUCCESS) {
        // No memory for the copy: the clip is not changed to it, and the
        // call fails.
        GdiNoteOutOfMemory();
        cairo_region_destroy(dc->clip);
        dc->clip = nullptr;
        dc->clip_ellipse = false;
        dc->clip_mask_valid = false;
        dc->clip_boxes_valid = false;
        GdiApplyClip(dc);
        return ERROR;
    }
    dc->clip_mask_valid = false;
    dc->clip_boxes_valid = false;
    GdiApplyClip(dc);
    const int kind = dc->clip ? RegionKind(dc->clip) : SIMPLEREGION;
    if (GdiRecordingOn(dc)) {
        GdiRecord r;
        r.op = GdiOp::SelectClipRgn;
        r.flags = static_cast<UINT>(kind);
        r.clip_removed = dc->clip == nullptr;
        if (dc->clip) {
            cairo_rectangle_int_t box;
            cairo_region_get_extents(dc->clip, &box);
            r.rect = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
        }
        GdiRecordAdd(dc, r);
    }
    return kind;
}

// ---- Clipping near a text ---------------------------------------------------

void GdiNearTextBox(const cairo_matrix_t &to_device, double left, double top, double width,
                    double height, double margin, double *x0, double *y0, double *x1, double *y1) {
    const double xs[2] = {left - margin, left + width + margin};
    const double ys[2] = {top - margin, top + height + margin};
    *x0 = *y0 = HUGE_VAL;
    *x1 = *y1 = -HUGE_VAL;
    for (double lx : xs)
        for (double ly : ys) {
            double px = lx, py = ly;
            cairo_matrix_transform_point(&to_device, &px, &py);
            *x0 = std::min(*x0, px);
            *y0 = std::min(*y0, py);
            *x1 = std::max(*x1, px);
            *y1 = std::max(*y1, py);
        }
}

bool GdiClipToRegionNearText(HDC dc, cairo_t *cr, const cairo_matrix_t &to_device, double left,
                             double top, double width, double height, double margin) {
    if (!dc->clip) return true;
    // On a page of vectors the clip is a path once, not pixels.
    if (dc->vector) return GdiClipToDC(dc, cr);
    double x0, y0, x1, y1;
    GdiNearTextBox(to_device, left, top, width, height, margin, &x0, &y0, &x1, &y1);
    // The rectangle in whole pixels, then within the region's extents
    // (inside: the rectangle lies wholly within them).
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(dc->clip, &extents);
    const bool inside = std::floor(x0) >= extents.x && std::floor(y0) >= extents.y &&
                        std::ceil(x1) <= static_cast<double>(extents.x) + extents.width &&
                        std::ceil(y1) <= static_cast<double>(extents.y) + extents.height;
    x0 = std::max(std::floor(x0), static_cast<double>(extents.x));
    y0 = std::max(std::floor(y0), static_cast<double>(extents.y));
    x1 = std::min(std::ceil(x1), static_cast<double>(extents.x) + extents.width);
    y1 = std::min(std::ceil(y1), static_cast<double>(extents.y) + extents.height);
    if (!(x1 > x0 && y1 > y0)) return false;
    const int left_edge = static_cast<int>(x0), right_edge = static_cast<int>(x1);
    const int top_edge = static_cast<int>(y0), bottom_edge = static_cast<int>(y1);
    // The region's boxes are in bands from the top: the first that reaches
    // below the top edge, found by halving, then on to the bottom edge.
    if (!dc->clip_boxes_valid) {
        const int n = cairo_region_num_rectangles(dc->clip);
        dc->clip_boxes.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) cairo_region_get_rectangle(dc->clip, i, &dc->clip_boxes[i]);
        dc->clip_boxes_valid = true;
    }
    const std::vector<cairo_rectangle_int_t> &box = dc->clip_boxes;
    const int count = static_cast<int>(box.size());
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const cairo_rectangle_int_t &r = box[mid];
        if (r.y + r.height <= top_edge)
            lo = mid + 1;
        else
            hi = mid;
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    // Boxes cut to the edges; one under another with the same columns
    // (a disc's rows inside the cut) are joined into one.
    int boxes = 0;
    cairo_rectangle_int_t open{0, 0, 0, 0};
    auto close = [&]() {
        if (open.width > 0) cairo_rectangle(cr, open.x, open.y, open.width, open.height);
    };
    for (int i = lo; i < count; ++i) {
        const cairo_rectangle_int_t &r = box[i];
        if (r.y >= bottom_edge) break;
        const int bx0 = std::max(r.x, left_edge), bx1 = std::min(r.x + r.width, right_edge);
        const int by0 = std::max(r.y, top_edge), by1 = std::min(r.y + r.height, bottom_edge);
        if (bx1 <= bx0 || by1 <= by0) continue;
        ++boxes;
        if (open.width > 0 && open.x == bx0 && open.width == bx1 - bx0 &&
            open.y + open.height == by0) {
            open.height += by1 - by0;
            continue;
        }
        close();
        open = cairo_rectangle_int_t{bx0, by0, bx1 - bx0, by1 - by0};
    }
    // A cut that is one box, the whole rectangle, clips nothing the text
    // can touch: no clip at all draws the same pixels.
    const bool whole = inside && boxes > 0 && open.x == left_edge && open.y == top_edge &&
                       open.x + open.width == right_edge && open.y + open.height == bottom_edge;
    if (!whole) {
        close();
        cairo_clip(cr);
    }
    cairo_set_matrix(cr, &matrix);
    return boxes > 0;
}
