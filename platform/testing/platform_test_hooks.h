// The test hooks and fault injectors of the platform layer, in one place:
// what tests use to make a call fail, replace a resource or start afresh.
// Nothing of the program's own code calls them.
#ifndef ZENARA_PLATFORM_PLATFORM_TEST_HOOKS_H
#define ZENARA_PLATFORM_PLATFORM_TEST_HOOKS_H

#include <cstddef>

#include "wintypes.h"

// ---- GDI --------------------------------------------------------------------
// The next n CreateCompatibleBitmap calls fail as if memory ran out.
void GdiFailNextBitmaps(int n);
// The PNG writer compresses bands of rows of at least this many bytes at
// once, one a thread (at most eight); 0: its own size (512 KiB), so that a
// small picture is one band.
void PngFileLeastBandBytes(size_t bytes);

// ---- KERNEL -----------------------------------------------------------------
// LockResource fails for every resource while this is on.
void KernelFailResourceLocks(bool on);
// The resource of that type and name (a string name, compared without
// regard to case) has these bytes in place of the embedded ones, until
// replaced again; bytes nullptr puts the embedded resource back.
void KernelReplaceResource(const char *type, const char *name, const char *bytes, size_t size);
// AccessResource fails for the resource of that name (compared without
// regard to case); nullptr: for none.
void KernelFailResourceAccess(const char *name);

// ---- Time-zone rules --------------------------------------------------------
// Forgets that an unusable zone file was reported, so that a test sees the
// report again.
void TimeZoneForgetReports();
// Where the system's note of its zone name is read (nullptr: /etc/timezone).
void SetSystemZoneNameFile(const char *path);

// ---- Profile files ----------------------------------------------------------
// Forgets which files and keys were already reported as unusable, so that
// a test sees the report again.
void ProfileForgetReports();

// ---- Replacing files (file_replace.h: profile files, PNG files) ------------
// The next replacement fails at the given point.
enum ReplaceFault {
    REPLACE_FAULT_NONE,
    REPLACE_FAULT_DISK_FULL,            // writing the temporary file fails (ENOSPC)
    REPLACE_FAULT_CRASH_BEFORE_RENAME,  // stops as a crash would: the
                                        // temporary file stays, no rename
};
void ReplaceFileInjectFault(ReplaceFault fault);
// The disk holds only this many more bytes of the replacements' files: a
// write beyond them stores what fits and then fails as a full disk does
// (ENOSPC). Negative: no limit (the start).
void ReplaceFileLimitDiskRoom(long long bytes);

// ---- USER and the screen-saver library ----------------------------------------
// Resets USER to program start (no windows, timers or messages).
void ResetUser();
// The open password prompt (or, for a password that cannot be checked,
// notice 2004 in its place) and the notice after a refused attempt, or
// nullptr.
HWND ScreenSaverPasswordPrompt();
HWND ScreenSaverPasswordNotice();
// Forgets the failures counted, the damaged-hash report and the
// protection the saver's start read.
void ResetScreenSaverPassword();
// The next n password hashes run out of memory.
void ScreenSaverFailNextHashes(int n);

#endif
