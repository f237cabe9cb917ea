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
#include "resource.h"
#include "user_internal.h"

namespace {

constexpr int kNoSuchDialog = 5499;   // no resource has this id
constexpr int kNoSuchControl = 4242;  // nor has a control of the configuration dialog

// The dialog procedures are plain functions with no place for a context, so what they see is kept
// in globals. The fixture clears this list before each test, and a test that wants the commands of
// one step alone clears it again just before that step.
std::vector<int> g_commands;  // ids of WM_COMMAND, in order (not edit changes)
// The return of TRUE to WM_INITDIALOG leaves the first focus to the dialog manager, which the Tab
// test counts on when it expects IDOK to have it. Commands are recorded but answered with FALSE,
// so this procedure never ends or changes a dialog.
BOOL RecordingProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
    // The notification code is the high word of lparam. EN_CHANGE is left out so that changes to
    // an edit's text do not mix with the commands a test compares.
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(lparam)) != EN_CHANGE)
        g_commands.push_back(wparam);
    return message == WM_INITDIALOG;
}

// Ends on OK or Cancel.
BOOL EndingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
        // The results 7 and 8 differ from IDOK, IDCANCEL and the -1 of a failure, so a test can
        // tell that the value DialogBox returned is the one given here.
        EndDialog(dialog, wparam == IDOK ? 7 : 8);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// Never ends by itself.
BOOL StubbornProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// GetFocus gives a window and the tests compare ids, so each control's window is looked up by its
// id until one matches. The result is 0 when the focus is on none of the dialog's controls.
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
// Title and text are copied before Return is pressed, because Return answers the box. The message
// stands in the control with id 0xFFFF, and the buffer keeps at most 255 characters of it.
bool BoxDriver(HWND box) {
    char text[256];
    GetDlgItemText(box, 0xFFFF, text, sizeof text);
    g_boxes.push_back(box->title + ": " + text);
    DialogKey(box, VK_RETURN, 0);
    return true;
}

// Windows, presenter and modal driver are state of the whole process, so each test begins with a
// reset and ends with one. That is why many tests leave their dialogs open when they finish.
struct ControlsTest : ::testing::Test {
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
        g_commands.clear();
        g_boxes.clear();
    }
    void TearDown() override {
        // The driver would otherwise outlast its test, and the modal test begins with dialogs that
        // nobody is there to answer.
        SetModalDialogDriver(nullptr);
        ResetUser();
    }
    HWND Main() {
        HWND d = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_CONFIGURE), nullptr,
                              RecordingProc);
        // EXPECT_NE is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns an HWND.
        EXPECT_NE(d, nullptr);
        return d;
    }
};

TEST_F(ControlsTest, TabWalksTheTabStopsInTemplateOrderSkippingDisabledOnes) {
    HWND d = Main();
    EXPECT_EQ(FocusedId(d), IDOK) << "the first tab stop has the focus";
    // Set Password stands between Cancel and the password check box in the tab order. With it
    // disabled, the walk below must step from the one straight to the other.
    EnableWindow(GetDlgItem(d, IDC_SET_PASSWORD), FALSE);
    // The list starts with the stop after OK and ends with OK itself, so its sixteen Tabs go round
    // once and also prove that the walk wraps at the end.
    const std::vector<int> order = {IDCANCEL,          IDC_PASSWORD_PROTECTED,
                                    IDC_LATITUDE_DEG,  IDC_LATITUDE_MIN,
                                    IDC_LATITUDE_SEC,  IDC_NORTH,
                                    IDC_SOUTH,         IDC_LONGITUDE_DEG,
                                    IDC_LONGITUDE_MIN, IDC_LONGITUDE_SEC,
                                    IDC_EAST,          IDC_WEST,
                                    IDC_FIND_PLACE,    IDC_DETAILED,
                                    IDC_RELATED,       IDOK};
    std::vector<int> seen;
    for (size_t i = 0; i < order.size(); ++i) {
        DialogKey(d, VK_TAB, 0);
        seen.push_back(FocusedId(d));
    }
    EXPECT_EQ(seen, order);
    // The focus is back on OK, the first stop, so Shift+Tab has to wrap backwards to the last one.
    DialogKey(d, VK_TAB, DIALOG_KEY_SHIFT);
    EXPECT_EQ(FocusedId(d), IDC_RELATED);
    // Enabled again, the control has its old place in the order: one Tab from Cancel reaches it.
    EnableWindow(GetDlgItem(d, IDC_SET_PASSWORD), TRUE);
    SetFocus(GetDlgItem(d, IDCANCEL));
    DialogKey(d, VK_TAB, 0);
    EXPECT_EQ(FocusedId(d), IDC_SET_PASSWORD);
    // A control that is disabled while it has the focus passes it on.
    EnableWindow(GetDlgItem(d, IDC_SET_PASSWORD), FALSE);
    EXPECT_EQ(FocusedId(d), IDC_PASSWORD_PROTECTED);
    // The list has not been cleared since the fixture did so, which makes this cover each focus
    // change of the test.
    EXPECT_TRUE(g_commands.empty()) << "moving the focus commands nothing";
}

TEST_F(ControlsTest, KeysCommandAsTheFocusAndTheTemplateSay) {
    // Each row sets the focus, presses one key and gives both the commands and the state of the
    // check box. The state shows that a mnemonic on a check box works as a click and does not
    // merely move the focus to it.
    struct Case {
        int focus;  // control given the focus first
        UINT key, modifiers;
        std::vector<int> commands;
        int protected_checked;  // state of the check box afterwards
    };
    // clang-format off
    const Case cases[] = {
        {IDC_LATITUDE_DEG,       VK_RETURN, 0,              {IDOK},                   0},  // in an edit: the default button
        {IDC_DETAILED,           VK_RETURN, 0,              {IDC_DETAILED},           0},  // a focused push button
        {IDC_LATITUDE_DEG,       VK_ESCAPE, 0,              {IDCANCEL},               0},
        {IDC_LATITUDE_DEG,       'D',       DIALOG_KEY_ALT, {IDC_DETAILED},           0},  // "&Detailed Configuration"
        {IDC_LATITUDE_DEG,       'P',       DIALOG_KEY_ALT, {IDC_PASSWORD_PROTECTED}, 1},  // "&Password Protected" turns over
        {IDC_LATITUDE_DEG,       'P',       0,              {},                       0},  // typing in an edit
        {IDC_DETAILED,           'P',       0,              {IDC_PASSWORD_PROTECTED}, 1},  // a letter alone away from edits
        {IDC_PASSWORD_PROTECTED, VK_SPACE,  0,              {IDC_PASSWORD_PROTECTED}, 1},
        {IDC_LATITUDE_DEG,       'Q',       DIALOG_KEY_ALT, {},                       0},  // no such mnemonic
    };
    // clang-format on
    for (const Case &c : cases) {
        // Each row has a new dialog, since a row that turns the check box over would leave it
        // checked for the next one, where 0 or 1 is expected from an unchecked start.
        HWND d = Main();
        g_commands.clear();
        // The focus decides what a key means: Return on an edit goes to the default button, but on
        // the Detailed button to that button, and a plain P is text in an edit but a mnemonic
        // elsewhere.
        SetFocus(GetDlgItem(d, c.focus));
        DialogKey(d, c.key, c.modifiers);
        EXPECT_EQ(g_commands, c.commands) << c.focus << " key " << c.key;
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_PASSWORD_PROTECTED),
                  static_cast<UINT>(c.protected_checked))
            << c.key;
        DestroyWindow(d);
    }
    // With no default button, Return gives IDOK.
    HWND detailed =
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_DETAILED), nullptr, RecordingProc);
    g_commands.clear();
    SetFocus(GetDlgItem(detailed, IDC_STAR_LIMIT));
    DialogKey(detailed, VK_RETURN, 0);
    EXPECT_EQ(g_commands, std::vector<int>{IDOK});
}

TEST_F(ControlsTest, RadioGroupsAreSeparateAndMayStartWithNoneSelected) {
    HWND d = Main();
    for (int id : {IDC_NORTH, IDC_SOUTH, IDC_EAST, IDC_WEST})
        EXPECT_EQ(IsDlgButtonChecked(d, id), 0u) << id;
    // The steps run on one dialog and build on each other, so their order matters. South followed
    // by East gives {0, 1, 1, 0}, and North then clears South but leaves East as it was.
    struct Step {
        int click;
        std::vector<int> checked;  // of North, South, East, West
    };
    // clang-format off
    const Step steps[] = {
        {IDC_SOUTH, {0, 1, 0, 0}},
        {IDC_EAST,  {0, 1, 1, 0}},
        {IDC_NORTH, {1, 0, 1, 0}},
        {IDC_NORTH, {1, 0, 1, 0}},  // selecting the selected one keeps it
        {IDC_WEST,  {1, 0, 0, 1}},
    };
    // clang-format on
    for (const Step &s : steps) {
        DialogClick(d, s.click);
        std::vector<int> got;
        for (int id : {IDC_NORTH, IDC_SOUTH, IDC_EAST, IDC_WEST})
            got.push_back(static_cast<int>(IsDlgButtonChecked(d, id)));
        EXPECT_EQ(got, s.checked) << s.click;
    }
    // Arrows move within the group and select.
    SetFocus(GetDlgItem(d, IDC_WEST));
    // The steps ended with North and West checked. Up from West goes to East, the button before it
    // in the group, and checks it.
    DialogKey(d, VK_UP, 0);
    EXPECT_EQ(FocusedId(d), IDC_EAST);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_EAST), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_NORTH), 1u) << "the other group keeps its choice";
    // CheckRadioButton sets one and clears the rest of the range.
    CheckRadioButton(d, IDC_NORTH, IDC_SOUTH, IDC_SOUTH);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_NORTH), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_SOUTH), 1u);
    // Clicking a disabled control does nothing.
    g_commands.clear();
    // This box has not been checked in this dialog, so a state of 0 after the click means that the
    // click changed nothing.
    EnableWindow(GetDlgItem(d, IDC_PASSWORD_PROTECTED), FALSE);
    DialogClick(d, IDC_PASSWORD_PROTECTED);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_PASSWORD_PROTECTED), 0u);
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(ControlsTest, NumbersFromEdits) {
    // The whole text has to be a number, though blanks around it are allowed: "12x" fails as "abc"
    // does. A failure gives 0, so only the flag tells it from a real zero. A signed -5 comes back
    // as the bit pattern 0xFFFFFFFB, and a number too large is held at 0xFFFFFFFF and still counts
    // as translated.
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
        SetDlgItemText(d, IDC_LATITUDE_DEG, c.text);
        // The value 2 is neither TRUE nor FALSE, so a call that left the flag unset would fail the
        // comparison below.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(d, IDC_LATITUDE_DEG, &translated, c.is_signed), c.want) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // The pointer to the flag may be null, as here, when the caller does not need it.
    EXPECT_EQ(GetDlgItemInt(d, kNoSuchControl, nullptr, FALSE), 0u) << "no such control";
    // Typing goes to the focused edit only.
    SetFocus(GetDlgItem(d, IDC_LATITUDE_MIN));
    // The edit holds "4" before the typing, so "42" also shows that typed characters are added at
    // the end of the text.
    SetDlgItemText(d, IDC_LATITUDE_MIN, "4");
    DialogType(d, "2");
    char text[8];
    GetDlgItemText(d, IDC_LATITUDE_MIN, text, sizeof text);
    EXPECT_STREQ(text, "42");
    SetFocus(GetDlgItem(d, IDC_PASSWORD_PROTECTED));
    DialogType(d, "9");
    GetDlgItemText(d, IDC_LATITUDE_MIN, text, sizeof text);
    EXPECT_STREQ(text, "42");
}

TEST_F(ControlsTest, ModalDialogsAndMessageBoxes) {
    // Without anyone to answer, a modal dialog is sent Escape.
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_DETAILED), nullptr, EndingProc),
              8);
    // This procedure ignores the Escape it is sent. DialogBox then gives up with -1 instead of
    // waiting for an answer that will not come.
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_DETAILED), nullptr, StubbornProc),
              -1);
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(kNoSuchDialog), nullptr, EndingProc),
              -1)
        << "no such dialog";
    // A null procedure is refused with the same -1, although this template exists, so the caller
    // cannot tell the causes of a failure apart by the result.
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_DETAILED), nullptr, nullptr), -1);
    EXPECT_EQ(WindowCount(), 0) << "modal dialogs are gone when they return";

    // A modal dialog owned by another disables it meanwhile.
    HWND owner = Main();
    // The driver runs while DialogBox has not yet returned, which is the only time the owner can
    // be seen disabled. Its click on OK makes EndingProc end the dialog with 7.
    SetModalDialogDriver([](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(dialog->owner));
        DialogClick(dialog, IDOK);
        return true;
    });
    EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_DETAILED), owner, EndingProc), 7);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // BoxDriver takes the place of the driver above, which expects an owner, while the second
    // message box below has none.
    SetModalDialogDriver(BoxDriver);
    EXPECT_EQ(MessageBox(owner, "Caf\xe9 closed.", "Notice", MB_OK), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "", "", MB_OK), IDOK);
    // The byte 0xE9 comes back as it was given. An empty title and an empty text still leave an
    // entry, of the separator alone.
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Notice: Caf\xe9 closed.", ": "}));
    // The one window left is the owner, so both message boxes are gone.
    EXPECT_EQ(WindowCount(), 1);
}

// Every dialog's controls stand inside it, the controls that take input
// do not overlap each other, and every one-line text fits its control
// beside the control's mark.
TEST_F(ControlsTest, LayoutsHoldWithNothingOverlappingOrCutOff) {
    HDC dc = CreateCompatibleDC(nullptr);
    const int dialogs[] = {IDD_CONFIGURE,       IDD_DETAILED,        IDD_RELATED,
                           IDD_CHANGE_PASSWORD, IDD_PASSWORD_PROMPT, IDD_WRONG_PASSWORD};
    for (int resource : dialogs) {
        HWND d =
            CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(resource), nullptr, RecordingProc);
        // An assertion that ends the test is needed here, because the checks below read the
        // dialog's fields.
        ASSERT_NE(d, nullptr) << resource;
        // The dialog's text font, as it is drawn.
        TEXTMETRIC m{};
        // The controls are gathered first so that each can be compared with those after it by
        // index.
        std::vector<DialogControlInfo> controls;
        for (int i = 0; i < DialogControlCount(d); ++i) {
            DialogControlInfo info;
            DialogControlAt(d, i, &info);
            controls.push_back(info);
        }
        // A negative height asks for the size of the letters without the leading: 8 points at 96
        // dots an inch are 8 * 96 / 72, rounded to 11 pixels.
        HFONT font =
            CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        HGDIOBJ old = SelectObject(dc, font);
        GetTextMetrics(dc, &m);
        for (size_t i = 0; i < controls.size(); ++i) {
            const DialogControlInfo &c = controls[i];
            const std::string where = std::to_string(resource) + "/" + std::to_string(c.id);
            // The rectangles are relative to the dialog's own corner, so its limits are 0 and its
            // width and height, wherever the dialog stands on the screen.
            EXPECT_GE(c.rect.left, 0) << where;
            EXPECT_GE(c.rect.top, 0) << where;
            EXPECT_LE(c.rect.right, d->width) << where;
            EXPECT_LE(c.rect.bottom, d->height) << where;
            const bool takes_input = c.kind != DIALOG_GROUPBOX && !IsStaticText(c.kind);
            // Starting at i + 1 compares each pair once. Group boxes and static texts skip the
            // loop, since a group box is meant to surround other controls.
            for (size_t j = i + 1; j < controls.size() && takes_input; ++j) {
                const DialogControlInfo &o = controls[j];
                if (o.kind == DIALOG_GROUPBOX || IsStaticText(o.kind)) continue;
                // Two rectangles are apart when one ends before the other begins, in either
                // direction. Edges that touch are allowed: a right edge of 40 beside a left edge
                // of 40 passes.
                const bool apart = c.rect.right <= o.rect.left || o.rect.right <= c.rect.left ||
                                   c.rect.bottom <= o.rect.top || o.rect.bottom <= c.rect.top;
                EXPECT_TRUE(apart) << where << " and " << o.id;
            }
            // A control with room for two lines may wrap its text, so its width alone proves
            // nothing. With a 13-pixel cell, a height of 25 counts as one line and 26 does not.
            const bool one_line = c.rect.bottom - c.rect.top < 2 * m.tmHeight;
            if (!one_line || c.kind == DIALOG_EDITTEXT || c.kind == DIALOG_GROUPBOX) continue;
            // The ampersand that marks a mnemonic is not drawn, so it must not be measured:
            // "&Password Protected" counts as "Password Protected".
            const std::string shown = DialogTextWithoutMnemonic(c.text);
            SIZE size{0, 0};
            GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
            // The box or circle takes room beside the label, reckoned here as a square of the
            // font's height.
            const int mark =
                c.kind == DIALOG_AUTOCHECKBOX || c.kind == DIALOG_AUTORADIOBUTTON ? m.tmHeight : 0;
            EXPECT_LE(size.cx + mark, c.rect.right - c.rect.left) << where << " " << shown;
        }
        // Selecting the old font back returns the one made above, which can then be deleted. A
        // font must not be deleted while it is selected into a DC.
        DeleteObject(SelectObject(dc, old));
        DestroyWindow(d);
    }
    DeleteDC(dc);
}

TEST_F(ControlsTest, MnemonicsOfTexts) {
    // Mnemonics are given in lower case, and 0 means none. In "&&&Go" the first two signs make one
    // literal ampersand and the third marks the G. Letters and digits can be marked; before a
    // hyphen the sign is dropped and marks nothing.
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
    // The loop leaves info on the control that matched. With an id the dialog lacks it would stay
    // on the last control, so callers have to pass one that exists.
    for (int i = 0; i < DialogControlCount(dialog); ++i) {
        DialogControlAt(dialog, i, &info);
        if (info.id == id) break;
    }
    HDC dc = GetDC(dialog);
    int dark = 0;
    // Only the red part is tested. Black text, at 0, counts as dark, and a light grey of 192 does
    // not.
    for (int y = info.rect.top; y < info.rect.bottom; ++y)
        for (int x = info.rect.left; x < info.rect.right; ++x)
            if (GetRValue(GetPixel(dc, x, y)) < 96) ++dark;
    ReleaseDC(dialog, dc);
    return dark;
}

TEST_F(ControlsTest, TheHeadlessFormShowsTheControlsState) {
    HWND d = Main();
    // Counts from the same control before and after a change are compared, so the test does not
    // depend on the exact shapes of the letters or the mark.
    const int unchecked = DarkPixels(d, IDC_PASSWORD_PROTECTED);
    EXPECT_GT(unchecked, 20) << "the box and its label";
    CheckDlgButton(d, IDC_PASSWORD_PROTECTED, BST_CHECKED);
    EXPECT_GT(DarkPixels(d, IDC_PASSWORD_PROTECTED), unchecked) << "the mark";
    const int empty = DarkPixels(d, IDC_LATITUDE_DEG);
    SetDlgItemText(d, IDC_LATITUDE_DEG, "888");
    EXPECT_GT(DarkPixels(d, IDC_LATITUDE_DEG), empty) << "the edit's text";
    const int enabled = DarkPixels(d, IDC_DETAILED);
    EnableWindow(GetDlgItem(d, IDC_DETAILED), FALSE);
    EXPECT_LT(DarkPixels(d, IDC_DETAILED), enabled) << "a disabled button is grey";
}

// Commands with their notification: "id" for a click, "id:1" for
// LBN_SELCHANGE, "id:2" for LBN_DBLCLK.
std::vector<std::string> g_notes;
// A code of 0 adds no suffix, so Return on the dialog's OK button is recorded as its bare id.
// EN_CHANGE is left out, as in RecordingProc.
BOOL NotingProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
        const unsigned code = HIWORD(static_cast<DWORD>(lparam));
        if (code != EN_CHANGE)
            g_notes.push_back(std::to_string(wparam) +
                              (code != 0 ? ":" + std::to_string(code) : ""));
    }
    return message == WM_INITDIALOG;
}

TEST_F(ControlsTest, AListBoxHoldsTextsAndSaysWhatTheUserSelects) {
    // The fixture does not clear this list, so the test has to.
    g_notes.clear();
    HWND d =
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_FIND_PLACE), nullptr, NotingProc);
    ASSERT_NE(d, nullptr);
    HWND list = GetDlgItem(d, IDC_FIND_MATCHES);
    EXPECT_EQ(ListBox_GetCount(list), 0);
    EXPECT_EQ(ListBox_GetCurSel(list), LB_ERR);
    // AddString returns the place of the new item. Maine comes after Oregon here, so the items
    // stay in the order they were added and are not sorted.
    EXPECT_EQ(ListBox_AddString(list, "Portland, Oregon, US"), 0);
    EXPECT_EQ(ListBox_AddString(list, "Portland, Maine, US"), 1);
    EXPECT_EQ(ListBox_AddString(list, "Portland, Texas, US"), 2);
    EXPECT_EQ(ListBox_GetCount(list), 3);
    char text[64];
    EXPECT_EQ(ListBox_GetText(list, 1, text, sizeof text), 19);
    EXPECT_STREQ(text, "Portland, Maine, US");
    // Nine bytes hold eight characters and the terminator, which is just "Portland". The result is
    // still the full 19, so a caller can notice that the text was cut.
    EXPECT_EQ(ListBox_GetText(list, 1, text, 9), 19) << "cut to fit, its length all the same";
    EXPECT_STREQ(text, "Portland");
    // Three items have the places 0 to 2, so 3 is the first one refused. The buffer is emptied,
    // and no text from the call before remains in it.
    EXPECT_EQ(ListBox_GetText(list, 3, text, sizeof text), LB_ERR);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ListBox_SetCurSel(list, 0), 0);
    EXPECT_EQ(ListBox_GetCurSel(list), 0);
    EXPECT_EQ(ListBox_SetCurSel(list, 7), LB_ERR) << "no such item: none selected";
    EXPECT_EQ(ListBox_GetCurSel(list), LB_ERR);
    EXPECT_TRUE(g_notes.empty()) << "the program's own calls notify nothing";

    // The user: a click selects, a double click chooses; the arrows move
    // the selection and stop at the ends; Return is the default button's.
    DialogSelectItem(d, IDC_FIND_MATCHES, 1, false);
    // Item 1 is already selected by the click before, so the double click adds only its own note,
    // ":2".
    DialogSelectItem(d, IDC_FIND_MATCHES, 1, true);
    DialogKey(d, VK_DOWN, 0);
    DialogKey(d, VK_DOWN, 0);
    DialogKey(d, VK_UP, 0);
    DialogKey(d, VK_RETURN, 0);
    const std::string id = std::to_string(IDC_FIND_MATCHES);
    // Six actions give five notes: the click, the double click, Down to item 2, Up to item 1 and
    // Return. The second Down is at the last item already, moves nothing and so says nothing.
    const std::vector<std::string> want = {id + ":1", id + ":2", id + ":1", id + ":1",
                                           std::to_string(IDOK)};
    EXPECT_EQ(g_notes, want);
    EXPECT_EQ(ListBox_GetCurSel(list), 1);
    DialogControlInfo info;
    for (int i = 0; i < DialogControlCount(d); ++i)
        if (DialogControlAt(d, i, &info) && info.id == IDC_FIND_MATCHES) break;
    EXPECT_EQ(info.items.size(), 3u);
    EXPECT_EQ(info.selection, 1);

    // Emptied, nothing is selected, and the arrows do nothing.
    ListBox_ResetContent(list);
    EXPECT_EQ(ListBox_GetCount(list), 0);
    EXPECT_EQ(ListBox_GetCurSel(list), LB_ERR);
    g_notes.clear();
    DialogKey(d, VK_DOWN, 0);
    EXPECT_TRUE(g_notes.empty());
    // Other controls are no list.
    EXPECT_EQ(ListBox_AddString(GetDlgItem(d, IDC_FIND_NAME), "x"), LB_ERR);
    EXPECT_EQ(ListBox_GetCount(GetDlgItem(d, IDC_FIND_NAME)), 0);
    EXPECT_EQ(ListBox_AddString(nullptr, "x"), LB_ERR);
    DestroyWindow(d);
}

TEST_F(ControlsTest, TheHeadlessListShowsItsItemsAndTheSelectedOne) {
    HWND d =
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_FIND_PLACE), nullptr, StubbornProc);
    ASSERT_NE(d, nullptr);
    HWND list = GetDlgItem(d, IDC_FIND_MATCHES);
    const int empty = DarkPixels(d, IDC_FIND_MATCHES);
    ListBox_AddString(list, "Sydney, New South Wales, AU");
    ListBox_AddString(list, "Sydney, Nova Scotia, CA");
    const int texts = DarkPixels(d, IDC_FIND_MATCHES);
    EXPECT_GT(texts, empty) << "the items' texts";
    ListBox_SetCurSel(list, 1);
    // The margin of 200 pixels asks for more than a few changed letters.
    EXPECT_GT(DarkPixels(d, IDC_FIND_MATCHES), texts + 200) << "the selected row's band";
    DestroyWindow(d);
}

}  // namespace
