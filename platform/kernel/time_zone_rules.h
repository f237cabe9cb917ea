// The C library's local-time zone rules, as the saver sets them up: TZ,
// the system zone file, and the conversion they give to localtime.
#ifndef ZENARA_PLATFORM_TIME_ZONE_RULES_H
#define ZENARA_PLATFORM_TIME_ZONE_RULES_H

#include <cstdint>

// Whether the file at path can be read (the system zone is there).
bool ZoneFileReadable(const char *path);

// Sets TZ to value; nullptr removes it.
void SetTimeZoneVariable(const char *value);

// Sets up the conversion to local time from TZ (unset: the system zone in
// system_zone_file, the C library's own being /etc/localtime). The zone
// file the C library would read for TZ (":/path", "/path", a name under
// $TZDIR or /usr/share/zoneinfo, or the system zone for an unset TZ), and
// the default rules there (posixrules) that it reads for a rule with a
// summer time but no dates ("ABC5DEF"), must be regular files: a FIFO, a
// device or a folder there would hang or mislead the C library, so TZ is
// then taken as invalid (UTC, which TZ then holds) and that is said once
// on stderr.
void ApplyTimeZoneRules(const char *system_zone_file);

// The C library's own system zone file.
constexpr const char *kSystemZoneFile = "/etc/localtime";

// The check of ApplyTimeZoneRules without setting up the conversion: run
// before anything converts a time.
void GuardTimeZoneFile(const char *system_zone_file);

// The zone file the C library reads for a TZ value (nullptr: unset) and
// the given system zone file; "" when it reads none.
const char *ZoneFileOfTz(const char *tz, const char *system_zone_file, char *buffer, int size);

// The tz database's name of the local zone ("Europe/Berlin"): TZ's (tz,
// nullptr when unset) when it names a zone file of the zone folder ($TZDIR, else
// /usr/share/zoneinfo) by name (":Europe/Berlin", "Europe/Berlin") or by
// path; else (TZ unset, empty, or a rule such as "CET-1CEST") the system
// zone's: the zone file that system_zone_file links to, or the name in
// /etc/timezone. A name that is a link to another zone ("US/Pacific")
// gives that zone's name ("America/Los_Angeles"). False (and name "")
// when neither names a zone.
bool LocalZoneName(const char *tz, const char *system_zone_file, char *name, int size);

// The principal place of a zone in the tz database's table zone1970.tab
// (in the zone folder): degrees, north and east positive. False when the
// table cannot be read or lacks the zone.
bool ZonePrincipalPlace(const char *zone, double *latitude, double *longitude);

// Whether two zone names ("Europe/Kiev", "Europe/Kyiv") name the same
// zone file of the zone folder, links followed; false when either names
// none.
bool ZoneNamesSame(const char *a, const char *b);

// Whether a zone name names a regular zone file of the zone folder (so
// that TZ may hold it).
bool ZoneNameUsable(const char *zone);

// The offset from UT (seconds, east positive) and the C library's name
// ("AEDT", "-03") of a named zone at a calendar time; TZ and the local-time
// conversion are as they were afterwards. False when the zone is not
// usable.
bool ZoneOffsetAt(const char *zone, int64_t when, long *offset_seconds, char *abbreviation,
                  int size);

// Where the system keeps the name of its zone when /etc/localtime is a
// copy rather than a link.
constexpr const char *kSystemZoneNameFile = "/etc/timezone";

#endif
