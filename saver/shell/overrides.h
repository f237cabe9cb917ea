// Drawing options of the command line: they override the profile's
// settings for one run (display mode and --render) and are never saved.
#ifndef ZENARA_SAVER_SHELL_OVERRIDES_H
#define ZENARA_SAVER_SHELL_OVERRIDES_H

#include "scrnsave.h"

// The options, for ScreenSaverHooks: the table and where values go.
extern const ScreenSaverOption *const kDrawingOptions;
extern const int kDrawingOptionCount;
void SetDrawingOption(int index, double first, double second);
void LeaveOutDrawingOption(int index, const char *value);

// Puts the options given into g_settings and the observer's place of
// g_saver; called at window creation right after the settings are loaded.
void ApplyDrawingOptions();

// After ApplyDrawingOptions: the zone of the place shown when it was taken
// by name (from --place or the settings' PlaceName), else "" (its clock
// is TZ's); and a notice for the map when a place asked for could not be
// used ("Place \"Cologne\" not found: showing 47°40'N 122°7'W", UTF-8),
// else "".
const char *DrawingPlaceZone();
const char *DrawingPlaceNotice();

#endif
