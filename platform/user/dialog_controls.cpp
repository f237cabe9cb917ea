// The dialog manager's control model: each control's kind, text, check
// state, list, enabled state and the focus; what a click, a key or typing
// does to them (the dialogs' keyboard interface: tab order, Return,
// Escape, F1, mnemonics, arrows); the calls on controls (GetDlgItemText,
// CheckDlgButton, the list box calls, EnableWindow, SetFocus ...); and
// what the toolkit's form and the tests report or do.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_private.h"
#include "test_events.h"
#include "windows1252.h"

DialogData *Data(HWND window) {
    return IsWindow(window) ? static_cast<DialogData *>(window->dialog_data) : nullptr;
}

const ControlHandle *FindControl(HWND control) {
    if (control == nullptr) return nullptr;
    for (const ControlHandle &c : g_dialogs.controls)
        if (c.control == control) return &c;
    return nullptr;
}

int IndexOf(const DialogData &d, int id) {
    for (size_t i = 0; i < d.controls.size(); ++i)
        if (d.controls[i].id == id) return static_cast<int>(i);
    return -1;
}

DialogControl *Control(HWND dialog, int id) {
    DialogData *d = Data(dialog);
    if (d == nullptr) return nullptr;
    const int i = IndexOf(*d, id);
    return i < 0 ? nullptr : &d->controls[static_cast<size_t>(i)];
}

// Clears a text before it is dropped: an edit may have held a password.
void Wipe(std::string *text) {
    if (!text->empty()) explicit_bzero(text->data(), text->size());
    text->clear();
}

// Sets a text without leaving a copy of the old one in freed memory.
void Store(std::string *text, const std::string &value) {
    if (value.size() > text->capacity()) {
        std::string grown;
        grown.reserve(std::max(value.size(), 2 * text->capacity()));
        grown = value;
        Wipe(text);
        text->swap(grown);
        return;
    }
    if (text->size() > value.size()) explicit_bzero(text->data(), text->size());
    text->assign(value);
}

bool IsButtonKind(DialogControlKind kind) {
    return kind == DIALOG_PUSHBUTTON || kind == DIALOG_DEFPUSHBUTTON;
}
bool IsMarkKind(DialogControlKind kind) {
    return kind == DIALOG_AUTOCHECKBOX || kind == DIALOG_AUTORADIOBUTTON;
}

bool HasOnlyTexts(const std::vector<DialogControl> &controls) {
    for (const DialogControl &c : controls)
        if (!IsStaticText(c.kind) && c.kind != DIALOG_GROUPBOX) return false;
    return true;
}

void ShowChecked(HWND dialog, DialogData *d, int index, bool on) {
    d->controls[static_cast<size_t>(index)].checked = on;
    ToForm(*d, &PresenterOps::dialog_set_checked, index, on);
    InvalidateRect(dialog, nullptr, FALSE);
}

bool Focusable(const DialogControl &c) {
    return c.enabled && !IsStaticText(c.kind) && c.kind != DIALOG_GROUPBOX;
}

void FocusIndex(HWND dialog, DialogData *d, int index) {
    d->focus = index;
    g_dialogs.focus_dialog = dialog;
    if (index >= 0) ToForm(*d, &PresenterOps::dialog_set_focus, index);
}

// Where the focus goes first: the first enabled tab stop.
int FirstTabStop(const DialogData &d) {
    for (size_t i = 0; i < d.controls.size(); ++i)
        if ((d.controls[i].flags & DIALOG_FLAG_TABSTOP) && Focusable(d.controls[i]))
            return static_cast<int>(i);
    for (size_t i = 0; i < d.controls.size(); ++i)
        if (Focusable(d.controls[i])) return static_cast<int>(i);
    return -1;
}

namespace {

// Selects a radio button and clears the others of its group.
void SelectRadio(HWND dialog, DialogData *d, int index) {
    const int group = d->controls[static_cast<size_t>(index)].group;
    for (size_t i = 0; i < d->controls.size(); ++i) {
        const DialogControl &c = d->controls[i];
        if (c.group == group && c.kind == DIALOG_AUTORADIOBUTTON && static_cast<int>(i) != index &&
            c.checked)
            ShowChecked(dialog, d, static_cast<int>(i), false);
    }
    ShowChecked(dialog, d, index, true);
}

// The next (or previous) enabled tab stop after the focus, wrapping.
int NextTabStop(const DialogData &d, bool backwards) {
    const int n = static_cast<int>(d.controls.size());
    for (int step = 1; step <= n; ++step) {
        const int i =
            ((d.focus < 0 ? (backwards ? 0 : -1) : d.focus) + (backwards ? -step : step) % n + n) %
            n;
        const DialogControl &c = d.controls[static_cast<size_t>(i)];
        if ((c.flags & DIALOG_FLAG_TABSTOP) && Focusable(c)) return i;
    }
    return d.focus;
}

// Sends WM_COMMAND for a control to the dialog: at once, or through the
// queue when the toolkit reports it (a window procedure never runs inside
// the toolkit's event handling).
void Command(HWND dialog, int id, bool queued, UINT notification = BN_CLICKED) {
    const LPARAM lparam = MAKELPARAM(0, notification);
    if (queued)
        PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), lparam);
    else
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), lparam);
}

// The user selected item (of a list box) and the dialog procedure is told:
// LBN_SELCHANGE for a new selection, LBN_DBLCLK when the item was chosen
// (a double click).
void SelectItem(HWND dialog, DialogData *d, int index, int item, bool chosen, bool queued) {
    DialogControl &c = d->controls[static_cast<size_t>(index)];
    if (c.kind != DIALOG_LISTBOX || !c.enabled || item < 0 ||
        item >= static_cast<int>(c.items.size()))
        return;
    const bool changed = c.selection != item;
    c.selection = item;
    InvalidateRect(dialog, nullptr, FALSE);
    if (changed) Command(dialog, c.id, queued, LBN_SELCHANGE);
    if (chosen) Command(dialog, c.id, queued, LBN_DBLCLK);
}

// A click on a control: a check box turns over, a radio button is
// selected, and the dialog procedure is told.
void Click(HWND dialog, DialogData *d, int index, bool queued) {
    DialogControl &c = d->controls[static_cast<size_t>(index)];
    if (!c.enabled || !Focusable(c)) return;
    if (c.kind == DIALOG_AUTOCHECKBOX) ShowChecked(dialog, d, index, !c.checked);
    if (c.kind == DIALOG_AUTORADIOBUTTON) SelectRadio(dialog, d, index);
    if (c.kind != DIALOG_EDITTEXT && c.kind != DIALOG_LISTBOX) Command(dialog, c.id, queued);
}

int DefaultButtonId(const DialogData &d) {
    for (const DialogControl &c : d.controls)
        if (c.kind == DIALOG_DEFPUSHBUTTON) return c.id;
    return IDOK;
}

// The dialogs' keyboard interface, for keys the control with the focus
// does not take itself.
bool DialogKeyAction(HWND dialog, DialogData *d, UINT key, UINT modifiers, bool queued) {
    const bool shift = (modifiers & DIALOG_KEY_SHIFT) != 0;
    const bool alt = (modifiers & DIALOG_KEY_ALT) != 0;
    DialogControl *focused = d->focus >= 0 ? &d->controls[static_cast<size_t>(d->focus)] : nullptr;
    switch (key) {
    case VK_TAB: FocusIndex(dialog, d, NextTabStop(*d, shift)); return true;
    case VK_RETURN:
        if (focused != nullptr && IsButtonKind(focused->kind) && focused->enabled)
            Command(dialog, focused->id, queued);
        else
            Command(dialog, DefaultButtonId(*d), queued);
        return true;
    case VK_ESCAPE: Command(dialog, IDCANCEL, queued); return true;
    case VK_F1: {
        // The help hook goes to the dialog at the top of the owner chain.
        HWND top = dialog;
        while (Data(top) != nullptr && Data(Data(top)->owner) != nullptr) top = Data(top)->owner;
        if (g_dialogs.help_hook != nullptr) g_dialogs.help_hook(top);
        return true;
    }
    case VK_SPACE:
        if (focused != nullptr && focused->kind != DIALOG_EDITTEXT) {
            Click(dialog, d, d->focus, queued);
            return true;
        }
        return false;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // Up and down move a list box's selection.
        if (focused != nullptr && focused->kind == DIALOG_LISTBOX &&
            (key == VK_UP || key == VK_DOWN)) {
            const int last = static_cast<int>(focused->items.size()) - 1;
            const int item = key == VK_UP ? std::max(0, focused->selection - 1)
                                          : std::min(last, focused->selection + 1);
            SelectItem(dialog, d, d->focus, item, false, queued);
            return true;
        }
        // Arrows move among the radio buttons of a group, selecting them.
        if (focused == nullptr || focused->kind != DIALOG_AUTORADIOBUTTON) return false;
        const bool back = key == VK_LEFT || key == VK_UP;
        const int n = static_cast<int>(d->controls.size());
        for (int step = 1; step < n; ++step) {
            const int i = ((d->focus + (back ? -step : step)) % n + n) % n;
            const DialogControl &c = d->controls[static_cast<size_t>(i)];
            if (c.group == focused->group && c.kind == DIALOG_AUTORADIOBUTTON && c.enabled) {
                FocusIndex(dialog, d, i);
                Click(dialog, d, i, queued);
                break;
            }
        }
        return true;
    }
    default: break;
    }
    // A mnemonic: with Alt, or alone when the focus is not in an edit.
    const bool typing = focused != nullptr && focused->kind == DIALOG_EDITTEXT;
    if (key < 0x30 || key > 0x5A || (typing && !alt)) return false;
    const char letter = static_cast<char>(std::tolower(static_cast<int>(key)));
    for (size_t i = 0; i < d->controls.size(); ++i) {
        const DialogControl &c = d->controls[i];
        if (c.mnemonic != letter || !c.enabled) continue;
        int target = static_cast<int>(i);
        // A label's mnemonic goes to the control after it.
        if (IsStaticText(c.kind) || c.kind == DIALOG_GROUPBOX) {
            target = -1;
            for (size_t j = i + 1; j < d->controls.size() && target < 0; ++j)
                if (Focusable(d->controls[j])) target = static_cast<int>(j);
            if (target < 0) return true;
        }
        FocusIndex(dialog, d, target);
        if (d->controls[static_cast<size_t>(target)].kind != DIALOG_EDITTEXT)
            Click(dialog, d, target, queued);
        return true;
    }
    return false;
}

// The focused edit of a dialog, when the focus is in one that is enabled.
DialogControl *FocusedEdit(DialogData *d) {
    if (d->focus < 0) return nullptr;
    DialogControl &c = d->controls[static_cast<size_t>(d->focus)];
    return c.kind == DIALOG_EDITTEXT && c.enabled ? &c : nullptr;
}

// The edit's text is now value: shown again, and said to the procedure.
void EditChanged(HWND dialog, DialogControl *c, std::string *value) {
    if (value->size() > kEditLimit) value->resize(kEditLimit);
    Store(&c->text, *value);
    Wipe(value);
    InvalidateRect(dialog, nullptr, FALSE);
    PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(c->id), MAKELPARAM(0, EN_CHANGE));
}

}  // namespace

// WM_KEYDOWN (wparam a virtual key, lparam the DIALOG_KEY_* held): Back
// takes the last character from the focused edit; other keys are the
// dialog's keyboard interface.
void KeyDown(HWND dialog, DialogData *d, UINT key, UINT modifiers) {
    DialogControl *edit = FocusedEdit(d);
    if (key == VK_BACK) {
        if (edit == nullptr || edit->text.empty()) return;
        std::string value = edit->text;
        // A password holds UTF-8 (every character counts): a whole
        // character goes; other texts are one byte a character.
        size_t cut = value.size() - 1;
        if (edit->flags & DIALOG_FLAG_PASSWORD)
            while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
        value.resize(cut);
        EditChanged(dialog, edit, &value);
        return;
    }
    DialogKeyAction(dialog, d, key, modifiers, true);
}

// WM_CHAR (wparam a UTF-16 unit of the character typed): into the
// focused edit, as UTF-8 in a password, else in the program's code page
// (a character it has no byte for is left out).
void TypeCharacter(HWND dialog, DialogData *d, WPARAM unit) {
    uint32_t cp = unit;
    if (cp >= 0xD800 && cp < 0xDC00) {  // the first half of a pair
        d->high_surrogate = cp;
        return;
    }
    if (cp >= 0xDC00 && cp < 0xE000) {
        if (d->high_surrogate == 0) return;
        cp = 0x10000 + ((d->high_surrogate - 0xD800) << 10) + (cp - 0xDC00);
    }
    d->high_surrogate = 0;
    DialogControl *edit = FocusedEdit(d);
    if (edit == nullptr || cp < 0x20 || cp == 0x7F) return;
    std::string typed;
    if (edit->flags & DIALOG_FLAG_PASSWORD) {
        AppendUtf8(&typed, cp);
    } else {
        const int byte = UnicodeToWindows1252(cp);
        if (byte < 0) return;
        typed.push_back(static_cast<char>(byte));
    }
    std::string value = edit->text + typed;
    Wipe(&typed);
    EditChanged(dialog, edit, &value);
}

HWND GetDlgItem(HWND dialog, int id) {
    DialogControl *c = Control(dialog, id);
    return c != nullptr ? c->handle : nullptr;
}

int GetDlgItemText(HWND dialog, int id, char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const DialogControl *c = Control(dialog, id);
    if (c == nullptr) return 0;
    const size_t n = std::min(c->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, c->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL SetDlgItemText(HWND dialog, int id, const char *text) {
    DialogData *d = Data(dialog);
    DialogControl *c = Control(dialog, id);
    if (c == nullptr) return FALSE;
    std::string value = text != nullptr ? text : "";
    if (value.size() > kEditLimit) value.resize(kEditLimit);
    Store(&c->text, value);
    Wipe(&value);
    if (c->kind != DIALOG_EDITTEXT) c->mnemonic = DialogMnemonic(c->text);
    ToForm(*d, &PresenterOps::dialog_set_text, IndexOf(*d, id), c->text);
    InvalidateRect(dialog, nullptr, FALSE);
    return TRUE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL is_signed) {
    char text[80];
    GetDlgItemText(dialog, id, text, sizeof text);
    const char *p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (is_signed && (*p == '-' || *p == '+')) negative = *p++ == '-';
    long long value = 0;
    bool any = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        any = true;
        value = std::min<long long>(value * 10 + (*p - '0'), 0xFFFFFFFFLL);
    }
    while (*p == ' ' || *p == '\t') ++p;
    const bool ok = any && *p == '\0';
    if (translated != nullptr) *translated = ok ? TRUE : FALSE;
    if (!ok) return 0;
    return static_cast<UINT>(negative ? -value : value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    DialogData *d = Data(dialog);
    DialogControl *c = Control(dialog, id);
    if (c == nullptr || !IsMarkKind(c->kind)) return FALSE;
    ShowChecked(dialog, d, IndexOf(*d, id), check != BST_UNCHECKED);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    const DialogControl *c = Control(dialog, id);
    return c != nullptr && c->checked ? BST_CHECKED : BST_UNCHECKED;
}

namespace {

// The list box a handle names, with its dialog; nullptr when it is none.
DialogControl *ListOf(HWND list, HWND *dialog, DialogData **data) {
    const ControlHandle *h = FindControl(list);
    if (h == nullptr) return nullptr;
    DialogData *d = Data(h->dialog);
    if (d == nullptr) return nullptr;
    DialogControl &c = d->controls[static_cast<size_t>(h->index)];
    if (c.kind != DIALOG_LISTBOX) return nullptr;
    *dialog = h->dialog;
    *data = d;
    return &c;
}

// Shows the list's items and selection in the dialog's forms.
void ShowList(HWND dialog, const DialogData &d, const DialogControl &c) {
    const int index = IndexOf(d, c.id);
    ToForm(d, &PresenterOps::dialog_set_items, index, c.items);
    ToForm(d, &PresenterOps::dialog_set_selection, index, c.selection);
    InvalidateRect(dialog, nullptr, FALSE);
}

}  // namespace

void ListBox_ResetContent(HWND list) {
    HWND dialog;
    DialogData *d;
    DialogControl *c = ListOf(list, &dialog, &d);
    if (c == nullptr) return;
    c->items.clear();
    c->selection = -1;
    ShowList(dialog, *d, *c);
}

int ListBox_AddString(HWND list, const char *text) {
    HWND dialog;
    DialogData *d;
    DialogControl *c = ListOf(list, &dialog, &d);
    if (c == nullptr || text == nullptr || c->items.size() >= kListLimit) return LB_ERR;
    std::string item = text;
    if (item.size() > kEditLimit) item.resize(kEditLimit);
    c->items.push_back(item);
    ShowList(dialog, *d, *c);
    return static_cast<int>(c->items.size()) - 1;
}

int ListBox_GetCount(HWND list) {
    HWND dialog;
    DialogData *d;
    const DialogControl *c = ListOf(list, &dialog, &d);
    return c != nullptr ? static_cast<int>(c->items.size()) : 0;
}

int ListBox_GetCurSel(HWND list) {
    HWND dialog;
    DialogData *d;
    const DialogControl *c = ListOf(list, &dialog, &d);
    return c != nullptr && c->selection >= 0 ? c->selection : LB_ERR;
}

int ListBox_SetCurSel(HWND list, int index) {
    HWND dialog;
    DialogData *d;
    DialogControl *c = ListOf(list, &dialog, &d);
    if (c == nullptr) return LB_ERR;
    c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
    ShowList(dialog, *d, *c);
    return c->selection >= 0 ? c->selection : LB_ERR;
}

int ListBox_GetText(HWND list, int index, char *buffer, int size) {
    HWND dialog;
    DialogData *d;
    const DialogControl *c = ListOf(list, &dialog, &d);
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (c == nullptr || index < 0 || index >= static_cast<int>(c->items.size())) return LB_ERR;
    const std::string &item = c->items[static_cast<size_t>(index)];
    if (buffer != nullptr && size > 0) {
        const size_t n = std::min(item.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, item.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(item.size());
}

BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    DialogData *d = Data(dialog);
    if (d == nullptr) return FALSE;
    for (size_t i = 0; i < d->controls.size(); ++i) {
        const DialogControl &c = d->controls[i];
        if (c.id >= first_id && c.id <= last_id && IsMarkKind(c.kind))
            ShowChecked(dialog, d, static_cast<int>(i), c.id == check_id);
    }
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    if (const ControlHandle *h = FindControl(window)) {
        DialogData *d = Data(h->dialog);
        DialogControl &c = d->controls[static_cast<size_t>(h->index)];
        const bool was_disabled = !c.enabled;
        c.enabled = enable != FALSE;
        ToForm(*d, &PresenterOps::dialog_set_enabled, h->index, c.enabled);
        // A test event: a button by its text, another control by its id
        // (an edit's text is what was typed).
        if (was_disabled && c.enabled)
            TestEvent("control enabled %s: %s", h->dialog->title.c_str(),
                      IsButtonKind(c.kind) ? c.text.c_str() : std::to_string(c.id).c_str());
        // A control that loses the ability to take the focus passes it on.
        if (!c.enabled && d->focus == h->index) FocusIndex(h->dialog, d, NextTabStop(*d, false));
        InvalidateRect(h->dialog, nullptr, FALSE);
        return was_disabled ? TRUE : FALSE;
    }
    if (!IsWindow(window)) return FALSE;
    const bool was_disabled = !window->enabled;
    window->enabled = enable != FALSE;
    if (DialogData *d = Data(window))
        ToForm(*d, &PresenterOps::dialog_set_enabled, -1, window->enabled);
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    if (const ControlHandle *h = FindControl(window))
        return Data(h->dialog)->controls[static_cast<size_t>(h->index)].enabled ? TRUE : FALSE;
    return IsWindow(window) && window->enabled ? TRUE : FALSE;
}

HWND SetFocus(HWND window) {
    const HWND previous = GetFocus();
    if (const ControlHandle *h = FindControl(window)) {
        DialogData *d = Data(h->dialog);
        if (Focusable(d->controls[static_cast<size_t>(h->index)]))
            FocusIndex(h->dialog, d, h->index);
    } else if (DialogData *d = Data(window)) {
        FocusIndex(window, d, d->focus >= 0 ? d->focus : FirstTabStop(*d));
    }
    return previous;
}

HWND GetFocus() {
    DialogData *d = Data(g_dialogs.focus_dialog);
    if (d == nullptr) return nullptr;
    if (d->focus < 0) return g_dialogs.focus_dialog;
    return d->controls[static_cast<size_t>(d->focus)].handle;
}

// ---- For the toolkit form and the tests ----------------------------------------

namespace {
// A disabled dialog (the owner of a modal one) takes nothing from the user.
DialogData *Usable(HWND dialog) {
    DialogData *d = Data(dialog);
    return d != nullptr && dialog->enabled ? d : nullptr;
}
}  // namespace

void DialogToolkitText(HWND dialog, int index, std::string_view utf8) {
    DialogData *d = Data(dialog);
    if (d == nullptr || index < 0 || index >= static_cast<int>(d->controls.size())) return;
    // A password keeps the bytes typed (every character counts); other
    // texts are the program's Windows-1252.
    const bool password =
        (d->controls[static_cast<size_t>(index)].flags & DIALOG_FLAG_PASSWORD) != 0;
    std::string value;
    value.reserve(utf8.size());
    if (password)
        value.assign(utf8);
    else
        value = DialogTextToWindows1252(utf8);
    if (value.size() > kEditLimit) value.resize(kEditLimit);
    Store(&d->controls[static_cast<size_t>(index)].text, value);
    Wipe(&value);
    // Typing counts as input to the dialog (a prompt waiting for it can tell).
    PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(d->controls[static_cast<size_t>(index)].id),
                MAKELPARAM(0, EN_CHANGE));
}

void DialogToolkitClicked(HWND dialog, int index, bool checked) {
    DialogData *d = Usable(dialog);
    if (d == nullptr || index < 0 || index >= static_cast<int>(d->controls.size())) return;
    DialogControl &c = d->controls[static_cast<size_t>(index)];
    if (c.kind == DIALOG_AUTOCHECKBOX) {
        c.checked = checked;
    } else if (c.kind == DIALOG_AUTORADIOBUTTON) {
        if (!checked) return;  // the one that was selected before
        SelectRadio(dialog, d, index);
    }
    d->focus = index;
    Command(dialog, c.id, true);
}

void DialogToolkitSelected(HWND dialog, int index, int item, bool chosen) {
    DialogData *d = Usable(dialog);
    if (d == nullptr || index < 0 || index >= static_cast<int>(d->controls.size())) return;
    d->focus = index;
    SelectItem(dialog, d, index, item, chosen, true);
}

void DialogToolkitFocus(HWND dialog, int index) {
    DialogData *d = Data(dialog);
    if (d == nullptr || index < -1 || index >= static_cast<int>(d->controls.size())) return;
    d->focus = index;
    g_dialogs.focus_dialog = dialog;
    // The toolkit's form has the keyboard now: keys typed from here on
    // reach it (a test event when the focus came from another window).
    if (g_dialogs.toolkit_focus_dialog != dialog) {
        g_dialogs.toolkit_focus_dialog = dialog;
        TestEvent("dialog focused %s", dialog->title.c_str());
    }
}

bool DialogToolkitKey(HWND dialog, UINT key, UINT modifiers) {
    DialogData *d = Usable(dialog);
    if (d == nullptr) return Data(dialog) != nullptr;  // a disabled dialog swallows it
    return DialogKeyAction(dialog, d, key, modifiers, true);
}

void DialogSelectItem(HWND dialog, int id, int item, bool chosen) {
    DialogData *d = Data(dialog);
    const int index = d != nullptr ? IndexOf(*d, id) : -1;
    if (index < 0) return;
    if (Focusable(d->controls[static_cast<size_t>(index)])) FocusIndex(dialog, d, index);
    SelectItem(dialog, d, index, item, chosen, false);
}

void DialogClick(HWND dialog, int id) {
    DialogData *d = Data(dialog);
    const int index = d != nullptr ? IndexOf(*d, id) : -1;
    if (index < 0) return;
    if (Focusable(d->controls[static_cast<size_t>(index)])) FocusIndex(dialog, d, index);
    Click(dialog, d, index, false);
}

bool DialogKey(HWND dialog, UINT key, UINT modifiers) {
    DialogData *d = Data(dialog);
    return d != nullptr && DialogKeyAction(dialog, d, key, modifiers, false);
}

void DialogType(HWND dialog, const char *text) {
    DialogData *d = Data(dialog);
    if (d == nullptr || d->focus < 0 || text == nullptr) return;
    DialogControl &c = d->controls[static_cast<size_t>(d->focus)];
    if (c.kind != DIALOG_EDITTEXT || !c.enabled) return;
    std::string value = c.text + text;
    if (value.size() > kEditLimit) value.resize(kEditLimit);
    Store(&c.text, value);
    Wipe(&value);
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(c.id), MAKELPARAM(0, EN_CHANGE));
}

int DialogControlCount(HWND dialog) {
    const DialogData *d = Data(dialog);
    return d != nullptr ? static_cast<int>(d->controls.size()) : 0;
}

bool DialogControlAt(HWND dialog, int index, DialogControlInfo *info) {
    const DialogData *d = Data(dialog);
    if (d == nullptr || index < 0 || index >= static_cast<int>(d->controls.size())) return false;
    const DialogControl &c = d->controls[static_cast<size_t>(index)];
    *info = DialogControlInfo{c.kind,    c.id,      c.rect,  c.text,     c.flags,
                              c.checked, c.enabled, c.items, c.selection};
    return true;
}
