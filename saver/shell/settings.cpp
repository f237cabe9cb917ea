// Settings store: the profile section "Screen Saver.Zenara" of control.ini
// and its in-memory copy, SaverSettings.
//
// Every key holds a decimal integer of 16 bits, signed or not: location
// fields take it as 16-bit signed (65503 is -33, and so is -33 written by
// hand), magnitudes likewise as tenths of a magnitude (65466 is -7.0),
// flags are on when it is nonzero. Writing is the reverse: "%u" of the low
// 16 bits. The keys, defaults and ranges are the table's (setting_table.h).
// A section that holds no place at all takes the place of the local time
// zone.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "profile.h"
#include "resource.h"
#include "setting_table.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "sky_constants.h"
#include "time_zone.h"

namespace {

constexpr int kTenthsPerMagnitude = 10;
// The numbers a key may hold: its 16 bits, signed or not.
constexpr long kLowest16Bit = -32768;
constexpr long kHighest16Bit = 65535;
constexpr long kBeyondAnyValue = 1000000;  // digits past this change nothing

// Faintest star limit that is ever saved, magnitudes.
constexpr double kMaxStarLimitMag = 6.5;

void LoadInto(UINT id, char *buffer, int size) {
    LoadString(GetProgramInstance(), id, buffer, size);
}

const char *KeyName(const SettingRow &k) {
    return k.key != nullptr ? k.key : g_saver_strings.password_key;
}

// Tenths of a magnitude as the store keeps them: trunc(10 x value + 0.5)
// as a 32-bit integer, a negative value rounded away from zero the same
// way (-0.25 is -3 tenths, as the dialog shows it); a value beyond that
// range (or not a number) is 0.
int MagnitudeTenths(double value) {
    const double t = value < 0 ? 10.0 * value - 0.5 : 10.0 * value + 0.5;
    if (!(t > -2147483648.0 && t < 2147483648.0)) return 0;
    return static_cast<int32_t>(t);
}

// The place of the last LoadSettings came from this zone ("" when not).
char g_place_zone[256];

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

// ---- Reading values that may have been written by hand ----------------------

// What GetPrivateProfileString gives for a missing key: a value never
// holds a line break.
constexpr const char *kMissing = "\n";
// A value longer than this many bytes is no number.
constexpr size_t kNumberBytes = 63;
// A value is read up to this many bytes, enough for a report to show
// what ShownText shows of it.
constexpr int kValueBytes = static_cast<int>(4 * kShownCharacters + 8);

// The reports already made, each said once.
std::set<std::string> g_reported;

void ReportOnce(const std::string &text) {
    if (!g_reported.insert(text).second) return;
    PrintLine("%s", text.c_str());
}

// "in /home/me/.config/zenara/control.ini, [Screen Saver.Zenara] ".
std::string Where() {
    char path[512];
    if (!GetProfilePath(g_saver_strings.profile_file, path, sizeof path))
        std::snprintf(path, sizeof path, "%s", g_saver_strings.profile_file);
    return std::string("in ") + path + ", [" + g_saver_strings.section + "] ";
}

// A stored number with its unit, for reports: "55 (5.5)" for a magnitude.
std::string Shown(const SettingRow &k, int stored) {
    std::string text = std::to_string(stored);
    if (k.kind == SETTING_TENTHS) {
        char magnitude[16];
        std::snprintf(magnitude, sizeof magnitude, " (%.1f)", stored / double(kTenthsPerMagnitude));
        text += magnitude;
    }
    return text;
}

// A whole decimal number, as the store writes it (65503) or a person does
// (-33): digits, a minus sign allowed before them, and nothing else.
bool WholeNumber(const char *text, long *value) {
    const bool negative = text[0] == '-';
    const char *p = negative ? text + 1 : text;
    if (*p == '\0') return false;
    long v = 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        if (v < kBeyondAnyValue) v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return true;
}

// The 16-bit value of a key's text as the store keeps it (a number from
// -32768 to 65535 taken as 16 bits: 65503 and -33 are both -33; a flag
// any number at all), or the default, with a report, when the text is no
// such number or the value is out of the key's range.
int StoredValue(const SettingRow &k, const char *text) {
    const std::string fallback = "; the default " + Shown(k, k.default_value) + " is used";
    long v = 0;
    if (std::strlen(text) > kNumberBytes || !WholeNumber(text, &v)) {
        ReportOnce(Where() + KeyName(k) + "=" + ShownText(text) + " is not a whole number (" +
                   SettingRangeText(k) + ")" + fallback);
        return k.default_value;
    }
    const bool sixteen_bits = v >= kLowest16Bit && v <= kHighest16Bit;
    const int value = sixteen_bits ? static_cast<int16_t>(static_cast<uint16_t>(v)) : 0;
    if (!sixteen_bits || (k.kind != SETTING_FLAG && (value < k.low || value > k.high))) {
        ReportOnce(Where() + KeyName(k) + "=" + ShownText(text) + " is out of range (" +
                   SettingRangeText(k) + ")" + fallback);
        return k.default_value;
    }
    return value;
}

// A latitude or longitude whose degrees, minutes and seconds add up to
// more than its degrees field allows (90 deg 30'): reported, and the
// three fields take their defaults.
void KeepWithinTheGlobe(int16_t SaverSettings::*degrees, int16_t SaverSettings::*minutes,
                        int16_t SaverSettings::*seconds) {
    const SettingRow &d = SettingRowOf(degrees), &m = SettingRowOf(minutes),
                     &s = SettingRowOf(seconds);
    const int most = std::max(-d.low, d.high);
    const int whole = std::abs(g_settings.*degrees);
    if (whole < most || (g_settings.*minutes == 0 && g_settings.*seconds == 0)) return;
    ReportOnce(Where() + d.key + "=" + std::to_string(g_settings.*degrees) + ", " + m.key + "=" +
               std::to_string(g_settings.*minutes) + ", " + s.key + "=" +
               std::to_string(g_settings.*seconds) + " is more than " + std::to_string(most) +
               " degrees; the defaults " + std::to_string(d.default_value) + ", " +
               std::to_string(m.default_value) + ", " + std::to_string(s.default_value) +
               " are used");
    g_settings.*degrees = static_cast<int16_t>(d.default_value);
    g_settings.*minutes = static_cast<int16_t>(m.default_value);
    g_settings.*seconds = static_cast<int16_t>(s.default_value);
}

}  // namespace

void ForgetSettingsReports() { g_reported.clear(); }

std::string SettingRangeText(const SettingRow &k) {
    switch (k.kind) {
    case SETTING_FLAG: return "0 for off, 1 for on";
    case SETTING_SIGNED: return std::to_string(k.low) + " to " + std::to_string(k.high);
    case SETTING_TENTHS: break;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%d to %d, tenths of a magnitude: %.1f to %.1f", k.low, k.high,
                  k.low / double(kTenthsPerMagnitude), k.high / double(kTenthsPerMagnitude));
    return text;
}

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
// missing file, section or key gives the key's default; so does a value
// that is not a whole number or is out of the key's range, and a latitude
// or longitude past 90 or 180 degrees in all (its three fields), each
// reported once on stderr. A section without any location key takes the
// place of the local time zone where it has one. Never fails. Every key
// comes from one reading of the file.
void LoadSettings() {
    EnsureSaverStrings();
    BeginProfileBatch();
    bool holds_place = false;
    for (const SettingRow &k : kSettings) {
        char text[kValueBytes];
        GetPrivateProfileString(g_saver_strings.section, KeyName(k), kMissing, text, sizeof text,
                                g_saver_strings.profile_file);
        const bool missing = std::strcmp(text, kMissing) == 0;
        // The whole-degree, minute and second fields are the place's.
        if (k.kind == SETTING_SIGNED && !missing) holds_place = true;
        const int stored = missing ? k.default_value : StoredValue(k, text);
        if (k.kind == SETTING_TENTHS)
            g_settings.*k.tenths = stored / double(kTenthsPerMagnitude);
        else
            g_settings.*k.whole = static_cast<int16_t>(stored);
    }
    EndProfileBatch();
    KeepWithinTheGlobe(&SaverSettings::LatitudeDeg, &SaverSettings::LatitudeMin,
                       &SaverSettings::LatitudeSec);
    KeepWithinTheGlobe(&SaverSettings::LongitudeDeg, &SaverSettings::LongitudeMin,
                       &SaverSettings::LongitudeSec);
    g_place_zone[0] = '\0';
    double latitude, longitude;
    if (!holds_place && TimeZonePlace(&latitude, &longitude, g_place_zone, sizeof g_place_zone))
        SetSettingsPlace(latitude, longitude);
}

const char *SettingsPlaceZone() { return g_place_zone; }

void PlaceFields(double latitude, double longitude, int16_t latitude_fields[3],
                 int16_t longitude_fields[3]) {
    ToFields(latitude, &latitude_fields[0], &latitude_fields[1], &latitude_fields[2]);
    // The settings' longitude is west positive.
    ToFields(-longitude, &longitude_fields[0], &longitude_fields[1], &longitude_fields[2]);
}

void SetSettingsPlace(double latitude, double longitude) {
    SaverSettings &s = g_settings;
    int16_t lat[3], lon[3];
    PlaceFields(latitude, longitude, lat, lon);
    s.LatitudeDeg = lat[0];
    s.LatitudeMin = lat[1];
    s.LatitudeSec = lat[2];
    s.LongitudeDeg = lon[0];
    s.LongitudeMin = lon[1];
    s.LongitudeSec = lon[2];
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
