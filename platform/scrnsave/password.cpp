// The screen-saver library's password protection: the hash in the
// profile, the change-password dialog, the prompt over a protected saver,
// and the F1 help hook of the dialogs.
#include "password.h"

#include <crypt.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog_internal.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "profile_internal.h"
#include "scrnsave_resource.h"

namespace {

constexpr const char *kHashKey = "PasswordHash";
constexpr const char *kHashMethod = "$y$";  // yescrypt
// A password is read up to this many bytes.
constexpr int kPasswordBytes = 256;
constexpr int kTextBytes = 256;
// The prompt closes after this long without typing.
constexpr DWORD kPromptIdleMs = 30000;
constexpr UINT kPromptTimer = 1;
constexpr UINT kPromptTimerMs = 500;
// The wait after a wrong password: this long after the first failure,
// doubled after each further one, never more than the most.
constexpr UINT kFirstWaitMs = 2000;
constexpr UINT kMostWaitMs = 60000;
constexpr UINT kNoticeTimer = 1;

struct PasswordState {
    HWND saver = nullptr;
    HWND prompt = nullptr;
    HWND notice = nullptr;
    DWORD last_typing = 0;  // tick count of the prompt's last keystroke
    int failures = 0;       // wrong passwords since the saver started
    bool damage_reported = false;
};
PasswordState g_password;

std::string Text(UINT id) {
    char buffer[kTextBytes];
    LoadString(GetProgramInstance(), id, buffer, sizeof buffer);
    return buffer;
}

std::string ProfileFile() { return Text(IDS_PROFILE_FILE); }
std::string Section() { return Text(IDS_SECTION); }

// A hash in the form crypt_r makes for the yescrypt method: "$y$", the
// parameters, the salt and the hash, of the crypt alphabet only.
bool WellFormedHash(const std::string &hash) {
    if (hash.compare(0, 3, kHashMethod) != 0 || hash.size() >= CRYPT_OUTPUT_SIZE) return false;
    if (std::count(hash.begin(), hash.end(), '$') != 4 || hash.back() == '$') return false;
    for (char c : hash) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '/' || c == '$';
        if (!ok) return false;
    }
    return true;
}

// crypt_r of password with the setting; the result into *out. The work
// area is cleared before it is freed.
bool Hash(const char *password, const char *setting, std::string *out) {
    auto *data = static_cast<crypt_data *>(std::calloc(1, sizeof(crypt_data)));
    if (data == nullptr) return false;
    const char *result = crypt_r(password, setting, data);
    const bool ok = result != nullptr && result[0] != '*';
    if (ok) *out = result;
    explicit_bzero(data, sizeof(crypt_data));
    std::free(data);
    return ok;
}

// The stored hash when there is a usable one. A damaged one is said so
// once, on stderr (never the hash itself).
bool StoredHash(std::string *hash) {
    char buffer[CRYPT_OUTPUT_SIZE + 2];
    const std::string file = ProfileFile();
    GetPrivateProfileString(Section().c_str(), kHashKey, "", buffer, sizeof buffer, file.c_str());
    *hash = buffer;
    if (hash->empty()) return false;
    std::string probe;
    if (WellFormedHash(*hash) && Hash("", hash->c_str(), &probe) && probe.size() == hash->size())
        return true;
    if (!g_password.damage_reported) {
        g_password.damage_reported = true;
        char path[1024] = "";
        GetProfilePath(file.c_str(), path, sizeof path);
        std::fprintf(stderr,
                     "zenaview: the password hash in %s is damaged; no password is set "
                     "(set one again in the configuration dialog)\n",
                     path);
    }
    return false;
}

// Equal texts, in a time that does not depend on where they differ.
bool SameText(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool PasswordProtected() {
    const std::string key = Text(IDS_PASSWORD_KEY);
    return GetPrivateProfileInt(Section().c_str(), key.c_str(), 0, ProfileFile().c_str()) != 0;
}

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
    const std::string caption = Text(IDS_CHANGE_PASSWORD);
    const bool old_right = !ScreenSaverPasswordSet() || CheckScreenSaverPassword(old_password);
    const bool same = std::strcmp(fresh, again) == 0;
    const bool stored = old_right && same && SetScreenSaverPassword(fresh);
    explicit_bzero(old_password, sizeof old_password);
    explicit_bzero(fresh, sizeof fresh);
    explicit_bzero(again, sizeof again);
    if (!old_right) {
        MessageBox(dialog, Text(IDS_WRONG_PASSWORD).c_str(), caption.c_str(), MB_OK);
        SetFocus(GetDlgItem(dialog, IDC_OLD_PASSWORD));
    } else if (!same) {
        MessageBox(dialog, Text(IDS_PASSWORDS_DIFFER).c_str(), caption.c_str(), MB_OK);
        SetFocus(GetDlgItem(dialog, IDC_NEW_PASSWORD));
    } else if (!stored) {
        char path[1024] = "";
        GetProfilePath(ProfileFile().c_str(), path, sizeof path);
        const std::string text = std::string("The password could not be saved in ") + path +
                                 ". The password is unchanged.";
        MessageBox(dialog, text.c_str(), Text(IDS_SCREEN_SAVER).c_str(), MB_OK);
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
        SetDlgItemText(notice, IDC_NOTICE_TEXT, Text(IDS_WRONG_PASSWORD).c_str());
        SetTimer(notice, kNoticeTimer, WaitAfterFailures(g_password.failures), nullptr);
        return TRUE;
    }
    case WM_TIMER: DestroyWindow(notice); return TRUE;  // back to the map
    case WM_DESTROY:
        KillTimer(notice, kNoticeTimer);
        if (g_password.notice == notice) g_password.notice = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

void CheckPrompt(HWND prompt) {
    char typed[kPasswordBytes];
    TakePassword(prompt, IDC_PROMPT_PASSWORD, typed);
    const bool right = CheckScreenSaverPassword(typed);
    explicit_bzero(typed, sizeof typed);
    HWND saver = g_password.saver;
    DestroyWindow(prompt);
    if (right) {
        PostMessage(saver, WM_CLOSE, 0, 0);
        return;
    }
    ++g_password.failures;
    g_password.notice =
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_WRONG_PASSWORD), saver, NoticeProc);
}

BOOL PromptProc(HWND prompt, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(prompt, IDC_PROMPT_LABEL, ("&" + Text(IDS_PASSWORD) + ":").c_str());
        g_password.last_typing = GetTickCount();
        SetTimer(prompt, kPromptTimer, kPromptTimerMs, nullptr);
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
    case WM_TIMER:
        if (GetTickCount() - g_password.last_typing >= kPromptIdleMs) DestroyWindow(prompt);
        return TRUE;
    case WM_DESTROY:
        KillTimer(prompt, kPromptTimer);
        if (g_password.prompt == prompt) g_password.prompt = nullptr;
        return TRUE;
    default: return FALSE;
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

bool ScreenSaverPasswordSet() {
    std::string hash;
    return StoredHash(&hash);
}

bool SetScreenSaverPassword(const char *password) {
    const std::string file = ProfileFile();
    const std::string section = Section();
    if (password == nullptr || password[0] == '\0')
        return WritePrivateProfileString(section.c_str(), kHashKey, nullptr, file.c_str()) != FALSE;
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn(kHashMethod, 0, nullptr, 0, salt, sizeof salt) == nullptr) return false;
    std::string hash;
    if (!Hash(password, salt, &hash)) return false;
    const bool ok =
        WriteOwnerOnlyProfileString(section.c_str(), kHashKey, hash.c_str(), file.c_str()) != FALSE;
    if (ok) g_password.damage_reported = false;
    return ok;
}

bool CheckScreenSaverPassword(const char *password) {
    std::string stored, typed;
    if (password == nullptr || !StoredHash(&stored)) return false;
    const bool right = Hash(password, stored.c_str(), &typed) && SameText(typed, stored);
    if (!typed.empty()) explicit_bzero(typed.data(), typed.size());
    return right;
}

extern "C" BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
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

bool ScreenSaverAskPassword(HWND saver) {
    // While the prompt or the wait after a wrong password is on the
    // screen, input to the saver changes nothing.
    if (g_password.prompt != nullptr || g_password.notice != nullptr) return true;
    if (!PasswordProtected() || !ScreenSaverPasswordSet()) return false;
    g_password.saver = saver;
    g_password.prompt =
        CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_PASSWORD_PROMPT), saver, PromptProc);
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
}
