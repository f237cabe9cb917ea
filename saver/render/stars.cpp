// The star layer: the catalogue walk down to the limiting magnitude, each
// star's dot, name and Bayer/Flamsteed designation.
#include "stars.h"

#include <cstring>

#include "chart.h"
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

// A catalogue a test handed in, walked in place of the resource.
const void *g_test_bytes = nullptr;
size_t g_test_size = 0;

bool OpenWalk(StarWalk *walk) {
    if (g_test_bytes != nullptr) {
        StartStarWalkOnBytes(walk, g_test_bytes, g_test_size);
        return true;
    }
    return OpenStarCatalogue(walk, g_saver.star_catalogue_info, g_saver.star_catalogue);
}

// The name and the designation of one star at (x, y); fonts A and B made.
void DrawStarLabels(HDC dc, const StarRecord &star, double magnitude, int x, int y, HFONT font_a,
                    HFONT font_b) {
    const SaverSettings &o = g_settings;
    bool named = false;
    if ((star.flags & STAR_FLAG_NAME) != 0 && o.StarNames != 0 && magnitude < o.StarNameMag) {
        SelectObject(dc, font_a);
        TextOut(dc, x + kLabelDx, y + kLabelDy, star.name,
                static_cast<int>(std::strlen(star.name)));
        named = true;
    }
    if (star.designation[0] != '\0' && o.StarBflam != 0 && magnitude < o.StarBflamMag) {
        char text[sizeof star.designation];
        std::memcpy(text, star.designation, sizeof text);
        text[sizeof text - 1] = '\0';
        if (static_cast<unsigned char>(text[0]) < kGreekBelow) {
            SelectObject(dc, font_b);
            text[0] = static_cast<char>(text[0] + kGreekOffset);
        } else {
            SelectObject(dc, font_a);
        }
        TextOut(dc, x + (named ? kSecondLabelDx : kLabelDx), y + kLabelDy, text,
                static_cast<int>(std::strlen(text)));
    }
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

void UseStarCatalogueBytes(const void *bytes, size_t size) {
    g_test_bytes = bytes;
    g_test_size = bytes == nullptr ? 0 : size;
}

// Walks the catalogue brightest first and stops after the first star
// fainter than the limit (the catalogue is sorted by magnitude after its
// first four records), polling for input every 40 visible stars. Fonts and
// the catalogue are released before it returns, however the walk ends.
void DrawStars(double limit_magnitude) {
    StarWalk walk;
    if (!OpenWalk(&walk)) return;
    HDC dc = g_chart.dc;
    const int h = g_chart.label_height;
    HFONT font_a = CreateLabelFont(h, 0, ANSI_CHARSET, nullptr);
    HFONT font_b = CreateLabelFont(h, 0, SYMBOL_CHARSET, LoadText(IDS_SYMBOL_FACE));
    HGDIOBJ old_font = SelectObject(dc, font_a);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    SetTextColor(dc, kStarLabelColour);

    const int limit_code = StarLimitCode(limit_magnitude);
    const double years = (g_saver.julian_date - kJ2000JulianDate) * kJulianYearsPerDay;
    int visible_count = 0;
    StarRecord star;
    while (NextStar(&walk, &star)) {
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
            const double magnitude = StarMagnitude(&star);
            DrawStarLabels(dc, star, magnitude, x, y, font_a, font_b);
            HICON dot = g_saver.star_icons[StarDotIndex(magnitude, limit_magnitude)];
            if (dot != nullptr) DrawIcon(dc, x - kIconCentre, y - kIconCentre, dot);
        }
        // The last record ends the walk (NextStar says no more), and so
        // does the first star past the limit, drawn above.
        if (star.magnitude_code > limit_code) break;
    }

    SelectObject(dc, old_font);
    DeleteObject(font_a);
    DeleteObject(font_b);
    CloseStarCatalogue(&walk);
}
