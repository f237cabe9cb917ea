// The dialog manager's controls on the headless presenter: the keyboard
// interface (tab order, Return, Escape, mnemonics, arrows), radio groups,
// check boxes, numbers from edits, modal dialogs and message boxes, and
// layouts in which nothing overlaps or is cut off.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_internal.h"
#include "gdi.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "user_internal.h"

namespace {

std::vector<int> g_commands;  // ids of WM_COMMAND, in order (not edit changes)
BOOL RecordingProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(lparam)) != EN_CHANGE)
        g_commands.push_back(wparam);
    return message == WM_INITDIALOG;
}

// Ends on OK or Cancel.
BOOL EndingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
        EndDialog(dialog, wparam == IDOK ? 7 : 8);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// Never ends by itself.
BOOL StubbornProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

int FocusedId(HWND dialog) {
    const HWND focus = GetFocus();
    for (int i = 0; i < DialogControlCount(dialog); ++i) {
        DialogControlInfo info;
        DialogControlAt(dialog, i, &info);
        if (GetDlgItem(dialog, info.id) == focus) return info.id;
    }
    return 0;
}

std::vector<std::string> g_boxes;  // "title: text" of each message box the driver saw
bool BoxDriver(HWND box) {
    char text[256];
    GetDlgItemText(box, 0xFFFF, text, sizeof text);
    g_boxes.push_back(box->title + ": " + text);
    DialogKey(box, VK_RETURN, 0);
    return true;
}

struct ControlsTest : ::testing::Test {
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
        g_commands.clear();
        g_boxes.clear();
    }
    void TearDown() override {
        SetModalDialogDriver(nullptr);
        ResetUser();
    }
    HWND Main() {
        HWND d = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(2003), nullptr, RecordingProc);
        EXPECT_NE(d, nullptr);
        return d;
    }
};

TEST_F(ControlsTest, TabWalksTheTabStopsInTemplateOrderSkippingDisabledOnes) {
    HWND d = Main();
    EXPECT_EQ(FocusedId(d), IDOK) << "the first tab stop has the focus";
    EnableWindow(GetDlgItem(d, 109), FALSE);
    const std::vector<int> order = {2,    108,  1000, 1001, 1002, 1005, 1006, 1003,
                                    1004, 1007, 1008, 1009, 1010, 1011, 1};
    std::vector<int> seen;
    for (size_t i = 0; i < order.size(); ++i) {
        DialogKey(d, VK_TAB, 0);
        seen.push_back(FocusedId(d));
    }
    EXPECT_EQ(seen, order);
    DialogKey(d, VK_TAB, DIALOG_KEY_SHIFT);
    EXPECT_EQ(FocusedId(d), 1011);
    EnableWindow(GetDlgItem(d, 109), TRUE);
    SetFocus(GetDlgItem(d, 2));
    DialogKey(d, VK_TAB, 0);
    EXPECT_EQ(FocusedId(d), 109);
    // A control that is disabled while it has the focus passes it on.
    EnableWindow(GetDlgItem(d, 109), FALSE);
    EXPECT_EQ(FocusedId(d), 108);
    EXPECT_TRUE(g_commands.empty()) << "moving the focus commands nothing";
}

TEST_F(ControlsTest, KeysCommandAsTheFocusAndTheTemplateSay) {
    struct Case {
        int focus;  // control given the focus first
        UINT key, modifiers;
        std::vector<int> commands;
        int checked_108;  // state of the check box afterwards
    } cases[] = {
        {1000, VK_RETURN, 0, {IDOK}, 0},  // in an edit: the default button
        {1010, VK_RETURN, 0, {1010}, 0},  // a focused push button
        {1000, VK_ESCAPE, 0, {IDCANCEL}, 0},
        {1000, 'D', DIALOG_KEY_ALT, {1010}, 0},  // "&Detailed Configuration"
        {1000, 'P', DIALOG_KEY_ALT, {108}, 1},   // "&Password Protected" turns over
        {1000, 'P', 0, {}, 0},                   // typing in an edit
        {1010, 'P', 0, {108}, 1},                // a letter alone away from edits
        {108, VK_SPACE, 0, {108}, 1},
        {1000, 'Q', DIALOG_KEY_ALT, {}, 0},  // no such mnemonic
    };
    for (const Case &c : cases) {
        HWND d = Main();
        g_commands.clear();
        SetFocus(GetDlgItem(d, c.focus));
        DialogKey(d, c.key, c.modifiers);
        EXPECT_EQ(g_commands, c.commands) << c.focus << " key " << c.key;
        EXPECT_EQ(IsDlgButtonChecked(d, 108), static_cast<UINT>(c.checked_108)) << c.key;
        DestroyWindow(d);
    }
    // With no default button, Return gives IDOK.
    HWND detailed =
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(5400), nullptr, RecordingProc);
    g_commands.clear();
    SetFocus(GetDlgItem(detailed, 5423));
    DialogKey(detailed, VK_RETURN, 0);
    EXPECT_EQ(g_commands, std::vector<int>{IDOK});
}

TEST_F(ControlsTest, RadioGroupsAreSeparateAndMayStartWithNoneSelected) {
    HWND d = Main();
    for (int id : {1005, 1006, 1008, 1009}) EXPECT_EQ(IsDlgButtonChecked(d, id), 0u) << id;
    struct Step {
        int click;
        std::vector<int> checked;  // of 1005, 1006, 1008, 1009
    } steps[] = {
        {1006, {0, 1, 0, 0}}, {1008, {0, 1, 1, 0}},
        {1005, {1, 0, 1, 0}}, {1005, {1, 0, 1, 0}},  // selecting the selected one keeps it
        {1009, {1, 0, 0, 1}},
    };
    for (const Step &s : steps) {
        DialogClick(d, s.click);
        std::vector<int> got;
        for (int id : {1005, 1006, 1008, 1009})
            got.push_back(static_cast<int>(IsDlgButtonChecked(d, id)));
        EXPECT_EQ(got, s.checked) << s.click;
    }
    // Arrows move within the group and select.
    SetFocus(GetDlgItem(d, 1009));
    DialogKey(d, VK_UP, 0);
    EXPECT_EQ(FocusedId(d), 1008);
    EXPECT_EQ(IsDlgButtonChecked(d, 1008), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, 1005), 1u) << "the other group keeps its choice";
    // CheckRadioButton sets one and clears the rest of the range.
    CheckRadioButton(d, 1005, 1006, 1006);
    EXPECT_EQ(IsDlgButtonChecked(d, 1005), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, 1006), 1u);
    // Clicking a disabled control does nothing.
    g_commands.clear();
    EnableWindow(GetDlgItem(d, 108), FALSE);
    DialogClick(d, 108);
    EXPECT_EQ(IsDlgButtonChecked(d, 108), 0u);
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(ControlsTest, NumbersFromEdits) {
    struct Case {
        const char *text;
        BOOL is_signed;
        UINT want;
        BOOL translated;
    } cases[] = {
        {"33", FALSE, 33, TRUE},
        {"  7 ", FALSE, 7, TRUE},
        {"", FALSE, 0, FALSE},
        {"abc", FALSE, 0, FALSE},
        {"12x", FALSE, 0, FALSE},
        {"-5", FALSE, 0, FALSE},
        {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"99999999999999999999", FALSE, 0xFFFFFFFFu, TRUE},
        {"+", TRUE, 0, FALSE},
    };
    HWND d = Main();
    for (const Case &c : cases) {
        SetDlgItemText(d, 1000, c.text);
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(d, 1000, &translated, c.is_signed), c.want) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    EXPECT_EQ(GetDlgItemInt(d, 4242, nullptr, FALSE), 0u) << "no such control";
    // Typing goes to the focused edit only.
    SetFocus(GetDlgItem(d, 1001));
    SetDlgItemText(d, 1001, "4");
    DialogType(d, "2");
    char text[8];
    GetDlgItemText(d, 1001, text, sizeof text);
    EXPECT_STREQ(text, "42");
    SetFocus(GetDlgItem(d, 108));
    DialogType(d, "9");
    GetDlgItemText(d, 1001, text, sizeof text);
    EXPECT_STREQ(text, "42");
}

TEST_F(ControlsTest, ModalDialogsAndMessageBoxes) {
    // Without anyone to answer, a modal dialog is sent Escape.
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(5400), nullptr, EndingProc), 8);
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(5400), nullptr, StubbornProc), -1);
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(5499), nullptr, EndingProc), -1);
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(5400), nullptr, nullptr), -1);
    EXPECT_EQ(WindowCount(), 0) << "modal dialogs are gone when they return";

    // A modal dialog owned by another disables it meanwhile.
    HWND owner = Main();
    SetModalDialogDriver([](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(dialog->owner));
        DialogClick(dialog, IDOK);
        return true;
    });
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(5400), owner, EndingProc), 7);
    EXPECT_TRUE(IsWindowEnabled(owner));

    SetModalDialogDriver(BoxDriver);
    EXPECT_EQ(MessageBox(owner, "Caf\xe9 closed.", "Notice", MB_OK), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "", "", MB_OK), IDOK);
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Notice: Caf\xe9 closed.", ": "}));
    EXPECT_EQ(WindowCount(), 1);
}

// Every dialog's controls stand inside it, the controls that take input
// do not overlap each other, and every one-line text fits its control
// beside the control's mark.
TEST_F(ControlsTest, LayoutsHoldWithNothingOverlappingOrCutOff) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (int resource : {2003, 5400, 101, 2000, 2001, 2002}) {
        HWND d =
            CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(resource), nullptr, RecordingProc);
        ASSERT_NE(d, nullptr) << resource;
        // The dialog's text font, as it is drawn.
        TEXTMETRIC m{};
        std::vector<DialogControlInfo> controls;
        for (int i = 0; i < DialogControlCount(d); ++i) {
            DialogControlInfo info;
            DialogControlAt(d, i, &info);
            controls.push_back(info);
        }
        HFONT font =
            CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        HGDIOBJ old = SelectObject(dc, font);
        GetTextMetrics(dc, &m);
        for (size_t i = 0; i < controls.size(); ++i) {
            const DialogControlInfo &c = controls[i];
            const std::string where = std::to_string(resource) + "/" + std::to_string(c.id);
            EXPECT_GE(c.rect.left, 0) << where;
            EXPECT_GE(c.rect.top, 0) << where;
            EXPECT_LE(c.rect.right, d->width) << where;
            EXPECT_LE(c.rect.bottom, d->height) << where;
            const bool takes_input = c.kind != DIALOG_GROUPBOX && !IsStaticText(c.kind);
            for (size_t j = i + 1; j < controls.size() && takes_input; ++j) {
                const DialogControlInfo &o = controls[j];
                if (o.kind == DIALOG_GROUPBOX || IsStaticText(o.kind)) continue;
                const bool apart = c.rect.right <= o.rect.left || o.rect.right <= c.rect.left ||
                                   c.rect.bottom <= o.rect.top || o.rect.bottom <= c.rect.top;
                EXPECT_TRUE(apart) << where << " and " << o.id;
            }
            const bool one_line = c.rect.bottom - c.rect.top < 2 * m.tmHeight;
            if (!one_line || c.kind == DIALOG_EDITTEXT || c.kind == DIALOG_GROUPBOX) continue;
            const std::string shown = DialogTextWithoutMnemonic(c.text);
            SIZE size{0, 0};
            GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
            const int mark =
                c.kind == DIALOG_AUTOCHECKBOX || c.kind == DIALOG_AUTORADIOBUTTON ? m.tmHeight : 0;
            EXPECT_LE(size.cx + mark, c.rect.right - c.rect.left) << where << " " << shown;
        }
        DeleteObject(SelectObject(dc, old));
        DestroyWindow(d);
    }
    DeleteDC(dc);
}

TEST_F(ControlsTest, MnemonicsOfTexts) {
    struct Case {
        const char *text, *shown;
        char mnemonic;
    } cases[] = {
        {"&Set Password...", "Set Password...", 's'},
        {"Save && quit", "Save & quit", 0},
        {"&&&Go", "&Go", 'g'},
        {"trailing&", "trailing", 0},
        {"", "", 0},
        {"&1st", "1st", '1'},
        {"&-", "-", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DialogTextWithoutMnemonic(c.text), c.shown) << c.text;
        EXPECT_EQ(DialogMnemonic(c.text), c.mnemonic) << c.text;
    }
}

}  // namespace

namespace {

// Dark pixels in a control's place on the headless form.
int DarkPixels(HWND dialog, int id) {
    PumpMessages();  // the paint
    DialogControlInfo info{};
    for (int i = 0; i < DialogControlCount(dialog); ++i) {
        DialogControlAt(dialog, i, &info);
        if (info.id == id) break;
    }
    HDC dc = GetDC(dialog);
    int dark = 0;
    for (int y = info.rect.top; y < info.rect.bottom; ++y)
        for (int x = info.rect.left; x < info.rect.right; ++x)
            if (GetRValue(GetPixel(dc, x, y)) < 96) ++dark;
    ReleaseDC(dialog, dc);
    return dark;
}

TEST_F(ControlsTest, TheHeadlessFormShowsTheControlsState) {
    HWND d = Main();
    const int unchecked = DarkPixels(d, 108);
    EXPECT_GT(unchecked, 20) << "the box and its label";
    CheckDlgButton(d, 108, BST_CHECKED);
    EXPECT_GT(DarkPixels(d, 108), unchecked) << "the mark";
    const int empty = DarkPixels(d, 1000);
    SetDlgItemText(d, 1000, "888");
    EXPECT_GT(DarkPixels(d, 1000), empty) << "the edit's text";
    const int enabled = DarkPixels(d, 1010);
    EnableWindow(GetDlgItem(d, 1010), FALSE);
    EXPECT_LT(DarkPixels(d, 1010), enabled) << "a disabled button is grey";
}

}  // namespace
