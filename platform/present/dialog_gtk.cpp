// Dialogs on GTK 3: a window placed from the template, its controls as GTK
// widgets at their pixel places (labels, frames, entries, check buttons,
// radio buttons, buttons) in the dialog font's pixel size. The widgets
// follow the dialog manager's model; what the user does goes back to the
// model, which only queues messages, so a dialog procedure never runs
// inside GTK's event handling.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gtk_module.h"

namespace {

constexpr const char *kDialogFamily = "DejaVu Sans";
constexpr const char *kIndexKey = "dialog-control-index";

struct GtkForm {
    GtkWidget *window = nullptr;
    HWND dialog = nullptr;
    std::vector<GtkWidget *> widgets;     // by control index (nullptr: none)
    std::map<int, GtkWidget *> no_radio;  // by group: the hidden radio that means "none"
    bool quiet = false;                   // the model is changing the widgets
    bool popup = false;                   // override-redirect: takes the focus itself
    bool texts_only = false;              // nothing to type into or click
};

GtkForm *Form(void *shown) { return static_cast<GtkForm *>(shown); }

int IndexOf(GtkWidget *widget) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kIndexKey)) - 1;
}

// "&Set" as GTK writes a mnemonic: "_Set"; "&&" is "&", "_" is "__".
std::string GtkMnemonicText(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') {
                out += '&';
                ++i;
            } else {
                out += '_';
            }
        } else if (text[i] == '_') {
            out += "__";
        } else {
            out += text[i];
        }
    }
    return out;
}

// One style sheet for each text size: the dialog font, and controls as
// small as the template's places (the theme's own minimum sizes are for
// larger layouts).
const char *StyleClass(int pixels) {
    static std::map<int, std::string> classes;
    auto found = classes.find(pixels);
    if (found != classes.end()) return found->second.c_str();
    const std::string name = "dialog-font-" + std::to_string(pixels);
    const int mark = pixels + 1;
    const std::string css = "window." + name + " * { font-family: \"" + kDialogFamily +
                            "\"; font-size: " + std::to_string(pixels) +
                            "px; }\n"
                            "window." +
                            name +
                            " entry { min-height: 0; padding: 0 3px; }\n"
                            "window." +
                            name +
                            " button { min-height: 0; min-width: 0; padding: 0 4px; }\n"
                            "window." +
                            name + " checkbutton, window." + name +
                            " radiobutton { min-height: 0; padding: 0; }\n"
                            "window." +
                            name + " check, window." + name +
                            " radio { min-width: " + std::to_string(mark) +
                            "px; min-height: " + std::to_string(mark) + "px; margin: 0 " +
                            std::to_string(pixels / 3) + "px 0 0; }\n";
    GtkCssProvider *provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    return (classes[pixels] = name).c_str();
}

// How many characters of the dialog font a label of width pixels holds,
// less one for the wrap's margin (at least 1), as GTK counts them: the
// wider of a letter and a digit.
int LineChars(GtkWidget *label, int width, int font_pixels) {
    PangoFontDescription *font = pango_font_description_from_string(kDialogFamily);
    pango_font_description_set_absolute_size(font, font_pixels * PANGO_SCALE);
    PangoFontMetrics *metrics =
        pango_context_get_metrics(gtk_widget_get_pango_context(label), font, nullptr);
    const int char_width = std::max(pango_font_metrics_get_approximate_char_width(metrics),
                                    pango_font_metrics_get_approximate_digit_width(metrics));
    pango_font_metrics_unref(metrics);
    pango_font_description_free(font);
    const int chars = char_width > 0 ? width * PANGO_SCALE / char_width : 1;
    return chars > 1 ? chars - 1 : 1;
}

// A label that wraps at that many characters. Its width in characters is
// set: a wrapping label otherwise asks for the height it would have at its
// narrowest, and the dialog would grow by it.
void WrapLabel(GtkWidget *label, int chars) {
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_width_chars(GTK_LABEL(label), chars);
    gtk_label_set_max_width_chars(GTK_LABEL(label), chars);
}

// A check box of several lines wraps its label, a new text's too (GTK
// makes a new label for it): the characters a line holds stay on the box.
constexpr const char *kWrapKey = "dialog-wrap-chars";

void WrapButtonLabel(GtkWidget *button) {
    const int chars = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kWrapKey));
    GtkWidget *label = gtk_bin_get_child(GTK_BIN(button));
    if (chars > 0 && label != nullptr && GTK_IS_LABEL(label)) WrapLabel(label, chars);
}

// A static text. One that has room for a single line does not wrap; one
// of several lines wraps at the control's width.
GtkWidget *StaticText(const DialogLayoutControl &c, int font_pixels) {
    const std::string text = GtkMnemonicText(c.text);
    GtkWidget *label = gtk_label_new_with_mnemonic(text.c_str());
    if (c.height >= 2 * font_pixels) WrapLabel(label, LineChars(label, c.width, font_pixels));
    const float across = c.kind == DIALOG_CTEXT ? 0.5f : c.kind == DIALOG_RTEXT ? 1.0f : 0.0f;
    gtk_label_set_xalign(GTK_LABEL(label), across);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_justify(GTK_LABEL(label), c.kind == DIALOG_CTEXT   ? GTK_JUSTIFY_CENTER
                                            : c.kind == DIALOG_RTEXT ? GTK_JUSTIFY_RIGHT
                                                                     : GTK_JUSTIFY_LEFT);
    return label;
}

// ---- From the widgets to the model ---------------------------------------------

void OnChanged(GtkEditable *editable, gpointer user) {
    GtkForm *form = static_cast<GtkForm *>(user);
    if (form->quiet) return;
    Host().dialog_text(form->dialog, IndexOf(GTK_WIDGET(editable)),
                       gtk_entry_get_text(GTK_ENTRY(editable)));
}

// A control used through its mnemonic takes the focus, as a click gives it.
void TakeFocus(GtkWidget *widget) {
    if (gtk_widget_get_can_focus(widget) && !gtk_widget_has_focus(widget))
        gtk_widget_grab_focus(widget);
}

void OnToggled(GtkToggleButton *button, gpointer user) {
    GtkForm *form = static_cast<GtkForm *>(user);
    if (form->quiet || IndexOf(GTK_WIDGET(button)) < 0) return;
    if (gtk_toggle_button_get_active(button) || !GTK_IS_RADIO_BUTTON(button))
        TakeFocus(GTK_WIDGET(button));
    Host().dialog_clicked(form->dialog, IndexOf(GTK_WIDGET(button)),
                          gtk_toggle_button_get_active(button) != FALSE);
}

void OnClicked(GtkButton *button, gpointer user) {
    GtkForm *form = static_cast<GtkForm *>(user);
    if (form->quiet) return;
    TakeFocus(GTK_WIDGET(button));
    Host().dialog_clicked(form->dialog, IndexOf(GTK_WIDGET(button)), false);
}

// A list box's row: the user's selection, or its activation (a double
// click, Return).
int RowOf(GtkTreeModel *model, GtkTreeIter *iter) {
    GtkTreePath *path = gtk_tree_model_get_path(model, iter);
    const int row = path != nullptr ? gtk_tree_path_get_indices(path)[0] : -1;
    if (path != nullptr) gtk_tree_path_free(path);
    return row;
}

void OnSelectionChanged(GtkTreeSelection *selection, gpointer user) {
    GtkForm *form = static_cast<GtkForm *>(user);
    if (form->quiet) return;
    GtkTreeModel *model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
    GtkWidget *view = GTK_WIDGET(gtk_tree_selection_get_tree_view(selection));
    Host().dialog_selected(form->dialog, IndexOf(view), RowOf(model, &iter), false);
}

void OnRowActivated(GtkTreeView *view, GtkTreePath *path, GtkTreeViewColumn *, gpointer user) {
    GtkForm *form = static_cast<GtkForm *>(user);
    if (form->quiet || path == nullptr) return;
    Host().dialog_selected(form->dialog, IndexOf(GTK_WIDGET(view)),
                           gtk_tree_path_get_indices(path)[0], true);
}

gboolean OnFocusIn(GtkWidget *widget, GdkEvent *, gpointer user) {
    GtkForm *form = static_cast<GtkForm *>(user);
    Host().dialog_focus(form->dialog, IndexOf(widget));
    return FALSE;
}

// Return, Escape and F1 belong to the dialog; Tab, typing and Alt with a
// mnemonic letter are GTK's own.
gboolean OnKey(GtkWidget *window, GdkEventKey *event, gpointer user) {
    GtkForm *form = static_cast<GtkForm *>(user);
    UINT modifiers = 0;
    if (event->state & GDK_SHIFT_MASK) modifiers |= DIALOG_KEY_SHIFT;
    if (event->state & GDK_MOD1_MASK) modifiers |= DIALOG_KEY_ALT;
    switch (event->keyval) {
    case GDK_KEY_Escape: return Host().dialog_key(form->dialog, VK_ESCAPE, modifiers);
    case GDK_KEY_F1: return Host().dialog_key(form->dialog, VK_F1, modifiers);
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: {
        GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(window));
        // A focused push button takes Return itself (GTK clicks it), and
        // so does a list (it activates the row).
        if (focus != nullptr && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
        if (focus != nullptr && GTK_IS_TREE_VIEW(focus)) return FALSE;
        return Host().dialog_key(form->dialog, VK_RETURN, modifiers);
    }
    default: return FALSE;
    }
}

gboolean OnDelete(GtkWidget *, GdkEvent *, gpointer user) {
    Host().post_message(static_cast<GtkForm *>(user)->dialog, WM_CLOSE, 0, 0);
    return TRUE;  // the dialog manager decides
}

// A new dialog takes the keyboard focus: through the window manager when
// there is one, else (and always for an override-redirect dialog, which no
// window manager handles) directly, so its controls can be typed into.
gboolean OnMapped(GtkWidget *widget, GdkEvent *, gpointer user) {
    GtkForm *form = static_cast<GtkForm *>(user);
    GdkWindow *gdk_window = gtk_widget_get_window(widget);
    if (gdk_window == nullptr) return FALSE;
    if (form->popup && GDK_IS_X11_WINDOW(gdk_window)) {
        GdkDisplay *display = gdk_window_get_display(gdk_window);
        gdk_x11_display_error_trap_push(display);
        XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window), RevertToParent,
                       CurrentTime);
        gdk_x11_display_error_trap_pop_ignored(display);
    } else {
        gdk_window_focus(gdk_window, GDK_CURRENT_TIME);
    }
    return FALSE;
}

void Connect(GtkForm *form, GtkWidget *widget, int index) {
    g_object_set_data(G_OBJECT(widget), kIndexKey, GINT_TO_POINTER(index + 1));
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), form);
}

}  // namespace

void *DialogGtkOpen(const DialogLayout &layout, HWND dialog, void *owner_form, bool texts_only) {
    auto *form = new GtkForm;
    form->dialog = dialog;
    form->popup = !layout.caption;
    form->texts_only = texts_only;
    GtkWidget *window = gtk_window_new(layout.caption ? GTK_WINDOW_TOPLEVEL : GTK_WINDOW_POPUP);
    form->window = window;
    gtk_style_context_add_class(gtk_widget_get_style_context(window),
                                StyleClass(layout.font_pixels));
    gtk_window_set_title(GTK_WINDOW(window), layout.title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    gtk_window_move(GTK_WINDOW(window), layout.x, layout.y);
    if (owner_form != nullptr)
        gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(Form(owner_form)->window));
    if (layout.modal) gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    GtkWidget *frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), layout.caption ? GTK_SHADOW_NONE : GTK_SHADOW_OUT);
    gtk_container_add(GTK_CONTAINER(window), frame);
    GtkWidget *fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, layout.width, layout.height);
    gtk_container_add(GTK_CONTAINER(frame), fixed);

    GList *chain = nullptr;
    GtkWidget *default_button = nullptr;
    form->widgets.assign(layout.controls.size(), nullptr);
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        const DialogLayoutControl &c = layout.controls[i];
        const std::string mnemonic = GtkMnemonicText(c.text);
        GtkWidget *widget = nullptr;
        GtkWidget *placed = nullptr;  // what stands in the dialog, when not widget
        switch (c.kind) {
        case DIALOG_LTEXT:
        case DIALOG_CTEXT:
        case DIALOG_RTEXT: widget = StaticText(c, layout.font_pixels); break;
        case DIALOG_GROUPBOX: {
            widget = gtk_frame_new(nullptr);
            if (!c.text.empty()) {
                GtkWidget *title = gtk_label_new_with_mnemonic(mnemonic.c_str());
                gtk_frame_set_label_widget(GTK_FRAME(widget), title);
            }
            break;
        }
        case DIALOG_EDITTEXT:
            widget = gtk_entry_new();
            gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
            if (c.flags & DIALOG_FLAG_PASSWORD) {
                gtk_entry_set_visibility(GTK_ENTRY(widget), FALSE);
                gtk_entry_set_input_purpose(GTK_ENTRY(widget), GTK_INPUT_PURPOSE_PASSWORD);
            }
            g_signal_connect(widget, "changed", G_CALLBACK(OnChanged), form);
            break;
        case DIALOG_AUTOCHECKBOX:
            widget = gtk_check_button_new_with_mnemonic(mnemonic.c_str());
            g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), form);
            if (c.height >= 2 * layout.font_pixels) {
                // The mark and its space take about two characters of the line.
                const int chars = LineChars(widget, c.width, layout.font_pixels) - 2;
                g_object_set_data(G_OBJECT(widget), kWrapKey, GINT_TO_POINTER(std::max(chars, 1)));
                WrapButtonLabel(widget);
            }
            break;
        case DIALOG_AUTORADIOBUTTON: {
            // Each group has a hidden member that is selected when none
            // of the shown ones is: a group may start with none selected.
            GtkWidget *&none = form->no_radio[c.group];
            if (none == nullptr) {
                none = gtk_radio_button_new(nullptr);
                g_object_ref_sink(none);
            }
            widget = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(none),
                                                                    mnemonic.c_str());
            g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), form);
            break;
        }
        case DIALOG_PUSHBUTTON:
        case DIALOG_DEFPUSHBUTTON:
            widget = gtk_button_new_with_mnemonic(mnemonic.c_str());
            g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), form);
            if (c.kind == DIALOG_DEFPUSHBUTTON) default_button = widget;
            break;
        case DIALOG_LISTBOX: {
            // One column of texts, without a header, in a scrolled frame.
            GtkListStore *store = gtk_list_store_new(1, G_TYPE_STRING);
            widget = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
            g_object_unref(store);
            gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(widget), FALSE);
            gtk_tree_view_set_enable_search(GTK_TREE_VIEW(widget), FALSE);
            gtk_tree_view_set_activate_on_single_click(GTK_TREE_VIEW(widget), FALSE);
            // A text longer than the list is cut with an ellipsis: the
            // list keeps the template's width.
            GtkCellRenderer *cell = gtk_cell_renderer_text_new();
            g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
            gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(widget), -1, nullptr, cell,
                                                        "text", 0, nullptr);
            GtkTreeSelection *selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget));
            gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
            g_signal_connect(selection, "changed", G_CALLBACK(OnSelectionChanged), form);
            g_signal_connect(widget, "row-activated", G_CALLBACK(OnRowActivated), form);
            placed = gtk_scrolled_window_new(nullptr, nullptr);
            gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(placed), GTK_POLICY_NEVER,
                                           GTK_POLICY_AUTOMATIC);
            gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(placed), GTK_SHADOW_IN);
            gtk_container_add(GTK_CONTAINER(placed), widget);
            break;
        }
        }
        if (placed == nullptr) placed = widget;
        Connect(form, widget, static_cast<int>(i));
        gtk_widget_set_size_request(placed, c.width, c.height);
        if (!c.enabled) gtk_widget_set_sensitive(widget, FALSE);
        gtk_fixed_put(GTK_FIXED(fixed), placed, c.x, c.y);
        form->widgets[i] = widget;
        if ((c.flags & DIALOG_FLAG_TABSTOP) && !IsStaticText(c.kind) && c.kind != DIALOG_GROUPBOX)
            chain = g_list_append(chain, placed);
    }
    // A label's mnemonic takes the focus to the control after it.
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        if (!IsStaticText(layout.controls[i].kind)) continue;
        for (size_t j = i + 1; j < layout.controls.size(); ++j) {
            const DialogControlKind kind = layout.controls[j].kind;
            if (IsStaticText(kind) || kind == DIALOG_GROUPBOX) continue;
            gtk_label_set_mnemonic_widget(GTK_LABEL(form->widgets[i]), form->widgets[j]);
            break;
        }
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (chain != nullptr) gtk_container_set_focus_chain(GTK_CONTAINER(fixed), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);
    if (default_button != nullptr) {
        gtk_widget_set_can_default(default_button, TRUE);
        gtk_window_set_default(GTK_WINDOW(window), default_button);
    }
    if (texts_only) {
        ConnectToolkitInput(window, dialog);
    } else {
        g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), form);
        g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), form);
    }
    g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), form);
    gtk_widget_add_events(window, GDK_STRUCTURE_MASK);
    return form;
}

void DialogGtkShow(void *shown) {
    if (shown == nullptr) return;
    gtk_widget_show_all(Form(shown)->window);
    gtk_window_present(GTK_WINDOW(Form(shown)->window));
}

void DialogGtkPresent(void *shown) {
    if (shown == nullptr) return;
    GtkWidget *window = Form(shown)->window;
    gtk_window_present(GTK_WINDOW(window));
    // The focus now, whatever the time of the last user event.
    if (gtk_widget_get_window(window) != nullptr)
        gdk_window_focus(gtk_widget_get_window(window), GDK_CURRENT_TIME);
}

void DialogGtkClose(void *shown) {
    if (shown == nullptr) return;
    GtkForm *form = Form(shown);
    form->quiet = true;
    // Password entries clear their own buffers as they go.
    gtk_widget_destroy(form->window);
    for (auto &group : form->no_radio) g_object_unref(group.second);
    delete form;
    gdk_display_flush(gdk_display_get_default());
}

void DialogGtkSetText(void *shown, int index, const std::string &windows1252) {
    if (shown == nullptr || index < 0) return;
    GtkForm *form = Form(shown);
    GtkWidget *widget = form->widgets[static_cast<size_t>(index)];
    form->quiet = true;
    if (GTK_IS_ENTRY(widget)) {
        const bool password = !gtk_entry_get_visibility(GTK_ENTRY(widget));
        if (password) {
            gtk_entry_set_text(GTK_ENTRY(widget), windows1252.c_str());
        } else {
            const std::string utf8 = Host().text_to_utf8(windows1252.c_str(), -1, false);
            gtk_entry_set_text(GTK_ENTRY(widget), utf8.c_str());
        }
    } else if (GTK_IS_LABEL(widget)) {
        const std::string utf8 = Host().text_to_utf8(windows1252.c_str(), -1, false);
        gtk_label_set_text_with_mnemonic(GTK_LABEL(widget), GtkMnemonicText(utf8).c_str());
    } else if (GTK_IS_BUTTON(widget)) {
        const std::string utf8 = Host().text_to_utf8(windows1252.c_str(), -1, false);
        gtk_button_set_label(GTK_BUTTON(widget), GtkMnemonicText(utf8).c_str());
        WrapButtonLabel(widget);
    }
    form->quiet = false;
}

void DialogGtkSetChecked(void *shown, int index, bool checked) {
    if (shown == nullptr || index < 0) return;
    GtkForm *form = Form(shown);
    GtkWidget *widget = form->widgets[static_cast<size_t>(index)];
    if (!GTK_IS_TOGGLE_BUTTON(widget)) return;
    form->quiet = true;
    if (checked || !GTK_IS_RADIO_BUTTON(widget)) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), checked);
    } else if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget))) {
        // A radio button is cleared by selecting its group's hidden member.
        GSList *group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(widget));
        for (auto &none : form->no_radio)
            if (g_slist_find(group, none.second) != nullptr)
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none.second), TRUE);
    }
    form->quiet = false;
}

void DialogGtkSetEnabled(void *shown, int index, bool enabled) {
    if (shown == nullptr) return;
    GtkForm *form = Form(shown);
    GtkWidget *widget = index < 0 ? gtk_bin_get_child(GTK_BIN(form->window))
                                  : form->widgets[static_cast<size_t>(index)];
    if (widget != nullptr) gtk_widget_set_sensitive(widget, enabled);
}

void DialogGtkSetItems(void *shown, int index, const std::vector<std::string> &windows1252) {
    if (shown == nullptr || index < 0) return;
    GtkForm *form = Form(shown);
    GtkWidget *widget = form->widgets[static_cast<size_t>(index)];
    if (!GTK_IS_TREE_VIEW(widget)) return;
    form->quiet = true;
    GtkListStore *store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(widget)));
    gtk_list_store_clear(store);
    for (const std::string &item : windows1252) {
        const std::string utf8 = Host().text_to_utf8(item.c_str(), -1, false);
        GtkTreeIter iter;
        gtk_list_store_insert_with_values(store, &iter, -1, 0, utf8.c_str(), -1);
    }
    form->quiet = false;
}

void DialogGtkSetSelection(void *shown, int index, int item) {
    if (shown == nullptr || index < 0) return;
    GtkForm *form = Form(shown);
    GtkWidget *widget = form->widgets[static_cast<size_t>(index)];
    if (!GTK_IS_TREE_VIEW(widget)) return;
    form->quiet = true;
    GtkTreeSelection *selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget));
    if (item < 0) {
        gtk_tree_selection_unselect_all(selection);
    } else {
        GtkTreePath *path = gtk_tree_path_new_from_indices(item, -1);
        gtk_tree_selection_select_path(selection, path);
        gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(widget), path, nullptr, FALSE, 0, 0);
        gtk_tree_path_free(path);
    }
    form->quiet = false;
}

void DialogGtkSetFocus(void *shown, int index) {
    if (shown == nullptr || index < 0) return;
    GtkWidget *widget = Form(shown)->widgets[static_cast<size_t>(index)];
    if (widget != nullptr && gtk_widget_get_can_focus(widget)) gtk_widget_grab_focus(widget);
}
