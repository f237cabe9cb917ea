// The screen-saver library's password protection and help hook: the
// change-password dialog (2000), the password prompt over a protected
// saver (2001) and the wrong-password notice (2002), and the password's
// storage.
//
// The password is kept only as a salted yescrypt hash (the form of
// /etc/shadow, made with libcrypt) under the key "PasswordHash" of the
// screen saver's section (string 1007) in its profile file (string 1001),
// which is then made readable by its owner only. The password itself is
// never written, logged or shown, and every copy of it is cleared once it
// has been checked.
#ifndef ZENARA_PLATFORM_PASSWORD_H
#define ZENARA_PLATFORM_PASSWORD_H

#include "user.h"

// The procedure of dialog 2000: the old password (when one is set), the
// new one twice. OK with an empty new password removes the password.
extern "C" BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The library's registered help message, posted to the top dialog when F1
// is pressed in any dialog (the first call installs that hook).
UINT ScreenSaverHelpMessage();

// Whether a usable password hash is stored. A damaged one counts as none
// and is reported once on stderr.
bool ScreenSaverPasswordSet();
// Stores the hash of password ("" removes the password); false when the
// profile cannot be written.
bool SetScreenSaverPassword(const char *password);
// Whether password is the stored one (false when none is stored).
bool CheckScreenSaverPassword(const char *password);

// Called by the default saver procedure on input that would end the
// saver: with the password option on and a password set, shows the
// password prompt over the saver (or keeps the one shown) and returns true
// (the saver goes on); otherwise false. The right password ends the saver;
// a wrong one shows the wrong-password notice for a wait that doubles with
// each failure, then the map again; the prompt closes by itself after 30
// seconds without typing.
bool ScreenSaverAskPassword(HWND saver);

#endif
