// Settings store: the profile section "Screen Saver.Zenara" of control.ini
// and its in-memory copy. (Defaults only until the profile reader lands.)
#include "zenara.h"

SaverSettings g_settings;

void LoadSaverStrings() {}

void LoadSettings() {
    g_settings = SaverSettings{0, 47, 40, 0, 122, 7, 0, 5.5, 1, 2.0, 1, 2.5, 1, 2.5, 1,
                               1, 1, 1, 0, 1, 0};
}

void WriteSettingInt(const char *, const char *, int) {}

void SaveSettings() {}

double SettingsLatitude() {
    const SaverSettings &s = g_settings;
    double v = (s.LatitudeDeg < 0 ? -s.LatitudeDeg : s.LatitudeDeg) +
               s.LatitudeMin * 0.016666666666666666 + s.LatitudeSec * 0.0002777777777777778;
    return s.LatitudeDeg < 0 ? -v : v;
}

double SettingsLongitude() {
    const SaverSettings &s = g_settings;
    double v = (s.LongitudeDeg < 0 ? -s.LongitudeDeg : s.LongitudeDeg) +
               s.LongitudeMin * 0.016666666666666666 + s.LongitudeSec * 0.0002777777777777778;
    return s.LongitudeDeg < 0 ? -v : v;
}
