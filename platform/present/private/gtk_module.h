// What the sources of the toolkit module share among themselves: the host
// record the module was opened with, the way GTK input reaches the queue,
// and the GTK form of dialogs. Only for *_gtk.cpp files.
#ifndef ZENARA_PLATFORM_GTK_MODULE_H
#define ZENARA_PLATFORM_GTK_MODULE_H

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "dialog_internal.h"
#include "toolkit_module.h"

// The program's calls, as the entry was given them (module_gtk.cpp).
const ToolkitHost &Host();

// The GTK presenter, its dialog calls filled in; nullptr when GTK cannot
// open the display (present_gtk.cpp).
const PresenterOps *OpenGtkPresenter();

// The wallpaper on the background layer of a Wayland compositor
// (wallpaper_gtk.cpp): the presenter's open_wallpaper (user_internal.h).
const WallpaperOps *OpenGtkWallpaper(std::string *error);

// Input from a GTK widget to our queue (input_gtk.cpp): key, button,
// wheel and pointer-motion events become WM_KEYDOWN/UP, WM_?BUTTONDOWN/UP,
// WM_MOUSEWHEEL/WM_MOUSEHWHEEL and WM_MOUSEMOVE (screen coordinates) for the
// target window. Only queued, never dispatched.
void ConnectToolkitInput(GtkWidget *widget, HWND target);
// The window the keys of a window go to: the one shown last inside it (a
// prompt over the saver), else the window itself (present_gtk.cpp).
HWND GtkKeyTarget(HWND window);

// ---- The GTK form of dialogs (dialog_gtk.cpp), the presenter's dialog_*
// calls (user_internal.h) ------------------------------------------------
// Static texts, group boxes, edits, check boxes, radio buttons, push
// buttons and list boxes, in the template's tab order. What the user does is reported to
// the dialog manager through the host's dialog_* calls.
void *DialogGtkOpen(const DialogLayout &layout, HWND dialog, void *owner_form, bool texts_only);
void DialogGtkShow(void *form);
void DialogGtkClose(void *form);
void DialogGtkPresent(void *form);
void DialogGtkSetText(void *form, int index, const std::string &windows1252);
void DialogGtkSetChecked(void *form, int index, bool checked);
void DialogGtkSetEnabled(void *form, int index, bool enabled);
void DialogGtkSetFocus(void *form, int index);
void DialogGtkSetItems(void *form, int index, const std::vector<std::string> &windows1252);
void DialogGtkSetSelection(void *form, int index, int item);

#endif
