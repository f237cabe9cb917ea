// The command line of the screen-saver library: what it asks for, parsed
// into one record, which ScreenSaverMain (scrnsave.cpp) runs, and the
// usage. Not for the saver's code.
//
//   /s -s s (any case)     save the screen
//   /c -c c (any case)     configuration dialog
//   --root, --window-id ID display mode (xscreensaver's convention)
//   --render FILE.png      the headless renderer, with --size, --at, --scale
//                          and --position
//   --wallpaper [--once]   the maps behind the desktop (wallpaper.cpp)
//   --add-to-xscreensaver, --remove-from-xscreensaver
//                          the program's entry in ~/.xscreensaver
//   --help, --version
//   --NAME VALUE           a command of the program's own (ScreenSaverHooks), alone
//   (any other word)       configuration dialog (a desktop has no window
//                          to own it: /c and the rest are one mode)
//
// Long options are read by getopt_long_only, so one dash or two both work
// (-root, --root, -window-id=0x3a00007); an unknown one is an error (with
// the usage), whatever its dashes. The program's drawing options
// (ScreenSaverHooks::options) go with the saver (/s and its options after
// it), the display mode and the renderer. A bad value of one is an error,
// except in display mode: there the program is not started by a person
// who could read the error, but by xscreensaver, which would show only
// that it "crashed", so the option is left out (the saved setting holds)
// and the reason is a warning.
#ifndef ZENARA_PLATFORM_COMMAND_LINE_H
#define ZENARA_PLATFORM_COMMAND_LINE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "scrnsave.h"
#include "vector_file.h"

enum CommandMode {
    COMMAND_CONFIGURE,                 // the configuration dialog
    COMMAND_SAVE,                      // full-screen saver
    COMMAND_DISPLAY,                   // draw into a window of another program
    COMMAND_RENDER,                    // headless renderer
    COMMAND_WALLPAPER,                 // the maps behind the desktop
    COMMAND_ADD_TO_XSCREENSAVER,       // the programs entry into ~/.xscreensaver
    COMMAND_REMOVE_FROM_XSCREENSAVER,  // and out of it again
    COMMAND_HELP,
    COMMAND_VERSION,
    COMMAND_PROGRAM,  // one of the hooks' commands
    COMMAND_ERROR,    // error holds the one line to print; exit status 2
};

// One drawing option as given: index into the hooks' option table.
struct CommandOption {
    int index;
    double first;   // SWITCH 1 or 0, NUMBER value, PLACE latitude
    double second;  // PLACE longitude (east positive)
};

struct CommandLine {
    CommandMode mode = COMMAND_CONFIGURE;
    std::string render_path;  // COMMAND_RENDER
    int width = 1024;         // COMMAND_RENDER, pixels
    int height = 1024;
    int scale = 1;  // COMMAND_RENDER: picture pixels per screen pixel
    ScreenSaverPlacement placement = PLACEMENT_CENTRED;  // COMMAND_RENDER: where the map stands
    // COMMAND_RENDER: the file's kind (by its name), and for a PDF or SVG
    // the page the picture goes on (a paper size, or width x height pixels
    // at 96 an inch); paper: printed on white (--paper).
    PictureFormat format = PICTURE_PNG;
    PicturePage page;
    bool paper_size = false;               // --size named a paper size
    bool moment_given = false;             // --at; else the renderer draws now
    int64_t moment = 0;                    // calendar seconds, UT
    bool window_given = false;             // COMMAND_DISPLAY: a window id to use
    unsigned long window_id = 0;           // (else the root window)
    bool window_from_environment = false;  // the id came from XSCREENSAVER_WINDOW
    bool once = false;                     // COMMAND_WALLPAPER: one map, then exit
    bool remove_all = false;  // COMMAND_REMOVE_FROM_XSCREENSAVER: every entry of the command
    std::vector<CommandOption> options;
    int command = -1;           // COMMAND_PROGRAM: index into the hooks' commands
    std::string command_value;  // and its value
    // Which places the names given were taken as: said on stderr (one
    // line each, without "zenaview: ") by the renderer, or when stderr is
    // a terminal.
    std::vector<std::string> notes;
    std::string error;         // COMMAND_ERROR: one line, without "zenaview: "
    bool error_usage = false;  // COMMAND_ERROR: the usage follows the line
    // Display mode: bad values of drawing options, left out; one line each.
    std::vector<std::string> warnings;
    // The same options, with their values as given, each after the number
    // of options taken before it on the command line.
    struct LeftOut {
        int index;
        std::string value;
        size_t after;  // options[0 .. after) came before it
    };
    std::vector<LeftOut> left_out;
};

// Parses argv with hooks' option table; window_variable is the value of
// XSCREENSAVER_WINDOW (nullptr when unset), which wins over --window-id.
// Never prints and never exits.
CommandLine ParseCommandLine(int argc, char **argv, const ScreenSaverHooks *hooks,
                             const char *window_variable);

// A window id as X prints it: 0x hexadecimal or decimal, at most 32 bits.
bool ParseWindowId(const char *text, unsigned long *id);

// The usage (--help) for hooks' options and commands, to out; returns 0.
int PrintUsage(FILE *out, const ScreenSaverHooks *hooks);

#endif
