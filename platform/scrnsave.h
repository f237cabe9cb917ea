// The screen-saver library of Zenara's platform layer: the process entry
// and its command line, the saver window, the default saver procedure.
//
// The program provides SCREENSAVERPROC (the saver window's procedure),
// SCREENSAVERCONFIGUREDIALOG (dialog 2003's procedure), RegisterDialogClasses,
// and ScreenSaverFramesShown (how many finished pictures the saver has
// shown, so the headless renderer knows when the first map is done).
#ifndef ZENARA_PLATFORM_SCRNSAVE_H
#define ZENARA_PLATFORM_SCRNSAVE_H

#include "user.h"

extern "C" LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
BOOL RegisterDialogClasses(HINSTANCE instance);
int ScreenSaverFramesShown();

// Identity of the program, for --help and --version.
extern const char *const kScreenSaverName;     // e.g. "Zenara"
extern const char *const kScreenSaverVersion;  // e.g. "0.1.0"

// Runs the program as its command line asks; returns the exit status.
//   /s -s s        save the screen
//   /c -c c        configuration dialog owned by the active window
//   (else)         configuration dialog without owner
//   --render FILE.png [--size WxH] [--at YYYY-MM-DDTHH:MM:SSZ]
//   --help, --version
int ScreenSaverMain(int argc, char **argv);

// Every message of the saver window ends here after SCREENSAVERPROC: ends
// the saver on a key, a mouse button, or a mouse movement of more than 3
// pixels (horizontal plus vertical) from where the mouse was first seen;
// hides the cursor; erases the background black; posts the quit message
// when the window is destroyed.
LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Creates the saver window: a top-most popup covering the whole screen of
// the current presenter, black, with SCREENSAVERPROC. nullptr on failure.
HWND CreateScreenSaverWindow();

// Forgets where the mouse was first seen (a new saver window).
void ResetScreenSaverInput();

// Parses the --size and --at values of the renderer; false on bad text.
bool ParseRenderSize(const char *text, int *width, int *height);
bool ParseRenderMoment(const char *text, int64_t *unix_seconds);

#endif
