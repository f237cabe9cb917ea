// What the dialog manager's own files share (dialog.cpp: the windows and
// the modal loop; dialog_layout.cpp: layout and text fitting;
// dialog_paint.cpp: the headless painter; dialog_controls.cpp: the control
// model and the calls on controls). Not for the rest of the platform.
#ifndef ZENARA_PLATFORM_DIALOG_PRIVATE_H
#define ZENARA_PLATFORM_DIALOG_PRIVATE_H

#include <string>
#include <utility>
#include <vector>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "gdi.h"
#include "user_internal.h"

// Edits hold at most this many bytes, as a Windows edit does by default.
constexpr size_t kEditLimit = 30000;
// A list box holds at most this many items, each at most kEditLimit bytes.
constexpr size_t kListLimit = 32767;

struct DialogControl {
    DialogControlKind kind;
    int id;
    RECT rect;         // pixels inside the dialog
    std::string text;  // Windows-1252
    unsigned flags;    // DIALOG_FLAG_*
    bool checked = false;
    bool enabled = true;
    char mnemonic = 0;  // lower-case letter or digit after '&', or 0
    int group = 0;      // index of the control that starts its group
    HWND handle = nullptr;
    std::vector<std::string> items{};  // a list box's texts, Windows-1252
    int selection = -1;                // a list box's selected item, or -1
};

struct DialogData {
    DLGPROC procedure = nullptr;
    HWND owner = nullptr;
    int font_height = 0;  // pixels, as CreateFont takes it (negative: character height)
    int text_height = 0;  // the same for the texts drawn (see FitTextFont)
    std::string font_face;
    std::vector<DialogControl> controls;
    int focus = -1;  // index of the control with the focus
    bool modal = false;
    bool ended = false;
    int result = 0;
    void *form = nullptr;                    // the toolkit's form, when there is one
    const PresenterOps *form_ops = nullptr;  // the presenter that made it
    bool inside = false;                     // drawn inside its owner (DIALOG_STYLE_CHILD)
    unsigned high_surrogate = 0;             // the first half of a character typed (WM_CHAR)
};

// Tells the dialog's toolkit form, when it has one, what the model did.
template <typename... Params, typename... Args>
void ToForm(const DialogData &d, void (*PresenterOps::*call)(void *, Params...), Args &&...args) {
    if (d.form != nullptr && d.form_ops->*call != nullptr)
        (d.form_ops->*call)(d.form, std::forward<Args>(args)...);
}

// A control's handle names its dialog and its place in it.
struct ControlHandle {
    HWND control;
    HWND dialog;
    int index;
};

// The dialog manager's state: every control's handle, the dialog that last
// took the focus (and the last one whose form the toolkit focused), the driver of modal dialogs on
// the headless presenter and the help hook.
struct DialogManager {
    std::vector<ControlHandle> controls;
    HWND focus_dialog = nullptr;
    HWND toolkit_focus_dialog = nullptr;
    ModalDialogDriver driver = nullptr;
    void (*help_hook)(HWND dialog) = nullptr;
};
extern DialogManager g_dialogs;

// ---- The records (dialog_controls.cpp) ---------------------------------------
// The dialog record of a window, or nullptr when it is no live dialog.
DialogData *Data(HWND window);
const ControlHandle *FindControl(HWND control);
// The index of control id in d, or -1.
int IndexOf(const DialogData &d, int id);
DialogControl *Control(HWND dialog, int id);
// Clears a text before it is dropped: an edit may have held a password.
void Wipe(std::string *text);
// Sets a text without leaving a copy of the old one in freed memory.
void Store(std::string *text, const std::string &value);
bool IsButtonKind(DialogControlKind kind);
bool IsMarkKind(DialogControlKind kind);
// Whether a dialog has nothing but texts (and group boxes).
bool HasOnlyTexts(const std::vector<DialogControl> &controls);

// ---- The model (dialog_controls.cpp) -----------------------------------------
void ShowChecked(HWND dialog, DialogData *d, int index, bool on);
// Whether a control can take the focus.
bool Focusable(const DialogControl &c);
void FocusIndex(HWND dialog, DialogData *d, int index);
// Where the focus goes first: the first enabled tab stop.
int FirstTabStop(const DialogData &d);
// WM_KEYDOWN (a virtual key, the DIALOG_KEY_* held) and WM_CHAR (a UTF-16
// unit) on a dialog without a toolkit form: the focused edit's typing and
// the dialog's keyboard interface.
void KeyDown(HWND dialog, DialogData *d, UINT key, UINT modifiers);
void TypeCharacter(HWND dialog, DialogData *d, WPARAM unit);

// ---- Layout and text fitting (dialog_layout.cpp) ----------------------------
// The dialog font at a height (as CreateFont takes it).
HFONT CreateDialogFont(const DialogData &d, int height);
// The record of a dialog from its template, its controls laid out in
// pixels, and the layout its toolkit form is made from: at the template's
// place relative to the owner, or centred on the owner (or the screen).
DialogData *LayOutDialog(const DialogTemplate &t, HWND owner, bool modal, bool centred,
                         DialogLayout *layout);

// ---- The headless painter (dialog_paint.cpp) --------------------------------
// The face, the group boxes, the texts and the controls, drawn into the
// dialog's backing image.
void PaintDialog(HWND window, const DialogData &d);

#endif
