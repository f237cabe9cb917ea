// The screen-saver library of Zenara's platform layer: the process entry
// and its command line, the saver window, the default saver procedure.
#ifndef ZENARA_PLATFORM_SCRNSAVE_H
#define ZENARA_PLATFORM_SCRNSAVE_H

#include "user.h"

// Runs the program as its command line asks (see the README); returns the
// process exit status.
int ScreenSaverMain(int argc, char **argv);

// Every message of the saver window ends here after the program's own
// SCREENSAVERPROC: ends the saver on a key, a mouse button, or a mouse
// movement of more than 3 pixels (horizontal plus vertical) from where the
// mouse was first seen; hides the cursor; erases the background black;
// posts the quit message when the window is destroyed.
LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Forgets where the mouse was first seen (a new saver window).
void ResetScreenSaverInput();

#endif
