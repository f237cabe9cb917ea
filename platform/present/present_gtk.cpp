// The GTK 3 presenter: each window is a GTK window painted from its
// backing image. It shows the dialogs on every display, and the saver on
// Wayland only (on an X server the Xlib saver shows it,
// present_x11_saver.cpp). There, where a client can neither place a popup
// of its own nor grab input, the saver is a full-screen toplevel window on
// each output, kept above the others and refusing a request to close, each
// showing its output's piece of the one backing image that spans them
// all. A dialog inside it (the password prompt) is drawn over its image,
// never as a window of its own that the desktop could restack or another
// program could close. Toolkit events only queue messages
// (input_gtk.cpp); they never call a window procedure, so a drawing in
// progress is never re-entered.
//
// Sizes are GDK's logical pixels; on a monitor of scale factor 2 the
// backing images hold twice as many pixels each way.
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
#include <cstring>
#include <vector>

#include "gtk_module.h"

namespace {

// One GTK window showing a window's backing image: all of it, or on
// Wayland the piece that lies on one output.
struct ScreenPart {
    HWND window;
    GtkWidget *widget;
    int x, y;           // the part's top-left corner in the backing image
    int width, height;  // its size
    int monitor;        // Wayland: the output it is full screen on; else -1
};

struct GtkWindowData {
    std::vector<ScreenPart *> parts;
    std::vector<HWND> inside;  // WS_CHILD windows shown over this one, the last on top
    HWND shown_in = nullptr;   // a WS_CHILD window: the window it is shown in
};

bool g_cursor_hidden = false;

constexpr int kMostMonitors = 16;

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

int Monitors(RECT *rects, int capacity);

// The monitors' rectangles within the window's image (the whole image
// when none lie in it).
std::vector<GdkRectangle> MonitorsInImage(HWND window) {
    RECT rects[kMostMonitors];
    const int count = std::min(Monitors(rects, kMostMonitors), kMostMonitors);
    const GdkRectangle image{0, 0, window->width, window->height};
    std::vector<GdkRectangle> out;
    for (int i = 0; i < count; ++i) {
        const GdkRectangle monitor{rects[i].left - window->x, rects[i].top - window->y,
                                   rects[i].right - rects[i].left, rects[i].bottom - rects[i].top};
        GdkRectangle shared;
        if (gdk_rectangle_intersect(&monitor, &image, &shared)) out.push_back(shared);
    }
    if (out.empty()) out.push_back(image);
    return out;
}

// The part's piece of the window's image, then the windows shown inside
// it, each in the middle of every monitor.
gboolean OnDraw(GtkWidget *, cairo_t *cr, gpointer user) {
    const ScreenPart *part = static_cast<const ScreenPart *>(user);
    HWND window = part->window;
    cairo_surface_flush(window->surface);
    cairo_set_source_surface(cr, window->surface, -part->x, -part->y);
    cairo_paint(cr);
    const GtkWindowData *data = Data(window);
    if (data == nullptr || data->inside.empty()) return TRUE;
    const std::vector<GdkRectangle> monitors = MonitorsInImage(window);
    for (HWND child : data->inside) {
        cairo_surface_flush(child->surface);
        for (const GdkRectangle &m : monitors) {
            cairo_set_source_surface(cr, child->surface,
                                     m.x + (m.width - child->width) / 2 - part->x,
                                     m.y + (m.height - child->height) / 2 - part->y);
            cairo_paint(cr);
        }
    }
    return TRUE;
}

// The window has the keyboard: a test event (test_events.h).
gboolean OnFocusIn(GtkWidget *, GdkEvent *, gpointer user) {
    HWND window = static_cast<HWND>(user);
    if (Host().is_window(window)) Host().test_event(("window focused " + window->title).c_str());
    return FALSE;
}

gboolean OnMapped(GtkWidget *widget, GdkEvent *, gpointer) {
    ApplyCursor(widget);
    return FALSE;
}

// A full-screen window stays: closing it is refused.
gboolean OnDeleteAsked(GtkWidget *, GdkEvent *, gpointer) { return TRUE; }

// The GTK window of a part: its piece of the window's image, its input,
// and for a full-screen window the ways it stays on the screen.
void MakePartWidget(ScreenPart *part) {
    HWND window = part->window;
    const bool popup = (window->style & WS_POPUP) != 0;
    GtkWidget *widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    part->widget = widget;
    gtk_window_set_title(GTK_WINDOW(widget), window->title.c_str());
    gtk_widget_set_app_paintable(widget, TRUE);
    gtk_window_set_default_size(GTK_WINDOW(widget), part->width, part->height);
    gtk_widget_set_size_request(widget, part->width, part->height);
    gtk_window_set_resizable(GTK_WINDOW(widget), FALSE);
    gtk_widget_add_events(widget, GDK_STRUCTURE_MASK);
    g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), part);
    ConnectToolkitInput(widget, window);
    g_signal_connect(widget, "map-event", G_CALLBACK(OnMapped), window);
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), window);
    if (popup) {
        gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
        g_signal_connect(widget, "delete-event", G_CALLBACK(OnDeleteAsked), nullptr);
    }
    if (part->monitor >= 0) {
        gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
        gtk_window_fullscreen_on_monitor(GTK_WINDOW(widget), gdk_screen_get_default(),
                                         part->monitor);
    } else {
        gtk_window_move(GTK_WINDOW(widget), window->x + part->x, window->y + part->y);
    }
}

ScreenPart *NewPart(HWND window, int x, int y, int width, int height, int monitor) {
    auto *part = new ScreenPart{window, nullptr, x, y, width, height, monitor};
    MakePartWidget(part);
    return part;
}

void QueueDraw(HWND window, const cairo_region_t *region);

void Create(HWND window) {
    auto *data = new GtkWindowData;
    window->presenter_data = data;
    if ((window->style & WS_CHILD) && window->owner != nullptr && Data(window->owner) != nullptr) {
        data->shown_in = window->owner;
        Data(window->owner)->inside.push_back(window);
        QueueDraw(window->owner, nullptr);
        return;
    }
    const bool popup = (window->style & WS_POPUP) != 0;
    if (popup && OnWayland()) {
        // One full-screen window on each output.
        GdkDisplay *display = gdk_display_get_default();
        const GdkRectangle bounds = MonitorBounds();
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
            GdkRectangle area;
            gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
            data->parts.push_back(
                NewPart(window, area.x - bounds.x, area.y - bounds.y, area.width, area.height, i));
        }
    }
    if (data->parts.empty())
        data->parts.push_back(NewPart(window, 0, 0, window->width, window->height, -1));
    for (ScreenPart *part : data->parts) gtk_widget_show_all(part->widget);
    // A Wayland client learns where the pointer is only when it enters its
    // window: the first movement seen sets the saver's mark.
}

void Destroy(HWND window) {
    GtkWindowData *data = Data(window);
    if (data == nullptr) return;
    window->presenter_data = nullptr;
    if (data->shown_in != nullptr) {
        GtkWindowData *owner = Data(data->shown_in);
        if (owner != nullptr) {
            owner->inside.erase(std::remove(owner->inside.begin(), owner->inside.end(), window),
                                owner->inside.end());
            QueueDraw(data->shown_in, nullptr);
        }
        delete data;
        return;
    }
    for (HWND child : data->inside)
        if (Data(child) != nullptr) Data(child)->shown_in = nullptr;
    for (ScreenPart *part : data->parts) {
        gtk_widget_destroy(part->widget);
        delete part;
    }
    delete data;
    gdk_display_flush(gdk_display_get_default());
}

// Queues a redraw of the parts' pieces of region (logical pixels of the
// window's image; nullptr: all of it).
void QueueDraw(HWND window, const cairo_region_t *region) {
    const GtkWindowData *data = Data(window);
    for (ScreenPart *part : data->parts) {
        if (region == nullptr) {
            gtk_widget_queue_draw(part->widget);
            continue;
        }
        for (int i = 0; i < cairo_region_num_rectangles(region); ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            GdkRectangle piece{r.x, r.y, r.width, r.height};
            const GdkRectangle own{part->x, part->y, part->width, part->height};
            if (gdk_rectangle_intersect(&piece, &own, &piece))
                gtk_widget_queue_draw_area(part->widget, piece.x - part->x, piece.y - part->y,
                                           piece.width, piece.height);
        }
    }
}

// What was painted is drawn again; a window shown inside another, where
// it stands in the middle of each monitor.
void Update(HWND window) {
    const GtkWindowData *data = Data(window);
    if (data == nullptr) return;
    if (data->shown_in == nullptr) {
        QueueDraw(window, window->painted);
        return;
    }
    if (Data(data->shown_in) == nullptr) return;
    cairo_region_t *places = cairo_region_create();
    for (const GdkRectangle &m : MonitorsInImage(data->shown_in)) {
        const cairo_rectangle_int_t place{m.x + (m.width - window->width) / 2,
                                          m.y + (m.height - window->height) / 2, window->width,
                                          window->height};
        cairo_region_union_rectangle(places, &place);
    }
    QueueDraw(data->shown_in, places);
    cairo_region_destroy(places);
}

// One round of the toolkit's main context, driven here so that a wait
// blocks in one poll: on the toolkit's descriptors, with its own timeout
// (its timers) bounded by timeout_ms, and on the host's stop descriptor,
// which stays in the poll set of every wait. Nothing is added to the
// context for a wait (a source added wakes the context at once, so such a
// wait would never block). A wait ends at a toolkit event, at the
// timeout, or when a stop signal waits to be taken.
void Iterate(bool wait, int timeout_ms) {
    static std::vector<GPollFD> fds(8);
    GMainContext *context = g_main_context_default();
    if (!g_main_context_acquire(context)) return;  // (only this thread runs it)
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint timeout = 0;
    gint count;
    while ((count = g_main_context_query(context, priority, &timeout, fds.data(),
                                         static_cast<gint>(fds.size()) - 1)) >=
           static_cast<gint>(fds.size()))
        fds.resize(static_cast<size_t>(count) + 1);
    if (!wait)
        timeout = 0;
    else if (timeout_ms >= 0 && (timeout < 0 || timeout_ms < timeout))
        timeout = timeout_ms;
    gint polled = count;
    if (wait && Host().stop_descriptor >= 0)
        fds[static_cast<size_t>(polled++)] = GPollFD{Host().stop_descriptor, G_IO_IN, 0};
    if (polled > 0 || timeout != 0)
        g_main_context_get_poll_func(context)(fds.data(), polled, timeout);
    if (g_main_context_check(context, priority, fds.data(), count))
        g_main_context_dispatch(context);
    g_main_context_release(context);
}

void Pump(bool wait, int timeout_ms) {
    if (wait) Iterate(true, timeout_ms);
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

bool CanHoldInput() { return !OnWayland(); }

const PresenterOps kGtk = {
    .create = Create,
    .destroy = Destroy,
    .update = Update,
    .pump = Pump,
    .set_cursor_hidden = SetCursorHidden,
    .screen_size = ScreenSize,
    .screen_scale = ScreenScale,
    .monitors = Monitors,
    .can_hold_input = CanHoldInput,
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
    .open_wallpaper = OpenGtkWallpaper,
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

// A Wayland compositor that went away: GDK says so in a message of its own
// and ends the program. The message is taken first, and the host says it
// in the program's one line for a lost display; every other message goes
// out as GLib writes it.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField *fields, gsize count,
                          gpointer data) {
    const char *domain = nullptr, *message = nullptr;
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
            domain = static_cast<const char *>(fields[i].value);
        if (std::strcmp(fields[i].key, "MESSAGE") == 0)
            message = static_cast<const char *>(fields[i].value);
    }
    const bool lost = domain != nullptr && std::strcmp(domain, "Gdk") == 0 && message != nullptr &&
                      (std::strstr(message, "reading events from display") != nullptr ||
                       std::strstr(message, "dispatching to Wayland display") != nullptr ||
                       std::strstr(message, "flushing display") != nullptr);
    if (lost && OnWayland()) Host().display_lost(gdk_display_get_name(gdk_display_get_default()));
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

HWND GtkKeyTarget(HWND window) {
    const GtkWindowData *data = Data(window);
    return data != nullptr && !data->inside.empty() ? data->inside.back() : window;
}

const PresenterOps *OpenGtkPresenter() {
    static bool tried = false;
    static bool ok = false;
    if (!tried) {
        tried = true;
        g_set_prgname(Host().command);
        gdk_set_program_class(Host().window_class);
        g_log_set_writer_func(WriteLog, nullptr, nullptr);
        // Everything is drawn with Cairo: GDK is told before it opens the
        // display not to set up OpenGL, whose drivers would otherwise be
        // loaded (some 50 MB of them) for nothing.
        g_setenv("GDK_GL", "disable", TRUE);
        ok = gtk_init_check(nullptr, nullptr);
#ifdef GDK_WINDOWING_X11
        GdkDisplay *display = ok ? gdk_display_get_default() : nullptr;
        if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
            XSetIOErrorHandler(OnDisplayLost);
            // Another program may destroy a window of ours at any moment,
            // and what was asked of it meanwhile (raise it, map it, grab
            // on it, paint it) then fails. The toolkit ends the program at
            // an X error it was not told to expect, and a saver that ends
            // unlocks the screen: every error is expected, for the life of
            // the program (the toolkit's own traps still see theirs).
            gdk_x11_display_error_trap_push(display);
        }
#endif
        // GTK takes the user's locale; numbers keep the C form ("5.5"), as
        // the settings and the dialogs write and read them.
        setlocale(LC_NUMERIC, "C");
    }
    return ok ? &kGtk : nullptr;
}
