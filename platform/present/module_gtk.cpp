// The entry of the toolkit module: its GTK presenter and GTK dialogs, in
// the record the program looks up when it loads the module.
#include "toolkit_module.h"

namespace {

const ToolkitModuleEntries kEntries = {
    kToolkitModuleVersion, GtkPresenter,      DialogGtkOpen,    DialogGtkShow,
    DialogGtkClose,        DialogGtkPresent,  DialogGtkSetText, DialogGtkSetChecked,
    DialogGtkSetEnabled,   DialogGtkSetFocus,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ToolkitModuleEntries *
ZenaraToolkitEntries() {
    return &kEntries;
}
