// Input from a GTK widget to our queue: key, button, wheel and
// pointer-motion events become WM_KEYDOWN/UP, WM_?BUTTONDOWN/UP,
// WM_MOUSEWHEEL/WM_MOUSEHWHEEL and WM_MOUSEMOVE (screen coordinates) for the
// target window. Only queued, never dispatched.
#ifndef ZENARA_PLATFORM_GTK_INPUT_H
#define ZENARA_PLATFORM_GTK_INPUT_H

#include <gtk/gtk.h>

#include "user.h"

void ConnectToolkitInput(GtkWidget *widget, HWND target);

// Keyboard and pointer grabs: a dialog over the full-screen saver takes
// them while it is up (so its edits get the keys), and gives them back to
// the saver window when it goes. hide_cursor: a blank pointer while the
// grab holds (the saver's), else the windows' own (a dialog's).
bool GrabSeat(GtkWidget *widget, bool hide_cursor);
void RegrabSaverWindow(HWND window);

#endif
