// The headless presenter: windows exist only as their backing images, on a
// screen of a set size. Used by --render and by the tests.
#include <unistd.h>

#include "user_internal.h"

namespace {

int g_screen_width = 1024;
int g_screen_height = 1024;

void Create(HWND) {}
void Destroy(HWND) {}
void Update(HWND) {}
// Nothing can arrive from outside; waiting is just sleeping until the
// next timer (a wait with no limit sleeps a second and returns).
void Pump(bool wait, int timeout_ms) {
    if (wait) usleep(static_cast<useconds_t>((timeout_ms < 0 ? 1000 : timeout_ms) * 1000));
}
void SetCursorHidden(bool) {}
void ScreenSize(int *width, int *height) {
    *width = g_screen_width;
    *height = g_screen_height;
}

const PresenterOps kHeadless = {"headless", Create,          Destroy,   Update,
                                Pump,       SetCursorHidden, ScreenSize};

}  // namespace

const PresenterOps *HeadlessPresenter() { return &kHeadless; }

void SetHeadlessScreenSize(int width, int height) {
    g_screen_width = width;
    g_screen_height = height;
}
