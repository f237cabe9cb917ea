// Time zone of the local-time captions, the place of the local zone, and
// the procedure of the notice shown when no zone is set anywhere.
#include "time_zone.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "place_list.h"
#include "saver_window.h"
#include "shell_test_hooks.h"
#include "time_zone_rules.h"

namespace {

// The zone assumed when none is given: 8 hours behind UT, PST and PDT,
// with the C library's rules for daylight saving time.
constexpr const char *kPacificZone = "PST8PDT";
constexpr int kZoneNameBytes = 256;

// What TZ held before this module put a zone there.
enum TzOrigin { TZ_UNSET, TZ_EMPTY, TZ_GIVEN };

struct TimeZoneState {
    const char *system_zone_file = kSystemZoneFile;
    bool missing = false;      // the notice is due
    bool we_set_tz = false;    // TZ holds set_value because of us
    std::string set_value;     // what we put into TZ
    bool user_had_tz = false;  // and what it held before
    std::string user_tz;
    bool damage_said = false;   // the damaged place list was reported
    bool missing_said = false;  // the missing zone was reported
    DefaultPlace default_place = DEFAULT_PLACE_OF_ZONE;
    std::string place_zone;  // the zone the last TimeZonePlace looked at
};
TimeZoneState g_tz;

// TZ as the user set it: what it held before we put a zone there, while
// it still holds ours; nullptr when unset.
const char *UserTz() {
    const char *tz = std::getenv("TZ");
    if (g_tz.we_set_tz && tz != nullptr && g_tz.set_value == tz)
        return g_tz.user_had_tz ? g_tz.user_tz.c_str() : nullptr;
    return tz;
}

void PutTz(const std::string &value) {
    const char *tz = UserTz();
    g_tz.user_had_tz = tz != nullptr;
    g_tz.user_tz = tz != nullptr ? tz : "";
    SetTimeZoneVariable(value.c_str());
    g_tz.set_value = value;
    g_tz.we_set_tz = true;
}

}  // namespace

void InitTimeZone(const char *place_zone) {
    // What an earlier call put into TZ goes, unless someone changed it since.
    const char *user = UserTz();
    const std::string tz_text = user != nullptr ? user : "";
    const char *tz = user != nullptr ? tz_text.c_str() : nullptr;
    if (g_tz.we_set_tz) {
        SetTimeZoneVariable(tz);
        g_tz.we_set_tz = false;
    }
    const TzOrigin origin = tz == nullptr ? TZ_UNSET : tz[0] == '\0' ? TZ_EMPTY : TZ_GIVEN;
    const bool system_zone = ZoneFileReadable(g_tz.system_zone_file);
    // No zone file, but the system's note of its zone's name (/etc/timezone):
    // that zone, the same that gives the default place.
    char noted[kZoneNameBytes] = "";
    const bool noted_zone = origin == TZ_UNSET && !system_zone &&
                            LocalZoneName(nullptr, g_tz.system_zone_file, noted, sizeof noted) &&
                            ZoneNameUsable(noted);
    g_tz.missing = origin == TZ_UNSET && !system_zone && !noted_zone;
    char local[kZoneNameBytes] = "";
    const bool local_named = LocalZoneName(tz, g_tz.system_zone_file, local, sizeof local);
    if (place_zone != nullptr && place_zone[0] != '\0' && ZoneNameUsable(place_zone) &&
        !(local_named && ZoneNamesSame(place_zone, local))) {
        // A place of its own zone: its clock, whatever TZ says.
        PutTz(std::string(":") + place_zone);
        g_tz.missing = false;
    } else if (origin == TZ_EMPTY || g_tz.missing) {
        // An empty TZ would mean UTC to the C library; it means Pacific here.
        PutTz(kPacificZone);
        // Said where any mode shows it, the renderer's pictures too.
        if (g_tz.missing && !g_tz.missing_said)
            std::fprintf(stderr,
                         "zenaview: no time zone is set (TZ, /etc/localtime or /etc/timezone): "
                         "the clocks show the North American Pacific zone (PST8PDT)\n");
        g_tz.missing_said = g_tz.missing_said || g_tz.missing;
    } else if (noted_zone) {
        PutTz(std::string(":") + noted);
    }
    ApplyTimeZoneRules(g_tz.system_zone_file);
}

bool TimeZoneMissing() { return g_tz.missing; }

bool TimeZonePlace(double *latitude, double *longitude, char *zone, int zone_size) {
    char name[kZoneNameBytes];
    // The Pacific zone put into TZ for want of any names no place.
    const char *tz = UserTz();
    if (!LocalZoneName(tz != nullptr && tz[0] != '\0' ? tz : nullptr, g_tz.system_zone_file, name,
                       sizeof name)) {
        g_tz.default_place = DEFAULT_PLACE_NO_ZONE;
        g_tz.place_zone.clear();
        return false;
    }
    g_tz.place_zone = name;
    double lat = 0, lon = 0;
    bool found = ZonePrincipalPlace(name, &lat, &lon);
    g_tz.default_place = DEFAULT_PLACE_ZONE_WITHOUT_PLACE;
    // A zone the table does not list (one that became a link to another,
    // such as Europe/Oslo): its largest place, if the place list has the
    // zone at all (a quick look first: UTC has no place, and the whole
    // list is read only for a zone it has).
    if (!found && ProgramPlacesNameZone(name)) {
        const PlaceList *list = ProgramPlaceList();
        if (list == nullptr) {
            g_tz.default_place = DEFAULT_PLACE_LIST_DAMAGED;
            if (!g_tz.damage_said)
                std::fprintf(stderr,
                             "zenaview: place names are not available (the program's place list "
                             "is damaged)\n");
            g_tz.damage_said = true;
        }
        PlaceRecord place;
        found = list != nullptr && MostPopulousInZone(*list, name, &place);
        if (found) {
            lat = place.latitude;
            lon = place.longitude;
        }
    }
    if (zone != nullptr && zone_size > 0)
        std::snprintf(zone, static_cast<size_t>(zone_size), "%s", found ? name : "");
    if (!found) return false;
    g_tz.default_place = DEFAULT_PLACE_OF_ZONE;
    *latitude = lat;
    *longitude = lon;
    return true;
}

DefaultPlace TimeZonePlaceReason() { return g_tz.default_place; }

const char *TimeZonePlaceZone() { return g_tz.place_zone.c_str(); }

std::string ZoneInWords(const char *zone, int64_t when) {
    if (zone == nullptr || zone[0] == '\0') return "";
    std::string city;
    const PlaceList *list = ProgramPlaceList();
    PlaceRecord place;
    if (list != nullptr && ZoneCity(*list, zone, &place)) {
        city = std::string(place.name);
    } else {
        // "Etc/UTC" is UTC, "America/Argentina/La_Rioja" La Rioja.
        const char *last = std::strrchr(zone, '/');
        city = last != nullptr ? last + 1 : zone;
        for (char &c : city)
            if (c == '_') c = ' ';
    }
    long offset = 0;
    if (!ZoneOffsetAt(zone, when, &offset, nullptr, 0)) return city;
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[32];
    if (minutes % 60 == 0)
        std::snprintf(text, sizeof text, " (UTC%c%ld)", offset < 0 ? '-' : '+', minutes / 60);
    else
        std::snprintf(text, sizeof text, " (UTC%c%ld:%02ld)", offset < 0 ? '-' : '+', minutes / 60,
                      minutes % 60);
    if (offset == 0) std::snprintf(text, sizeof text, " (UTC)");
    return city == "UTC" && offset == 0 ? city : city + text;
}

void SetSystemZoneFile(const char *path) { g_tz.system_zone_file = path; }

void ForgetTimeZoneSetUp() { g_tz.we_set_tz = false; }

extern "C" BOOL NOTZDLG(HWND, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_DESTROY:
        ForgetTimeZoneNotice();  // the saver window's tz_notice
        return TRUE;
    default: return FALSE;
    }
}
