// The stereographic map: set-up, refusals, and the pixels of known points.
#include <cstdint>

#include <gtest/gtest.h>

#include "constants.h"
#include "map_fixture.h"
#include "projection_state.h"
#include "zenamath.h"

namespace {

// Exercises the stereographic map through its two steps: INITXFORM turns a record into the shared
// g_projection state, and XFORM uses that state to turn declination and right ascension into a
// pixel. The state outlives a call and a test, so a map has to be set up before XFORM is used. A
// refused record changes just the kind in that state, and a kind other than 2 makes XFORM write
// nothing. The last tests cover pixels too large for sixteen bits.
TEST(Projection, SetUpDerivesCentreScaleAndPixelAngle) {
    ProjectionRecord r = SquareMap(kNorthLatitude, 1);
    ASSERT_EQ(INITXFORM(&r), 1);
    // A reference, not a copy, so the checks after the second INITXFORM see the new state.
    const zenamath::ProjectionState &s = zenamath::g_projection;
    EXPECT_EQ(s.kind, 2);
    EXPECT_EQ(s.centre_x, 220);
    EXPECT_EQ(s.centre_y, 220);
    // For this field radius the scale is a quarter of the smaller side: 400 / 4 here and 301 / 4 =
    // 75.25 for the second record.
    EXPECT_NEAR(s.scale, 100.0, 1e-9);
    EXPECT_NEAR(r.degrees_per_pixel, kExampleDegreesPerPixel, 1e-10);
    EXPECT_EQ(s.degrees_per_pixel, r.degrees_per_pixel);
    EXPECT_EQ(s.x_sign, 1.0);
    EXPECT_EQ(s.y_sign, -1.0);
    // The stored radian factor is truncated, so 90 deg is not quite pi / 2.
    EXPECT_EQ(s.field_radius_rad, 90.0 * 0.0174532925199);
    // One pixel less than half of the 400-pixel side.
    EXPECT_EQ(s.disc_radius, 199.0);

    ProjectionRecord turned = SquareMap(kSouthLatitude, 0);
    turned.width = 301;  // odd sizes: halves truncate, the smaller side scales
    turned.left = -5;
    ASSERT_EQ(INITXFORM(&turned), 1);
    // 301 / 2 truncates to 150, and the left edge of -5 is added to it.
    EXPECT_EQ(s.centre_x, -5 + 150);
    EXPECT_EQ(s.centre_y, 220);
    EXPECT_EQ(s.x_sign, -1.0);
    EXPECT_EQ(s.y_sign, 1.0);
    EXPECT_NEAR(s.scale, 301.0 / 4.0, 1e-9);
}

struct PixelCase {
    double dec, ra;
    int16_t x, y;
    const char *what;
};

// Expects visible points on the map set up by the latest successful INITXFORM; the caller must
// have made that call.
void ExpectPixels(const PixelCase *cases, int count) {
    for (int i = 0; i < count; ++i) {
        const PixelCase &c = cases[i];
        int16_t x = -1, y = -1, visible = -1;
        XFORM(c.dec, c.ra, &x, &y, &visible);
        EXPECT_EQ(visible, 1) << c.what;
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// Distance from the centre follows 2 * scale * tan(z / 2), with z the angle from the zenith and
// scale 100. The equator lands about 88 pixels below the centre and the pole about 77 above, and a
// point 90 degrees away would lie 200 out, at the edge of the square.
TEST(Projection, NorthernMapHasNorthUpAndEastLeft) {
    ProjectionRecord r = SquareMap(kNorthLatitude, 1);
    ASSERT_EQ(INITXFORM(&r), 1);
    const PixelCase cases[] = {
        {kNorthLatitude, 100.0, 220, 220, "zenith"},
        {0.0, 100.0, 220, 308, "equator on the meridian, due south"},
        {90.0, 0.0, 220, 143, "north celestial pole"},
        {kNorthLatitude, 130.0, 185, 213, "30 deg east of the meridian: left and up"},
        {kNorthLatitude, 460.0, 220, 220, "right ascension beyond 360 is taken as it is"},
    };
    ExpectPixels(cases, sizeof cases / sizeof cases[0]);
}

// Both axis signs are reversed against the northern map, so a larger right ascension moves a point
// right instead of left.
TEST(Projection, SouthernMapIsTurnedThroughHalfATurn) {
    ProjectionRecord r = SquareMap(kSouthLatitude, 0);
    ASSERT_EQ(INITXFORM(&r), 1);
    const PixelCase cases[] = {
        {kSouthLatitude, 100.0, 220, 220, "zenith"},
        {0.0, 100.0, 220, 279, "equator on the meridian: north is below the centre"},
        {kSouthLatitude, 130.0, 264, 214, "east is right of the centre"},
    };
    ExpectPixels(cases, sizeof cases / sizeof cases[0]);
}

TEST(Projection, PositionOffTheMapLeavesThePixelAlone) {
    ProjectionRecord r = SquareMap(kNorthLatitude, 1);
    ASSERT_EQ(INITXFORM(&r), 1);
    // clang-format off
    const double hidden[][2] = {
        {-42.4,           100.0},
        {-90.0,           0.0},
        {-kNorthLatitude, 280.0},
    };
    // clang-format on
    for (const auto &p : hidden) {
        // Arbitrary values that differ from the expected results, so an unwanted write shows. The
        // visible flag, unlike the pixel, must be written as 0.
        int16_t x = 1234, y = -4321, visible = 7;
        XFORM(p[0], p[1], &x, &y, &visible);
        EXPECT_EQ(visible, 0) << p[0] << " " << p[1];
        EXPECT_EQ(x, 1234);
        EXPECT_EQ(y, -4321);
    }
}

TEST(Projection, RefusedRecordKeepsThePreviousMapButTakesTheKind) {
    struct Refusal {
        double field_radius;
        int16_t height;
        const char *what;
    };
    const Refusal refusals[] = {
        {0.0, 400, "field radius 0"},
        {-5.0, 400, "negative field radius"},
        {90.0, 0, "height 0"},
    };
    for (const Refusal &c : refusals) {
        ProjectionRecord good = SquareMap(kNorthLatitude, 1);
        // Needed on each pass, because the previous one ended with kind 3 in the shared state and
        // XFORM would stay silent.
        ASSERT_EQ(INITXFORM(&good), 1);
        // Differs from the good map in latitude, orientation and central right ascension, so a
        // partly applied record would move the pixel checked below.
        ProjectionRecord bad = SquareMap(kSouthLatitude, 0, 10.0);
        bad.field_radius = c.field_radius;
        bad.height = c.height;
        bad.degrees_per_pixel = -1.0;
        EXPECT_EQ(INITXFORM(&bad), 0) << c.what;
        // The angle per pixel is written back just when the record is accepted, so the marker -1
        // survives.
        EXPECT_EQ(bad.degrees_per_pixel, -1.0) << c.what;
        // Same kind, so the northern map still projects as before.
        const PixelCase north[] = {{0.0, 100.0, 220, 308, c.what}};
        ExpectPixels(north, 1);

        bad.projection_kind = 3;
        EXPECT_EQ(INITXFORM(&bad), 0) << c.what;
        int16_t x = 11, y = 12, visible = 13;
        XFORM(0.0, 100.0, &x, &y, &visible);
        EXPECT_EQ(visible, 13) << c.what << ": a refused kind 3 still silences XFORM";
    }
}

// INITXFORM accepts these kinds and derives the angle per pixel as usual. XFORM then leaves even
// the visible flag alone, unlike for a hidden point, where it is set to 0.
TEST(Projection, KindOtherThanStereographicWritesNothing) {
    for (int16_t kind : {int16_t{0}, int16_t{1}, int16_t{3}, int16_t{4}}) {
        ProjectionRecord r = SquareMap(kNorthLatitude, 1);
        r.projection_kind = kind;
        EXPECT_EQ(INITXFORM(&r), 1);
        EXPECT_NEAR(r.degrees_per_pixel, kExampleDegreesPerPixel, 1e-10);
        int16_t x = 11, y = 12, visible = 13;
        XFORM(kNorthLatitude, 100.0, &x, &y, &visible);
        EXPECT_EQ(x, 11) << kind;
        EXPECT_EQ(y, 12) << kind;
        EXPECT_EQ(visible, 13) << kind;
    }
}

TEST(Projection, PixelsKeepTheLowSixteenBitsOfTheTruncatedValue) {
    using zenamath::truncate_int16;
    EXPECT_EQ(truncate_int16(219.99), 219);
    EXPECT_EQ(truncate_int16(-0.99), 0);
    EXPECT_EQ(truncate_int16(-3.5), -3);
    EXPECT_EQ(truncate_int16(32767.9), 32767);
    EXPECT_EQ(truncate_int16(32768.0), -32768);
    EXPECT_EQ(truncate_int16(65536.0 + 12.7), 12);
    EXPECT_EQ(truncate_int16(-65536.0 - 12.7), -12);
    // The eightfold 2^32 has no low sixteen bits, so 70000 alone counts and gives 70000 - 65536 =
    // 4464.
    EXPECT_EQ(truncate_int16(4294967296.0 * 8.0 + 70000.5), 70000 - 65536);
    EXPECT_EQ(truncate_int16(-4294967296.0 * 8.0 - 5.5), -5);
    EXPECT_EQ(truncate_int16(1e300), 0);  // a multiple of 2^16
}

TEST(Projection, WideFieldNearTheAntipodeGivesFarPixelsWithoutFault) {
    // A field radius close to 180 deg puts points near the antipode far off
    // the screen; the pixels wrap to 16 bits instead of faulting.
    ProjectionRecord r = SquareMap(0.0, 1, 0.0);
    r.field_radius = 180.0;
    ASSERT_EQ(INITXFORM(&r), 1);
    for (double ra : {179.99, 179.9999, 179.99999}) {  // pixels near 1e6, 1e8, beyond 2^31
        int16_t x = 0, y = 0, visible = 0;
        XFORM(0.0, ra, &x, &y, &visible);
        EXPECT_EQ(visible, 1) << ra;
        // Centre and points are on the equator, so the row stays at the centre while the column
        // grows without limit toward 180 degrees.
        EXPECT_EQ(y, 220) << ra;
    }
}

}  // namespace
