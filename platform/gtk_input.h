// Input from a GTK widget to our queue: key, button, wheel and
// pointer-motion events become WM_KEYDOWN/UP, WM_?BUTTONDOWN/UP,
// WM_MOUSEWHEEL/WM_MOUSEHWHEEL and WM_MOUSEMOVE (screen coordinates) for the
// target window. Only queued, never dispatched.
#ifndef ZENARA_PLATFORM_GTK_INPUT_H
#define ZENARA_PLATFORM_GTK_INPUT_H

#include <gtk/gtk.h>

#include "user.h"

void ConnectToolkitInput(GtkWidget *widget, HWND target);

#endif
