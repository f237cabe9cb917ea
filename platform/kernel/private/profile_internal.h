// What the profile calls keep to themselves: the checks and readings of
// values, and the locale's [intl] values (profile_intl.cpp).
#ifndef ZENARA_PLATFORM_PROFILE_INTERNAL_H
#define ZENARA_PLATFORM_PROFILE_INTERNAL_H

#include <string>
#include <string_view>
#include <vector>

#include "profile_document.h"
#include "wintypes.h"

// Whether section, key and value can be written without changing the
// shape of the file (no line breaks, no '=' in a key, and so on).
bool ProfileWritable(const char *section, const char *key, const char *value);

// The leading decimal digits of a value as an unsigned 16-bit number, or
// default_value when the value does not start with a digit. A minus sign
// right before the digits gives the 16-bit form of the negative number
// ("-33" is 65503), the form the settings store uses for signed values.
unsigned ProfileValueToInt(std::string_view value, unsigned default_value);
// Whether ProfileValueToInt reads a number from the value (else it gives
// the default).
bool ProfileValueIsNumber(std::string_view value);

// The [intl] values a locale's time formats stand for, where they tell.
struct LocaleIntl {
    bool has_date_order;  // iDate: 0 month-day-year, 1 day-month-year, 2 year-month-day
    int date_order;
    bool has_date_separator;  // sDate
    char date_separator;
    bool has_clock;  // iTime: 1 for the 24-hour clock
    int clock_24h;
    bool has_time_separator;  // sTime
    char time_separator;
    std::string morning;  // s1159 and s2359 (Windows-1252); empty: not told
    std::string afternoon;
};
// From the locale's D_FMT, T_FMT and T_FMT_AMPM (strftime formats), its
// AM_STR and PM_STR, and whether its texts are UTF-8 (else only ASCII
// texts are taken).
LocaleIntl IntlFromLocaleFormats(std::string_view date_format, std::string_view time_format,
                                 std::string_view ampm_format, std::string_view am,
                                 std::string_view pm, bool utf8);
// A text of a locale (AM_STR, PM_STR) in code set codeset (the locale's
// CODESET), in Windows-1252; empty when it has no Windows-1252 form or
// holds a control character. With a code set iconv does not know, only
// ASCII texts are taken.
std::string LocaleTextToWindows1252(const char *codeset, std::string_view text);
// The value the user's LC_TIME locale gives to key of [intl] ("iDate",
// "iTime", "sDate", "sTime", "s1159", "s2359"); false in the C locale, for
// other keys, and where the locale does not tell.
bool LocaleIntlValue(const char *key, std::string *value);

// Files larger than this are not read (their keys give the defaults) and
// not rewritten: settings are a few hundred bytes.
constexpr size_t kProfileMaxBytes = 1024u * 1024u;

#endif
