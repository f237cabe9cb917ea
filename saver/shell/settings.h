// Settings store: the profile section "Screen Saver.Zenara" of control.ini
// and its in-memory copy, g_settings.
#ifndef ZENARA_SAVER_SHELL_SETTINGS_H
#define ZENARA_SAVER_SHELL_SETTINGS_H

#include <string>

#include "setting_table.h"
#include "zenara.h"

void LoadSaverStrings();
void LoadSettings();
void WriteSettingInt(const char *section, const char *key, int value);
// Whether every key could be written.
bool SaveSettings();
// The values a key accepts, in its file's units, as the reports and the
// README say them: "-90 to 90", "-20 to 65, tenths of a magnitude: -2.0
// to 6.5", "0 for off, 1 for on".
std::string SettingRangeText(const SettingRow &row);
// Decimal location from the degree, minute and second settings: degrees,
// latitude north positive, longitude west positive.
double SettingsLatitude();
double SettingsLongitude();

#endif
