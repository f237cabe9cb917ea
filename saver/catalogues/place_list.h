// The place list of the program (resource DATABASE PLACES, built by
// tools/places from GeoNames): the world's places of at least 15000
// people with their other names, region, country, position, population
// and time zone, the countries' names, and the look-up of a place by name.
//
// Names are looked up without regard to case or accents ("zurich" finds
// Zürich, "sao paulo" São Paulo), on a place's name, its ASCII name and
// its other names ("Cologne" and "Köln" are one place, and so are "Kiev"
// and "Kyiv"), and a name ending in " City" without it ("New York" is New
// York City); blanks, hyphens and commas count alike, full stops and
// apostrophes not at all. Every name of a place weighs the same: the
// places of a name come most populous first, whichever of their names it
// is. "Name, Qualifier" (more than one qualifier may follow) narrows the
// look-up to the places whose country ("FR", "France", "Frankreich",
// "UK"), region ("Oregon") or lettered region code ("OR") each qualifier
// is.
//
// The list text is UTF-8, one record a line, tab-separated fields, lines
// ended by LF, '#' starting a comment line:
//   Z zone | C country name | R country code region | P name ascii-name
//   region-number latitude longitude population zone-number | A name |
//   E count
// (tools/places/places.cpp describes it in full), the zones first, then
// the countries, the regions, then the places; an A line is another name
// of the country or place of the line before. Anything else, or a list
// cut short, makes the whole list damaged: no names are then available.
#ifndef ZENARA_SAVER_CATALOGUES_PLACE_LIST_H
#define ZENARA_SAVER_CATALOGUES_PLACE_LIST_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One place, its texts in UTF-8 (views into the list, which outlives them).
struct PlaceRecord {
    std::string_view name;        // "Wrocław"
    std::string_view matched;     // the other name a look-up found it by ("Breslau"), or empty
    std::string_view ascii_name;  // "Wroclaw"; the name itself when that is ASCII
    std::string_view country;     // ISO 3166 code: "PL"
    std::string_view region;      // first-level region, "Lower Silesia"; may be empty
    std::string_view zone;        // time zone: "Europe/Warsaw"
    double latitude;              // degrees, north positive
    double longitude;             // degrees, east positive
    uint32_t population;
};

// A read place list. Its records point into the text it was read from,
// which must stay as it is while the list is used.
struct PlaceZone {
    uint32_t at, length;  // of the zone's name in the text
};
struct PlaceText {
    uint32_t at, length;  // in the list's text
};
struct PlaceCountry {
    uint32_t code;         // offset of the two letters in the text
    PlaceText name;        // English
    uint32_t first_other;  // its other names: PlaceList::other_names from here
    uint8_t other_count;
};
struct PlaceRegion {
    uint32_t country;  // offset of the two letters in the text
    uint32_t code, code_length;
    uint32_t name, name_length;
};
struct PlaceEntry {
    uint32_t name, ascii;  // offsets in the text
    uint8_t name_length, ascii_length;
    uint16_t region, zone;        // numbers in the tables
    int32_t latitude, longitude;  // thousandths of a degree, north and east positive
    uint32_t population;
    uint32_t first_other;  // its other names: PlaceList::other_names from here
    uint8_t other_count;
};
struct PlaceKey {
    uint32_t at;  // offset in PlaceList::keys
    uint16_t length;
    uint8_t other;   // 0: of the place's own name; k: of its other name k - 1
    uint32_t place;  // number of the place (most populous first)
};
struct PlaceList {
    std::string_view text;
    std::vector<PlaceZone> zones;
    std::vector<PlaceCountry> countries;
    std::vector<PlaceRegion> regions;
    std::vector<PlaceEntry> places;  // most populous first
    std::vector<PlaceText> other_names;
    // Every name of each country, folded, by its code ("de": 3 * 26 + 4):
    // its code, its English and its other names.
    std::vector<std::vector<std::string>> country_keys;
    std::string keys;             // the folded names, one after the other
    std::vector<PlaceKey> index;  // sorted by key, then by place
};

// Reads a place list from its text (which must outlive the list); false
// when the text is not a whole, well-formed list (the list is then empty).
bool ReadPlaceList(std::string_view text, PlaceList *list);

// Place number i of the list (0: the most populous).
PlaceRecord PlaceAt(const PlaceList &list, uint32_t i);

// A text as names are compared: lower case, accents and full stops and
// apostrophes dropped, every run of blanks, hyphens, commas or slashes one
// blank, none at either end. A byte that is not UTF-8 is read as the
// Windows-1252 character it is ("Z\xFCrich" folds as zurich).
std::string FoldPlaceName(std::string_view utf8);

// The places a text names, most populous first, at most max of them
// (0 when none). With prefixes, the places whose name only begins with
// the name given follow, most populous first. A place found by one of its
// other names says which in its matched.
int FindPlaces(const PlaceList &list, std::string_view text, bool prefixes,
               std::vector<PlaceRecord> *found, int max);

// Places whose names are near a text that names none: a letter or two
// wrong, missing or swapped, or the text the start of the name; nearest
// first, the more populous first among equals; at most max.
int NearPlaces(const PlaceList &list, std::string_view text, std::vector<PlaceRecord> *found,
               int max);

// The most populous place of a time zone ("Europe/Oslo"); false when the
// list has none there.
bool MostPopulousInZone(const PlaceList &list, std::string_view zone, PlaceRecord *place);

// The city a time zone is named for ("America/Sao_Paulo": São Paulo),
// when the list has it in that zone; else the zone's most populous place;
// else the most populous place of that name in any zone (a zone the list
// knows by an older name). False when none is found.
bool ZoneCity(const PlaceList &list, std::string_view zone, PlaceRecord *place);

// Whether the zone table at the head of a list's text names a zone: a
// quick look that reads no place (and checks nothing else), so that a
// zone of no place (UTC) need not have the whole list read.
bool PlaceTextNamesZone(std::string_view text, std::string_view zone);

// The same look into the program's list resource; false when it cannot
// be loaded.
bool ProgramPlacesNameZone(std::string_view zone);

// A place as the program names it: "Portland, Oregon, US" ("Berlin, DE"
// when the region is the place's own name, "Vaduz, LI" when there is no
// region). A place found by another of its names is named by that one,
// its own name after it: "Cologne (Köln), North Rhine-Westphalia, DE".
std::string PlaceTitle(const PlaceRecord &place);

// The same title without the name in brackets ("Cologne, North
// Rhine-Westphalia, DE"): a text that FindPlaces finds the place by again.
std::string PlaceQuery(const PlaceRecord &place);

// The program's own list, read from its resource at the first call and
// kept for the life of the process; nullptr when the resource is missing
// or damaged (each later call answers the same at once).
const PlaceList *ProgramPlaceList();

// Tests: the program's list is read again, from its resource as it is
// then, at the next ProgramPlaceList.
void ForgetProgramPlaceList();

#endif
