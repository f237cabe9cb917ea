// Regions and clipping. A region is a set of whole pixels (a Cairo region
// of rectangles); the clip of a device context is a copy of one.
#include <cairo.h>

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
