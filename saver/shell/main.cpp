// zenaview: Zenara's program entry.
#include "scrnsave.h"

int main(int argc, char **argv) { return ScreenSaverMain(argc, argv); }
