// The coordinate grid: the ecliptic's geometry, the lines and labels the
// layer draws for northern and southern places, what it makes and frees,
// and the checkpoint after it when it is off. Also the checking of the
// string-table formats the labels and captions use.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid.h"
#include "map_fixture.h"
#include "platform_test_hooks.h"
#include "zenara.h"

namespace {

constexpr double kObliquity = 23.4392911;  // degrees
constexpr double kRadians = 0.017453292519943295;
constexpr double kChordStep = 0.19634954084936207;  // 11.25 degrees, radians
constexpr double kTick = 0.01308996938995747;       // 0.75 degrees, radians
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);

TEST(GridGeometry, EclipticChordEndsAndTickEnds) {
    const double s = std::sin(kObliquity * kRadians), c = std::cos(kObliquity * kRadians);
    struct Case {
        const char *what;
        double longitude, latitude;  // radians
        double dec, ra;              // degrees
    } cases[] = {
        {"first chord end", 1 * kChordStep, 0.0, 4.45076904718661, 10.342575575549782},
        {"eighth chord end", 8 * kChordStep, 0.0, 23.4392911, 90.0},
        {"tick at 0, south end", 0.0, -kTick, -0.6881084371209089, 0.29834721097066347},
        {"tick at 0, north end", 0.0, kTick, 0.6881084371209089, 359.7016527890293},
        {"tick at 90, south end", 90 * kRadians, -kTick, 22.6892911, 90.0},
        {"tick at 90, north end", 90 * kRadians, kTick, 24.1892911, 90.0},
        {"16th chord end, autumn equinox", 16 * kChordStep, 0.0, 0.0, 180.0},
        {"24th chord end, winter solstice", 24 * kChordStep, 0.0, -23.4392911, 270.0},
    };
    for (const Case &t : cases) {
        const SkyPosition p = EclipticPosition(t.longitude, t.latitude, s, c);
        EXPECT_NEAR(p.dec, t.dec, 1e-9) << t.what;
        EXPECT_NEAR(p.ra, t.ra, 1e-9) << t.what;
    }
    // The 32nd chord ends at the vernal equinox again. A hair below 0
    // reduces to 360 itself, the same point of the sky.
    const SkyPosition last = EclipticPosition(32 * kChordStep, 0.0, s, c);
    EXPECT_NEAR(last.dec, 0.0, 1e-9);
    EXPECT_TRUE(last.ra >= 0.0 && last.ra <= 360.0) << last.ra;
    EXPECT_NEAR(std::fmin(last.ra, 360.0 - last.ra), 0.0, 1e-9) << last.ra;
}

using GridLayer = MapFixture;

// The layer draws in two runs: the poles' arms and the equator in teal,
// starting at the pole above the horizon, then the ecliptic in dark red;
// and it leaves no object behind. (Where the lines lie is the geometry
// above, the pole and the labels below.)
TEST_F(GridLayer, LinesInOrderPolesFirstThenEquatorThenEcliptic) {
    // clang-format off
    const struct {
        double latitude, longitude;
        double pole;  // declination of the pole above the horizon, 0 for none
    } places[] = {
        {47.7,  122.3,  90.0},
        {-33.9, -151.2, -90.0},
        {0.0,   0.0,    0.0},
    };
    // clang-format on
    for (const auto &place : places) {
        SCOPED_TRACE(place.latitude);
        SetUpMap(place.latitude, place.longitude, UCTTOJ(2026, 11, 22, 4, 0, 0));
        const int live = GdiLiveObjectCount();
        DrawCoordinateGrid();
        EXPECT_EQ(GdiLiveObjectCount(), live) << "font and pens deleted";
        const std::vector<Piece> drawn = PiecesOn(dc);
        std::vector<COLORREF> runs;
        size_t teal = 0, red = 0;
        for (const Piece &p : drawn) {
            if (runs.empty() || runs.back() != p.pen) runs.push_back(p.pen);
            teal += p.pen == kTeal;
            red += p.pen == kDarkRed;
        }
        EXPECT_EQ(runs, (std::vector<COLORREF>{kTeal, kDarkRed}));
        EXPECT_GT(teal, 24u) << "half the equator is up, with its ticks";
        EXPECT_GT(red, 10u) << "part of the ecliptic is up";
        int px, py;
        if (place.pole != 0.0 && Project(place.pole, 0.0, &px, &py)) {
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(drawn[0].x2, px);
            EXPECT_EQ(drawn[0].y2, py) << "the first arm ends at the pole";
        }
    }
}

// At 47.7 degrees north the south pole is below the horizon; the north
// pole's cross stands on the meridian above the centre, 47.7 degrees up.
TEST_F(GridLayer, NorthPoleCrossAboveTheCentreSouthPoleClippedAway) {
    SetUpMap(47.7, 122.3, UCTTOJ(2026, 11, 22, 4, 0, 0));
    DrawCoordinateGrid();
    int px, py;
    ASSERT_TRUE(Project(90.0, 0.0, &px, &py));
    int ignored;
    EXPECT_FALSE(Project(-90.0, 0.0, &ignored, &ignored));
    const int centre = (10 + kMapSize - 10) / 2, radius = (kMapSize - 20) / 2;
    EXPECT_NEAR(px, centre, 1);
    const double want_y = centre - radius * std::tan((90.0 - 47.7) / 2 * kRadians);
    EXPECT_NEAR(py, want_y, 1.5);
    // The first pieces are the four arms, each ending at the pole.
    const std::vector<Piece> drawn = PiecesOn(dc);
    ASSERT_GE(drawn.size(), 4u);
    int arms_at_pole = 0;
    for (size_t i = 0; i < drawn.size() && i < 8; ++i) {
        const Piece &p = drawn[i];
        EXPECT_EQ(p.pen, kTeal);
        EXPECT_LE(std::abs(p.x1 - px) + std::abs(p.y1 - py), 12) << p << ": near the pole";
        if (p.x2 == px && p.y2 == py) ++arms_at_pole;
    }
    EXPECT_EQ(arms_at_pole, 4);
}

// The labels: 0h to 23h at declination +0.75 (north at the top) or -0.75
// (south at the top), 0 to 345 degrees at the matching tick end; only
// those whose point is on the map.
TEST_F(GridLayer, LabelsOnTheSideTowardsTheTopOnlyWhereTheirPointIsUp) {
    // clang-format off
    const struct {
        double latitude, longitude;
        double side;  // degrees off the line of the label points
    } places[] = {
        {47.7,  122.3,  0.75},
        {-33.9, -151.2, -0.75},
    };
    // clang-format on
    for (const auto &place : places) {
        SCOPED_TRACE(place.latitude);
        SetUpMap(place.latitude, place.longitude, UCTTOJ(2026, 11, 22, 4, 0, 0));
        DrawCoordinateGrid();
        struct Label {
            std::string text;
            int x, y;
            COLORREF colour;
        };
        std::vector<Label> want;
        for (int a = 0; a < 360; a += 15) {
            int x, y;
            if (Project(place.side, a, &x, &y))
                want.push_back({std::to_string(a / 15) + "h", x, y, kTeal});
        }
        const size_t hours = want.size();
        const double e = OBLIQEQ(g_saver.julian_date) * kRadians;
        for (int a = 0; a < 360; a += 15) {
            const SkyPosition end = EclipticPosition(a * kRadians, place.side > 0 ? kTick : -kTick,
                                                     std::sin(e), std::cos(e));
            int x, y;
            if (Project(end.dec, end.ra, &x, &y))
                want.push_back({std::to_string(a) + "\xB0", x, y, kDarkRed});
        }
        EXPECT_GT(hours, 6u);
        EXPECT_LT(hours, 20u) << "some hour labels are below the horizon";
        EXPECT_LT(want.size() - hours, 20u) << "some degree labels are below the horizon";

        const std::vector<GdiRecord> texts = Drawn(GdiOp::TextOut);
        ASSERT_EQ(texts.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const GdiRecord &r = texts[i];
            EXPECT_EQ(r.text, want[i].text);
            EXPECT_EQ(r.x, want[i].x) << want[i].text;
            EXPECT_EQ(r.y, want[i].y) << want[i].text;
            EXPECT_EQ(r.colour, want[i].colour) << want[i].text;
            EXPECT_EQ(r.flags, static_cast<UINT>(TA_CENTER | TA_BASELINE));
            EXPECT_EQ(r.bk_mode, TRANSPARENT);
            EXPECT_EQ(r.font.height, LabelHeight(kLabelHeightLimit));
            EXPECT_EQ(r.font.escapement, 0);
        }
    }
}

// With the grid off nothing of it is drawn, but the checkpoint after it
// runs: it refreshes the captions and ends the drawing when input waits.
TEST_F(GridLayer, OffDrawsNothingButTheCheckpointAfterItRuns) {
    for (int coordinates : {0, 1}) {
        SCOPED_TRACE(coordinates);
        g_settings = SaverSettings{};
        g_settings.Coordinates = static_cast<int16_t>(coordinates);
        g_settings.ConstNames = g_settings.ConstOutlines = g_settings.ConstBounds = 1;
        g_settings.Deepsky = g_settings.SolarSystemObj = 1;
        g_settings.DeepskyMag = 9.0;
        g_saver.caption_time = GetCalendarTime() - 1;
        GdiRecordDC(caption_dc, true);
        GdiClearRecords();
        KeyWaiting();
        const RECT square{10, 10, kMapSize - 10, kMapSize - 10};
        DrawChart(1, dc, &square, 6.0);
        EXPECT_TRUE(g_saver.render_aborted);
        g_saver.render_aborted = false;
        ResetUser();
        int captions = 0;
        for (const GdiRecord &r : GdiRecords())
            if (r.dc == caption_dc && r.op == GdiOp::DrawText) ++captions;
        EXPECT_EQ(captions, 2) << "local and UT captions, once";
        const std::vector<Piece> lines = PiecesOn(dc);
        for (const Piece &p : lines) EXPECT_TRUE(p.pen == kTeal || p.pen == kDarkRed) << p;
        const std::vector<GdiRecord> texts = Drawn(GdiOp::TextOut);
        for (const GdiRecord &r : texts)
            EXPECT_TRUE(r.colour == kTeal || r.colour == kDarkRed) << GdiRecordText(r);
        EXPECT_TRUE(Drawn(GdiOp::DrawIcon).empty()) << "no later layer";
        EXPECT_EQ(lines.empty(), coordinates == 0);
        EXPECT_EQ(texts.empty(), coordinates == 0);
        GdiRecordDC(caption_dc, false);
    }
}

TEST(TextFormats, AFormatIsUsedOnlyWhenItTakesExactlyTheArgumentsHanded) {
    const struct {
        const char *format, *arguments;
        bool usable;
    } cases[] = {
        {"%dh", "d", true},
        {"%d\xB0", "d", true},
        {"%+3i h", "d", true},
        {"100%% %d", "d", true},
        {"%02d%s%02d%s%02d", "dsdsd", true},
        {"%s %ld%s%02d%s%02ld", "slsdsl", true},
        {"no number", "d", false},  // hands an argument nobody reads
        {"%d %d", "d", false},      // reads one it was not given
        {"%s h", "d", false},       // a text where an int is handed
        {"%ld", "d", false},        // a long where an int is handed
        {"%x", "d", false},         // other conversions are refused
        {"%n", "d", false},
        {"%*d", "d", false},  // a width read from the arguments
        {"%.*d", "d", false},
        {"%", "d", false},  // cut short
        {"%ls", "s", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatTakes(c.format, c.arguments), c.usable) << '"' << c.format << '"';
}

}  // namespace
