// The wallpaper mode: the saver window runs as it does on the screen (its
// timer, its map at the turn of each minute), centred, on a wallpaper
// presenter (wallpaper_presenter.h) that puts its maps behind the desktop,
// one on each output.
//
// A round gives every output the map of one minute. The saver window has
// one output's size at a time: each map it finishes goes to every output
// of that size still without one, then the window takes the size of the
// next output left, which draws a new map at once. When none is left the
// round's maps are published; the next round begins with the next map,
// at the next minute, in the size the window has then. Outputs that change
// (one added or gone, a new resolution) begin a new round at once.
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel.h"
#include "present.h"
#include "saver_modes.h"
#include "wallpaper_presenter.h"

namespace {

constexpr int kMostOutputs = 16;

struct WallpaperRound {
    RECT outputs[kMostOutputs];
    bool done[kMostOutputs];
    int count = 0;
    bool open = false;  // some outputs still wait for this round's map
};

int Width(const RECT &r) { return r.right - r.left; }
int Height(const RECT &r) { return r.bottom - r.top; }

void StartRound(const WallpaperOps *w, WallpaperRound *round) {
    round->count = std::min(w->outputs(round->outputs, kMostOutputs), kMostOutputs);
    for (bool &d : round->done) d = false;
    round->open = true;
}

// The first output still waiting, or -1.
int NextWaiting(const WallpaperRound &round) {
    for (int i = 0; i < round.count; ++i)
        if (!round.done[i]) return i;
    return -1;
}

bool Fits(const RECT &output, HWND window) {
    return Width(output) == window->width && Height(output) == window->height;
}

// Asks the saver window for the map of the next output waiting: at once
// when it has that output's size, else by taking it.
void AskForNext(const WallpaperRound &round, HWND window) {
    const int next = NextWaiting(round);
    if (next < 0) return;
    if (Fits(round.outputs[next], window))
        InvalidateRect(window, nullptr, FALSE);
    else
        QueueWindowResize(window, Width(round.outputs[next]), Height(round.outputs[next]));
}

// A map was finished: it goes to the outputs of its size; then the next
// size, or the round is published. True when it was.
bool TakeMap(const WallpaperOps *w, WallpaperRound *round, HWND window) {
    if (!round->open) StartRound(w, round);
    for (int i = 0; i < round->count; ++i) {
        if (round->done[i] || !Fits(round->outputs[i], window)) continue;
        w->show(i, window->surface);
        round->done[i] = true;
    }
    if (NextWaiting(*round) >= 0) {
        AskForNext(*round, window);
        return false;
    }
    w->publish();
    round->open = false;
    // A wallpaper stays all day: between minutes the saver keeps no map
    // bitmap (it makes one again for the next map), and what it freed goes
    // back to the system.
    SendMessage(window, WM_COMPACTING, 0, 0);
    malloc_trim(0);
    return true;
}

// Wayland when the toolkit would open it (WAYLAND_DISPLAY, and no
// GDK_BACKEND that leaves it out), else X11.
bool WaylandWanted() {
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland == nullptr || wayland[0] == '\0') return false;
    const char *backend = std::getenv("GDK_BACKEND");
    return backend == nullptr || backend[0] == '\0' || std::strstr(backend, "wayland") != nullptr ||
           std::strcmp(backend, "*") == 0;
}

// The presenter for this desktop, or nullptr with one line in *error.
const WallpaperOps *OpenWallpaper(std::string *error) {
    if (WaylandWanted()) {
        const PresenterOps *toolkit = ToolkitPresenter(error);
        if (toolkit == nullptr && error->empty()) {
            *error = std::string("cannot open the Wayland display (WAYLAND_DISPLAY=") +
                     std::getenv("WAYLAND_DISPLAY") + ")";
            return nullptr;
        }
        if (toolkit == nullptr) return nullptr;
        const WallpaperOps *w =
            toolkit->open_wallpaper != nullptr ? toolkit->open_wallpaper(error) : nullptr;
        // The toolkit may have found an X server instead: the root window, then.
        if (w != nullptr || !error->empty()) return w;
    }
    const char *display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        *error = "cannot open the display (neither WAYLAND_DISPLAY nor DISPLAY is set)";
        return nullptr;
    }
    return RootWindowWallpaper(error);
}

}  // namespace

int ShowAsWallpaper(bool once) {
    std::string error;
    const WallpaperOps *w = OpenWallpaper(&error);
    if (w == nullptr) {
        PrintLine("%s", error.c_str());
        return 1;
    }
    if (once && !w->outlives_program) {
        PrintLine(
            "on Wayland a wallpaper lasts only while its program runs: --once is for X11; run "
            "--wallpaper without it");
        w->close();
        return 1;
    }
    SetPresenter(w->presenter);
    SetScreenSaverPlacement(PLACEMENT_CENTRED);
    HWND window = CreateScreenSaverWindow();
    if (window == nullptr) {
        PrintLine("cannot create the saver window");
        w->close();
        return 1;
    }
    const ScreenSaverHooks *hooks = ScreenSaverHooksInForce();
    auto frames = [hooks] { return hooks->frames_shown != nullptr ? hooks->frames_shown() : 0; };
    int seen = frames();
    WallpaperRound round;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
        if (!IsWindow(window)) break;
        if (w->changed()) {
            StartRound(w, &round);
            AskForNext(round, window);
        }
        if (frames() == seen) continue;
        seen = frames();
        if (TakeMap(w, &round, window) && once) PostQuitMessage(0);
    }
    if (IsWindow(window)) DestroyWindow(window);
    w->close();
    return 0;
}
