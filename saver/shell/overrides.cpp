// Drawing options of the command line: --place, and one option for each
// setting of the table that names one. A value given is kept until the
// saver window is made, then put over the loaded settings (never written
// back).
#include "overrides.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "place_names.h"
#include "setting_table.h"
#include "settings.h"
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

constexpr const char *kPlaceHelp =
    "your place: a name (Cologne, \"Paris, FR\"), or decimal degrees, north and east "
    "positive (51.48,-0.01)";

constexpr DrawingOptions MakeOptions() {
    DrawingOptions d{};
    d.options[0] = {"place", OPTION_PLACE, 0, 0, "NAME|LAT,LON", kPlaceHelp};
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
    // A value left out after the last one given (display mode): as given.
    bool left_out;
    std::string left_out_value;
};
GivenOption g_given[kOptionCount];

// The place the map shows, as the options and the settings make it.
struct PlaceInForce {
    std::string zone;    // of a place taken by name, else ""
    std::string notice;  // UTF-8: a place asked for that could not be used
};
PlaceInForce g_place;

// Longest part of a value that a notice quotes, in characters.
constexpr size_t kQuotedCharacters = 40;

// A value as the map quotes it: control characters as '?', cut short.
std::string QuotedValue(const std::string &value) {
    std::string out;
    size_t characters = 0;
    for (size_t at = 0; at < value.size();) {
        if (characters++ == kQuotedCharacters) return out + "...";
        const unsigned char c = static_cast<unsigned char>(value[at]);
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (at + length > value.size()) length = value.size() - at;
        if (c < 0x20 || c == 0x7F)
            out += '?';
        else
            out.append(value, at, length);
        at += length;
    }
    return out;
}

// One coordinate as the notice says it: 47°40'N, 122°7'12"W.
std::string Sexagesimal(double degrees, char positive, char negative) {
    const long total = std::lround(std::fabs(degrees) * 3600.0);
    char text[48];
    if (total % 60 == 0)
        std::snprintf(text, sizeof text, "%ld\u00B0%ld'%c", total / 3600, total % 3600 / 60,
                      degrees < 0 ? negative : positive);
    else
        std::snprintf(text, sizeof text, "%ld\u00B0%ld'%ld\"%c", total / 3600, total % 3600 / 60,
                      total % 60, degrees < 0 ? negative : positive);
    return text;
}

}  // namespace

const ScreenSaverOption *const kDrawingOptions = kOptions.options.data();
const int kDrawingOptionCount = kOptionCount;

void SetDrawingOption(int index, double first, double second) {
    if (index < 0 || index >= kDrawingOptionCount) return;
    g_given[index] = GivenOption{true, first, second, false, ""};
}

void LeaveOutDrawingOption(int index, const char *value) {
    if (index < 0 || index >= kDrawingOptionCount || kOptions.rows[index] != kPlace) return;
    g_given[index].left_out = true;
    g_given[index].left_out_value = value != nullptr ? value : "";
}

namespace {

// The place of the map from the place option, if one was given, else from
// the settings; and the notice for a place asked for that is not the one
// shown: a value left out, or a damaged place list where the settings
// wanted the zone's place.
void ApplyPlace(const GivenOption &g) {
    std::string title;
    g_place = PlaceInForce{};
    if (g.given) {
        // The map's longitude is west positive.
        g_saver.latitude = g.first;
        g_saver.longitude = -g.second;
        NamedPlaceAt(g.first, g.second, &title, &g_place.zone);
    } else {
        title = SettingsPlaceName();
        g_place.zone = SettingsPlaceNameZone();
    }
    const std::string shown = !title.empty() ? title
                                             : Sexagesimal(g_saver.latitude, 'N', 'S') + " " +
                                                   Sexagesimal(g_saver.longitude, 'W', 'E');
    if (g.left_out) {
        std::string why = PlaceRefusal(g.left_out_value.c_str());
        if (why.empty()) why = "cannot be used";
        g_place.notice =
            "Place \"" + QuotedValue(g.left_out_value) + "\" " + why + ": showing " + shown;
    } else if (!g.given && SettingsPlaceReason() == DEFAULT_PLACE_LIST_DAMAGED) {
        g_place.notice = "The place list is damaged: showing " + shown;
    }
}

}  // namespace

void ApplyDrawingOptions() {
    for (int i = 0; i < kDrawingOptionCount; ++i) {
        const GivenOption &g = g_given[i];
        if (kOptions.rows[i] == kPlace) {
            ApplyPlace(g);
            continue;
        }
        if (!g.given) continue;
        const SettingRow &r = kSettings[kOptions.rows[i]];
        if (r.kind == SETTING_TENTHS)
            g_settings.*r.tenths = g.first;
        else
            g_settings.*r.whole = g.first != 0.0 ? 1 : 0;
    }
}

const char *DrawingPlaceZone() { return g_place.zone.c_str(); }

const char *DrawingPlaceNotice() { return g_place.notice.c_str(); }

void ForgetDrawingOptions() {
    for (GivenOption &g : g_given) g = GivenOption{};
    g_place = PlaceInForce{};
    ForgetNamedPlaces();
}
