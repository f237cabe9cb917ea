// Time zone of the local-time captions, and the procedure of the notice
// shown when no zone is set anywhere.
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

// What TZ held before this module put the Pacific zone there.
enum TzOrigin { TZ_UNSET, TZ_EMPTY, TZ_GIVEN };

struct TimeZoneState {
    const char *system_zone_file = kSystemZoneFile;
    bool missing = false;    // the notice is due
    bool we_set_tz = false;  // TZ holds kPacificZone because of us
    TzOrigin origin = TZ_GIVEN;
    bool damage_said = false;  // the damaged place list was reported
};
TimeZoneState g_tz;

}  // namespace

void InitTimeZone() {
    const char *tz = std::getenv("TZ");
    TzOrigin origin;
    if (g_tz.we_set_tz && tz != nullptr && std::strcmp(tz, kPacificZone) == 0)
        origin = g_tz.origin;  // our own value from an earlier call
    else
        origin = tz == nullptr ? TZ_UNSET : tz[0] == '\0' ? TZ_EMPTY : TZ_GIVEN;
    const bool system_zone = ZoneFileReadable(g_tz.system_zone_file);
    g_tz.origin = origin;
    g_tz.missing = origin == TZ_UNSET && !system_zone;
    g_tz.we_set_tz = false;
    if (origin == TZ_EMPTY || g_tz.missing) {
        // An empty TZ would mean UTC to the C library; it means Pacific here.
        SetTimeZoneVariable(kPacificZone);
        g_tz.we_set_tz = true;
    } else if (origin == TZ_UNSET && tz != nullptr) {
        SetTimeZoneVariable(nullptr);  // the system zone is back
    }
    ApplyTimeZoneRules(g_tz.system_zone_file);
}

bool TimeZoneMissing() { return g_tz.missing; }

bool TimeZonePlace(double *latitude, double *longitude, char *zone, int zone_size) {
    char name[256];
    // The Pacific zone put into TZ for want of any names no place.
    const char *tz = std::getenv("TZ");
    if (g_tz.we_set_tz && tz != nullptr && std::strcmp(tz, kPacificZone) == 0) tz = nullptr;
    if (!LocalZoneName(tz, g_tz.system_zone_file, name, sizeof name)) return false;
    double lat = 0, lon = 0;
    bool found = ZonePrincipalPlace(name, &lat, &lon);
    // A zone the table does not list (one that became a link to another,
    // such as Europe/Oslo): its largest place, if the place list has the
    // zone at all (a quick look first: UTC has no place, and the whole
    // list is read only for a zone it has).
    if (!found && ProgramPlacesNameZone(name)) {
        const PlaceList *list = ProgramPlaceList();
        if (list == nullptr && !g_tz.damage_said) {
            std::fprintf(stderr,
                         "zenaview: place names are not available (the program's place list is "
                         "damaged)\n");
            g_tz.damage_said = true;
        }
        PlaceRecord place;
        found = list != nullptr && MostPopulousInZone(*list, name, &place);
        if (found) {
            lat = place.latitude;
            lon = place.longitude;
        }
    }
    if (!found) return false;
    *latitude = lat;
    *longitude = lon;
    if (zone != nullptr && zone_size > 0)
        std::snprintf(zone, static_cast<size_t>(zone_size), "%s", name);
    return true;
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
