// The place notice: under the local caption at the left, in the code page
// of the program's texts, on two lines when it is wider than half the
// square, and nothing at all for no notice.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi_canvas.h"
#include "gdi_record.h"
#include "place_notice.h"

namespace {

std::vector<GdiRecord> Draw(HDC dc, const RECT &square, const char *text) {
    GdiRecordDC(dc, true);
    GdiClearRecords();
    DrawPlaceNotice(dc, &square, text, RGB(255, 0, 0));
    std::vector<GdiRecord> drawn;
    for (const GdiRecord &r : GdiRecords())
        if (r.op == GdiOp::DrawText) drawn.push_back(r);
    GdiRecordDC(dc, false);
    return drawn;
}

TEST(PlaceNotice, OneLineUnderTheCaptionOrTwoWhenItIsWide) {
    Canvas canvas(2000, 1000);
    TEXTMETRIC metrics;
    GetTextMetrics(canvas.dc, &metrics);
    const char *notice =
        "Place \"K\xC3\xB6ln \xE2\x86\x92 x\" not found: showing 47\xC2\xB0"
        "40'N 122\xC2\xB0"
        "7'W";
    std::vector<GdiRecord> drawn = Draw(canvas.dc, RECT{10, 20, 1010, 1020}, notice);
    ASSERT_EQ(drawn.size(), 1u);
    // The arrow has no byte in the code page: '?'.
    EXPECT_EQ(drawn[0].text,
              "Place \"K\xF6ln ? x\" not found: showing 47\xB0"
              "40'N 122\xB0"
              "7'W");
    EXPECT_EQ(drawn[0].rect.left, 10);
    EXPECT_EQ(drawn[0].rect.top, 20 + metrics.tmHeight);
    EXPECT_EQ(drawn[0].colour, RGB(255, 0, 0));

    drawn = Draw(canvas.dc, RECT{0, 0, 300, 300}, notice);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Place \"K\xF6ln ? x\" not found:");
    EXPECT_EQ(drawn[1].text,
              "showing 47\xB0"
              "40'N 122\xB0"
              "7'W");
    EXPECT_EQ(drawn[1].rect.top, 2 * metrics.tmHeight);

    EXPECT_TRUE(Draw(canvas.dc, RECT{0, 0, 300, 300}, "").empty());
    EXPECT_TRUE(Draw(canvas.dc, RECT{0, 0, 300, 300}, nullptr).empty());
}

}  // namespace
