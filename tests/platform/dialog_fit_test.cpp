// Every dialog in every language that has a catalogue: as the dialog
// manager lays it out for the toolkit, each control's text fits its
// control (a one-line text beside its mark or inside its button, a longer
// text in its lines), and each control lies inside the dialog. A
// translation longer than the English makes the dialog grow or the text
// wrap; this finds where that is not enough.
#include <dirent.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_internal.h"
#include "gdi.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "resource_table.h"
#include "translation.h"
#include "user_internal.h"
#include "windows1252.h"

namespace {

// The room beside a text, in character heights, as the layout gives it.
constexpr double kMarkRoom = 1.6;
constexpr double kButtonRoom = 1.0;

DialogLayout g_layout;
void *OpenForm(const DialogLayout &layout, HWND, void *, bool) {
    g_layout = layout;
    return &g_layout;
}
void Nothing(void *) {}
void NoText(void *, int, const std::string &) {}
void NoFlag(void *, int, bool) {}
void NoIndex(void *, int) {}
void NoItems(void *, int, const std::vector<std::string> &) {}
void NoSelection(void *, int, int) {}

BOOL QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The languages of the build's catalogues, and the English.
std::vector<std::string> Languages() {
    std::vector<std::string> out = {""};
    if (DIR *d = opendir(ZENARA_TEST_CATALOGUES)) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

// What does not fit in the laid-out dialog, one line each.
std::vector<std::string> Misfits(const DialogLayout &layout) {
    std::vector<std::string> out;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(-layout.font_pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, font);
    const int line = layout.font_pixels + layout.font_pixels / 4;  // a line's height, at least
    for (const DialogLayoutControl &c : layout.controls) {
        if (c.x < 0 || c.y < 0 || c.x + c.width > layout.width || c.y + c.height > layout.height)
            out.push_back("'" + c.text + "' is outside the dialog");
        if (c.text.empty() || c.kind == DIALOG_EDITTEXT || c.kind == DIALOG_LISTBOX) continue;
        const std::string shown = Utf8ToProgramText(DialogTextWithoutMnemonic(c.text));
        const bool mark = c.kind == DIALOG_AUTOCHECKBOX || c.kind == DIALOG_AUTORADIOBUTTON;
        const bool button = c.kind == DIALOG_PUSHBUTTON || c.kind == DIALOG_DEFPUSHBUTTON;
        const int room = static_cast<int>(std::lround((mark                        ? kMarkRoom
                                                       : button                    ? kButtonRoom
                                                       : c.kind == DIALOG_GROUPBOX ? 1.0
                                                                                   : 0.0) *
                                                      layout.font_pixels));
        const int width = c.width - room;
        if (c.height < 2 * layout.font_pixels || button || c.kind == DIALOG_GROUPBOX) {
            SIZE size{0, 0};
            GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
            if (size.cx > width)
                out.push_back("'" + c.text + "' is " + std::to_string(size.cx) +
                              " pixels wide in " + std::to_string(width));
        } else {
            const size_t lines = DialogWrapText(dc, shown, width).size();
            const size_t room_lines = static_cast<size_t>(c.height / line);
            if (lines > std::max<size_t>(room_lines, 1))
                out.push_back("'" + c.text + "' takes " + std::to_string(lines) + " lines in " +
                              std::to_string(room_lines));
        }
    }
    DeleteObject(SelectObject(dc, old));
    DeleteDC(dc);
    return out;
}

TEST(DialogFit, EveryDialogsTextsFitInEveryLanguage) {
    static PresenterOps form = *HeadlessPresenter();
    form.dialog_open = OpenForm;
    form.dialog_show = Nothing;
    form.dialog_close = Nothing;
    form.dialog_present = Nothing;
    form.dialog_set_text = NoText;
    form.dialog_set_checked = NoFlag;
    form.dialog_set_enabled = NoFlag;
    form.dialog_set_focus = NoIndex;
    form.dialog_set_items = NoItems;
    form.dialog_set_selection = NoSelection;
    int dialogs = 0;
    for (const std::string &language : Languages()) {
        ResetUser();
        SetPresenter(&form);
        setenv("LC_ALL", language.empty() ? "C" : "de_DE.UTF-8", 1);
        setenv("LANGUAGE", language.c_str(), 1);
        StartTranslationsIn("zenara", ZENARA_TEST_CATALOGUES);
        for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
            const EmbeddedResource &r = kEmbeddedResources[i];
            if (std::string(r.type) != "DIALOG" || r.id < 0) continue;
            g_layout = DialogLayout{};
            HWND dialog =
                CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(r.id), nullptr, QuietProc);
            if (dialog == nullptr) continue;  // one drawn inside its owner only
            if (!g_layout.controls.empty()) {
                ++dialogs;
                for (const std::string &misfit : Misfits(g_layout))
                    ADD_FAILURE() << (language.empty() ? "English" : language) << ", dialog "
                                  << r.id << " (" << g_layout.title << "): " << misfit;
            }
            DestroyWindow(dialog);
        }
    }
    EXPECT_GT(dialogs, 0);
    ResetUser();
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
