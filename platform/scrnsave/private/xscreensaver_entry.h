// The program's entry in xscreensaver's list of display modes: the
// "programs" resource of ~/.xscreensaver, a list of command lines each
// ended by the two characters "\n" and joined by line continuations (a
// backslash at the end of each line but the last):
//
//     programs:                                                  [\]
//                     maze --root                              \n[\]
//     - GL:           superquadrics --root                     \n[\]
//                     "Zenara"  zenaview --root                \n[\]
//
// A line may start with "-" (turned off) and a visual ("GL:"), and a
// command with its name in quotes; a long entry continues over several
// lines. Not for the saver's code.
#ifndef ZENARA_PLATFORM_XSCREENSAVER_ENTRY_H
#define ZENARA_PLATFORM_XSCREENSAVER_ENTRY_H

#include <string>
#include <string_view>

#include "scrnsave.h"

// The programs entry of the mode: its name in quotes and its command with
// --root, as one line of the list.
std::string XScreenSaverEntryLine(const char *name, const char *command);

// The mode whose entries are edited: its name, its command, and the
// options its display mode takes (those xscreensaver's settings page for
// it may add to its entry).
struct XScreenSaverEntryOf {
    const char *name;     // "Zenara"
    const char *command;  // "zenaview"
    const ScreenSaverOption *options;
    int option_count;
};

// What an edit of the list did.
enum XScreenSaverEdit {
    XSCREENSAVER_ADDED,          // the entry is now at the end of the list
    XSCREENSAVER_REMOVED,        // the entries asked for are gone
    XSCREENSAVER_ALREADY_THERE,  // nothing to add: the command is listed
    XSCREENSAVER_NOT_THERE,      // nothing to remove
    XSCREENSAVER_NO_LIST,        // the file has no programs list to add to
};

// The list is read as xscreensaver reads the resource: its lines joined
// where they continue (a backslash at the end), then cut into entries at
// each "\n", so that an entry may run over several lines; of two
// programs resources, the last. Comment lines ('!' or '#') start none.

// Adds entry_line after the last entry of the programs list of file,
// unless an entry already runs command (on or off: *turned_off, when
// given, then says whether every such entry is off). Every other byte of
// the file is kept, but for a continuation added to a last line that
// ended the list (an empty line then ends it). defaults: xscreensaver's
// app-defaults file, whose list is copied in (after the file's last line)
// when the file has none; without one there, XSCREENSAVER_NO_LIST.
XScreenSaverEdit AddXScreenSaverEntry(std::string_view file, std::string_view defaults,
                                      const std::string &entry_line, const char *command,
                                      std::string *out, bool *turned_off = nullptr);
// Removes the entries that adding made, as xscreensaver's settings
// program may have changed them (turned on, of the mode's name, its
// command with --root and options of its display mode), each whole over
// all its lines; with all, every entry that runs the command. Every other
// byte of the file is kept. *kept, when given: how many entries of the
// command were left (the user's own: turned off, with another name, path,
// visual or other options).
XScreenSaverEdit RemoveXScreenSaverEntry(std::string_view file, const XScreenSaverEntryOf &of,
                                         bool all, std::string *out, int *kept = nullptr);

// The commands: edit ~/.xscreensaver (made from xscreensaver's app-defaults
// when it is missing), replacing it in one step, and say what was done in
// one line. Exit status 0, or 1 when the file cannot be read or written.
int AddToXScreenSaver(const ScreenSaverHooks *hooks);
int RemoveFromXScreenSaver(const ScreenSaverHooks *hooks, bool all);

#endif
