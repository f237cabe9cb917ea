// The label board of the fine map: the cells of labels and their
// geometry; the places a label tries in the map maker's order, the more
// important label first, bodies never covered and stars only when no other
// place is free, a name on a point moved into the disc along its baseline;
// and the whole map measured over the sky of 3 January 2027 at 06:00 UT
// above Seattle at three screen sizes: every constellation name and every
// name of a star brighter than 1.5 is written, no label box meets another,
// a body or the horizon circle. The lists of what was left out, and why,
// are printed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fine_map.h"
#include "labels.h"
#include "layers.h"
#include "map_colours.h"
#include "saver_run.h"
#include "sky_fixture.h"

namespace {

// ---- Geometry ----------------------------------------------------------------

void ExpectCorners(const LabelBox &box, const double (&want)[4][2], const char *what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(box.x[i], want[i][0], 1e-9) << what << " corner " << i;
        EXPECT_NEAR(box.y[i], want[i][1], 1e-9) << what << " corner " << i;
    }
}

// The cell TextOut fills: left or centred on the reference point (an odd
// width centred leaves the extra pixel on the right), from the ascent
// above the baseline to the descent below it; turned about the reference
// point, counter-clockwise on the screen.
TEST(LabelGeometry, CellsOfEveryAlignmentAndTurn) {
    // clang-format off
    const struct {
        const char *what;
        UINT align;
        int escapement;
        double corners[4][2];  // top left, top right, bottom right, bottom left of the text
    } cases[] = {
        {"left, baseline",   TA_LEFT | TA_BASELINE,   0,    {{100, 88},  {131, 88},  {131, 103}, {100, 103}}},
        {"centre, baseline", TA_CENTER | TA_BASELINE, 0,    {{85, 88},   {116, 88},  {116, 103}, {85, 103}}},
        {"right, top",       TA_RIGHT | TA_TOP,       0,    {{69, 100},  {100, 100}, {100, 115}, {69, 115}}},
        {"left, bottom",     TA_LEFT | TA_BOTTOM,     0,    {{100, 85},  {131, 85},  {131, 100}, {100, 100}}},
        {"a whole turn",     TA_LEFT | TA_BASELINE,   3600, {{100, 88},  {131, 88},  {131, 103}, {100, 103}}},
        // Reading upwards: the baseline runs up, the top of the text left.
        {"turned 90",        TA_LEFT | TA_BASELINE,   900,  {{88, 100},  {88, 69},   {103, 69},  {103, 100}}},
        // Upside down, as no constellation name is (they stay within 90).
        {"turned 180",       TA_LEFT | TA_BASELINE,   1800, {{100, 112}, {69, 112},  {69, 97},   {100, 97}}},
    };
    // clang-format on
    for (const auto &c : cases)
        ExpectCorners(LabelCell(100, 100, c.align, c.escapement, 31, 12, 3), c.corners, c.what);
    // Turned 45 degrees: the baseline goes up to the right at (1, -1)/sqrt 2.
    const LabelBox turned = LabelCell(0, 0, TA_LEFT | TA_BASELINE, 450, 10, 0, 0);
    EXPECT_NEAR(turned.x[1], 10 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(turned.y[1], -10 / std::sqrt(2.0), 1e-9);
}

LabelBox Rect(double left, double top, double right, double bottom) {
    return LabelBox{{left, right, right, left}, {top, top, bottom, bottom}};
}

TEST(LabelGeometry, BoxesOverlapWhenTheyShareMoreThanAnEdge) {
    const LabelBox a = Rect(0, 0, 10, 10);
    // clang-format off
    const struct {
        const char *what;
        LabelBox b;
        bool overlap;
    } cases[] = {
        {"inside",           Rect(2, 2, 4, 4),     true},
        {"crossing",         Rect(9, -5, 20, 5),   true},
        {"edge to edge",     Rect(10, 0, 20, 10),  false},
        {"corner to corner", Rect(10, 10, 20, 20), false},
        {"apart",            Rect(11, 0, 20, 10),  false},
        // A turned box whose bounding box meets the square but not the box.
        {"turned, beside the corner", LabelCell(12, 12, TA_LEFT | TA_BASELINE, 450, 20, 2, 2), false},
        {"turned, through it",        LabelCell(5, 5, TA_LEFT | TA_BASELINE, 450, 20, 2, 2),   true},
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_EQ(LabelBoxesOverlap(a, c.b), c.overlap) << c.what;
        EXPECT_EQ(LabelBoxesOverlap(c.b, a), c.overlap) << c.what << ", the other way";
    }
}

TEST(LabelGeometry, InsideTheDiscMeansClearOfTheCircle) {
    const RECT circle{0, 0, 200, 200};  // centre (100, 100), outline from radius 99 to 100
    // clang-format off
    const struct {
        LabelBox box;
        double margin;
        bool inside;
    } cases[] = {
        {Rect(90, 90, 110, 110),  1.0, true},
        {Rect(100, 50, 198, 60),  0.0, false},  // its corner is 110 out, past radius 99
        {Rect(100, 95, 199, 105), 0.0, false},  // 99.13 out
        {Rect(100, 95, 198, 105), 0.0, true},   // 98.13 out
        {Rect(100, 95, 198, 105), 1.0, false},  // a pixel more margin
        {Rect(100, 95, 197, 105), 1.0, true},
        {Rect(100, 1, 100, 1),    0.0, true},   // exactly on radius 99
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(LabelBoxInsideDisc(c.box, circle, c.margin), c.inside)
            << c.box.x[0] << "," << c.box.y[0] << " to " << c.box.x[2] << "," << c.box.y[2];
}

// ---- The board ---------------------------------------------------------------

constexpr int kHeight = 15;

// The cell of a written text, measured in the board's font.
LabelBox CellOf(const GdiRecord &r) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateLabelFont(r.font.height, 0, ANSI_CHARSET, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentUtf8(dc, r.text.c_str(), static_cast<int>(r.text.size()), &size);
    TEXTMETRIC m{};
    GetTextMetrics(dc, &m);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return LabelCell(r.x, r.y, r.flags, r.font.escapement, size.cx, m.tmAscent,
                     m.tmHeight - m.tmAscent);
}

// A map of 400 x 400 set up by DrawChart (nothing of its own drawn), for
// the board to write on.
class LabelBoard : public SkyFixture {
  protected:
    void SetUp() override {
        SkyFixture::SetUp();
        g_settings.LegibleLabels = 1;
        UseStars({{ZenithRa(), ZenithDec(), 700, "", ""}});
        Draw(canvas_.dc, circle_, -2.0);
    }
    void TearDown() override {
        g_settings.LegibleLabels = 0;
        SkyFixture::TearDown();
    }
    // A star's name beside a dot at (x, y).
    static Label Beside(LabelRank rank, int x, int y, const char *text, double order = 0.0) {
        return Label{rank,    order, LABEL_BESIDE, x, y, 5.0, false, 0, kFineStarLabelColour,
                     kHeight, 0,     text,         0};
    }
    // A name centred on its point.
    static Label On(LabelRank rank, int x, int y, const char *text, int escapement = 0) {
        return Label{rank,
                     0.0,
                     LABEL_ON,
                     x,
                     y,
                     0.0,
                     false,
                     TA_CENTER | TA_BASELINE,
                     kFineConstellationNameColour,
                     kHeight,
                     escapement,
                     text,
                     0};
    }
    // Writes the labels handed in, with the marks; what was written.
    std::vector<GdiRecord> Write(const std::vector<Label> &labels,
                                 const std::vector<std::pair<POINT, bool>> &marks = {},
                                 double mark_radius = 6.0) {
        BeginLabels();
        for (const Label &l : labels) AddLabel(l);
        for (const auto &[at, hard] : marks) AddLabelMark(at.x, at.y, mark_radius, hard);
        GdiRecordDC(canvas_.dc, true);
        GdiClearRecords();
        WriteLabels();
        GdiRecordDC(canvas_.dc, false);
        return Only(GdiRecords(), GdiOp::TextOut);
    }
    // The written text of that name.
    static const GdiRecord *Find(const std::vector<GdiRecord> &written, const std::string &text) {
        for (const GdiRecord &r : written)
            if (r.text == text) return &r;
        return nullptr;
    }
    static const LabelOutcome &Outcome(const std::string &text) {
        for (const LabelOutcome &o : LastLabelOutcomes())
            if (o.text == text) return o;
        static const LabelOutcome none{};
        return none;
    }
    SkyCanvas canvas_{400};
    const RECT circle_{0, 0, 400, 400};
};

// Beside its object a label tries right, left, above, below, the
// diagonals, then the same farther out: with the first places taken (by
// bodies' discs laid on them, one more each time) it takes the next, and
// its text keeps clear of the object's mark.
TEST_F(LabelBoard, ALabelTakesTheFirstFreeOfItsPlacesInTheMapMakersOrder) {
    const int x = 200, y = 200;
    // Where each place puts the text's middle, roughly, from the star:
    // right, left, above, below, upper right, upper left, lower right, lower left.
    const struct {
        int dx, dy;
        const char *where;
    } places[] = {{25, -1, "right"},      {-25, -1, "left"},        {0, -14, "above"},
                  {0, 12, "below"},       {22, -11, "upper right"}, {-22, -11, "upper left"},
                  {22, 9, "lower right"}, {-22, 9, "lower left"}};
    std::vector<std::pair<POINT, bool>> marks;
    for (int k = 0; k < 8; ++k) {
        const std::vector<GdiRecord> written =
            Write({Beside(LABEL_STAR_NAME, x, y, "Spica")}, marks, 2.0);
        const LabelOutcome &o = Outcome("Spica");
        ASSERT_TRUE(o.written) << k << ": " << o.why;
        EXPECT_EQ(o.place, k) << "with the first " << k << " places taken";
        ASSERT_EQ(written.size(), 1u);
        const LabelBox cell = CellOf(written[0]);
        const double mx = (cell.x[0] + cell.x[2]) / 2.0, my = (cell.y[0] + cell.y[2]) / 2.0;
        EXPECT_EQ(mx > x + 8, places[k].dx > 8) << places[k].where;
        EXPECT_EQ(mx < x - 8, places[k].dx < -8) << places[k].where;
        EXPECT_EQ(my < y - 5, places[k].dy < -5) << places[k].where;
        EXPECT_EQ(my > y + 5, places[k].dy > 5) << places[k].where;
        // Clear of the dot: the cell's nearest point is the clearance away.
        const double nx = std::clamp<double>(x, cell.x[0], cell.x[2]);
        const double ny = std::clamp<double>(y, cell.y[0], cell.y[2]);
        EXPECT_GE(std::hypot(nx - x, ny - y), 4.9) << places[k].where << ": clear of the dot";
        // A body on this place's middle for the next round.
        marks.push_back(
            {POINT{static_cast<LONG>(std::lround(mx)), static_cast<LONG>(std::lround(my))}, true});
    }
    Write({Beside(LABEL_STAR_NAME, x, y, "Spica")}, marks, 2.0);
    EXPECT_GE(Outcome("Spica").place, 8) << "then the places farther out";
    // With every place taken, it is left out, and says by what: bodies all
    // round but under a name on its first place, and the name hemmed in.
    std::vector<std::pair<POINT, bool>> around;
    for (int dx = -100; dx <= 100; dx += 4)
        for (int dy = -60; dy <= 60; dy += 4)
            if (!(dx >= 6 && dx <= 70 && dy >= -10 && dy <= 6) && std::hypot(dx, dy) > 7)
                around.push_back({POINT{x + dx, y + dy}, true});
    EXPECT_EQ(Find(Write({On(LABEL_CONSTELLATION_NAME, x + 38, y + 4, "Virgo"),
                          Beside(LABEL_DEEP_SKY, x, y, "M104")},
                         around, 1.0),
                   "M104"),
              nullptr);
    EXPECT_TRUE(Outcome("Virgo").written);
    EXPECT_FALSE(Outcome("M104").written);
    EXPECT_EQ(Outcome("M104").why, "covered by Virgo");
}

// When every place of a label is taken by a label that could stand
// elsewhere, that one moves and both are written: bodies all round Vega
// but where a long name stands across it, and on a place of that name's
// farther up.
TEST_F(LabelBoard, ALabelInTheWayMovesToFreeAPlace) {
    const int x = 200, y = 200;
    const char *name = "Lyra Lyra Lyra Lyra";
    std::vector<std::pair<POINT, bool>> marks;
    for (int dx = -100; dx <= 100; dx += 4)
        for (int dy = -60; dy <= 60; dy += 4) {
            const bool across = dx >= -40 && dx <= 84 && dy >= -11 && dy <= 9;
            const bool farther_up = dx >= -40 && dx <= 84 && dy >= -37 && dy <= -20;
            if (!across && !farther_up && std::hypot(dx, dy) > 7)
                marks.push_back({POINT{x + dx, y + dy}, true});
        }
    const std::vector<GdiRecord> both = Write({On(LABEL_CONSTELLATION_NAME, x + 22, y + 3, name),
                                               Beside(LABEL_STAR_NAME, x, y, "Vega", 0.0)},
                                              marks, 1.0);
    ASSERT_TRUE(Outcome("Vega").written) << Outcome("Vega").why;
    EXPECT_LE(Outcome("Vega").place, 1) << "right or left of the star";
    ASSERT_TRUE(Outcome(name).written);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_FALSE(LabelBoxesOverlap(CellOf(both[0]), CellOf(both[1])));
    EXPECT_LT(Find(both, name)->y, y - 20) << "moved up, off Vega's place";
}

// The more important label is placed first whatever the order they came
// in; of one rank the smaller order (the brighter star) first; a
// designation beside a named star starts on the left.
TEST_F(LabelBoard, TheMoreImportantLabelsArePlacedFirst) {
    // A body's name and a grid label want the same place: the body's name
    // stands there, the grid label moves.
    std::vector<GdiRecord> w =
        Write({On(LABEL_GRID, 230, 203, "12h"), Beside(LABEL_BODY, 200, 200, "Jupiter")});
    ASSERT_TRUE(Outcome("Jupiter").written);
    EXPECT_EQ(Outcome("Jupiter").place, 0);
    EXPECT_TRUE(Outcome("12h").written);
    EXPECT_GT(Outcome("12h").place, 0);
    // Two stars side by side: the brighter one's name keeps its first place.
    Write({Beside(LABEL_STAR_NAME, 230, 200, "Faint", 2.0),
           Beside(LABEL_STAR_NAME, 200, 200, "Bright", 0.5)});
    EXPECT_EQ(Outcome("Bright").place, 0);
    EXPECT_NE(Outcome("Faint").place, 1) << "not over the brighter one's name";
    Label letter = Beside(LABEL_DESIGNATION, 200, 200, "α");
    letter.left_first = true;
    w = Write({Beside(LABEL_STAR_NAME, 200, 200, "Vega"), letter});
    const GdiRecord *alpha = Find(w, "α"), *vega = Find(w, "Vega");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(vega, nullptr);
    EXPECT_LT(alpha->x, 200);
    EXPECT_GT(vega->x, 200);
}

// A body's disc is never covered; a star's dot only when no other place is
// free, which the outcome says.
TEST_F(LabelBoard, BodiesAreNeverCoveredAndStarsOnlyWhenNoOtherPlaceIsFree) {
    const POINT right{222, 196};  // on the label's first place
    Write({Beside(LABEL_STAR_NAME, 200, 200, "Mira")}, {{right, true}});
    EXPECT_TRUE(Outcome("Mira").written);
    EXPECT_GT(Outcome("Mira").place, 0);
    EXPECT_FALSE(Outcome("Mira").on_a_mark);
    Write({Beside(LABEL_STAR_NAME, 200, 200, "Mira")}, {{right, false}});
    EXPECT_GT(Outcome("Mira").place, 0) << "a star's dot is avoided when it can be";
    EXPECT_FALSE(Outcome("Mira").on_a_mark);
    // Marks all round: over a star it goes, over a body never.
    std::vector<std::pair<POINT, bool>> stars, bodies;
    for (int dx = -120; dx <= 120; dx += 6)
        for (int dy = -60; dy <= 60; dy += 6) {
            if (std::abs(dx) < 12 && std::abs(dy) < 12) continue;
            stars.push_back({POINT{200 + dx, 200 + dy}, false});
            bodies.push_back({POINT{200 + dx, 200 + dy}, true});
        }
    Write({Beside(LABEL_STAR_NAME, 200, 200, "Mira")}, stars);
    EXPECT_TRUE(Outcome("Mira").written);
    EXPECT_TRUE(Outcome("Mira").on_a_mark);
    Write({Beside(LABEL_STAR_NAME, 200, 200, "Mira")}, bodies);
    EXPECT_FALSE(Outcome("Mira").written);
    EXPECT_EQ(Outcome("Mira").why, "covered by a body");
}

// A name on its point that crosses the horizon circle is moved along its
// own baseline into the disc; beside an object the places outside the
// disc are passed over; a label with no place inside is left out.
TEST_F(LabelBoard, NamesAcrossTheHorizonComeInAlongTheirBaseline) {
    const std::vector<GdiRecord> w = Write({On(LABEL_CONSTELLATION_NAME, 385, 200, "Pegasus"),
                                            On(LABEL_CONSTELLATION_NAME, 90, 370, "Cetus", 300),
                                            Beside(LABEL_STAR_NAME, 385, 260, "Markab")});
    const GdiRecord *pegasus = Find(w, "Pegasus"), *cetus = Find(w, "Cetus"),
                    *markab = Find(w, "Markab");
    ASSERT_NE(pegasus, nullptr);
    ASSERT_NE(cetus, nullptr);
    ASSERT_NE(markab, nullptr);
    EXPECT_EQ(pegasus->y, 200) << "along its baseline only";
    EXPECT_LT(pegasus->x, 385);
    const double moved_x = cetus->x - 90, moved_y = cetus->y - 370;
    EXPECT_GT(moved_x, 0.0);
    EXPECT_NEAR(moved_y / moved_x, -std::tan(30.0 * M_PI / 180.0), 0.15) << "its own baseline";
    EXPECT_LT(markab->x, 385) << "left of the star, the right being outside";
    for (const GdiRecord *r : {pegasus, cetus, markab})
        EXPECT_TRUE(LabelBoxInsideDisc(CellOf(*r), circle_, 1.0)) << r->text;
    Write({Beside(LABEL_STAR_NAME, 200, 200, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")});
    EXPECT_EQ(Outcome("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW").why, "outside the circle")
        << "wider than the disc";
}

// Text of any script comes as UTF-8, and a width the layer measured (a
// shaped text) is the one the board places.
TEST_F(LabelBoard, TakesUtf8TextAndAShapedWidth) {
    Label wide = Beside(LABEL_STAR_NAME, 200, 200, "Ἀλδεβαράν");
    wide.width = 160;
    const std::vector<GdiRecord> w = Write({wide, On(LABEL_GRID, 300, 204, "4h")});
    ASSERT_NE(Find(w, "Ἀλδεβαράν"), nullptr);
    EXPECT_GT(Outcome("4h").place, 0) << "the given width reaches over the grid label's point";
    EXPECT_EQ(LabelText("a1", true),
              "\xCE\xB1"
              "1")
        << "the Symbol font's key of alpha";
}

// ---- The whole map, measured ---------------------------------------------------

const char *RankName(LabelRank rank) {
    switch (rank) {
    case LABEL_BODY: return "body";
    case LABEL_CONSTELLATION_NAME: return "constellation";
    case LABEL_STAR_NAME: return "star";
    case LABEL_DESIGNATION: return "letter";
    case LABEL_DEEP_SKY: return "deep sky";
    case LABEL_GRID: return "grid";
    }
    return "?";
}

TEST(FineMapMeasured, EveryConstellationAndBrightStarIsNamedAndNoLabelMeetsAnother) {
    const struct { int width, height; } screens[] = {{800, 600}, {1920, 1080}, {3840, 2160}};
    for (const auto &screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        const SaverRun run = RunSaverMap(kJanuarySky, screen.width, screen.height, true);
        // Every constellation name handed in (its point above the horizon)
        // and every name of a star brighter than 1.5 is written, and the
        // names of the bodies above the horizon.
        std::map<std::string, int> written_of_rank[6], left_of_rank[6];
        std::string left;
        for (const LabelOutcome &o : run.outcomes) {
            (o.written ? written_of_rank : left_of_rank)[o.rank][o.text]++;
            if (o.rank == LABEL_CONSTELLATION_NAME || o.rank == LABEL_BODY) {
                EXPECT_TRUE(o.written) << o.text << ": " << o.why;
            }
            if (!o.written)
                left += "  " + std::string(RankName(o.rank)) + " " + o.text + ": " + o.why + "\n";
        }
        for (const char *body : {"Jupiter", "Saturn", "Uranus", "Neptune", "Mars"})
            EXPECT_EQ(written_of_rank[LABEL_BODY].count(body), 1u) << body;
        for (const char *bright : {"Sirius", "Capella", "Rigel", "Procyon", "Betelgeuse",
                                   "Aldebaran", "Pollux", "Deneb", "Vega", "Regulus"})
            EXPECT_EQ(written_of_rank[LABEL_STAR_NAME].count(bright), 1u) << bright;
        for (const char *name : {"Taurus", "Orion", "Gemini", "Auriga", "Perseus", "Cassiopeia",
                                 "Andromeda", "Triangulum", "Pisces", "Leo"})
            EXPECT_EQ(written_of_rank[LABEL_CONSTELLATION_NAME].count(name), 1u) << name;
        // No label box meets another or the horizon circle.
        std::vector<LabelBox> boxes;
        std::vector<GdiRecord> texts;
        for (const GdiRecord &r : run.map)
            if (r.op == GdiOp::TextOut) texts.push_back(r);
        for (const GdiRecord &r : texts) boxes.push_back(CellOf(r));
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(LabelBoxInsideDisc(boxes[i], run.circle, 0.0))
                << texts[i].text << " meets the horizon circle";
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(LabelBoxesOverlap(boxes[i], boxes[j]))
                    << texts[i].text << " meets " << texts[j].text;
        }
        EXPECT_GT(texts.size(), 50u);
        size_t labels = 0, out = 0;
        for (int rank = 0; rank < 6; ++rank) {
            for (const auto &e : written_of_rank[rank]) labels += static_cast<size_t>(e.second);
            for (const auto &e : left_of_rank[rank]) out += static_cast<size_t>(e.second);
        }
        std::printf("%dx%d: %zu labels written, %zu left out%s\n%s", screen.width, screen.height,
                    labels, out, out > 0 ? ":" : "", left.c_str());
    }
}

// One scale: at 3840x2160 the captions and the labels are twice as tall as
// at 1920x1080.
TEST(FineMapMeasured, TextGrowsWithTheMap) {
    const SaverRun small = RunSaverMap(kJanuarySky, 1920, 1080, true);
    const SaverRun large = RunSaverMap(kJanuarySky, 3840, 2160, true);
    auto tallest = [](const SaverRun &r, GdiOp op) {
        int h = 0;
        for (const GdiRecord &t : r.records)
            if (t.op == op) h = std::max(h, t.font.height);
        return h;
    };
    ASSERT_GT(tallest(small, GdiOp::DrawText), 0);
    EXPECT_GE(tallest(large, GdiOp::DrawText), 1.8 * tallest(small, GdiOp::DrawText))
        << "the captions";
    EXPECT_GE(tallest(large, GdiOp::TextOut), 1.8 * tallest(small, GdiOp::TextOut)) << "labels";
}

}  // namespace
