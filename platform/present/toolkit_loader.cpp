// Loads the toolkit module (toolkit_module.h) the first time a display is
// wanted, from the folder of the running program, and forwards the GTK
// presenter and GTK dialog calls to it.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit_module.h"

namespace {

struct ToolkitModule {
    bool tried = false;
    const ToolkitModuleEntries *entries = nullptr;  // nullptr: not loaded
};
ToolkitModule g_module;

// The folder of the running program, with its final slash ("" if unknown).
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string program(path, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash + 1);
}

bool DisplayNamed() {
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

const ToolkitModuleEntries *Load() {
    if (g_module.tried) return g_module.entries;
    g_module.tried = true;
    // Beside the program (the build tree), else where the install puts it.
    std::string path = ProgramFolder() + ZENARA_TOOLKIT_MODULE;
    if (access(path.c_str(), F_OK) != 0) path = ZENARA_MODULE_DIR "/" ZENARA_TOOLKIT_MODULE;
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror names the file and the reason.
        std::fprintf(stderr, "zenaview: cannot load the display module: %s\n", dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<ToolkitEntryFunction>(dlsym(handle, ZENARA_TOOLKIT_ENTRY));
    const ToolkitModuleEntries *entries = entry != nullptr ? entry() : nullptr;
    if (entries == nullptr || entries->version != kToolkitModuleVersion) {
        std::fprintf(stderr, "zenaview: the display module %s belongs to another build\n",
                     path.c_str());
        dlclose(handle);
        return nullptr;
    }
    g_module.entries = entries;
    return entries;
}

}  // namespace

// With no display named there is nothing to open: the module stays unloaded.
const PresenterOps *GtkPresenter() {
    if (!g_module.tried && !DisplayNamed()) return nullptr;
    const ToolkitModuleEntries *entries = Load();
    return entries != nullptr ? entries->presenter() : nullptr;
}

// The GTK form of dialogs, forwarded to the module (none without it: the
// dialog manager then has no toolkit form, as on the headless presenter).
void *DialogGtkOpen(const DialogLayout &layout, HWND dialog, void *owner_shown, bool texts_only) {
    const ToolkitModuleEntries *entries = Load();
    return entries != nullptr ? entries->dialog_open(layout, dialog, owner_shown, texts_only)
                              : nullptr;
}

void DialogGtkShow(void *shown) {
    if (shown != nullptr && g_module.entries != nullptr) g_module.entries->dialog_show(shown);
}

void DialogGtkClose(void *shown) {
    if (shown != nullptr && g_module.entries != nullptr) g_module.entries->dialog_close(shown);
}

void DialogGtkPresent(void *shown) {
    if (shown != nullptr && g_module.entries != nullptr) g_module.entries->dialog_present(shown);
}

void DialogGtkSetText(void *shown, int index, const std::string &windows1252) {
    if (shown != nullptr && g_module.entries != nullptr)
        g_module.entries->dialog_set_text(shown, index, windows1252);
}

void DialogGtkSetChecked(void *shown, int index, bool checked) {
    if (shown != nullptr && g_module.entries != nullptr)
        g_module.entries->dialog_set_checked(shown, index, checked);
}

void DialogGtkSetEnabled(void *shown, int index, bool enabled) {
    if (shown != nullptr && g_module.entries != nullptr)
        g_module.entries->dialog_set_enabled(shown, index, enabled);
}

void DialogGtkSetFocus(void *shown, int index) {
    if (shown != nullptr && g_module.entries != nullptr)
        g_module.entries->dialog_set_focus(shown, index);
}
