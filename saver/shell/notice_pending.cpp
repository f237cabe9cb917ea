// Placeholder procedure of the time-zone notice until the notice lands
// (then this file goes).
#include "time_zone.h"
#include "zenara.h"

extern "C" BOOL NOTZDLG(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_DESTROY) {
        ForgetTimeZoneNotice();
        return TRUE;
    }
    return FALSE;
}
