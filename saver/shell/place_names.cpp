// Places by name on the command line. A name that several places share
// is the most populous of them; an unknown one is answered with the
// nearest names the list has.
#include "place_names.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kernel.h"
#include "place_list.h"

namespace {

constexpr int kListedPlaces = 20;  // --places lists at most this many
constexpr int kNearNames = 5;      // an unknown name suggests at most this many
// Namesakes counted for the note on a shared name.
constexpr int kCountedNamesakes = 1000;

constexpr const char *kNoNames =
    "place names are not available (the program's place list is damaged)";

void Say(char *note, int size, const std::string &text) {
    if (note != nullptr && size > 0)
        std::snprintf(note, static_cast<size_t>(size), "%s", text.c_str());
}

// "no place of that name; near: A; B" (or without the near names).
std::string Unknown(const PlaceList &list, const char *text) {
    std::vector<PlaceRecord> near;
    std::string line = "no place of that name";
    if (NearPlaces(list, text, &near, kNearNames) > 0) {
        line += " (near: ";
        for (size_t i = 0; i < near.size(); ++i) line += (i > 0 ? "; " : "") + PlaceTitle(near[i]);
        line += ")";
    }
    return line;
}

std::string Degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

bool FindPlaceOption(const char *text, double *latitude, double *longitude, char *note,
                     int note_size) {
    const PlaceList *list = ProgramPlaceList();
    if (list == nullptr) {
        Say(note, note_size, kNoNames);
        return false;
    }
    std::vector<PlaceRecord> found;
    const int namesakes = FindPlaces(*list, text, false, &found, kCountedNamesakes);
    if (namesakes == 0) {
        Say(note, note_size, Unknown(*list, text));
        return false;
    }
    const PlaceRecord &p = found[0];
    *latitude = p.latitude;
    *longitude = p.longitude;
    std::string line = "--place " + ShownText(text) + ": " + PlaceTitle(p) + " (" +
                       Degrees(p.latitude) + "," + Degrees(p.longitude) + ")";
    if (namesakes > 1)
        line += ", the most populous of " + std::to_string(namesakes) +
                " places of that name (zenaview --places lists them)";
    Say(note, note_size, line);
    return true;
}

int ListPlacesCommand(const char *text) {
    const PlaceList *list = ProgramPlaceList();
    if (list == nullptr) {
        PrintLine("%s", kNoNames);
        return 1;
    }
    std::vector<PlaceRecord> found;
    if (FindPlaces(*list, text, true, &found, kListedPlaces) == 0) {
        PrintLine("--places '%s': %s", ShownText(text).c_str(), Unknown(*list, text).c_str());
        return 1;
    }
    for (const PlaceRecord &p : found) {
        const std::string line = std::string(p.name) + "\t" + std::string(p.region) + "\t" +
                                 std::string(p.country) + "\t" + Degrees(p.latitude) + "\t" +
                                 Degrees(p.longitude) + "\t" + std::string(p.zone) + "\t" +
                                 std::to_string(p.population);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

const ScreenSaverCommand kPlaceCommands[] = {
    {"places", "TEXT", "list the places of that name (and longer names), most populous first",
     ListPlacesCommand},
};
const int kPlaceCommandCount = sizeof kPlaceCommands / sizeof kPlaceCommands[0];
