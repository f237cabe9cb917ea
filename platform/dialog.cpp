// The dialog manager: modeless dialogs made from the program's dialog
// templates, with static texts and group boxes.
//
// A dialog is a USER window whose procedure hands every message to the
// dialog procedure first. Its backing image shows the dialog as drawn by
// GDI (the headless form, for tests and pictures); on GTK the dialog is
// shown as GTK widgets instead. Keyboard and pointer input on a dialog that
// has nothing but texts goes to its owner: a notice over the saver is part
// of the saver's screen.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "gdi.h"
#include "kernel.h"
#include "user_internal.h"

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kPixelsPerInch = 96;
// The dialog's face colour and its texts' colour.
constexpr COLORREF kFaceColour = RGB(192, 192, 192);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kFrameColour = RGB(128, 128, 128);
constexpr const char *kDialogClass = "#32770";
// The letters whose mean width is the horizontal dialog base unit.
constexpr const char *kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct DialogControl {
    DialogControlKind kind;
    int id;
    RECT rect;         // pixels inside the dialog
    std::string text;  // Windows-1252
};

struct DialogData {
    DLGPROC procedure = nullptr;
    HWND owner = nullptr;
    int font_height = 0;  // pixels, as CreateFont takes it (negative: character height)
    int text_height = 0;  // the same for the texts drawn (see FitTextFont)
    std::string font_face;
    std::vector<DialogControl> controls;
    void *shown = nullptr;  // the GTK form, when there is one
};

DialogData *Data(HWND window) {
    return IsWindow(window) ? static_cast<DialogData *>(window->dialog_data) : nullptr;
}

int Scale(int units, int base, int per) { return (units * base + per / 2) / per; }

HFONT CreateDialogFont(const DialogData &d, int height) {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                      d.font_face.c_str());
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
            SIZE size{0, 0};
            GetTextExtentPoint(dc, c.text.c_str(), static_cast<int>(c.text.size()), &size);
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

}  // namespace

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

// The headless form: the face, the group boxes and the texts, drawn into
// the dialog's backing image.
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
    SetTextColor(dc, kTextColour);
    SetBkColor(dc, kFaceColour);
    for (const DialogControl &c : d.controls) {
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
            DrawText(dc, c.text.c_str(), -1, &title, DT_LEFT | DT_TOP | DT_SINGLELINE);
        } else if (IsStaticText(c.kind)) {
            SetBkMode(dc, TRANSPARENT);
            const UINT across = c.kind == DIALOG_CTEXT   ? DT_CENTER
                                : c.kind == DIALOG_RTEXT ? DT_RIGHT
                                                         : DT_LEFT;
            int y = c.rect.top;
            for (const std::string &line : DialogWrapText(dc, c.text, c.rect.right - c.rect.left)) {
                if (y >= c.rect.bottom) break;  // the control clips its text
                RECT r{c.rect.left, y, c.rect.right, y + metrics.tmHeight};
                DrawText(dc, line.c_str(), -1, &r, across | DT_TOP | DT_SINGLELINE);
                y += metrics.tmHeight;
            }
        }
    }
    SelectObject(dc, old_font);
    DeleteObject(font);
    EndPaint(window, &paint);
}

bool HasOnlyTexts(const DialogData &d) {
    for (const DialogControl &c : d.controls)
        if (!IsStaticText(c.kind) && c.kind != DIALOG_GROUPBOX) return false;
    return true;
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
        DialogGtkClose(d->shown);
        window->dialog_data = nullptr;
        delete d;
        return 0;
    default: break;
    }
    if (message >= WM_KEYFIRST && message <= WM_MOUSELAST && d->owner != nullptr &&
        HasOnlyTexts(*d)) {
        QueueInputMessage(d->owner, message, wparam, lparam);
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

}  // namespace

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE) { return procedure; }
void FreeProcInstance(FARPROC) {}

HWND CreateDialog(HINSTANCE instance, const char *template_name, HWND owner, DLGPROC procedure) {
    DialogTemplate t;
    if (procedure == nullptr || !LoadTemplate(instance, template_name, &t)) return nullptr;
    auto *d = new DialogData;
    d->procedure = procedure;
    d->owner = IsWindow(owner) ? owner : nullptr;
    d->font_height = -((t.font_points * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch);
    d->font_face = t.font_face;
    int across = 1, down = 1;
    BaseUnits(*d, &across, &down);
    DialogLayout layout{};
    for (const DialogControlTemplate &c : t.controls) {
        const RECT r{Scale(c.x, across, 4), Scale(c.y, down, 8), Scale(c.x + c.width, across, 4),
                     Scale(c.y + c.height, down, 8)};
        d->controls.push_back(DialogControl{c.kind, c.id, r, DialogTextToWindows1252(c.text)});
        layout.controls.push_back(
            DialogLayoutControl{c.kind, r.left, r.top, r.right - r.left, r.bottom - r.top, c.text});
    }
    // Positions are relative to the owner's client area.
    layout.x = Scale(t.x, across, 4) + (d->owner != nullptr ? d->owner->x : 0);
    layout.y = Scale(t.y, down, 8) + (d->owner != nullptr ? d->owner->y : 0);
    layout.width = Scale(t.width, across, 4);
    layout.height = Scale(t.height, down, 8);
    layout.caption = (t.style & DIALOG_STYLE_CAPTION) != 0;
    layout.title = t.caption;
    d->text_height = FitTextFont(*d);
    layout.font_pixels = -d->text_height;

    const PresenterOps *presenter = CurrentPresenter();
    static PresenterOps formless;
    formless = *presenter;
    formless.create = NoForm;
    SetPresenter(&formless);
    DWORD style = 0;
    if (t.style & DIALOG_STYLE_POPUP) style |= WS_POPUP;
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
    window->dialog_data = d;
    procedure(window, WM_INITDIALOG, 0, 0);
    if (!IsWindow(window) || Data(window) != d) return nullptr;  // ended itself
    if (std::strcmp(presenter->name, "gtk") == 0) d->shown = DialogGtkOpen(layout, window);
    return window;
}

// Modal dialogs come with the configuration dialogs.
int DialogBox(HINSTANCE, const char *, HWND, DLGPROC) { return -1; }
BOOL EndDialog(HWND, int) { return FALSE; }

int GetDlgItemText(HWND dialog, int id, char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const DialogData *d = Data(dialog);
    if (d == nullptr) return 0;
    for (const DialogControl &c : d->controls) {
        if (c.id != id) continue;
        const size_t n = std::min(c.text.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, c.text.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    return 0;
}
