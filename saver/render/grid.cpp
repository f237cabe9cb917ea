// The coordinate grid: a small cross at each celestial pole, the celestial
// equator with a tick and an hour label every hour of right ascension, and
// the ecliptic with a tick and a degree label every 15 degrees of
// longitude. Every line is a projected curve (DrawChartSegment), cut at the
// horizon; labels stand on the side of their line towards the top of the
// screen. Positions are of the equinox of date and are never precessed.
#include "grid.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fine_map.h"
#include "labels.h"
#include "layers.h"
#include "map_colours.h"
#include "resource.h"
#include "sky_constants.h"
#include "zenara.h"

namespace {

constexpr double kPoleArmFrom = 88.0;  // degrees of declination: the arms of a pole cross
constexpr double kPole = 90.0;
// The hour circles of the four arms, degrees: 0h, 12h, 6h, 18h.
constexpr double kPoleArmRa[] = {0.0, 180.0, 90.0, 270.0};

constexpr int kStepDegrees = 15;  // hours of RA, ecliptic labels
constexpr int kFullTurnDegrees = 360;
constexpr double kTickHalfLength = 0.75;                        // degrees across the line
constexpr double kTickHalfLengthRadians = 0.01308996938995747;  // the same in radians
constexpr int kEclipticChords = 32;
constexpr double kEclipticChordStep = 0.19634954084936207;  // radians: 2 pi / 32, 11.25 degrees

// Label formats of the string table, each handed one int.
constexpr const char *kHourLabel = "%dh";
constexpr const char *kDegreeLabel = "%d\xB0";  // degree sign of Windows-1252
constexpr const char *kLabelArguments = "d";
constexpr int kLabelBytes = 80;

// Writes format with value at the sky position when it is on the map.
// (On the fine map it goes to the board, in the colour given.)
void DrawLabel(const char *format, int value, const SkyPosition &at, COLORREF fine_colour) {
    int16_t x = 0, y = 0, visible = 0;
    XFORM(at.dec, at.ra, &x, &y, &visible);
    if (visible != 1) return;
    char text[kLabelBytes];
    std::snprintf(text, sizeof text, format, value);
    if (FineMapOn()) {
        AddLabel(Label{LABEL_GRID, 0.0, LABEL_ON, x, y, 0.0, false, TA_CENTER | TA_BASELINE,
                       fine_colour, FineTextHeight(kLabelHeightLimit), 0, LabelText(text, false),
                       0});
        return;
    }
    TextOut(g_chart.dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// The pole crosses (south, then north) and the equator with its ticks
// and hour labels.
void DrawPolesAndEquator(const char *hour_format) {
    for (int s = -1; s <= 1; s += 2)
        for (double ra : kPoleArmRa) DrawChartSegment(kPoleArmFrom * s, ra, kPole * s, ra);
    const double label_side = g_chart.north_up ? kTickHalfLength : -kTickHalfLength;
    for (int a = 0; a < kFullTurnDegrees; a += kStepDegrees) {
        DrawChartSegment(0.0, a, 0.0, a + static_cast<double>(kStepDegrees));
        DrawChartSegment(-kTickHalfLength, a, kTickHalfLength, a);
        DrawLabel(hour_format, a / kStepDegrees, SkyPosition{label_side, static_cast<double>(a)},
                  kFineEquatorTextColour);
    }
}

// The ecliptic as 32 chords of 11.25 degrees from the vernal equinox, then
// a tick and a degree label every 15 degrees.
void DrawEcliptic(const char *degree_format) {
    const double obliquity = OBLIQEQ(g_saver.julian_date) * kRadiansPerDegree;
    const double sin_e = std::sin(obliquity), cos_e = std::cos(obliquity);
    SkyPosition previous{0.0, 0.0};
    for (int i = 1; i <= kEclipticChords; ++i) {
        const SkyPosition p = EclipticPosition(i * kEclipticChordStep, 0.0, sin_e, cos_e);
        DrawChartSegment(previous.dec, previous.ra, p.dec, p.ra);
        previous = p;
    }
    for (int a = 0; a < kFullTurnDegrees; a += kStepDegrees) {
        const double longitude = a * kRadiansPerDegree;
        const SkyPosition south =
            EclipticPosition(longitude, -kTickHalfLengthRadians, sin_e, cos_e);
        const SkyPosition north = EclipticPosition(longitude, kTickHalfLengthRadians, sin_e, cos_e);
        DrawChartSegment(south.dec, south.ra, north.dec, north.ra);
        DrawLabel(degree_format, a, g_chart.north_up ? north : south, kFineEclipticTextColour);
    }
}

}  // namespace

SkyPosition EclipticPosition(double longitude, double latitude, double sin_obliquity,
                             double cos_obliquity) {
    const double sin_l = std::sin(longitude);
    const double ra = std::atan2(sin_l * cos_obliquity - std::tan(latitude) * sin_obliquity,
                                 std::cos(longitude)) *
                      kDegreesPerRadian;
    const double dec =
        std::asin(sin_l * std::cos(latitude) * sin_obliquity + std::sin(latitude) * cos_obliquity) *
        kDegreesPerRadian;
    return SkyPosition{dec, FullTurn(ra)};
}

void DrawCoordinateGrid() {
    HDC dc = g_chart.dc;
    char hour_format[kLabelBytes], degree_format[kLabelBytes];
    LoadFormat(IDS_HOUR_LABEL, hour_format, sizeof hour_format, kLabelArguments, kHourLabel);
    LoadFormat(IDS_DEGREE_LABEL, degree_format, sizeof degree_format, kLabelArguments,
               kDegreeLabel);

    HFONT font = CreateLabelFont(g_chart.label_height, 0, ANSI_CHARSET, nullptr);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);

    // The fine map's thin smooth lines in its restrained tints.
    const bool fine = FineMapOn();
    if (fine) BeginFineLines(dc);
    SetTextColor(dc, kEquatorColour);
    HPEN pen = CreatePen(PS_SOLID, 0, fine ? kFineEquatorColour : kEquatorColour);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    DrawPolesAndEquator(hour_format);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    UpdateLiveCaptions();  // no check for input here: the ecliptic is short

    pen = CreatePen(PS_SOLID, 0, fine ? kFineEclipticColour : kEclipticColour);
    old_pen = SelectObject(dc, pen);
    SetTextColor(dc, kEclipticColour);
    DrawEcliptic(degree_format);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    if (fine) EndFineLines(dc);
    SelectObject(dc, old_font);
    DeleteObject(font);
}
