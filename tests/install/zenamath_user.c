/* A program built on libzenamath's installed header and pkg-config file, as
   a user of the library would write it: it gives the library the two
   drawing calls it leaves to its caller, and prints the Julian date of
   J2000.0 (2451545.0), the pixel of the map's centre (200 200 on a map of
   400 x 400) and whether a curve was drawn (1). */
#include <stdint.h>
#include <stdio.h>
#include <zenamath.h>

static int lines;

uint32_t MoveTo(void *dc, int x, int y) {
    (void)dc, (void)x, (void)y;
    return 0;
}

int LineTo(void *dc, int x, int y) {
    (void)dc, (void)x, (void)y;
    ++lines;
    return 1;
}

int main(void) {
    ProjectionRecord map = {400, 400, 0, 0, 2, 1, 0.0, 45.0, 90.0, 0.0};
    int16_t x = 0, y = 0, x2 = 0, y2 = 0, visible = 0;
    if (INITXFORM(&map) != 1) return 1;
    XFORM(45.0, 0.0, &x, &y, &visible);
    XFORM(60.0, 40.0, &x2, &y2, &visible);
    DRAWCURVELINE(45.0, 0.0, 60.0, 40.0, x, y, x2, y2, 0, 0, 0, NULL);
    printf("%.1f %d %d %d\n", UCTTOJ(2000, 0, 1, 12, 0, 0), x, y, lines > 0);
    return 0;
}
