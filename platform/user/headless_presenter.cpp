// The headless presenter: windows exist only as their backing images, on a
// screen of a set size. USER's own, and its presenter until another is
// set: used by --render and by the tests.
#include <poll.h>

#include "stop_signals.h"
#include "user_internal.h"

namespace {

int g_screen_width = 1024;
int g_screen_height = 1024;
int g_scale = 1;
constexpr int kMaxMonitors = 16;
RECT g_monitors[kMaxMonitors];
int g_monitor_count = 0;  // 0: one monitor, the whole screen

void Create(HWND) {}
void Destroy(HWND) {}
void Update(HWND) {}
// Nothing can arrive from outside but a stop signal; waiting is sleeping
// until the next timer or that signal (a wait with no limit sleeps a
// second and returns).
void Pump(bool wait, int timeout_ms) {
    if (!wait) return;
    pollfd stop = {StopSignalDescriptor(), POLLIN, 0};
    poll(&stop, stop.fd >= 0 ? 1 : 0, timeout_ms < 0 ? 1000 : timeout_ms);
}
void SetCursorHidden(bool) {}
void ScreenSize(int *width, int *height) {
    *width = g_screen_width;
    *height = g_screen_height;
}

int ScreenScale() { return g_scale; }
// No monitors set: none known, so a window is its own monitor (as a
// window of another program is, whatever size its owner gives it).
int Monitors(RECT *rects, int capacity) {
    if (g_monitor_count == 0) return 0;
    for (int i = 0; i < g_monitor_count && i < capacity; ++i) rects[i] = g_monitors[i];
    return g_monitor_count;
}

const PresenterOps kHeadless = {
    .create = Create,
    .destroy = Destroy,
    .update = Update,
    .pump = Pump,
    .set_cursor_hidden = SetCursorHidden,
    .screen_size = ScreenSize,
    .screen_scale = ScreenScale,
    .monitors = Monitors,
};

}  // namespace

const PresenterOps *HeadlessPresenter() { return &kHeadless; }

void SetHeadlessScreenSize(int width, int height) {
    g_screen_width = width;
    g_screen_height = height;
}

void SetHeadlessScale(int scale) {
    g_scale = scale < 1 ? 1 : scale > kMaxScreenScale ? kMaxScreenScale : scale;
}

void SetHeadlessMonitors(const RECT *rects, int count) {
    g_monitor_count = rects == nullptr || count < 0 ? 0
                      : count > kMaxMonitors        ? kMaxMonitors
                                                    : count;
    for (int i = 0; i < g_monitor_count; ++i) g_monitors[i] = rects[i];
}
