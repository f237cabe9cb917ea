// The saver window: SCREENSAVERPROC and the refresh cycle, and the record
// of the program's hooks that the platform's screen-saver library runs.
#ifndef ZENARA_SAVER_SHELL_SAVER_WINDOW_H
#define ZENARA_SAVER_SHELL_SAVER_WINDOW_H

#include "scrnsave.h"
#include "zenara.h"

extern "C" LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The program's hooks: window and configuration procedures, dialog classes,
// finished maps, name and version.
extern const ScreenSaverHooks kZenaraHooks;

// Colour of the map frame for the Sun's altitude in degrees.
COLORREF TwilightColour(double sun_altitude);
// The time-zone notice has been destroyed: forget it (its WM_DESTROY).
void ForgetTimeZoneNotice();
// Completed drawings shown so far (the headless renderer waits for one).
int ScreenSaverFramesShown();

#endif
