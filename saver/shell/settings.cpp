// Settings store: the profile section "Screen Saver.Zenara" of control.ini
// and its in-memory copy, SaverSettings.
//
// Every key holds a decimal integer of 16 bits, signed or not: location
// fields take it as 16-bit signed (65503 is -33, and so is -33 written by
// hand), magnitudes likewise as tenths of a magnitude (65466 is -7.0),
// flags are on when it is nonzero. A number is used as it is wherever the
// map can draw it (a magnitude limit of 20 simply shows every object, a
// number past 16 bits counts as written); only a latitude past a pole is
// taken to the pole, and only text that is no number takes the key's
// default. Writing is the reverse: "%u" of the low 16 bits. The keys and
// defaults are the table's (setting_table.h); its ranges are the dialog's
// and the command line's, not the reader's. A section that holds no place
// at all takes the place of the local time zone. Beside the coordinates,
// PlaceName holds the name of a place picked by name ("Cologne, North
// Rhine-Westphalia, DE"), which the place list finds again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "place_list.h"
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
constexpr long kBeyondAnyValue = 1000000000;  // digits past this change nothing
constexpr double kPoleDegrees = 90.0;
constexpr double kFullCircle = 360.0;
// The key of the name of a place picked by name; readers that do not know
// it leave it alone.
constexpr const char *kPlaceNameKey = "PlaceName";
constexpr int kPlaceNameBytes = 256;
// A name holds for the coordinates when its place is this near them, in
// degrees (the fields keep whole seconds).
constexpr double kNameHoldsDegrees = 1.5 / 3600.0;
constexpr int kNamesakesLooked = 64;  // places of a stored name looked at

// Faintest star limit that is ever saved, magnitudes.
constexpr double kMaxStarLimitMag = 6.5;

void LoadInto(UINT id, char *buffer, int size) {
    LoadString(GetProgramInstance(), id, buffer, size);
}

const char *KeyName(const SettingRow &k) {
    return k.key != nullptr ? k.key : g_saver_strings.password_key;
}

// Tenths of a magnitude as the store keeps them: 10 x value + 0.5 to the
// whole number below it as a 32-bit integer, which is trunc(10 x value +
// 0.5) for every limit of 0 and more (2.25 is 23) and keeps a negative one
// at its nearest tenth too (-0.25 is -2, -1 is -10); a value beyond that
// range (or not a number) is 0.
int MagnitudeTenths(double value) {
    const double t = std::floor(10.0 * value + 0.5);
    if (!(t > -2147483648.0 && t < 2147483648.0)) return 0;
    return static_cast<int32_t>(t);
}

// The name stored with the place, and the place it names when that is
// where the coordinates are.
struct StoredPlaceName {
    std::string text;    // PlaceName as read, UTF-8
    bool holds = false;  // the list finds it at the coordinates
    std::string title;   // then the place as the program names it
    std::string zone;    // and its zone
};
StoredPlaceName g_place_name;

// The place of the last LoadSettings came from this zone ("" when not),
// and why it is the defaults' when it is.
char g_place_zone[256];
DefaultPlace g_place_reason = DEFAULT_PLACE_OF_ZONE;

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

// The value of a key's text as the store keeps it: a number from -32768
// to 65535 taken as 16 bits (65503 and -33 are both -33), any other whole
// number as it is; or, when the text is no whole number, nothing (the key
// takes its default, with a report).
bool StoredValue(const SettingRow &k, const char *text, long *value) {
    long v = 0;
    if (std::strlen(text) > kNumberBytes || !WholeNumber(text, &v)) {
        ReportOnce(Where() + KeyName(k) + "=" + ShownText(text) + " is not a whole number (" +
                   SettingRangeText(k) + "); the default " + Shown(k, k.default_value) +
                   " is used");
        return false;
    }
    *value = v >= kLowest16Bit && v <= kHighest16Bit
                 ? static_cast<int16_t>(static_cast<uint16_t>(v))
                 : v;
    return true;
}

// One coordinate from its three fields as read (degrees signed, west or
// north positive): |degrees| + minutes / 60 + seconds / 3600, the sign of
// the degrees on it.
double Coordinate(const long fields[3]) {
    const double v =
        std::labs(fields[0]) + fields[1] * kDegreesPerMinute + fields[2] * kDegreesPerSecond;
    return fields[0] < 0 ? -v : v;
}

// The three fields of a coordinate as the map can draw it: as read when
// each fits its field; a latitude past a pole at the pole (reported); a
// longitude with a field past 16 bits the same meridian within 180
// degrees (reported).
void KeepDrawable(int16_t SaverSettings::*const fields[3], const long read[3], bool latitude) {
    const SettingRow &d = SettingRowOf(fields[0]), &m = SettingRowOf(fields[1]),
                     &s = SettingRowOf(fields[2]);
    bool fit = true;
    for (int i = 0; i < 3; ++i) fit = fit && read[i] >= INT16_MIN && read[i] <= INT16_MAX;
    double value = Coordinate(read);
    const std::string said = std::string(d.key) + "=" + std::to_string(read[0]) + ", " + m.key +
                             "=" + std::to_string(read[1]) + ", " + s.key + "=" +
                             std::to_string(read[2]);
    if (latitude && std::fabs(value) > kPoleDegrees) {
        value = value < 0 ? -kPoleDegrees : kPoleDegrees;
        ReportOnce(Where() + said + " is past the pole; " +
                   (value < 0 ? "90 degrees South" : "90 degrees North") + " is used");
    } else if (!fit) {
        value = std::remainder(value, kFullCircle);
        char degrees[32];
        std::snprintf(degrees, sizeof degrees, "%.4f", value);
        ReportOnce(Where() + said + " is more than the fields hold; the same meridian, " + degrees +
                   " degrees, is used");
    } else {
        for (int i = 0; i < 3; ++i) g_settings.*fields[i] = static_cast<int16_t>(read[i]);
        return;
    }
    const long total = std::lround(std::fabs(value) * 3600.0);
    g_settings.*fields[0] = static_cast<int16_t>(value < 0 ? -(total / 3600) : total / 3600);
    g_settings.*fields[1] = static_cast<int16_t>(total % 3600 / 60);
    g_settings.*fields[2] = static_cast<int16_t>(total % 60);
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

namespace {

// Finds the stored place name in the place list at the coordinates of
// g_settings (degrees, latitude north, longitude west positive).
void ResolvePlaceName() {
    StoredPlaceName &n = g_place_name;
    n.holds = false;
    n.title.clear();
    n.zone.clear();
    if (FoldPlaceName(n.text).empty()) return;
    const PlaceList *list = ProgramPlaceList();
    if (list == nullptr) return;
    std::vector<PlaceRecord> found;
    FindPlaces(*list, n.text, false, &found, kNamesakesLooked);
    const double latitude = SettingsLatitude(), east = -SettingsLongitude();
    for (const PlaceRecord &p : found) {
        int16_t lat[3], lon[3];
        PlaceFields(p.latitude, p.longitude, lat, lon);
        if (std::fabs(p.latitude - latitude) > kNameHoldsDegrees ||
            std::fabs(std::remainder(p.longitude - east, kFullCircle)) > kNameHoldsDegrees)
            continue;
        n.holds = true;
        n.title = PlaceTitle(p);
        n.zone = std::string(p.zone);
        return;
    }
}

}  // namespace

// Reads every key of the section into g_settings, in table order. A
// missing file, section or key gives the key's default; so does a value
// that is not a whole number, reported once on stderr. Any whole number is
// used as it is, but a latitude past a pole, which is taken to the pole,
// and a longitude whose fields are past 16 bits, which is taken to the
// same meridian (each reported once). A section without any location key
// takes the place of the local time zone where it has one. Never fails.
// Every key comes from one reading of the file.
void LoadSettings() {
    EnsureSaverStrings();
    BeginProfileBatch();
    bool holds_place = false;
    long location[2][3] = {};
    int16_t SaverSettings::*const coordinates[2][3] = {
        {&SaverSettings::LatitudeDeg, &SaverSettings::LatitudeMin, &SaverSettings::LatitudeSec},
        {&SaverSettings::LongitudeDeg, &SaverSettings::LongitudeMin, &SaverSettings::LongitudeSec}};
    for (const SettingRow &k : kSettings) {
        char text[kValueBytes];
        GetPrivateProfileString(g_saver_strings.section, KeyName(k), kMissing, text, sizeof text,
                                g_saver_strings.profile_file);
        const bool missing = std::strcmp(text, kMissing) == 0;
        // The whole-degree, minute and second fields are the place's.
        if (k.kind == SETTING_SIGNED && !missing) holds_place = true;
        long stored = k.default_value;
        if (!missing && !StoredValue(k, text, &stored)) stored = k.default_value;
        if (k.kind == SETTING_TENTHS) {
            g_settings.*k.tenths = stored / double(kTenthsPerMagnitude);
        } else if (k.kind == SETTING_FLAG) {
            g_settings.*k.whole =
                stored != 0
                    ? static_cast<int16_t>(stored >= INT16_MIN && stored <= INT16_MAX ? stored : 1)
                    : 0;
        } else {
            for (int c = 0; c < 2; ++c)
                for (int f = 0; f < 3; ++f)
                    if (coordinates[c][f] == k.whole) location[c][f] = stored;
        }
    }
    char name[kPlaceNameBytes];
    GetPrivateProfileString(g_saver_strings.section, kPlaceNameKey, "", name, sizeof name,
                            g_saver_strings.profile_file);
    EndProfileBatch();
    KeepDrawable(coordinates[0], location[0], true);
    KeepDrawable(coordinates[1], location[1], false);
    g_place_zone[0] = '\0';
    g_place_name = StoredPlaceName{};
    double latitude, longitude;
    g_place_reason = DEFAULT_PLACE_OF_ZONE;
    if (!holds_place) {
        if (TimeZonePlace(&latitude, &longitude, g_place_zone, sizeof g_place_zone))
            SetSettingsPlace(latitude, longitude);
        g_place_reason = TimeZonePlaceReason();
        return;
    }
    g_place_name.text = name;
    ResolvePlaceName();
}

DefaultPlace SettingsPlaceReason() { return g_place_reason; }

const char *SettingsPlaceName() { return g_place_name.holds ? g_place_name.title.c_str() : ""; }

const char *SettingsPlaceNameQuery() { return g_place_name.holds ? g_place_name.text.c_str() : ""; }

const char *SettingsPlaceNameZone() { return g_place_name.holds ? g_place_name.zone.c_str() : ""; }

void SetSettingsPlaceName(const char *query, const char *title, const char *zone) {
    g_place_name.text = query != nullptr ? query : "";
    g_place_name.holds = !g_place_name.text.empty();
    g_place_name.title = g_place_name.holds && title != nullptr ? title : "";
    g_place_name.zone = g_place_name.holds && zone != nullptr ? zone : "";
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
    // The place's name while it holds for the coordinates; none else.
    all_held = WritePrivateProfileString(g_saver_strings.section, kPlaceNameKey,
                                         g_place_name.holds ? g_place_name.text.c_str() : nullptr,
                                         g_saver_strings.profile_file) != FALSE &&
               all_held;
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
