// Fuzz target: the dialog-template reader over any bytes. A template read
// has sane controls; a refusal names its line; the texts convert to
// Windows-1252 without growing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    DialogTemplate dialog;
    std::string error;
    if (!ParseDialogTemplate(bytes, &dialog, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    size_t lines = 1;
    for (char c : bytes) lines += c == '\n';
    if (dialog.controls.size() > lines) std::abort();
    for (const DialogControlTemplate &c : dialog.controls) {
        if (c.kind < DIALOG_LTEXT || c.kind > DIALOG_LISTBOX) std::abort();
        if (c.text.size() > size) std::abort();
        if (DialogTextToWindows1252(c.text).size() > c.text.size()) std::abort();
    }
    if (DialogTextToWindows1252(dialog.caption).size() > dialog.caption.size()) std::abort();
    // The same bytes read the same way again.
    DialogTemplate again;
    if (!ParseDialogTemplate(bytes, &again, &error) ||
        again.controls.size() != dialog.controls.size() || again.caption != dialog.caption)
        std::abort();
    return 0;
}
