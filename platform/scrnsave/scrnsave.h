// The screen-saver library of Zenara's platform layer: the process entry
// and its command line, the saver window, the default saver procedure.
//
// The program hands its hooks to ScreenSaverMain in one record, so this
// layer never refers to the program by name.
#ifndef ZENARA_PLATFORM_SCRNSAVE_H
#define ZENARA_PLATFORM_SCRNSAVE_H

#include "user.h"

// One drawing option of the command line, which overrides the program's
// settings for one run (display mode and --render only).
enum ScreenSaverOptionKind {
    OPTION_SWITCH,  // --NAME turns it on (1), --no-NAME off (0)
    OPTION_NUMBER,  // --NAME VALUE, a decimal number from low to high
    OPTION_PLACE,   // --NAME LAT,LON: decimal degrees, north and east positive,
                    // blanks allowed around each number; or a name for the
                    // hooks' find_place
};
struct ScreenSaverOption {
    const char *name;  // the long option without its dashes: "star-limit"
    ScreenSaverOptionKind kind;
    double low, high;        // accepted range of a NUMBER
    const char *value_name;  // for --help: "MAG"
    const char *help;        // for --help: one short line
};

// A command of the program's own ("--places TEXT"): it runs instead of
// the saver, alone on the command line, with the one value it takes.
struct ScreenSaverCommand {
    const char *name;               // the long option without its dashes: "places"
    const char *value_name;         // for --help: "TEXT"
    const char *help;               // for --help: one short line
    int (*run)(const char *value);  // returns the exit status
};

struct ScreenSaverHooks {
    WNDPROC saver_procedure = nullptr;      // the saver window's procedure
    DLGPROC configure_procedure = nullptr;  // IDD_CONFIGURE's procedure
    BOOL (*register_dialog_classes)(HINSTANCE instance) = nullptr;
    int (*frames_shown)() = nullptr;      // finished maps shown so far
    const char *name = nullptr;           // for --version, the saver window's title and the
                                          // toolkit's class of the windows: "Zenara"
    const char *version = nullptr;        // for --version: "1.2.3"
    const char *command = nullptr;        // the command, which begins every message: "zenaview"
    const char *config_folder = nullptr;  // of the profile files, under $XDG_CONFIG_HOME: "zenara"
    const char *text_domain = nullptr;    // of the message catalogues: "zenara"
    // An environment variable that, when set, has the drawing objects never
    // deleted reported at exit: "ZENARA_GDI_CHECK".
    const char *object_check_variable = nullptr;
    // An environment variable that names the file of the test events
    // (test_events.h): "ZENARA_TEST_EVENTS".
    const char *test_events_variable = nullptr;
    // The program's drawing options, and where their values go: called
    // once per option given, in command-line order, before the saver
    // window is made. A SWITCH passes 1 or 0, a NUMBER its value, a PLACE
    // latitude and longitude (degrees, north and east positive).
    const ScreenSaverOption *options = nullptr;
    int option_count = 0;
    void (*set_option)(int index, double first, double second) = nullptr;
    // A PLACE value that is not LAT,LON: a name the program looks up. True
    // with the place's latitude and longitude (degrees, north and east
    // positive) and, in note, which place that is; false with, in note,
    // why there is none. Each note is one line without "zenaview: ".
    // nullptr: places are given as LAT,LON only.
    bool (*find_place)(const char *text, double *latitude, double *longitude, char *note,
                       int note_size) = nullptr;
    // In display mode, an option whose value was left out (a place name
    // the program does not know), with the value as given: called in
    // command-line order among the set_option calls, so that the program
    // can say on its map what it could not use. nullptr: nothing is said.
    void (*leave_out_option)(int index, const char *value) = nullptr;
    // The program's own commands.
    const ScreenSaverCommand *commands = nullptr;
    int command_count = 0;
};

// The hooks in force (ScreenSaverMain sets them; tests set them directly),
// and with them the program's names for the whole layer (kernel.h).
void SetScreenSaverHooks(const ScreenSaverHooks *hooks);

// Runs the program as its command line asks; returns the exit status.
//   /s -s s        save the screen
//   /c -c c        configuration dialog
//   (else)         configuration dialog too
//   --root, --window-id ID
//                  display mode: draw into the window XSCREENSAVER_WINDOW
//                  names, else the given one, else the root window
//   --render FILE.png [--size WxH] [--at YYYY-MM-DDTHH:MM:SSZ] [--scale N]
//                  [--position centre|random]
//   --help, --version
//   --NAME VALUE   one of the hooks' commands, alone
// Long options take one dash or two (-root, --root); see command_line.h.
int ScreenSaverMain(int argc, char **argv, const ScreenSaverHooks *hooks);

// Where the saver window puts its map: at a random place, as a screen
// saver must so that nothing burns in (the full-screen saver, the display
// mode), or in the middle of the screen, as a picture drawn by --render
// shows it unless --position random asks for the random place.
enum ScreenSaverPlacement {
    PLACEMENT_RANDOM,
    PLACEMENT_CENTRED,
};
ScreenSaverPlacement ScreenSaverPlacementInForce();
void SetScreenSaverPlacement(ScreenSaverPlacement placement);

// Whether the picture --render draws is printed on white paper (--paper):
// its colours are turned to read on white, and the program draws its
// finest map for it.
bool ScreenSaverPaperInForce();
void SetScreenSaverPaper(bool paper);

// Every message of the saver window ends here after its procedure: ends
// the saver on a key, a mouse button, or a mouse movement of more than 3
// pixels (horizontal plus vertical) from where the mouse was first seen;
// hides the cursor; erases the background black; posts the quit message
// when the window is destroyed.
LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The line the configuration dialog shows under its password option, into
// buffer: what protection means on the display (the keyboard and the
// mouse held; on Wayland, where no program can hold them, that only the
// desktop's own locker locks the session).
void ScreenSaverProtectionNote(char *buffer, int size);
// The password option's own label on this display, into buffer, or ""
// where the dialog's holds: on Wayland, that it asks for a password before
// the saver closes but does not lock the session.
void ScreenSaverProtectionLabel(char *buffer, int size);
// Whether the saver's full-screen window can keep the keyboard and the
// pointer from every other program on this display (X11's grabs), or
// nothing else can reach them anyway (no display); not on Wayland.
bool ScreenSaverCanHoldInput();

// Creates the saver window: a top-most popup covering the whole screen of
// the current presenter, black, with the hooks' saver procedure. nullptr
// on failure.
HWND CreateScreenSaverWindow();

// The saver window made by the last CreateScreenSaverWindow, or nullptr.
HWND ScreenSaverWindow();

// Forgets where the mouse was first seen (a new saver window).
void ResetScreenSaverInput();

// Parses the --size, --scale (1 to 4) and --at values of the renderer;
// false on bad text (a side of 1 to 16384 pixels; numbers too long for
// that are refused).
bool ParseRenderSize(const char *text, int *width, int *height);
// A paper size of --size, in any case: A4 or letter, upright, or lying
// with "-landscape". The picture is the page less a margin of 10 mm all
// round, at 150 pixels an inch (*width x *height pixels); *page says
// where it goes on the page (points). False for any other text.
struct PicturePage;
bool ParsePaperSize(const char *text, int *width, int *height, PicturePage *page);
// The paper sizes, as --size takes them, for messages.
extern const char *const kPaperSizeNames;
bool ParseRenderScale(const char *text, int *scale);
bool ParseRenderMoment(const char *text, int64_t *unix_seconds);
// --position: "centre" (or "center") or "random", in any case.
bool ParseRenderPosition(const char *text, ScreenSaverPlacement *placement);

#endif
