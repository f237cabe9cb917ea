// Placeholders for the projection, clipping, curve and precession exports
// until their modules land; each does nothing.
#include "zenamath.h"

extern "C" {
void DEFINEPRECESSION(double) {}
void PRECESSOBJECT(double ra, double dec, double *ra_out, double *dec_out) {
    *ra_out = ra;
    *dec_out = dec;
}
int16_t INITXFORM(ProjectionRecord *) { return 0; }
void XFORM(double, double, int16_t *, int16_t *, int16_t *) {}
int16_t CLIPR_XFORM(double, double, double, double, int16_t *, int16_t *, int16_t *,
                    int16_t *, int16_t, double *, double *, double *, double *) {
    return 0;
}
void DRAWCURVELINE(double, double, double, double, int16_t, int16_t, int16_t, int16_t,
                   int16_t, int16_t, int16_t, void *) {}
}
