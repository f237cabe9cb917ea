// Regions and clipping (gdi_regions.cpp): an elliptic region has the
// ellipse's shape, and the clip holds for lines, pixels and text.
#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi_canvas.h"

namespace {

// Compares clipped drawing with what should remain visible. One test fills a canvas through an
// elliptic clip and matches it against a drawn ellipse; the other sends a line, a pixel and text
// through a rectangular clip. Both lift the clip before examining the whole canvas, since GetPixel
// gives CLR_INVALID outside it.
TEST(GdiRegions, EllipticClipRegionHasTheShapeOfTheEllipse) {
    Canvas drawn(30, 24), clipped(30, 24);
    // Pen and brush are both white, so outline and inside count as one shape.
    HGDIOBJ old_pen = SelectNewPen(drawn.dc, PS_SOLID, 0, kWhite);
    HGDIOBJ old_brush = SelectObject(drawn.dc, GetStockObject(WHITE_BRUSH));
    Ellipse(drawn.dc, 3, 2, 27, 21);
    SelectObject(drawn.dc, old_brush);
    DeleteSelectedPen(drawn.dc, old_pen);

    HRGN region = CreateEllipticRgn(3, 2, 27, 21);
    EXPECT_EQ(SelectClipRgn(clipped.dc, region), COMPLEXREGION);
    EXPECT_TRUE(DeleteObject(region));  // the DC keeps its own copy
    const RECT all{0, 0, 30, 24};
    FillRect(clipped.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(clipped.dc, 0, 0), CLR_INVALID);  // outside the clip
    SelectClipRgn(clipped.dc, nullptr);
    EXPECT_EQ(GetPixel(clipped.dc, 0, 0), kBlack);
    EXPECT_EQ(clipped.Cells(kWhite), drawn.Cells(kWhite)) << clipped.Picture(kWhite) << "\n"
                                                          << drawn.Picture(kWhite);
}

TEST(GdiRegions, ClipAppliesToLinesPixelsAndText) {
    Canvas canvas(40, 20);
    HRGN region = CreateRectRgn(10, 0, 20, 20);
    SelectClipRgn(canvas.dc, region);
    DeleteObject(region);
    HGDIOBJ old = SelectNewPen(canvas.dc, PS_SOLID, 0, kWhite);
    MoveTo(canvas.dc, 0, 5);
    LineTo(canvas.dc, 40, 5);
    DeleteSelectedPen(canvas.dc, old);
    EXPECT_EQ(SetPixel(canvas.dc, 5, 10, kWhite), CLR_INVALID);
    SetTextColor(canvas.dc, kWhite);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 8, "MMMMMMMM", 8);
    SelectClipRgn(canvas.dc, nullptr);
    const RECT ink = canvas.Ink();
    // The line alone reaches both clip edges, so wider ink would mean that something was drawn
    // past the clip.
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 20);
}

}  // namespace
