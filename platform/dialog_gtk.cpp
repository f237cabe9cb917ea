// Dialogs on GTK 3: a window placed from the template, its static texts as
// labels and its group boxes as frames, in the dialog font's pixel size.
#include <gtk/gtk.h>

#include "dialog_internal.h"
#include "gtk_input.h"
#include "user_internal.h"

namespace {

constexpr const char *kDialogFamily = "DejaVu Sans";

// The attributes keep Pango's default range, the whole text, so they need no start or end index.
// The label takes its own reference to the list, which is why the local one is dropped at the end.
void SetFont(GtkWidget *label, int pixels) {
    PangoAttrList *attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_family_new(kDialogFamily));
    // An absolute size is in Pango units per device pixel, not in points, so the screen's
    // resolution does not scale it: 13 pixels become 13 * 1024 = 13312.
    pango_attr_list_insert(attributes, pango_attr_size_new_absolute(pixels * PANGO_SCALE));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
}

GtkWidget *StaticText(const DialogLayoutControl &c, int font_pixels) {
    GtkWidget *label = gtk_label_new(c.text.c_str());
    SetFont(label, font_pixels);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // Wrap at the control's width, not at the text's natural one.
    gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
    const float across = c.kind == DIALOG_CTEXT ? 0.5f : c.kind == DIALOG_RTEXT ? 1.0f : 0.0f;
    gtk_label_set_xalign(GTK_LABEL(label), across);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    // Justification only lines up wrapped lines with each other, while xalign above places the
    // block as a whole; centred or right-aligned text of several lines needs both.
    gtk_label_set_justify(GTK_LABEL(label), c.kind == DIALOG_CTEXT   ? GTK_JUSTIFY_CENTER
                                            : c.kind == DIALOG_RTEXT ? GTK_JUSTIFY_RIGHT
                                                                     : GTK_JUSTIFY_LEFT);
    return label;
}

}  // namespace

void *DialogGtkOpen(const DialogLayout &layout, HWND input_target) {
    // A popup window bypasses the window manager and so gets no title bar.
    GtkWidget *window = gtk_window_new(layout.caption ? GTK_WINDOW_TOPLEVEL : GTK_WINDOW_POPUP);
    gtk_window_set_title(GTK_WINDOW(window), layout.title.c_str());
    // A window that cannot be resized takes its size from its content, here the size requested for
    // the fixed container below.
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    gtk_window_move(GTK_WINDOW(window), layout.x, layout.y);
    GtkWidget *frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), layout.caption ? GTK_SHADOW_NONE : GTK_SHADOW_OUT);
    gtk_container_add(GTK_CONTAINER(window), frame);
    GtkWidget *fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, layout.width, layout.height);
    gtk_container_add(GTK_CONTAINER(frame), fixed);
    for (const DialogLayoutControl &c : layout.controls) {
        GtkWidget *widget = nullptr;
        if (IsStaticText(c.kind)) {
            widget = StaticText(c, layout.font_pixels);
        } else if (c.kind == DIALOG_GROUPBOX) {
            widget = gtk_frame_new(c.text.empty() ? nullptr : c.text.c_str());
            // An empty text gave the frame no label widget, so this is null and there is no font
            // to set.
            GtkWidget *title = gtk_frame_get_label_widget(GTK_FRAME(widget));
            if (title != nullptr) SetFont(title, layout.font_pixels);
        } else {
            continue;  // interactive controls come with the configuration dialogs
        }
        // The request is a minimum: a text that needs more height than the template gives makes
        // its label taller.
        gtk_widget_set_size_request(widget, c.width, c.height);
        gtk_fixed_put(GTK_FIXED(fixed), widget, c.x, c.y);
    }
    ConnectToolkitInput(window, input_target);
    gtk_widget_show_all(window);
    // GTK owns the toplevel window; the caller holds a borrowed pointer, to be passed to
    // DialogGtkClose once.
    return window;
}

void DialogGtkClose(void *shown) {
    if (shown == nullptr) return;
    // Destroying the window also destroys the frame, labels and group boxes inside it.
    gtk_widget_destroy(static_cast<GtkWidget *>(shown));
    // Sends the queued requests now, so the window goes from the screen even if the main loop does
    // not run soon.
    gdk_display_flush(gdk_display_get_default());
}
