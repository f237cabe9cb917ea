// zenaview: Zenara's program entry. The platform's screen-saver library runs
// the command line with the program's hooks.
#include "saver_window.h"

int main(int argc, char **argv) { return ScreenSaverMain(argc, argv, &kZenaraHooks); }
