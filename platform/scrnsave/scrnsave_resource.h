// The resources the screen-saver library loads from the program, by id:
// the texts it reads from the string table, its dialogs and their
// controls, and the configuration dialog it runs. The program provides
// every one of them (its resource list and string table); the program's
// own resource-id header includes this one, and the resource embedder
// checks both against the resources at build time (tools/embed.cpp):
//
//   IDS_NAME = N   string N of the string table
//   IDD_NAME = N   dialog resource N
//   IDI_NAME = N   icon resource N
//   IDC_NAME = N   control N of the dialog that the last line
//                  "// Controls of IDD_NAME" above it names
//   ID_NAME = N    a command that no control sends (no resource)
//
// One enumerator a line, its value a plain number. Every id of these
// kinds has one name, and every name one resource. In a dialog, ids 1
// and 2 are IDOK and IDCANCEL (user.h) and -1 is a control without an id.
#ifndef ZENARA_PLATFORM_SCRNSAVE_RESOURCE_H
#define ZENARA_PLATFORM_SCRNSAVE_RESOURCE_H

// String table: the texts of the settings store and of the library's
// dialogs and help.
enum {
    IDS_PASSWORD_KEY = 1000,             // key of the password option, "PWProtected"
    IDS_PROFILE_FILE = 1001,             // the profile file, "control.ini"
    IDS_SCREEN_SAVER = 1002,             // caption of the library's message boxes
    IDS_PASSWORD = 1003,                 // the prompt's label
    IDS_PASSWORDS_DIFFER = 1004,         // the new password typed twice differently
    IDS_CHANGE_PASSWORD = 1005,          // caption of the change-password boxes
    IDS_WRONG_PASSWORD = 1006,           // a password that is not the stored one
    IDS_SECTION = 1007,                  // the program's profile section
    IDS_NO_HELP_MEMORY = 1008,           // help could not be started
    IDS_HELP_FILE = 1009,                // the help file, "control.hlp"
    IDS_CHECK_MEMORY = 1011,             // memory ran out while a password was checked
    IDS_END_ELSEWHERE = 1012,            // how a saver no key ends is ended (%d: its process)
    IDS_NOTE_HELD = 1013,                // protection where the saver holds the keyboard and mouse
    IDS_NOTE_WAYLAND = 1014,             // protection on Wayland: the desktop's locker locks
    IDS_LABEL_WAYLAND = 1015,            // the password option's label on Wayland: not a lock
    IDS_PROMPT_HELD = 1016,              // the prompt's line where the saver holds the input
    IDS_PROMPT_WAYLAND = 1017,           // the prompt's line on Wayland: the session is not locked
    IDS_PASSWORD_NOT_SAVED = 1018,       // %s (the file): %s (why)
    IDS_PASSWORD_NOT_SAVED_BARE = 1019,  // %s (the file), no reason known
};

// Dialogs.
enum {
    IDD_CHANGE_PASSWORD = 2000,       // change password (DLGCHANGEPASSWORD)
    IDD_PASSWORD_PROMPT = 2001,       // the password over a protected saver
    IDD_WRONG_PASSWORD = 2002,        // a wrong password, until the next try
    IDD_CONFIGURE = 2003,             // the program's configuration dialog
    IDD_PASSWORD_UNCHECKABLE = 2004,  // over a protected saver whose password cannot be checked
};

// Controls of IDD_CHANGE_PASSWORD.
enum {
    IDC_OLD_PASSWORD = 2010,
    IDC_NEW_PASSWORD = 2011,
    IDC_AGAIN_PASSWORD = 2012,
    IDC_OLD_LABEL = 2020,
    IDC_NEW_LABEL = 2021,
    IDC_AGAIN_LABEL = 2022,
    IDC_EMPTY_REMOVES = 2023,
};

// Controls of IDD_PASSWORD_PROMPT.
enum {
    IDC_PROMPT_TEXT = 2030,
    IDC_PROMPT_LABEL = 2031,
    IDC_PROMPT_PASSWORD = 2032,
    IDC_PROMPT_NOTE = 2033,  // what the prompt protects on this display
};

// Controls of IDD_WRONG_PASSWORD.
enum {
    IDC_NOTICE_TEXT = 2040,
};

// Controls of IDD_PASSWORD_UNCHECKABLE.
enum {
    IDC_UNCHECKABLE_TEXT = 2050,
    IDC_UNCHECKABLE_NO_END = 2051,
    IDC_UNCHECKABLE_WAY_OUT = 2052,
};

#endif
