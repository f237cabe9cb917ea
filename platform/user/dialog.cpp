// The dialog manager: modal and modeless dialogs made from the program's
// dialog templates, their controls known by id, the keyboard interface of
// dialogs (tab order, Return, Escape, mnemonics) and message boxes. This
// file holds the dialogs as windows: their window procedure, their making
// and the modal loop; the layout, the headless painter and the control
// model have files of their own (dialog_private.h).
//
// A dialog is a USER window whose procedure hands every message to the
// dialog procedure first. The controls are a model the dialog manager
// keeps: kind, text, check state, enabled state and the focus. The model is the whole dialog
// on the headless presenter (drawn into the dialog's backing image, for
// tests and pictures); on a presenter with a toolkit form of dialogs
// (GTK) the dialog is shown as the toolkit's widgets, which follow the
// model and report the user's changes back to it. Keyboard and
// pointer input on a dialog that has nothing but texts goes to its owner:
// a notice over the saver is part of the saver's screen.
#include <algorithm>
#include <string>

#include "dialog_private.h"
#include "gdi_internal.h"
#include "kernel.h"
#include "translation.h"
#include "windows1252.h"

DialogManager g_dialogs;

namespace {

constexpr const char *kDialogClass = "#32770";
// The message box: the widest its text runs before it wraps, dialog units.
constexpr int kMessageBoxTextUnits = 220;
constexpr int kMessageTextId = 0xFFFF;

// The window procedure of every dialog.
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogData *d = Data(window);
    if (d == nullptr) return DefWindowProc(window, message, wparam, lparam);  // WM_CREATE
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    case WM_PAINT:
        if (!d->procedure(window, message, wparam, lparam)) PaintDialog(window, *d);
        return 0;
    case WM_DESTROY:
        d->procedure(window, message, wparam, lparam);
        ToForm(*d, &PresenterOps::dialog_close);
        for (DialogControl &c : d->controls) {
            Wipe(&c.text);
            g_dialogs.controls.erase(
                std::remove_if(g_dialogs.controls.begin(), g_dialogs.controls.end(),
                               [&c](const ControlHandle &h) { return h.control == c.handle; }),
                g_dialogs.controls.end());
            delete c.handle;
        }
        if (g_dialogs.focus_dialog == window) g_dialogs.focus_dialog = nullptr;
        if (g_dialogs.toolkit_focus_dialog == window) g_dialogs.toolkit_focus_dialog = nullptr;
        window->dialog_data = nullptr;
        delete d;
        return 0;
    case WM_CLOSE:
        // The frame's close box is Escape.
        SendMessage(window, WM_COMMAND, IDCANCEL, 0);
        return 0;
    default: break;
    }
    const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    if (input && d->owner != nullptr && HasOnlyTexts(d->controls)) {
        QueueInputMessage(d->owner, message, wparam, lparam);
        return 0;
    }
    // A dialog without a toolkit form takes the keyboard itself.
    if (d->form == nullptr && (message == WM_KEYDOWN || message == WM_CHAR) &&
        !d->procedure(window, message, wparam, lparam)) {
        if (window->enabled) {
            if (message == WM_CHAR)
                TypeCharacter(window, d, wparam);
            else
                KeyDown(window, d, wparam, static_cast<UINT>(lparam));
        }
        return 0;
    }
    if (d->procedure(window, message, wparam, lparam)) return TRUE;
    return DefWindowProc(window, message, wparam, lparam);
}

// Creating the window must not make a presenter form of it: the dialog
// manager shows dialogs itself.
void NoForm(HWND) {}

bool LoadTemplate(HINSTANCE instance, const char *name, DialogTemplate *dialog) {
    HRSRC info = FindResource(instance, name, RT_DIALOG_NAME);
    HGLOBAL data = LoadResource(instance, info);
    const void *bytes = LockResource(data);
    bool ok = false;
    if (bytes != nullptr) {
        std::string error;
        ok = ParseDialogTemplate(
            std::string_view(static_cast<const char *>(bytes), SizeofResource(instance, info)),
            dialog, &error);
        GlobalUnlock(data);
    }
    // The texts in the user's language (the template keeps the English).
    if (ok) {
        dialog->caption = Translate(dialog->caption.c_str());
        for (DialogControlTemplate &c : dialog->controls) c.text = Translate(c.text.c_str());
    }
    FreeResource(data);
    return ok;
}

const char *ControlClass(DialogControlKind kind) {
    if (kind == DIALOG_EDITTEXT) return "Edit";
    if (kind == DIALOG_LISTBOX) return "ListBox";
    if (IsStaticText(kind)) return "Static";
    return "Button";
}

// Makes a dialog from a template; centred puts it in the middle of its
// owner (or of the screen) instead of at the template's place.
HWND MakeDialog(const DialogTemplate &t, HWND owner, DLGPROC procedure, bool modal, bool centred) {
    if (procedure == nullptr) return nullptr;
    DialogLayout layout;
    DialogData *d = LayOutDialog(t, owner, modal, centred, &layout);
    d->procedure = procedure;

    // A dialog inside its owner is a window the presenter shows in the
    // owner's image. Any other is the toolkit's form on a presenter that
    // has one; on one that has none, a window as any other (the
    // presenter may show its image, over its owner's).
    const PresenterOps *presenter = CurrentPresenter();
    static PresenterOps formless;
    formless = *presenter;
    formless.create = NoForm;
    if (!d->inside && presenter->dialog_open != nullptr) SetPresenter(&formless);
    DWORD style = d->inside ? static_cast<DWORD>(WS_CHILD) : 0;
    if (t.style & DIALOG_STYLE_POPUP && !d->inside) style |= WS_POPUP;
    if (t.style & DIALOG_STYLE_CAPTION) style |= WS_CAPTION;
    if (t.style & DIALOG_STYLE_SYSMENU) style |= WS_SYSMENU;
    HWND window = CreateWindow(kDialogClass, Utf8ToProgramText(t.caption).c_str(), style, layout.x,
                               layout.y, layout.width, layout.height, d->owner, DialogWindowProc);
    SetPresenter(presenter);
    if (window == nullptr) {
        delete d;
        return nullptr;
    }
    for (size_t i = 0; i < d->controls.size(); ++i) {
        DialogControl &c = d->controls[i];
        c.handle = new WindowObject;
        c.handle->class_name = ControlClass(c.kind);
        c.handle->owner = window;
        c.handle->x = c.rect.left;
        c.handle->y = c.rect.top;
        c.handle->width = c.rect.right - c.rect.left;
        c.handle->height = c.rect.bottom - c.rect.top;
        g_dialogs.controls.push_back(ControlHandle{c.handle, window, static_cast<int>(i)});
    }
    window->dialog_data = d;
    if (presenter->dialog_open != nullptr && !d->inside) {
        const DialogData *owner_data = Data(d->owner);
        d->form_ops = presenter;
        d->form = presenter->dialog_open(layout, window,
                                         owner_data != nullptr ? owner_data->form : nullptr,
                                         HasOnlyTexts(d->controls));
    }
    // TRUE from WM_INITDIALOG: the dialog manager sets the focus.
    if (procedure(window, WM_INITDIALOG, 0, 0) && Data(window) == d && d->focus < 0)
        FocusIndex(window, d, FirstTabStop(*d));
    if (!IsWindow(window) || Data(window) != d) return nullptr;  // ended itself
    ToForm(*d, &PresenterOps::dialog_show);
    if (d->focus >= 0) ToForm(*d, &PresenterOps::dialog_set_focus, d->focus);
    return window;
}

// Whether a message is input to a window the modal dialog does not own
// (input to the dialog itself, or to a dialog it owns, goes through).
bool InputElsewhere(const MSG &msg, HWND dialog) {
    const bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                       (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
    if (!input) return false;
    for (HWND w = msg.hwnd; w != nullptr; w = w->owner)
        if (w == dialog) return false;
    return true;
}

// Runs a modal dialog until it ends; returns its result.
int RunModal(HWND dialog) {
    DialogData *d = Data(dialog);
    HWND owner = d->owner;
    const bool owner_enabled = owner != nullptr && IsWindowEnabled(owner);
    if (owner_enabled) EnableWindow(owner, FALSE);
    // Without a toolkit form no user can answer the dialog.
    const bool headless = CurrentPresenter()->dialog_open == nullptr;
    int idle_rounds = 0;
    int quit_code = 0;
    bool quit = false;
    while (Data(dialog) == d && !d->ended) {
        if (headless) {
            // Nothing can arrive from outside: what happens is what the
            // messages ready now do, or what a test's driver does.
            if (QuitPosted(&quit_code)) break;
            if (PumpMessages() > 0) {
                idle_rounds = 0;
                continue;
            }
            if (g_dialogs.driver != nullptr && g_dialogs.driver(dialog)) {
                idle_rounds = 0;
                continue;
            }
            // No one to answer: Escape, then give up.
            if (idle_rounds++ == 0)
                SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            else
                EndDialog(dialog, -1);
            continue;
        }
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quit_code = static_cast<int>(msg.wParam);
            break;
        }
        if (InputElsewhere(msg, dialog)) continue;
        DispatchMessage(&msg);
    }
    const int result = Data(dialog) == d ? d->result : -1;
    if (owner_enabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (IsWindow(owner) && Data(owner) != nullptr) {
        // The owner comes back with the focus where it was (a disabled
        // dialog's widgets lose it).
        ToForm(*Data(owner), &PresenterOps::dialog_present);
        FocusIndex(owner, Data(owner), Data(owner)->focus);
    }
    if (quit) PostQuitMessage(quit_code);  // for the loop outside
    return result;
}

// The message box's procedure: OK (or Escape) ends it.
BOOL MessageBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
        EndDialog(box, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE) { return procedure; }
void FreeProcInstance(FARPROC) {}

HWND CreateDialog(HINSTANCE instance, const char *template_name, HWND owner, DLGPROC procedure) {
    DialogTemplate t;
    if (procedure == nullptr || !LoadTemplate(instance, template_name, &t)) return nullptr;
    return MakeDialog(t, owner, procedure, false, (t.style & DIALOG_STYLE_CENTER) != 0);
}

int DialogBox(HINSTANCE instance, const char *template_name, HWND owner, DLGPROC procedure) {
    DialogTemplate t;
    if (procedure == nullptr || !LoadTemplate(instance, template_name, &t)) return -1;
    HWND dialog = MakeDialog(t, owner, procedure, true, (t.style & DIALOG_STYLE_CENTER) != 0);
    if (dialog == nullptr) return -1;
    return RunModal(dialog);
}

BOOL EndDialog(HWND dialog, int result) {
    DialogData *d = Data(dialog);
    if (d == nullptr) return FALSE;
    d->ended = true;
    d->result = result;
    if (!d->modal) DestroyWindow(dialog);
    return TRUE;
}

int MessageBox(HWND owner, const char *text, const char *caption, UINT) {
    const std::string body = GdiTextToUtf8(text != nullptr ? text : "", -1, false);
    const int across = std::clamp(static_cast<int>(body.size()) * 4, 40, kMessageBoxTextUnits);
    const int lines = 1 + static_cast<int>(body.size()) * 4 / (kMessageBoxTextUnits - 20) +
                      static_cast<int>(std::count(body.begin(), body.end(), ' ') > 0);
    DialogTemplate t;
    t.width = across + 20;
    t.height = lines * 8 + 40;
    t.style =
        DIALOG_STYLE_POPUP | DIALOG_STYLE_CAPTION | DIALOG_STYLE_SYSMENU | DIALOG_STYLE_MODALFRAME;
    t.caption = GdiTextToUtf8(caption != nullptr ? caption : "", -1, false);
    DialogControlTemplate message{DIALOG_LTEXT, kMessageTextId, 10, 10, across, lines * 8, body};
    DialogControlTemplate ok{DIALOG_DEFPUSHBUTTON,
                             IDOK,
                             t.width / 2 - 20,
                             t.height - 22,
                             40,
                             14,
                             "OK",
                             DIALOG_FLAG_GROUP | DIALOG_FLAG_TABSTOP};
    t.controls = {message, ok};
    HWND box = MakeDialog(t, owner, MessageBoxProc, true, true);
    if (box == nullptr) return 0;
    RunModal(box);
    return IDOK;
}

void SetModalDialogDriver(ModalDialogDriver driver) { g_dialogs.driver = driver; }

void SetDialogHelpHook(void (*hook)(HWND dialog)) { g_dialogs.help_hook = hook; }
