// KERNEL of Zenara's platform layer: the program's names, the clock, the
// C-library-style random numbers, and the resources embedded in the
// program.
#ifndef ZENARA_PLATFORM_KERNEL_H
#define ZENARA_PLATFORM_KERNEL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "wintypes.h"

// ---- The program's names ---------------------------------------------------
// The layer never names the program itself: the screen-saver library is
// told its names (ScreenSaverHooks) and hands them on here, for the rest
// of the layer. Until then each is "".
struct ProgramNames {
    const char *command;        // begins every message: "zenaview: ..."
    const char *config_folder;  // the folder of its profile files, under $XDG_CONFIG_HOME
    const char *name;           // its name: "Zenara", also the toolkit's class of its windows
};
void SetProgramNames(const ProgramNames &names);
const ProgramNames &GetProgramNames();
// The folder of the running program, with its final slash ("" if unknown):
// where its display module and message catalogues are found from.
std::string ProgramFolder();

// One line on stderr: the program's command, ": ", the text that format
// makes (as printf's) and a newline, written in one piece. Each byte of
// a control character in the text, and each byte that is not UTF-8, is
// written as '?' (ShownText's characters, none shortened), so the line
// stays one plain line whatever it quotes.
void PrintLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The text that format makes of the arguments (as printf's), up to 4095
// bytes: for formats that come from the string table.
std::string FormatString(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A text from outside (what the user typed, a value of a file, a name
// from the environment) as a message repeats it: each control character
// (C0, DEL, C1, and the bidirectional embeddings, overrides and isolates
// that would reorder the line) and each byte that is not UTF-8 as '?',
// and past kShownCharacters characters "..." for the rest. Such a
// message never moves the terminal's cursor, rings its bell or fills
// its screen.
constexpr size_t kShownCharacters = 100;
std::string ShownText(std::string_view text, size_t most = kShownCharacters);

// ---- Clock ----------------------------------------------------------------
// Milliseconds since an arbitrary start, 32-bit, wrapping.
DWORD GetTickCount();
// Calendar time: whole seconds since 1970-01-01 00:00:00 UT, 64-bit, so
// that every moment of years 1 to 9999 has its value (no end in 2038).
int64_t GetCalendarTime();

// The one clock both come from can be replaced by a fake one, which moves
// only when told to. Calendar time then starts at start_unix_seconds.
void UseFakeClock(int64_t start_unix_seconds);
// The fake clock's tick count starts at 0, or, from_real_clock, at the
// real tick count of now (so that what is seeded from it differs from run
// to run); calendar time is not moved.
void SetFakeTickOrigin(bool from_real_clock);
// Advances the fake clock.
void AdvanceFakeClock(uint32_t milliseconds);
// Whether the fake clock is in use.
bool FakeClockActive();
// With a fake clock, waiting for a timer jumps the clock to the moment it
// is due instead of sleeping (virtual time, for headless runs).
void SetFakeClockAutoAdvance(bool on);
bool FakeClockAutoAdvance();

// ---- Random numbers -------------------------------------------------------
// Integers 0 to 32767, seeded as the C library's srand/rand.
enum { RAND_MAX_15 = 32767 };
void SeedRandom(unsigned seed);
int Random15();

// ---- Resources ------------------------------------------------------------
// Resource types. Names are strings (compared without regard to case) or
// numbers given as MAKEINTRESOURCE(n).
#define RT_ICON_NAME "ICON"
#define RT_BITMAP_NAME "BITMAP"
#define RT_DIALOG_NAME "DIALOG"
inline const char *MAKEINTRESOURCE(int id) {
    return reinterpret_cast<const char *>(static_cast<uintptr_t>(id & 0xffff));
}
inline bool IS_INTRESOURCE(const char *name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

HRSRC FindResource(HINSTANCE instance, const char *name, const char *type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
// Pointer to the resource bytes; GlobalUnlock undoes one lock.
const void *LockResource(HGLOBAL data);
BOOL GlobalUnlock(HGLOBAL data);
BOOL FreeResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
// A read-only file descriptor positioned at the first byte of the
// resource (-1 on failure); close it with _lclose.
int AccessResource(HINSTANCE instance, HRSRC resource);
int _lread(int file, void *buffer, UINT count);
int _lclose(int file);
// A read-only text stream on a file AccessResource handed out (taken over:
// fclose closes it), or on the resource itself: CR LF reads as one '\n', a
// lone CR stays. nullptr on failure (the file is then closed).
FILE *OpenTextStream(int file);
FILE *OpenResourceTextStream(HINSTANCE instance, HRSRC resource);

// String table text id into buffer (at most size - 1 bytes, Windows-1252,
// zero-ended). Returns the number of bytes copied; 0 and an empty text for
// a missing id.
int LoadString(HINSTANCE instance, UINT id, char *buffer, int size);

#endif
