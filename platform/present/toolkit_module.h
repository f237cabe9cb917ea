// The toolkit module: everything of the platform layer that needs GTK or
// GDK (the GTK presenter, the GTK form of dialogs) is built as a shared
// object of its own, zenaview-gtk.so, installed beside the program and
// loaded only when a display is used. The headless renderer and the tests
// never load a toolkit.
//
// The module calls back into the program's platform layer (the program
// exports it); the program reaches the module through this one record.
#ifndef ZENARA_PLATFORM_TOOLKIT_MODULE_H
#define ZENARA_PLATFORM_TOOLKIT_MODULE_H

#include <string>

#include "dialog_internal.h"
#include "user_internal.h"

// The file name of the module, looked up beside the running program.
#define ZENARA_TOOLKIT_MODULE "zenaview-gtk.so"
// The one symbol the module exports: a function returning its entries.
#define ZENARA_TOOLKIT_ENTRY "ZenaraToolkitEntries"

// Raised whenever the record or the calls behind it change, so that a
// program never runs a module built from other sources.
constexpr int kToolkitModuleVersion = 2;

struct ToolkitModuleEntries {
    int version;                         // kToolkitModuleVersion of the module's build
    const PresenterOps *(*presenter)();  // GtkPresenter of the module
    // The GTK form of dialogs (dialog_internal.h, DialogGtk*).
    void *(*dialog_open)(const DialogLayout &layout, HWND dialog, void *owner_shown,
                         bool texts_only);
    void (*dialog_show)(void *shown);
    void (*dialog_close)(void *shown);
    void (*dialog_present)(void *shown);
    void (*dialog_set_text)(void *shown, int index, const std::string &windows1252);
    void (*dialog_set_checked)(void *shown, int index, bool checked);
    void (*dialog_set_enabled)(void *shown, int index, bool enabled);
    void (*dialog_set_focus)(void *shown, int index);
};

using ToolkitEntryFunction = const ToolkitModuleEntries *(*)();

#endif
