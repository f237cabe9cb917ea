// The star layer: the catalogue walk down to the limiting magnitude, each
// star's dot, name and Bayer/Flamsteed designation.
#include "stars.h"

#include <algorithm>
#include <cstring>

#include "chart.h"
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
// has; or, with legible labels, the labels (to the board) in one walk and
// the dots in another.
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
    const int legible_height = pass == STARS_LABELS ? LegibleLabelHeight(kLabelHeightLimit) : 0;
    // The labels' walk ends with the faintest star that can be labelled.
    const SaverSettings &o = g_settings;
    const double labelled_to = std::max(o.StarNames != 0 ? o.StarNameMag : -99.0,
                                        o.StarBflam != 0 ? o.StarBflamMag : -99.0);

    const int limit_code = StarLimitCode(limit_magnitude);
    const double years = (g_saver.julian_date - kJ2000JulianDate) * kJulianYearsPerDay;
    int visible_count = 0, record = 0;
    StarRecord star;
    while (NextStar(&walk, &star)) {
        const double magnitude = StarMagnitude(&star);
        if (pass == STARS_LABELS && record++ >= kLeadingStars && !(magnitude < labelled_to)) break;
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
                for (int i = 0; i < count; ++i) {
                    const StarText &t = texts[i];
                    if (pass == STARS_WHOLE) {
                        SelectObject(dc, t.greek ? font_b : font_a);
                        TextOut(dc, x + t.dx, y + kLabelDy, t.text,
                                static_cast<int>(std::strlen(t.text)));
                        continue;
                    }
                    const LabelRank rank = !t.name ? LABEL_DESIGNATION
                                           : magnitude < kBrightStarMagnitude
                                               ? LABEL_BRIGHT_STAR_NAME
                                               : LABEL_STAR_NAME;
                    AddLabel(Label{rank, x + LegibleLabelOffset(t.dx, kLabelHeightLimit),
                                   y + LegibleLabelOffset(kLabelDy, kLabelHeightLimit),
                                   TA_LEFT | TA_BASELINE, kStarLabelColour, legible_height, 0,
                                   static_cast<BYTE>(t.greek ? SYMBOL_CHARSET : ANSI_CHARSET),
                                   t.text});
                }
            }
            if (pass != STARS_LABELS) {
                HICON dot = g_saver.star_icons[StarDotIndex(magnitude, limit_magnitude)];
                if (dot != nullptr) DrawIcon(dc, x - kIconCentre, y - kIconCentre, dot);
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

void UseStarCatalogueBytes(const void *bytes, size_t size) {
    g_test_bytes = bytes;
    g_test_size = bytes == nullptr ? 0 : size;
}

void DrawStars(double limit_magnitude) { WalkStars(limit_magnitude, STARS_WHOLE); }

void CollectStarLabels(double limit_magnitude) { WalkStars(limit_magnitude, STARS_LABELS); }

void DrawStarDots(double limit_magnitude) { WalkStars(limit_magnitude, STARS_DOTS); }
