// Placeholders for the Sun, Moon and planet exports until their modules
// land; each writes nothing.
#include "zenamath.h"

extern "C" {
double PHASE(double, double *, double *, double *, double *, double *, double *) {
    return 0.0;
}
void HIGHMOON(double, double *, double *) {}
void PLANETS(double, int16_t, PlanetRecord *) {}
}
