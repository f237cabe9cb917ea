// Time zone of the local-time captions: the C library's zone rules, from
// TZ, else the system zone, else the North American Pacific zone.
#ifndef ZENARA_SAVER_TIME_ZONE_H
#define ZENARA_SAVER_TIME_ZONE_H

#include <cstdint>
#include <string>

#include "user.h"

// Sets up the C library's local-time conversion: the zone of the place
// drawn (place_zone, "Australia/Sydney") when it has one and it is not
// the local zone already; else TZ when it names a zone; TZ unset: the
// system zone (the zone file /etc/localtime, else the zone that
// /etc/timezone names); TZ unset and no system zone, or TZ empty: the
// Pacific zone "PST8PDT". An invalid TZ is left to the C library (UTC); a
// zone file in TZ's place (or the system zone's) that is not a regular
// file makes TZ invalid too (UTC, said once on stderr). What an earlier
// call put into TZ is taken back first.
void InitTimeZone(const char *place_zone = nullptr);

// Whether the time-zone notice is due: at the last InitTimeZone, TZ was
// not set at all (an empty value counts as set) and there was no system
// zone either.
bool TimeZoneMissing();

// The place of the local time zone, for settings that hold no place: the
// zone (TZ's when it names one, else the system's) and its principal
// place in the tz database's zone1970.tab, else the most populous place of
// that zone in the place list. Degrees, north and east positive. False
// when no zone is named or the zone has no place (UTC, say).
bool TimeZonePlace(double *latitude, double *longitude, char *zone, int zone_size);

// Why the last TimeZonePlace gave the place it gave, or none.
enum DefaultPlace {
    DEFAULT_PLACE_OF_ZONE,             // the zone's place
    DEFAULT_PLACE_NO_ZONE,             // no zone is set anywhere
    DEFAULT_PLACE_ZONE_WITHOUT_PLACE,  // a zone of no place (UTC)
    DEFAULT_PLACE_LIST_DAMAGED,        // the place list could not be read
};
DefaultPlace TimeZonePlaceReason();
// The zone the last TimeZonePlace looked at ("Etc/UTC"), "" for none.
const char *TimeZonePlaceZone();

// A zone in words a person knows: the place list's city of the zone and
// its offset from UT at calendar time when: "São Paulo (UTC-3)", "Kolkata
// (UTC+5:30)", "UTC" (UTF-8); "" for no zone.
std::string ZoneInWords(const char *zone, int64_t when);

// Procedure of the time-zone notice (dialog 7200): WM_INITDIALOG returns
// TRUE; WM_DESTROY makes the saver window forget the notice
// (ForgetTimeZoneNotice) and returns TRUE; everything else returns FALSE.
extern "C" BOOL NOTZDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

#endif
