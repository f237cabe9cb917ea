// The screen-saver library: process entry, which runs the mode the parsed
// command line (command_line.cpp) asks for, the modes, the saver window
// and the default saver procedure, and the headless renderer.
#include "scrnsave.h"

#include <cairo.h>

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "command_line.h"
#include "gdi.h"
#include "gdi_internal.h"
#include "kernel.h"
#include "password.h"
#include "present.h"
#include "saver_modes.h"
#include "scrnsave_resource.h"
#include "stop_signals.h"
#include "test_events.h"
#include "time_zone_rules.h"
#include "translation.h"
#include "user_internal.h"
#include "vector_file.h"
#include "xscreensaver_entry.h"

namespace {

// Where the mouse was first seen over the saver window.
struct SaverInput {
    bool seen = false;
    int x = 0;
    int y = 0;
};
SaverInput g_input;

// The program's hooks; none until ScreenSaverMain or a test sets them.
const ScreenSaverHooks *g_hooks = nullptr;
HWND g_saver_window = nullptr;  // the last saver window made
ScreenSaverPlacement g_placement = PLACEMENT_RANDOM;
bool g_paper = false;

int FramesShown() {
    return g_hooks != nullptr && g_hooks->frames_shown != nullptr ? g_hooks->frames_shown() : 0;
}

constexpr int kMouseSlack = 3;  // pixels, horizontal plus vertical

// Ends the saver, unless it is protected: then the password comes first.
void EndSaver(HWND window) {
    if (!ScreenSaverAskPassword(window)) PostMessage(window, WM_CLOSE, 0, 0);
}

// Each map that reached the screen since the last call is a test event
// (test_events.h): the presenter has been given its pixels.
void NoteMapsShown() {
    static int seen = 0;
    for (const int shown = FramesShown(); seen < shown; ++seen) TestEvent("map shown");
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
        NoteMapsShown();
    }
    return msg.wParam;
}

// The saver shows whatever part of a map could be drawn when memory runs
// out; one line on stderr says so, the first time.
void ReportDrawingMemory() {
    static bool reported = false;
    if (reported || !GdiMemoryRanOut()) return;
    reported = true;
    PrintLine(
        "memory ran out while drawing; the map on the screen may lack some "
        "of its text, lines or objects");
}

// How long a protected saver waits for the keyboard and the pointer at its
// start, while another program holds them (an open menu, a drag).
constexpr DWORD kHoldInputWaitMs = 3000;

bool HoldsInput(HWND window) {
    const PresenterOps *presenter = CurrentPresenter();
    return presenter->holds_input == nullptr || presenter->holds_input(window);
}

// The saver's loop. A stop signal (stop_signals.h) ends it as input would,
// but without asking for a password: the loop ends, the saver window is
// destroyed (so everything it holds is freed) and the status is 0. A
// protected saver that could not have the keyboard and the pointer within
// kHoldInputWaitMs of its start would look locked and not be: it ends
// with one line and status 1 instead.
int RunSaverLoop(bool protect) {
    const DWORD start = GetTickCount();
    bool must_hold = protect && ScreenSaverCanHoldInput();
    bool gave_up = false;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
        NoteMapsShown();
        ReportDrawingMemory();
        if (!must_hold || !IsWindow(g_saver_window)) continue;
        if (HoldsInput(g_saver_window)) {
            must_hold = false;  // had them once: from now on it takes them back itself
        } else if (GetTickCount() - start >= kHoldInputWaitMs) {
            PrintLine(
                "another program holds the keyboard or the pointer (an open menu, a drag); a "
                "protected screen saver that cannot keep them from other programs does not "
                "start");
            gave_up = true;
            DestroyWindow(g_saver_window);
        }
    }
    if (IsWindow(g_saver_window)) DestroyWindow(g_saver_window);
    return gave_up ? 1 : msg.wParam;
}

// Which display could not be opened, in the words of the environment:
// the toolkit backends asked for (GDK_BACKEND) and the display each would
// use, or the displays the toolkit tries by itself.
std::string DisplayDescription() {
    auto value = [](const char *name) {
        const char *v = std::getenv(name);
        return std::string(name) + "=" + (v != nullptr && v[0] != '\0' ? v : "(unset)");
    };
    const char *backend = std::getenv("GDK_BACKEND");
    if (backend == nullptr || backend[0] == '\0') {
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
        const bool x11 = std::getenv("DISPLAY") != nullptr;
        if (!wayland && !x11) return "neither WAYLAND_DISPLAY nor DISPLAY is set";
        std::string out;
        if (wayland) out = value("WAYLAND_DISPLAY");
        if (x11) out += (out.empty() ? "" : ", ") + value("DISPLAY");
        return out;
    }
    std::string out = std::string("GDK_BACKEND=") + backend;
    if (std::strstr(backend, "wayland") != nullptr || std::strcmp(backend, "*") == 0)
        out += ", " + value("WAYLAND_DISPLAY");
    if (std::strstr(backend, "x11") != nullptr || std::strcmp(backend, "*") == 0)
        out += ", " + value("DISPLAY");
    return out;
}

// Opens the toolkit's presenter and draws through it from now on; when it
// cannot open, says why in one line ("cannot open the display" + what for).
bool UseToolkit(const char *what_for) {
    std::string error;
    const PresenterOps *gtk = ToolkitPresenter(&error);
    if (gtk == nullptr && !error.empty()) {
        PrintLine("%s", error.c_str());
        return false;
    }
    if (gtk == nullptr) {
        PrintLine("cannot open the display%s (%s); use --render FILE.png to draw without one",
                  what_for, DisplayDescription().c_str());
        return false;
    }
    SetPresenter(gtk);
    return true;
}

// Whether the saver is shown on an X server: the display the toolkit would
// open (GDK_BACKEND's list in its order, else Wayland before X11) is one.
bool SaverOnX11() {
    auto named = [](const char *name) {
        const char *v = std::getenv(name);
        return v != nullptr && v[0] != '\0';
    };
    const char *backend = std::getenv("GDK_BACKEND");
    const std::string list = backend != nullptr && backend[0] != '\0' ? backend : "wayland,x11";
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string one = list.substr(start, end - start);
        if ((one == "wayland" || one == "*") && named("WAYLAND_DISPLAY")) return false;
        if ((one == "x11" || one == "*") && named("DISPLAY")) return true;
        start = end + 1;
    }
    return false;
}

// The saver's presenter: on an X server the Xlib saver, which loads no
// toolkit; elsewhere (Wayland) the toolkit's. The toolkit presents the
// saver on Wayland only: when the Wayland display named cannot be reached
// and it opened the X server instead, the Xlib saver shows it there.
bool UseSaverPresenter() {
    if (!SaverOnX11()) {
        if (!UseToolkit("")) return false;
        if (!ScreenSaverCanHoldInput()) return true;  // on Wayland
    }
    const PresenterOps *x11 = X11SaverPresenter();
    if (x11 == nullptr) {
        PrintLine("cannot open the display (%s); use --render FILE.png to draw without one",
                  DisplayDescription().c_str());
        return false;
    }
    SetPresenter(x11);
    return true;
}

}  // namespace

int SaveScreen() {
    if (!UseSaverPresenter()) return 1;
    // Once, before anything is shown: what later becomes of the profile
    // file changes nothing of how this saver ends.
    const bool protect = ScreenSaverLoadProtection() != PROTECTION_NONE;
    if (protect && !ScreenSaverCanHoldInput())
        PrintLine(
            "on Wayland no program but the desktop itself can lock the session: while this "
            "screen saver runs, the keyboard can still reach other windows; lock the session "
            "with the desktop's own locker (swaylock, for example, started by swayidle)");
    if (CreateScreenSaverWindow() == nullptr) {
        PrintLine("cannot create the saver window");
        CloseX11SaverPresenter();
        return 1;
    }
    const int status = RunSaverLoop(protect);
    CloseX11SaverPresenter();
    return status;
}

int Configure() {
    if (!UseToolkit(" for the configuration dialog")) return 1;
    g_hooks->register_dialog_classes(GetProgramInstance());
    const int result = DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_CONFIGURE), nullptr,
                                 g_hooks->configure_procedure);
    if (result == -1) {
        PrintLine("the configuration dialog is not available");
        return 1;
    }
    return 0;
}

// Runs the saver on the headless presenter, in virtual time from one
// second before the moment, until the first map has been shown. The
// picture is width x height pixels; at a scale above 1 the saver sees a
// screen that many times smaller, each of its pixels scale x scale. The
// map stands where placement says.
int Render(const char *path, int width, int height, int scale, int64_t moment,
           ScreenSaverPlacement placement, PictureFormat format, const PicturePage &page) {
    SetScreenSaverPlacement(placement);
    // A PDF or SVG page is drawn as vectors, at the screen's logical size.
    SetScreenSaverPaper(page.paper);
    SetWindowPictures(format != PICTURE_PNG, page.paper);
    PicturePage scaled = page;
    scaled.points_per_pixel *= scale;
    scaled.creator = g_hooks != nullptr ? g_hooks->command : nullptr;
    SetPresenter(HeadlessPresenter());
    SetHeadlessScale(scale);
    SetHeadlessScreenSize(width / scale, height / scale);
    UseFakeClock(moment - 1);
    // A random place is seeded from the tick count, as the saver's is.
    SetFakeTickOrigin(placement == PLACEMENT_RANDOM);
    SetFakeClockAutoAdvance(true);
    HWND window = CreateScreenSaverWindow();
    if (window == nullptr && GdiMemoryRanOut()) {
        PrintLine("not enough memory for a %dx%d screen", width, height);
        return 1;
    }
    if (window == nullptr) {
        PrintLine("cannot create the saver window");
        return 1;
    }
    // The screen is only written to the file: the map's copy onto it can
    // wait, and the file is written from the map itself.
    GdiDeferCopiesInto(window->surface);
    constexpr int64_t kGiveUpSeconds = 600;  // virtual time
    MSG msg;
    while (FramesShown() == 0 && GetCalendarTime() - moment < kGiveUpSeconds &&
           GetMessage(&msg, nullptr, 0, 0))
        DispatchMessage(&msg);
    const bool drawn = FramesShown() > 0;
    if (StopSignalTaken() != 0) {
        DestroyWindow(window);
        PrintLine("stopped by SIG%s; %s was not written", sigabbrev_np(StopSignalTaken()),
                  ShownText(path).c_str());
        return 1;
    }
    // Memory that ran out anywhere in the drawing leaves a map without
    // some of its text, lines or objects: such a picture is not written.
    if (GdiMemoryRanOut()) {
        DestroyWindow(window);
        PrintLine("memory ran out while drawing the %dx%d map; %s is not written", width, height,
                  ShownText(path).c_str());
        return 1;
    }
    std::string why;
    const bool written = WritePictureFile(window->surface, path, format, scaled, &why);
    DestroyWindow(window);
    if (!written) {
        PrintLine("cannot write %s: %s", ShownText(path).c_str(), why.c_str());
        return 1;
    }
    if (!drawn) {
        PrintLine("the sky map could not be drawn; %s shows the screen as it was",
                  ShownText(path).c_str());
        return 1;
    }
    return 0;
}

// Draws the saver into a window of another program (xscreensaver's display
// mode) until SIGTERM or SIGINT, or until that window goes away; exits 0
// then. Input and locking stay with the caller.
int ShowInForeignWindow(bool window_given, unsigned long window_id) {
    std::string error;
    const PresenterOps *x11 = ForeignWindowPresenter(window_given, window_id, &error);
    if (x11 == nullptr) {
        PrintLine("%s", error.c_str());
        return 1;
    }
    SetPresenter(x11);
    HWND window = CreateScreenSaverWindow();
    if (window == nullptr) {
        PrintLine("cannot create the saver window");
        CloseForeignWindowPresenter();
        return 1;
    }
    RunMessageLoop();
    if (IsWindow(window)) DestroyWindow(window);
    CloseForeignWindowPresenter();
    return 0;
}

namespace {

// Runs what the command line asks for: the drawing options to the hooks
// first, what they said, then the mode; returns the exit status.
int RunCommand(const CommandLine &c, const ScreenSaverHooks *hooks) {
    // The options in command-line order; in display mode with the ones left
    // out among them.
    const bool leave_out =
        c.mode == COMMAND_DISPLAY && hooks != nullptr && hooks->leave_out_option != nullptr;
    size_t next_left_out = 0;
    for (size_t i = 0; i <= c.options.size(); ++i) {
        for (;
             leave_out && next_left_out < c.left_out.size() && c.left_out[next_left_out].after == i;
             ++next_left_out)
            hooks->leave_out_option(c.left_out[next_left_out].index,
                                    c.left_out[next_left_out].value.c_str());
        if (i < c.options.size() && hooks != nullptr && hooks->set_option != nullptr)
            hooks->set_option(c.options[i].index, c.options[i].first, c.options[i].second);
    }
    // Which place a name was taken as, where someone reads it.
    if (c.mode == COMMAND_RENDER || isatty(STDERR_FILENO))
        for (const std::string &note : c.notes) PrintLine("%s", note.c_str());
    for (const std::string &w : c.warnings) PrintLine("%s", w.c_str());
    switch (c.mode) {
    case COMMAND_ERROR:
        PrintLine("%s", c.error.c_str());
        if (c.error_usage) PrintUsage(stderr, hooks);
        return 2;
    case COMMAND_PROGRAM: return hooks->commands[c.command].run(c.command_value.c_str());
    case COMMAND_HELP: return PrintUsage(stdout, hooks);
    case COMMAND_ADD_TO_XSCREENSAVER: return AddToXScreenSaver(hooks);
    case COMMAND_REMOVE_FROM_XSCREENSAVER: return RemoveFromXScreenSaver(hooks, c.remove_all);
    case COMMAND_VERSION:
        std::printf("%s (%s) %s\n", hooks->command, hooks->name, hooks->version);
        return 0;
    case COMMAND_SAVE: return SaveScreen();
    case COMMAND_CONFIGURE: return Configure();
    case COMMAND_RENDER:
        return Render(c.render_path.c_str(), c.width, c.height, c.scale,
                      c.moment_given ? c.moment : static_cast<int64_t>(time(nullptr)), c.placement,
                      c.format, c.page);
    case COMMAND_DISPLAY: return ShowInForeignWindow(c.window_given, c.window_id);
    case COMMAND_WALLPAPER: return ShowAsWallpaper(c.once);
    }
    return 2;
}

}  // namespace

// With the hooks' object_check_variable set, reports the GDI objects that
// were never deleted when the program ends.
int ScreenSaverMain(int argc, char **argv, const ScreenSaverHooks *hooks) {
    // From the very start a stop signal ends the program in every mode.
    StartStopSignals();
    SetScreenSaverHooks(hooks);
    if (hooks != nullptr) StartTestEvents(hooks->test_events_variable);
    // The user's language for every text from here on (numbers keep the
    // C form).
    StartTranslations(hooks != nullptr ? hooks->text_domain : nullptr);
    // Before anything converts a time: a zone file the C library would
    // hang on is never read.
    GuardTimeZoneFile(kSystemZoneFile);
    // Each call that allocates fails on its own when memory runs out; what
    // still escapes them ends the program with one line, never an abort.
    int status = GdiWithoutThrow(-1, [argc, argv, hooks] {
        return RunCommand(ParseCommandLine(argc, argv, hooks, std::getenv("XSCREENSAVER_WINDOW")),
                          hooks);
    });
    if (status == -1) {
        PrintLine("memory ran out");
        status = 1;
    }
    // What went to standard output (--help, --version) must have arrived:
    // a full disk or a closed output is a failure, not a success.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    int output_error = errno;
    // Closing a standard output that was already closed and never written
    // to is no failure.
    const bool closed = std::fclose(stdout) == 0 || (flushed && errno == EBADF);
    if (!closed || !flushed) {
        if (flushed || output_error == 0) output_error = errno != 0 ? errno : EIO;
        PrintLine("cannot write the standard output: %s", std::strerror(output_error));
        if (status == 0) status = 1;
    }
    if (hooks != nullptr && hooks->object_check_variable != nullptr &&
        std::getenv(hooks->object_check_variable) != nullptr) {
        const std::string live = GdiDescribeLiveObjects();
        if (!live.empty()) PrintLine("GDI objects never deleted: %s", live.c_str());
    }
    return status;
}

void SetScreenSaverHooks(const ScreenSaverHooks *hooks) {
    g_hooks = hooks;
    if (hooks != nullptr) SetProgramNames({hooks->command, hooks->config_folder, hooks->name});
}

const ScreenSaverHooks *ScreenSaverHooksInForce() { return g_hooks; }

bool ScreenSaverCanHoldInput() {
    const PresenterOps *presenter = CurrentPresenter();
    return presenter->can_hold_input == nullptr || presenter->can_hold_input();
}

void ScreenSaverProtectionNote(char *buffer, int size) {
    LoadString(GetProgramInstance(), ScreenSaverCanHoldInput() ? IDS_NOTE_HELD : IDS_NOTE_WAYLAND,
               buffer, size);
}

void ScreenSaverProtectionLabel(char *buffer, int size) {
    if (size > 0) buffer[0] = '\0';
    if (!ScreenSaverCanHoldInput())
        LoadString(GetProgramInstance(), IDS_LABEL_WAYLAND, buffer, size);
}

HWND CreateScreenSaverWindow() {
    if (g_hooks == nullptr) return nullptr;
    int width = 0, height = 0;
    CurrentPresenter()->screen_size(&width, &height);
    ResetScreenSaverInput();
    g_saver_window = CreateWindow("WindowsScreenSaverClass", g_hooks->name,
                                  WS_POPUP | WS_VISIBLE | WS_EX_TOPMOST, 0, 0, width, height,
                                  nullptr, g_hooks->saver_procedure);
    return g_saver_window;
}

HWND ScreenSaverWindow() { return g_saver_window; }

ScreenSaverPlacement ScreenSaverPlacementInForce() { return g_placement; }

void SetScreenSaverPlacement(ScreenSaverPlacement placement) { g_placement = placement; }

bool ScreenSaverPaperInForce() { return g_paper; }

void SetScreenSaverPaper(bool paper) { g_paper = paper; }

void ResetScreenSaverInput() { g_input = SaverInput{}; }

LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETCURSOR: SetCursor(nullptr); return TRUE;
    case WM_ERASEBKGND: {
        HDC dc = GetDC(window);
        RECT rect;
        GetClientRect(window, &rect);
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
        return 1;
    }
    case WM_MOUSEMOVE: {
        const int x = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam)));
        const int y = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lparam)));
        if (!g_input.seen) {
            g_input.seen = true;
            g_input.x = window->pointer_known ? window->pointer_x : x;
            g_input.y = window->pointer_known ? window->pointer_y : y;
        }
        if (std::abs(x - g_input.x) + std::abs(y - g_input.y) > kMouseSlack) EndSaver(window);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:  // a turn of the wheel counts as a button
    case WM_MOUSEHWHEEL: EndSaver(window); return 0;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE: return TRUE;  // the saver window is never deactivated
    case WM_DESTROY:
        if (window == g_saver_window) g_saver_window = nullptr;
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}
