// The settings of a map at its fullest, for the benchmarks: faint stars
// with names and letters, faint deep-sky objects, the constellations with
// names along the horizon, the grid and the solar system.
#ifndef ZENARA_BENCH_FULL_LOAD_H
#define ZENARA_BENCH_FULL_LOAD_H

#include "zenara.h"

inline void FullLoad() {
    g_settings.StarLimitMag = 6.5;
    g_settings.StarNames = 1;
    g_settings.StarNameMag = 6.5;
    g_settings.StarBflam = 1;
    g_settings.StarBflamMag = 6.5;
    g_settings.Deepsky = 1;
    g_settings.DeepskyMag = 10;
    g_settings.ConstOutlines = 1;
    g_settings.ConstBounds = 1;
    g_settings.ConstNames = 1;
    g_settings.ConstNameAlign = 1;
    g_settings.Coordinates = 1;
    g_settings.SolarSystemObj = 1;
}

#endif
