// Settings store: the profile section "Screen Saver.Zenara" of control.ini
// and its in-memory copy, g_settings.
#ifndef ZENARA_SAVER_SHELL_SETTINGS_H
#define ZENARA_SAVER_SHELL_SETTINGS_H

#include "zenara.h"

void LoadSaverStrings();
void LoadSettings();
void WriteSettingInt(const char *section, const char *key, int value);
// Whether every key could be written.
bool SaveSettings();
// Decimal location from the degree, minute and second settings: degrees,
// latitude north positive, longitude west positive.
double SettingsLatitude();
double SettingsLongitude();

#endif
