// The screen-saver library: process entry and command line.
#include "scrnsave.h"

#include <cstdio>

int ScreenSaverMain(int, char **) {
    std::fprintf(stderr, "zenaview: not ready yet\n");
    return 1;
}
