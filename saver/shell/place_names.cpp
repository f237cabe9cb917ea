// Places by name on the command line. A name that several places share
// is the most populous of them, and the note says so, naming the others
// of like weight; an unknown one is answered with the nearest names the
// list has.
#include "place_names.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kernel.h"
#include "place_list.h"
#include "translation.h"

namespace {

constexpr int kListedPlaces = 20;  // --places lists at most this many
constexpr int kNearNames = 5;      // an unknown name suggests at most this many
// Namesakes counted for the note on a shared name.
constexpr int kCountedNamesakes = 1000;
// A namesake weighs like the place taken when it has at least this share
// of its people; the note names up to kNamedNamesakes of them.
constexpr double kLikeWeight = 0.1;
constexpr int kNamedNamesakes = 4;

// The last place a name was taken as, and the last name refused, with why.
struct NamedPlaces {
    bool found = false;
    double latitude = 0, longitude = 0;  // degrees, north and east positive
    std::string title, zone;
    std::string refused, why;
};
NamedPlaces g_named;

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
        g_named.refused = text;
        g_named.why = "cannot be looked up (the place list is damaged)";
        Say(note, note_size, kNoNames);
        return false;
    }
    std::vector<PlaceRecord> found;
    const int namesakes = FindPlaces(*list, text, false, &found, kCountedNamesakes);
    if (namesakes == 0) {
        g_named.refused = text;
        g_named.why = "not found";
        Say(note, note_size, Unknown(*list, text));
        return false;
    }
    const PlaceRecord &p = found[0];
    *latitude = p.latitude;
    *longitude = p.longitude;
    g_named.found = true;
    g_named.latitude = p.latitude;
    g_named.longitude = p.longitude;
    g_named.title = PlaceTitle(p);
    g_named.zone = std::string(p.zone);
    std::string line = "--place " + ShownText(text) + ": " + PlaceTitle(p) + " (" +
                       Degrees(p.latitude) + "," + Degrees(p.longitude) + ")";
    // Namesakes of like weight are named: the name is shared.
    std::string alike;
    int alike_count = 0;
    for (size_t i = 1; i < found.size(); ++i) {
        if (found[i].population < kLikeWeight * p.population) continue;
        if (++alike_count <= kNamedNamesakes) alike += "; " + PlaceTitle(found[i]);
    }
    if (alike_count > 0) {
        line += ", the most populous of the places of that name; also " + alike.substr(2);
        if (alike_count > kNamedNamesakes)
            line += " and " + std::to_string(alike_count - kNamedNamesakes) + " more";
        line += " (zenaview --places lists them)";
    } else if (namesakes > 1) {
        line += ", the most populous of " + std::to_string(namesakes) +
                " places of that name (zenaview --places lists them)";
    }
    Say(note, note_size, line);
    return true;
}

bool NamedPlaceAt(double latitude, double longitude, std::string *title, std::string *zone) {
    if (!g_named.found || g_named.latitude != latitude || g_named.longitude != longitude)
        return false;
    *title = g_named.title;
    *zone = g_named.zone;
    return true;
}

std::string PlaceRefusal(const char *text) {
    return text != nullptr && g_named.refused == text ? g_named.why : "";
}

void ForgetNamedPlaces() { g_named = NamedPlaces{}; }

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
    {"places", "TEXT", N_("list the places of that name (and longer names), most populous first"),
     ListPlacesCommand},
};
const int kPlaceCommandCount = sizeof kPlaceCommands / sizeof kPlaceCommands[0];
