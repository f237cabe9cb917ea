// Wallpaper presenters: the saver window's maps shown behind the desktop,
// one map for each output (monitor), instead of in a window of their own.
// Not for the saver's code.
//
// The saver window is drawn for one output at a time: its screen is one
// output, the size the wallpaper mode gives it (QueueWindowResize), and
// each map it finishes is handed to the outputs of that size. When every
// output has its map the desktop is told (publish). Nothing takes input,
// no window is raised, and the pointer is left alone.
#ifndef ZENARA_PLATFORM_WALLPAPER_PRESENTER_H
#define ZENARA_PLATFORM_WALLPAPER_PRESENTER_H

#include <cairo.h>

#include <string>

#include "user_internal.h"

struct WallpaperOps {
    // The saver window's presenter. Its screen is the first output's size;
    // it shows nothing by itself (update does nothing) and reads no input.
    const PresenterOps *presenter;
    // The outputs now, at most capacity of them, each as its rectangle in
    // logical pixels of the whole desktop; returns how many there are (at
    // least 1, while the display lasts).
    int (*outputs)(RECT *rects, int capacity);
    // The map for output index: a backing image of the output's logical
    // size (at the presenter's scale), shown at its top-left corner, black
    // around it. An index that is no output (any more) is left out.
    void (*show)(int output, cairo_surface_t *image);
    // Every output has its map: the desktop shows them from now on.
    void (*publish)();
    // Whether the outputs changed (one added or gone, a new resolution)
    // since outputs() last read them.
    bool (*changed)();
    // Ends the presenter: on X11 the last maps stay as the background,
    // on Wayland the surfaces go with the program.
    void (*close)();
    // Whether the maps stay after the program ends (X11's root pixmap).
    bool outlives_program;
};

// The wallpaper on an X11 display: a pixmap the size of the root window
// as its background, published as wallpaper setters do. nullptr, with one
// line in *error, when the display cannot be opened or another wallpaper
// of the program runs on it already.
const WallpaperOps *RootWindowWallpaper(std::string *error);

#endif
