// The presenters that show windows on a display: the toolkit's (GTK 3, in
// its module) and the X11 foreign window's (xscreensaver's display mode).
// The headless presenter, which shows nothing, is USER's own
// (user_internal.h).
#ifndef ZENARA_PLATFORM_PRESENT_H
#define ZENARA_PLATFORM_PRESENT_H

#include <string>

#include "user_internal.h"

// The toolkit's presenter (GTK 3, from the toolkit module), or nullptr
// when there is no display to open; then *error (when given) is "", or
// the one line that says why the module could not be loaded.
const PresenterOps *ToolkitPresenter(std::string *error = nullptr);

// The foreign-window presenter (xscreensaver's display mode): the saver
// window is shown in the X window window_id when window_given, else in the
// root window. A window that goes away posts the quit message (as a stop
// signal does, stop_signals.h). Input is never read and nothing is
// grabbed. nullptr, with one line in *error, when the
// display cannot be opened or the window does not exist.
const PresenterOps *ForeignWindowPresenter(bool window_given, unsigned long window_id,
                                           std::string *error);
// The device scale the X server's resources ask for (XResourceManager's
// text): its Xft.dpi over 96, rounded, 1 to kMaxScreenScale; 1 without a
// readable Xft.dpi.
int ScaleFromXftDpi(const char *resources);
// Closes the display (after the saver window is destroyed).
void CloseForeignWindowPresenter();

#endif
