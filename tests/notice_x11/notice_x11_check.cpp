// The time-zone notice on an X server, on the presenter the full-screen
// saver uses there: with no zone set anywhere, the second tick of the
// saver shows the notice over the saver's image, its texts on the dialog
// face; the first drawing after 120 ticks takes it away again. Run under
// a private X server; prints one line on failure.
//
//     notice_x11_check [PICTURE.png]    (the screen with the notice on it)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform_test_hooks.h"
#include "png_file.h"
#include "present.h"
#include "saver_window.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "time_zone.h"
#include "user_internal.h"

namespace {

constexpr int64_t kJulyNoonPacific = 1784142000;  // 2026-07-15 19:00:00 UT

int Fail(const char *what) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    return 1;
}

// The test's own connection, to look at the screen and move the pointer.
Display *g_look = nullptr;

// Lets the X server and the presenter catch up for a moment of real time.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        PumpMessages();
        XSync(g_look, False);
        usleep(25000);
    }
}

void Tick() {
    AdvanceFakeClock(1000);
    PumpMessages();
}

HWND Notice(HWND saver) {
    for (int i = 0; i < WindowCount(); ++i)
        if (WindowAt(i)->owner == saver) return WindowAt(i);
    return nullptr;
}

// Pixels of the screen in a rectangle: light grey-ish ones (the dialog
// face) and dark ones on a light neighbour (text).
struct Census {
    int light = 0, dark = 0, total = 0;
};
Census Count(int x, int y, int w, int h, const char *picture) {
    Census c;
    XImage *shot = XGetImage(g_look, DefaultRootWindow(g_look), x, y, static_cast<unsigned>(w),
                             static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (shot == nullptr) return c;
    cairo_surface_t *copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    auto *rows = cairo_image_surface_get_data(copy);
    const int stride = cairo_image_surface_get_stride(copy);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const unsigned long p = XGetPixel(shot, col, row);
            const int level =
                static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            reinterpret_cast<uint32_t *>(rows + row * stride)[col] =
                static_cast<uint32_t>(p & 0xFFFFFF);
            ++c.total;
            if (level > 150) ++c.light;
            if (level < 80) ++c.dark;
        }
    cairo_surface_mark_dirty(copy);
    if (picture != nullptr) WritePngFile(copy, picture, nullptr);
    cairo_surface_destroy(copy);
    XDestroyImage(shot);
    return c;
}

}  // namespace

int main(int argc, char **argv) {
    g_look = XOpenDisplay(nullptr);
    const PresenterOps *x11 = X11SaverPresenter();
    if (x11 == nullptr || g_look == nullptr) return Fail("no display");
    SetPresenter(x11);
    unsetenv("TZ");
    SetSystemZoneFile("/nonexistent/localtime");
    SetSystemZoneNameFile("/nonexistent/timezone");
    UseFakeClock(kJulyNoonPacific - 30);
    SetScreenSaverHooks(&kZenaraHooks);
    HWND saver = CreateScreenSaverWindow();
    if (saver == nullptr) return Fail("no saver window");
    Tick();
    Tick();
    HWND notice = Notice(saver);
    if (notice == nullptr) return Fail("no notice on the second tick");
    Settle();
    const int x = notice->x, y = notice->y, w = notice->width, h = notice->height;
    const Census on = Count(x, y, w, h, argc > 1 ? argv[1] : nullptr);
    if (on.light < on.total / 2) return Fail("the notice's face is not on the screen");
    if (on.dark < 300) return Fail("the notice shows no text");

    while (Notice(saver) != nullptr && GetCalendarTime() < kJulyNoonPacific + 200) Tick();
    if (Notice(saver) != nullptr) return Fail("the notice stayed");
    Settle();
    const Census off = Count(x, y, w, h, nullptr);
    if (off.light > off.total / 10) return Fail("the notice is still on the screen");
    DestroyWindow(saver);
    Settle();

    // Over a notice, the pointer still belongs to the saver: a move ends it.
    ResetUser();  // forgets the quit message the first saver left
    ResetSaverWindowState();
    ResetScreenSaverInput();
    SetScreenSaverHooks(&kZenaraHooks);
    saver = CreateScreenSaverWindow();
    if (saver == nullptr) return Fail("no second saver window");
    Tick();
    Tick();
    notice = Notice(saver);
    if (notice == nullptr) return Fail("no second notice");
    Settle();
    // (The first move may end the saver already, and its notice with it.)
    const Window root = DefaultRootWindow(g_look);
    const int over_x = notice->x, over_y = notice->y;
    XWarpPointer(g_look, None, root, 0, 0, 0, 0, over_x + 20, over_y + 20);
    Settle();
    XWarpPointer(g_look, None, root, 0, 0, 0, 0, over_x + 60, over_y + 40);
    Settle();
    PumpMessages();
    if (IsWindow(saver) && !QuitPosted(nullptr))
        return Fail("a move over the notice did not end the saver");
    if (IsWindow(saver)) DestroyWindow(saver);
    CloseX11SaverPresenter();
    XCloseDisplay(g_look);
    return 0;
}
