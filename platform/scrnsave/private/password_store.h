// What the password store (password_store.cpp) shares with the password
// dialogs (password_dialogs.cpp): the texts and the profile file's place,
// hashing and comparing, the trust in the file, and what is stored.
#ifndef ZENARA_PLATFORM_PASSWORD_STORE_H
#define ZENARA_PLATFORM_PASSWORD_STORE_H

#include <string>

#include "wintypes.h"

// A password is read up to this many bytes.
constexpr int kPasswordBytes = 256;

// A string of the string table.
std::string PasswordText(UINT id);
// The full path of the profile file that holds the hash.
std::string PasswordProfilePath();

enum HashOutcome { HASH_DONE, HASH_NO_MEMORY, HASH_REFUSED };
// crypt_r of password with the setting (a stored hash, or a new salt); the
// result into *out. The work area is cleared before it is freed.
HashOutcome HashPassword(const char *password, const char *setting, std::string *out);
// Whether two hashes are the same, in a time that does not depend on
// where they differ.
bool SameHash(const std::string &a, const std::string &b);

// Why the profile file at path cannot be trusted with a password (another
// user may change it or its folders), or "" when it can.
std::string DistrustProfile(const std::string &path);
// The profile file's "PWProtected" and hash, from one reading of it.
void ReadStoredProtection(bool *protected_on, std::string *hash);
// Why the stored hash cannot be used: its place (place, as
// DistrustProfile found it before the reading), its absence or its value;
// "" when it can. *unproven: its cost could not be judged.
std::string StoredHashUnusable(const std::string &place, const std::string &hash, bool *unproven);

// Forgets what the store reported and the hashes a test made fail.
void ResetPasswordStore();

#endif
