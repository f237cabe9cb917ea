// The configuration dialogs: the main dialog (2003) and its sub-dialogs.
#ifndef ZENARA_SAVER_SHELL_CONFIG_DIALOG_H
#define ZENARA_SAVER_SHELL_CONFIG_DIALOG_H

#include "user.h"

extern "C" BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// No window classes of our own: the dialogs use the standard controls.
BOOL RegisterDialogClasses(HINSTANCE instance);

extern const char *const kScreenSaverName;     // "Zenara"
extern const char *const kScreenSaverVersion;  // "0.1.0"

#endif
