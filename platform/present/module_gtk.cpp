// The entry of the toolkit module: it keeps the host record it is given
// and opens the GTK presenter.
#include "gtk_module.h"

namespace {
const ToolkitHost *g_host = nullptr;
}  // namespace

const ToolkitHost &Host() { return *g_host; }

extern "C" __attribute__((visibility("default"))) const PresenterOps *TOOLKIT_ENTRY(
    const ToolkitHost *host) {
    if (host == nullptr) return nullptr;
    g_host = host;
    return OpenGtkPresenter();
}
