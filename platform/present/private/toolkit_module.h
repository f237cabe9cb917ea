// The toolkit module: everything of the platform layer that needs GTK or
// GDK (the GTK presenter and its form of dialogs) is built as a shared
// object of its own, installed with the program and loaded only when a
// display is used. The headless renderer and the tests never load a
// toolkit.
//
// The boundary runs one way. The module exports one entry, which takes
// the record of the host calls it may make (ToolkitHost) and returns its
// presenter; it calls nothing of the program but through that record, and
// the program exports nothing to it.
#ifndef ZENARA_PLATFORM_TOOLKIT_MODULE_H
#define ZENARA_PLATFORM_TOOLKIT_MODULE_H

#include <string>
#include <string_view>

#include "toolkit_layout.h"  // generated: TOOLKIT_ENTRY, from these headers
#include "user_internal.h"

// What the module may ask of the program.
struct ToolkitHost {
    const char *command;       // the program's command name (g_set_prgname)
    const char *window_class;  // the toolkit's class of its windows
    // Readable while a stop signal waits (stop_signals.h): a wait for
    // events ends then, so that GetMessage takes it. -1: none.
    int stop_descriptor;
    // The window calls of user.h and user_internal.h.
    BOOL (*post_message)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    BOOL (*is_window)(HWND window);
    void (*queue_input_message)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // The dialog manager's DialogToolkit* calls (dialog_internal.h).
    void (*dialog_text)(HWND dialog, int index, std::string_view utf8);
    void (*dialog_clicked)(HWND dialog, int index, bool checked);
    void (*dialog_selected)(HWND dialog, int index, int item, bool chosen);
    void (*dialog_focus)(HWND dialog, int index);
    bool (*dialog_key)(HWND dialog, UINT key, UINT modifiers);
    // A text of the program's code page as UTF-8 (GdiTextToUtf8).
    std::string (*text_to_utf8)(const char *text, int count, bool symbol);
    // The display went away: one line, and the program ends (never returns).
    void (*display_lost)(const char *display_name);
    // A test event (test_events.h), one line.
    void (*test_event)(const char *line);
};

// The module's entry: opens the toolkit on the display the environment
// names and returns the presenter, or nullptr when it cannot be opened.
// Its symbol is TOOLKIT_ENTRY, whose name is made at build time from the
// text of the headers the program and the module share: a module built
// from other headers has no entry of that name, so it is never run.
using ToolkitEntryFunction = const PresenterOps *(*)(const ToolkitHost *host);

#endif
