// The GTK 3 presenter: each window is a GTK window painted from its
// backing image. Popup windows (the saver) cover the screen, stay on top,
// hide the pointer and hold the keyboard and pointer grabs while shown.
// Toolkit events only queue messages; they never call a window procedure,
// so a drawing in progress is never re-entered.
//
// On a Wayland display, where a client can neither place a popup of its
// own nor grab input, the saver is a full-screen toplevel window on each
// output instead, each showing its output's piece of the one backing image
// that spans them all.
//
// Sizes are GDK's logical pixels; on a monitor of scale factor 2 the
// backing images hold twice as many pixels each way.
#include <glib-unix.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif
#include <algorithm>
#include <clocale>
#include <vector>

#include "gtk_module.h"

namespace {

// One GTK window showing a window's backing image: all of it, or on
// Wayland the piece that lies on one output.
struct ScreenPart {
    HWND window;
    GtkWidget *widget;
    int x, y;  // the part's top-left corner in the backing image
};

struct GtkWindowData {
    GtkWidget *widget = nullptr;  // the first part's
    std::vector<ScreenPart *> parts;
    bool grabbed = false;
};

bool g_cursor_hidden = false;

bool OnWayland() {
#ifdef GDK_WINDOWING_WAYLAND
    return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

// The rectangle around every monitor, in GDK's coordinates.
GdkRectangle MonitorBounds() {
    GdkDisplay *display = gdk_display_get_default();
    GdkRectangle bounds{0, 0, 0, 0};
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle area;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
        if (i == 0)
            bounds = area;
        else
            gdk_rectangle_union(&bounds, &area, &bounds);
    }
    return bounds;
}

GtkWindowData *Data(HWND window) { return static_cast<GtkWindowData *>(window->presenter_data); }

void ApplyCursor(GtkWidget *widget) {
    GdkWindow *gdk_window = gtk_widget_get_window(widget);
    if (gdk_window == nullptr) return;
    GdkCursor *cursor = nullptr;
    if (g_cursor_hidden)
        cursor = gdk_cursor_new_for_display(gtk_widget_get_display(widget), GDK_BLANK_CURSOR);
    gdk_window_set_cursor(gdk_window, cursor);
    if (cursor) g_object_unref(cursor);
}

gboolean OnDraw(GtkWidget *, cairo_t *cr, gpointer user) {
    const ScreenPart *part = static_cast<const ScreenPart *>(user);
    cairo_surface_t *surface = part->window->surface;
    cairo_surface_flush(surface);
    cairo_set_source_surface(cr, surface, -part->x, -part->y);
    cairo_paint(cr);
    return TRUE;
}

int RootX(double x_root) { return static_cast<int>(x_root); }

gboolean OnKey(GtkWidget *, GdkEventKey *event, gpointer user) {
    const UINT message = event->type == GDK_KEY_PRESS ? WM_KEYDOWN : WM_KEYUP;
    Host().queue_input_message(static_cast<HWND>(user), message,
                               static_cast<WPARAM>(event->hardware_keycode), 0);
    return TRUE;
}

// One notch of the wheel: up and left are buttons 4 and 6 of X11, down and
// right 5 and 7.
void QueueWheel(HWND target, bool sideways, bool up_or_left, double x_root, double y_root) {
    const int turn = sideways ? (up_or_left ? -WHEEL_DELTA : WHEEL_DELTA)
                              : (up_or_left ? WHEEL_DELTA : -WHEEL_DELTA);
    Host().queue_input_message(target, sideways ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
                               static_cast<WPARAM>(MAKELPARAM(0, static_cast<uint16_t>(turn))),
                               MAKELPARAM(RootX(x_root), RootX(y_root)));
}

gboolean OnButton(GtkWidget *, GdkEventButton *event, gpointer user) {
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    const bool down = event->type == GDK_BUTTON_PRESS;
    UINT message;
    switch (event->button) {
    case 1: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case 2: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    case 3: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case 4:
    case 5:
    case 6:
    case 7:  // the wheel, where it comes as buttons
        if (down)
            QueueWheel(static_cast<HWND>(user), event->button >= 6, event->button % 2 == 0,
                       event->x_root, event->y_root);
        return TRUE;
    default: return TRUE;
    }
    Host().queue_input_message(static_cast<HWND>(user), message, 0,
                               MAKELPARAM(RootX(event->x_root), RootX(event->y_root)));
    return TRUE;
}

gboolean OnScroll(GtkWidget *, GdkEventScroll *event, gpointer user) {
    HWND target = static_cast<HWND>(user);
    switch (event->direction) {
    case GDK_SCROLL_UP: QueueWheel(target, false, true, event->x_root, event->y_root); break;
    case GDK_SCROLL_DOWN: QueueWheel(target, false, false, event->x_root, event->y_root); break;
    case GDK_SCROLL_LEFT: QueueWheel(target, true, true, event->x_root, event->y_root); break;
    case GDK_SCROLL_RIGHT: QueueWheel(target, true, false, event->x_root, event->y_root); break;
    case GDK_SCROLL_SMOOTH: {
        const bool sideways = event->delta_y == 0.0;
        const double delta = sideways ? event->delta_x : event->delta_y;
        if (delta != 0.0) QueueWheel(target, sideways, delta < 0.0, event->x_root, event->y_root);
        break;
    }
    }
    return TRUE;
}

gboolean OnMotion(GtkWidget *, GdkEventMotion *event, gpointer user) {
    Host().queue_input_message(static_cast<HWND>(user), WM_MOUSEMOVE, 0,
                               MAKELPARAM(RootX(event->x_root), RootX(event->y_root)));
    return TRUE;
}

gboolean OnMapped(GtkWidget *widget, GdkEvent *, gpointer user) {
    HWND window = static_cast<HWND>(user);
    ApplyCursor(widget);
    if ((window->style & WS_POPUP) && !Data(window)->grabbed && !OnWayland())
        Data(window)->grabbed = GrabSeat(widget, g_cursor_hidden);
    return FALSE;
}

// A GTK window for the part of the window's image at (x, y), width x height.
ScreenPart *NewPart(HWND window, GtkWindowType type, int x, int y, int width, int height) {
    GtkWidget *widget = gtk_window_new(type);
    auto *part = new ScreenPart{window, widget, x, y};
    gtk_window_set_title(GTK_WINDOW(widget), window->title.c_str());
    gtk_widget_set_app_paintable(widget, TRUE);
    gtk_window_set_default_size(GTK_WINDOW(widget), width, height);
    gtk_widget_set_size_request(widget, width, height);
    gtk_window_set_resizable(GTK_WINDOW(widget), FALSE);
    if (window->style & WS_POPUP) gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
    gtk_widget_add_events(widget, GDK_STRUCTURE_MASK);
    g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), part);
    ConnectToolkitInput(widget, window);
    g_signal_connect(widget, "map-event", G_CALLBACK(OnMapped), window);
    return part;
}

void Create(HWND window) {
    auto *data = new GtkWindowData;
    window->presenter_data = data;
    const bool popup = (window->style & WS_POPUP) != 0;
    if (popup && OnWayland()) {
        // One full-screen window on each output.
        GdkDisplay *display = gdk_display_get_default();
        const GdkRectangle bounds = MonitorBounds();
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
            GdkRectangle area;
            gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
            ScreenPart *part = NewPart(window, GTK_WINDOW_TOPLEVEL, area.x - bounds.x,
                                       area.y - bounds.y, area.width, area.height);
            gtk_window_set_decorated(GTK_WINDOW(part->widget), FALSE);
            gtk_window_fullscreen_on_monitor(GTK_WINDOW(part->widget), gdk_screen_get_default(), i);
            data->parts.push_back(part);
        }
    }
    if (data->parts.empty()) {
        ScreenPart *part = NewPart(window, popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL, 0, 0,
                                   window->width, window->height);
        gtk_window_move(GTK_WINDOW(part->widget), window->x, window->y);
        data->parts.push_back(part);
    }
    data->widget = data->parts.front()->widget;
    for (ScreenPart *part : data->parts) gtk_widget_show_all(part->widget);
    GtkWidget *widget = data->widget;

    // Where the pointer is now, so that a saver can tell how far it moves.
    // A Wayland client learns it only when the pointer enters its window:
    // there the first movement seen sets the mark.
    if (OnWayland()) return;
    GdkSeat *seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    GdkDevice *pointer = gdk_seat_get_pointer(seat);
    if (pointer != nullptr) {
        int px = 0, py = 0;
        gdk_device_get_position(pointer, nullptr, &px, &py);
        window->pointer_known = true;
        window->pointer_x = px;
        window->pointer_y = py;
    }
}

void Destroy(HWND window) {
    GtkWindowData *data = Data(window);
    if (data == nullptr) return;
    if (data->grabbed)
        gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(data->widget)));
    for (ScreenPart *part : data->parts) {
        gtk_widget_destroy(part->widget);
        delete part;
    }
    delete data;
    window->presenter_data = nullptr;
    gdk_display_flush(gdk_display_get_default());
}

void Update(HWND window) {
    if (Data(window) == nullptr) return;
    for (ScreenPart *part : Data(window)->parts) gtk_widget_queue_draw(part->widget);
}

gboolean WakeUp(gpointer flag) {
    *static_cast<bool *>(flag) = true;
    return G_SOURCE_REMOVE;
}

gboolean StopWaits(gint, GIOCondition, gpointer flag) { return WakeUp(flag); }

// A wait ends at the timeout, at a toolkit event, or when a stop signal
// waits to be taken (the host's descriptor is readable).
void Pump(bool wait, int timeout_ms) {
    if (wait) {
        bool timed_out = false, stopped = false;
        guint timeout = 0, stop = 0;
        if (timeout_ms >= 0)
            timeout = g_timeout_add(static_cast<guint>(timeout_ms), WakeUp, &timed_out);
        if (Host().stop_descriptor >= 0)
            stop = g_unix_fd_add(Host().stop_descriptor, G_IO_IN, StopWaits, &stopped);
        g_main_context_iteration(nullptr, TRUE);
        if (timeout != 0 && !timed_out) g_source_remove(timeout);
        if (stop != 0 && !stopped) g_source_remove(stop);
    }
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void SetCursorHidden(bool hidden) { g_cursor_hidden = hidden; }

void ScreenSize(int *width, int *height) {
    if (OnWayland()) {
        const GdkRectangle bounds = MonitorBounds();
        *width = bounds.width;
        *height = bounds.height;
        return;
    }
    GdkWindow *root = gdk_get_default_root_window();
    *width = gdk_window_get_width(root);
    *height = gdk_window_get_height(root);
}

// The largest scale factor of the monitors the saver may cover, so the
// map is sharp on each of them.
int ScreenScale() {
    GdkDisplay *display = gdk_display_get_default();
    int scale = 1;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        scale = std::max(scale, gdk_monitor_get_scale_factor(gdk_display_get_monitor(display, i)));
    return scale;
}

// On Wayland the screen begins at the top-left corner of all monitors.
int Monitors(RECT *rects, int capacity) {
    GdkDisplay *display = gdk_display_get_default();
    const GdkRectangle origin = OnWayland() ? MonitorBounds() : GdkRectangle{0, 0, 0, 0};
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count && i < capacity; ++i) {
        GdkRectangle area;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
        rects[i] = RECT{area.x - origin.x, area.y - origin.y, area.x - origin.x + area.width,
                        area.y - origin.y + area.height};
    }
    return count;
}

const PresenterOps kGtk = {
    .create = Create,
    .destroy = Destroy,
    .update = Update,
    .pump = Pump,
    .set_cursor_hidden = SetCursorHidden,
    .screen_size = ScreenSize,
    .screen_scale = ScreenScale,
    .monitors = Monitors,
    .dialog_open = DialogGtkOpen,
    .dialog_show = DialogGtkShow,
    .dialog_close = DialogGtkClose,
    .dialog_present = DialogGtkPresent,
    .dialog_set_text = DialogGtkSetText,
    .dialog_set_checked = DialogGtkSetChecked,
    .dialog_set_enabled = DialogGtkSetEnabled,
    .dialog_set_focus = DialogGtkSetFocus,
    .dialog_set_items = DialogGtkSetItems,
    .dialog_set_selection = DialogGtkSetSelection,
};

#ifdef GDK_WINDOWING_X11
// The X server went away (it was stopped, or the connection broke): nothing
// more can be shown or freed there. The host says so in one line and ends
// the program at once, before anything else tries to talk to the server.
int OnDisplayLost(Display *display) {
    Host().display_lost(display != nullptr ? DisplayString(display) : nullptr);
    return 0;
}
#endif

}  // namespace

bool GrabSeat(GtkWidget *widget, bool hide_cursor) {
    GdkWindow *gdk_window = gtk_widget_get_window(widget);
    if (gdk_window == nullptr) return false;
    GdkSeat *seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    GdkCursor *blank = gdk_cursor_new_for_display(gtk_widget_get_display(widget), GDK_BLANK_CURSOR);
    const GdkGrabStatus status =
        gdk_seat_grab(seat, gdk_window, GDK_SEAT_CAPABILITY_ALL, TRUE,
                      hide_cursor ? blank : nullptr, nullptr, nullptr, nullptr);
    g_object_unref(blank);
    return status == GDK_GRAB_SUCCESS;
}

void RegrabSaverWindow(HWND window) {
    if (window == nullptr || !Host().is_window(window) || !(window->style & WS_POPUP)) return;
    GtkWindowData *data = Data(window);
    if (data != nullptr && data->grabbed) data->grabbed = GrabSeat(data->widget, g_cursor_hidden);
}

void ConnectToolkitInput(GtkWidget *widget, HWND target) {
    gtk_widget_add_events(widget, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                      GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKey), target);
    g_signal_connect(widget, "key-release-event", G_CALLBACK(OnKey), target);
    g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButton), target);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(OnButton), target);
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnMotion), target);
    g_signal_connect(widget, "scroll-event", G_CALLBACK(OnScroll), target);
}

const PresenterOps *OpenGtkPresenter() {
    static bool tried = false;
    static bool ok = false;
    if (!tried) {
        tried = true;
        g_set_prgname(Host().command);
        gdk_set_program_class(Host().window_class);
        ok = gtk_init_check(nullptr, nullptr);
#ifdef GDK_WINDOWING_X11
        if (ok && GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(OnDisplayLost);
#endif
        // GTK takes the user's locale; numbers keep the C form ("5.5"), as
        // the settings and the dialogs write and read them.
        setlocale(LC_NUMERIC, "C");
    }
    return ok ? &kGtk : nullptr;
}
