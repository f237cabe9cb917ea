// The shared records of the saver: SaverState (the drawing state of the
// saver window, renderer, body placement and captions), SaverSettings (the
// in-memory copy of the profile section) and IntlSettings (the date and
// time conventions), with the two helpers that the renderer and the shell
// both use. One instance of each record, owned by the module named on it;
// the instances are defined in saver/zenara.cpp so that render and shell
// link without each other.
#ifndef ZENARA_SAVER_ZENARA_H
#define ZENARA_SAVER_ZENARA_H

#include <cstdint>
#include <ctime>

#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "zenamath.h"

// The star dots, brightest first, and the kinds of deep-sky object (the
// type codes of the deep-sky database), each with its icon.
constexpr int kStarDotCount = 9;
constexpr int kDeepskyTypeCount = 10;

// The ten bodies of the planet table, in body order (Sun .. Pluto).
typedef PlanetRecord PlanetTable[BODY_COUNT];

// Drawing state, owned by the saver window (saver/shell/saver_window.cpp).
struct SaverState {
    double julian_date;                     // Julian date (UT) of the map being drawn
    double latitude;                        // observer, degrees, north positive
    double longitude;                       // observer, degrees, west positive
    int16_t hemisphere;                     // +1 north at the top, -1 south at the top
    COLORREF outline_colour;                // horizon circle, ticks, letters, captions
    RECT circle_rect;                       // horizon circle's square in the bitmap
    HDC caption_dc;                         // window paint context during a drawing
    RECT caption_rect;                      // map square on screen (window coordinates)
    int64_t caption_time;                   // calendar second of the captions last drawn
    bool captions_split;                    // small square: UT caption on the bottom line
    double map_scale;                       // the fine map's scale (fine_map.h), 1 or more
    bool render_aborted;                    // input was waiting: the map is not shown
    HRSRC star_catalogue_info;              // the found star catalogue resource
    HGLOBAL star_catalogue;                 // the loaded star catalogue resource
    PlanetTable planet_table;               // filled at each drawing
    HICON moon_icon;                        // phase icon, or nullptr
    HICON body_icons[BODY_COUNT];           // icons IDI_SUN to IDI_PLUTO
    HICON star_icons[kStarDotCount];        // icons IDI_STAR0 to IDI_STAR8
    HICON object_icons[kDeepskyTypeCount];  // icons IDI_ELLIPTICAL to IDI_IRREGULAR_GALAXY
    int16_t icon_users;                     // users of the three icon sets
};
extern SaverState g_saver;

// Settings, owned by the settings store (saver/shell/settings.cpp). Each
// field is named after its key of the profile section.
struct SaverSettings {
    int16_t PWProtected;
    int16_t LatitudeDeg;
    int16_t LatitudeMin;
    int16_t LatitudeSec;
    int16_t LongitudeDeg;
    int16_t LongitudeMin;
    int16_t LongitudeSec;
    double StarLimitMag;
    int16_t StarNames;
    double StarNameMag;
    int16_t StarBflam;
    double StarBflamMag;
    int16_t Deepsky;
    double DeepskyMag;
    int16_t SolarSystemObj;
    int16_t ConstOutlines;
    int16_t ConstBounds;
    int16_t ConstNames;
    int16_t ConstNameAlign;
    int16_t Coordinates;
    int16_t Timing;
    int16_t LegibleLabels;  // ours: labels that never overprint (render/labels.h)
};
extern SaverSettings g_settings;

// Date and time conventions, owned by the captions (saver/render/captions.cpp).
struct IntlSettings {
    int16_t date_order;  // 0 M-D-Y, 1 D-M-Y, 2 Y-M-D
    int16_t clock_24h;   // 1: 24-hour clock
    char date_separator[2];
    char time_separator[2];
    char morning[5];
    char afternoon[5];
    char time24_format[40];
    char time12_format[40];
    char date_format[40];
    char ut_label[40];
    char weekdays[7][16];  // the locale's, a wide character taking five bytes
};
extern IntlSettings g_intl;

// Texts of the settings store and of the screen-saver library's password
// dialogs and help (string table 1000-1009), loaded by LoadSaverStrings.
struct SaverStrings {
    char password_key[22];       // 1000 key name "PWProtected"
    char profile_file[13];       // 1001 "control.ini"
    char section[40];            // 1007 "Screen Saver.Zenara"
    char screen_saver[256];      // 1002
    char password[256];          // 1003
    char passwords_differ[256];  // 1004
    char change_password[256];   // 1005
    char wrong_password[256];    // 1006
    char help_file[80];          // 1009
    char no_help_memory[256];    // 1008
};
extern SaverStrings g_saver_strings;

// ---- Shared helpers (saver/zenara.cpp) ------------------------------------
// String-table text in the next of ten 80-byte buffers.
const char *LoadText(UINT id);
// Local and UT broken-down times of a calendar time, as the captions and the
// map use them (the proleptic Gregorian calendar of the C library).
void BreakDownTime(int64_t now, struct tm *local, struct tm *ut);
// The Julian date (UT) of a UT broken-down time from BreakDownTime, through
// JTIME: before the Gregorian reform (1582-10-15) JTIME reads dates of the
// Julian calendar, so such a moment is handed over in that calendar.
double MapJulianDate(const struct tm *ut);
// Whether a printf format hands its conversions exactly the arguments
// listed, one letter each: 'd' an int, 'l' a long, 's' a text; so that a
// text from the string table can never make the formatting read what it
// was not given.
bool FormatTakes(const char *format, const char *arguments);
// Loads string-table text id into buffer (size bytes); the program's own
// fallback replaces a text that is missing, cut short by the buffer or
// takes other arguments than listed (FormatTakes).
void LoadFormat(UINT id, char *buffer, int size, const char *arguments, const char *fallback);
// The same check for a sscanf format: 'd' an int, 'u' an unsigned, 's' a text
// buffer of text_room bytes. A %s must carry a width below text_room,
// unless the input is shorter than text_room anyway (input_room, its
// buffer's size, at most text_room); nothing else is taken (no %c, %[,
// %n, %*, no length letters), so a changed format can never write past
// what it is given.
bool ScanFormatTakes(const char *format, const char *arguments, size_t text_room,
                     size_t input_room);

#endif
