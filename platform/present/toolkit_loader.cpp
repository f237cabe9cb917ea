// Loads the toolkit module (toolkit_module.h) the first time a display is
// wanted, and hands it the host calls it may make.
//
// The module is looked for relative to the running program, so that an
// installed tree still works when it is moved: beside the program (the
// build tree), then in each folder of TOOLKIT_MODULE_FOLDERS, relative to
// the program's folder (the build gives them: the install's folder of the
// module as seen from its bindir and from xscreensaver's folder of modes,
// then the same under ../lib/<multiarch> and ../lib).
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_internal.h"
#include "gdi_internal.h"
#include "kernel.h"
#include "present.h"
#include "stop_signals.h"
#include "test_events.h"
#include "toolkit_module.h"

namespace {

struct ToolkitModule {
    bool tried = false;
    const PresenterOps *presenter = nullptr;  // nullptr: none
    std::string error;                        // why the module is not loaded, or ""
};
ToolkitModule g_module;

void TestEventLine(const char *line) { TestEvent("%s", line); }

ToolkitHost g_host = {
    .command = "",
    .window_class = "",
    .stop_descriptor = -1,
    .post_message = PostMessage,
    .is_window = IsWindow,
    .queue_input_message = QueueInputMessage,
    .dialog_text = DialogToolkitText,
    .dialog_clicked = DialogToolkitClicked,
    .dialog_selected = DialogToolkitSelected,
    .dialog_focus = DialogToolkitFocus,
    .dialog_key = DialogToolkitKey,
    .text_to_utf8 = GdiTextToUtf8,
    .display_lost = EndForLostDisplay,
    .test_event = TestEventLine,
};

// The folders to look in, in order, each with its final slash.
std::vector<std::string> ModuleFolders() {
    const std::string program = ProgramFolder();
    std::vector<std::string> folders = {program};
    const std::string relative = TOOLKIT_MODULE_FOLDERS;
    for (size_t start = 0; start < relative.size();) {
        size_t end = relative.find(':', start);
        if (end == std::string::npos) end = relative.size();
        const std::string folder = program + relative.substr(start, end - start) + "/";
        bool known = false;
        for (const std::string &f : folders) known = known || f == folder;
        if (!known && end > start) folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

bool DisplayNamed() {
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

// The presenter of the module, or nullptr with the reason in *error ("":
// the module is there but the toolkit cannot open the display).
const PresenterOps *Load(std::string *error) {
    std::string path;
    std::string looked;
    for (const std::string &folder : ModuleFolders()) {
        if (access((folder + TOOLKIT_MODULE_FILE).c_str(), F_OK) == 0) {
            path = folder + TOOLKIT_MODULE_FILE;
            break;
        }
        looked += (looked.empty() ? "" : ", ") + (folder.empty() ? std::string(".") : folder);
    }
    if (path.empty()) {
        *error = std::string("cannot find the display module ") + TOOLKIT_MODULE_FILE +
                 " (looked in " + looked + ")";
        return nullptr;
    }
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror names the file and the reason.
        *error = std::string("cannot load the display module: ") + dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<ToolkitEntryFunction>(dlsym(handle, TOOLKIT_ENTRY_NAME));
    if (entry == nullptr) {
        *error = "the display module " + path + " belongs to another build";
        dlclose(handle);
        return nullptr;
    }
    g_host.command = GetProgramNames().command;
    g_host.window_class = GetProgramNames().name;
    g_host.stop_descriptor = StopSignalDescriptor();
    // The module stays loaded for the life of the process, whatever the
    // entry answers: GTK cannot be unloaded once it has started.
    return entry(&g_host);
}

}  // namespace

// With no display named there is nothing to open: the module stays unloaded.
const PresenterOps *ToolkitPresenter(std::string *error) {
    if (!g_module.tried) {
        if (!DisplayNamed()) {
            if (error != nullptr) error->clear();
            return nullptr;
        }
        g_module.tried = true;
        g_module.presenter = Load(&g_module.error);
    }
    if (error != nullptr) *error = g_module.error;
    return g_module.presenter;
}
