// GTK input to our queue: key, button, wheel and pointer-motion events of
// a widget become the input messages of its window (user.h), queued and
// never dispatched, with the keys and typed text as input_keys.h names
// them and the pointer in screen coordinates.
#include <gtk/gtk.h>

#include "gtk_module.h"
#include "input_keys.h"

namespace {

// The cast drops the fraction toward zero, so 99.9 becomes 99. The callers use it for y as well as
// x.
int RootX(double x_root) { return static_cast<int>(x_root); }

// Keys go to the window shown last inside the one that has them, if any.
gboolean OnKey(GtkWidget *, GdkEventKey *event, gpointer user) {
    // Looked up afresh at each event, so keys follow a dialog as it opens over the window and
    // return to the window when it is destroyed. Pointer messages skip this step and go to the
    // connected window itself.
    HWND target = GtkKeyTarget(static_cast<HWND>(user));
    const bool press = event->type == GDK_KEY_PRESS;
    UINT modifiers = 0;
    if (event->state & GDK_SHIFT_MASK) modifiers |= DIALOG_KEY_SHIFT;
    if (event->state & GDK_MOD1_MASK) modifiers |= DIALOG_KEY_ALT;
    Host().queue_input_message(
        target, press ? WM_KEYDOWN : WM_KEYUP,
        static_cast<WPARAM>(VirtualKeyOfSymbol(event->keyval, gdk_keyval_to_upper(event->keyval))),
        static_cast<LPARAM>(modifiers));
    // Only a press can type text; a release passes 0. WM_CHAR is queued after its WM_KEYDOWN, so
    // the reader sees the key before its text.
    const gunichar typed = press ? gdk_keyval_to_unicode(event->keyval) : 0;
    if (!TypedIsText(typed, (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0)) return TRUE;
    WPARAM units[2];
    for (int i = 0, n = TypedUnits(typed, units); i < n; ++i)
        Host().queue_input_message(target, WM_CHAR, units[i], 0);
    return TRUE;
}

// One notch of the wheel.
void QueueWheel(HWND target, bool sideways, bool up_or_left, double x_root, double y_root) {
    UINT message = 0;
    // WheelTurn also fills in message, so it runs in a statement of its own: within the call
    // below, the order in which arguments are evaluated is not fixed.
    const WPARAM turn = WheelTurn(sideways, up_or_left, &message);
    Host().queue_input_message(target, message, turn, MAKELPARAM(RootX(x_root), RootX(y_root)));
}

gboolean OnButton(GtkWidget *, GdkEventButton *event, gpointer user) {
    // GDK reports a double click as an extra event besides the ordinary presses; dropping it here
    // keeps one message per press.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    const bool down = event->type == GDK_BUTTON_PRESS;
    if (IsWheelButton(event->button)) {  // the wheel, where it comes as buttons
        // Only the press counts, or each notch would turn twice. Button 4 gives up, 5 down, 6 left
        // and 7 right: from 6 on it is sideways, and even numbers mean up or left.
        if (down)
            QueueWheel(static_cast<HWND>(user), event->button >= 6, event->button % 2 == 0,
                       event->x_root, event->y_root);
        return TRUE;
    }
    const UINT message = ButtonMessage(event->button, down);
    if (message == 0) return TRUE;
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
        // Vertical movement wins when both deltas are set: delta_x 2 with delta_y -0.5 is one turn
        // up. When both are zero nothing is queued.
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

}  // namespace

// The handlers keep target as a bare pointer, so the widget must be destroyed before the window is
// freed. Several widgets may share one target, as the parts of a full-screen window do.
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
