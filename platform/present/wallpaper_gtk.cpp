// The wallpaper on Wayland: on each output a surface of the layer-shell
// protocol's background layer (through gtk-layer-shell), anchored to all
// four edges, under every panel (no exclusive zone), taking no keyboard,
// that shows its output's map. Compositors that lack the protocol (GNOME's,
// weston) cannot have it: the open says so.
//
// The surfaces follow the outputs: one is made for an output that comes,
// and goes with an output that goes (or when the compositor closes it).
// Sizes are GDK's logical pixels; the maps are drawn at the largest scale
// factor of the outputs, so they are sharp on each.
#include <gtk-layer-shell.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#include <wayland-client.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#include "gtk_module.h"
#include "wallpaper_presenter.h"

namespace {

// The surface of one output.
struct OutputSurface {
    GdkMonitor *monitor;     // a reference of ours
    GtkWidget *window;       // nullptr once the compositor closed it
    cairo_surface_t *image;  // its map, or nullptr (black until the first)
};

struct GtkWallpaper {
    std::vector<OutputSurface *> outputs;
    bool changed = false;
    bool open = false;
    gulong added = 0, removed = 0;
};
GtkWallpaper g_wp;

constexpr const char *kLayerNamespace = "wallpaper";

gboolean OnDraw(GtkWidget *, cairo_t *cr, gpointer user) {
    const OutputSurface *o = static_cast<const OutputSurface *>(user);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (o->image != nullptr) {
        cairo_set_source_surface(cr, o->image, 0, 0);
        cairo_paint(cr);
    }
    return TRUE;
}

void OnSurfaceDestroyed(GtkWidget *, gpointer user) {
    static_cast<OutputSurface *>(user)->window = nullptr;
    g_wp.changed = true;
}

void OnMonitorChanged(GObject *, GParamSpec *, gpointer) { g_wp.changed = true; }

void MakeSurface(OutputSurface *o) {
    GtkWidget *widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow *window = GTK_WINDOW(widget);
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, kLayerNamespace);
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_BACKGROUND);
    gtk_layer_set_monitor(window, o->monitor);
    for (GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                                   GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM})
        gtk_layer_set_anchor(window, edge, TRUE);
    gtk_layer_set_exclusive_zone(window, -1);  // under panels, not beside them
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    gtk_widget_set_app_paintable(widget, TRUE);
    g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), o);
    g_signal_connect(widget, "destroy", G_CALLBACK(OnSurfaceDestroyed), o);
    o->window = widget;
    gtk_widget_show_all(widget);
}

void FreeSurface(OutputSurface *o) {
    g_signal_handlers_disconnect_by_func(o->monitor, reinterpret_cast<gpointer>(OnMonitorChanged),
                                         o);
    if (o->window != nullptr) {
        g_signal_handlers_disconnect_by_func(o->window,
                                             reinterpret_cast<gpointer>(OnSurfaceDestroyed), o);
        gtk_widget_destroy(o->window);
    }
    if (o->image != nullptr) cairo_surface_destroy(o->image);
    g_object_unref(o->monitor);
    delete o;
}

// One surface for each output there is now: the gone ones freed (and
// those the compositor closed), new ones made; in GDK's order.
void FollowOutputs() {
    GdkDisplay *display = gdk_display_get_default();
    const int count = gdk_display_get_n_monitors(display);
    std::vector<OutputSurface *> kept;
    for (int i = 0; i < count; ++i) {
        GdkMonitor *monitor = gdk_display_get_monitor(display, i);
        auto found = std::find_if(g_wp.outputs.begin(), g_wp.outputs.end(),
                                  [monitor](const OutputSurface *o) {
                                      return o->monitor == monitor && o->window != nullptr;
                                  });
        if (found != g_wp.outputs.end()) {
            kept.push_back(*found);
            g_wp.outputs.erase(found);
            continue;
        }
        auto *o = new OutputSurface{GDK_MONITOR(g_object_ref(monitor)), nullptr, nullptr};
        g_signal_connect(monitor, "notify::geometry", G_CALLBACK(OnMonitorChanged), o);
        g_signal_connect(monitor, "notify::scale-factor", G_CALLBACK(OnMonitorChanged), o);
        MakeSurface(o);
        kept.push_back(o);
    }
    for (OutputSurface *gone : g_wp.outputs) FreeSurface(gone);
    g_wp.outputs = kept;
}

void OnMonitorsChanged(GdkDisplay *, GdkMonitor *, gpointer) { g_wp.changed = true; }

// ---- The wallpaper's calls (wallpaper_presenter.h) ---------------------------

int Outputs(RECT *rects, int capacity) {
    FollowOutputs();
    g_wp.changed = false;
    const int count = static_cast<int>(g_wp.outputs.size());
    for (int i = 0; i < count && i < capacity; ++i) {
        GdkRectangle area;
        gdk_monitor_get_geometry(g_wp.outputs[static_cast<size_t>(i)]->monitor, &area);
        rects[i] = RECT{area.x, area.y, area.x + area.width, area.y + area.height};
    }
    return count;
}

// The map is copied: the saver window's image changes every second.
void Show(int output, cairo_surface_t *image) {
    if (output < 0 || output >= static_cast<int>(g_wp.outputs.size())) return;
    OutputSurface *o = g_wp.outputs[static_cast<size_t>(output)];
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    if (o->image != nullptr && (cairo_image_surface_get_width(o->image) != w ||
                                cairo_image_surface_get_height(o->image) != h)) {
        cairo_surface_destroy(o->image);
        o->image = nullptr;
    }
    if (o->image == nullptr) o->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(image, &sx, &sy);
    cairo_surface_set_device_scale(o->image, sx, sy);
    cairo_t *cr = cairo_create(o->image);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void Publish() {
    for (OutputSurface *o : g_wp.outputs)
        if (o->window != nullptr) gtk_widget_queue_draw(o->window);
    gdk_display_flush(gdk_display_get_default());
}

bool Changed() { return g_wp.changed; }

void Close() {
    GdkDisplay *display = gdk_display_get_default();
    if (g_wp.added != 0) g_signal_handler_disconnect(display, g_wp.added);
    if (g_wp.removed != 0) g_signal_handler_disconnect(display, g_wp.removed);
    for (OutputSurface *o : g_wp.outputs) FreeSurface(o);
    g_wp = GtkWallpaper{};
    gdk_display_flush(display);
}

// ---- The saver window's presenter ------------------------------------------

void Create(HWND) {}
void Destroy(HWND) {}
void Update(HWND) {}  // the wallpaper mode hands the finished maps on

// GTK's own wait (the GTK presenter's), which the stop signal ends.
void Pump(bool wait, int timeout_ms) { OpenGtkPresenter()->pump(wait, timeout_ms); }

void SetCursorHidden(bool) {}  // the desktop's pointer is not ours

void ScreenSize(int *width, int *height) {
    GdkRectangle area{0, 0, 1, 1};
    GdkMonitor *first = gdk_display_get_monitor(gdk_display_get_default(), 0);
    if (first != nullptr) gdk_monitor_get_geometry(first, &area);
    *width = std::max(area.width, 1);
    *height = std::max(area.height, 1);
}

int ScreenScale() {
    GdkDisplay *display = gdk_display_get_default();
    int scale = 1;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        scale = std::max(scale, gdk_monitor_get_scale_factor(gdk_display_get_monitor(display, i)));
    return scale;
}

const PresenterOps kSaverWindow = {
    .create = Create,
    .destroy = Destroy,
    .update = Update,
    .pump = Pump,
    .set_cursor_hidden = SetCursorHidden,
    .screen_size = ScreenSize,
    .screen_scale = ScreenScale,
};

const WallpaperOps kLayerWallpaper = {
    .presenter = &kSaverWindow,
    .outputs = Outputs,
    .show = Show,
    .publish = Publish,
    .changed = Changed,
    .close = Close,
    .outlives_program = false,
};

#ifdef GDK_WINDOWING_WAYLAND
constexpr const char *kLayerShellInterface = "zwlr_layer_shell_v1";

void OnGlobal(void *found, wl_registry *, uint32_t, const char *interface, uint32_t) {
    if (std::strcmp(interface, kLayerShellInterface) == 0) *static_cast<bool *>(found) = true;
}

void OnGlobalRemoved(void *, wl_registry *, uint32_t) {}

// Whether the compositor offers the layer-shell protocol: its globals, read
// on a queue of our own (so nothing of GTK's is dispatched meanwhile), before
// gtk-layer-shell is asked anything (it warns on its own when it is missing).
bool OffersLayerShell(GdkDisplay *display) {
    wl_display *connection = gdk_wayland_display_get_wl_display(display);
    wl_event_queue *queue = wl_display_create_queue(connection);
    auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(connection));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
    wl_registry *registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener kListener = {OnGlobal, OnGlobalRemoved};
    bool found = false;
    wl_registry_add_listener(registry, &kListener, &found);
    wl_display_roundtrip_queue(connection, queue);
    wl_registry_destroy(registry);
    wl_event_queue_destroy(queue);
    return found && gtk_layer_is_supported();
}
#endif

}  // namespace

const WallpaperOps *OpenGtkWallpaper(std::string *error) {
    error->clear();
#ifdef GDK_WINDOWING_WAYLAND
    GdkDisplay *display = gdk_display_get_default();
    // An X server: the program's own presenter draws on its root window.
    if (display == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) return nullptr;
    if (!OffersLayerShell(display)) {
        *error = std::string("the Wayland compositor of ") + gdk_display_get_name(display) +
                 " offers no background layer (the layer-shell protocol; GNOME and weston "
                 "have none): a wallpaper cannot be put behind its desktop; let the desktop "
                 "show a file that --render draws each minute instead";
        return nullptr;
    }
    if (!g_wp.open) {
        g_wp.open = true;
        g_wp.added =
            g_signal_connect(display, "monitor-added", G_CALLBACK(OnMonitorsChanged), nullptr);
        g_wp.removed =
            g_signal_connect(display, "monitor-removed", G_CALLBACK(OnMonitorsChanged), nullptr);
        FollowOutputs();
    }
    return &kLayerWallpaper;
#else
    return nullptr;  // a toolkit without Wayland: X servers only
#endif
}
