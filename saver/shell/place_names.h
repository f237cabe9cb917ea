// Places by name on the command line: the look-up behind --place NAME and
// the command --places TEXT.
#ifndef ZENARA_SAVER_SHELL_PLACE_NAMES_H
#define ZENARA_SAVER_SHELL_PLACE_NAMES_H

#include <string>

#include "scrnsave.h"

// The hooks' find_place: the most populous place of the name ("Sydney",
// "Paris, FR", "Portland, Oregon"); its note says which place that is, or
// why there is none (near names, or that names are not available).
bool FindPlaceOption(const char *text, double *latitude, double *longitude, char *note,
                     int note_size);

// Whether the last place FindPlaceOption took stands at these degrees
// (north and east positive, as it gave them): then its title ("Cologne
// (Köln), North Rhine-Westphalia, DE") and its zone.
bool NamedPlaceAt(double latitude, double longitude, std::string *title, std::string *zone);
// Why FindPlaceOption refused text, when it was the last one refused
// ("not found"); "" else.
std::string PlaceRefusal(const char *text);
void ForgetNamedPlaces();

// The program's commands, for ScreenSaverHooks.
extern const ScreenSaverCommand kPlaceCommands[];
extern const int kPlaceCommandCount;

// --places TEXT: up to 20 places of that name, most populous first, then
// up to 20 in all whose names begin with it, one a line on stdout: name,
// region, country, latitude, longitude, zone and population, separated by
// tabs. Status 0, or 1 with one line on stderr when none matches.
int ListPlacesCommand(const char *text);

#endif
