// The fine map's deep-sky symbols, after the icons of the map as designed:
// an ellipse for a galaxy, a ring of dots for a cluster, a diamond for a
// nebula, and so on, in the symbols' tint, their sizes those of the icons
// at 1080 pixels.
#include "deep_sky_symbols.h"

#include <cmath>

#include "fine_map.h"
#include "map_colours.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kStroke = 1.0;  // the symbols' lines, pixels at 1080
constexpr COLORREF kQuasarCentre = RGB(110, 150, 255);
constexpr COLORREF kDarkNebula = RGB(130, 130, 140);

// The kinds, in the database's order of type codes.
enum Kind {
    ELLIPTICAL_GALAXY,
    SPIRAL_GALAXY,
    OPEN_CLUSTER,
    GLOBULAR_CLUSTER,
    DIFFUSE_NEBULA,
    PLANETARY_NEBULA,
    QUASAR,
    MULTIPLE_STAR,
    DARK_NEBULA,
    IRREGULAR_GALAXY,
};

// Points of the symbol, at 1080 pixels from its centre, on the map.
struct Symbol {
    HDC dc;
    double x, y, s;
    void Disc(double dx, double dy, double r, COLORREF c) const {
        SmoothEllipse(dc, x + dx * s, y + dy * s, r * s, r * s, 0.0, c, 1.0);
    }
    void Ellipse(double rx, double ry, bool filled, COLORREF c) const {
        SmoothEllipse(dc, x, y, rx * s, ry * s, filled ? 0.0 : kStroke * s, c, 1.0);
    }
    void Ring(double r, double dot, int dots) const {
        for (int i = 0; i < dots; ++i) {
            const double a = kTwoPi * i / dots;
            Disc(r * std::cos(a), r * std::sin(a), dot, kFineDeepSkyColour);
        }
    }
    void Line(double x0, double y0, double x1, double y1, COLORREF c) const {
        const double xy[] = {x + x0 * s, y + y0 * s, x + x1 * s, y + y1 * s};
        SmoothPolyline(dc, xy, 2, kStroke * s, c, 1.0);
    }
    // A four-cornered shape, across a and down b from its centre.
    void Lozenge(double a, double b, bool filled) const {
        const double xy[] = {x - a * s, y, x, y - b * s, x + a * s, y, x, y + b * s};
        const int four = 4;
        SmoothPolygon(dc, xy, &four, 1, filled ? 0.0 : kStroke * s, kFineDeepSkyColour, 1.0);
    }
};

}  // namespace

void DrawDeepSkySymbol(HDC dc, int x, int y, int type_index) {
    const Symbol sym{dc, static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5, FineScale()};
    const COLORREF c = kFineDeepSkyColour;
    switch (type_index) {
    case ELLIPTICAL_GALAXY: sym.Ellipse(6.0, 3.5, true, c); break;
    case SPIRAL_GALAXY:
        sym.Ellipse(7.5, 2.8, false, c);
        sym.Disc(0.0, 0.0, 1.3, c);
        break;
    case OPEN_CLUSTER: sym.Ring(4.0, 0.8, 8); break;
    case GLOBULAR_CLUSTER:
        sym.Ring(4.5, 0.8, 8);
        sym.Line(-2.5, 0.0, 2.5, 0.0, c);
        sym.Line(0.0, -2.5, 0.0, 2.5, c);
        break;
    case DIFFUSE_NEBULA: sym.Lozenge(3.5, 3.5, false); break;
    case PLANETARY_NEBULA: sym.Ellipse(6.5, 4.0, false, c); break;
    case QUASAR:
        sym.Line(1.5, 1.5, 5.0, 5.0, kDarkNebula);
        sym.Ellipse(2.2, 2.2, false, c);
        sym.Disc(0.0, 0.0, 1.0, kQuasarCentre);
        break;
    case MULTIPLE_STAR: sym.Lozenge(4.5, 2.5, true); break;
    case DARK_NEBULA: sym.Ellipse(5.0, 4.0, false, kDarkNebula); break;
    case IRREGULAR_GALAXY:
        sym.Disc(-3.0, -1.5, 1.1, c);
        sym.Disc(1.0, -2.5, 0.9, c);
        sym.Disc(3.5, 0.5, 1.0, c);
        sym.Disc(-0.5, 1.0, 1.3, c);
        sym.Disc(-3.5, 2.5, 0.8, c);
        sym.Disc(2.0, 3.0, 0.9, c);
        break;
    default: break;
    }
}
