// The screen-saver library: process entry and command line, the saver
// window and the default saver procedure, and the headless renderer.
#include "scrnsave.h"

#include <cairo.h>

#include <errno.h>
#include <strings.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "gdi.h"
#include "gdi_internal.h"
#include "kernel.h"
#include "png_file.h"
#include "time_zone_rules.h"
#include "user_internal.h"

namespace {

// Where the mouse was first seen over the saver window.
struct SaverInput {
    bool seen = false;
    int x = 0;
    int y = 0;
};
// Cleared by CreateScreenSaverWindow, so each saver window measures movement afresh.
SaverInput g_input;

// The program's hooks; none until ScreenSaverMain or a test sets them.
const ScreenSaverHooks *g_hooks = nullptr;
// Cleared again when that window receives WM_DESTROY in DefScreenSaverProc.
HWND g_saver_window = nullptr;  // the last saver window made

// Without hooks, or without this one, the count stays 0 and Render can end only by its time limit
// or a quit message.
int FramesShown() {
    return g_hooks != nullptr && g_hooks->frames_shown != nullptr ? g_hooks->frames_shown() : 0;
}

constexpr int kMouseSlack = 3;  // pixels, horizontal plus vertical

// Posts the message instead of destroying the window, so the procedure now running finishes first.
void EndSaver(HWND window) { PostMessage(window, WM_CLOSE, 0, 0); }

// The exit status follows the stream: 0 for help that was asked for, 2 for a complaint on stderr.
int Usage(FILE *out) {
    std::fprintf(out,
                 "usage: zenaview /s | /c | --render FILE.png [--size WxH] "
                 "[--at YYYY-MM-DDTHH:MM:SSZ] | --help | --version\n"
                 "  /s, -s, s      save the screen (full-screen window)\n"
                 "  /c, -c, c      configuration dialog\n"
                 "  --render FILE  draw the first map without a display into a PNG\n"
                 "                 (default size 1024x1024, default moment now)\n");
    return out == stderr ? 2 : 0;
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    // The value given to PostQuitMessage, which becomes the exit status; DefScreenSaverProc gives
    // 0.
    return msg.wParam;
}

// The presenter must be set before the window is made, since CreateScreenSaverWindow asks it for
// the screen size.
int SaveScreen() {
    const PresenterOps *gtk = GtkPresenter();
    if (gtk == nullptr) {
        std::fprintf(stderr,
                     "zenaview: cannot open the display (DISPLAY=%s); "
                     "use --render FILE.png to draw without one\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    SetPresenter(gtk);
    if (CreateScreenSaverWindow() == nullptr) {
        std::fprintf(stderr, "zenaview: cannot create the saver window\n");
        return 1;
    }
    return RunMessageLoop();
}

int Configure(bool) {
    const PresenterOps *gtk = GtkPresenter();
    if (gtk == nullptr) {
        std::fprintf(stderr,
                     "zenaview: cannot open the display for the configuration dialog; "
                     "use /s to save the screen or --render FILE.png\n");
        return 1;
    }
    SetPresenter(gtk);
    // The dialog's window classes must exist before DialogBox creates controls from them.
    g_hooks->register_dialog_classes(GetProgramInstance());
    const int result = DialogBox(GetProgramInstance(), MAKEINTRESOURCE(2003), nullptr,
                                 g_hooks->configure_procedure);
    // Only -1 means that the dialog could not be shown. Any other result, a cancelled dialog
    // included, ends with status 0.
    if (result == -1) {
        std::fprintf(stderr, "zenaview: the configuration dialog is not available\n");
        return 1;
    }
    return 0;
}

// Runs the saver on the headless presenter, in virtual time from one
// second before the moment, until the first map has been shown.
int Render(const char *path, int width, int height, int64_t moment) {
    // Presenter, size and clock are all set before the window exists: the window takes its size
    // from the presenter, and whatever it does on creation already sees virtual time.
    SetPresenter(HeadlessPresenter());
    SetHeadlessScreenSize(width, height);
    UseFakeClock(moment - 1);
    SetFakeClockAutoAdvance(true);
    HWND window = CreateScreenSaverWindow();
    // Tested before the general failure so that the message names the cause.
    if (window == nullptr && GdiMemoryRanOut()) {
        std::fprintf(stderr, "zenaview: not enough memory for a %dx%d screen\n", width, height);
        return 1;
    }
    if (window == nullptr) {
        std::fprintf(stderr, "zenaview: cannot create the saver window\n");
        return 1;
    }
    constexpr int64_t kGiveUpSeconds = 600;  // virtual time
    MSG msg;
    // Ends at the first frame shown, at the time limit or at a quit message. The limit counts from
    // the moment, not from the start: for moment 1000 the clock starts at 999 and the loop gives
    // up at 1600.
    while (FramesShown() == 0 && GetCalendarTime() - moment < kGiveUpSeconds &&
           GetMessage(&msg, nullptr, 0, 0))
        DispatchMessage(&msg);
    const bool drawn = FramesShown() > 0;
    std::string why;
    // Written even if no map was drawn, as the messages below tell the user, and before
    // DestroyWindow, because the image belongs to the window.
    const bool written = WritePngFile(window->surface, path, &why);
    DestroyWindow(window);
    if (!written) {
        std::fprintf(stderr, "zenaview: cannot write %s: %s\n", path, why.c_str());
        return 1;
    }
    if (!drawn && GdiMemoryRanOut()) {
        std::fprintf(stderr,
                     "zenaview: not enough memory to draw a %dx%d map; %s shows the screen as "
                     "it was\n",
                     width, height, path);
        return 1;
    }
    if (!drawn) {
        std::fprintf(stderr,
                     "zenaview: the sky map could not be drawn; %s shows the screen as it was\n",
                     path);
        return 1;
    }
    return 0;
}

// Ignores case, so /S works like /s.
bool ArgIs(const char *arg, const char *a, const char *b, const char *c) {
    return strcasecmp(arg, a) == 0 || strcasecmp(arg, b) == 0 || strcasecmp(arg, c) == 0;
}

}  // namespace

// Takes text such as "1920x1080" and leaves *width and *height alone when it returns false.
// RunCommandLine passes nullptr when --size is the last argument.
bool ParseRenderSize(const char *text, int *width, int *height) {
    int w = 0, h = 0, used = 0;
    if (text == nullptr || std::sscanf(text, "%d%*[xX]%d%n", &w, &h, &used) != 2) return false;
    // sscanf stops quietly at trailing text, so used must reach the end: "800x600px" is refused.
    // The digit test refuses a leading blank or sign, which %d would accept.
    if (text[used] != '\0' || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    constexpr int kMaxSide = 16384;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    *width = w;
    *height = h;
    return true;
}

// Accepts exactly the 20 characters of YYYY-MM-DDTHH:MM:SSZ, and writes *unix_seconds only on
// success.
bool ParseRenderMoment(const char *text, int64_t *unix_seconds) {
    int y, mo, d, h, mi, s, used = 0;
    if (text == nullptr || std::strlen(text) != 20) return false;
    // Six conversions succeed even if the final Z is missing. %n is reached only after the Z has
    // matched, so used == 20 is what proves it is there.
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
        used != 20)
        return false;
    // %2d would also take a blank or a sign, as in "+5". The positions left out are those of the
    // separators.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    // Hours, minutes and seconds need no lower bound, since the digit test has already ruled out a
    // minus sign.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return false;
    // February has 29 here, and the leap test below takes the day away in common years: 2000-02-29
    // passes, while 2100-02-29 fails because 2100 divides by 100 but not by 400.
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
    struct tm t = {};
    // tm counts years from 1900 and months from 0, so year 1 becomes -1899 and December 11.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // Years 1 to 9999 of the proleptic Gregorian calendar (ISO 8601);
    // calendar times are 64-bit, so every one of them has its value.
    *unix_seconds = static_cast<int64_t>(timegm(&t));
    return true;
}

namespace {
int RunCommandLine(int argc, char **argv);
}

// With ZENARA_GDI_CHECK set, reports the GDI objects that were never
// deleted when the program ends.
int ScreenSaverMain(int argc, char **argv, const ScreenSaverHooks *hooks) {
    // Comes first because RunCommandLine reads the name, the version and the procedures through
    // g_hooks.
    SetScreenSaverHooks(hooks);
    // Before anything converts a time: a zone file the C library would
    // hang on is never read.
    GuardTimeZoneFile(kSystemZoneFile);
    int status = RunCommandLine(argc, argv);
    // What went to standard output (--help, --version) must have arrived:
    // a full disk or a closed output is a failure, not a success.
    errno = 0;
    // ferror also catches a write that failed earlier, when the last flush had nothing left to
    // report.
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    // Saved now because fclose may change errno.
    int output_error = errno;
    // Closing a standard output that was already closed and never written
    // to is no failure.
    const bool closed = std::fclose(stdout) == 0 || (flushed && errno == EBADF);
    if (!closed || !flushed) {
        // Keeps the error of the flush if it left one. Otherwise it takes the error of the close,
        // or EIO when neither gave a number.
        if (flushed || output_error == 0) output_error = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "zenaview: cannot write the standard output: %s\n",
                     std::strerror(output_error));
        // An earlier failure keeps its own status: 2 stays 2, and only 0 becomes 1.
        if (status == 0) status = 1;
    }
    // Runs after the command has finished, so what is still alive was left behind by it. The
    // report does not change the exit status.
    if (std::getenv("ZENARA_GDI_CHECK") != nullptr) {
        const std::string live = GdiDescribeLiveObjects();
        if (!live.empty())
            std::fprintf(stderr, "zenaview: GDI objects never deleted: %s\n", live.c_str());
    }
    return status;
}

namespace {

int RunCommandLine(int argc, char **argv) {
    // With no argument this is "", which matches no option below and so ends in Configure.
    const char *arg = argc > 1 ? argv[1] : "";
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return Usage(stdout);
    if (std::strcmp(arg, "--version") == 0) {
        std::printf("zenaview (%s) %s\n", g_hooks->name, g_hooks->version);
        return 0;
    }
    if (std::strcmp(arg, "--render") == 0) {
        // A mistake on the command line returns 2; a failure while running returns 1.
        if (argc < 3 || argv[2][0] == '\0') {
            std::fprintf(stderr,
                         "zenaview: --render needs a file name (zenaview --render FILE.png)\n");
            return 2;
        }
        int width = 1024, height = 1024;
        int64_t moment = time(nullptr);
        // Options come in pairs of name and value, starting after the file name. A missing value
        // is passed as nullptr, which both parsers refuse, and a repeated option overrides the
        // earlier one.
        for (int i = 3; i < argc; i += 2) {
            const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
            if (std::strcmp(argv[i], "--size") == 0) {
                if (!ParseRenderSize(value, &width, &height)) {
                    std::fprintf(
                        stderr, "zenaview: bad --size '%s': expected WxH, 1 to 16384 pixels each\n",
                        value ? value : "");
                    return 2;
                }
            } else if (std::strcmp(argv[i], "--at") == 0) {
                if (!ParseRenderMoment(value, &moment)) {
                    std::fprintf(
                        stderr,
                        "zenaview: bad --at '%s': expected a UT moment from "
                        "0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z, like 2026-12-22T21:30:00Z\n",
                        value ? value : "");
                    return 2;
                }
            } else {
                std::fprintf(stderr, "zenaview: unknown --render option '%s'\n", argv[i]);
                return 2;
            }
        }
        return Render(argv[2], width, height, moment);
    }
    // The display is first needed from here on, so --help, --version and --render work without
    // one.
    if (ArgIs(arg, "/s", "-s", "s")) return SaveScreen();
    return Configure(ArgIs(arg, "/c", "-c", "c"));
}

}  // namespace

// Keeps the pointer, not a copy, so the hooks must live as long as the saver uses them.
void SetScreenSaverHooks(const ScreenSaverHooks *hooks) { g_hooks = hooks; }

// Needs the hooks and a current presenter. Without hooks it returns nullptr before asking for the
// presenter.
HWND CreateScreenSaverWindow() {
    if (g_hooks == nullptr) return nullptr;
    int width = 0, height = 0;
    CurrentPresenter()->screen_size(&width, &height);
    // Done before the window is made, so its first motion event is not measured from where the
    // pointer was over an earlier window.
    ResetScreenSaverInput();
    g_saver_window = CreateWindow("WindowsScreenSaverClass", g_hooks->name,
                                  WS_POPUP | WS_VISIBLE | WS_EX_TOPMOST, 0, 0, width, height,
                                  nullptr, g_hooks->saver_procedure);
    return g_saver_window;
}

HWND ScreenSaverWindow() { return g_saver_window; }

void ResetScreenSaverInput() { g_input = SaverInput{}; }

// The default answers for a saver window. Input only posts WM_CLOSE, and the message loop ends
// later, when WM_DESTROY posts the quit message.
LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    // Setting a null cursor hides the pointer, and TRUE says that the message is dealt with.
    case WM_SETCURSOR: SetCursor(nullptr); return TRUE;
    case WM_ERASEBKGND: {
        HDC dc = GetDC(window);
        RECT rect;
        GetClientRect(window, &rect);
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
        // Nonzero tells the caller that the background is already erased.
        return 1;
    }
    case WM_MOUSEMOVE: {
        // Coordinates are signed 16-bit values: without the cast, -1 would read as 65535 and look
        // like a huge movement.
        const int x = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam)));
        const int y = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lparam)));
        if (!g_input.seen) {
            g_input.seen = true;
            // Measuring from the position recorded at creation lets even the first event end the
            // saver if the pointer has already moved far. Without it, the first event becomes the
            // start and its distance is 0.
            g_input.x = window->pointer_known ? window->pointer_x : x;
            g_input.y = window->pointer_known ? window->pointer_y : y;
        }
        // The start never moves, so a slow drift adds up. From (100,100), a move to (102,101)
        // makes 3 and is ignored; (102,102) makes 4 and ends the saver.
        if (std::abs(x - g_input.x) + std::abs(y - g_input.y) > kMouseSlack) EndSaver(window);
        return 0;
    }
    // Releases are not in this list, so letting go of the key or button that started the saver
    // does not end it.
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
        // The test keeps the end of an older window from clearing the handle of a newer one.
        if (window == g_saver_window) g_saver_window = nullptr;
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}
