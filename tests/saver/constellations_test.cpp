// The layers drawn from the databases: constellation names (straight and
// turned), figures, boundaries and deep-sky objects, on stand-in databases
// written for the map of the fixture; input during a layer; databases that
// cannot be opened.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constellations.h"
#include "databases.h"
#include "map_fixture.h"
#include "platform_test_hooks.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kDeepSkyText = PALETTERGB(255, 128, 128);
constexpr int kCentre = kMapSize / 2;         // of the fixture's square
constexpr int kRadius = (kMapSize - 20) / 2;  // its horizon circle

// A database position: RA in hours x 1000, Dec in degrees x 100.
struct Code {
    int ra, dec;
    double RaDegrees() const { return static_cast<uint16_t>(ra) * 0.015; }
    double DecDegrees() const { return dec * 0.01; }
};

// The database code of a place hour_offset hours east of the meridian
// (0: on it) at declination dec (degrees), for the fixture's map.
Code Near(double hour_offset, double dec) {
    double lst = 15.0 * GMST(g_saver.julian_date) - g_saver.longitude;
    lst -= std::floor(lst / 360.0) * 360.0;
    double hours = lst / 15.0 + hour_offset;
    hours -= std::floor(hours / 24.0) * 24.0;
    return Code{static_cast<int>(std::lround(hours * 1000.0)) % 24000,
                static_cast<int>(std::lround(dec * 100.0))};
}

std::string Line(const char *format, int a, int b, int c) {
    char text[100];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Where a J2000.0 position (degrees) lands on the fixture's map, carried
// to the map's equinox as the layers do.
bool Where(double ra, double dec, int *x, int *y) {
    CataloguePosition(&ra, &dec);
    return MapFixture::Project(dec, ra, x, y);
}

// The line between two database positions, carried to the map's equinox.
SkySegment Between(Code from, Code to) {
    double ra1 = from.RaDegrees(), dec1 = from.DecDegrees();
    double ra2 = to.RaDegrees(), dec2 = to.DecDegrees();
    CataloguePosition(&ra1, &dec1);
    CataloguePosition(&ra2, &dec2);
    return SkySegment{dec1, ra1, dec2, ra2};
}

const double kJd2026 = UCTTOJ(2026, 11, 22, 4, 0, 0);
const double kJd2100 = UCTTOJ(2100, 11, 22, 4, 0, 0);  // precessed

TEST(ConstellationNameTurning, EscapementFromTheAngleAtTheCentre) {
    const struct {
        RECT square;
        int x, y, escapement;
        const char *what;
    } cases[] = {
        {{0, 0, 400, 400}, 250, 200, 900, "right of the centre: reads upwards"},
        {{0, 0, 400, 400}, 150, 200, -900, "left: reads downwards"},
        {{0, 0, 400, 400}, 200, 100, 0, "above: horizontal"},
        {{0, 0, 400, 400}, 200, 300, 0, "below: horizontal"},
        {{0, 0, 400, 400}, 250, 250, 450, "lower right, 45 degrees"},
        {{0, 0, 400, 400}, 150, 150, 450, "upper left"},
        {{0, 0, 400, 400}, 250, 150, -450, "upper right"},
        {{0, 0, 400, 400}, 150, 250, -450, "lower left"},
        {{0, 0, 400, 400}, 200, 200, 0, "the centre itself"},
        {{0, 0, 400, 400}, 300, 201, 894, "a pixel below the right: truncated"},
        {{0, 0, 400, 400}, 300, 199, -894, "a pixel above the right"},
        {{10, 10, 411, 411}, 211, 210, 900, "odd width: the centre is 210"},
        {{10, 10, 411, 411}, 210, 210, 0, "odd width, centre"},
    };
    for (const auto &c : cases) {
        g_chart.circle_rect = c.square;
        EXPECT_EQ(NameEscapement(c.x, c.y), c.escapement) << c.what;
    }
}

using DatabaseLayers = MapFixture;

// Five names on the map and one below the horizon; straight in one font,
// or each turned in a font of its own.
TEST_F(DatabaseLayers, ConstellationNamesStraightOrTurned) {
    for (double jd : {kJd2026, kJd2100}) {
        for (int align : {0, 1}) {
            SCOPED_TRACE(std::string(jd == kJd2026 ? "2026" : "2100") + (align ? " turned" : ""));
            SetUpMap(kSeattleLatitude, kSeattleLongitude, jd);
            g_settings.ConstNameAlign = static_cast<int16_t>(align);
            const struct {
                Code at;
                const char *written, *shown;
            } names[] = {
                {Near(0.0, 47.6), "Zenith", "Zenith"},
                {Near(0.0, 80.0), "Canes_Venatici", "Canes Venatici"},
                {Near(3.0, 40.0), "Bo\xf6tes", "Bo\xf6tes"},
                {Near(-3.0, 30.0), "Ursa_Major_x", "Ursa Major_x"},
                {Near(0.0, -80.0), "Octans", nullptr},
                {Near(1.0, 0.0), "Serpens_Caput", "Serpens Caput"},
            };
            std::string text = "; names\r\n";
            for (const auto &n : names)
                text += Line("%d,%d,", n.at.ra, n.at.dec, 0) + n.written + "\r\n";
            text += "0,0,End\r\n" + Line("%d,%d,Beyond\r\n", Near(0, 50).ra, Near(0, 50).dec, 0);
            Database("CNAMES", text);

            const int live = GdiLiveObjectCount();
            const int files = OpenFiles();
            DrawConstellationNames();
            EXPECT_EQ(GdiLiveObjectCount(), live) << "fonts deleted";
            EXPECT_EQ(OpenFiles(), files) << "stream closed";

            const std::vector<GdiRecord> texts = Drawn(GdiOp::TextOut);
            ASSERT_EQ(texts.size(), 5u);
            size_t i = 0;
            int turned = 0;
            for (const auto &n : names) {
                int x, y;
                const bool up = Where(n.at.RaDegrees(), n.at.DecDegrees(), &x, &y);
                EXPECT_EQ(up, n.shown != nullptr) << n.written;
                if (!up) continue;
                const GdiRecord &r = texts[i++];
                EXPECT_EQ(r.text, n.shown);
                EXPECT_EQ(r.x, x) << n.written;
                EXPECT_EQ(r.y, y) << n.written;
                EXPECT_EQ(r.colour, kYellow);
                EXPECT_EQ(r.flags, static_cast<UINT>(TA_CENTER | TA_BASELINE));
                EXPECT_EQ(r.bk_mode, TRANSPARENT);
                EXPECT_EQ(r.font.height, LabelHeight(kNameHeightLimit));
                EXPECT_EQ(r.font.char_set, ANSI_CHARSET);
                EXPECT_EQ(r.font.escapement, align ? NameEscapement(x, y) : 0) << n.written;
                if (std::abs(r.font.escapement) > 300) ++turned;
            }
            EXPECT_EQ(turned > 0, align == 1) << "names east and west are turned";
        }
    }
}

// Input during the names: the check after the second name ends the layer,
// its font deleted and its stream closed.
TEST_F(DatabaseLayers, InputStopsTheNamesAfterTheSecond) {
    for (int align : {0, 1}) {
        SCOPED_TRACE(align);
        g_settings.ConstNameAlign = static_cast<int16_t>(align);
        std::string text;
        for (int i = 0; i < 6; ++i) {
            const Code c = Near(0.5 * i - 1.0, 40.0 + i);
            text += Line("%d,%d,Name%d\r\n", c.ra, c.dec, i);
        }
        Database("CNAMES", text + "0,0,End\r\n");
        const int live = GdiLiveObjectCount(), files = OpenFiles();
        GdiClearRecords();
        KeyWaiting();
        DrawConstellationNames();
        EXPECT_EQ(Drawn(GdiOp::TextOut).size(), 2u);
        EXPECT_TRUE(g_saver.render_aborted);
        EXPECT_EQ(GdiLiveObjectCount(), live);
        EXPECT_EQ(OpenFiles(), files);
        g_saver.render_aborted = false;
        ResetUser();
    }
}

// Figures: straight strokes cut at the horizon; both ends down draws
// nothing; the end line ends the layer. The captions are refreshed at
// the 40th stroke, and input does not stop this layer.
TEST_F(DatabaseLayers, FigureStrokesStraightAndCutAtTheHorizon) {
    const Code a = Near(-2.0, 60.0), b = Near(2.0, 20.0);   // both up, far apart
    const Code c = Near(0.0, 20.0), d = Near(0.0, -60.0);   // crosses the southern horizon
    const Code e = Near(0.0, -70.0), f = Near(1.0, -80.0);  // both below
    std::string text = "; figures\r\n";
    text += Line("AND,%d,%d,", a.ra, a.dec, 0) + Line("%d,%d\r\n", b.ra, b.dec, 0);
    text += Line("CRU,%d,%d,", e.ra, e.dec, 0) + Line("%d,%d\r\n", f.ra, f.dec, 0);
    text += Line("ORI,%d,%d,", c.ra, c.dec, 0) + Line("%d,%d\r\n", d.ra, d.dec, 0);
    text += "END,0,0,0,0\r\n";
    text += Line("UMA,%d,%d,", a.ra, a.dec, 0) + Line("%d,%d\r\n", c.ra, c.dec, 0);
    Database("CONLINES", text);
    const int live = GdiLiveObjectCount(), files = OpenFiles();
    DrawConstellationFigures();
    EXPECT_EQ(GdiLiveObjectCount(), live);
    EXPECT_EQ(OpenFiles(), files);

    const std::vector<Piece> drawn = PiecesOn(dc);
    ASSERT_EQ(drawn.size(), 2u) << "one straight piece a stroke, none for the one below";
    int ax, ay, bx, by, cx, cy, ignored;
    ASSERT_TRUE(Where(a.RaDegrees(), a.DecDegrees(), &ax, &ay));
    ASSERT_TRUE(Where(b.RaDegrees(), b.DecDegrees(), &bx, &by));
    ASSERT_TRUE(Where(c.RaDegrees(), c.DecDegrees(), &cx, &cy));
    ASSERT_FALSE(Where(d.RaDegrees(), d.DecDegrees(), &ignored, &ignored));
    EXPECT_EQ(drawn[0], (Piece{ax, ay, bx, by, kGrey}));
    EXPECT_EQ(drawn[1].x1, cx);
    EXPECT_EQ(drawn[1].y1, cy);
    EXPECT_EQ(drawn[1].pen, kGrey);
    const double reach = std::hypot(drawn[1].x2 - kCentre, drawn[1].y2 - kCentre);
    EXPECT_NEAR(reach, kRadius, 2.0) << "cut at the horizon circle";
    EXPECT_GT(drawn[1].y2, cy) << "towards the south, at the bottom";

    // 45 strokes with input waiting: all drawn, the captions refreshed once.
    std::string many;
    for (int i = 0; i < 45; ++i)
        many += Line("AND,%d,%d,", a.ra, a.dec + i, 0) + Line("%d,%d\r\n", b.ra, b.dec, 0);
    Database("CONLINES", many + "END,0,0,0,0\r\n");
    GdiRecordDC(caption_dc, true);
    GdiClearRecords();
    g_saver.caption_time = GetCalendarTime() - 1;
    KeyWaiting();
    DrawConstellationFigures();
    EXPECT_EQ(PiecesOn(dc).size(), 45u);
    int captions = 0;
    for (const GdiRecord &r : GdiRecords())
        captions += r.dc == caption_dc && r.op == GdiOp::DrawText;
    EXPECT_EQ(captions, 2);
    EXPECT_FALSE(g_saver.render_aborted) << "no check for input in the figures";
    GdiRecordDC(caption_dc, false);
}

// Boundaries: a draw after a move starts at the move's point; after a
// draw, at that draw's point, even when that stroke was not seen.
TEST_F(DatabaseLayers, BoundaryStrokesStartAtTheRememberedPoint) {
    const Code p1 = Near(-1.0, 50.0), p2 = Near(1.0, 50.0);
    const Code p3 = Near(0.0, -70.0), p4 = Near(1.0, -75.0);  // below the horizon
    const Code p5 = Near(1.0, 10.0), p6 = Near(2.0, 30.0);
    std::string text = "; boundaries\r\n";
    for (const auto &[code, at] : std::vector<std::pair<int, Code>>{
             {0, p1}, {1, p2}, {0, p3}, {1, p4}, {1, p5}, {1, p6}, {2, Code{0, 0}}, {1, p1}})
        text += Line("%d,%d,%d\r\n", code, at.ra, at.dec);
    Database("CBOUNDS", text);
    const int live = GdiLiveObjectCount(), files = OpenFiles();
    DrawConstellationBoundaries();
    EXPECT_EQ(GdiLiveObjectCount(), live);
    EXPECT_EQ(OpenFiles(), files);

    const std::vector<Piece> want =
        ReferencePieces({Between(p1, p2), Between(p4, p5), Between(p5, p6)}, kGreen);
    const std::vector<Piece> drawn = PiecesOn(dc);
    ASSERT_GT(want.size(), 3u) << "curves of several pieces";
    EXPECT_EQ(drawn, want);
}

// Input during the boundaries: the 20th line is counted, the check ends
// the layer before it is read.
TEST_F(DatabaseLayers, InputStopsTheBoundariesAtTheTwentiethLine) {
    std::vector<SkySegment> strokes;
    std::string text;
    Code previous = Near(-2.0, 45.0);
    text += Line("0,%d,%d\r\n", previous.ra, previous.dec, 0);
    for (int i = 1; i < 30; ++i) {
        const Code next = Near(-2.0 + 0.15 * i, 45.0 + (i % 2));
        text += Line("1,%d,%d\r\n", next.ra, next.dec, 0);
        if (i < 19) strokes.push_back(Between(previous, next));
        previous = next;
    }
    Database("CBOUNDS", text + "2,0,0\r\n");
    const int live = GdiLiveObjectCount(), files = OpenFiles();
    KeyWaiting();
    DrawConstellationBoundaries();
    EXPECT_TRUE(g_saver.render_aborted);
    EXPECT_EQ(GdiLiveObjectCount(), live) << "pen deleted";
    EXPECT_EQ(OpenFiles(), files) << "stream closed";
    EXPECT_EQ(PiecesOn(dc), ReferencePieces(strokes, kGreen)) << "the strokes of lines 2 to 19";
}

// Deep-sky objects down to DeepskyMag: a symbol for the type and the
// Messier designation, else the catalogue one; an unknown type is left
// out and the lines after it are read; the first fainter object ends it.
TEST_F(DatabaseLayers, DeepSkyObjectsDownToTheLimit) {
    const char *text =
        "85.4167,-1.9,1.9,NGC2024,,DN,30,Ori,,\"Flame, Nebula\"\r\n"
        "60.0,20.0,2.0,Q1,,QS,,Tau,,\r\n"
        "70.0,10.0,2.1,X1,,ZZ,,Ori,,\r\n"  // a type of no symbol
        "83.633,22.0145,3.0,NGC1952,M1,PN,6x4,Tau,,\r\n"
        "6.0236,-72.0813,4.0,NGC104,,GC,31,Tuc,,\r\n"  // below the horizon
        "10.6847,41.2689,4.8,NGC224,M31,SG,190x60,And,,\r\n"
        "34.75,57.1333,5.1,NGC869,,OC,29,Per,,\r\n"
        "35.6,57.1,5.2,NGC884,,OC,29,Per,,\r\n"
        "0,0,-99,END\r\n";
    struct Want {
        double ra, dec;
        int icon;
        const char *label;
    };
    const Want all[] = {{85.4167, -1.9, 4, "NGC2024"},
                        {60.0, 20.0, 6, "Q1"},
                        {83.633, 22.0145, 5, "M1"},
                        {10.6847, 41.2689, 1, "M31"}};
    // clang-format off
    const struct {
        double jd, limit;
        size_t count;
    } cases[] = {
        {kJd2026, 5.0, 4},
        {kJd2026, 4.5, 3},
        {kJd2100, 5.0, 4},
        {kJd2026, 1.0, 0},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.jd << " limit " << c.limit);
        SetUpMap(kSeattleLatitude, kSeattleLongitude, c.jd);
        g_settings.DeepskyMag = c.limit;
        Database("DEEPOBJ", text);
        const int live = GdiLiveObjectCount(), files = OpenFiles();
        // No caption refresh and no check for input inside this layer.
        KeyWaiting();
        g_saver.caption_time = GetCalendarTime() - 1;
        GdiRecordDC(caption_dc, true);
        DrawDeepSkyObjects();
        GdiRecordDC(caption_dc, false);
        ResetUser();
        EXPECT_FALSE(g_saver.render_aborted);
        EXPECT_EQ(g_saver.caption_time, GetCalendarTime() - 1);
        EXPECT_EQ(GdiLiveObjectCount(), live) << "the label font deleted";
        EXPECT_EQ(OpenFiles(), files);
        const std::vector<GdiRecord> icons = Drawn(GdiOp::DrawIcon), labels = Drawn(GdiOp::TextOut);
        ASSERT_EQ(icons.size(), c.count);
        ASSERT_EQ(labels.size(), c.count);
        for (size_t i = 0; i < c.count; ++i) {
            int x, y;
            ASSERT_TRUE(Where(all[i].ra, all[i].dec, &x, &y)) << all[i].label;
            EXPECT_EQ(icons[i].icon, g_saver.object_icons[all[i].icon]) << all[i].label;
            EXPECT_EQ(icons[i].x, x - 16);
            EXPECT_EQ(icons[i].y, y - 16);
            EXPECT_EQ(labels[i].text, all[i].label);
            EXPECT_EQ(labels[i].x, x + 8);
            EXPECT_EQ(labels[i].y, y + 2);
            EXPECT_EQ(labels[i].colour, kDeepSkyText);
            EXPECT_EQ(labels[i].flags, static_cast<UINT>(TA_LEFT | TA_BASELINE));
            EXPECT_EQ(labels[i].bk_mode, TRANSPARENT);
            EXPECT_EQ(labels[i].font.height, LabelHeight(kLabelHeightLimit));
        }
        GdiClearRecords();
    }
}

// A database that cannot be opened: its layer draws nothing and holds
// nothing afterwards.
TEST_F(DatabaseLayers, ALayerWithoutItsDatabaseDrawsNothing) {
    const struct {
        const char *database;
        void (*layer)();
    } cases[] = {
        {"CNAMES", DrawConstellationNames},
        {"CONLINES", DrawConstellationFigures},
        {"CBOUNDS", DrawConstellationBoundaries},
        {"DEEPOBJ", DrawDeepSkyObjects},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.database);
        KernelFailResourceAccess(c.database);
        g_settings.ConstNameAlign = 1;
        const int live = GdiLiveObjectCount(), files = OpenFiles();
        GdiClearRecords();
        c.layer();
        EXPECT_TRUE(GdiRecords().empty());
        EXPECT_EQ(GdiLiveObjectCount(), live);
        EXPECT_EQ(OpenFiles(), files);
    }
}

// The whole map with one database unreadable: the other layers are drawn.
TEST_F(DatabaseLayers, TheOtherLayersAreDrawnWhenADatabaseCannotBeRead) {
    for (const char *missing : {"", "CNAMES", "CONLINES", "CBOUNDS", "DEEPOBJ"}) {
        SCOPED_TRACE(missing);
        KernelFailResourceAccess(missing);
        g_settings = SaverSettings{};
        g_settings.Coordinates = g_settings.ConstNames = g_settings.ConstOutlines = 1;
        g_settings.ConstBounds = g_settings.Deepsky = 1;
        g_settings.DeepskyMag = 6.0;
        const int live = GdiLiveObjectCount(), files = OpenFiles();
        GdiClearRecords();
        const RECT square{10, 10, kMapSize - 10, kMapSize - 10};
        DrawChart(1, dc, &square, 6.0);
        EXPECT_EQ(GdiLiveObjectCount(), live);
        EXPECT_EQ(OpenFiles(), files);
        bool grid = false, names = false, figures = false, bounds = false, deep = false;
        for (const Piece &p : PiecesOn(dc)) {
            grid |= p.pen == kTeal;
            figures |= p.pen == kGrey;
            bounds |= p.pen == kGreen;
        }
        for (const GdiRecord &r : Drawn(GdiOp::TextOut)) names |= r.colour == kYellow;
        for (const GdiRecord &r : Drawn(GdiOp::DrawIcon))
            for (HICON icon : g_saver.object_icons) deep |= r.icon == icon;
        const std::string m = missing;
        EXPECT_TRUE(grid);
        EXPECT_EQ(names, m != "CNAMES");
        EXPECT_EQ(figures, m != "CONLINES");
        EXPECT_EQ(bounds, m != "CBOUNDS");
        EXPECT_EQ(deep, m != "DEEPOBJ");
    }
}

}  // namespace
