// Dialog templates and modeless dialogs on the headless presenter: the text
// form read or refused, the notice made from resource 7200 with its texts,
// its procedure called, its texts drawn, its input passed to the owner.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "gdi.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "resource.h"
#include "user_internal.h"
#include "windows1252.h"

namespace {

// Tests the dialog code at two levels: templates parsed, converted and wrapped on their own, and
// live dialogs made with CreateDialog on the headless presenter. The live tests share a fixture
// that resets the window system before and after them, and global vectors in which the window and
// dialog procedures note what they receive. A live test makes an owner, then a dialog, queues
// input, pumps messages, and compares the notes, texts or pixels with what it wants. Queued input
// must be pumped before its effect is checked.
constexpr int kNoSuchDialog = 7299;  // no resource has this id

TEST(DialogTemplate, ReadsTheTextForm) {
    DialogTemplate t;
    std::string error;
    // The sample mixes LF and CRLF endings, indented lines, a blank line and a last line without a
    // newline. The lone quote in the second comment must not open a text, or the DIALOG line after
    // it would be lost.
    ASSERT_TRUE(
        ParseDialogTemplate("# comment\n"
                            "  # a comment with \"Find Place...\" in an odd quote: \"\n"
                            "DIALOG 34 32 196 233\r\n"
                            "STYLE POPUP CAPTION SYSMENU MODALFRAME\n"
                            "FONT 8 \"Helv\"\n"
                            "CAPTION \"Zenara \"\"Screen\"\" Saver\"\n"
                            "\n"
                            "  DEFPUSHBUTTON 1 50 212 40 14 \"OK\" GROUP TABSTOP\n"
                            "EDITTEXT 1000 25 57 20 13 BORDER TABSTOP AUTOHSCROLL\n"
                            "LISTBOX 5503 8 38 208 80 BORDER TABSTOP\n"
                            "GROUPBOX -1 6 149 179 30 \"Password Options\"\n"
                            "LTEXT -1 47 59 14 8 \"D\xc3\xa9g\"",
                            &t, &error))
        << error;
    EXPECT_EQ(t.x, 34);
    EXPECT_EQ(t.height, 233);
    EXPECT_EQ(t.style, DIALOG_STYLE_POPUP | DIALOG_STYLE_CAPTION | DIALOG_STYLE_SYSMENU |
                           DIALOG_STYLE_MODALFRAME);
    EXPECT_EQ(t.font_points, 8);
    EXPECT_EQ(t.font_face, "Helv");
    // Inside a quoted text two quotes stand for one, so the text goes on after Screen instead of
    // ending there.
    EXPECT_EQ(t.caption, "Zenara \"Screen\" Saver");
    ASSERT_EQ(t.controls.size(), 5u);
    EXPECT_EQ(t.controls[0].kind, DIALOG_DEFPUSHBUTTON);
    EXPECT_EQ(t.controls[0].flags, DIALOG_FLAG_GROUP | DIALOG_FLAG_TABSTOP);
    EXPECT_EQ(t.controls[1].kind, DIALOG_EDITTEXT);
    EXPECT_EQ(t.controls[1].id, 1000);
    // EDITTEXT and LISTBOX lines carry no quoted text: their flags follow the height directly, and
    // the text stays empty.
    EXPECT_EQ(t.controls[1].text, "");
    EXPECT_EQ(t.controls[2].kind, DIALOG_LISTBOX);
    EXPECT_EQ(t.controls[2].flags, DIALOG_FLAG_BORDER | DIALOG_FLAG_TABSTOP);
    // The group box and the static text both have id -1, so ids need not be unique and the
    // controls are checked by their order in the template.
    EXPECT_EQ(t.controls[3].id, -1);
    EXPECT_EQ(t.controls[4].text, "D\xc3\xa9g");
    // The parser keeps the text as UTF-8, where the accented letter is the two bytes C3 A9. The
    // conversion is a separate step that makes the one byte E9 of it.
    EXPECT_EQ(DialogTextToWindows1252(t.controls[4].text), "D\xe9g");
}

TEST(DialogTemplate, RefusesBrokenLinesNamingThem) {
    // Line numbers in the messages count from 1, and a missing DIALOG line has none to name.
    // Quoting matters: a quoted DIALOG is a text and not a keyword, and a second quoted text is
    // read where a flag belongs. Numbers must be whole and in range, so 1x, a height of -4 and a
    // height of 99999 are refused.
    struct Case {
        const char *text, *error;
    } cases[] = {
        {"", "no DIALOG line"},
        {"LTEXT 1 0 0 1 1 \"x\"", "no DIALOG line"},
        {"DIALOG 1 2 3", "line 1: expected DIALOG x y width height"},
        {"DIALOG 1 2 3 -4", "line 1: expected DIALOG x y width height"},
        {"DIALOG 0 0 9 9\nLTEXT 1 0 0 99999 1", "line 2: expected LTEXT id x y width height"},
        {"DIALOG 0 0 9 9\nLTEXT 1 0 0 1 1 \"open", "line 2: a text has no closing quote"},
        {"DIALOG 0 0 9 9\nBUTTON 1 0 0 1 1", "line 2: unknown word BUTTON"},
        {"DIALOG 0 0 9 9\nLTEXT 1 0 0 1 1 \"a\" SHINY", "line 2: unknown flag SHINY"},
        {"DIALOG 0 0 9 9\nLTEXT 1 0 0 1 1 \"a\" \"b\"", "line 2: unknown flag b"},
        {"DIALOG 0 0 9 9\nSTYLE ROUND", "line 2: unknown style ROUND"},
        {"DIALOG 0 0 9 9\nFONT 0 \"x\"", "line 2: expected FONT points \"face\""},
        {"DIALOG 0 0 9 9\nFONT 8 x", "line 2: expected FONT points \"face\""},
        {"DIALOG 0 0 9 9\nCAPTION", "line 2: expected CAPTION \"text\""},
        {"\"DIALOG\" 0 0 9 9", "line 1: a line starts with a text"},
        {"DIALOG 0 0 9 9\nLTEXT 1x 0 0 1 1", "line 2: expected LTEXT id x y width height"},
    };
    for (const Case &c : cases) {
        // Template and error are new for each case, so a message left by the case before cannot
        // satisfy this one.
        DialogTemplate t;
        std::string error;
        EXPECT_FALSE(ParseDialogTemplate(c.text, &t, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(DialogTemplate, AnyBytesAreReadOrRefusedWithoutHarm) {
    const char *pieces[] = {"DIALOG", "LTEXT",    "1",    "-1",    "32767", "\"",
                            "\"\"",   "\"text\"", " ",    "\n",    "\r",    "#",
                            "STYLE",  "POPUP",    "FONT", "99999", "\xff"};
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(7200);
    int read = 0;
    for (int round = 0; round < 5000; ++round) {
        // Even rounds begin with a valid DIALOG line, so that the random pieces reach the parsing
        // of later lines. Odd rounds begin with nothing and mostly try the missing or broken
        // header.
        std::string bytes = round % 2 == 0 ? "DIALOG 1 2 3 4\n" : "";
        for (int n = static_cast<int>(random() % 30); n > 0; --n) {
            // About one piece in ten is a single byte of any value, zero included, which the
            // std::string carries like any other.
            if (random() % 10 == 0)
                bytes += static_cast<char>(random());
            else
                bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            bytes += random() % 3 == 0 ? "\n" : " ";
        }
        DialogTemplate t;
        std::string error;
        if (ParseDialogTemplate(bytes, &t, &error)) {
            ++read;
            for (const DialogControlTemplate &c : t.controls) {
                // A template that was accepted must hold numbers within bounds, however odd the
                // bytes it was read from.
                EXPECT_GE(c.width, 0);
                EXPECT_LE(c.x, 32767);
            }
        } else {
            EXPECT_FALSE(error.empty());
        }
        // The result is dropped: the conversion has only to come back from bytes that may be
        // invalid UTF-8.
        DialogTextToWindows1252(bytes);
    }
    // Without at least one accepted template the range checks above would never run and the test
    // would pass emptily.
    EXPECT_GT(read, 0);
}

TEST(DialogTemplate, Windows1252OfUtf8) {
    struct Case {
        const char *utf8, *want;
    } cases[] = {
        {"plain", "plain"},
        {"B\xc3\xb6otes", "B\xf6otes"},
        {"\xe2\x82\xac", "\x80"},  // the euro sign, byte 0x80
        {"\xc2\x85", "?"},         // a C1 control
        {"\xc3", "?"},             // cut short
        {"\x80x", "?x"},           // a stray continuation byte
        {"\xf0\x9f\x8c\x9f!", "?!"},
    };
    // One question mark stands for a whole character, not for each of its bytes: the four bytes F0
    // 9F 8C 9F give a single mark before the exclamation mark.
    for (const Case &c : cases) EXPECT_EQ(DialogTextToWindows1252(c.utf8), c.want) << c.utf8;
}

TEST(DialogTemplate, TextsWrapAtWordsAndNeverHang) {
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE one{0, 0};
    // The word is measured in the font the wrapping will use, so the cases hold for any font: one
    // pixel more than its width just fits it, one pixel less forces a cut inside it.
    GetTextExtentPoint(dc, "Specify", 7, &one);
    struct Case {
        const char *text;
        int width;
        std::vector<std::string> want;
    } cases[] = {
        {"Specify the time zone", 10000, {"Specify the time zone"}},
        {"Specify  the", one.cx + 1, {"Specify", "the"}},
        {"Specify", one.cx - 1, {"Specif", "y"}},
        {"abc", 0, {"a", "b", "c"}},
        {"", 100, {}},
        {"   ", 100, {}},
    };
    // Blanks at a line break are dropped, and a text of nothing but blanks gives no lines. At
    // width 0 each line still takes one character; a line that took none would never get to the
    // end of the text.
    for (const Case &c : cases) EXPECT_EQ(DialogWrapText(dc, c.text, c.width), c.want) << c.text;
    // Two blanks stay as they are when no break falls on them, unlike those in "Specify  the"
    // above.
    EXPECT_EQ(DialogWrapText(dc, "two.  Blanks", 10000), std::vector<std::string>{"two.  Blanks"});
    // A translated text without blanks is cut between its characters,
    // never inside one.
    const std::string wide = Utf8ToProgramText("取消A");
    EXPECT_EQ(DialogWrapText(dc, wide, 0),
              (std::vector<std::string>{Utf8ToProgramText("取"), Utf8ToProgramText("消"), "A"}));
    DeleteDC(dc);
}

// A procedure that records what it was sent.
std::vector<UINT> g_sent;
// TRUE for WM_INITDIALOG leaves the first focus to the dialog code; FALSE for the rest says that
// the message was not handled here.
BOOL RecordingProc(HWND, UINT message, WPARAM, LPARAM) {
    g_sent.push_back(message);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::vector<UINT> g_owner_got;
LRESULT OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Noting just the range from the first key message to the last mouse message keeps creation,
    // painting and destruction out of the list, which can then be compared exactly.
    if (message >= WM_KEYFIRST && message <= WM_MOUSELAST) g_owner_got.push_back(message);
    return DefWindowProc(window, message, wparam, lparam);
}

struct DialogFixture : ::testing::Test {
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
        // The lists are cleared after the reset, so whatever is sent while old windows go away
        // does not count for the new test.
        g_sent.clear();
        g_owner_got.clear();
    }
    void TearDown() override { ResetUser(); }
};

TEST_F(DialogFixture, TheNoticeHasItsTextsAndLayout) {
    HWND owner = CreateWindow("owner", "", WS_POPUP, 100, 50, 800, 600, nullptr, OwnerProc);
    ASSERT_NE(owner, nullptr);
    HWND notice = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_TIME_ZONE_NOTICE), owner,
                               RecordingProc);
    ASSERT_NE(notice, nullptr);
    // No message has been pumped yet: WM_INITDIALOG has to arrive during CreateDialog itself, and
    // exactly once.
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0], static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(notice->owner, owner);
    EXPECT_EQ(notice->style & WS_POPUP, WS_POPUP);
    EXPECT_EQ(notice->style & WS_CAPTION, 0u) << "no caption";

    struct Text {
        int id;
        const char *text;
    } texts[] = {
        {IDC_ZONE_MISSING,
         "No time zone is set (no TZ variable, no /etc/localtime).  Zenara Screen Saver is "
         "assuming you're in the North American Pacific time zone."},
        {IDC_ZONE_HOW_TO_SET, "Set the time zone in the environment, for example:"},
        {IDC_ZONE_EXAMPLE, "TZ=America/Los_Angeles"},
        {IDC_ZONE_FORMS, "TZ is one of:"},
        {IDC_ZONE_AREA_FORM, "Area/City"},
        {IDC_ZONE_AREA_TEXT, "A zone of the time zone database"},
        {IDC_ZONE_RULE_FORM, "tzn[+|-]hh[dzn]"},
        {IDC_ZONE_RULE_TEXT, "Zone name, hours west of UT, daylight zone name"},
        {IDC_ZONE_UNSET_FORM, "unset"},
        {IDC_ZONE_UNSET_TEXT, "The system's zone, /etc/localtime"},
        {IDC_ZONE_EXAMPLES,
         "For example, in North America: America/New_York or EST5EDT (Eastern), "
         "America/Chicago or CST6CDT (Central), America/Denver or MST7MDT (Mountain), "
         "America/Los_Angeles or PST8PDT (Pacific)."},
    };
    // The buffer must hold the longest text below and its terminator, or the returned length would
    // fall short of strlen.
    char buffer[256];
    for (const Text &t : texts) {
        EXPECT_EQ(GetDlgItemText(notice, t.id, buffer, sizeof buffer),
                  static_cast<int>(std::strlen(t.text)));
        EXPECT_STREQ(buffer, t.text) << t.id;
    }
    // This counts on the id after IDC_ZONE_EXAMPLES being free in the template; a control added
    // under that id breaks the check.
    EXPECT_EQ(GetDlgItemText(notice, IDC_ZONE_EXAMPLES + 1, buffer, sizeof buffer), 0)
        << "no such text";
    // The size includes the terminator, so 10 bytes leave room for the 9 characters "No time z".
    EXPECT_EQ(GetDlgItemText(notice, IDC_ZONE_MISSING, buffer, 10), 9);
    EXPECT_STREQ(buffer, "No time z");

    // 256 x 120 dialog units at (90, 31) from the owner's corner, in the
    // 8-point font's units: a quarter of its mean letter width across (the
    // font here is a little wider than the original's), an eighth of its
    // 13-pixel cell down.
    const TEXTMETRIC m = [] {
        HDC dc = CreateCompatibleDC(nullptr);
        // A negative height asks for the character height without internal leading: 8 points at 96
        // dots an inch are 8 * 96 / 72 = 10.67, rounded to 11 pixels.
        HFONT font =
            CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        // The inner call puts the old font back and returns the new one, which is then no longer
        // selected when it is deleted.
        DeleteObject(SelectObject(dc, old));
        DeleteDC(dc);
        return metrics;
    }();
    // Adding 4 before dividing by 8 rounds to the nearest pixel. With a 13-pixel cell the height
    // is 1564 / 8 = 195, and the 31 units of the next check are 407 / 8 = 50, which puts the top
    // at 50 + 50 = 100.
    EXPECT_EQ(notice->height, (120 * m.tmHeight + 4) / 8);
    EXPECT_EQ(notice->y, 50 + (31 * m.tmHeight + 4) / 8);
    EXPECT_NEAR(notice->width, 256 * 1.5, 256 * 0.5) << "between 1 and 2 pixels a unit";
    // The horizontal unit is taken from the width found, so no letter width is needed: at a width
    // of 384 pixels the offset would be (90 * 384 + 128) / 256 = 135.
    EXPECT_EQ(notice->x - 100, (90 * notice->width + 128) / 256) << "the same unit";

    // The headless form: face colour, dark text where 7201 stands.
    PumpMessages();
    HDC dc = GetDC(notice);
    int dark = 0, face = 0;
    // The top quarter is enough to find the first text. Blended pixels at the edges of letters can
    // fall between the two tests and count as neither face nor dark.
    for (int y = 0; y < notice->height / 4; ++y)
        for (int x = 0; x < notice->width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (c == RGB(192, 192, 192)) ++face;
            if (GetRValue(c) < 96) ++dark;
        }
    const COLORREF corner = GetPixel(dc, notice->width - 2, notice->height - 2);
    ReleaseDC(notice, dc);
    EXPECT_GT(dark, 200) << "the first text is drawn";
    EXPECT_GT(face, dark);
    EXPECT_EQ(corner, RGB(192, 192, 192));

    // Input on a notice of nothing but texts goes to its owner.
    QueueInputMessage(notice, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    QueueInputMessage(notice, WM_KEYDOWN, 38, 0);
    PumpMessages();
    // The list has not been cleared since SetUp, so this also shows that no other message in the
    // noted range reached the owner earlier.
    EXPECT_EQ(g_owner_got, (std::vector<UINT>{WM_MOUSEMOVE, WM_KEYDOWN}));

    // Taken just before the notice goes: destroying it must leave the number of live GDI objects
    // as it was.
    const int objects = GdiLiveObjectCount();
    g_sent.clear();
    EXPECT_TRUE(DestroyWindow(notice));
    EXPECT_FALSE(IsWindow(notice));
    EXPECT_EQ(g_sent, std::vector<UINT>{WM_DESTROY});
    EXPECT_EQ(GdiLiveObjectCount(), objects);
    EXPECT_TRUE(IsWindow(owner));
}

TEST_F(DialogFixture, OwnedNoticeGoesWithItsOwnerAndMissingTemplatesMakeNothing) {
    HWND owner = CreateWindow("owner", "", WS_POPUP, 0, 0, 640, 480, nullptr, OwnerProc);
    HWND notice = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_TIME_ZONE_NOTICE), owner,
                               RecordingProc);
    ASSERT_NE(notice, nullptr);
    g_sent.clear();
    // Only the owner is destroyed here; the notice must go with it, and its procedure must still
    // be told, once.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(notice));
    EXPECT_EQ(g_sent, std::vector<UINT>{WM_DESTROY});

    // Counted with both windows gone. The two refused calls below, one for an unknown id and one
    // for a null procedure, must not leave a half-made window behind.
    const int windows = WindowCount();
    EXPECT_EQ(
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(kNoSuchDialog), nullptr, RecordingProc),
        nullptr)
        << "no such dialog";
    EXPECT_EQ(
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_TIME_ZONE_NOTICE), nullptr, nullptr),
        nullptr);
    EXPECT_EQ(WindowCount(), windows);
    // Without an owner the notice stands on its own, at its own position.
    notice = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_TIME_ZONE_NOTICE), nullptr,
                          RecordingProc);
    ASSERT_NE(notice, nullptr);
    // The template's x of 90 units, at between 1 and 2 pixels a unit, comes to at most 180 pixels.
    EXPECT_LT(notice->x, 200);
    DestroyWindow(notice);
}

}  // namespace

namespace {

// A dialog drawn inside its owner, of an edit and a button, under a test name.
constexpr const char *kInsideDialog = "INSIDE";
constexpr int kInsideEdit = 10;
constexpr int kInsideButton = 11;
// The ids 10 and 11 in this text must stay equal to kInsideEdit and kInsideButton, by which the
// test finds the controls.
constexpr char kInsideTemplate[] =
    "DIALOG 0 0 120 40\n"
    "STYLE POPUP CENTER CHILD\n"
    "FONT 8 \"MS Sans Serif\"\n"
    "EDITTEXT 10 4 4 80 12 BORDER TABSTOP\n"
    "DEFPUSHBUTTON 11 4 20 40 14 \"OK\" TABSTOP\n";

std::vector<int> g_commands;
BOOL InsideProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
    // The high word of lparam holds the notification code. Leaving out EN_CHANGE keeps the edit's
    // reports of typed text from mixing with the button's command.
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(lparam)) != EN_CHANGE)
        g_commands.push_back(wparam);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

LRESULT PlainOwner(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(DialogFixture, ADialogInsideItsOwnerTakesTheKeysAndCharactersItIsSent) {
    // The size leaves out the literal's terminating zero, so the resource is the template text
    // alone.
    KernelReplaceResource(RT_DIALOG_NAME, kInsideDialog, kInsideTemplate,
                          sizeof kInsideTemplate - 1);
    HWND owner = CreateWindow("Owner", "Owner", WS_POPUP, 0, 0, 640, 480, nullptr, PlainOwner);
    HWND dialog = CreateDialog(GetProgramInstance(), kInsideDialog, owner, InsideProc);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->style & WS_CHILD);
    // The fixture does not clear this list, so the test does it before sending any input.
    g_commands.clear();
    // Input is addressed to the dialog, which passes it to the control with the focus, at first
    // the edit. Pumping after each message lets it take full effect before the next is queued.
    auto send = [&](UINT message, WPARAM wparam) {
        QueueInputMessage(dialog, message, wparam, 0);
        PumpMessages();
    };
    // Characters in the program's code page: one it has no byte for is
    // left out, control characters too; Back takes one away.
    for (char16_t unit : std::u16string(u"a\u00e9\u4e2d\tb")) send(WM_CHAR, unit);
    // WM_CHAR carries one UTF-16 unit at a time, so a character beyond 0xFFFF comes as two
    // messages; D83D and DE00 together are U+1F600.
    send(WM_CHAR, 0xD83D);  // a pair of halves, beyond the code page
    send(WM_CHAR, 0xDE00);
    send(WM_CHAR, 0xDE00);  // a lone second half
    char text[32];
    GetDlgItemText(dialog, kInsideEdit, text, sizeof text);
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    EXPECT_STREQ(text,
                 "a\xe9"
                 "b");
    send(WM_KEYDOWN, VK_BACK);
    GetDlgItemText(dialog, kInsideEdit, text, sizeof text);
    EXPECT_STREQ(text, "a\xe9");
    // Return is the default button; Tab moves the focus to the button,
    // where characters go nowhere.
    send(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(g_commands, std::vector<int>{kInsideButton});
    send(WM_KEYDOWN, VK_TAB);
    send(WM_CHAR, u'z');
    GetDlgItemText(dialog, kInsideEdit, text, sizeof text);
    EXPECT_STREQ(text, "a\xe9");
    // A disabled dialog takes nothing.
    EnableWindow(dialog, FALSE);
    send(WM_KEYDOWN, VK_RETURN);
    // Still the one command from the first Return: the second, sent while the dialog was disabled,
    // added nothing.
    EXPECT_EQ(g_commands.size(), 1u);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(dialog));
    KernelReplaceResource(RT_DIALOG_NAME, kInsideDialog, nullptr, 0);
}

}  // namespace
