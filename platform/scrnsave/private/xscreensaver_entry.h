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
// command with its name in quotes. Not for the saver's code.
#ifndef ZENARA_PLATFORM_XSCREENSAVER_ENTRY_H
#define ZENARA_PLATFORM_XSCREENSAVER_ENTRY_H

#include <string>
#include <string_view>

#include "scrnsave.h"

// The programs entry of the mode: its name in quotes and its command with
// --root, as one line of the list.
std::string XScreenSaverEntryLine(const char *name, const char *command);

// What an edit of the list did.
enum XScreenSaverEdit {
    XSCREENSAVER_ADDED,          // the entry is now at the end of the list
    XSCREENSAVER_REMOVED,        // every entry of the command is gone
    XSCREENSAVER_ALREADY_THERE,  // nothing to add: the command is listed
    XSCREENSAVER_NOT_THERE,      // nothing to remove
    XSCREENSAVER_NO_LIST,        // the file has no programs list to add to
};

// Adds entry_line to the end of the programs list of file, unless an
// entry already runs command (on or off). Every other byte of the file is
// kept; a list whose last line ends the value without a continuation gets
// the line before it. defaults: xscreensaver's app-defaults file, whose
// list is copied in (after the file's last line) when the file has none;
// without one there, XSCREENSAVER_NO_LIST.
XScreenSaverEdit AddXScreenSaverEntry(std::string_view file, std::string_view defaults,
                                      const std::string &entry_line, const char *command,
                                      std::string *out);
// Removes every entry of the list that runs command; every other byte of
// the file is kept.
XScreenSaverEdit RemoveXScreenSaverEntry(std::string_view file, const char *command,
                                         std::string *out);

// The commands: edit ~/.xscreensaver (made from xscreensaver's app-defaults
// when it is missing), replacing it in one step, and say what was done in
// one line. Exit status 0, or 1 when the file cannot be read or written.
int AddToXScreenSaver(const ScreenSaverHooks *hooks);
int RemoveFromXScreenSaver(const ScreenSaverHooks *hooks);

#endif
