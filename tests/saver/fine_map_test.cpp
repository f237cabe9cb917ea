// The fine map: every text reads on black, the twilight circle as a line;
// star tints along B-V and dots by magnitude; and the saver's first map of
// a January and a December sky, drawn fine: stars in colour, smooth
// lines, a Milky Way under everything, the bodies as discs with their
// names, the Moon at its phase, the frame grown with the map, on black
// and on paper. The map as designed draws none of it.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fine_map.h"
#include "map_colours.h"
#include "saver_run.h"
#include "stars.h"

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(COLORREF c) {
    return 0.2126 * Linear(GetRValue(c)) + 0.7152 * Linear(GetGValue(c)) +
           0.0722 * Linear(GetBValue(c));
}
double OnBlack(COLORREF c) { return (Luminance(c) + 0.05) / 0.05; }
COLORREF FromPixel(uint32_t p) {
    return RGB(static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
               static_cast<int>(p & 0xff));
}

// Every text of the fine map reads at 4.5:1 or more on black, the frame's
// in every twilight; the circle and its ticks at 3:1 as a line; and each
// twilight's tints are of its own hue, lighter. The map as designed keeps
// the twilight colour for both.
TEST(FineMapColours, EveryTextReadsOnBlackAndTheCircleAsALine) {
    for (COLORREF text :
         {kFineStarLabelColour, kFineDeepSkyLabelColour, kFineConstellationNameColour,
          kFineEquatorTextColour, kFineEclipticTextColour, kFineBodyLabelColour})
        EXPECT_GE(OnBlack(text), 4.5) << std::hex << text;
    const SaverSettings saved = g_settings;
    for (const COLORREF outline :
         {kNightColour, kDeepTwilightColour, kCivilTwilightColour, kDayColour}) {
        g_settings.LegibleLabels = 0;
        EXPECT_EQ(FrameTextColour(outline), outline);
        EXPECT_EQ(FrameLineColour(outline), outline);
        g_settings.LegibleLabels = 1;
        EXPECT_GE(OnBlack(FrameTextColour(outline)), 4.5) << std::hex << outline;
        EXPECT_GE(OnBlack(FrameLineColour(outline)), 3.0) << std::hex << outline;
        for (COLORREF tint : {FrameTextColour(outline), FrameLineColour(outline)}) {
            // The strongest channel of the twilight colour stays the strongest.
            auto strongest = [](COLORREF c) {
                const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                return r >= g && r >= b ? 0 : g >= b ? 1 : 2;
            };
            if (outline != kNightColour) {
                EXPECT_EQ(strongest(tint), strongest(outline));
            }
        }
    }
    g_settings = saved;
}

// Blue-white for the hot stars, white in the middle, orange for the cool
// ones; a star without an index in a neutral grey; bigger dots for the
// brighter stars, each at least about a pixel wide.
TEST(FineMapStars, TintsFollowTheColourIndexAndDotsTheMagnitude) {
    // The sizes of a 1080-pixel map, whatever map an earlier test drew.
    const double saved_scale = g_saver.map_scale;
    g_saver.map_scale = 1.0;
    const COLORREF hot = StarTint(50 - 30), sun_like = StarTint(50 + 65), cool = StarTint(50 + 160);
    EXPECT_GT(GetBValue(hot), GetRValue(hot));
    EXPECT_GT(GetRValue(cool), GetBValue(cool) + 80);
    EXPECT_GE(GetRValue(sun_like), GetBValue(sun_like));
    EXPECT_GE(GetRValue(sun_like) - GetBValue(sun_like), 0);
    EXPECT_LT(GetRValue(sun_like) - GetBValue(sun_like), GetRValue(cool) - GetBValue(cool));
    const COLORREF none = StarTint(255);
    EXPECT_EQ(GetRValue(none), GetBValue(none));
    for (COLORREF c : {hot, sun_like, cool, none}) EXPECT_GE(OnBlack(c), 10.0) << "bright";
    double last = 0.0;
    for (double v = 5.5; v >= -1.5; v -= 0.5) {
        const double r = FineStarRadius(v, 5.5);
        EXPECT_GE(r, last) << v;
        last = r;
    }
    EXPECT_GE(FineStarRadius(5.5, 5.5), 0.5);
    EXPECT_LE(FineStarRadius(-1.5, 5.5), 5.0);
    g_saver.map_scale = saved_scale;
}

// Counts of the calls of the map.
struct Calls {
    int dots = 0, coloured_dots = 0, glows = 0, smooth_lines = 0, pixel_lines = 0, icons = 0;
    int polygons = 0, milky_way_points = 0;
    explicit Calls(const std::vector<GdiRecord> &map) {
        for (const GdiRecord &r : map) {
            switch (r.op) {
            case GdiOp::SmoothEllipse:
                if (r.line_width == 0.0) {
                    ++dots;
                    if (GetRValue(r.colour) != GetBValue(r.colour)) ++coloured_dots;
                }
                break;
            case GdiOp::SmoothGlow: ++glows; break;
            case GdiOp::LineTo: (r.line_width > 0.0 ? smooth_lines : pixel_lines)++; break;
            case GdiOp::DrawIcon: ++icons; break;
            case GdiOp::SmoothPolygon:
                ++polygons;
                milky_way_points = std::max(milky_way_points, r.points);
                break;
            default: break;
            }
        }
    }
};

// The fine map of the January sky at 1920x1080: coloured star discs with
// glows for the brightest, every line smooth, no icon, a Milky Way of
// thousands of points; and on the screen, star pixels in colour, lines in
// grey levels, the Milky Way's faint band where it crosses the sky. The
// map as designed draws its icons and one-pixel lines and nothing smooth.
TEST(FineMapDrawn, StarsInColourSmoothLinesAndTheMilkyWay) {
    const SaverRun fine = RunSaverMap(kJanuarySky, 1920, 1080, true);
    const Calls f(fine.map);
    EXPECT_GT(f.dots, 1000);
    EXPECT_GT(f.coloured_dots, f.dots / 2);
    EXPECT_GE(f.glows, 5);
    EXPECT_GT(f.smooth_lines, 1000);
    EXPECT_EQ(f.pixel_lines, 0);
    EXPECT_EQ(f.icons, 0);
    EXPECT_GT(f.milky_way_points, 3000);
    // On the screen: pixels that are neither grey nor black (star tints,
    // the layers' hues), and grey levels between the line colour and black.
    int tinted = 0, faint = 0;
    for (int y = 0; y < fine.height; ++y)
        for (int x = 0; x < fine.width; ++x) {
            const uint32_t p = fine.Pixel(x, y);
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (std::max({r, g, b}) - std::min({r, g, b}) > 40 && std::max({r, g, b}) > 150)
                ++tinted;
            if (r == g && g == b && r > 0 && r < 40) ++faint;  // the Milky Way's grey
        }
    EXPECT_GT(tinted, 3000);
    EXPECT_GT(faint, 20000) << "the Milky Way's faint grey";
    const SaverRun classic = RunSaverMap(kJanuarySky, 1920, 1080, false);
    const Calls c(classic.map);
    EXPECT_EQ(c.dots + c.glows + c.smooth_lines + c.polygons, 0);
    EXPECT_GT(c.icons, 1000);
    EXPECT_GT(c.pixel_lines, 1000);
}

// The bodies of the December sky as discs with their names: the Moon's
// lit part beside its dark disc, each body's name written.
TEST(FineMapDrawn, TheBodiesCarryTheirNames) {
    const SaverRun run = RunSaverMap(kDecemberSky, 1920, 1080, true);
    std::set<std::string> written;
    for (const LabelOutcome &o : run.outcomes)
        if (o.rank == LABEL_BODY && o.written) written.insert(o.text);
    for (const char *body : {"Moon", "Jupiter", "Saturn", "Uranus", "Neptune"})
        EXPECT_EQ(written.count(body), 1u) << body;
    bool dark_disc = false, lit_part = false;
    for (const GdiRecord &r : run.map) {
        if (r.op == GdiOp::SmoothEllipse && r.colour == kMoonDarkColour) dark_disc = true;
        if (r.op == GdiOp::SmoothPolygon && r.colour == kMoonLitColour) lit_part = true;
    }
    EXPECT_TRUE(dark_disc);
    EXPECT_TRUE(lit_part);
}

// On paper the sky is white and the texts dark, every one reading on
// white; the frame's letters included.
TEST(FineMapDrawn, OnPaperTheSkyIsWhiteAndTheInkDark) {
    const SaverRun run = RunSaverMap(kJanuarySky, 1024, 768, false, true);
    EXPECT_EQ(run.MapPixel(run.circle.left + 5, (run.circle.top + run.circle.bottom) / 2),
              0xFFFFFFu)
        << "inside the disc, away from everything";
    EXPECT_EQ(run.Pixel(2, 2), 0xFFFFFFu) << "the margin";
    // Paper draws the fine map even with the setting off.
    const Calls calls(run.map);
    EXPECT_GT(calls.dots, 500);
    // The darkest pixel of the map is dark ink.
    uint32_t darkest = 0xFFFFFF;
    double least = 1.0;
    for (uint32_t p : run.pixels) {
        const double l = Luminance(FromPixel(p));
        if (l < least) {
            least = l;
            darkest = p;
        }
    }
    EXPECT_LT(least, 0.05) << std::hex << darkest;
}

}  // namespace
