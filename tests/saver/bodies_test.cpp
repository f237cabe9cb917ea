// Sun, Moon and planets: their places for the observer, the solar-system
// layer of the map, the Moon's phase icon (its rows of light, the marker
// pixel, the mask, when it is rebuilt, and its turn on southern maps), the
// Moon picture, and the shared icon sets.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "render_test_hooks.h"
#include "sky_fixture.h"

namespace {

using Bodies = SkyFixture;

constexpr double kRad = 0.017453292519943295;

// A 32 x 32 memory context filled with one colour.
struct IconCanvas {
    SkyCanvas canvas{32};
    explicit IconCanvas(COLORREF fill) {
        HBRUSH brush = CreateSolidBrush(fill);
        const RECT all{0, 0, 32, 32};
        FillRect(canvas.dc, &all, brush);
        DeleteObject(brush);
    }
    COLORREF At(int x, int y) const { return GetPixel(canvas.dc, x, y); }
};

// Altitude and azimuth (degrees; azimuth from the south, west positive)
// by rotating the body's direction into the horizon frame: x towards the
// meridian on the equator, y west, z the celestial pole.
void HorizonByVectors(double hour_angle_deg, double dec_deg, double lat_deg, double *altitude,
                      double *azimuth) {
    const double h = hour_angle_deg * kRad, d = dec_deg * kRad, f = lat_deg * kRad;
    const double v[3] = {std::cos(d) * std::cos(h), std::cos(d) * std::sin(h), std::sin(d)};
    const double zenith[3] = {std::cos(f), 0.0, std::sin(f)};
    const double south[3] = {std::sin(f), 0.0, -std::cos(f)};
    const double up = v[0] * zenith[0] + v[2] * zenith[2];
    *altitude = std::asin(up) / kRad;
    *azimuth = std::atan2(v[1], v[0] * south[0] + v[2] * south[2]) / kRad;
}

TEST_F(Bodies, PlaceBodiesGivesHourAngleAltitudeAndAzimuth) {
    const double jd = kWinterEveningJd;
    g_saver.latitude = 0.0;
    g_saver.longitude = 0.0;
    PlaceBodies(jd);
    const double sun_ra = g_saver.planet_table[BODY_SUN].right_ascension;
    const double sun_dec = g_saver.planet_table[BODY_SUN].declination;
    ASSERT_LT(sun_dec, -23.0) << "the Sun at the winter solstice";
    const struct {
        double latitude;
        double sun_hour_angle;  // degrees; the longitude is chosen to give it
        double sun_azimuth;     // NAN: only the general check
        double sun_altitude;
    } cases[] = {
        {47.6667, 0.0, 0.0, 90.0 - 47.6667 + sun_dec},  // on the meridian south of the zenith
        {-33.87, 0.0, 180.0, 90.0 - 33.87 + 23.43},     // ... north of the zenith, far south
        {90.0, 90.0, 90.0, sun_dec},                    // at the pole: due west, altitude = dec
        {90.0, 250.0, -110.0, sun_dec},
        {47.6667, 90.0, NAN, NAN},
        {-60.0, 300.0, NAN, NAN},
        {0.0, 180.0, 0.0, -90.0 - sun_dec},  // lower culmination, towards the south
    };
    for (const auto &c : cases) {
        g_saver.latitude = c.latitude;
        g_saver.longitude = 15.0 * GMST(jd) - sun_ra - c.sun_hour_angle;
        PlaceBodies(jd);
        for (int i = 0; i < BODY_COUNT; ++i) {
            const PlanetRecord &b = g_saver.planet_table[i];
            EXPECT_GE(b.hour_angle, 0.0) << "body " << i;
            EXPECT_LT(b.hour_angle, 2 * M_PI + 1e-12) << "body " << i;
            const double h = 15.0 * GMST(jd) - b.right_ascension - g_saver.longitude;
            EXPECT_NEAR(std::remainder(b.hour_angle - h * kRad, 2 * M_PI), 0.0, 1e-9);
            double altitude, azimuth;
            HorizonByVectors(h, b.declination, c.latitude, &altitude, &azimuth);
            EXPECT_NEAR(b.altitude, altitude, 1e-9) << "body " << i << " latitude " << c.latitude;
            if (c.latitude != 90.0) {  // at the pole the horizon has no south
                EXPECT_NEAR(std::remainder(b.azimuth - azimuth, 360.0), 0.0, 1e-9)
                    << "body " << i << " latitude " << c.latitude;
            }
            if (c.latitude == 90.0) {
                EXPECT_NEAR(b.altitude, b.declination, 1e-9) << "body " << i;
            }
            EXPECT_GT(b.azimuth, -180.0 - 1e-9);
            EXPECT_LE(b.azimuth, 180.0);
        }
        const PlanetRecord &sun = g_saver.planet_table[BODY_SUN];
        if (!std::isnan(c.sun_azimuth)) {
            EXPECT_NEAR(std::remainder(sun.azimuth - c.sun_azimuth, 360.0), 0.0, 1e-6)
                << "latitude " << c.latitude << " H " << c.sun_hour_angle;
        }
        if (!std::isnan(c.sun_altitude)) {
            EXPECT_NEAR(sun.altitude, c.sun_altitude, 0.01) << "latitude " << c.latitude;
        }
    }
}

// Bodies put near the zenith by hand, with altitudes and distances chosen
// to show what the layer leaves out and which icon each gets.
TEST_F(Bodies, TheSolarSystemLayerDrawsWhatIsUpWithItsIcons) {
    g_settings.SolarSystemObj = 1;
    const double ra = ZenithRa(), dec = ZenithDec();
    // clang-format off
    const struct {
        double altitude, helio_distance;
    } bodies[BODY_COUNT] = {
        {0.0,  1.0},  // Sun: exactly on the horizon
        {1e-9, 0.4},  // Mercury: just above it
        {-5.0, 0.7},  // Venus: below
        {10.0, 0.0},  // Moon
        {10.0, 1.5},
        {10.0, 5.2},
        {NAN,  9.5},
        {10.0, 19.0},
        {10.0, 30.0},
        {30.0, 0.0},  // Pluto outside its theory's dates
    };
    // clang-format on
    for (int i = 0; i < BODY_COUNT; ++i) {
        PlanetRecord &b = g_saver.planet_table[i];
        b.right_ascension = ra + (i - 5) * 2.0;
        b.declination = dec + (i % 3) * 2.0;
        b.altitude = bodies[i].altitude;
        b.helio_distance = bodies[i].helio_distance;
    }
    UseStars({{ra + 180, -dec, 1000, "", ""}});  // no star on the map
    SkyCanvas canvas;
    const RECT circle{0, 0, 400, 400};
    const struct {
        int16_t mode;
        bool phase_icon;
        std::vector<int> drawn;
    } cases[] = {
        {1, false, {1, 3, 4, 5, 7, 8}},
        {0, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {1, true, {1, 3, 4, 5, 7, 8}},
    };
    for (const auto &c : cases) {
        if (c.phase_icon) BuildPhaseIcon(canvas.dc, 0.3, false);
        const std::vector<GdiRecord> icons =
            Only(Draw(canvas.dc, circle, 5.5, c.mode), GdiOp::DrawIcon);
        ASSERT_EQ(icons.size(), c.drawn.size()) << "mode " << c.mode;
        for (size_t k = 0; k < icons.size(); ++k) {
            const int i = c.drawn[k];
            const PlanetRecord &b = g_saver.planet_table[i];
            int x, y;
            ASSERT_TRUE(Project(b.right_ascension, b.declination, &x, &y));
            const bool moon = i == BODY_MOON && c.phase_icon;
            EXPECT_EQ(icons[k].icon, moon ? g_saver.moon_icon : g_saver.body_icons[i])
                << "body " << i;
            EXPECT_EQ(icons[k].x, x - 16) << "body " << i;
            EXPECT_EQ(icons[k].y, y - (moon ? 13 : 16)) << "body " << i;
        }
    }
    EXPECT_NE(g_saver.body_icons[BODY_MOON], nullptr)
        << "the Earth's icon for the Moon without a phase";
    g_settings.SolarSystemObj = 0;
    EXPECT_TRUE(Only(Draw(canvas.dc, circle, 5.5), GdiOp::DrawIcon).empty());
}

// The rows of the Moon picture that stay lit, on a white picture (black
// is what the shading paints). Rows 0 and 28-31 lie outside the disc and
// are left alone.
TEST_F(Bodies, PhaseShadingKeepsTheLitColumnsOfEachRow) {
    struct Row {
        int row, first, last;
    };
    const struct {
        double phase;
        bool south_up;
        std::vector<Row> rows;  // each row's rows 14 +- i keep first..last
    } cases[] = {
        {0.5, false, {{14, 2, 30}, {1, 10, 21}, {27, 10, 21}, {7, 3, 28}, {21, 3, 28}}},
        {0.25, false, {{14, 16, 30}, {1, 16, 21}, {27, 16, 21}, {7, 16, 28}}},
        {0.0, false, {{14, 30, 30}, {1, 21, 21}, {27, 21, 21}, {7, 28, 28}}},
        {0.75, false, {{14, 2, 16}, {1, 10, 16}, {27, 10, 16}, {7, 3, 16}}},
        // Southern maps are turned through 180 degrees: the light comes
        // from the other side.
        {0.25, true, {{14, 2, 16}, {1, 11, 16}, {27, 11, 16}, {7, 4, 16}}},
        {0.0, true, {{14, 2, 2}, {1, 11, 11}, {27, 11, 11}, {7, 4, 4}}},
        {0.75, true, {{14, 16, 30}, {1, 16, 22}, {27, 16, 22}, {7, 16, 29}}},
        {0.5, true, {{14, 2, 30}, {1, 11, 22}, {27, 11, 22}}},
    };
    for (const auto &c : cases) {
        IconCanvas picture(RGB(255, 255, 255));
        ShadeMoonPicture(picture.canvas.dc, c.phase, c.south_up);
        for (const Row &r : c.rows) {
            std::string want, got;
            for (int x = 0; x < 32; ++x) {
                want += x >= r.first && x <= r.last ? '#' : '.';
                got += picture.At(x, r.row) == RGB(255, 255, 255) ? '#' : '.';
            }
            EXPECT_EQ(got, want) << "phase " << c.phase << (c.south_up ? " south" : "") << " row "
                                 << r.row;
        }
        for (int row : {0, 28, 29, 30, 31})
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(picture.At(x, row), RGB(255, 255, 255)) << "row " << row;
    }
}

// The finished icon: drawn over magenta, the mask lets it show around the
// disc, the marker is gone, and the dark side is black.
TEST_F(Bodies, PhaseIconLosesItsMarkerAndShowsThroughItsMask) {
    // clang-format off
    const struct {
        double phase;
        bool south_up;
        bool left_lit, right_lit;
    } cases[] = {
        {0.5,  false, true,  true},
        {0.25, false, false, true},
        {0.75, false, true,  false},
        {0.25, true,  true,  false},
        {0.75, true,  false, true},
    };
    // clang-format on
    ForgetMoonIcon();
    SkyCanvas screen(64);
    const int before = GdiLiveObjectCount();
    for (const auto &c : cases) {
        BuildPhaseIcon(screen.dc, c.phase, c.south_up);
        ASSERT_NE(g_saver.moon_icon, nullptr);
        EXPECT_EQ(GdiLiveObjectCount(), before + 1) << "one phase icon, the old one destroyed";
        IconCanvas shown(RGB(255, 0, 255));
        DrawIcon(shown.canvas.dc, 0, 0, g_saver.moon_icon);
        // Black corners of the picture under the mask's ones: the background.
        for (const POINT p : {POINT{0, 0}, POINT{31, 31}, POINT{1, 14}, POINT{31, 14}, POINT{9, 1}})
            EXPECT_EQ(shown.At(p.x, p.y), RGB(255, 0, 255))
                << p.x << "," << p.y << " phase " << c.phase;
        EXPECT_EQ((shown.At(6, 14) != RGB(0, 0, 0)), c.left_lit) << c.phase;
        EXPECT_EQ((shown.At(26, 14) != RGB(0, 0, 0)), c.right_lit) << c.phase;
        if (c.right_lit) {
            EXPECT_EQ(shown.At(20, 14), shown.At(21, 14))
                << "the marker takes its neighbour's colour";
            EXPECT_NE(shown.At(20, 14), RGB(255, 0, 0));
        }
    }
}

TEST_F(Bodies, ThePhaseIconIsRebuiltAfterFiveMinutesEitherWay) {
    const double minute = 1.0 / 1440.0;
    const double base = kWinterEveningJd;
    struct Step {
        double at;           // minutes from base
        int16_t hemisphere;  // of the map
        bool built;
    };
    // clang-format off
    const Step steps[] = {
        {0.0,   1, true},   // the first call always builds
        {4.9,   1, false},
        {5.1,   1, true},
        {0.2,   1, false},
        {-0.1,  1, true},   // 5.2 minutes back
        {-0.1,  1, false},
        {4.0,   1, false},
        {4.0,  -1, true},   // the map turned: the shading turns too
        {4.0,  -1, false},
    };
    // clang-format on
    ForgetMoonIcon();
    SkyCanvas screen(64);
    for (const auto &s : steps) {
        g_saver.hemisphere = s.hemisphere;
        GdiRecordAllDCs(true);
        GdiClearRecords();
        UpdateMoonIcon(screen.dc, base + s.at * minute);
        GdiRecordAllDCs(false);
        // The marker pixel takes its (lit) neighbour's colour once per build.
        int markers = 0;
        for (const GdiRecord &r : Only(GdiRecords(), GdiOp::SetPixel))
            if (r.x == 20 && r.y == 14 && r.colour != RGB(0, 0, 0)) ++markers;
        EXPECT_EQ(markers, s.built ? 1 : 0) << "at " << s.at << " minutes";
        EXPECT_NE(g_saver.moon_icon, nullptr);
    }
    ForgetMoonIcon();
    UpdateMoonIcon(screen.dc, 0.0);  // any date builds once forgotten
    EXPECT_NE(g_saver.moon_icon, nullptr);
}

// At first quarter the Moon is lit on its western side: on the right of a
// northern map, and, the map being turned, on the left of a southern one.
TEST_F(Bodies, AWaxingMoonIsLitTowardsTheWestOnBothHemispheres) {
    double jd = kWinterEveningJd;
    double phase = 0;
    for (int i = 0; i < 400; ++i, jd += 0.1) {
        double f, a, md, mdia, sd, sdia;
        phase = PHASE(jd, &f, &a, &md, &mdia, &sd, &sdia);
        if (std::fabs(phase - 0.25) < 0.01) break;
    }
    ASSERT_NEAR(phase, 0.25, 0.01);
    for (const int16_t hemisphere : {1, -1}) {
        g_saver.hemisphere = hemisphere;
        ForgetMoonIcon();
        SkyCanvas screen(64);
        UpdateMoonIcon(screen.dc, jd);
        IconCanvas shown(RGB(255, 0, 255));
        DrawIcon(shown.canvas.dc, 0, 0, g_saver.moon_icon);
        const bool south = hemisphere < 0;
        EXPECT_EQ(shown.At(6, 14) == RGB(0, 0, 0), !south) << hemisphere;
        EXPECT_EQ(shown.At(26, 14) == RGB(0, 0, 0), south) << hemisphere;
    }
}

// The phase icon's mask, row by row: "ff e0 07 ff" is row 1; a 1 bit lets
// the background show, the most significant bit of the first byte is the
// leftmost pixel. Rows 0 and 28 to 31 are all ones.
const char *const kMoonMaskRows[32] = {
    "ff ff ff ff", "ff e0 07 ff", "ff 80 01 ff", "ff 00 00 ff", "fc 00 00 3f", "fc 00 00 3f",
    "f8 00 00 1f", "f0 00 00 0f", "e0 00 00 0f", "e0 00 00 07", "e0 00 00 07", "c0 00 00 03",
    "c0 00 00 03", "c0 00 00 03", "c0 00 00 03", "c0 00 00 03", "c0 00 00 03", "e0 00 00 07",
    "e0 00 00 07", "e0 00 00 07", "f0 00 00 0f", "f0 00 00 0f", "f8 00 00 1f", "fc 00 00 3f",
    "fe 00 00 7f", "ff 00 00 ff", "ff c0 03 ff", "ff f0 1f ff", "ff ff ff ff", "ff ff ff ff",
    "ff ff ff ff", "ff ff ff ff",
};

// Row y of the mask as 32 letters: '.' the background shows, '#' the icon.
std::string MaskRow(int y) {
    unsigned bytes[4] = {};
    std::sscanf(kMoonMaskRows[y], "%x %x %x %x", &bytes[0], &bytes[1], &bytes[2], &bytes[3]);
    std::string row;
    for (int x = 0; x < 32; ++x) row += (bytes[x / 8] >> (7 - x % 8)) & 1 ? '.' : '#';
    return row;
}

// The phase icon at every phase, drawn over two backgrounds: where the mask
// lets the background show, both stay as they were; everywhere else the
// icon's own pixel shows, the same on both. A pixel that is neither (the
// picture mixed into the sky) is an 'x'.
TEST_F(Bodies, ThePhaseIconShowsExactlyThroughItsMaskRowByRow) {
    SkyCanvas screen(64);
    for (const double phase : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9}) {
        for (const bool south_up : {false, true}) {
            BuildPhaseIcon(screen.dc, phase, south_up);
            ASSERT_NE(g_saver.moon_icon, nullptr);
            IconCanvas magenta(RGB(255, 0, 255)), teal(RGB(0, 128, 128));
            DrawIcon(magenta.canvas.dc, 0, 0, g_saver.moon_icon);
            DrawIcon(teal.canvas.dc, 0, 0, g_saver.moon_icon);
            for (int y = 0; y < 32; ++y) {
                std::string got;
                for (int x = 0; x < 32; ++x) {
                    const COLORREF a = magenta.At(x, y), b = teal.At(x, y);
                    got += a == RGB(255, 0, 255) && b == RGB(0, 128, 128) ? '.'
                           : a == b                                       ? '#'
                                                                          : 'x';
                }
                EXPECT_EQ(got, MaskRow(y))
                    << "row " << y << ", phase " << phase << (south_up ? ", south up" : "");
            }
        }
    }
}

// The Moon picture fits the mask: its disc (centred on (16, 14), radius
// 14) lies on exactly the icon's opaque pixels and its black on exactly
// the transparent ones, so no grey pixel is mixed into the sky and no
// black one hides a star at the limb; one red marker pixel at (20, 14).
TEST(MoonPicture, TheDiscCoversExactlyTheOpaquePixelsOfTheMask) {
    HBITMAP picture = LoadBitmap(GetProgramInstance(), "MoonIcon");
    ASSERT_NE(picture, nullptr);
    BITMAP bm{};
    GetObject(picture, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    for (int y = 0; y < 32; ++y) {
        std::string got;
        for (int x = 0; x < 32; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            got += c == RGB(0, 0, 0) ? '.' : '#';
            if (x == 20 && y == 14) {
                EXPECT_EQ(c, RGB(255, 0, 0)) << "the marker";
            } else {
                EXPECT_NE(c, RGB(255, 0, 0)) << x << "," << y;
            }
            if (std::hypot(x - 16, y - 14) > 14.5) {
                EXPECT_EQ(c, RGB(0, 0, 0)) << x << "," << y;
            }
        }
        EXPECT_EQ(got, MaskRow(y)) << "row " << y;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
}

TEST_F(Bodies, IconSetsAreSharedByTheirUsers) {
    ASSERT_EQ(g_saver.icon_users, 1) << "the saver window loaded them";
    std::vector<HICON> loaded;
    for (HICON i : g_saver.body_icons) loaded.push_back(i);
    for (HICON i : g_saver.star_icons) loaded.push_back(i);
    for (HICON i : g_saver.object_icons) loaded.push_back(i);
    ASSERT_EQ(loaded.size(), 29u);
    for (size_t i = 0; i < loaded.size(); ++i) EXPECT_NE(loaded[i], nullptr) << "slot " << i;
    const int live = GdiLiveObjectCount();
    LoadBodyIcons();
    EXPECT_EQ(g_saver.icon_users, 2);
    EXPECT_EQ(GdiLiveObjectCount(), live) << "a second user loads nothing";
    EXPECT_EQ(g_saver.body_icons[0], loaded[0]);
    FreeBodyIcons();
    EXPECT_EQ(g_saver.icon_users, 1);
    EXPECT_EQ(GdiLiveObjectCount(), live) << "the first user still has them";
    FreeBodyIcons();
    EXPECT_EQ(g_saver.icon_users, 0);
    EXPECT_EQ(GdiLiveObjectCount(), live - 29);
    for (HICON i : g_saver.star_icons) EXPECT_EQ(i, nullptr);
    LoadBodyIcons();  // for the window's own FreeBodyIcons
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

}  // namespace
