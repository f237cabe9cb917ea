// What the dialog manager shares with the toolkit's form of dialogs (a
// presenter's dialog_* calls), the screen-saver library and the tests.
// Not for the saver's code.
#ifndef ZENARA_PLATFORM_DIALOG_INTERNAL_H
#define ZENARA_PLATFORM_DIALOG_INTERNAL_H

#include <string>
#include <string_view>
#include <vector>

#include "dialog_template.h"
#include "gdi.h"
#include "user.h"

// A dialog laid out in pixels, its texts in UTF-8.
struct DialogLayoutControl {
    DialogControlKind kind;
    int x, y, width, height;  // pixels inside the dialog
    std::string text;         // with its '&' mnemonic marks
    unsigned flags;           // DIALOG_FLAG_*
    int group;                // index of the control that starts its group
    bool enabled;
};
struct DialogLayout {
    int x, y, width, height;  // screen pixels of the client area
    bool caption;             // a title bar (else a bare frame above everything)
    bool modal;
    std::string title;
    int font_pixels;  // character height of the dialog font
    std::vector<DialogLayoutControl> controls;
};

// The lines of text that fit width pixels in the DC's font: words are kept
// whole where they can be, and the blanks between them; a word wider than
// the line is cut (at worst one letter a line).
std::vector<std::string> DialogWrapText(HDC dc, const std::string &text, int width);

// A control text as shown: "&Set" is "Set", "&&" is "&".
std::string DialogTextWithoutMnemonic(const std::string &text);
// The mnemonic of a control text, lower case ('s' for "&Set"), or 0.
char DialogMnemonic(const std::string &text);

// ---- From the toolkit to the model (only queue messages) ----------------------
// The text of edit index is now utf8.
void DialogToolkitText(HWND dialog, int index, std::string_view utf8);
// Control index was clicked; checked is its new state (check boxes and
// radio buttons).
void DialogToolkitClicked(HWND dialog, int index, bool checked);
// Item item of list box index was selected; chosen: double-clicked (or
// Return on it).
void DialogToolkitSelected(HWND dialog, int index, int item, bool chosen);
// The focus moved to control index (-1: none).
void DialogToolkitFocus(HWND dialog, int index);
// A key the widgets leave to the dialog (Return, Escape, F1); true when
// the dialog manager took it.
enum : UINT { DIALOG_KEY_SHIFT = 1, DIALOG_KEY_ALT = 2 };
bool DialogToolkitKey(HWND dialog, UINT key, UINT modifiers);

// ---- The headless model, driven by hand (tests) -------------------------------
// Clicks control id: it takes the focus, a check box turns over, a radio
// button is selected; WM_COMMAND is sent at once.
void DialogClick(HWND dialog, int id);
// A key on the dialog's keyboard interface (Tab, Return, Escape, F1,
// Space, arrows, letters for mnemonics); WM_COMMAND is sent at once.
bool DialogKey(HWND dialog, UINT key, UINT modifiers);
// Types text at the end of the edit that has the focus.
void DialogType(HWND dialog, const char *text);
// Clicks item of list box id (it takes the focus); chosen: a double
// click. LBN_SELCHANGE (and LBN_DBLCLK) are sent at once.
void DialogSelectItem(HWND dialog, int id, int item, bool chosen);

struct DialogControlInfo {
    DialogControlKind kind;
    int id;
    RECT rect;         // pixels inside the dialog
    std::string text;  // Windows-1252
    unsigned flags;
    bool checked;
    bool enabled;
    std::vector<std::string> items;  // a list box's, Windows-1252
    int selection;                   // a list box's selected item, or -1
};
int DialogControlCount(HWND dialog);
bool DialogControlAt(HWND dialog, int index, DialogControlInfo *info);

// A modal dialog on the headless presenter has no one to answer it but
// this driver, called whenever nothing else is ready; it returns false when
// it has nothing more to do (the dialog is then sent IDCANCEL, and ended
// with -1 if that does not end it). The dialog's title tells which it is.
typedef bool (*ModalDialogDriver)(HWND dialog);
void SetModalDialogDriver(ModalDialogDriver driver);

// Called with the top dialog of the owner chain when F1 is pressed in a
// dialog (the screen-saver library's help hook).
void SetDialogHelpHook(void (*hook)(HWND dialog));

#endif
