// USER of Zenara's platform layer: windows with window procedures, one
// message queue, timers, painting, window DCs, cursors and dialogs.
//
// Every window has a backing image; a window DC draws into it and a
// presenter (headless, GTK) shows it. One thread: a window procedure is
// never re-entered by the toolkit, because toolkit events are only queued
// while a message is being handled.
#ifndef ZENARA_PLATFORM_USER_H
#define ZENARA_PLATFORM_USER_H

#include "wintypes.h"

// ---- Messages -------------------------------------------------------------
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,  // lparam: MAKELPARAM(new client width, height)
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_COMPACTING = 0x0041,
    WM_NCACTIVATE = 0x0086,
    WM_KEYFIRST = 0x0100,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_KEYLAST = 0x0108,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,   // wParam high word: turn, WHEEL_DELTA a notch up
    WM_MOUSEHWHEEL = 0x020E,  // the same, sideways (right positive)
    WM_MOUSELAST = 0x020E,
    WM_USER = 0x0400,
};

// One notch of a mouse wheel, in the turn of WM_MOUSEWHEEL.
constexpr int WHEEL_DELTA = 120;

// Virtual keys of the keys the dialogs handle (wparam of WM_KEYDOWN).
enum : UINT {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_F1 = 0x70,
};

// A message number of its own for a name, the same for every call with
// that name (0xC000 to 0xFFFF); 0 for a null or empty name.
UINT RegisterWindowMessage(const char *name);

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// ---- Windows --------------------------------------------------------------
enum : DWORD {
    WS_POPUP = 0x80000000u,
    WS_CHILD = 0x40000000u,  // shown inside its owner (see user_internal.h)
    WS_VISIBLE = 0x10000000u,
    WS_CAPTION = 0x00C00000u,
    WS_SYSMENU = 0x00080000u,
    WS_EX_TOPMOST = 0x00000008u,
};

// Creates a window of the given client size at (x, y) on the current
// presenter; sends WM_CREATE before returning. Returns nullptr if the
// window procedure answered WM_CREATE with -1.
HWND CreateWindow(const char *class_name, const char *title, DWORD style, int x, int y, int width,
                  int height, HWND owner, WNDPROC procedure);
// Sends WM_DESTROY, then forgets the window (its timers, its queued
// messages and its backing image).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL GetClientRect(HWND window, RECT *rect);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- Monitors -------------------------------------------------------------
// The monitors under the window: their rectangles in the window's client
// coordinates, each cut to the client area, at most capacity of them.
// Returns how many there are: at least 1 for a live window (a window off
// every monitor gets its client rectangle), 0 for a dead one.
int GetWindowMonitors(HWND window, RECT *rects, int capacity);

// ---- Painting -------------------------------------------------------------
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};
// rect nullptr: the whole client area.
BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT *rect);
HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---- Messages and timers --------------------------------------------------
enum { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002 };
// Looks for a queued message for window (nullptr: any) within
// [first, last] (both 0: any); a posted WM_QUIT is found whatever the
// filter, so a long drawing that peeks for input stops for it too. Never
// dispatches; with PM_NOREMOVE the message stays queued. Toolkit input
// that is waiting is queued first.
BOOL PeekMessage(MSG *msg, HWND window, UINT first, UINT last, UINT flags);
// Waits for the next message: queued messages first, then WM_PAINT for an
// invalid window, then WM_TIMER for a due timer. FALSE on WM_QUIT.
BOOL GetMessage(MSG *msg, HWND window, UINT first, UINT last);
LRESULT DispatchMessage(const MSG *msg);
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);

// Timer id on window, every period_ms milliseconds, as WM_TIMER messages
// (no callback). A timer message is made only when the queue has nothing
// else, and at most one is pending per timer.
UINT SetTimer(HWND window, UINT id, UINT period_ms, FARPROC callback);
BOOL KillTimer(HWND window, UINT id);

// ---- Cursor ---------------------------------------------------------------
// nullptr hides the cursor over the program's windows.
HCURSOR SetCursor(HCURSOR cursor);

// ---- Dialogs --------------------------------------------------------------
// Dialog templates are resources of type "DIALOG" named by number.
typedef BOOL (*DLGPROC)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance);
void FreeProcInstance(FARPROC procedure);
// Controls are known by their template id; GetDlgItem gives a control's
// handle, which EnableWindow, IsWindowEnabled and SetFocus take (IsWindow
// is for top-level windows only). WM_COMMAND tells the dialog procedure
// that a control was used: wparam is the control's id. The dialog manager
// moves the focus on Tab and Shift+Tab in template order (tab stops only),
// sends IDOK on Return (the focused push button's id, else the default
// push button's), IDCANCEL on Escape, and clicks the control whose
// mnemonic letter is typed with Alt.
//
// Modeless: creates the dialog and its controls, sends WM_INITDIALOG and
// returns; DestroyWindow ends it. nullptr when the template is missing.
HWND CreateDialog(HINSTANCE instance, const char *template_name, HWND owner, DLGPROC procedure);
// Modal: runs the dialog until EndDialog and returns its result (-1 when
// it cannot be created). The owner is disabled meanwhile; input to other
// windows of the program is dropped.
int DialogBox(HINSTANCE instance, const char *template_name, HWND owner, DLGPROC procedure);
BOOL EndDialog(HWND dialog, int result);
// Notifications in the high word of WM_COMMAND's lparam.
enum : UINT { BN_CLICKED = 0, EN_CHANGE = 0x0300, LBN_SELCHANGE = 1, LBN_DBLCLK = 2 };
// List boxes, by the control's handle (GetDlgItem), as the message
// crackers of a Windows list box name them. The user's selecting an item
// sends WM_COMMAND with LBN_SELCHANGE, a double click (or Return in the
// toolkit's list) LBN_DBLCLK; the program's own calls send nothing.
enum { LB_ERR = -1 };
// No item any more, none selected.
void ListBox_ResetContent(HWND list);
// Adds a text (the program's code page) at the end; its index, or LB_ERR.
int ListBox_AddString(HWND list, const char *text);
int ListBox_GetCount(HWND list);
// The selected item, or LB_ERR when none is.
int ListBox_GetCurSel(HWND list);
// Selects an item (-1: none); LB_ERR when none is selected then.
int ListBox_SetCurSel(HWND list, int index);
// An item's text into buffer (size bytes, cut to fit, zero-ended); its
// length, or LB_ERR when there is no such item.
int ListBox_GetText(HWND list, int index, char *buffer, int size);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgItemText(HWND dialog, int id, char *buffer, int size);
BOOL SetDlgItemText(HWND dialog, int id, const char *text);
enum { BST_UNCHECKED = 0, BST_CHECKED = 1 };
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// The control (or dialog) with the keyboard focus; SetFocus returns the
// one that had it.
HWND SetFocus(HWND window);
HWND GetFocus();
// The number in an edit control: its leading blanks, an optional sign
// (only when is_signed) and decimal digits. *translated (when given) says
// whether there was a number; 0 when not.
UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL is_signed);
enum { MB_OK = 0x0000, MB_ICONEXCLAMATION = 0x0030, MB_ICONINFORMATION = 0x0040 };
enum { IDOK = 1, IDCANCEL = 2 };
// A modal box with the text, the caption and an OK button; returns IDOK.
int MessageBox(HWND owner, const char *text, const char *caption, UINT type);

// ---- Icons and bitmaps from the program's resources ------------------------
// Icon resources (type "ICON") and bitmap resources (type "BITMAP") by
// number (MAKEINTRESOURCE) or name; nullptr when missing or unreadable.
HICON LoadIcon(HINSTANCE instance, const char *name);
HBITMAP LoadBitmap(HINSTANCE instance, const char *name);

#endif
