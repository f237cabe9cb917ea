// The screen-saver library's password dialogs: the change-password
// dialog, the prompt over a protected saver with the wait after a wrong
// password, the notice of a password that cannot be checked, and the F1
// help hook of the dialogs. What they check against is the password
// store's (password_store.h).
#include "password.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialog_internal.h"
#include "kernel.h"
#include "password_store.h"
#include "platform_test_hooks.h"
#include "scrnsave.h"
#include "scrnsave_resource.h"
#include "test_events.h"

namespace {

// The prompt, and the notice of a password that cannot be checked, close
// after this long without typing.
constexpr DWORD kPromptIdleMs = 30000;
constexpr UINT kPromptTimer = 1;
constexpr UINT kPromptTimerMs = 500;
// The wait after a wrong password: this long after the first failure,
// doubled after each further one, never more than the most.
constexpr UINT kFirstWaitMs = 2000;
constexpr UINT kMostWaitMs = 60000;
constexpr UINT kNoticeTimer = 1;
constexpr int kTextBytes = 1024;  // a translated text takes up to five bytes a character

// What the saver's start found (ScreenSaverLoadProtection).
struct LoadedProtection {
    bool loaded = false;
    ScreenSaverProtection kind = PROTECTION_NONE;
    std::string hash;  // PROTECTION_PASSWORD: the stored hash
};

struct PasswordState {
    HWND saver = nullptr;
    HWND prompt = nullptr;  // the password prompt, or notice 2004
    HWND notice = nullptr;  // the wait after a refused attempt
    UINT notice_text = IDS_WRONG_PASSWORD;
    DWORD last_typing = 0;  // tick count of the prompt's last keystroke
    int failures = 0;       // wrong passwords since the saver started
    LoadedProtection protection;
};
PasswordState g_password;

void PostHelp(HWND dialog) { PostMessage(dialog, ScreenSaverHelpMessage(), 0, 0); }

// ---- The change-password dialog -------------------------------------------------

// Reads a password edit into buffer and clears the edit.
void TakePassword(HWND dialog, int id, char *buffer) {
    GetDlgItemText(dialog, id, buffer, kPasswordBytes);
    SetDlgItemText(dialog, id, "");
}

void ChangePasswordOk(HWND dialog) {
    char old_password[kPasswordBytes], fresh[kPasswordBytes], again[kPasswordBytes];
    TakePassword(dialog, IDC_OLD_PASSWORD, old_password);
    TakePassword(dialog, IDC_NEW_PASSWORD, fresh);
    TakePassword(dialog, IDC_AGAIN_PASSWORD, again);
    const std::string caption = PasswordText(IDS_CHANGE_PASSWORD);
    const bool old_right = !ScreenSaverPasswordSet() || CheckScreenSaverPassword(old_password);
    const bool same = std::strcmp(fresh, again) == 0;
    std::string why;
    const bool stored = old_right && same && SetScreenSaverPassword(fresh, &why);
    explicit_bzero(old_password, sizeof old_password);
    explicit_bzero(fresh, sizeof fresh);
    explicit_bzero(again, sizeof again);
    if (!old_right) {
        MessageBox(dialog, PasswordText(IDS_WRONG_PASSWORD).c_str(), caption.c_str(), MB_OK);
        SetFocus(GetDlgItem(dialog, IDC_OLD_PASSWORD));
    } else if (!same) {
        MessageBox(dialog, PasswordText(IDS_PASSWORDS_DIFFER).c_str(), caption.c_str(), MB_OK);
        SetFocus(GetDlgItem(dialog, IDC_NEW_PASSWORD));
    } else if (!stored) {
        char text[kTextBytes * 4];
        const std::string path = PasswordProfilePath();
        if (why.empty())
            std::snprintf(text, sizeof text, PasswordText(IDS_PASSWORD_NOT_SAVED_BARE).c_str(),
                          path.c_str());
        else
            std::snprintf(text, sizeof text, PasswordText(IDS_PASSWORD_NOT_SAVED).c_str(),
                          path.c_str(), why.c_str());
        MessageBox(dialog, text, PasswordText(IDS_SCREEN_SAVER).c_str(), MB_OK);
    } else {
        EndDialog(dialog, TRUE);
    }
}

// ---- The prompt over the saver ----------------------------------------------------

UINT WaitAfterFailures(int failures) {
    UINT wait = kFirstWaitMs;
    for (int i = 1; i < failures && wait < kMostWaitMs; ++i) wait *= 2;
    return std::min(wait, kMostWaitMs);
}

BOOL NoticeProc(HWND notice, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SetDlgItemText(notice, IDC_NOTICE_TEXT, PasswordText(g_password.notice_text).c_str());
        SetTimer(notice, kNoticeTimer, WaitAfterFailures(g_password.failures), nullptr);
        return TRUE;
    }
    case WM_TIMER: DestroyWindow(notice); return TRUE;  // back to the map
    case WM_DESTROY:
        TestEvent("notice closed");
        KillTimer(notice, kNoticeTimer);
        if (g_password.notice == notice) g_password.notice = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

// The prompt, or notice 2004 (what names it in a test event), closes after
// a while without typing.
BOOL ClosesWhenIdle(HWND prompt, UINT message, const char *what) {
    switch (message) {
    case WM_TIMER:
        if (GetTickCount() - g_password.last_typing >= kPromptIdleMs) DestroyWindow(prompt);
        return TRUE;
    case WM_DESTROY:
        TestEvent("%s closed", what);
        KillTimer(prompt, kPromptTimer);
        if (g_password.prompt == prompt) g_password.prompt = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

void StartIdleTimer(HWND prompt) {
    g_password.last_typing = GetTickCount();
    SetTimer(prompt, kPromptTimer, kPromptTimerMs, nullptr);
}

// Notice 2004: the stored password cannot be checked, so no password ends
// this saver; it names the way that does.
constexpr const char *kUncheckableEvent = "notice cannot be checked";
BOOL UncheckableProc(HWND notice, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return ClosesWhenIdle(notice, message, kUncheckableEvent);
    char way_out[kTextBytes];
    std::snprintf(way_out, sizeof way_out, PasswordText(IDS_END_ELSEWHERE).c_str(),
                  static_cast<int>(getpid()));
    SetDlgItemText(notice, IDC_UNCHECKABLE_WAY_OUT, way_out);
    StartIdleTimer(notice);
    return TRUE;
}

const char *kWayOut =
    "no key ends the protected screen saver; end it from another session "
    "with SIGTERM (kill %d)";

// The saver's protection becomes "cannot be checked", with the reason
// said once on stderr.
void MakeUncheckable(const std::string &why) {
    g_password.protection.kind = PROTECTION_UNCHECKABLE;
    explicit_bzero(g_password.protection.hash.data(), g_password.protection.hash.size());
    g_password.protection.hash.clear();
    char way_out[512];
    std::snprintf(way_out, sizeof way_out, kWayOut, static_cast<int>(getpid()));
    PrintLine("in %s, %s; %s", PasswordProfilePath().c_str(), why.c_str(), way_out);
}

void OpenUncheckable(HWND saver) {
    g_password.prompt = CreateDialog(
        GetProgramInstance(), MAKEINTRESOURCE(IDD_PASSWORD_UNCHECKABLE), saver, UncheckableProc);
    if (g_password.prompt != nullptr) TestEvent("%s shown", kUncheckableEvent);
}

void CheckPrompt(HWND prompt) {
    char typed[kPasswordBytes];
    TakePassword(prompt, IDC_PROMPT_PASSWORD, typed);
    std::string result;
    const std::string &stored = g_password.protection.hash;
    const HashOutcome outcome = HashPassword(typed, stored.c_str(), &result);
    explicit_bzero(typed, sizeof typed);
    const bool right = outcome == HASH_DONE && SameHash(result, stored);
    const bool whole = outcome != HASH_DONE || result.size() == stored.size();
    if (!result.empty()) explicit_bzero(result.data(), result.size());
    HWND saver = g_password.saver;
    DestroyWindow(prompt);
    if (right) {
        PostMessage(saver, WM_CLOSE, 0, 0);
        return;
    }
    if (outcome == HASH_REFUSED || !whole) {
        // A hash that passed the start's tests but not a check: it can
        // never match.
        MakeUncheckable("its password hash cannot be checked: libcrypt refuses it");
        OpenUncheckable(saver);
        return;
    }
    if (outcome == HASH_NO_MEMORY) {
        g_password.notice_text = IDS_CHECK_MEMORY;  // not counted as a wrong password
    } else {
        g_password.notice_text = IDS_WRONG_PASSWORD;
        ++g_password.failures;
    }
    g_password.notice =
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_WRONG_PASSWORD), saver, NoticeProc);
    if (g_password.notice != nullptr)
        TestEvent("notice shown %s",
                  outcome == HASH_NO_MEMORY ? "the check ran out of memory" : "wrong password");
}

BOOL PromptProc(HWND prompt, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(prompt, IDC_PROMPT_LABEL, ("&" + PasswordText(IDS_PASSWORD) + ":").c_str());
        // What the prompt protects here: on Wayland, not the session.
        SetDlgItemText(
            prompt, IDC_PROMPT_NOTE,
            PasswordText(ScreenSaverCanHoldInput() ? IDS_PROMPT_HELD : IDS_PROMPT_WAYLAND).c_str());
        StartIdleTimer(prompt);
        return TRUE;
    case WM_COMMAND:
        if (wparam == IDOK) {
            CheckPrompt(prompt);
        } else if (wparam == IDCANCEL) {
            DestroyWindow(prompt);
        } else if (wparam == IDC_PROMPT_PASSWORD &&
                   HIWORD(static_cast<DWORD>(lparam)) == EN_CHANGE) {
            g_password.last_typing = GetTickCount();
        }
        return TRUE;
    default: return ClosesWhenIdle(prompt, message, "prompt");
    }
}

}  // namespace

UINT ScreenSaverHelpMessage() {
    static const UINT message = [] {
        SetDialogHelpHook(PostHelp);
        return RegisterWindowMessage("ScreenSaverHelp");
    }();
    return message;
}

extern "C" BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        KeepPasswordsFromCoreDumps();  // passwords are typed here
        if (!ScreenSaverPasswordSet()) {
            // Nothing to confirm: no old password.
            EnableWindow(GetDlgItem(dialog, IDC_OLD_PASSWORD), FALSE);
            EnableWindow(GetDlgItem(dialog, IDC_OLD_LABEL), FALSE);
        }
        return TRUE;
    case WM_COMMAND:
        if (wparam == IDOK) {
            ChangePasswordOk(dialog);
            return TRUE;
        }
        if (wparam == IDCANCEL) {
            EndDialog(dialog, FALSE);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

ScreenSaverProtection ScreenSaverLoadProtection() {
    LoadedProtection &p = g_password.protection;
    p = LoadedProtection{};
    p.loaded = true;
    // The place is judged before it is read: once it is the user's alone,
    // no one else can change what the reading finds.
    const std::string place = DistrustProfile(PasswordProfilePath());
    bool protected_on = false;
    ReadStoredProtection(&protected_on, &p.hash);
    if (!protected_on) {
        p.hash.clear();
        return p.kind = PROTECTION_NONE;
    }
    // With the option on, a hash that is empty or missing protects as one
    // that cannot be checked: no key ends the saver.
    KeepPasswordsFromCoreDumps();
    bool unproven = false;
    const std::string why = StoredHashUnusable(place, p.hash, &unproven);
    if (!why.empty()) {
        MakeUncheckable(why);
        return p.kind;
    }
    return p.kind = PROTECTION_PASSWORD;
}

bool ScreenSaverAskPassword(HWND saver) {
    // While the prompt or the wait after a refused attempt is on the
    // screen, input to the saver changes nothing.
    if (g_password.prompt != nullptr || g_password.notice != nullptr) return true;
    if (!g_password.protection.loaded) ScreenSaverLoadProtection();
    g_password.saver = saver;
    switch (g_password.protection.kind) {
    case PROTECTION_NONE: return false;
    case PROTECTION_UNCHECKABLE: OpenUncheckable(saver); break;
    case PROTECTION_PASSWORD:
        g_password.prompt = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_PASSWORD_PROMPT),
                                         saver, PromptProc);
        if (g_password.prompt != nullptr) TestEvent("prompt shown");
        break;
    }
    // A protected saver never ends without the password, even when the
    // prompt could not be made (it is tried again at the next input).
    return true;
}

HWND ScreenSaverPasswordPrompt() { return g_password.prompt; }
HWND ScreenSaverPasswordNotice() { return g_password.notice; }

void ResetScreenSaverPassword() {
    if (IsWindow(g_password.prompt)) DestroyWindow(g_password.prompt);
    if (IsWindow(g_password.notice)) DestroyWindow(g_password.notice);
    g_password = PasswordState{};
    ResetPasswordStore();
}
