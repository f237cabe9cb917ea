// Placeholder dialog manager until the real one lands (then this file
// goes): no templates, so no dialog is ever made.
#include "user.h"

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE) { return procedure; }
void FreeProcInstance(FARPROC) {}
HWND CreateDialog(HINSTANCE, const char *, HWND, DLGPROC) { return nullptr; }
int DialogBox(HINSTANCE, const char *, HWND, DLGPROC) { return -1; }
BOOL EndDialog(HWND, int) { return FALSE; }
