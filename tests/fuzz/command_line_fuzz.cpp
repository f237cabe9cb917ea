// Fuzz target: the command line. The bytes are cut at NUL bytes into up to
// sixteen arguments (and, after a second NUL run, an XSCREENSAVER_WINDOW
// value) and parsed with a table of drawing options of every kind, a
// place finder and a command. The parse never crashes and whatever it
// accepts is in range: a size of 1 to 16384 pixels that divides by a
// scale of 1 to 4, option values within their limits, a place on the
// Earth, one line of error text and of each note, a command alone, and
// bad values left out with a warning only in display mode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

const ScreenSaverOption kOptions[] = {
    {"place", OPTION_PLACE, 0, 0, "LAT,LON", "place"},
    {"star-limit", OPTION_NUMBER, -2.0, 6.5, "MAG", "limit"},
    {"star-names", OPTION_SWITCH, 0, 0, nullptr, "names"},
    {"deep-sky-limit", OPTION_NUMBER, -2.0, 16.0, "MAG", "deep sky"},
};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];

// A name is a place when it begins with a capital letter.
bool FindPlace(const char *text, double *latitude, double *longitude, char *note, int size) {
    const bool known = text[0] >= 'A' && text[0] <= 'Z';
    *latitude = known ? 10.0 : 0.0;
    *longitude = known ? 20.0 : 0.0;
    std::snprintf(note, static_cast<size_t>(size), "%s a place: %s", known ? "is" : "not", text);
    return known;
}
int RunCommand(const char *) { return 0; }
const ScreenSaverCommand kCommands[] = {{"places", "TEXT", "list", RunCommand}};

const ScreenSaverHooks kHooks = {.name = "Zenara",
                                 .version = "0",
                                 .command = "zenaview",
                                 .options = kOptions,
                                 .option_count = kOptionCount,
                                 .find_place = FindPlace,
                                 .commands = kCommands,
                                 .command_count = 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size && parts.size() <= 17; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(data[i]));
    }
    const bool has_window = parts.size() > 17;
    const std::string window = has_window ? parts.back() : "";
    if (has_window) parts.pop_back();
    std::vector<char *> argv;
    std::string program = "zenaview";
    argv.push_back(program.data());
    for (std::string &p : parts) argv.push_back(p.data());
    argv.push_back(nullptr);

    const CommandLine c = ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data(), &kHooks,
                                           has_window ? window.c_str() : nullptr);
    if (c.mode == COMMAND_ERROR) {
        if (c.error.empty() || c.error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (!c.error.empty()) std::abort();
    // Only the display mode leaves bad values out, each said in one line.
    if (!c.warnings.empty() && c.mode != COMMAND_DISPLAY) std::abort();
    for (const std::string &w : c.warnings)
        if (w.empty() || w.find('\n') != std::string::npos) std::abort();
    if (c.mode == COMMAND_RENDER) {
        if (c.width < 1 || c.width > 16384 || c.height < 1 || c.height > 16384) std::abort();
        if (c.scale < 1 || c.scale > 4 || c.width % c.scale != 0 || c.height % c.scale != 0)
            std::abort();
        if (c.render_path.empty()) std::abort();
    }
    for (const CommandOption &o : c.options) {
        if (o.index < 0 || o.index >= kOptionCount) std::abort();
        const ScreenSaverOption &k = kOptions[o.index];
        if (k.kind == OPTION_NUMBER && !(o.first >= k.low && o.first <= k.high)) std::abort();
        if (k.kind == OPTION_SWITCH && o.first != 0.0 && o.first != 1.0) std::abort();
        if (k.kind == OPTION_PLACE &&
            !(o.first >= -90.0 && o.first <= 90.0 && o.second >= -180.0 && o.second <= 180.0))
            std::abort();
    }
    for (const std::string &note : c.notes)
        if (note.empty() || note.find('\n') != std::string::npos) std::abort();
    if (c.mode == COMMAND_PROGRAM && (c.command != 0 || !c.options.empty())) std::abort();
    return 0;
}
