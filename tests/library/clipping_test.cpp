// Clipping of lines at the edge of the map: both ends on, both off, one on
// with the edge found by bisection, and the crossing of right ascension 0.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "zenamath.h"

namespace {

constexpr int16_t kUnwritten = -999;

struct ClipResult {
    int16_t drawn;
    int16_t x1, y1, x2, y2;
    double dec1, ra1, dec2, ra2;
};

ClipResult Clip(double dec1, double ra1, double dec2, double ra2) {
    ClipResult r = {-1, kUnwritten, kUnwritten, kUnwritten, kUnwritten, NAN, NAN, NAN, NAN};
    r.drawn = CLIPR_XFORM(dec1, ra1, dec2, ra2, &r.x1, &r.y1, &r.x2, &r.y2, 0, &r.dec1, &r.ra1,
                          &r.dec2, &r.ra2);
    return r;
}

struct ClipCase {
    double centre_ra;
    double dec1, ra1, dec2, ra2;
    ClipResult want;
    const char *what;
};

TEST(Clipping, PiecesOnTheMapOfTheNorthernExample) {
    const ClipCase cases[] = {
        {100.0,
         kNorthLatitude,
         100.0,
         0.0,
         100.0,
         {1, 220, 220, 220, 308, kNorthLatitude, 100.0, 0.0, 100.0},
         "both ends on the map: drawn whole, coordinates unchanged"},
        {100.0,
         -60.0,
         100.0,
         -50.0,
         110.0,
         {0, kUnwritten, kUnwritten, kUnwritten, kUnwritten, -60.0, 100.0, -50.0, 110.0},
         "both ends below the horizon"},
        {100.0,
         -30.0,
         10.0,
         -30.0,
         190.0,
         {0, kUnwritten, kUnwritten, kUnwritten, kUnwritten, -30.0, 10.0, -30.0, 190.0},
         "both ends off though the middle of the line would be on the map"},
        {100.0,
         0.0,
         100.0,
         -60.0,
         100.0,
         {1, 220, 308, 220, 419, 0.0, 100.0, -42.1875, 100.0},
         "second end clipped after 7 halvings (60 * 45 / 2^7 = 42.1875)"},
        {100.0,
         -60.0,
         100.0,
         0.0,
         100.0,
         {1, 220, 419, 220, 308, -42.1875, 100.0, 0.0, 100.0},
         "first end clipped, the same line the other way"},
        {0.0,
         10.0,
         350.0,
         -70.0,
         10.0,
         {1, 239, 287, 212, 419, 10.0, 350.0, -42.1875, 3.046875},
         "across right ascension 0: 350 works as -10, 8 halvings (80 * 167 / 2^8)"},
        {0.0,
         -70.0,
         10.0,
         10.0,
         350.0,
         {1, 212, 419, 239, 287, -42.1875, 3.046875, 10.0, 350.0},
         "across right ascension 0 the other way: the second right ascension works as -10"},
    };
    for (const ClipCase &c : cases) {
        ASSERT_TRUE(SetUpSquareMap(kNorthLatitude, 1, c.centre_ra));
        const ClipResult got = Clip(c.dec1, c.ra1, c.dec2, c.ra2);
        const ClipResult &w = c.want;
        EXPECT_EQ(got.drawn, w.drawn) << c.what;
        EXPECT_EQ(got.x1, w.x1) << c.what;
        EXPECT_EQ(got.y1, w.y1) << c.what;
        EXPECT_EQ(got.x2, w.x2) << c.what;
        EXPECT_EQ(got.y2, w.y2) << c.what;
        // The bisection points are exact binary fractions of the line.
        EXPECT_EQ(got.dec1, w.dec1) << c.what;
        EXPECT_EQ(got.ra1, w.ra1) << c.what;
        EXPECT_EQ(got.dec2, w.dec2) << c.what;
        EXPECT_EQ(got.ra2, w.ra2) << c.what;
    }
}

TEST(Clipping, ClippedEndIsTheLastBisectionPointOnTheMap) {
    // Along a meridian, the edge lies between the clipped end and the next
    // point one tolerance further on.
    ASSERT_TRUE(SetUpSquareMap(kNorthLatitude, 1));
    const ClipResult got = Clip(10.0, 100.0, -80.0, 100.0);
    ASSERT_EQ(got.drawn, 1);
    int16_t x, y, visible = -1;
    XFORM(got.dec2, got.ra2, &x, &y, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(x, got.x2);
    EXPECT_EQ(y, got.y2);
    XFORM(got.dec2 - kExampleDegreesPerPixel, got.ra2, &x, &y, &visible);
    EXPECT_EQ(visible, 0);
}

TEST(Clipping, OutputsMayBeTheInputVariables) {
    ASSERT_TRUE(SetUpSquareMap(kNorthLatitude, 1, 0.0));
    double dec1 = 10.0, ra1 = 350.0, dec2 = -70.0, ra2 = 10.0;
    int16_t x1, y1, x2, y2;
    ASSERT_EQ(CLIPR_XFORM(dec1, ra1, dec2, ra2, &x1, &y1, &x2, &y2, 0, &dec1, &ra1, &dec2, &ra2),
              1);
    EXPECT_EQ(dec1, 10.0);
    EXPECT_EQ(ra1, 350.0);
    EXPECT_EQ(dec2, -42.1875);
    EXPECT_EQ(ra2, 3.046875);
}

TEST(Clipping, WithoutAStereographicMapNothingIsDrawn) {
    ProjectionRecord r = SquareMap(kNorthLatitude, 1);
    r.projection_kind = 3;
    ASSERT_EQ(INITXFORM(&r), 1);
    const ClipResult got = Clip(kNorthLatitude, 100.0, 0.0, 100.0);
    EXPECT_EQ(got.drawn, 0);
    EXPECT_EQ(got.x1, kUnwritten);
    EXPECT_EQ(got.y2, kUnwritten);
    EXPECT_EQ(got.dec2, 0.0);
}

TEST(Clipping, SpanThatCannotShrinkToTheToleranceStillEnds) {
    // A coordinate that is not a number never gets within the tolerance;
    // the visible end is handed back as both ends.
    ASSERT_TRUE(SetUpSquareMap(kNorthLatitude, 1));
    ClipResult got = Clip(kNorthLatitude, 100.0, NAN, 100.0);
    EXPECT_EQ(got.drawn, 1);
    EXPECT_EQ(got.x2, 220);
    EXPECT_EQ(got.y2, 220);
    EXPECT_EQ(got.dec2, kNorthLatitude);

    // A field so small that one pixel covers less than the spacing of
    // doubles near the centre's coordinates.
    ProjectionRecord tiny = SquareMap(kNorthLatitude, 1);
    tiny.field_radius = 1e-13;
    ASSERT_EQ(INITXFORM(&tiny), 1);
    ASSERT_LT(tiny.degrees_per_pixel, 1e-15);
    got = Clip(kNorthLatitude, 100.0, kNorthLatitude - 1.0, 100.0);
    EXPECT_EQ(got.drawn, 1);
    EXPECT_EQ(got.x1, 220);
    EXPECT_EQ(got.y1, 220);
    // acos resolves distances from the centre to about 1e-6 deg only.
    EXPECT_NEAR(got.dec2, kNorthLatitude, 1e-5);
}

}  // namespace
