// Settings store: the profile section "Screen Saver.Zenara" of control.ini
// and its in-memory copy, SaverSettings.
//
// Every key holds a decimal integer, read as an unsigned 16-bit number.
// Location fields and flags take it as 16-bit signed (65503 is -33);
// magnitudes are tenths of a magnitude. Writing is the reverse: "%u" of
// the low 16 bits.
#include <cstdio>

#include "profile.h"
#include "resource.h"
#include "setting_table.h"
#include "settings.h"

namespace {

// Faintest star limit that is ever saved, magnitudes.
constexpr double kMaxStarLimitMag = 6.5;
// Degrees in one minute and in one second of arc.
constexpr double kDegreesPerMinute = 0.016666666666666666;
constexpr double kDegreesPerSecond = 0.0002777777777777778;

void LoadInto(UINT id, char *buffer, int size) {
    LoadString(GetProgramInstance(), id, buffer, size);
}

const char *KeyName(const SettingRow &k) {
    return k.key != nullptr ? k.key : g_saver_strings.password_key;
}

// Tenths of a magnitude as the store keeps them: trunc(10 x value + 0.5)
// as a 32-bit integer; a value beyond that range (or not a number) is 0.
int MagnitudeTenths(double value) {
    const double t = 10.0 * value + 0.5;
    if (!(t > -2147483648.0 && t < 2147483648.0)) return 0;
    return static_cast<int32_t>(t);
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
// key's default. Never fails. Every key comes from one reading of the file.
void LoadSettings() {
    EnsureSaverStrings();
    BeginProfileBatch();
    for (const SettingRow &k : kSettings) {
        const UINT raw = GetPrivateProfileInt(g_saver_strings.section, KeyName(k), k.default_value,
                                              g_saver_strings.profile_file);
        if (k.kind == SETTING_TENTHS)
            g_settings.*k.tenths = static_cast<uint16_t>(raw) / 10.0;
        else
            g_settings.*k.whole = static_cast<int16_t>(static_cast<uint16_t>(raw));
    }
    EndProfileBatch();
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
// as over the limit. The keys go in one batch, so the file is replaced
// once, with all of them or (on failure) none. Returns whether the file was
// written, together with whatever else the open batches hold.
bool SaveSettings() {
    EnsureSaverStrings();
    if (!(g_settings.StarLimitMag <= kMaxStarLimitMag)) g_settings.StarLimitMag = kMaxStarLimitMag;
    BeginProfileWrites();
    bool all_held = true;
    for (int position = 0; position < kSettingCount; ++position)
        for (const SettingRow &k : kSettings) {
            if (k.save_order != position) continue;
            const int value = k.kind == SETTING_TENTHS ? MagnitudeTenths(g_settings.*k.tenths)
                                                       : g_settings.*k.whole;
            all_held = WriteSetting(g_saver_strings.section, KeyName(k), value) && all_held;
        }
    const bool written = all_held && CommitProfileWrites() != FALSE;
    EndProfileWrites();
    return written;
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
