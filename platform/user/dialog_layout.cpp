// The dialog manager's layout: a template's dialog units in pixels of the
// dialog font, widened where a text would not fit, and the text size at
// which every one-line text fits its control; the texts without their
// mnemonic marks, and texts wrapped to a width.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_private.h"
#include "windows1252.h"

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kPixelsPerInch = 96;
// The letters whose mean width is the horizontal dialog base unit.
constexpr const char *kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Room a check box or radio button needs beside its text, in character
// heights (the mark and the gap after it), and a push button's margins.
constexpr double kMarkRoomHeights = 1.6;
constexpr double kButtonRoomHeights = 1.0;
// The widest a dialog unit across is made to fit a text, in base units.
constexpr int kMostWidening = 2;

int Scale(int units, int base, int per) { return (units * base + per / 2) / per; }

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

HFONT CreateDialogFont(const DialogData &d, int height) {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                      d.font_face.c_str());
}

DialogData *LayOutDialog(const DialogTemplate &t, HWND owner, bool modal, bool centred,
                         DialogLayout *result) {
    auto *d = new DialogData;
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
        DialogControl control{c.kind, c.id, RECT{}, Utf8ToProgramText(c.text), c.flags};
        control.enabled = (c.flags & DIALOG_FLAG_DISABLED) == 0;
        control.mnemonic = DialogMnemonic(control.text);
        control.group = group;
        d->controls.push_back(control);
    }
    const int across16 = WidenedAcross16(*d, t, across, down);
    DialogLayout &layout = *result;
    layout = DialogLayout{};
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
    return d;
}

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
                // Cut at a whole character (a wide one takes several bytes:
                // a text without blanks, Japanese or Chinese, is cut so).
                std::vector<size_t> ends;
                for (size_t at = 0; at < word.size();) {
                    uint32_t cp;
                    at += ProgramCharacterAt(word, at, &cp);
                    ends.push_back(at);
                }
                size_t k = ends.size() - 1;
                while (k > 1 && !fits(word.substr(0, ends[k - 1]))) --k;
                const size_t n = ends[std::max<size_t>(k, 1) - 1];  // one letter at least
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
