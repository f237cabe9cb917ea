// Settings store: the profile section "Screen Saver.Zenara" of control.ini
// and its in-memory copy, SaverSettings.
//
// Every key holds a decimal integer, read as an unsigned 16-bit number.
// Location fields and flags take it as 16-bit signed (65503 is -33);
// magnitudes are tenths of a magnitude. Writing is the reverse: "%u" of
// the low 16 bits.
#include <cmath>
#include <cstdio>

#include "profile.h"
#include "settings.h"
#include "time_zone.h"

namespace {

// How a key's 16-bit value is held in memory.
enum SettingKind {
    SETTING_SIGNED,  // 16-bit signed (location fields)
    SETTING_FLAG,    // 16-bit, any nonzero value is on
    SETTING_TENTHS,  // unsigned tenths of a magnitude, held as a double
};

struct SettingKey {
    const char *key;    // nullptr: the loaded key name of string 1000
    int default_value;  // as stored: tenths for magnitudes
    SettingKind kind;
    int16_t SaverSettings::*whole;  // SIGNED and FLAG fields
    double SaverSettings::*tenths;  // TENTHS fields
};

// The keys in the order they are read, with their defaults. The defaults
// place the observer at 47 deg 40' 0" North, 122 deg 7' 0" West.
const SettingKey kSettingKeys[] = {
    {nullptr, 0, SETTING_FLAG, &SaverSettings::PWProtected, nullptr},
    {"LatitudeDeg", 47, SETTING_SIGNED, &SaverSettings::LatitudeDeg, nullptr},
    {"LatitudeMin", 40, SETTING_SIGNED, &SaverSettings::LatitudeMin, nullptr},
    {"LatitudeSec", 0, SETTING_SIGNED, &SaverSettings::LatitudeSec, nullptr},
    {"LongitudeDeg", 122, SETTING_SIGNED, &SaverSettings::LongitudeDeg, nullptr},
    {"LongitudeMin", 7, SETTING_SIGNED, &SaverSettings::LongitudeMin, nullptr},
    {"LongitudeSec", 0, SETTING_SIGNED, &SaverSettings::LongitudeSec, nullptr},
    {"StarLimitMag", 55, SETTING_TENTHS, nullptr, &SaverSettings::StarLimitMag},
    {"StarNames", 1, SETTING_FLAG, &SaverSettings::StarNames, nullptr},
    {"StarNameMag", 20, SETTING_TENTHS, nullptr, &SaverSettings::StarNameMag},
    {"StarBflam", 1, SETTING_FLAG, &SaverSettings::StarBflam, nullptr},
    {"StarBflamMag", 25, SETTING_TENTHS, nullptr, &SaverSettings::StarBflamMag},
    {"Deepsky", 1, SETTING_FLAG, &SaverSettings::Deepsky, nullptr},
    {"DeepskyMag", 25, SETTING_TENTHS, nullptr, &SaverSettings::DeepskyMag},
    {"SolarSystemObj", 1, SETTING_FLAG, &SaverSettings::SolarSystemObj, nullptr},
    {"ConstOutlines", 1, SETTING_FLAG, &SaverSettings::ConstOutlines, nullptr},
    {"ConstBounds", 1, SETTING_FLAG, &SaverSettings::ConstBounds, nullptr},
    {"ConstNames", 1, SETTING_FLAG, &SaverSettings::ConstNames, nullptr},
    {"ConstNameAlign", 0, SETTING_FLAG, &SaverSettings::ConstNameAlign, nullptr},
    {"Coordinates", 1, SETTING_FLAG, &SaverSettings::Coordinates, nullptr},
    {"Timing", 0, SETTING_FLAG, &SaverSettings::Timing, nullptr},
};
constexpr int kSettingCount = sizeof kSettingKeys / sizeof kSettingKeys[0];

// The order SaveSettings writes them in (indices into kSettingKeys): the
// read order, but SolarSystemObj after Coordinates.
const int kWriteOrder[kSettingCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                        11, 12, 13, 15, 16, 17, 18, 19, 14, 20};

// Faintest star limit that is ever saved, magnitudes.
constexpr double kMaxStarLimitMag = 6.5;
// Degrees in one minute and in one second of arc.
constexpr double kDegreesPerMinute = 0.016666666666666666;
constexpr double kDegreesPerSecond = 0.0002777777777777778;

// String table texts of the store and the screen-saver library.
enum {
    IDS_PASSWORD_KEY = 1000,
    IDS_PROFILE_FILE = 1001,
    IDS_SCREEN_SAVER = 1002,
    IDS_PASSWORD = 1003,
    IDS_PASSWORDS_DIFFER = 1004,
    IDS_CHANGE_PASSWORD = 1005,
    IDS_WRONG_PASSWORD = 1006,
    IDS_SECTION = 1007,
    IDS_NO_HELP_MEMORY = 1008,
    IDS_HELP_FILE = 1009,
};

void LoadInto(UINT id, char *buffer, int size) {
    LoadString(GetProgramInstance(), id, buffer, size);
}

const char *KeyName(const SettingKey &k) {
    return k.key != nullptr ? k.key : g_saver_strings.password_key;
}

// Tenths of a magnitude as the store keeps them: trunc(10 x value + 0.5)
// as a 32-bit integer; a value beyond that range (or not a number) is 0.
int MagnitudeTenths(double value) {
    const double t = 10.0 * value + 0.5;
    if (!(t > -2147483648.0 && t < 2147483648.0)) return 0;
    return static_cast<int32_t>(t);
}

// The place of the last LoadSettings came from this zone ("" when not).
char g_place_zone[256];

// Whether the section holds any of the six location keys.
bool HoldsPlace() {
    for (const SettingKey &k : kSettingKeys) {
        if (k.whole != &SaverSettings::LatitudeDeg && k.whole != &SaverSettings::LatitudeMin &&
            k.whole != &SaverSettings::LatitudeSec && k.whole != &SaverSettings::LongitudeDeg &&
            k.whole != &SaverSettings::LongitudeMin && k.whole != &SaverSettings::LongitudeSec)
            continue;
        char value[8];
        if (GetPrivateProfileString(g_saver_strings.section, KeyName(k), "", value, sizeof value,
                                    g_saver_strings.profile_file) > 0)
            return true;
    }
    return false;
}

// One coordinate to the nearest second: signed degrees, minutes, seconds.
void ToFields(double degrees, int16_t *whole, int16_t *minutes, int16_t *seconds) {
    const long total = std::lround(std::fabs(degrees) * 3600.0);
    const int16_t d = static_cast<int16_t>(total / 3600);
    *whole = degrees < 0 ? static_cast<int16_t>(-d) : d;
    *minutes = static_cast<int16_t>(total % 3600 / 60);
    *seconds = static_cast<int16_t>(total % 60);
}

// The strings are loaded before the first reading even if the caller forgot.
void EnsureSaverStrings() {
    if (g_saver_strings.profile_file[0] == '\0') LoadSaverStrings();
}

}  // namespace

// Loads the texts of string table 1000-1009 into g_saver_strings, in the
// order 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1009, 1008 (and 1007,
// the section name).
void LoadSaverStrings() {
    SaverStrings &s = g_saver_strings;
    LoadInto(IDS_PASSWORD_KEY, s.password_key, sizeof s.password_key);
    LoadInto(IDS_PROFILE_FILE, s.profile_file, sizeof s.profile_file);
    LoadInto(IDS_SCREEN_SAVER, s.screen_saver, sizeof s.screen_saver);
    LoadInto(IDS_PASSWORD, s.password, sizeof s.password);
    LoadInto(IDS_PASSWORDS_DIFFER, s.passwords_differ, sizeof s.passwords_differ);
    LoadInto(IDS_CHANGE_PASSWORD, s.change_password, sizeof s.change_password);
    LoadInto(IDS_WRONG_PASSWORD, s.wrong_password, sizeof s.wrong_password);
    LoadInto(IDS_HELP_FILE, s.help_file, sizeof s.help_file);
    LoadInto(IDS_NO_HELP_MEMORY, s.no_help_memory, sizeof s.no_help_memory);
    LoadInto(IDS_SECTION, s.section, sizeof s.section);
}

// Reads every key of the section into g_settings, in table order. A
// missing file, section or key, or a value that is not a number, gives the
// key's default; but a section without any location key takes the place
// of the local time zone where it has one. Never fails. Every key comes
// from one reading of the file.
void LoadSettings() {
    EnsureSaverStrings();
    BeginProfileBatch();
    const bool holds_place = HoldsPlace();
    for (const SettingKey &k : kSettingKeys) {
        const UINT raw = GetPrivateProfileInt(g_saver_strings.section, KeyName(k), k.default_value,
                                              g_saver_strings.profile_file);
        if (k.kind == SETTING_TENTHS)
            g_settings.*k.tenths = static_cast<uint16_t>(raw) / 10.0;
        else
            g_settings.*k.whole = static_cast<int16_t>(static_cast<uint16_t>(raw));
    }
    EndProfileBatch();
    g_place_zone[0] = '\0';
    double latitude, longitude;
    if (!holds_place && TimeZonePlace(&latitude, &longitude, g_place_zone, sizeof g_place_zone))
        SetSettingsPlace(latitude, longitude);
}

const char *SettingsPlaceZone() { return g_place_zone; }

void SetSettingsPlace(double latitude, double longitude) {
    SaverSettings &s = g_settings;
    ToFields(latitude, &s.LatitudeDeg, &s.LatitudeMin, &s.LatitudeSec);
    // The settings' longitude is west positive.
    ToFields(-longitude, &s.LongitudeDeg, &s.LongitudeMin, &s.LongitudeSec);
}

namespace {

bool WriteSetting(const char *section, const char *key, int value) {
    EnsureSaverStrings();
    char text[8];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint16_t>(value)));
    return WritePrivateProfileString(section, key, text, g_saver_strings.profile_file) != FALSE;
}

}  // namespace

// Writes value into key of section of the profile file as the unsigned
// decimal of its low 16 bits (-33 is written as 65503). The result of the
// write is not examined.
void WriteSettingInt(const char *section, const char *key, int value) {
    WriteSetting(section, key, value);
}

// Limits StarLimitMag to 6.5 (in memory too), then writes every key in the
// saving order; magnitudes as tenths. A limit that is not a number counts
// as over the limit. Returns whether every key was written (each write
// replaces the file whole, so a failed one leaves the file as it was).
bool SaveSettings() {
    EnsureSaverStrings();
    if (!(g_settings.StarLimitMag <= kMaxStarLimitMag)) g_settings.StarLimitMag = kMaxStarLimitMag;
    bool all_written = true;
    for (int index : kWriteOrder) {
        const SettingKey &k = kSettingKeys[index];
        const int value =
            k.kind == SETTING_TENTHS ? MagnitudeTenths(g_settings.*k.tenths) : g_settings.*k.whole;
        all_written = WriteSetting(g_saver_strings.section, KeyName(k), value) && all_written;
    }
    return all_written;
}

// The hemisphere is carried by the sign of the degrees alone; minutes and
// seconds always add to the magnitude.
double SettingsLatitude() {
    const SaverSettings &s = g_settings;
    const double v = (s.LatitudeDeg < 0 ? -s.LatitudeDeg : s.LatitudeDeg) +
                     s.LatitudeMin * kDegreesPerMinute + s.LatitudeSec * kDegreesPerSecond;
    return s.LatitudeDeg < 0 ? -v : v;
}

double SettingsLongitude() {
    const SaverSettings &s = g_settings;
    const double v = (s.LongitudeDeg < 0 ? -s.LongitudeDeg : s.LongitudeDeg) +
                     s.LongitudeMin * kDegreesPerMinute + s.LongitudeSec * kDegreesPerSecond;
    return s.LongitudeDeg < 0 ? -v : v;
}
