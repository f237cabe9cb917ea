// The GTK 3 presenter: each window is a GTK window painted from its
// backing image. Popup windows (the saver) cover the screen, stay on top,
// hide the pointer and hold the keyboard and pointer grabs while shown.
// Toolkit events only queue messages; they never call a window procedure,
// so a drawing in progress is never re-entered.
#include <gtk/gtk.h>

#include <clocale>

#include "gtk_input.h"
#include "user_internal.h"

namespace {

// The presenter's state for one window. Create allocates it and hangs it on
// window->presenter_data; Destroy deletes it.
struct GtkWindowData {
    GtkWidget *widget = nullptr;
    // True only while the last GrabSeat for this window succeeded. Destroy releases the seat, and
    // RegrabSaverWindow renews the grab, only when it is set.
    bool grabbed = false;
};

// Setting this changes nothing on screen by itself: it is read when a window is mapped and when
// its grab is taken or renewed.
bool g_cursor_hidden = false;

// Returns nullptr once Destroy has run, so Destroy, Update and RegrabSaverWindow test it. OnMapped
// need not, because Create stores the data before it connects that handler.
GtkWindowData *Data(HWND window) { return static_cast<GtkWindowData *>(window->presenter_data); }

// The GdkWindow exists only once the widget is realized; before that there is nothing to set a
// cursor on. A null cursor gives the window back the one it inherits.
void ApplyCursor(GtkWidget *widget) {
    GdkWindow *gdk_window = gtk_widget_get_window(widget);
    if (gdk_window == nullptr) return;
    GdkCursor *cursor = nullptr;
    if (g_cursor_hidden)
        cursor = gdk_cursor_new_for_display(gtk_widget_get_display(widget), GDK_BLANK_CURSOR);
    gdk_window_set_cursor(gdk_window, cursor);
    if (cursor) g_object_unref(cursor);
}

// Copies the finished backing image to the widget; the flush completes drawing still pending on
// the surface before it is read. TRUE stops the signal, so GTK draws nothing of its own over the
// image.
gboolean OnDraw(GtkWidget *, cairo_t *cr, gpointer user) {
    HWND window = static_cast<HWND>(user);
    cairo_surface_flush(window->surface);
    cairo_set_source_surface(cr, window->surface, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

// Serves for both axes. It drops the fraction, so 512.7 becomes 512.
int RootX(double x_root) { return static_cast<int>(x_root); }

// wparam carries the hardware keycode, not a key symbol or a Win32 virtual key.
gboolean OnKey(GtkWidget *, GdkEventKey *event, gpointer user) {
    const UINT message = event->type == GDK_KEY_PRESS ? WM_KEYDOWN : WM_KEYUP;
    QueueInputMessage(static_cast<HWND>(user), message,
                      static_cast<WPARAM>(event->hardware_keycode), 0);
    return TRUE;
}

// One notch of the wheel: up and left are buttons 4 and 6 of X11, down and
// right 5 and 7.
void QueueWheel(HWND target, bool sideways, bool up_or_left, double x_root, double y_root) {
    // The signs differ by axis: up is positive, but left is negative.
    const int turn = sideways ? (up_or_left ? -WHEEL_DELTA : WHEEL_DELTA)
                              : (up_or_left ? WHEEL_DELTA : -WHEEL_DELTA);
    // The turn travels in the high word of wparam. The cast to uint16_t keeps the two's complement
    // bits of a negative turn, so the receiver must read that word as signed.
    QueueInputMessage(target, sideways ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
                      static_cast<WPARAM>(MAKELPARAM(0, static_cast<uint16_t>(turn))),
                      MAKELPARAM(RootX(x_root), RootX(y_root)));
}

gboolean OnButton(GtkWidget *, GdkEventButton *event, gpointer user) {
    // GDK sends extra double-press and triple-press events after the ordinary presses; dropping
    // them keeps one click from being queued twice.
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
        // Each notch arrives as a press and a release, so only the press counts. Button 6, for
        // example, is sideways (6 >= 6) and even, hence left: a turn of -WHEEL_DELTA.
        if (down)
            QueueWheel(static_cast<HWND>(user), event->button >= 6, event->button % 2 == 0,
                       event->x_root, event->y_root);
        return TRUE;
    default: return TRUE;
    }
    QueueInputMessage(static_cast<HWND>(user), message, 0,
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
        // Only the sign of a smooth scroll is used, and vertical movement wins over horizontal. A
        // delta_y of -0.3 queues one full notch up; with both deltas zero nothing is queued.
        const bool sideways = event->delta_y == 0.0;
        const double delta = sideways ? event->delta_x : event->delta_y;
        if (delta != 0.0) QueueWheel(target, sideways, delta < 0.0, event->x_root, event->y_root);
        break;
    }
    }
    return TRUE;
}

// Reports root coordinates, the same system as the pointer position that Create records, so the
// two can be subtracted.
gboolean OnMotion(GtkWidget *, GdkEventMotion *event, gpointer user) {
    QueueInputMessage(static_cast<HWND>(user), WM_MOUSEMOVE, 0,
                      MAKELPARAM(RootX(event->x_root), RootX(event->y_root)));
    return TRUE;
}

gboolean OnMapped(GtkWidget *widget, GdkEvent *, gpointer user) {
    HWND window = static_cast<HWND>(user);
    ApplyCursor(widget);
    // The grab waits for the map event because a window that is not yet viewable cannot be
    // grabbed. If it fails, the window still shows and grabbed stays false, so a later map tries
    // again.
    if ((window->style & WS_POPUP) && !Data(window)->grabbed)
        Data(window)->grabbed = GrabSeat(widget, g_cursor_hidden);
    return FALSE;
}

// The order matters: presenter_data is set before any handler can look for it, and the signals are
// connected before the widget is shown, so the first map event is not missed.
void Create(HWND window) {
    auto *data = new GtkWindowData;
    window->presenter_data = data;
    const bool popup = (window->style & WS_POPUP) != 0;
    // On X11 a GTK popup bypasses the window manager, which therefore gives it neither a frame nor
    // the keyboard focus; key presses depend on the grab made in OnMapped.
    GtkWidget *widget = gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    data->widget = widget;
    gtk_window_set_title(GTK_WINDOW(widget), window->title.c_str());
    gtk_widget_set_app_paintable(widget, TRUE);
    gtk_window_set_default_size(GTK_WINDOW(widget), window->width, window->height);
    // A window that is not resizable takes its size from this request rather than from the default
    // size.
    gtk_widget_set_size_request(widget, window->width, window->height);
    gtk_window_set_resizable(GTK_WINDOW(widget), FALSE);
    gtk_window_move(GTK_WINDOW(widget), window->x, window->y);
    if (popup) gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
    gtk_widget_add_events(widget, GDK_STRUCTURE_MASK);
    g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), window);
    ConnectToolkitInput(widget, window);
    g_signal_connect(widget, "map-event", G_CALLBACK(OnMapped), window);
    gtk_widget_show_all(widget);

    // Where the pointer is now, so that a saver can tell how far it moves.
    GdkSeat *seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    GdkDevice *pointer = gdk_seat_get_pointer(seat);
    // A seat may have no pointer. pointer_known is then not set here, and DefScreenSaverProc
    // measures from the first motion event instead.
    if (pointer != nullptr) {
        int px = 0, py = 0;
        gdk_device_get_position(pointer, nullptr, &px, &py);
        window->pointer_known = true;
        window->pointer_x = px;
        window->pointer_y = py;
    }
}

// Does nothing on a window without data, so a second call does no harm. The ungrab comes first
// because it finds the seat through the widget.
void Destroy(HWND window) {
    GtkWindowData *data = Data(window);
    if (data == nullptr) return;
    if (data->grabbed)
        gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(data->widget)));
    gtk_widget_destroy(data->widget);
    delete data;
    window->presenter_data = nullptr;
    // Sends the requests to the display now; the program may end without another turn of the event
    // loop.
    gdk_display_flush(gdk_display_get_default());
}

void Update(HWND window) {
    // Only marks the widget for redrawing; OnDraw runs later, from Pump.
    if (Data(window) != nullptr) gtk_widget_queue_draw(Data(window)->widget);
}

// Returning G_SOURCE_REMOVE destroys the timer, so Pump must not remove it again; the flag tells
// it so.
gboolean WakeUp(gpointer flag) {
    *static_cast<bool *>(flag) = true;
    return G_SOURCE_REMOVE;
}

// Handles events that are waiting, first blocking for one turn if asked. A negative timeout sets
// no timer, so the wait lasts until some event source is ready.
void Pump(bool wait, int timeout_ms) {
    if (wait) {
        bool woke = false;
        guint source = 0;
        if (timeout_ms >= 0) source = g_timeout_add(static_cast<guint>(timeout_ms), WakeUp, &woke);
        g_main_context_iteration(nullptr, TRUE);
        // A timer that has not fired must go before this function returns, as it holds the address
        // of the local woke.
        if (source != 0 && !woke) g_source_remove(source);
    }
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void SetCursorHidden(bool hidden) { g_cursor_hidden = hidden; }

// On X11 the root window spans all monitors together, so this is the size of the whole desktop.
void ScreenSize(int *width, int *height) {
    GdkWindow *root = gdk_get_default_root_window();
    *width = gdk_window_get_width(root);
    *height = gdk_window_get_height(root);
}

const PresenterOps kGtk = {"gtk", Create, Destroy, Update, Pump, SetCursorHidden, ScreenSize};

}  // namespace

// Returns false if the widget is not realized or the display refuses the grab. With owner events
// on (TRUE), events over the program's own windows still go to those windows.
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

// Renews a grab the window already held, but never takes a first one. A failure clears grabbed, so
// Destroy will not release a seat it does not hold.
void RegrabSaverWindow(HWND window) {
    if (window == nullptr || !IsWindow(window) || !(window->style & WS_POPUP)) return;
    GtkWindowData *data = Data(window);
    if (data != nullptr && data->grabbed) data->grabbed = GrabSeat(data->widget, g_cursor_hidden);
}

// Input on the widget is queued for target, which need not be the widget's own window but must
// outlive these connections. The event mask is needed because GDK delivers only the kinds of
// events a window has selected.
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

// Tries the display once and remembers the answer, so a failure is final for the process.
const PresenterOps *GtkPresenter() {
    static bool tried = false;
    static bool ok = false;
    if (!tried) {
        tried = true;
        // The program name and class are set before GTK starts, because windows take their
        // WM_CLASS from them.
        g_set_prgname("zenaview");
        gdk_set_program_class("Zenara");
        // Unlike gtk_init, this returns FALSE instead of ending the program, so the caller can
        // print its own message.
        ok = gtk_init_check(nullptr, nullptr);
        // GTK takes the user's locale; numbers keep the C form ("5.5"), as
        // the settings and the dialogs write and read them.
        setlocale(LC_NUMERIC, "C");
    }
    return ok ? &kGtk : nullptr;
}
