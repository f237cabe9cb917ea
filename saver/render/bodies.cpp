// Sun, Moon and planets on the map: their places for the observer, the
// Moon's phase icon (a picture of the full Moon shaded row by row), the
// icon sets, and the solar-system layer of the map.
#include "bodies.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "fine_map.h"
#include "labels.h"
#include "layers.h"
#include "map_colours.h"
#include "render_test_hooks.h"
#include "resource.h"
#include "sky_constants.h"

namespace {

// The phase icon is rebuilt when the date has moved by more than this
// (days: five minutes), either way.
constexpr double kMoonRebuildDays = 0.003472222222222222;
constexpr double kNeverBuilt = -1e10;  // Julian date of "no rebuilding yet"

// The Moon picture (bitmap MOONICON): an icon's size, the disc centred on
// column 16, row 14, radius 14; a red marker pixel at (20, 14) that the
// icon loses.
constexpr const char *kMoonPicture = "moonicon";
constexpr int kMoonSide = kIconSide;
constexpr int kMoonCentreX = kIconCentre;
constexpr int kMoonCentreY = 14;
constexpr int kMoonRadius = 14;
constexpr int kMarkerX = 20;
constexpr int kMarkerY = 14;

// Body symbols are icons centred on the body (layers.h); the phase icon is
// drawn 13 rows up, which puts its disc's centre (row 14) one pixel below
// the Moon's place.
constexpr int kMoonIconDy = 13;

// The three icon sets are numbered in turn from their first icon.
static_assert(IDI_PLUTO - IDI_SUN + 1 == BODY_COUNT);
static_assert(IDI_STAR8 - IDI_STAR0 + 1 == std::size(SaverState{}.star_icons));
static_assert(IDI_IRREGULAR_GALAXY - IDI_ELLIPTICAL + 1 == std::size(SaverState{}.object_icons));

// The phase icon's transparency mask, one row a line: a 1 bit lets the
// background show; 4 bytes a row, the most significant bit leftmost.
const uint8_t kMoonMask[kMoonSide][4] = {
    {0xff, 0xff, 0xff, 0xff},  //  0
    {0xff, 0xe0, 0x07, 0xff},  //  1
    {0xff, 0x80, 0x01, 0xff},  //  2
    {0xff, 0x00, 0x00, 0xff},  //  3
    {0xfc, 0x00, 0x00, 0x3f},  //  4
    {0xfc, 0x00, 0x00, 0x3f},  //  5
    {0xf8, 0x00, 0x00, 0x1f},  //  6
    {0xf0, 0x00, 0x00, 0x0f},  //  7
    {0xe0, 0x00, 0x00, 0x0f},  //  8
    {0xe0, 0x00, 0x00, 0x07},  //  9
    {0xe0, 0x00, 0x00, 0x07},  // 10
    {0xc0, 0x00, 0x00, 0x03},  // 11
    {0xc0, 0x00, 0x00, 0x03},  // 12
    {0xc0, 0x00, 0x00, 0x03},  // 13
    {0xc0, 0x00, 0x00, 0x03},  // 14
    {0xc0, 0x00, 0x00, 0x03},  // 15
    {0xc0, 0x00, 0x00, 0x03},  // 16
    {0xe0, 0x00, 0x00, 0x07},  // 17
    {0xe0, 0x00, 0x00, 0x07},  // 18
    {0xe0, 0x00, 0x00, 0x07},  // 19
    {0xf0, 0x00, 0x00, 0x0f},  // 20
    {0xf0, 0x00, 0x00, 0x0f},  // 21
    {0xf8, 0x00, 0x00, 0x1f},  // 22
    {0xfc, 0x00, 0x00, 0x3f},  // 23
    {0xfe, 0x00, 0x00, 0x7f},  // 24
    {0xff, 0x00, 0x00, 0xff},  // 25
    {0xff, 0xc0, 0x03, 0xff},  // 26
    {0xff, 0xf0, 0x1f, 0xff},  // 27
    {0xff, 0xff, 0xff, 0xff},  // 28
    {0xff, 0xff, 0xff, 0xff},  // 29
    {0xff, 0xff, 0xff, 0xff},  // 30
    {0xff, 0xff, 0xff, 0xff},  // 31
};

// Julian date of the last rebuilding, and which way the shading was turned.
double g_moon_icon_date = kNeverBuilt;
bool g_moon_icon_south_up = false;

// Icons first, first + 1, ... into the whole set.
template <size_t N>
void LoadIconSet(HICON (&icons)[N], int first) {
    for (size_t i = 0; i < N; ++i)
        icons[i] = LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(first + static_cast<int>(i)));
}

template <size_t N>
void FreeIconSet(HICON (&icons)[N]) {
    for (HICON &icon : icons) {
        if (icon != nullptr) DestroyIcon(icon);
        icon = nullptr;
    }
}

// Paints the columns of one row of the picture outside [left, right] black.
void DarkenRowOutside(HDC dc, int row, int left, int right) {
    for (int x = 0; x < left; ++x) SetPixel(dc, x, row, kSkyColour);
    if (right + 1 < kMoonSide)
        for (int x = right + 1; x < kMoonSide; ++x) SetPixel(dc, x, row, kSkyColour);
}

}  // namespace

void PlaceBodies(double julian_date) {
    PlanetRecord *table = g_saver.planet_table;
    PLANETS(julian_date, -1, table);
    const double g = GMST(julian_date);
    const double sin_lat = std::sin(g_saver.latitude * kRadiansPerDegree);
    const double cos_lat = std::cos(g_saver.latitude * kRadiansPerDegree);
    for (int i = 0; i < BODY_COUNT; ++i) {
        PlanetRecord &b = table[i];
        // Local sidereal time less the right ascension, brought into [0, 360).
        const double h = FullTurn(15.0 * g - b.right_ascension - g_saver.longitude);
        b.hour_angle = h * kRadiansPerDegree;
        const double dec = b.declination * kRadiansPerDegree;
        b.azimuth = std::atan2(std::sin(b.hour_angle),
                               std::cos(b.hour_angle) * sin_lat - std::tan(dec) * cos_lat) *
                    kDegreesPerRadian;
        b.altitude =
            std::asin(std::sin(dec) * sin_lat + std::cos(dec) * std::cos(b.hour_angle) * cos_lat) *
            kDegreesPerRadian;
    }
}

void UpdateMoonIcon(HDC dc, double julian_date) {
    // The map is turned through 180 degrees for a southern observer; the
    // shading turns with it.
    const bool south_up = g_saver.hemisphere < 0;
    if (!(std::fabs(julian_date - g_moon_icon_date) > kMoonRebuildDays) &&
        south_up == g_moon_icon_south_up)
        return;
    g_moon_icon_date = julian_date;
    g_moon_icon_south_up = south_up;
    double fraction, age, moon_km, moon_deg, sun_km, sun_deg;
    const double phase =
        PHASE(julian_date, &fraction, &age, &moon_km, &moon_deg, &sun_km, &sun_deg);
    BuildPhaseIcon(dc, phase, south_up);
}

void ShadeMoonPicture(HDC dc, double phase, bool south_up) {
    const double c = std::cos(kTwoPi * phase);
    const double r = kMoonRadius;
    for (int i = 0; i < kMoonRadius; ++i) {
        const double w = std::cos(std::asin(i / r)) * r;  // half-width of the disc i rows out
        int left, right;                                  // the lit columns
        if (phase < 0.5) {                                // waxing: lit from the right limb
            left = static_cast<int>(kMoonCentreX + c * w);
            right = static_cast<int>(kMoonCentreX + w);
        } else {  // waning: lit from the left limb
            left = static_cast<int>(kMoonCentreX - w);
            right = static_cast<int>(kMoonCentreX - c * w);
        }
        if (left <= 0) continue;
        if (south_up) {  // mirrored about the centre column
            const int mirrored_left = 2 * kMoonCentreX - right;
            right = 2 * kMoonCentreX - left;
            left = mirrored_left;
        }
        DarkenRowOutside(dc, kMoonCentreY + i, left, right);
        if (i > 0) DarkenRowOutside(dc, kMoonCentreY - i, left, right);
    }
}

void BuildPhaseIcon(HDC dc, double phase, bool south_up) {
    HBITMAP picture = LoadBitmap(GetProgramInstance(), kMoonPicture);
    if (picture == nullptr) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old_bitmap = SelectObject(memory, picture);
    SetPixel(memory, kMarkerX, kMarkerY, GetPixel(memory, kMarkerX + 1, kMarkerY));
    ShadeMoonPicture(memory, phase, south_up);

    BITMAP bm{};
    GetObject(picture, sizeof bm, &bm);
    // The mask table is for a picture of an icon's size; any other keeps the
    // old icon.
    if (bm.bmWidth == kMoonSide && bm.bmHeight == kMoonSide) {
        const size_t count = static_cast<size_t>(bm.bmWidthBytes) * bm.bmPlanes * bm.bmHeight;
        void *bits = std::malloc(count);
        if (bits != nullptr) {  // out of memory: the old icon stays
            GetBitmapBits(picture, static_cast<LONG>(count), bits);
            if (g_saver.moon_icon != nullptr) DestroyIcon(g_saver.moon_icon);
            g_saver.moon_icon = CreateIcon(GetProgramInstance(), bm.bmWidth, bm.bmHeight,
                                           bm.bmPlanes, bm.bmBitsPixel, kMoonMask, bits);
            std::free(bits);
        }
    }
    SelectObject(memory, old_bitmap);
    DeleteDC(memory);
    DeleteObject(picture);
}

void LoadBodyIcons() {
    if (g_saver.icon_users < 1) {
        LoadIconSet(g_saver.body_icons, IDI_SUN);
        LoadIconSet(g_saver.star_icons, IDI_STAR0);
        LoadIconSet(g_saver.object_icons, IDI_ELLIPTICAL);
    }
    ++g_saver.icon_users;
}

// The last user also takes the phase icon with it, so that the window
// leaves no icon behind; the next window builds it again at its first map.
void FreeBodyIcons() {
    --g_saver.icon_users;
    if (g_saver.icon_users >= 1) return;
    FreeIconSet(g_saver.body_icons);
    FreeIconSet(g_saver.star_icons);
    FreeIconSet(g_saver.object_icons);
    ForgetMoonIcon();
}

void ForgetMoonIcon() {
    if (g_saver.moon_icon != nullptr) DestroyIcon(g_saver.moon_icon);
    g_saver.moon_icon = nullptr;
    g_moon_icon_date = kNeverBuilt;
    g_moon_icon_south_up = false;
}

bool BodyOnMap(int index, int16_t mode, int *px, int *py) {
    const PlanetRecord &b = g_saver.planet_table[index];
    if (mode != 0 && !(b.altitude > 0.0)) return false;
    if (index == BODY_PLUTO && !(b.helio_distance > 0.0)) return false;
    int16_t x = 0, y = 0, visible = 0;
    XFORM(b.declination, b.right_ascension, &x, &y, &visible);
    if (!visible) return false;
    *px = x;
    *py = y;
    return true;
}

bool BodyIconPlace(int index, int16_t mode, HICON *icon, int *left, int *top) {
    int x = 0, y = 0;
    if (!BodyOnMap(index, mode, &x, &y)) return false;
    if (index == BODY_MOON && g_saver.moon_icon != nullptr) {
        *icon = g_saver.moon_icon;
        *left = x - kIconCentre;
        *top = y - kMoonIconDy;
        return true;
    }
    *icon = g_saver.body_icons[index];
    *left = x - kIconCentre;
    *top = y - kIconCentre;
    return *icon != nullptr;
}

// Layer 7: the bodies in table order (a later icon covers an earlier one),
// at their places of the date; mode 1 leaves out those not above the
// horizon, and Pluto is left out where its theory gives no place.
void DrawSolarSystem(int16_t mode) {
    HDC dc = g_chart.dc;
    for (int i = 0; i < BODY_COUNT; ++i) {
        HICON icon;
        int left, top;
        if (BodyIconPlace(i, mode, &icon, &left, &top)) DrawIcon(dc, left, top, icon);
    }
}

// ---- The fine map's bodies ---------------------------------------------------

namespace {

// The discs' radii, pixels at 1080, in body order: the Sun's and the
// Moon's of their icons, the planets' a little smaller than their icons'
// discs for the small ones.
constexpr double kBodyRadius[BODY_COUNT] = {8.0, 4.5, 6.0, 14.0, 5.5, 7.0, 6.5, 6.0, 6.0, 4.0};
constexpr double kSaturnRing = 1.7;       // its ring's half length, in radii of the planet
constexpr double kSaturnRingTilt = 0.35;  // its ring's half height, in half lengths
constexpr double kSunGlow = 2.5;          // the Sun's glow, in radii
constexpr double kNameGap = 3.0;          // pixels at 1080 between a disc and its name
constexpr int kMoonOutline = 48;          // points along each edge of the lit part

// The lit part of the Moon for a phase (0 new, 0.5 full) as one ring of
// points: along the lit limb from the top to the bottom, back along the
// terminator (an ellipse's half). south_up mirrors it, as the map is
// turned.
std::vector<double> MoonLitPart(double x, double y, double r, double phase, bool south_up) {
    const double c = std::cos(kTwoPi * phase);
    const bool waxing = phase < 0.5;
    // Where a row of the disc is lit, as parts of its half width: from
    // `from` to `to` (-1 the left limb, 1 the right).
    const double from = waxing ? c : -1.0, to = waxing ? 1.0 : -c;
    const double side = south_up ? -1.0 : 1.0;
    std::vector<double> xy;
    for (int i = 0; i <= kMoonOutline; ++i) {  // the limb, top to bottom
        const double a = kTwoPi / 2.0 * i / kMoonOutline;
        const double w = std::sin(a) * r, dy = -std::cos(a) * r;
        xy.push_back(x + side * to * w);
        xy.push_back(y + dy);
    }
    for (int i = kMoonOutline; i >= 0; --i) {  // the terminator, bottom to top
        const double a = kTwoPi / 2.0 * i / kMoonOutline;
        const double w = std::sin(a) * r, dy = -std::cos(a) * r;
        xy.push_back(x + side * from * w);
        xy.push_back(y + dy);
    }
    return xy;
}

}  // namespace

void CollectBodyLabels(int16_t mode) {
    for (int i = 0; i < BODY_COUNT; ++i) {
        int x = 0, y = 0;
        if (!BodyOnMap(i, mode, &x, &y)) continue;
        // Saturn's ring reaches beyond its disc.
        const double r = FineLength(kBodyRadius[i]) * (i == BODY_SATURN ? kSaturnRing : 1.0);
        AddLabelMark(x + 0.5, y + 0.5, r + 1.0, true);
        AddLabel(Label{LABEL_BODY, static_cast<double>(i), LABEL_BESIDE, x, y,
                       r + FineLength(kNameGap), false, 0, kFineBodyLabelColour,
                       FineTextHeight(kLabelHeightLimit), 0,
                       LabelText(LoadText(IDS_SUN_NAME + static_cast<UINT>(i)), false), 0});
    }
}

void DrawFineSolarSystem(int16_t mode) {
    HDC dc = g_chart.dc;
    for (int i = 0; i < BODY_COUNT; ++i) {
        int px = 0, py = 0;
        if (!BodyOnMap(i, mode, &px, &py)) continue;
        const double x = px + 0.5, y = py + 0.5, r = FineLength(kBodyRadius[i]);
        switch (i) {
        case BODY_SUN:
            SmoothGlow(dc, x, y, r * kSunGlow, kSunColour, 0.6);
            SmoothEllipse(dc, x, y, r, r, 0.0, kSunColour, 1.0);
            break;
        case BODY_MOON: {
            SmoothEllipse(dc, x, y, r, r, 0.0, kMoonDarkColour, 1.0);
            double fraction, age, moon_km, moon_deg, sun_km, sun_deg;
            const double phase =
                PHASE(g_saver.julian_date, &fraction, &age, &moon_km, &moon_deg, &sun_km, &sun_deg);
            const std::vector<double> lit = MoonLitPart(x, y, r, phase, g_saver.hemisphere < 0);
            const int points = static_cast<int>(lit.size() / 2);
            SmoothPolygon(dc, lit.data(), &points, 1, 0.0, kMoonLitColour, 1.0);
            break;
        }
        case BODY_SATURN:
            SmoothEllipse(dc, x, y, r, r, 0.0, kPlanetColours[i], 1.0);
            SmoothEllipse(dc, x, y, r * kSaturnRing, r * kSaturnRing * kSaturnRingTilt,
                          FineLength(1.2), kPlanetColours[i], 1.0);
            break;
        default: SmoothEllipse(dc, x, y, r, r, 0.0, kPlanetColours[i], 1.0); break;
        }
    }
}
