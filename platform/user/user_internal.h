// What the rest of platform/ (presenters, dialogs, the screen-saver library)
// needs from USER: the window record, the presenter interface and the way
// toolkit input reaches the queue. Not for the saver's code.
#ifndef ZENARA_PLATFORM_USER_INTERNAL_H
#define ZENARA_PLATFORM_USER_INTERNAL_H

#include <cairo.h>

#include <string>
#include <vector>

#include "user.h"

struct WindowObject {
    std::string class_name;
    std::string title;
    DWORD style = 0;
    int x = 0, y = 0;           // position on the screen
    int width = 0, height = 0;  // client size
    HWND owner = nullptr;
    WNDPROC procedure = nullptr;
    cairo_surface_t *surface = nullptr;  // backing image of the client area
    // What was drawn on the backing image since the presenter last showed
    // it (logical pixels of the client area): the bounds of the drawing
    // calls of the window's DCs, given at ReleaseDC and EndPaint.
    cairo_region_t *painted = nullptr;
    bool invalid = false;  // needs WM_PAINT
    bool erase = false;    // background to erase at the next BeginPaint
    bool enabled = true;
    bool pointer_known = false;  // pointer position when the window was made
    int pointer_x = 0, pointer_y = 0;
    int resize_width = 0, resize_height = 0;  // a size to take (QueueWindowResize), or 0
    void *presenter_data = nullptr;           // the presenter's own record
    void *dialog_data = nullptr;              // the dialog manager's record, if a dialog
};

struct DialogLayout;  // dialog_internal.h
struct WallpaperOps;  // wallpaper_presenter.h

// A presenter shows windows' backing images and turns toolkit events into
// messages on our queue. One is current for the whole program.
//
// Keys come as WM_KEYDOWN and WM_KEYUP with a virtual key (VK_*, the
// letters and digits as their upper-case characters; 0xFF for a key that
// has none) and the DIALOG_KEY_* modifiers held in lparam, and each
// character typed as WM_CHAR (a UTF-16 unit, two for a character beyond
// them) after its WM_KEYDOWN.
//
// A WS_CHILD window (a dialog inside its owner, DIALOG_STYLE_CHILD) has no
// on-screen form of its own: the owner's shows it over its image, in the
// middle of each monitor the owner covers, and gives it the keyboard
// while it is there (the last one made, when there are several).
struct PresenterOps {
    // Makes the on-screen form of a new window (may set pointer_known).
    void (*create)(HWND window) = nullptr;
    // Removes it.
    void (*destroy)(HWND window) = nullptr;
    // The backing image changed where window->painted says (USER empties
    // it after the call): show that (soon). A presenter may show more.
    void (*update)(HWND window) = nullptr;
    // Takes waiting toolkit events into the queue; when wait is set, waits
    // up to timeout_ms (negative: no limit) for one to arrive first.
    void (*pump)(bool wait, int timeout_ms) = nullptr;
    // Hides or shows the pointer over the program's windows.
    void (*set_cursor_hidden)(bool hidden) = nullptr;
    // Size of the whole screen, in logical pixels.
    void (*screen_size)(int *width, int *height) = nullptr;
    // Physical pixels per logical pixel of new windows' backing images
    // (1 to 4); nullptr: 1.
    int (*screen_scale)() = nullptr;
    // The monitors' rectangles in screen coordinates (logical pixels), at
    // most capacity of them; returns how many there are. nullptr: one
    // monitor, the whole screen.
    int (*monitors)(RECT *rects, int capacity) = nullptr;
    // Whether this presenter's full-screen windows can take the keyboard
    // and the pointer from every other program (X11's grabs; not on
    // Wayland, where only the compositor can). nullptr: nothing else can
    // reach them anyway (headless, or a window of another program).
    bool (*can_hold_input)() = nullptr;
    // Whether the full-screen window holds them now; the presenter keeps
    // trying to take them (about every 100 ms) while it does not.
    bool (*holds_input)(HWND window) = nullptr;

    // The toolkit's form of dialogs, all nullptr on a presenter that has
    // none: the dialog manager's model is then the whole dialog, painted
    // into its backing image, and a modal dialog has no one to answer it
    // but the messages already queued (or a test's driver).
    //
    // dialog_open builds the form of a dialog (hidden until dialog_show);
    // owner_form is the owner dialog's form (or nullptr); texts_only:
    // keyboard and pointer input go to dialog, the window, as the
    // presenter queues them for windows. What the user does goes back to
    // the model through the DialogToolkit* calls (dialog_internal.h).
    void *(*dialog_open)(const DialogLayout &layout, HWND dialog, void *owner_form,
                         bool texts_only) = nullptr;
    void (*dialog_show)(void *form) = nullptr;
    void (*dialog_close)(void *form) = nullptr;
    // Brings the dialog back to the front with the keyboard focus.
    void (*dialog_present)(void *form) = nullptr;
    // The model changed: show it (none of these report back).
    void (*dialog_set_text)(void *form, int index, const std::string &windows1252) = nullptr;
    void (*dialog_set_checked)(void *form, int index, bool checked) = nullptr;
    // index -1: the whole dialog.
    void (*dialog_set_enabled)(void *form, int index, bool enabled) = nullptr;
    void (*dialog_set_focus)(void *form, int index) = nullptr;
    // A list box's items (Windows-1252) and its selected item (-1: none).
    void (*dialog_set_items)(void *form, int index,
                             const std::vector<std::string> &windows1252) = nullptr;
    void (*dialog_set_selection)(void *form, int index, int item) = nullptr;

    // The toolkit's form of a wallpaper (wallpaper_presenter.h), or
    // nullptr when it has none. It returns nullptr with one line in
    // *error when the display cannot have one, and with *error empty when
    // the toolkit's display is not its kind (an X server, whose root
    // window the program's own presenter draws on).
    const WallpaperOps *(*open_wallpaper)(std::string *error) = nullptr;
};

void SetPresenter(const PresenterOps *presenter);
const PresenterOps *CurrentPresenter();

// The headless presenter: nothing on screen, a screen of the given size
// in logical pixels, whose images hold scale x scale physical pixels for
// each (1 to 4), made of the given monitors (none: one, the whole screen).
const PresenterOps *HeadlessPresenter();
void SetHeadlessScreenSize(int width, int height);
void SetHeadlessScale(int scale);
void SetHeadlessMonitors(const RECT *rects, int count);

// What the windows made from now on draw on: pictures of vectors (for a
// PDF or SVG page, GdiCreateVectorImage) instead of images, and whether
// their pictures are printed on white paper (GdiSetPaper). Both off by
// default.
void SetWindowPictures(bool vectors, bool paper);

// Largest scale a window's backing image may have.
constexpr int kMaxScreenScale = 4;
// The current presenter's scale, 1 to kMaxScreenScale.
int PresenterScale();

// The presenter saw the on-screen form change size: the window takes the
// new client size (a new black backing image, WM_SIZE, a repaint) the
// next time GetMessage looks for a message, never during one.
void QueueWindowResize(HWND window, int width, int height);

// Queues an input message from the toolkit (never dispatches).
void QueueInputMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Dispatches every message that is ready (queued ones, paints, due
// timers) without waiting; returns how many were dispatched. Stops at
// WM_QUIT, which stays queued. For tests and the headless renderer.
int PumpMessages();

// Whether WM_QUIT was posted, and its exit code.
bool QuitPosted(int *exit_code);

// Live windows, in creation order (index 0 .. count-1).
int WindowCount();
HWND WindowAt(int index);

#endif
