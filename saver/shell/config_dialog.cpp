// The configuration dialogs. (The main dialog lands with the dialogs; until
// then there is no dialog 2003 and configuring reports that.)
#include "config_dialog.h"

const char *const kScreenSaverName = "Zenara";
const char *const kScreenSaverVersion = "0.1.0";

extern "C" BOOL SCREENSAVERCONFIGUREDIALOG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// No window classes of our own: the dialogs use the standard controls.
BOOL RegisterDialogClasses(HINSTANCE) { return TRUE; }
