// The screen-saver library's password protection and help hook: the
// change-password dialog (2000), the password prompt over a protected
// saver (2001), the wrong-password notice (2002) and the notice of a saver
// whose stored password cannot be checked (2004), and the password's
// storage.
//
// The password is kept only as a salted yescrypt hash (the form of
// /etc/shadow, made with libcrypt) under the key "PasswordHash" of the
// screen saver's section (string 1007) in its profile file (string 1001),
// which is then made readable by its owner only. Any other scheme that
// libcrypt checks is accepted there too. The password itself is never
// written, logged or shown, and every copy of it is cleared once it has
// been checked.
//
// A protected saver reads its protection once, as it starts, and only from
// a profile file that it can trust as ssh trusts a key file: the file and
// every folder above it belong to the user (or to root) and no other user
// may write them. With protection on, no key ends it unless the stored
// password can be checked and is typed; a signal always can.
#ifndef ZENARA_PLATFORM_PASSWORD_H
#define ZENARA_PLATFORM_PASSWORD_H

#include <string>

#include "user.h"

// The procedure of dialog 2000: the old password (when one is set), the
// new one twice. OK with an empty new password removes the password.
extern "C" BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The library's registered help message, posted to the top dialog when F1
// is pressed in any dialog (the first call installs that hook).
UINT ScreenSaverHelpMessage();

// Whether a usable password hash is stored now. One that cannot be used
// counts as none and is reported once on stderr.
bool ScreenSaverPasswordSet();
// Stores the hash of password ("" removes the password); false when the
// profile cannot be written, or when its file or a folder above it is not
// the user's alone (*why, when given, then says why; else it is "").
bool SetScreenSaverPassword(const char *password, std::string *why = nullptr);
// Whether password is the one stored now (false when none is stored).
bool CheckScreenSaverPassword(const char *password);

// How the saver is protected, as ScreenSaverLoadProtection found it.
enum ScreenSaverProtection {
    PROTECTION_NONE,         // input ends the saver (the option is off)
    PROTECTION_PASSWORD,     // input brings up the password prompt
    PROTECTION_UNCHECKABLE,  // on, but the stored password cannot be checked: no key ends it
};
// Reads the protection once, as the saver starts: "PWProtected" and the
// hash from one reading of the profile file, the hash checked as far as it
// can be without a password (its scheme, its cost, its form). A stored
// password that cannot be used (the file or a folder above it may be
// written by another user, no hash or an empty one, a scheme libcrypt
// does not check, a cost far above what Zenara writes, a damaged value)
// leaves a protected saver that no key ends; one line on stderr says why
// and how it can be ended.
// With protection on, the process is made non-dumpable, so a password
// being typed never reaches a core file.
ScreenSaverProtection ScreenSaverLoadProtection();

// Called by the default saver procedure on input that would end the
// saver: with a password, shows the password prompt over the saver (or
// keeps the one shown) and returns true (the saver goes on); with a
// password that cannot be checked, shows notice 2004 instead (that, and
// how the saver can be ended) and returns true; without protection,
// false. The right password ends the saver; a wrong one shows the
// wrong-password notice for a wait that doubles with each failure, then
// the map again; memory that runs out during the check is a refused
// attempt with its own notice; the prompt closes by itself after 30
// seconds without typing. Reads the protection first if the saver's start
// did not.
bool ScreenSaverAskPassword(HWND saver);

// Keeps the process out of core dumps (and out of reach of another
// process of the user that would read its memory) from now on.
void KeepPasswordsFromCoreDumps();

#endif
