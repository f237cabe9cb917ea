// Drawing options of the command line: --place, and one option for each
// setting of the table that names one. A value given is kept until the
// saver window is made, then put over the loaded settings (never written
// back).
#include "overrides.h"

#include <array>

#include "setting_table.h"
#include "shell_test_hooks.h"
#include "zenara.h"

namespace {

constexpr int kTenthsPerMagnitude = 10;
constexpr int kPlace = -1;  // the option's row: the observer's place, not one setting

constexpr int CountOptions() {
    int count = 1;  // --place
    for (const SettingRow &r : kSettings)
        if (r.option != nullptr) ++count;
    return count;
}
constexpr int kOptionCount = CountOptions();

// The options in the order --help lists them: the place, then the
// settings' options in table order; and the row each one sets.
struct DrawingOptions {
    std::array<ScreenSaverOption, kOptionCount> options;
    std::array<int, kOptionCount> rows;
};

constexpr DrawingOptions MakeOptions() {
    DrawingOptions d{};
    d.options[0] = {"place", OPTION_PLACE, 0,
                    0,       "LAT,LON",    "observer's place in degrees, north and east positive"};
    d.rows[0] = kPlace;
    int at = 1;
    for (int i = 0; i < kSettingCount; ++i) {
        const SettingRow &r = kSettings[i];
        if (r.option == nullptr) continue;
        if (r.kind == SETTING_TENTHS)
            d.options[at] = {r.option,
                             OPTION_NUMBER,
                             double(r.low) / kTenthsPerMagnitude,
                             double(r.high) / kTenthsPerMagnitude,
                             "MAG",
                             r.help};
        else
            d.options[at] = {r.option, OPTION_SWITCH, 0, 0, nullptr, r.help};
        d.rows[at++] = i;
    }
    return d;
}
constexpr DrawingOptions kOptions = MakeOptions();

struct GivenOption {
    bool given;
    double first;   // flag 1/0, magnitude, or latitude (north positive)
    double second;  // longitude, east positive
};
GivenOption g_given[kOptionCount];

}  // namespace

const ScreenSaverOption *const kDrawingOptions = kOptions.options.data();
const int kDrawingOptionCount = kOptionCount;

void SetDrawingOption(int index, double first, double second) {
    if (index < 0 || index >= kDrawingOptionCount) return;
    g_given[index] = GivenOption{true, first, second};
}

void ApplyDrawingOptions() {
    for (int i = 0; i < kDrawingOptionCount; ++i) {
        const GivenOption &g = g_given[i];
        if (!g.given) continue;
        if (kOptions.rows[i] == kPlace) {
            // The map's longitude is west positive.
            g_saver.latitude = g.first;
            g_saver.longitude = -g.second;
            continue;
        }
        const SettingRow &r = kSettings[kOptions.rows[i]];
        if (r.kind == SETTING_TENTHS)
            g_settings.*r.tenths = g.first;
        else
            g_settings.*r.whole = g.first != 0.0 ? 1 : 0;
    }
}

void ForgetDrawingOptions() {
    for (GivenOption &g : g_given) g = GivenOption{};
}
