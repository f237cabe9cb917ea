// The time-zone notice on GTK: with no zone set anywhere, the second tick
// of the saver shows the notice above the full-screen saver window, its
// texts on the dialog face; the first drawing after 120 ticks takes it
// away again. Run under a private X server; prints one line on failure.
//
//     notice_x11_check [PICTURE.png]    (the screen with the notice on it)
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform_test_hooks.h"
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

// Lets the X server and GTK catch up for a moment of real time.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
        gdk_display_sync(gdk_display_get_default());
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
    GdkPixbuf *shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, w, h);
    if (shot == nullptr) return c;
    if (picture != nullptr) gdk_pixbuf_save(shot, picture, "png", nullptr, nullptr);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const guchar *pixels = gdk_pixbuf_get_pixels(shot);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const guchar *p = pixels + row * stride + col * channels;
            const int level = (p[0] + p[1] + p[2]) / 3;
            ++c.total;
            if (level > 150) ++c.light;
            if (level < 80) ++c.dark;
        }
    g_object_unref(shot);
    return c;
}

}  // namespace

int main(int argc, char **argv) {
    const PresenterOps *gtk = ToolkitPresenter();
    if (gtk == nullptr) return Fail("no display");
    SetPresenter(gtk);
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
    GdkDevice *pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_device_warp(pointer, gdk_screen_get_default(), notice->x + 20, notice->y + 20);
    Settle();
    gdk_device_warp(pointer, gdk_screen_get_default(), notice->x + 60, notice->y + 40);
    Settle();
    PumpMessages();
    if (IsWindow(saver) && !QuitPosted(nullptr))
        return Fail("a move over the notice did not end the saver");
    return 0;
}
