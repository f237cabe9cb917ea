// Fuzz target: the programs list of ~/.xscreensaver. A random file: adding
// the entry and removing it never fail; an entry added is there once (a
// second add finds it) and is the entry that adding makes (a removal takes
// it out, and then finds no more, and it can be added again); removing
// with --all leaves no entry of the command.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "xscreensaver_entry.h"

namespace {

const ScreenSaverOption kOptions[] = {
    {"place", OPTION_PLACE, 0, 0, "PLACE", ""},
    {"star-limit", OPTION_NUMBER, -2, 6.5, "MAG", ""},
    {"grid", OPTION_SWITCH, 0, 0, "", ""},
};
const XScreenSaverEntryOf kOf{"Zenara", "zenaview", kOptions, 3};
const std::string kLine = XScreenSaverEntryLine("Zenara", "zenaview");

XScreenSaverEdit Add(const std::string &file, std::string *out) {
    return AddXScreenSaverEntry(file, "", kLine, "zenaview", out);
}

XScreenSaverEdit Remove(const std::string &file, bool all, std::string *out) {
    return RemoveXScreenSaverEntry(file, kOf, all, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string file(reinterpret_cast<const char *>(data), size);
    std::string added, again, removed, all;
    if (Add(file, &added) == XSCREENSAVER_ADDED) {
        if (Add(added, &again) != XSCREENSAVER_ALREADY_THERE) std::abort();
        if (Remove(added, false, &removed) != XSCREENSAVER_REMOVED) std::abort();
        if (Remove(removed, false, &again) != XSCREENSAVER_NOT_THERE) std::abort();
        if (Add(removed, &again) != XSCREENSAVER_ADDED) std::abort();
    }
    if (Remove(file, true, &all) == XSCREENSAVER_REMOVED) {
        if (Remove(all, true, &again) != XSCREENSAVER_NOT_THERE) std::abort();
        std::string out;
        const XScreenSaverEdit e = Add(all, &out);
        if (e != XSCREENSAVER_ADDED && e != XSCREENSAVER_NO_LIST) std::abort();
    }
    return 0;
}
