// The program's resource ids, beside the resources themselves
// (resources.list, strings.txt, dialogs/): every numbered string, dialog,
// icon and dialog control has its name here, and the code and the tests
// use the names. The ids the screen-saver library loads (its texts 1000 to
// 1009 and 1011 to 1014, its dialogs 2000 to 2004) are the library's own and
// come with it (scrnsave_resource.h, which says how these files are laid
// out). The resource embedder checks both headers against the resources
// at build time: an id without a name, or a name without a resource, stops
// the build.
#ifndef ZENARA_SAVER_RESOURCE_H
#define ZENARA_SAVER_RESOURCE_H

#include "scrnsave_resource.h"

// ---- String table -----------------------------------------------------------

// Weekday names of the captions, Sunday to Saturday in turn.
enum {
    IDS_SUNDAY = 16,
    IDS_MONDAY = 17,
    IDS_TUESDAY = 18,
    IDS_WEDNESDAY = 19,
    IDS_THURSDAY = 20,
    IDS_FRIDAY = 21,
    IDS_SATURDAY = 22,
};

// Compass letters of the horizon circle (the first character is drawn).
enum {
    IDS_NORTH = 154,
    IDS_SOUTH = 155,
    IDS_EAST = 156,
    IDS_WEST = 157,
};

// The map's fonts and codes.
enum {
    IDS_SYMBOL_FACE = 162,    // the Symbol font's face name, for Greek letters
    IDS_DEEPSKY_TYPES = 163,  // "EGSGOCGCDNPNQSDSDKIG", ten codes of two letters
};

// The bodies' names on the fine map, in body order (zenamath.h's BODY_SUN
// to BODY_PLUTO: the Moon's is the fourth).
enum {
    IDS_SUN_NAME = 170,
    IDS_MERCURY_NAME = 171,
    IDS_VENUS_NAME = 172,
    IDS_MOON_NAME = 173,
    IDS_MARS_NAME = 174,
    IDS_JUPITER_NAME = 175,
    IDS_SATURN_NAME = 176,
    IDS_URANUS_NAME = 177,
    IDS_NEPTUNE_NAME = 178,
    IDS_PLUTO_NAME = 179,
};

// Caption formats.
enum {
    IDS_TIME24_FORMAT = 200,
    IDS_TIME12_FORMAT = 201,
    IDS_DATE_FORMAT = 203,
    IDS_UT_LABEL = 212,
};

// Line formats of the text databases.
enum {
    IDS_FIGURE_FORMAT = 236,    // CONLINES: "%3s,%u,%d,%u,%d"
    IDS_BOUNDARY_FORMAT = 239,  // CBOUNDS: "%d,%u,%d"
    IDS_NAME_FORMAT = 240,      // CNAMES: "%d,%u,%s"
};

// Grid labels.
enum {
    IDS_HOUR_LABEL = 242,    // right ascension, "%dh"
    IDS_DEGREE_LABEL = 243,  // declination, "%d°"
};

// The dialogs' messages: the caption of their message boxes, the help, the
// place's lines in the main dialog, why a field is refused, the Find Place
// dialog's status lines.
enum {
    IDS_CAPTION = 250,               // "Zenara Screen Saver"
    IDS_HELP_TEXT = 251,             // the F1 help's message
    IDS_ZONE_LINE = 252,             // "Time zone: %s" (the zone in words)
    IDS_DEFAULT_NO_ZONE = 253,       // the default place: no zone set
    IDS_DEFAULT_ZONE_ALONE = 254,    // the default place: "%s" (a zone) has no place
    IDS_DEFAULT_LIST_DAMAGED = 255,  // the default place: the place list is damaged
    IDS_PLACE_OF_ZONE = 256,         // the place is the zone's
    IDS_REFUSED_WHOLE = 257,         // %s (field) %d (most)
    IDS_REFUSED_POLE = 258,          // %s (coordinate) %d %d (most degrees, twice)
    IDS_REFUSED_MAGNITUDE = 259,     // %s (field) %s %s (lowest, highest)
    IDS_NOT_SAVED = 260,             // %s (the profile file)
    IDS_FIND_MANY = 261,             // several places found
    IDS_FIND_ONE = 262,              // one place found
    IDS_FIND_NEAR = 263,             // none, but near names
    IDS_FIND_NONE = 264,             // none at all
    IDS_FIND_PICK_FIRST = 265,       // OK with no place picked
    IDS_FIND_NO_LIST = 266,          // the place list is damaged
    IDS_LATITUDE = 267,              // the coordinates as the messages name them
    IDS_LONGITUDE = 268,
};

// The saver window's message when the map's bitmap cannot be made.
enum {
    IDS_NO_MEMORY = 1010,
};

// ---- Icons ------------------------------------------------------------------

// Bodies, in body order (zenamath.h's BODY_SUN to BODY_PLUTO); the Moon
// without its phase icon has the Earth's.
enum {
    IDI_SUN = 1700,
    IDI_MERCURY = 1701,
    IDI_VENUS = 1702,
    IDI_EARTH = 1703,
    IDI_MARS = 1704,
    IDI_JUPITER = 1705,
    IDI_SATURN = 1706,
    IDI_URANUS = 1707,
    IDI_NEPTUNE = 1708,
    IDI_PLUTO = 1709,
};

// Star dots, brightest first.
enum {
    IDI_STAR0 = 1751,
    IDI_STAR1 = 1752,
    IDI_STAR2 = 1753,
    IDI_STAR3 = 1754,
    IDI_STAR4 = 1755,
    IDI_STAR5 = 1756,
    IDI_STAR6 = 1757,
    IDI_STAR7 = 1758,
    IDI_STAR8 = 1759,
};

// Deep-sky symbols, in the order of IDS_DEEPSKY_TYPES's codes.
enum {
    IDI_ELLIPTICAL = 1781,
    IDI_SPIRAL = 1782,
    IDI_OPEN_CLUSTER = 1783,
    IDI_GLOBULAR_CLUSTER = 1784,
    IDI_DIFFUSE_NEBULA = 1785,
    IDI_PLANETARY_NEBULA = 1786,
    IDI_QUASAR = 1787,
    IDI_MULTIPLE_STAR = 1788,
    IDI_DARK_NEBULA = 1789,
    IDI_IRREGULAR_GALAXY = 1790,
};

// ---- Dialogs ----------------------------------------------------------------

enum {
    IDD_RELATED = 101,            // related software
    IDD_DETAILED = 5400,          // detailed configuration
    IDD_FIND_PLACE = 5500,        // the observer's place by name
    IDD_TIME_ZONE_NOTICE = 7200,  // no time zone is set
};

// Controls of IDD_CONFIGURE (the library's id for the program's dialog).
enum {
    IDC_PASSWORD_PROTECTED = 108,
    IDC_SET_PASSWORD = 109,
    IDC_PASSWORD_NOTE = 112,  // what protection means on this display
    IDC_LATITUDE_DEG = 1000,
    IDC_LATITUDE_MIN = 1001,
    IDC_LATITUDE_SEC = 1002,
    IDC_LONGITUDE_DEG = 1003,
    IDC_LONGITUDE_MIN = 1004,
    IDC_NORTH = 1005,
    IDC_SOUTH = 1006,
    IDC_LONGITUDE_SEC = 1007,
    IDC_EAST = 1008,
    IDC_WEST = 1009,
    IDC_DETAILED = 1010,
    IDC_RELATED = 1011,
    IDC_FIND_PLACE = 1012,  // "Find Place...": IDD_FIND_PLACE
    IDC_PLACE_NAME = 1013,  // the place's name, or where it came from
    IDC_PLACE_ZONE = 1014,  // its time zone in words, or why it is the default
};

// The configuration dialog's help command (the library's F1 hook sends its
// own message instead; no control has this id).
enum {
    ID_HELP = 110,
};

// Controls of IDD_DETAILED.
enum {
    IDC_SHOW_STAR_NAMES = 1001,
    IDC_STAR_NAME_MAG = 1002,
    IDC_SHOW_CODES = 1003,
    IDC_CODES_MAG = 1004,
    IDC_CONSTELLATIONS_GROUP = 5402,
    IDC_OUTLINES = 5403,
    IDC_BOUNDARIES = 5404,
    IDC_NAMES = 5405,
    IDC_STARS_GROUP = 5406,
    IDC_ALIGN = 5407,
    IDC_DEEPSKY_GROUP = 5408,
    IDC_STAR_NAMES_GROUP = 5409,
    IDC_DEEPSKY = 5410,
    IDC_STAR_NAME_MAG_LABEL = 5412,
    IDC_CODES_GROUP = 5414,
    IDC_CODES_MAG_LABEL = 5416,
    IDC_DEEPSKY_MAG_LABEL = 5418,
    IDC_DEEPSKY_MAG = 5419,
    IDC_COORDINATES = 5420,
    IDC_SOLAR_SYSTEM = 5421,
    IDC_STAR_LIMIT_LABEL = 5422,
    IDC_STAR_LIMIT = 5423,
    IDC_TIMING = 5424,
    IDC_LEGIBLE_LABELS = 5425,
};

// Controls of IDD_FIND_PLACE.
enum {
    IDC_FIND_LABEL = 5501,    // what to type
    IDC_FIND_NAME = 5502,     // the name typed
    IDC_FIND_MATCHES = 5503,  // the places it names
    IDC_FIND_STATUS = 5504,   // how many there are, or why none
};

// Controls of IDD_TIME_ZONE_NOTICE: its texts, top to bottom.
enum {
    IDC_ZONE_MISSING = 7201,     // no time zone is set, the Pacific is assumed
    IDC_ZONE_HOW_TO_SET = 7202,  // set it in the environment, for example:
    IDC_ZONE_EXAMPLE = 7203,     // TZ=America/Los_Angeles
    IDC_ZONE_FORMS = 7204,       // TZ is one of:
    IDC_ZONE_AREA_FORM = 7205,   // Area/City
    IDC_ZONE_AREA_TEXT = 7206,   // ... what that is
    IDC_ZONE_RULE_FORM = 7207,   // tzn[+|-]hh[dzn]
    IDC_ZONE_RULE_TEXT = 7208,   // ... what that is
    IDC_ZONE_UNSET_FORM = 7209,  // unset
    IDC_ZONE_UNSET_TEXT = 7210,  // ... what that is
    IDC_ZONE_EXAMPLES = 7211,    // the North American zones
};

#endif
