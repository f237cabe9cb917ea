// The settings of the profile section "Screen Saver.Zenara", one row each:
// the key, the field of SaverSettings it fills, how it is stored, its
// default and its range, and where the dialogs and the command line offer
// it. The settings store, the dialogs and the command-line options take
// all of that from here, and a test holds the xscreensaver settings file,
// the settings page (docs/settings.md) and the manual to it, so that a new
// setting is one row.
#ifndef ZENARA_SAVER_SHELL_SETTING_TABLE_H
#define ZENARA_SAVER_SHELL_SETTING_TABLE_H

#include <iterator>

#include "resource.h"
#include "zenara.h"

// How a key's decimal integer is held in memory.
enum SettingKind {
    SETTING_FLAG,    // on when nonzero; the dialogs write 0 or 1
    SETTING_SIGNED,  // 16-bit signed: whole degrees, minutes or seconds
    SETTING_TENTHS,  // 16-bit signed tenths of a magnitude, held as a double
};

struct SettingRow {
    const char *key;  // nullptr: the loaded key name of string 1000
    SettingKind kind;
    int16_t SaverSettings::*whole;  // FLAG and SIGNED fields
    double SaverSettings::*tenths;  // TENTHS fields
    int default_value;              // as stored: tenths for magnitudes
    int low, high;                  // accepted values as stored (FLAG: any number)
    int save_order;                 // its place among SaveSettings' writes, from 0
    int dialog, control;            // the dialog and control that show it
    const char *option;             // its command-line option without dashes, or nullptr
    const char *field;              // the field as the dialogs' messages name it
    const char *help;               // the option's line of --help
};

// In the order the keys are read. The defaults place the observer at
// 47 deg 40' 0" North, 122 deg 7' 0" West; magnitudes are the dialog's
// range, deeper for deep-sky objects, which are fainter.
// clang-format off
inline constexpr SettingRow kSettings[] = {
    // key            kind            whole                          tenths                        default  low   high save  dialog         control                 option                 field                                   help
    {nullptr,         SETTING_FLAG,   &SaverSettings::PWProtected,   nullptr,                      0,       0,    1,    0, IDD_CONFIGURE, IDC_PASSWORD_PROTECTED, nullptr,               "Password Protected",                   nullptr},
    {"LatitudeDeg",   SETTING_SIGNED, &SaverSettings::LatitudeDeg,   nullptr,                      47,    -90,   90,    1, IDD_CONFIGURE, IDC_LATITUDE_DEG,       nullptr,               "Latitude, degrees",                    nullptr},
    {"LatitudeMin",   SETTING_SIGNED, &SaverSettings::LatitudeMin,   nullptr,                      40,      0,   59,    2, IDD_CONFIGURE, IDC_LATITUDE_MIN,       nullptr,               "Latitude, minutes",                    nullptr},
    {"LatitudeSec",   SETTING_SIGNED, &SaverSettings::LatitudeSec,   nullptr,                      0,       0,   59,    3, IDD_CONFIGURE, IDC_LATITUDE_SEC,       nullptr,               "Latitude, seconds",                    nullptr},
    {"LongitudeDeg",  SETTING_SIGNED, &SaverSettings::LongitudeDeg,  nullptr,                      122,  -180,  180,    4, IDD_CONFIGURE, IDC_LONGITUDE_DEG,      nullptr,               "Longitude, degrees",                   nullptr},
    {"LongitudeMin",  SETTING_SIGNED, &SaverSettings::LongitudeMin,  nullptr,                      7,       0,   59,    5, IDD_CONFIGURE, IDC_LONGITUDE_MIN,      nullptr,               "Longitude, minutes",                   nullptr},
    {"LongitudeSec",  SETTING_SIGNED, &SaverSettings::LongitudeSec,  nullptr,                      0,       0,   59,    6, IDD_CONFIGURE, IDC_LONGITUDE_SEC,      nullptr,               "Longitude, seconds",                   nullptr},
    {"StarLimitMag",  SETTING_TENTHS, nullptr,                       &SaverSettings::StarLimitMag, 55,    -20,   65,    7, IDD_DETAILED,  IDC_STAR_LIMIT,         "star-limit",          "Stars, magnitude limit",               "faintest star drawn"},
    {"StarNames",     SETTING_FLAG,   &SaverSettings::StarNames,     nullptr,                      1,       0,    1,    8, IDD_DETAILED,  IDC_SHOW_STAR_NAMES,    "star-names",          "Stars, Show name",                     "names of the bright stars"},
    {"StarNameMag",   SETTING_TENTHS, nullptr,                       &SaverSettings::StarNameMag,  20,    -20,   65,    9, IDD_DETAILED,  IDC_STAR_NAME_MAG,      "star-name-limit",     "Star names, magnitude limit",          "faintest star named"},
    {"StarBflam",     SETTING_FLAG,   &SaverSettings::StarBflam,     nullptr,                      1,       0,    1,   10, IDD_DETAILED,  IDC_SHOW_CODES,         "codes",               "Stars, Show codes",                    "Bayer and Flamsteed codes of the stars"},
    {"StarBflamMag",  SETTING_TENTHS, nullptr,                       &SaverSettings::StarBflamMag, 25,    -20,   65,   11, IDD_DETAILED,  IDC_CODES_MAG,          "code-limit",          "Bayer/Flamsteed codes, magnitude limit", "faintest star with its code"},
    {"Deepsky",       SETTING_FLAG,   &SaverSettings::Deepsky,       nullptr,                      1,       0,    1,   12, IDD_DETAILED,  IDC_DEEPSKY,            "deep-sky",            "Deep sky objects, Show objects",       "galaxies, clusters and nebulae"},
    {"DeepskyMag",    SETTING_TENTHS, nullptr,                       &SaverSettings::DeepskyMag,   25,    -20,  160,   13, IDD_DETAILED,  IDC_DEEPSKY_MAG,        "deep-sky-limit",      "Deep sky objects, magnitude limit",    "faintest deep-sky object drawn"},
    {"SolarSystemObj", SETTING_FLAG,  &SaverSettings::SolarSystemObj, nullptr,                     1,       0,    1,   19, IDD_DETAILED,  IDC_SOLAR_SYSTEM,       "solar-system",        "Show solar system objects",            "the Sun, the Moon and the planets"},
    {"ConstOutlines", SETTING_FLAG,   &SaverSettings::ConstOutlines, nullptr,                      1,       0,    1,   14, IDD_DETAILED,  IDC_OUTLINES,           "figures",             "Constellations, Outlines",             "constellation figures, lines between their stars"},
    {"ConstBounds",   SETTING_FLAG,   &SaverSettings::ConstBounds,   nullptr,                      1,       0,    1,   15, IDD_DETAILED,  IDC_BOUNDARIES,         "boundaries",          "Constellations, Boundaries",           "constellation boundaries"},
    {"ConstNames",    SETTING_FLAG,   &SaverSettings::ConstNames,    nullptr,                      1,       0,    1,   16, IDD_DETAILED,  IDC_NAMES,              "constellation-names", "Constellations, Names",                "constellation names"},
    {"ConstNameAlign", SETTING_FLAG,  &SaverSettings::ConstNameAlign, nullptr,                     0,       0,    1,   17, IDD_DETAILED,  IDC_ALIGN,              "aligned-names",       "Constellations, Align",                "constellation names turned along the horizon"},
    {"Coordinates",   SETTING_FLAG,   &SaverSettings::Coordinates,   nullptr,                      1,       0,    1,   18, IDD_DETAILED,  IDC_COORDINATES,        "grid",                "Show ecliptic, equator, poles",        "the celestial poles, the equator with its hours and the ecliptic with its degrees (no coordinate grid)"},
    {"Timing",        SETTING_FLAG,   &SaverSettings::Timing,        nullptr,                      0,       0,    1,   20, IDD_DETAILED,  IDC_TIMING,             "timing",              "Show calculation time",                "how long each map took to draw"},
    {"LegibleLabels", SETTING_FLAG,   &SaverSettings::LegibleLabels, nullptr,                      0,       0,    1,   21, IDD_DETAILED,  IDC_LEGIBLE_LABELS,     "legible-labels",      "Legible labels",                       "the fine map: labels placed, bodies named, one scale, stars in colour, smooth lines, the Milky Way"},
};
// clang-format on
inline constexpr int kSettingCount = static_cast<int>(std::size(kSettings));

// The row of a field of SaverSettings.
constexpr const SettingRow &SettingRowOf(int16_t SaverSettings::*field) {
    for (const SettingRow &r : kSettings)
        if (r.whole == field) return r;
    return kSettings[0];  // never: every field has its row (checked below)
}
constexpr const SettingRow &SettingRowOf(double SaverSettings::*field) {
    for (const SettingRow &r : kSettings)
        if (r.tenths == field) return r;
    return kSettings[0];
}

namespace setting_table_checks {

// Every row says where its value goes, once, and SaveSettings' order
// names every row once.
constexpr bool RowsAreWhole() {
    for (const SettingRow &r : kSettings) {
        if ((r.kind == SETTING_TENTHS) != (r.tenths != nullptr)) return false;
        if ((r.kind == SETTING_TENTHS) == (r.whole != nullptr)) return false;
        if (r.low > r.high || r.default_value < r.low || r.default_value > r.high) return false;
        if (r.save_order < 0 || r.save_order >= kSettingCount) return false;
        if (r.option != nullptr && r.help == nullptr) return false;
    }
    for (int i = 0; i < kSettingCount; ++i)
        for (int j = i + 1; j < kSettingCount; ++j) {
            const SettingRow &a = kSettings[i], &b = kSettings[j];
            if (a.save_order == b.save_order) return false;
            if (a.dialog == b.dialog && a.control == b.control) return false;
            if (a.whole != nullptr && a.whole == b.whole) return false;
            if (a.tenths != nullptr && a.tenths == b.tenths) return false;
        }
    return true;
}
static_assert(RowsAreWhole(),
              "each setting row names its own field, control and place in the saving order");

}  // namespace setting_table_checks

#endif
