// The dialog manager: modal and modeless dialogs made from the program's
// dialog templates, their controls known by id, the keyboard interface of
// dialogs (tab order, Return, Escape, mnemonics) and message boxes.
//
// A dialog is a USER window whose procedure hands every message to the
// dialog procedure first. The controls are a model kept here: kind, text,
// check state, enabled state and the focus. The model is the whole dialog
// on the headless presenter (drawn into the dialog's backing image, for
// tests and pictures); on a presenter with a toolkit form of dialogs
// (GTK) the dialog is shown as the toolkit's widgets, which follow the
// model and report the user's changes back to it. Keyboard and
// pointer input on a dialog that has nothing but texts goes to its owner:
// a notice over the saver is part of the saver's screen.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "gdi.h"
#include "gdi_internal.h"
#include "kernel.h"
#include "user_internal.h"
#include "windows1252.h"

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kPixelsPerInch = 96;
// The dialog's face colour and its texts' colour.
constexpr COLORREF kFaceColour = RGB(192, 192, 192);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kFrameColour = RGB(128, 128, 128);
constexpr COLORREF kFieldColour = RGB(255, 255, 255);
constexpr COLORREF kDisabledColour = RGB(128, 128, 128);
constexpr const char *kDialogClass = "#32770";
// The letters whose mean width is the horizontal dialog base unit.
constexpr const char *kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Room a check box or radio button needs beside its text, in character
// heights (the mark and the gap after it), and a push button's margins.
constexpr double kMarkRoomHeights = 1.6;
constexpr double kButtonRoomHeights = 1.0;
// The widest a dialog unit across is made to fit a text, in base units.
constexpr int kMostWidening = 2;
// The message box: the widest its text runs before it wraps, dialog units.
constexpr int kMessageBoxTextUnits = 220;
constexpr int kMessageTextId = 0xFFFF;
// Edits hold at most this many bytes, as a Windows edit does by default.
constexpr size_t kEditLimit = 30000;
// A list box holds at most this many items, each at most kEditLimit bytes.
constexpr size_t kListLimit = 32767;
constexpr COLORREF kSelectionColour = RGB(0, 0, 128);
constexpr COLORREF kSelectedTextColour = RGB(255, 255, 255);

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
    std::vector<std::string> items;  // a list box's texts, Windows-1252
    int selection = -1;              // a list box's selected item, or -1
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
std::vector<ControlHandle> g_controls;
HWND g_focus_dialog = nullptr;  // the dialog that last took the focus
ModalDialogDriver g_driver = nullptr;
void (*g_help_hook)(HWND dialog) = nullptr;

DialogData *Data(HWND window) {
    return IsWindow(window) ? static_cast<DialogData *>(window->dialog_data) : nullptr;
}

const ControlHandle *FindControl(HWND control) {
    if (control == nullptr) return nullptr;
    for (const ControlHandle &c : g_controls)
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

int Scale(int units, int base, int per) { return (units * base + per / 2) / per; }

HFONT CreateDialogFont(const DialogData &d, int height) {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                      d.font_face.c_str());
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

// Smallest size the texts are ever made, pixels of character height.
constexpr int kSmallestTextPixels = 7;

// Our faces are wider than the ones the templates were laid out for, most
// of all in punctuation: a one-line text could then lose its end. The texts
// are drawn in the largest size up to the dialog font's at which every
// one-line text fits its control; the layout keeps the dialog font's units.
int FitTextFont(const DialogData &d) {
    HDC dc = CreateCompatibleDC(nullptr);
    int height = d.font_height;
    for (; - height > kSmallestTextPixels; ++height) {
        HFONT font = CreateDialogFont(d, height);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        bool all_fit = true;
        for (const DialogControl &c : d.controls) {
            if (!IsStaticText(c.kind) || c.rect.bottom - c.rect.top >= 2 * metrics.tmHeight)
                continue;
            const std::string shown = DialogTextWithoutMnemonic(c.text);
            SIZE size{0, 0};
            GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
            all_fit = all_fit && size.cx <= c.rect.right - c.rect.left;
        }
        DeleteObject(SelectObject(dc, old));
        if (all_fit) break;
    }
    DeleteDC(dc);
    return height;
}

// The dialog base units of the dialog's font: the mean width of the
// letters and the character cell height, pixels.
void BaseUnits(const DialogData &d, int *across, int *down) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateDialogFont(d, d.font_height);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint(dc, kAlphabet, static_cast<int>(std::strlen(kAlphabet)), &size);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    *across = (size.cx / 26 + 1) / 2;
    *down = metrics.tmHeight;
    if (*across <= 0) *across = 1;
    if (*down <= 0) *down = 1;
}

// A dialog with controls is widened (its unit across made larger) until
// the one-line text of every button, check box, radio button and label
// fits beside its mark: our faces run wider than the templates assume,
// and a cut-off label is worse than a wider dialog. Returns the pixels of
// 16 dialog units across: 4 base units, or more.
int WidenedAcross16(const DialogData &d, const DialogTemplate &t, int across, int down) {
    int across16 = 4 * across;
    if (HasOnlyTexts(d.controls)) return across16;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateDialogFont(d, d.font_height);
    HGDIOBJ old = SelectObject(dc, font);
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControlTemplate &c = t.controls[i];
        const bool one_line = c.height < 16;  // under two lines of 8 units
        if (c.width <= 0 || c.text.empty() || !one_line) continue;
        double room = 0;
        if (IsMarkKind(c.kind))
            room = kMarkRoomHeights * down;
        else if (IsButtonKind(c.kind))
            room = kButtonRoomHeights * down;
        else if (!IsStaticText(c.kind))
            continue;
        const std::string shown = DialogTextWithoutMnemonic(d.controls[i].text);
        SIZE size{0, 0};
        GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
        const int need = static_cast<int>((size.cx + room) * 16 / c.width + 1);
        across16 = std::max(across16, need);
    }
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return std::min(across16, 4 * across * kMostWidening);
}

}  // namespace

std::string DialogTextWithoutMnemonic(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
            if (i + 1 < text.size()) ++i;
            if (text[i] == '&') continue;
        }
        out += text[i];
    }
    return out;
}

char DialogMnemonic(const std::string &text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i + 1]);
        return std::isalnum(c) ? static_cast<char>(std::tolower(c)) : 0;
    }
    return 0;
}

std::vector<std::string> DialogWrapText(HDC dc, const std::string &text, int width) {
    auto fits = [dc, width](const std::string &s) {
        SIZE size{0, 0};
        GetTextExtentPoint(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx <= width;
    };
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        // The blanks before the word stay when it joins the line.
        size_t blanks_start = i;
        while (blanks_start > 0 && text[blanks_start - 1] == ' ') --blanks_start;
        const std::string candidate =
            line.empty() ? word : line + text.substr(blanks_start, i - blanks_start) + word;
        if (fits(candidate)) {
            line = candidate;
        } else {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            while (!word.empty() && !fits(word)) {
                size_t n = word.size() - 1;
                while (n > 1 && !fits(word.substr(0, n))) --n;
                if (n == 0) n = 1;  // not even one letter fits: one a line
                lines.push_back(word.substr(0, n));
                word = word.substr(n);
            }
            line = word;
        }
        i = end;
        while (i < text.size() && text[i] == ' ') ++i;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

namespace {

// ---- The headless form ------------------------------------------------------

void Frame(HDC dc, const RECT &r, COLORREF colour, COLORREF fill, bool round) {
    HPEN pen = CreatePen(PS_SOLID, 0, colour);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    if (round)
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    else
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// The face, the group boxes, the texts and the controls, drawn into the
// dialog's backing image.
void PaintDialog(HWND window, const DialogData &d) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH face = CreateSolidBrush(kFaceColour);
    FillRect(dc, &client, face);
    DeleteObject(face);
    HFONT font = CreateDialogFont(d, d.text_height);
    HGDIOBJ old_font = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SetBkColor(dc, kFaceColour);
    for (const DialogControl &c : d.controls) {
        SetTextColor(dc, c.enabled ? kTextColour : kDisabledColour);
        const std::string label = DialogTextWithoutMnemonic(c.text);
        const int height = c.rect.bottom - c.rect.top;
        if (c.kind == DIALOG_GROUPBOX) {
            HPEN pen = CreatePen(PS_SOLID, 0, kFrameColour);
            HGDIOBJ old_pen = SelectObject(dc, pen);
            HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, c.rect.left, c.rect.top + metrics.tmHeight / 2, c.rect.right,
                      c.rect.bottom);
            SelectObject(dc, old_brush);
            SelectObject(dc, old_pen);
            DeleteObject(pen);
            SetBkMode(dc, OPAQUE);
            RECT title{c.rect.left + metrics.tmAveCharWidth, c.rect.top, c.rect.right,
                       c.rect.top + metrics.tmHeight};
            DrawText(dc, label.c_str(), -1, &title, DT_LEFT | DT_TOP | DT_SINGLELINE);
        } else if (IsStaticText(c.kind)) {
            SetBkMode(dc, TRANSPARENT);
            const UINT across = c.kind == DIALOG_CTEXT   ? DT_CENTER
                                : c.kind == DIALOG_RTEXT ? DT_RIGHT
                                                         : DT_LEFT;
            int y = c.rect.top;
            for (const std::string &line : DialogWrapText(dc, label, c.rect.right - c.rect.left)) {
                if (y >= c.rect.bottom) break;  // the control clips its text
                RECT r{c.rect.left, y, c.rect.right, y + metrics.tmHeight};
                DrawText(dc, line.c_str(), -1, &r, across | DT_TOP | DT_SINGLELINE);
                y += metrics.tmHeight;
            }
        } else if (c.kind == DIALOG_EDITTEXT) {
            Frame(dc, c.rect, kFrameColour, c.enabled ? kFieldColour : kFaceColour, false);
            SetBkMode(dc, TRANSPARENT);
            // A password shows one star for each character (its text is UTF-8).
            size_t characters = 0;
            for (char byte : c.text)
                characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
            const std::string shown =
                (c.flags & DIALOG_FLAG_PASSWORD) ? std::string(characters, '*') : c.text;
            RECT r{c.rect.left + 2, c.rect.top, c.rect.right - 2, c.rect.bottom};
            DrawText(dc, shown.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            if (d.inside && &c - d.controls.data() == d.focus) {
                // Where typing goes: a bar after the text.
                SIZE size{0, 0};
                GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
                const int x = std::min(r.left + static_cast<int>(size.cx) + 1, r.right - 1);
                RECT bar{x, c.rect.top + 2, x + 1, c.rect.bottom - 2};
                FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
        } else if (c.kind == DIALOG_LISTBOX) {
            Frame(dc, c.rect, kFrameColour, c.enabled ? kFieldColour : kFaceColour, false);
            SetBkMode(dc, TRANSPARENT);
            // As many rows as fit, scrolled so that the selected one shows.
            const int row_height = std::max(1, static_cast<int>(metrics.tmHeight));
            const int rows = std::max(1, (height - 2) / row_height);
            const int first = std::max(0, c.selection - rows + 1);
            for (int i = first; i < static_cast<int>(c.items.size()) && i < first + rows; ++i) {
                RECT r{c.rect.left + 1, c.rect.top + 1 + (i - first) * row_height, c.rect.right - 1,
                       c.rect.top + 1 + (i - first + 1) * row_height};
                if (i == c.selection) {
                    HBRUSH brush = CreateSolidBrush(kSelectionColour);
                    FillRect(dc, &r, brush);
                    DeleteObject(brush);
                }
                SetTextColor(dc, i == c.selection ? kSelectedTextColour
                                 : c.enabled      ? kTextColour
                                                  : kDisabledColour);
                r.left += 2;
                DrawText(dc, c.items[static_cast<size_t>(i)].c_str(), -1, &r,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            }
        } else if (IsButtonKind(c.kind)) {
            Frame(dc, c.rect, c.kind == DIALOG_DEFPUSHBUTTON ? kTextColour : kFrameColour,
                  kFaceColour, false);
            SetBkMode(dc, TRANSPARENT);
            RECT r = c.rect;
            DrawText(dc, label.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else if (IsMarkKind(c.kind)) {
            const int side = std::min(height, metrics.tmHeight) - 2;
            const int top = c.rect.top + (height - side) / 2;
            const RECT mark{c.rect.left, top, c.rect.left + side, top + side};
            const bool round = c.kind == DIALOG_AUTORADIOBUTTON;
            Frame(dc, mark, kTextColour, kFieldColour, round);
            if (c.checked) {
                const RECT dot{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
                Frame(dc, dot, kTextColour, kTextColour, round);
            }
            SetBkMode(dc, TRANSPARENT);
            RECT r{mark.right + side / 2, c.rect.top, c.rect.right, c.rect.bottom};
            DrawText(dc, label.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    SelectObject(dc, old_font);
    DeleteObject(font);
    if (d.inside) {
        // Its frame, as the image it is shown over has none to give it.
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
        Rectangle(dc, client.left, client.top, client.right, client.bottom);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
    }
    EndPaint(window, &paint);
}

// ---- The model ----------------------------------------------------------------

void ShowChecked(HWND dialog, DialogData *d, int index, bool on) {
    d->controls[static_cast<size_t>(index)].checked = on;
    ToForm(*d, &PresenterOps::dialog_set_checked, index, on);
    InvalidateRect(dialog, nullptr, FALSE);
}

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

bool Focusable(const DialogControl &c) {
    return c.enabled && !IsStaticText(c.kind) && c.kind != DIALOG_GROUPBOX;
}

void FocusIndex(HWND dialog, DialogData *d, int index) {
    d->focus = index;
    g_focus_dialog = dialog;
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
        if (g_help_hook != nullptr) g_help_hook(top);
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
            g_controls.erase(
                std::remove_if(g_controls.begin(), g_controls.end(),
                               [&c](const ControlHandle &h) { return h.control == c.handle; }),
                g_controls.end());
            delete c.handle;
        }
        if (g_focus_dialog == window) g_focus_dialog = nullptr;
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
    auto *d = new DialogData;
    d->procedure = procedure;
    d->owner = IsWindow(owner) ? owner : nullptr;
    d->modal = modal;
    d->inside = (t.style & DIALOG_STYLE_CHILD) != 0 && d->owner != nullptr;
    d->font_height = -((t.font_points * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch);
    d->font_face = t.font_face;
    int across = 1, down = 1;
    BaseUnits(*d, &across, &down);
    int group = 0;
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControlTemplate &c = t.controls[i];
        if (c.flags & DIALOG_FLAG_GROUP) group = static_cast<int>(i);
        DialogControl control{c.kind, c.id, RECT{}, DialogTextToWindows1252(c.text), c.flags};
        control.enabled = (c.flags & DIALOG_FLAG_DISABLED) == 0;
        control.mnemonic = DialogMnemonic(control.text);
        control.group = group;
        d->controls.push_back(control);
    }
    const int across16 = WidenedAcross16(*d, t, across, down);
    DialogLayout layout{};
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControlTemplate &c = t.controls[i];
        DialogControl &control = d->controls[i];
        control.rect = RECT{Scale(c.x, across16, 16), Scale(c.y, down, 8),
                            Scale(c.x + c.width, across16, 16), Scale(c.y + c.height, down, 8)};
        const RECT &r = control.rect;
        layout.controls.push_back(DialogLayoutControl{c.kind, r.left, r.top, r.right - r.left,
                                                      r.bottom - r.top, c.text, c.flags,
                                                      control.group, control.enabled});
    }
    // Positions are relative to the owner's client area.
    layout.x = Scale(t.x, across16, 16) + (d->owner != nullptr ? d->owner->x : 0);
    layout.y = Scale(t.y, down, 8) + (d->owner != nullptr ? d->owner->y : 0);
    layout.width = Scale(t.width, across16, 16);
    layout.height = Scale(t.height, down, 8);
    if (centred) {
        int area_x = 0, area_y = 0, area_w = 0, area_h = 0;
        CurrentPresenter()->screen_size(&area_w, &area_h);
        if (d->owner != nullptr) {
            area_x = d->owner->x;
            area_y = d->owner->y;
            area_w = d->owner->width;
            area_h = d->owner->height;
        }
        layout.x = std::max(0, area_x + (area_w - layout.width) / 2);
        layout.y = std::max(0, area_y + (area_h - layout.height) / 2);
    }
    layout.caption = (t.style & DIALOG_STYLE_CAPTION) != 0;
    layout.title = t.caption;
    layout.modal = modal;
    d->text_height = FitTextFont(*d);
    layout.font_pixels = -d->text_height;

    // A dialog inside its owner is a window the presenter shows in the
    // owner's image; any other is shown by the dialog manager itself.
    const PresenterOps *presenter = CurrentPresenter();
    static PresenterOps formless;
    formless = *presenter;
    formless.create = NoForm;
    if (!d->inside) SetPresenter(&formless);
    DWORD style = d->inside ? static_cast<DWORD>(WS_CHILD) : 0;
    if (t.style & DIALOG_STYLE_POPUP && !d->inside) style |= WS_POPUP;
    if (t.style & DIALOG_STYLE_CAPTION) style |= WS_CAPTION;
    if (t.style & DIALOG_STYLE_SYSMENU) style |= WS_SYSMENU;
    HWND window =
        CreateWindow(kDialogClass, DialogTextToWindows1252(t.caption).c_str(), style, layout.x,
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
        g_controls.push_back(ControlHandle{c.handle, window, static_cast<int>(i)});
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
            if (g_driver != nullptr && g_driver(dialog)) {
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
    DialogData *d = Data(g_focus_dialog);
    if (d == nullptr) return nullptr;
    if (d->focus < 0) return g_focus_dialog;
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
    g_focus_dialog = dialog;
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

void SetModalDialogDriver(ModalDialogDriver driver) { g_driver = driver; }

void SetDialogHelpHook(void (*hook)(HWND dialog)) { g_help_hook = hook; }
