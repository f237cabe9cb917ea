// The star layer: the catalogue walk down to the limiting magnitude, each
// star's dot, name and Bayer/Flamsteed designation; on the fine map the
// dots are discs tinted by the stars' colour indexes (resource STARMAP
// YALECOLOURS, one byte a star of the catalogue) and sized by magnitude.
#include "stars.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "fine_map.h"
#include "labels.h"
#include "layers.h"
#include "map_colours.h"
#include "render_test_hooks.h"
#include "resource.h"
#include "sky_constants.h"
#include "star_catalogue.h"

namespace {

constexpr int kStarsPerCheck = 40;          // visible stars between two checks for input
constexpr int kGreekBelow = 32;             // a designation's first byte below this is Greek
constexpr char kGreekOffset = 0x60;         // ... drawn as this plus the value in the Symbol font
constexpr int kLabelDx = 8;                 // name (or lone designation) right of the star
constexpr int kLabelDy = 2;                 // labels' baseline below the star
constexpr int kSecondLabelDx = -16;         // designation left of the star when named
constexpr double kSlidingScaleBelow = 7.0;  // limits below this slide the dot scale
constexpr int kLeadingStars = 4;            // the catalogue's first records, out of magnitude order

// The fine map's dots, pixels at 1080: a disc of this radius for a star
// at the limiting magnitude, this much more for each magnitude brighter,
// at most this; the stars brighter than kGlowBelow get a glow of
// kGlowRadii dot radii.
constexpr double kFaintestDot = 0.55;
constexpr double kDotPerMagnitude = 0.5;
constexpr double kLargestDot = 5.0;
constexpr double kGlowBelow = 2.0;
constexpr double kGlowRadii = 3.5;
constexpr double kGlowOpacity = 0.12;  // a magnitude brighter than kGlowBelow
constexpr double kMostGlow = 0.45;
// Labels keep this far from a star's dot (pixels at 1080); the labels'
// walk marks the dots of the stars down to this magnitude for the board.
constexpr double kLabelGap = 3.0;
constexpr double kMarkedBelow = 4.0;

// Colour indexes of the colour resource: B-V in hundredths from -0.50;
// kNoColour for a star without one.
constexpr const char *kColourResource = "YaleColours";
constexpr const char *kColourType = "STARMAP";
constexpr int kColourOffset = 50;
constexpr uint8_t kNoColour = 255;
constexpr COLORREF kUnknownTint = RGB(235, 235, 235);
// The tints of stars along B-V, after the colours of black bodies, pale
// enough that the bright ones still look white.
struct Tint {
    double b_v;
    COLORREF colour;
};
constexpr Tint kTints[] = {
    {-0.40, RGB(160, 185, 255)}, {-0.20, RGB(175, 200, 255)}, {0.00, RGB(205, 220, 255)},
    {0.30, RGB(235, 238, 255)},  {0.50, RGB(255, 250, 240)},  {0.70, RGB(255, 238, 210)},
    {0.90, RGB(255, 222, 180)},  {1.20, RGB(255, 205, 150)},  {1.50, RGB(255, 188, 120)},
    {2.00, RGB(255, 165, 95)},
};

// A catalogue a test handed in, walked in place of the resource, and its
// colours.
const void *g_test_bytes = nullptr;
size_t g_test_size = 0;
const uint8_t *g_test_colours = nullptr;
size_t g_test_colour_count = 0;

// The colour indexes of this drawing's catalogue, by record.
struct Colours {
    const uint8_t *bytes = nullptr;
    size_t count = 0;
    HGLOBAL locked = nullptr;
    uint8_t Of(int record) const {
        return record >= 0 && static_cast<size_t>(record) < count ? bytes[record] : kNoColour;
    }
};

Colours OpenColours() {
    Colours c;
    if (g_test_bytes != nullptr) {
        c.bytes = g_test_colours;
        c.count = g_test_colour_count;
        return c;
    }
    HRSRC info = FindResource(GetProgramInstance(), kColourResource, kColourType);
    c.locked = info != nullptr ? LoadResource(GetProgramInstance(), info) : nullptr;
    c.bytes = static_cast<const uint8_t *>(c.locked != nullptr ? LockResource(c.locked) : nullptr);
    c.count = c.bytes != nullptr ? SizeofResource(GetProgramInstance(), info) : 0;
    return c;
}

void CloseColours(Colours *c) {
    if (c->locked != nullptr) FreeResource(c->locked);
    *c = Colours{};
}

// The tint of a colour index, between the table's rows.
COLORREF TintOf(uint8_t code) {
    if (code == kNoColour) return kUnknownTint;
    const double b_v = (code - kColourOffset) / 100.0;
    if (b_v <= kTints[0].b_v) return kTints[0].colour;
    for (size_t i = 1; i < std::size(kTints); ++i) {
        if (b_v > kTints[i].b_v) continue;
        const Tint &a = kTints[i - 1], &b = kTints[i];
        const double t = (b_v - a.b_v) / (b.b_v - a.b_v);
        auto mix = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
        return RGB(mix(GetRValue(a.colour), GetRValue(b.colour)),
                   mix(GetGValue(a.colour), GetGValue(b.colour)),
                   mix(GetBValue(a.colour), GetBValue(b.colour)));
    }
    return kTints[std::size(kTints) - 1].colour;
}

// The fine map's dot: a disc in the star's tint, and a glow for the
// brightest.
void DrawFineDot(HDC dc, int x, int y, double magnitude, double limit_magnitude, uint8_t colour) {
    const double r = FineStarRadius(magnitude, limit_magnitude);
    const COLORREF tint = TintOf(colour);
    const double cx = x + 0.5, cy = y + 0.5;
    if (magnitude < kGlowBelow)
        SmoothGlow(dc, cx, cy, r * kGlowRadii, tint,
                   std::min(kMostGlow, (kGlowBelow - magnitude) * kGlowOpacity));
    SmoothEllipse(dc, cx, cy, r, r, 0.0, tint, 1.0);
}

bool OpenWalk(StarWalk *walk) {
    if (g_test_bytes != nullptr) {
        StartStarWalkOnBytes(walk, g_test_bytes, g_test_size);
        return true;
    }
    return OpenStarCatalogue(walk, g_saver.star_catalogue_info, g_saver.star_catalogue);
}

// One label of a star: its text, whether it is a Greek letter (drawn in
// the Symbol font), and where it stands to the right of the star.
struct StarText {
    char text[kStarNameBuffer];
    bool name;   // the name, else the designation
    bool greek;  // a designation by a Greek letter
    int dx;
};

// The name and the designation a star is labelled with (as many as it
// has of them, at most two, the name first): the name right of the star;
// the designation right of it too, or left of it when the name is written.
int StarTexts(const StarRecord &star, double magnitude, StarText out[2]) {
    const SaverSettings &o = g_settings;
    int count = 0;
    bool named = false;
    if ((star.flags & STAR_FLAG_NAME) != 0 && o.StarNames != 0 && magnitude < o.StarNameMag) {
        StarText &t = out[count++];
        std::memcpy(t.text, star.name, sizeof t.text);
        t.text[sizeof t.text - 1] = '\0';
        t.name = true;
        t.greek = false;
        t.dx = kLabelDx;
        named = true;
    }
    if (star.designation[0] != '\0' && o.StarBflam != 0 && magnitude < o.StarBflamMag) {
        StarText &t = out[count++];
        std::memcpy(t.text, star.designation, sizeof star.designation);
        t.text[sizeof star.designation - 1] = '\0';
        t.name = false;
        t.greek = static_cast<unsigned char>(t.text[0]) < kGreekBelow;
        if (t.greek) t.text[0] = static_cast<char>(t.text[0] + kGreekOffset);
        t.dx = named ? kSecondLabelDx : kLabelDx;
    }
    return count;
}

// What one walk of the catalogue draws: all of it, as the map always
// has; or, on the fine map, the labels (to the board, with the dots'
// marks) in one walk and the dots in another.
enum StarPass {
    STARS_WHOLE,
    STARS_LABELS,
    STARS_DOTS,
};

// Walks the catalogue brightest first and stops after the first star
// fainter than the limit (the catalogue is sorted by magnitude after its
// first four records), polling for input every 40 visible stars. Fonts and
// the catalogue are released before it returns, however the walk ends.
void WalkStars(double limit_magnitude, StarPass pass) {
    StarWalk walk;
    if (!OpenWalk(&walk)) return;
    HDC dc = g_chart.dc;
    HFONT font_a = nullptr, font_b = nullptr;
    HGDIOBJ old_font = nullptr;
    if (pass == STARS_WHOLE) {
        const int h = g_chart.label_height;
        font_a = CreateLabelFont(h, 0, ANSI_CHARSET, nullptr);
        font_b = CreateLabelFont(h, 0, SYMBOL_CHARSET, LoadText(IDS_SYMBOL_FACE));
        old_font = SelectObject(dc, font_a);
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_LEFT | TA_BASELINE);
        SetTextColor(dc, kStarLabelColour);
    }
    const int fine_height = pass == STARS_LABELS ? FineTextHeight(kLabelHeightLimit) : 0;
    // The labels' walk ends with the faintest star that can be labelled,
    // or whose dot is marked for the board.
    const SaverSettings &o = g_settings;
    const double labelled_to = std::max({o.StarNames != 0 ? o.StarNameMag : -99.0,
                                         o.StarBflam != 0 ? o.StarBflamMag : -99.0,
                                         std::min(kMarkedBelow, limit_magnitude)});
    Colours colours;
    if (pass == STARS_DOTS) colours = OpenColours();

    const int limit_code = StarLimitCode(limit_magnitude);
    const double years = (g_saver.julian_date - kJ2000JulianDate) * kJulianYearsPerDay;
    int visible_count = 0, record = 0;
    StarRecord star;
    while (NextStar(&walk, &star)) {
        const double magnitude = StarMagnitude(&star);
        const int index = record++;
        if (pass == STARS_LABELS && index >= kLeadingStars && !(magnitude < labelled_to)) break;
        double ra, dec;
        StarPosition(&star, years, &ra, &dec);
        CataloguePosition(&ra, &dec);
        int16_t x = 0, y = 0, visible = 0;
        XFORM(dec, ra, &x, &y, &visible);
        if (visible) {
            if (++visible_count % kStarsPerCheck == 0) {
                UpdateLiveCaptions();
                if (InputPending() != 0) break;
            }
            if (pass != STARS_DOTS) {
                StarText texts[2];
                const int count = StarTexts(star, magnitude, texts);
                const double radius = FineStarRadius(magnitude, limit_magnitude);
                if (pass == STARS_LABELS) AddLabelMark(x + 0.5, y + 0.5, radius, false);
                for (int i = 0; i < count; ++i) {
                    const StarText &t = texts[i];
                    if (pass == STARS_WHOLE) {
                        SelectObject(dc, t.greek ? font_b : font_a);
                        TextOut(dc, x + t.dx, y + kLabelDy, t.text,
                                static_cast<int>(std::strlen(t.text)));
                        continue;
                    }
                    // Beside the dot; a designation goes left of a named star.
                    const bool named = texts[0].name;
                    AddLabel(Label{t.name ? LABEL_STAR_NAME : LABEL_DESIGNATION, magnitude,
                                   LABEL_BESIDE, x, y, radius + FineLength(kLabelGap),
                                   !t.name && named, 0, kFineStarLabelColour, fine_height, 0,
                                   LabelText(t.text, t.greek), 0});
                }
            }
            if (pass == STARS_WHOLE) {
                HICON dot = g_saver.star_icons[StarDotIndex(magnitude, limit_magnitude)];
                if (dot != nullptr) DrawIcon(dc, x - kIconCentre, y - kIconCentre, dot);
            } else if (pass == STARS_DOTS) {
                DrawFineDot(dc, x, y, magnitude, limit_magnitude, colours.Of(index));
            }
        }
        // The last record ends the walk (NextStar says no more), and so
        // does the first star past the limit, drawn above.
        if (star.magnitude_code > limit_code) break;
    }

    if (pass == STARS_WHOLE) {
        SelectObject(dc, old_font);
        DeleteObject(font_a);
        DeleteObject(font_b);
    }
    CloseColours(&colours);
    CloseStarCatalogue(&walk);
}

}  // namespace

int StarDotIndex(double magnitude, double limit_magnitude) {
    const int k = static_cast<int>(1.0 + magnitude);
    int i = 9 - k;
    if (limit_magnitude < kSlidingScaleBelow) i += static_cast<int>(limit_magnitude) - 8;
    if (i < 0) i = 0;
    if (i > kStarDotCount - 1) i = kStarDotCount - 1;
    return i;
}

double FineStarRadius(double magnitude, double limit_magnitude) {
    const double r = kFaintestDot + kDotPerMagnitude * (limit_magnitude - magnitude);
    // However small the map, the faintest star is a dot of about a pixel.
    return std::max(kFaintestDot, FineLength(std::clamp(r, kFaintestDot, kLargestDot)));
}

COLORREF StarTint(int colour_code) {
    return TintOf(static_cast<uint8_t>(std::clamp(colour_code, 0, 255)));
}

void UseStarCatalogueBytes(const void *bytes, size_t size) {
    g_test_bytes = bytes;
    g_test_size = bytes == nullptr ? 0 : size;
    g_test_colours = nullptr;
    g_test_colour_count = 0;
}

void UseStarColourBytes(const uint8_t *colours, size_t count) {
    g_test_colours = colours;
    g_test_colour_count = colours == nullptr ? 0 : count;
}

void DrawStars(double limit_magnitude) { WalkStars(limit_magnitude, STARS_WHOLE); }

void CollectStarLabels(double limit_magnitude) { WalkStars(limit_magnitude, STARS_LABELS); }

void DrawStarDots(double limit_magnitude) { WalkStars(limit_magnitude, STARS_DOTS); }
