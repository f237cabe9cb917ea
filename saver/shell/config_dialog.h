// The configuration dialogs: the main dialog (2003) and its sub-dialogs,
// the detailed configuration (5400) and the related software (101).
#ifndef ZENARA_SAVER_SHELL_CONFIG_DIALOG_H
#define ZENARA_SAVER_SHELL_CONFIG_DIALOG_H

#include "user.h"

// Dialog 2003: the place, the password option, and the buttons to the
// other dialogs; OK writes every setting.
extern "C" BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Dialog 5400: what the map shows, into the settings in memory.
extern "C" BOOL DLGDETAILEDCONF(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Dialog 101: information only; closes through OK or Escape.
extern "C" BOOL DLGRELATED(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// No window classes of our own: the dialogs use the standard controls.
BOOL RegisterDialogClasses(HINSTANCE instance);

// A magnitude as the detailed dialog shows it: tenths rounded half up,
// "5.5", "2" for 2.0, "6" for 5.96. The text is in a static buffer that
// the next call reuses.
const char *FormatMagnitude(double value);

extern const char *const kScreenSaverName;     // "Zenara"
extern const char *const kScreenSaverVersion;  // the project's version (version.h)

#endif
