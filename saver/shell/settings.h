// Settings store: the profile section "Screen Saver.Zenara" of control.ini
// and its in-memory copy, g_settings.
#ifndef ZENARA_SAVER_SHELL_SETTINGS_H
#define ZENARA_SAVER_SHELL_SETTINGS_H

#include <string>

#include "setting_table.h"
#include "time_zone.h"
#include "zenara.h"

void LoadSaverStrings();
// Reads the profile section into g_settings. When it holds no place (no
// location key at all), the place is that of the local time zone
// (TimeZonePlace), else the defaults' 47 deg 40' N, 122 deg 7' W.
void LoadSettings();
// The zone whose place the last LoadSettings took ("Europe/Berlin"), or
// "" when the place was saved or the defaults'.
const char *SettingsPlaceZone();
// Why the last LoadSettings took the defaults' place for a section that
// holds none (no zone, a zone of no place, a damaged place list);
// DEFAULT_PLACE_OF_ZONE when it took the zone's place or a saved one.
DefaultPlace SettingsPlaceReason();
// The place picked by name that the settings hold, as the program names
// it ("Cologne (Köln), North Rhine-Westphalia, DE", UTF-8), and its zone;
// "" when they hold coordinates only, or a name that is not (or no
// longer) the place at the coordinates.
const char *SettingsPlaceName();
const char *SettingsPlaceNameZone();
// The stored PlaceName itself, while it holds: what the list finds it by.
const char *SettingsPlaceNameQuery();
// The name of the place put into the fields: query is what the place list
// finds it by again ("Cologne, North Rhine-Westphalia, DE"), saved as
// PlaceName; nullptr or "" for coordinates only (PlaceName is removed).
void SetSettingsPlaceName(const char *query, const char *title, const char *zone);
// Puts a place into the six location fields, to the nearest second of
// arc: degrees, north and east positive (the fields keep west positive).
// Within a degree of the equator or the Greenwich meridian the fields
// cannot say South or East: such a place counts as North or West.
void SetSettingsPlace(double latitude, double longitude);
// The same place as the fields hold it, without touching g_settings:
// degrees (signed as the fields are: latitude north positive, longitude
// west positive), minutes and seconds of each coordinate.
void PlaceFields(double latitude, double longitude, int16_t latitude_fields[3],
                 int16_t longitude_fields[3]);
void WriteSettingInt(const char *section, const char *key, int value);
// Whether every key could be written.
bool SaveSettings();
// The values a key accepts, in its file's units, as the reports and the
// settings page (docs/settings.md) say them: "-90 to 90", "-20 to 65,
// tenths of a magnitude: -2.0 to 6.5", "0 for off, 1 for on".
std::string SettingRangeText(const SettingRow &row);
// Decimal location from the degree, minute and second settings: degrees,
// latitude north positive, longitude west positive.
double SettingsLatitude();
double SettingsLongitude();

#endif
