// Profile files of Zenara's platform layer: INI files of sections
// ("[name]") and keys ("key=value"), read and written as the Windows profile
// calls do.
//
// A bare file name ("control.ini", "win.ini") names a file in the profile
// folder, $XDG_CONFIG_HOME/zenara (default ~/.config/zenara); a name with a
// '/' is used as it stands. Section and key names compare without regard to
// case; values lose their leading and trailing blanks. Writing keeps every
// other section, key, comment and blank line, and their order, and replaces
// the file in one step (a temporary file in the same folder, flushed to disk,
// then renamed over the old one), so a crash or a full disk leaves either the
// old file or the new one, never a mixture. The folder is created on the
// first write. Reading never fails: what cannot be read gives the default,
// and is reported once on stderr (a file that is unreadable, not a regular
// file or larger than 1 MB; a value that is not a number).
#ifndef ZENARA_PLATFORM_PROFILE_H
#define ZENARA_PLATFORM_PROFILE_H

#include <string>

#include "wintypes.h"

// The integer of key in section of file: its leading decimal digits, taken
// as an unsigned 16-bit number (higher values wrap); a minus sign before
// them gives the 16-bit form of the negative number ("-33" is 65503). A
// missing file, section or key, or a value that does not start with a
// digit, gives default_value (its low 16 bits). Result 0 to 65535.
UINT GetPrivateProfileInt(const char *section, const char *key, int default_value,
                          const char *file);

// Copies the value of key in section of file into buffer (at most size - 1
// bytes, zero-ended); default_text (nullptr: "") when the key is missing.
// With key nullptr: the key names of the section, each zero-ended, the list
// ended by a second zero. With section nullptr: the section names, likewise.
// Returns the number of bytes copied, not counting the final zero.
int GetPrivateProfileString(const char *section, const char *key, const char *default_text,
                            char *buffer, int size, const char *file);

// Sets key in section of file to value, adding the section or the key when
// missing. value nullptr removes the key; key nullptr removes the section.
// Refuses (FALSE) names or values holding line breaks, names or values
// with blanks at either end (reading would lose them), key names holding
// '=' or starting with '[' or ';', section names holding ']', a file
// larger than 1 MB, and a file that cannot be replaced; the old file is
// then left as it was. Inside a batch of writes (below) the change is
// only held, and TRUE means its arguments were good.
BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const char *file);

// WritePrivateProfileString for a file that must be its owner's alone:
// the file it writes is readable and writable by its owner only.
BOOL WriteOwnerOnlyProfileString(const char *section, const char *key, const char *value,
                                 const char *file);

// The same readers on the user's Windows profile, "win.ini". Its [intl]
// section stands for the international settings: a key that win.ini does
// not set takes the value the LC_TIME locale implies ("iDate", "iTime",
// "sDate", "sTime", "s1159", "s2359"), else the default.
UINT GetProfileInt(const char *section, const char *key, int default_value);
int GetProfileString(const char *section, const char *key, const char *default_text, char *buffer,
                     int size);

// The short name of weekday day (0 Sunday to 6 Saturday) in the LC_TIME
// locale, as a text of the program's code page (wide characters where it
// has no byte): "So" in German, "Вс" in Russian. False in the C locale,
// and when the locale cannot tell.
bool LocaleWeekdayName(int day, std::string *name);

// A batch of readings: between BeginProfileBatch and EndProfileBatch each
// profile file is read once, at its first use, and every key comes from
// that one reading, so a file replaced meanwhile never gives a mixture of
// two versions. A write in the batch makes the next reading of its file
// fresh. Batches nest; the outermost end forgets the readings.
void BeginProfileBatch();
void EndProfileBatch();

// A batch of writes: between BeginProfileWrites and EndProfileWrites,
// WritePrivateProfileString holds its change instead of writing it, and
// the readers see the held changes as if they were in the file.
// CommitProfileWrites writes everything held: each changed file is read as
// it is now, given the changes in the order they were made, and replaced
// once, so that a failure (a full disk) leaves that file byte for byte as
// it was and its changes still held; it returns whether every file was
// written. Batches nest; the outermost EndProfileWrites forgets what was
// not written.
void BeginProfileWrites();
BOOL CommitProfileWrites();
void EndProfileWrites();

// The full path of a profile file name, as the calls above resolve it, into
// buffer (at most size - 1 bytes). Returns FALSE when the path does not fit
// or no folder can be named (neither XDG_CONFIG_HOME nor HOME is set).
BOOL GetProfilePath(const char *file, char *buffer, int size);

#endif
