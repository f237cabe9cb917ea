// Prints the planet table for each Julian date read from standard input:
// ten lines "index field1 .. field7" per date, full precision.
#include <cstdio>

#include "zenamath.h"

int main() {
    double jd;
    while (std::scanf("%lf", &jd) == 1) {
        PlanetRecord table[BODY_COUNT] = {};
        PLANETS(jd, -1, table);
        for (int i = 0; i < BODY_COUNT; ++i) {
            const PlanetRecord &r = table[i];
            std::printf("%d %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", i, r.helio_longitude,
                        r.helio_latitude, r.helio_distance, r.right_ascension, r.declination,
                        r.earth_distance, r.magnitude);
        }
    }
    return 0;
}
