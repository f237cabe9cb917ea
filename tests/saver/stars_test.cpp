// The star layer of the map: what each star draws and where, the walk's
// end at the limiting magnitude, the dot sizes, precession at 25 years
// from J2000.0, input during the walk, the file route, and maps of odd
// sizes.
#include <dirent.h>

#include <algorithm>
#include <iterator>

#include "platform_test_hooks.h"
#include "sky_fixture.h"

namespace {

using StarLayer = SkyFixture;

constexpr COLORREF kStarText = PALETTERGB(255, 128, 128);

// Open file descriptors of this process.
int OpenFiles() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr) ++n;
        closedir(d);
    }
    return n;
}

// Whether the catalogue resource is locked: one lock more and one less
// tells (GlobalUnlock answers whether locks remain).
bool CatalogueLocked() {
    if (LockResource(g_saver.star_catalogue) == nullptr) return false;
    return GlobalUnlock(g_saver.star_catalogue) != FALSE;
}

TEST(StarDots, IndexByMagnitudeAndLimit) {
    // clang-format off
    const struct {
        double v, limit;
        int index;
    } cases[] = {
        {-1.46, 8.0,  8},  // 9 - 0 = 9, clamped
        {-1.46, 7.0,  8},
        {-1.46, 5.5,  6},  // 9 - 0 + 5 - 8
        {-1.46, 6.99, 7},
        {0.0,   7.0,  8},
        {0.99,  7.0,  8},
        {1.0,   7.0,  7},
        {5.99,  7.0,  3},
        {6.0,   7.0,  2},
        {6.99,  8.0,  2},
        {7.0,   8.0,  1},
        {7.99,  8.0,  1},
        {8.5,   9.0,  0},
        {5.4,   5.5,  0},
        {4.99,  5.5,  1},
        {2.0,   5.5,  3},
        {1.99,  5.5,  4},
        {3.0,   3.0,  0},
        {5.5,   5.5,  0},
        {-0.5,  2.0,  3},
        {9.9,   9.9,  0},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(StarDotIndex(c.v, c.limit), c.index) << "V " << c.v << " limit " << c.limit;
}

// Each kind of star near the zenith of a winter evening in Seattle: the
// labels with their fonts and places, the dots, and where the walk ends.
TEST_F(StarLayer, WhatEachStarDrawsAndWhere) {
    const double ra = ZenithRa(), dec = ZenithDec();
    const std::vector<TestStar> stars = {
        {ra, dec, 4, "\x01", "Sirius"},      // V -1.46: name, then alpha to its left
        {ra + 5, dec, 349, "", "Bright"},    // V 1.99: named at 2.0
        {ra - 5, dec, 350, "109", "Plain"},  // V 2.00: not named; "109" in font A
        {ra, dec + 5, 399,
         "\x02"
         "2",
         ""},                                     // V 2.49: beta 2 alone, right of the star
        {ra, dec - 5, 400, "\x03", "Faint"},      // V 2.50: no labels
        {ra + 3, dec + 3, 700, "AW", ""},         // the limit code itself: goes on
        {ra - 3, dec - 3, 701, "", ""},           // past the limit: drawn, ends the walk
        {ra + 2, dec - 2, 702, "\x04", "Never"},  // only with a fainter limit
    };
    UseStars(stars);
    SkyCanvas canvas;
    const RECT circle{0, 0, 400, 400};
    struct Label {
        int star;
        const char *text;
        int dx;
        int char_set;
    };
    const struct {
        double limit;
        std::vector<int> dots;  // dot index of each star drawn, in order
        std::vector<Label> labels;
    } cases[] = {
        {5.5,
         {6, 4, 3, 3, 3, 0, 0},
         {{0, "Sirius", 8, ANSI_CHARSET},
          {0, "a", -16, SYMBOL_CHARSET},
          {1, "Bright", 8, ANSI_CHARSET},
          {2, "109", 8, ANSI_CHARSET},
          {3, "b2", 8, SYMBOL_CHARSET}}},
        {8.0,
         {8, 7, 6, 6, 6, 3, 3, 3},
         {{0, "Sirius", 8, ANSI_CHARSET},
          {0, "a", -16, SYMBOL_CHARSET},
          {1, "Bright", 8, ANSI_CHARSET},
          {2, "109", 8, ANSI_CHARSET},
          {3, "b2", 8, SYMBOL_CHARSET}}},
    };
    for (const auto &c : cases) {
        const std::vector<GdiRecord> drawn = Draw(canvas.dc, circle, c.limit);
        const std::vector<GdiRecord> dots = Dots(drawn);
        ASSERT_EQ(dots.size(), c.dots.size()) << "limit " << c.limit;
        for (size_t i = 0; i < dots.size(); ++i) {
            int x, y;
            ASSERT_TRUE(ProjectStored(stars[i].ra, stars[i].dec, &x, &y));
            EXPECT_EQ(dots[i].x, x - 16) << "star " << i;
            EXPECT_EQ(dots[i].y, y - 16) << "star " << i;
            EXPECT_EQ(dots[i].icon, g_saver.star_icons[c.dots[i]])
                << "star " << i << " limit " << c.limit << ": dot " << c.dots[i];
        }
        const std::vector<GdiRecord> texts = Only(drawn, GdiOp::TextOut);
        ASSERT_EQ(texts.size(), c.labels.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const Label &want = c.labels[i];
            const GdiRecord &got = texts[i];
            int x, y;
            ProjectStored(stars[want.star].ra, stars[want.star].dec, &x, &y);
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.x, x + want.dx) << want.text;
            EXPECT_EQ(got.y, y + 2) << want.text;
            EXPECT_EQ(got.font.char_set, want.char_set) << want.text;
            EXPECT_EQ(got.font.face, want.char_set == SYMBOL_CHARSET ? "Symbol" : "") << want.text;
            EXPECT_EQ(got.font.height, 15) << "min(15, (400 / 2) / 12)";
            EXPECT_EQ(got.font.weight, FW_NORMAL);
            EXPECT_EQ(got.colour, kStarText) << "palette-relative";
            EXPECT_EQ(got.bk_mode, TRANSPARENT);
            EXPECT_EQ(got.flags, static_cast<UINT>(TA_LEFT | TA_BASELINE));
        }
    }
}

TEST_F(StarLayer, LabelSettingsAndSmallMaps) {
    const double ra = ZenithRa(), dec = ZenithDec();
    UseStars({{ra, dec, 100, "\x01", "Named"}, {ra + 4, dec, 300, "17", ""}});
    SkyCanvas canvas;
    const struct {
        int16_t names, codes;
        double name_mag, code_mag;
        RECT circle;
        std::vector<std::string> texts;
        int height;
    } cases[] = {
        {1, 1, 2.0, 2.5, {0, 0, 400, 400}, {"Named", "a", "17"}, 15},
        {0, 1, 2.0, 2.5, {0, 0, 400, 400}, {"a", "17"}, 15},  // alpha moves right
        {1, 0, 2.0, 2.5, {0, 0, 400, 400}, {"Named"}, 15},
        {1, 1, -0.5, 1.5, {0, 0, 400, 400}, {"a"}, 15},
        {1, 1, 2.0, 2.5, {10, 10, 250, 250}, {"Named", "a", "17"}, 10},  // (240 / 2) / 12
    };
    for (const auto &c : cases) {
        g_settings.StarNames = c.names;
        g_settings.StarBflam = c.codes;
        g_settings.StarNameMag = c.name_mag;
        g_settings.StarBflamMag = c.code_mag;
        std::vector<std::string> texts;
        const std::vector<GdiRecord> drawn = Draw(canvas.dc, c.circle, 5.5);
        int x, y;
        ProjectStored(ra, dec, &x, &y);
        for (const GdiRecord &r : Only(drawn, GdiOp::TextOut)) {
            texts.push_back(r.text);
            EXPECT_EQ(r.font.height, c.height);
            if (r.text == "a") {
                EXPECT_EQ(r.x, x + (c.names && c.name_mag > 0 ? -16 : 8));
            }
        }
        EXPECT_EQ(texts, c.texts) << "names " << c.names << " codes " << c.codes;
    }
}

// The walk ends after the first star past the limit even when that star
// is below the horizon; the catalogue's last record ends it at any limit.
TEST_F(StarLayer, TheWalkEndsPastTheLimitWhereverThatStarIs) {
    const double ra = ZenithRa(), dec = ZenithDec();
    UseStars({{ra, dec, 100, "", ""},
              {ra + 180, -dec, 701, "", ""},  // the nadir
              {ra + 1, dec, 702, "", ""},
              {ra + 2, dec, 900, "", ""},
              {ra + 3, dec, 901, "", ""}});
    SkyCanvas canvas;
    EXPECT_EQ(Dots(Draw(canvas.dc, RECT{0, 0, 400, 400}, 5.5)).size(), 1u);
    EXPECT_EQ(Dots(Draw(canvas.dc, RECT{0, 0, 400, 400}, 7.0)).size(), 3u) << "up to code 900";
    EXPECT_EQ(Dots(Draw(canvas.dc, RECT{0, 0, 400, 400}, 20.0)).size(), 4u);
}

// 25 Julian years from J2000.0 exactly: catalogue positions as they are;
// a hundredth of a day farther: precessed to the equinox of the date.
TEST_F(StarLayer, PrecessionBeginsPastTwentyFiveYears) {
    // clang-format off
    const struct {
        double jd;
        bool precessed;
        double epoch;
    } cases[] = {
        {2451545.0 + 9131.25, false, 0},
        {2451545.0 + 9131.26, true,  2025.0000273785},
        {2451545.0 - 9131.25, false, 0},
        {2451545.0 - 9131.26, true,  1974.9999726215},
        {2451545.0 + 36525.0, true,  2100.0},
    };
    // clang-format on
    SkyCanvas canvas(64);
    // A big map, so that a third of a degree is many pixels.
    const RECT circle{0, 0, 16000, 16000};
    for (const auto &c : cases) {
        Place(c.jd, 47.6667, 122.1167);
        const double ra = ZenithRa() + 2, dec = ZenithDec() + 2;
        UseStars({{ra, dec, 100, "", ""}});
        const std::vector<GdiRecord> dots = Dots(Draw(canvas.dc, circle, 5.5));
        ASSERT_EQ(dots.size(), 1u) << c.jd;
        double sra, sdec;
        Stored(ra, dec, &sra, &sdec);
        int plain_x, plain_y;
        Project(sra, sdec, &plain_x, &plain_y);
        if (!c.precessed) {
            EXPECT_EQ(dots[0].x, plain_x - 16) << c.jd;
            EXPECT_EQ(dots[0].y, plain_y - 16) << c.jd;
            continue;
        }
        EXPECT_NEAR(2000.0 + (c.jd - 2451545.0) / 365.25, c.epoch, 1e-9);
        DEFINEPRECESSION(c.epoch);
        double pra, pdec;
        PRECESSOBJECT(sra, sdec, &pra, &pdec);
        int x, y;
        Project(pra, pdec, &x, &y);
        EXPECT_NEAR(dots[0].x, x - 16, 1) << c.jd;
        EXPECT_NEAR(dots[0].y, y - 16, 1) << c.jd;
        EXPECT_GT(std::abs(plain_x - x) + std::abs(plain_y - y), 5)
            << "precession moves the star visibly on this map";
    }
}

// A key pressed while the stars are drawn: the walk stops at the next
// check (every 40 visible stars), everything it made or locked is given
// back, and no later layer is drawn.
TEST_F(StarLayer, InputDuringTheWalkStopsItAtTheNextCheck) {
    g_settings.SolarSystemObj = 1;
    g_settings.Deepsky = 1;
    PlaceBodies(g_saver.julian_date);
    SkyCanvas canvas;
    const RECT circle{0, 0, 400, 400};
    const size_t all = Dots(Draw(canvas.dc, circle, 5.5)).size();
    ASSERT_GT(all, 300u) << "a winter evening shows hundreds of stars";
    // clang-format off
    const struct {
        int key_after;  // dots drawn when the key comes
        bool file_route;
    } cases[] = {
        {1,   false},
        {39,  false},
        {40,  false},
        {41,  true},
        {200, false},
        {1,   true},
    };
    // clang-format on
    for (const auto &c : cases) {
        KernelFailResourceLocks(c.file_route);
        g_saver.render_aborted = false;
        g_key_after_dots = KeyAfterDots{c.key_after, false};
        const int objects = GdiLiveObjectCount();
        const int files = OpenFiles();
        const std::vector<GdiRecord> drawn = Draw(canvas.dc, circle, 5.5);
        const size_t want = 40 * (c.key_after / 40 + 1) - 1;
        EXPECT_EQ(Dots(drawn).size(), want) << "key after " << c.key_after;
        EXPECT_LE(Dots(drawn).size() - static_cast<size_t>(c.key_after), 39u);
        EXPECT_TRUE(g_saver.render_aborted);
        EXPECT_EQ(Only(drawn, GdiOp::DrawIcon).size(), want) << "no deep-sky or body icon";
        EXPECT_EQ(GdiLiveObjectCount(), objects) << GdiDescribeLiveObjects();
        EXPECT_EQ(OpenFiles(), files) << "the catalogue file is closed";
        KernelFailResourceLocks(false);
        EXPECT_FALSE(CatalogueLocked());
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST_F(StarLayer, TheFileRouteGivesTheSameStars) {
    SkyCanvas canvas;
    const RECT circle{0, 0, 400, 400};
    const std::vector<GdiRecord> memory = Draw(canvas.dc, circle, 6.0);
    EXPECT_FALSE(CatalogueLocked());
    KernelFailResourceLocks(true);
    const int files = OpenFiles();
    const std::vector<GdiRecord> file = Draw(canvas.dc, circle, 6.0);
    EXPECT_EQ(OpenFiles(), files);
    ASSERT_EQ(file.size(), memory.size());
    for (size_t i = 0; i < file.size(); ++i)
        EXPECT_EQ(GdiRecordText(file[i]), GdiRecordText(memory[i]));
}

// No catalogue at all (not found, so neither locked nor opened): no stars,
// nothing made for them, and the layers after them are drawn.
TEST_F(StarLayer, WithoutACatalogueTheOtherLayersAreDrawn) {
    g_settings.SolarSystemObj = 1;
    PlanetRecord &sun = g_saver.planet_table[BODY_SUN];
    sun.right_ascension = ZenithRa();
    sun.declination = ZenithDec();
    sun.altitude = 90.0;
    g_saver.star_catalogue_info = nullptr;
    KernelFailResourceLocks(true);
    SkyCanvas canvas;
    const int objects = GdiLiveObjectCount();
    const std::vector<GdiRecord> drawn = Draw(canvas.dc, RECT{0, 0, 400, 400}, 5.5);
    EXPECT_TRUE(Dots(drawn).empty());
    EXPECT_TRUE(Only(drawn, GdiOp::TextOut).empty());
    const std::vector<GdiRecord> icons = Only(drawn, GdiOp::DrawIcon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].icon, g_saver.body_icons[BODY_SUN]);
    EXPECT_EQ(icons[0].x, 200 - 16);
    EXPECT_EQ(icons[0].y, 200 - 16);
    EXPECT_EQ(GdiLiveObjectCount(), objects);
    EXPECT_FALSE(g_saver.render_aborted);
}

// Maps of a pixel, of nothing, inside out, and of 16384 pixels across (on
// a small bitmap: what falls outside is recorded, not drawn) all finish.
TEST_F(StarLayer, MapsOfOddSizesFinish) {
    g_settings.Coordinates = 1;
    g_settings.ConstNames = 1;
    g_settings.ConstOutlines = 1;
    g_settings.ConstBounds = 1;
    g_settings.Deepsky = 1;
    g_settings.SolarSystemObj = 1;
    PlaceBodies(g_saver.julian_date);
    // clang-format off
    const RECT circles[] = {
        {0,     0,     1,     1},
        {0,     0,     0,     0},
        {7,     7,     7,     8},
        {50,    50,    10,    10},
        {0,     0,     16384, 16384},
        {-8000, -8000, 8384,  8384},
    };
    // clang-format on
    for (const RECT &circle : circles) {
        SkyCanvas canvas(64);
        const int objects = GdiLiveObjectCount();
        const std::vector<GdiRecord> drawn = Draw(canvas.dc, circle, 8.0);
        EXPECT_EQ(GdiLiveObjectCount(), objects);
        EXPECT_FALSE(g_saver.render_aborted);
        if (circle.right - circle.left == 16384) {
            EXPECT_GT(Dots(drawn).size(), 3000u) << "a big map shows every star above the horizon";
        }
    }
}

// A key during the star layer of a real drawing: the map is not shown and
// the key then ends the saver.
TEST_F(StarLayer, InputDuringAMapLeavesTheScreenAsItWas) {
    GdiRecordAllDCs(true);
    GdiClearRecords();
    g_key_after_dots = KeyAfterDots{100, false};
    std::vector<HICON> star_icons(std::begin(g_saver.star_icons), std::end(g_saver.star_icons));
    AdvanceFakeClock(1000);
    PumpMessages();
    GdiRecordAllDCs(false);
    EXPECT_EQ(ScreenSaverFramesShown(), 0);
    size_t dots = 0;  // the saver has gone, and its icons with it: count by hand
    for (const GdiRecord &r : Only(GdiRecords(), GdiOp::DrawIcon))
        if (std::find(std::begin(star_icons), std::end(star_icons), r.icon) != std::end(star_icons))
            ++dots;
    EXPECT_EQ(dots, 119u);
    for (const GdiRecord &r : Only(GdiRecords(), GdiOp::BitBlt))
        EXPECT_NE(r.flags, SRCCOPY) << "nothing copied to the screen";
    EXPECT_FALSE(IsWindow(window_)) << "the key ended the saver";
}

}  // namespace
