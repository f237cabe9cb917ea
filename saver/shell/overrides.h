// Drawing options of the command line: they override the profile's
// settings for one run (display mode and --render) and are never saved.
#ifndef ZENARA_SAVER_SHELL_OVERRIDES_H
#define ZENARA_SAVER_SHELL_OVERRIDES_H

#include "scrnsave.h"

// The options, for ScreenSaverHooks: the table and where values go.
extern const ScreenSaverOption *const kDrawingOptions;
extern const int kDrawingOptionCount;
void SetDrawingOption(int index, double first, double second);

// Puts the options given into g_settings and the observer's place of
// g_saver; called at window creation right after the settings are loaded.
void ApplyDrawingOptions();

#endif
