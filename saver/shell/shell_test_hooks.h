// The test hooks of the saver's shell, in one place.
#ifndef ZENARA_SAVER_SHELL_SHELL_TEST_HOOKS_H
#define ZENARA_SAVER_SHELL_SHELL_TEST_HOOKS_H

#include <cstdint>

#include "wintypes.h"

// ---- Saver window -----------------------------------------------------------
// Resets the window's private state and g_saver to program start (the
// Moon's phase icon included); the settings, the time-zone set-up, the
// drawing options and the platform's state are left as they are.
void ResetSaverWindowState();
// Where the map square stands in the window, and its side.
POINT SaverDiscOrigin();
int SaverDiscSize();
// Replaces the measured time of the last drawing, which the redraw rule
// reads at the next minute turns (drawings here take no fake time).
void SetSaverCalculationMs(uint32_t milliseconds);

// ---- Time zone ----------------------------------------------------------------
// The file that holds the system zone ("/etc/localtime"); forgetting that
// an earlier InitTimeZone put the Pacific zone into TZ (so that a TZ a
// test sets to the same value counts as its own).
void SetSystemZoneFile(const char *path);
void ForgetTimeZoneSetUp();

// ---- Settings store -----------------------------------------------------------
// Forgets which unusable values were reported, so that a test sees the
// report again.
void ForgetSettingsReports();

// ---- Drawing options of the command line ----------------------------------------
// Forgets every option given, and the places taken or refused by name.
void ForgetDrawingOptions();

#endif
