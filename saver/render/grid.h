// The geometry of the coordinate grid, for the layer and its tests.
#ifndef ZENARA_SAVER_RENDER_GRID_H
#define ZENARA_SAVER_RENDER_GRID_H

// A place on the sky: declination and right ascension, degrees of the
// equinox of date (0 <= ra < 360).
struct SkyPosition {
    double dec;
    double ra;
};

// The point of ecliptic longitude and latitude (radians) for the obliquity
// given by its sine and cosine. Latitude 0 is the ecliptic itself.
SkyPosition EclipticPosition(double longitude, double latitude, double sin_obliquity,
                             double cos_obliquity);

#endif
