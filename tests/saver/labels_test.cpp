// Legible labels: the cells of labels and their geometry, the board's
// rules (the more important label stands, bodies are never covered, a
// label across the horizon is moved along its baseline or left out, text
// grows with a large map), the frame's texts in a tint that reads on
// black, and the whole map measured over skies north and south at the
// screen sizes people use: no label box meets another, a body or the
// horizon circle; nothing but text differs from the map without the
// setting, and every star dot is pixel for pixel as it was.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "labels.h"
#include "layers.h"
#include "map_colours.h"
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
    static Label Text(LabelRank rank, int x, int y, const char *text, int escapement = 0) {
        return Label{rank,         x,   y, TA_LEFT | TA_BASELINE, kStarLabelColour, 15, escapement,
                     ANSI_CHARSET, text};
    }
    // Writes the labels handed in; what was written, in order.
    std::vector<GdiRecord> Write(const std::vector<Label> &labels, bool bodies = false) {
        BeginLabels();
        for (const Label &l : labels) AddLabel(l);
        GdiRecordDC(canvas_.dc, true);
        GdiClearRecords();
        WriteLabels(1, bodies);
        GdiRecordDC(canvas_.dc, false);
        return Only(GdiRecords(), GdiOp::TextOut);
    }
    SkyCanvas canvas_{400};
    const RECT circle_{0, 0, 400, 400};
};

// Of two labels that would overlap, the more important one is written and
// the other left out (never moved), whichever came first; of two of one
// rank the first handed in; labels that meet nothing are all written.
TEST_F(LabelBoard, TheMoreImportantLabelStandsAndTheOtherIsLeftOut) {
    const struct {
        const char *what;
        std::vector<Label> labels;
        std::vector<std::string> written;  // in the order handed in
    } cases[] = {
        {"a grid label under a bright star's name",
         {Text(LABEL_GRID, 200, 200, "12h"), Text(LABEL_BRIGHT_STAR_NAME, 195, 203, "Sirius")},
         {"Sirius"}},
        {"a constellation over a star name",
         {Text(LABEL_STAR_NAME, 150, 150, "Mirzam"),
          Text(LABEL_CONSTELLATION_NAME, 160, 155, "Canis Major")},
         {"Canis Major"}},
        {"a designation and a deep-sky label",
         {Text(LABEL_DEEP_SKY, 100, 200, "M41"), Text(LABEL_DESIGNATION, 105, 198, "xi")},
         {"xi"}},
        {"one rank: the first",
         {Text(LABEL_STAR_NAME, 200, 150, "Adhara"), Text(LABEL_STAR_NAME, 210, 152, "Wezen")},
         {"Adhara"}},
        {"apart: both",
         {Text(LABEL_GRID, 100, 100, "3h"), Text(LABEL_DEEP_SKY, 100, 300, "M42")},
         {"3h", "M42"}},
        {"edge to edge: both",  // "M" cells meet at x = 200 + their width
         {Text(LABEL_DEEP_SKY, 200, 200, "M"), Text(LABEL_DEEP_SKY, 200, 185, "M")},
         {"M", "M"}},
    };
    for (const auto &c : cases) {
        const std::vector<GdiRecord> written = Write(c.labels);
        ASSERT_EQ(written.size(), c.written.size()) << c.what;
        size_t next = 0;  // the labels are written in the order handed in
        for (const GdiRecord &w : written) {
            while (next < c.labels.size() && c.labels[next].text != w.text) ++next;
            ASSERT_LT(next, c.labels.size()) << c.what << ": " << w.text;
            const Label &l = c.labels[next++];
            EXPECT_EQ(w.x, l.x) << c.what << ": not moved";
            EXPECT_EQ(w.y, l.y) << c.what << ": not moved";
            EXPECT_EQ(w.colour, l.colour);
            EXPECT_EQ(w.font.height, l.height);
        }
        for (size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ(written[i].text, c.written[i]) << c.what;
    }
}

// The Moon at the zenith: a label on its disc is left out, one beside it
// written; without bodies on the map both are.
TEST_F(LabelBoard, NoLabelCoversABodyOrTheMoon) {
    PlanetRecord &moon = g_saver.planet_table[BODY_MOON];
    moon.right_ascension = ZenithRa();
    moon.declination = ZenithDec();
    moon.altitude = 90.0;
    BuildPhaseIcon(canvas_.dc, 0.5, false);
    ASSERT_NE(g_saver.moon_icon, nullptr);
    for (int i = 0; i < BODY_COUNT; ++i)
        if (i != BODY_MOON) g_saver.planet_table[i].altitude = -10.0;
    const std::vector<Label> labels = {Text(LABEL_BRIGHT_STAR_NAME, 195, 205, "Spica"),
                                       Text(LABEL_STAR_NAME, 230, 205, "Porrima")};
    std::vector<GdiRecord> written = Write(labels, true);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].text, "Porrima");
    EXPECT_EQ(Write(labels, false).size(), 2u);
    // The icon's box, not its square: a label just clear of the disc's
    // lowest row (the Moon's pixel row 27 is 14 rows below its place) stands.
    written = Write({Text(LABEL_STAR_NAME, 190, 200 + 15 + 12, "Zavijava")}, true);
    EXPECT_EQ(written.size(), 1u);
    ForgetMoonIcon();
}

// A label across the horizon circle goes along its baseline until it is
// inside the disc (clear of the outline); one that no move along its
// baseline brings inside is left out.
TEST_F(LabelBoard, ALabelAcrossTheHorizonIsMovedAlongItsBaselineOrLeftOut) {
    const Label right = Text(LABEL_STAR_NAME, 370, 200, "Hamal");
    const Label top = Text(LABEL_STAR_NAME, 190, 8, "Mira");
    const Label turned = Text(LABEL_CONSTELLATION_NAME, 100, 385, "Cetus", 300);
    const std::vector<GdiRecord> written = Write({right, top, turned});
    ASSERT_EQ(written.size(), 2u) << "the one at the top cannot come in sideways";
    EXPECT_EQ(written[0].text, "Hamal");
    EXPECT_EQ(written[0].y, 200) << "along its baseline only";
    EXPECT_LT(written[0].x, 370);
    EXPECT_EQ(written[1].text, "Cetus");
    for (const GdiRecord &r : written) {
        HFONT font = CreateLabelFont(15, 0, ANSI_CHARSET, nullptr);
        HGDIOBJ old = SelectObject(canvas_.dc, font);
        SIZE size;
        GetTextExtentPoint(canvas_.dc, r.text.c_str(), static_cast<int>(r.text.size()), &size);
        TEXTMETRIC m;
        GetTextMetrics(canvas_.dc, &m);
        SelectObject(canvas_.dc, old);
        DeleteObject(font);
        const LabelBox box = LabelCell(r.x, r.y, r.flags, r.font.escapement, size.cx, m.tmAscent,
                                       m.tmHeight - m.tmAscent);
        EXPECT_TRUE(LabelBoxInsideDisc(box, circle_, 1.0)) << r.text;
        // As little as it takes: a pixel less and it would not be inside.
        const double step = r.font.escapement == 0 ? 1.0 : 0.0;
        if (step > 0) {
            const LabelBox back =
                LabelCell(r.x + 2, r.y, r.flags, 0, size.cx, m.tmAscent, m.tmHeight - m.tmAscent);
            EXPECT_FALSE(LabelBoxInsideDisc(back, circle_, 1.0)) << r.text;
        }
    }
    // The turned name went along its own baseline: up and to the right, at
    // the slope of 30 degrees.
    const double moved_x = written[1].x - turned.x, moved_y = written[1].y - turned.y;
    EXPECT_GT(moved_x, 0.0);
    EXPECT_NEAR(moved_y / moved_x, -std::tan(30.0 * M_PI / 180.0), 0.15);
}

// The text is the Part's up to a map of 1100 pixels, then in proportion.
TEST_F(LabelBoard, TextGrowsWithAMapLargerThanAbout1100Pixels) {
    // clang-format off
    const struct {
        int side;
        int labels, names;  // heights of labels (15 at most) and constellation names (18)
    } cases[] = {
        {320,  13, 13},
        {400,  15, 16},
        {1050, 15, 18},
        {1100, 15, 18},
        {2118, 28, 34},
        {4000, 54, 65},
    };
    // clang-format on
    for (const auto &c : cases) {
        g_chart.circle_rect = RECT{0, 0, c.side, c.side};
        EXPECT_EQ(LegibleLabelHeight(kLabelHeightLimit), c.labels) << c.side;
        EXPECT_EQ(LegibleLabelHeight(kNameHeightLimit), c.names) << c.side;
        EXPECT_EQ(LegibleLabelOffset(8, kLabelHeightLimit),
                  std::lround(8.0 * c.labels / LabelHeight(kLabelHeightLimit)))
            << c.side;
    }
}

// ---- The frame's texts -------------------------------------------------------

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double ContrastOnBlack(COLORREF c) {
    const double l = 0.2126 * Linear(GetRValue(c)) + 0.7152 * Linear(GetGValue(c)) +
                     0.0722 * Linear(GetBValue(c));
    return (l + 0.05) / 0.05;
}

// Each twilight colour's text tint reads at 4.5:1 or more on black and is
// the twilight colour mixed with white (one share of white in every
// channel); without the setting the texts keep the outline colour.
TEST(FrameTexts, TheTintOfEachTwilightReadsOnBlack) {
    const SaverSettings saved = g_settings;
    for (const COLORREF outline :
         {kNightColour, kDeepTwilightColour, kCivilTwilightColour, kDayColour}) {
        g_settings.LegibleLabels = 0;
        EXPECT_EQ(FrameTextColour(outline), outline);
        g_settings.LegibleLabels = 1;
        const COLORREF text = FrameTextColour(outline);
        EXPECT_GE(ContrastOnBlack(text), 4.5) << std::hex << outline;
        double share = -1.0;
        for (auto channel : {GetRValue, GetGValue, GetBValue}) {
            const int from = channel(outline), to = channel(text);
            EXPECT_GE(to, from);
            if (from == 255) continue;
            const double s = double(to - from) / (255 - from);
            if (share < 0) share = s;
            EXPECT_NEAR(s, share, 0.01) << std::hex << outline << ": the same hue";
        }
    }
    EXPECT_EQ(FrameTextColour(kMemoryMessageColour), kMemoryMessageColour);
    g_settings = saved;
}

// ---- The whole map, measured ---------------------------------------------------

// The pixels an icon shows when drawn at (0, 0).
std::vector<POINT> ShownPixels(HICON icon) {
    SkyCanvas a(kIconSide), b(kIconSide);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), green = CreateSolidBrush(RGB(0, 255, 0));
    const RECT all{0, 0, kIconSide, kIconSide};
    FillRect(a.dc, &all, magenta);
    FillRect(b.dc, &all, green);
    DeleteObject(magenta);
    DeleteObject(green);
    DrawIcon(a.dc, 0, 0, icon);
    DrawIcon(b.dc, 0, 0, icon);
    std::vector<POINT> shown;
    for (int y = 0; y < kIconSide; ++y)
        for (int x = 0; x < kIconSide; ++x)
            if (GetPixel(a.dc, x, y) != RGB(255, 0, 255) || GetPixel(b.dc, x, y) != RGB(0, 255, 0))
                shown.push_back(POINT{x, y});
    return shown;
}

// One first map of the saver on a headless screen, every call recorded,
// and the screen's pixels.
struct MapRun {
    std::vector<GdiRecord> records;
    std::vector<uint32_t> pixels;  // the window, 0x00RRGGBB, one per pixel
    int width = 0, height = 0;
    POINT origin{0, 0};  // the map square's corner on the screen
    RECT circle{0, 0, 0, 0};
    COLORREF outline = 0;
    std::vector<HICON> bodies;   // the icons of bodies, the Moon's last
    std::vector<HICON> dots;     // the star dots
    std::vector<HICON> objects;  // the deep-sky symbols
    // An icon as the same one of another run: which set, which one.
    std::string IconName(HICON icon) const {
        for (const auto &[set, name] :
             {std::pair{&bodies, "body"}, std::pair{&dots, "dot"}, std::pair{&objects, "object"}})
            for (size_t i = 0; i < set->size(); ++i)
                if ((*set)[i] == icon && icon != nullptr) return name + std::to_string(i);
        return icon == nullptr ? "none" : "other";
    }
    std::map<std::string, std::vector<POINT>> shown;  // the pixels each icon shows
    const std::vector<POINT> &Shown(HICON icon) const { return shown.at(IconName(icon)); }
    COLORREF Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Sky {
    const char *name;
    double latitude, longitude;  // degrees, north and west positive
    int64_t moment;              // calendar seconds, UT
    bool aligned;                // constellation names along the horizon
};
// Seattle on the night of 21 December 2026 (06:00 UT), the Moon, Jupiter,
// Saturn, Uranus and Neptune up; Sydney at midnight of the same night
// (13:00 UT), its constellation names along the horizon.
constexpr Sky kSkies[] = {
    {"north", 47.6667, 122.1167, 1797919200, false},
    {"south", -33.87, -151.21, 1797858000, true},
};

MapRun RunMap(const Sky &sky, int width, int height, bool legible) {
    MapRun run;
    setenv("TZ", "UTC", 1);
    ResetUser();
    ResetSaverWindowState();
    SetPresenter(HeadlessPresenter());
    SetHeadlessScreenSize(width, height);
    UseFakeClock(sky.moment - 1);
    SetFakeClockAutoAdvance(false);
    SetScreenSaverHooks(&kZenaraHooks);
    SetScreenSaverPlacement(PLACEMENT_CENTRED);
    HWND window = CreateScreenSaverWindow();
    if (window == nullptr) return run;
    g_settings.LegibleLabels = legible ? 1 : 0;
    g_settings.ConstNameAlign = sky.aligned ? 1 : 0;
    g_saver.latitude = sky.latitude;
    g_saver.longitude = sky.longitude;
    GdiRecordAllDCs(true);
    GdiClearRecords();
    PumpMessages();
    AdvanceFakeClock(1000);
    PumpMessages();
    GdiRecordAllDCs(false);
    run.records = GdiRecords();
    GdiClearRecords();
    run.width = width;
    run.height = height;
    run.origin = SaverDiscOrigin();
    run.circle = g_saver.circle_rect;
    run.outline = g_saver.outline_colour;
    for (HICON i : g_saver.body_icons) run.bodies.push_back(i);
    run.bodies.push_back(g_saver.moon_icon);
    for (HICON i : g_saver.star_icons) run.dots.push_back(i);
    for (HICON i : g_saver.object_icons) run.objects.push_back(i);
    for (const std::vector<HICON> *set : {&run.bodies, &run.dots})
        for (HICON i : *set)
            if (i != nullptr) run.shown[run.IconName(i)] = ShownPixels(i);
    cairo_surface_t *s = window->surface;
    cairo_surface_flush(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    run.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            run.pixels[static_cast<size_t>(y) * width + x] =
                reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xFFFFFF;
    DestroyWindow(window);
    SetScreenSaverPlacement(PLACEMENT_RANDOM);
    ResetUser();
    return run;
}

// The records the map itself made: on the map bitmap's context, between
// the clip to the disc and its removal.
std::vector<GdiRecord> MapRecords(const std::vector<GdiRecord> &records) {
    std::vector<GdiRecord> out;
    HDC map = nullptr;
    for (const GdiRecord &r : records) {
        if (map == nullptr) {
            if (r.op == GdiOp::SelectClipRgn && !r.clip_removed) map = r.dc;
            continue;
        }
        if (r.dc != map) continue;
        if (r.op == GdiOp::SelectClipRgn && r.clip_removed) break;
        out.push_back(r);
    }
    return out;
}

// The cell of a recorded text, measured in its own font.
LabelBox CellOf(const GdiRecord &r) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateLabelFont(r.font.height, 0, static_cast<BYTE>(r.font.char_set),
                                 r.font.face.empty() ? nullptr : r.font.face.c_str());
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint(dc, r.text.c_str(), static_cast<int>(r.text.size()), &size);
    TEXTMETRIC m{};
    GetTextMetrics(dc, &m);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return LabelCell(r.x, r.y, r.flags, r.font.escapement, size.cx, m.tmAscent,
                     m.tmHeight - m.tmAscent);
}

bool Holds(const std::vector<HICON> &icons, HICON icon) {
    return icon != nullptr && std::find(icons.begin(), icons.end(), icon) != icons.end();
}

LabelBox ShownBox(const std::vector<POINT> &shown, int left, int top) {
    int x0 = kIconSide, y0 = kIconSide, x1 = 0, y1 = 0;
    for (const POINT &p : shown) {
        x0 = std::min<int>(x0, p.x);
        y0 = std::min<int>(y0, p.y);
        x1 = std::max<int>(x1, p.x + 1);
        y1 = std::max<int>(y1, p.y + 1);
    }
    return Rect(left + x0, top + y0, left + x1, top + y1);
}

bool SameDrawing(const MapRun &ra, const GdiRecord &a, const MapRun &rb, const GdiRecord &b) {
    return a.op == b.op && a.x == b.x && a.y == b.y && a.rect.left == b.rect.left &&
           a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
           a.rect.bottom == b.rect.bottom && a.colour == b.colour && a.fill == b.fill &&
           ra.IconName(a.icon) == rb.IconName(b.icon);
}

bool Inside(const LabelBox &box, double x, double y) {
    const double x0 = *std::min_element(box.x, box.x + 4), x1 = *std::max_element(box.x, box.x + 4);
    const double y0 = *std::min_element(box.y, box.y + 4), y1 = *std::max_element(box.y, box.y + 4);
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// The height of the ink of a text in a font of that cell height, pixels.
int InkHeight(const char *text, int height) {
    SkyCanvas canvas(200);
    HFONT font = CreateLabelFont(height, 0, ANSI_CHARSET, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    SetTextAlign(canvas.dc, TA_LEFT | TA_BASELINE);
    TextOut(canvas.dc, 10, 150, text, static_cast<int>(std::strlen(text)));
    SelectObject(canvas.dc, old);
    DeleteObject(font);
    int top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetPixel(canvas.dc, x, y) != RGB(0, 0, 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1;
}

TEST(LegibleLabelsMeasured, NoLabelMeetsAnotherABodyOrTheCircleAndTheStarsStayAsTheyWere) {
    const struct {
        int width, height;
    } screens[] = {{640, 480}, {1024, 768}, {1920, 1080}, {3840, 2160}, {665, 373}};
    for (const Sky &sky : kSkies) {
        for (const auto &screen : screens) {
            SCOPED_TRACE(testing::Message()
                         << sky.name << " " << screen.width << "x" << screen.height);
            const MapRun on = RunMap(sky, screen.width, screen.height, true);
            const MapRun off = RunMap(sky, screen.width, screen.height, false);
            const std::vector<GdiRecord> on_map = MapRecords(on.records);
            const std::vector<GdiRecord> off_map = MapRecords(off.records);
            ASSERT_FALSE(on_map.empty());

            // Nothing but text differs: the same lines, dots, symbols and
            // icons, in the same order, at the same places.
            std::vector<GdiRecord> on_drawn, off_drawn;
            for (const GdiRecord &r : on_map)
                if (r.op != GdiOp::TextOut) on_drawn.push_back(r);
            for (const GdiRecord &r : off_map)
                if (r.op != GdiOp::TextOut) off_drawn.push_back(r);
            ASSERT_EQ(on_drawn.size(), off_drawn.size());
            for (size_t i = 0; i < on_drawn.size(); ++i)
                ASSERT_TRUE(SameDrawing(on, on_drawn[i], off, off_drawn[i]))
                    << GdiRecordText(on_drawn[i]) << " / " << GdiRecordText(off_drawn[i]);

            // The label boxes meet neither one another, nor a body, nor the
            // horizon circle.
            std::vector<LabelBox> labels;
            std::vector<std::string> texts;
            std::vector<LabelBox> bodies;
            for (const GdiRecord &r : on_map) {
                if (r.op == GdiOp::TextOut) {
                    labels.push_back(CellOf(r));
                    texts.push_back(r.text);
                } else if (r.op == GdiOp::DrawIcon && Holds(on.bodies, r.icon)) {
                    bodies.push_back(ShownBox(on.Shown(r.icon), r.x, r.y));
                }
            }
            EXPECT_GT(labels.size(), 10u);
            for (size_t i = 0; i < labels.size(); ++i) {
                EXPECT_TRUE(LabelBoxInsideDisc(labels[i], on.circle, 0.0))
                    << texts[i] << " meets the horizon circle";
                for (size_t j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(LabelBoxesOverlap(labels[i], labels[j]))
                        << texts[i] << " meets " << texts[j];
                for (const LabelBox &b : bodies)
                    EXPECT_FALSE(LabelBoxesOverlap(labels[i], b)) << texts[i] << " covers a body";
            }

            // Every pixel of every star dot is as it is without the
            // setting, except where that map writes a later label over it.
            std::vector<LabelBox> later;  // the boxes of the off map's labels after each record
            std::vector<std::vector<LabelBox>> later_text(off_map.size());
            for (size_t i = off_map.size(); i-- > 0;) {
                later_text[i] = later;
                if (off_map[i].op == GdiOp::TextOut) later.push_back(CellOf(off_map[i]));
            }
            long dot_pixels = 0, under_labels = 0;
            for (size_t i = 0; i < off_map.size(); ++i) {
                const GdiRecord &r = off_map[i];
                if (r.op != GdiOp::DrawIcon || !Holds(off.dots, r.icon)) continue;
                for (const POINT &p : off.Shown(r.icon)) {
                    const int x = r.x + p.x, y = r.y + p.y;
                    const int sx = off.origin.x + x, sy = off.origin.y + y;
                    if (sx < 0 || sy < 0 || sx >= off.width || sy >= off.height) continue;
                    ++dot_pixels;
                    if (on.Pixel(sx, sy) == off.Pixel(sx, sy)) continue;
                    bool covered = false;
                    for (const LabelBox &b : later_text[i])
                        covered = covered || Inside(b, x + 0.5, y + 0.5);
                    EXPECT_TRUE(covered) << "star dot pixel " << x << "," << y << " changed";
                    ++under_labels;
                }
            }
            EXPECT_GT(dot_pixels, 100);
            std::printf(
                "%s %dx%d: %zu labels written, %ld star dot pixels, %ld of them under a "
                "later label without the setting\n",
                sky.name, screen.width, screen.height, labels.size(), dot_pixels, under_labels);

            // On the 4K screen a star's name stands at least 14 pixels tall
            // (its capital and its tall letters), and so does every other
            // label but the Greek letters.
            if (screen.width == 3840) {
                std::vector<int> heights;
                for (const GdiRecord &r : on_map)
                    if (r.op == GdiOp::TextOut && r.font.char_set == ANSI_CHARSET &&
                        std::find(heights.begin(), heights.end(), r.font.height) == heights.end())
                        heights.push_back(r.font.height);
                ASSERT_FALSE(heights.empty());
                for (int h : heights) EXPECT_GE(InkHeight("Aldebaran", h), 14) << h;
            }
        }
    }
}

// The frame by day with legible labels: the circle and its ticks in the
// day's blue itself, the compass letters and the captions in its tint.
TEST(LegibleLabelsMeasured, TheFrameKeepsItsColourAndItsTextsReadOnBlack) {
    const Sky noon{"noon", 47.6667, 122.1167, 1797969600, false};  // 20:00 UT, Seattle's noon
    for (const bool legible : {false, true}) {
        const MapRun run = RunMap(noon, 1024, 768, legible);
        ASSERT_EQ(run.outline, kDayColour);
        const COLORREF text = legible ? kDayTextColour : kDayColour;
        int letters = 0, captions = 0, lines = 0;
        HDC map = nullptr;
        for (const GdiRecord &r : run.records) {
            if (r.op == GdiOp::SelectClipRgn && !r.clip_removed) map = r.dc;
            if (r.op == GdiOp::Ellipse && r.colour == kDayColour) ++lines;
            if (map == nullptr && r.op == GdiOp::LineTo) {
                EXPECT_EQ(r.colour, kDayColour) << "a tick";
                ++lines;
            }
            if (map == nullptr && r.op == GdiOp::TextOut) {
                EXPECT_EQ(r.colour, text) << "the letter " << r.text;
                ++letters;
            }
            if (r.op == GdiOp::DrawText) {
                EXPECT_EQ(r.colour, text) << r.text;
                ++captions;
            }
        }
        EXPECT_EQ(letters, 4);
        EXPECT_GE(captions, 2);
        EXPECT_GE(lines, 3);
    }
}

}  // namespace
