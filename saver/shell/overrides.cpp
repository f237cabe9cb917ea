// Drawing options of the command line. Each option of the table names the
// setting it stands for; a value given is kept until the saver window is
// made, then put over the loaded settings (never written back).
#include "overrides.h"

#include "shell_test_hooks.h"
#include "zenara.h"

namespace {

// Magnitude limits accepted on the command line: the dialog's own range
// for stars, deeper for deep-sky objects, which are fainter.
constexpr double kBrightestMag = -2.0;
constexpr double kFaintestStarMag = 6.5;
constexpr double kFaintestDeepSkyMag = 16.0;

// What each option sets: a flag or a magnitude of SaverSettings, or the
// observer's place.
struct OptionTarget {
    int16_t SaverSettings::*flag;
    double SaverSettings::*magnitude;
};

}  // namespace

// The options in the order --help lists them; kOptionTargets follows it.
const ScreenSaverOption kDrawingOptions[] = {
    {"place", OPTION_PLACE, 0, 0, "LAT,LON",
     "observer's place in degrees, north and east positive"},
    {"star-limit", OPTION_NUMBER, kBrightestMag, kFaintestStarMag, "MAG", "faintest star drawn"},
    {"star-names", OPTION_SWITCH, 0, 0, nullptr, "names of the bright stars"},
    {"star-name-limit", OPTION_NUMBER, kBrightestMag, kFaintestStarMag, "MAG",
     "faintest star named"},
    {"codes", OPTION_SWITCH, 0, 0, nullptr, "Bayer and Flamsteed codes of the stars"},
    {"code-limit", OPTION_NUMBER, kBrightestMag, kFaintestStarMag, "MAG",
     "faintest star with its code"},
    {"deep-sky", OPTION_SWITCH, 0, 0, nullptr, "galaxies, clusters and nebulae"},
    {"deep-sky-limit", OPTION_NUMBER, kBrightestMag, kFaintestDeepSkyMag, "MAG",
     "faintest deep-sky object drawn"},
    {"figures", OPTION_SWITCH, 0, 0, nullptr, "constellation figures"},
    {"boundaries", OPTION_SWITCH, 0, 0, nullptr, "constellation boundaries"},
    {"constellation-names", OPTION_SWITCH, 0, 0, nullptr, "constellation names"},
    {"aligned-names", OPTION_SWITCH, 0, 0, nullptr, "constellation names turned along the horizon"},
    {"grid", OPTION_SWITCH, 0, 0, nullptr, "equator, ecliptic and coordinate grid"},
    {"solar-system", OPTION_SWITCH, 0, 0, nullptr, "Sun, Moon and planets"},
    {"timing", OPTION_SWITCH, 0, 0, nullptr, "how long each map took to draw"},
};
const int kDrawingOptionCount = sizeof kDrawingOptions / sizeof kDrawingOptions[0];

namespace {

const OptionTarget kOptionTargets[] = {
    {nullptr, nullptr},  // place
    {nullptr, &SaverSettings::StarLimitMag},
    {&SaverSettings::StarNames, nullptr},
    {nullptr, &SaverSettings::StarNameMag},
    {&SaverSettings::StarBflam, nullptr},
    {nullptr, &SaverSettings::StarBflamMag},
    {&SaverSettings::Deepsky, nullptr},
    {nullptr, &SaverSettings::DeepskyMag},
    {&SaverSettings::ConstOutlines, nullptr},
    {&SaverSettings::ConstBounds, nullptr},
    {&SaverSettings::ConstNames, nullptr},
    {&SaverSettings::ConstNameAlign, nullptr},
    {&SaverSettings::Coordinates, nullptr},
    {&SaverSettings::SolarSystemObj, nullptr},
    {&SaverSettings::Timing, nullptr},
};
static_assert(sizeof kOptionTargets / sizeof kOptionTargets[0] ==
                  sizeof kDrawingOptions / sizeof kDrawingOptions[0],
              "one target per drawing option");

struct GivenOption {
    bool given;
    double first;   // flag 1/0, magnitude, or latitude (north positive)
    double second;  // longitude, east positive
};
GivenOption g_given[sizeof kOptionTargets / sizeof kOptionTargets[0]];

}  // namespace

void SetDrawingOption(int index, double first, double second) {
    if (index < 0 || index >= kDrawingOptionCount) return;
    g_given[index] = GivenOption{true, first, second};
}

void ApplyDrawingOptions() {
    for (int i = 0; i < kDrawingOptionCount; ++i) {
        const GivenOption &g = g_given[i];
        if (!g.given) continue;
        const OptionTarget &t = kOptionTargets[i];
        if (t.flag != nullptr) {
            g_settings.*t.flag = g.first != 0.0 ? 1 : 0;
        } else if (t.magnitude != nullptr) {
            g_settings.*t.magnitude = g.first;
        } else {
            // The map's longitude is west positive.
            g_saver.latitude = g.first;
            g_saver.longitude = -g.second;
        }
    }
}

void ForgetDrawingOptions() {
    for (GivenOption &g : g_given) g = GivenOption{};
}
