// The command line of the screen-saver library: the old saver forms (/s,
// /c and their kin) first, then the long options through glibc's
// getopt_long_only, every value checked, into one CommandLine record.
#include "command_line.h"

#include "kernel.h"
#include "translation.h"
#include "user_internal.h"
#include "windows1252.h"

#include <getopt.h>
#include <strings.h>
#include <wchar.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Option codes returned by getopt_long_only. The program's options follow
// kProgramOption, two codes each (the second is the no- form of a switch).
enum : int {
    // The codes start above every character value, so they cannot collide with the '?' and ':'
    // that getopt itself returns. The test of optopt against kRootOption in ParseCommandLine
    // relies on this too.
    kRootOption = 256,
    kWindowIdOption,
    kRenderOption,
    kSizeOption,
    kAtOption,
    kScaleOption,
    kPositionOption,
    kHelpOption,
    kVersionOption,
    kAddOption,
    kRemoveOption,
    kWallpaperOption,
    kOnceOption,
    kPaperOption,
    kAllOption,
    // Option i of the program gets 512 + 2 * i, and the no- form of a switch the odd code after
    // it. The 512 codes up to kCommandOption leave room for 256 options; more would be taken for
    // commands.
    kProgramOption = 512,
    kCommandOption = 1024,  // the program's commands, one code each
};

// One row becomes one getopt option in LongOptions, with a null flag pointer so that getopt
// returns the code instead of storing it.
struct FixedOption {
    const char *name;
    int has_arg;
    int code;
};
// The rows may stand in any order, since getopt matches by name. A new row also needs a case in
// ParseCommandLine's switch: a code without one falls into the default branch and is read as an
// option of the program.
const FixedOption kFixedOptions[] = {
    {"root", no_argument, kRootOption},
    {"window-id", required_argument, kWindowIdOption},
    {"render", required_argument, kRenderOption},
    {"size", required_argument, kSizeOption},
    {"at", required_argument, kAtOption},
    {"help", no_argument, kHelpOption},
    {"version", no_argument, kVersionOption},
    {"scale", required_argument, kScaleOption},
    {"position", required_argument, kPositionOption},
    {"add-to-xscreensaver", no_argument, kAddOption},
    {"remove-from-xscreensaver", no_argument, kRemoveOption},
    {"wallpaper", no_argument, kWallpaperOption},
    {"once", no_argument, kOnceOption},
    {"paper", no_argument, kPaperOption},
    {"all", no_argument, kAllOption},
};

// The refusal text for --size and the usage text state their limits in words, so a change here
// must be made in the messages as well.
constexpr int kMaxSide = 16384;                      // pixels, each side of --size
constexpr unsigned long kMaxWindowId = 0xFFFFFFFFu;  // X ids are 32 bits
constexpr double kMaxLatitude = 90.0;                // degrees
constexpr double kMaxLongitude = 180.0;              // degrees

// "/s", "-s" or "s" for letter 's', in any case.
bool IsSaverForm(const char *arg, char letter) {
    const char lower[2] = {letter, '\0'};
    const char slash[3] = {'/', letter, '\0'};
    const char dash[3] = {'-', letter, '\0'};
    return strcasecmp(arg, lower) == 0 || strcasecmp(arg, slash) == 0 || strcasecmp(arg, dash) == 0;
}

// A decimal number, all of text, finite: "5.5", "-33.9", "1e1".
bool ParseNumber(const char *text, double *value) {
    // An empty text is refused here because the character check below would let it through.
    if (text == nullptr || text[0] == '\0') return false;
    // strtod alone would also take leading blanks, "inf", "nan" and hexadecimal such as "0x10";
    // none of these gets past this set of characters.
    for (const char *p = text; *p != '\0'; ++p)
        if (std::strchr("0123456789+-.eE", *p) == nullptr) return false;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number look bad.
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text, &end);
    // "1e999" fails through errno, "+" because nothing was read (end == text), and "5-3" because
    // reading stops at the second sign. *value is written only after all of these tests.
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// A number that may have a decimal comma instead of the point, as a
// settings program in a comma locale writes a slider's value ("4,5").
bool ParseMagnitudeLike(const char *text, double *value) {
    // A std::string must not be built from a null pointer, so this test comes before the copy.
    if (text == nullptr) return false;
    std::string copy = text;
    // Only a lone comma with no point beside it counts as a decimal comma: "4,5" becomes 4.5,
    // while "1,234.5" and "1,2,3" keep their commas and are refused by ParseNumber. A lone comma
    // is never a thousands mark, so "1,234" reads as 1.234.
    const size_t comma = copy.find(',');
    if (comma != std::string::npos && copy.find(',', comma + 1) == std::string::npos &&
        copy.find('.') == std::string::npos)
        copy[comma] = '.';
    return ParseNumber(copy.c_str(), value);
}

// How a place value reads as LAT,LON.
enum PlaceNumbers { PLACE_NOT_NUMBERS, PLACE_OUT_OF_RANGE, PLACE_NUMBERS };

// Takes spaces and tabs off both ends. ParseCommandLine also uses it to tell a blank place value
// from a wrong one.
std::string WithoutBlanks(std::string text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // For " 151.21" the first kept character is at 1 and the last at 6, which gives a length of 6.
    // The last one is sure to exist, as the text has at least one character that is not blank.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "LAT,LON", decimal degrees, north and east positive, blanks allowed
// around each number ("-33.87, 151.21").
PlaceNumbers ParsePlace(const char *text, double *latitude, double *longitude) {
    // The split is at the first comma. With a second comma the rest, such as "87,151", is no
    // number and the whole is PLACE_NOT_NUMBERS, so a comma cannot serve as the decimal mark here.
    const char *comma = text != nullptr ? std::strchr(text, ',') : nullptr;
    if (comma == nullptr) return PLACE_NOT_NUMBERS;
    const std::string first = WithoutBlanks(std::string(text, static_cast<size_t>(comma - text)));
    const std::string second = WithoutBlanks(comma + 1);
    double lat, lon;
    // A place name ends here, or above if it has no comma. The caller may then look it up by name,
    // which it does not do for numbers out of range.
    if (!ParseNumber(first.c_str(), &lat) || !ParseNumber(second.c_str(), &lon))
        return PLACE_NOT_NUMBERS;
    // The limits themselves are allowed: 90 and -180 pass. The outputs stay untouched unless both
    // numbers are good.
    if (std::fabs(lat) > kMaxLatitude || std::fabs(lon) > kMaxLongitude) return PLACE_OUT_OF_RANGE;
    *latitude = lat;
    *longitude = lon;
    return PLACE_NUMBERS;
}

// The option as the user wrote it, without a "=value".
std::string OptionText(const char *arg) {
    // "--size=800x600" gives "--size", so a message names the option without repeating its value.
    const char *equals = std::strchr(arg, '=');
    return equals != nullptr ? std::string(arg, static_cast<size_t>(equals - arg)) : arg;
}

// A message that quotes texts of the command line, each as ShownText
// shows it (no control characters, a long one cut).
std::string Format(const char *format, const std::string &a, const std::string &b = "") {
    // A result longer than the buffer is cut, not overrun. Both texts are passed every time; a
    // format with a single %s ignores the second.
    char text[1024];
    std::snprintf(text, sizeof text, format, ShownText(a).c_str(), ShownText(b).c_str());
    return text;
}

// Serves both the refusal of a number and its line in --help, so the two state the same range. %g
// drops needless zeros: 0.5 and 9 give "0.5 to 9".
std::string NumberRange(const ScreenSaverOption &o) {
    char text[64];
    std::snprintf(text, sizeof text, _("%g to %g"), o.low, o.high);
    return text;
}

// Builds the table getopt reads: the fixed options, the program's options, then its commands. The
// entries for no- forms point into *names, so the caller must keep that vector alive and unchanged
// as long as the table is in use.
std::vector<option> LongOptions(const ScreenSaverHooks *hooks, std::vector<std::string> *names) {
    std::vector<option> options;
    for (const FixedOption &f : kFixedOptions)
        options.push_back(option{f.name, f.has_arg, nullptr, f.code});
    // Missing hooks or a missing option list simply mean no program options.
    const int count = hooks != nullptr && hooks->options != nullptr ? hooks->option_count : 0;
    // The names must stay put while getopt reads them.
    names->reserve(static_cast<size_t>(2 * count));
    for (int i = 0; i < count; ++i) {
        const ScreenSaverOption &o = hooks->options[i];
        // With i = 3 the code is 518, and 519 for the no- form. ParseCommandLine undoes this with
        // a division by two and the remainder.
        const int code = kProgramOption + 2 * i;
        if (o.kind == OPTION_SWITCH) {
            options.push_back(option{o.name, no_argument, nullptr, code});
            names->push_back(std::string("no-") + o.name);
            // The pointer is taken from the string already stored in names. If the vector grew and
            // moved its strings, it would dangle, which the reserve above prevents.
            options.push_back(option{names->back().c_str(), no_argument, nullptr, code + 1});
        } else {
            options.push_back(option{o.name, required_argument, nullptr, code});
        }
    }
    const int commands = hooks != nullptr && hooks->commands != nullptr ? hooks->command_count : 0;
    for (int i = 0; i < commands; ++i)
        options.push_back(
            option{hooks->commands[i].name, required_argument, nullptr, kCommandOption + i});
    // getopt finds the end of the table by this all-zero entry.
    options.push_back(option{nullptr, 0, nullptr, 0});
    return options;
}

// One of the program's options: its value into c->options, or the reason
// it is refused into *refused; a place given by name is looked up through
// the hooks, which name the place found in c->notes.
void TakeProgramOption(const ScreenSaverHooks *hooks, int index, bool negated, const char *value,
                       CommandLine *c, std::vector<std::string> *refused) {
    // The index comes from a code that LongOptions handed out, so hooks and its option list are
    // not null here.
    const ScreenSaverOption &o = hooks->options[index];
    // A switch or a number uses the first value alone and leaves the second at 0; a place fills
    // both, latitude first.
    CommandOption taken{index, 0.0, 0.0};
    switch (o.kind) {
    case OPTION_SWITCH: taken.first = negated ? 0.0 : 1.0; break;
    case OPTION_NUMBER:
        // Both ends of the range are allowed. Each refusal returns before the push_back at the
        // end, so c->options holds accepted values only.
        if (!ParseMagnitudeLike(value, &taken.first) || taken.first < o.low ||
            taken.first > o.high) {
            refused->push_back(Format(_("bad --%s '%s': expected a number from "), o.name, value) +
                               NumberRange(o));
            return;
        }
        break;
    case OPTION_PLACE: {
        // N_ only marks the text for translation; the translation itself is fetched by
        // _(kPlaceForm) where a message is built.
        constexpr const char *kPlaceForm =
            N_("LAT,LON in decimal degrees, north and east positive (like 51.48,-0.01)");
        const PlaceNumbers numbers = ParsePlace(value, &taken.first, &taken.second);
        if (numbers == PLACE_NUMBERS) break;
        char note[512] = "";
        // Numbers out of range skip the lookup: "95,10" is a wrong position, not a name to search
        // for.
        if (numbers == PLACE_NOT_NUMBERS && hooks->find_place != nullptr) {
            // The looked-up position must pass the same limits as a typed one. On success the note
            // goes to c->notes; on failure it becomes the reason within the refusal.
            if (hooks->find_place(value, &taken.first, &taken.second, note, sizeof note) &&
                std::fabs(taken.first) <= kMaxLatitude &&
                std::fabs(taken.second) <= kMaxLongitude) {
                c->notes.push_back(ShownText(note, sizeof note));
                break;
            }
            refused->push_back(Format(_("bad --%s '%s': "), o.name, value) +
                               ShownText(note, sizeof note) + _("; or give ") + _(kPlaceForm));
            return;
        }
        // Reached by numbers out of range, and by any text that is not numbers when the program
        // has no lookup.
        refused->push_back(Format(_("bad --%s '%s': expected "), o.name, value) + _(kPlaceForm));
        return;
    }
    }
    // Values are appended in command-line order, and an option given twice leaves two entries.
    c->options.push_back(taken);
}

}  // namespace

// Reads digits, an x in either case, and digits, with nothing before, between or after. On failure
// *width and *height keep what they had.
bool ParseRenderSize(const char *text, int *width, int *height) {
    if (text == nullptr) return false;
    int sides[2] = {0, 0};
    const char *p = text;
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            if (*p != 'x' && *p != 'X') return false;
            ++p;
        }
        // At least one digit must stand here, which rules out signs, blanks and a missing side.
        // The cast is needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        long value = 0;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
            value = value * 10 + (*p - '0');
            // Testing after each digit keeps the value at no more than 163849 (16384 * 10 + 9),
            // however many digits follow.
            if (value > kMaxSide) return false;  // before it can overflow
        }
        // Catches a side of zero, as in "0x600".
        if (value < 1) return false;
        sides[i] = static_cast<int>(value);
    }
    if (*p != '\0') return false;
    *width = sides[0];
    *height = sides[1];
    return true;
}

namespace {

// The paper sizes: millimetres across and down, upright.
struct PaperSize {
    const char *name;
    double width_mm, height_mm;
};
constexpr PaperSize kPaperSizes[] = {
    {"A4", 210.0, 297.0},
    {"letter", 215.9, 279.4},
};
// The part that may follow a paper name, hyphen included. kPaperSizeNames lists the same
// combinations for messages, so a new paper must be added there too.
constexpr const char *kLandscape = "-landscape";
constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// The picture's resolution on paper. With 72 points an inch, one pixel is 72 / 150 = 0.48 points.
constexpr double kPaperPixelsPerInch = 150.0;
constexpr double kPaperMarginMm = 10.0;

}  // namespace

const char *const kPaperSizeNames = "A4, A4-landscape, letter, letter-landscape";

// Gives the picture's size in pixels and its place on the page in points. A4 upright: (210 - 20)
// mm at 150 / 25.4 pixels a millimetre is 1122 pixels across, and (297 - 20) mm is 1636 down, on a
// page of about 595.3 by 841.9 points.
bool ParsePaperSize(const char *text, int *width, int *height, PicturePage *page) {
    if (text == nullptr) return false;
    for (const PaperSize &p : kPaperSizes) {
        const size_t n = std::strlen(p.name);
        // Only the start is compared here, in any case; what follows the name is judged below.
        // "A4x" passes this test and is dropped by the next one.
        if (strncasecmp(text, p.name, n) != 0) continue;
        const char *rest = text + n;
        const bool landscape = strcasecmp(rest, kLandscape) == 0;
        if (!landscape && rest[0] != '\0') continue;
        // Landscape swaps the two measures before anything is computed, so the margins and the
        // centring need no case of their own.
        const double across = landscape ? p.height_mm : p.width_mm;
        const double down = landscape ? p.width_mm : p.height_mm;
        const double pixels_per_mm = kPaperPixelsPerInch / kMillimetresPerInch;
        *width = static_cast<int>(std::lround((across - 2.0 * kPaperMarginMm) * pixels_per_mm));
        *height = static_cast<int>(std::lround((down - 2.0 * kPaperMarginMm) * pixels_per_mm));
        const double points_per_mm = kPointsPerInch / kMillimetresPerInch;
        page->width = across * points_per_mm;
        page->height = down * points_per_mm;
        page->points_per_pixel = kPointsPerInch / kPaperPixelsPerInch;
        // The picture in the middle of the page (its whole pixels leave a
        // little more or less than the margin).
        page->left = (page->width - *width * page->points_per_pixel) / 2.0;
        // For upright A4 the top is (841.9 - 1636 * 0.48) / 2, about 28.3 points, close to the 10
        // mm margin. The left edge is worked out the same way.
        page->top = (page->height - *height * page->points_per_pixel) / 2.0;
        return true;
    }
    return false;
}

bool ParseRenderScale(const char *text, int *scale) {
    // Exactly one digit is taken, from 1 to kMaxScreenScale, so "0", "02" and "10" are refused.
    // This form works only while that maximum is at most 9. The second character is read only once
    // the first is known not to be the end.
    if (text == nullptr || text[0] < '1' || text[0] > '0' + kMaxScreenScale || text[1] != '\0')
        return false;
    *scale = text[0] - '0';
    return true;
}

// Takes both spellings of the middle position, in any case, and leaves *placement alone on other
// text.
bool ParseRenderPosition(const char *text, ScreenSaverPlacement *placement) {
    if (text == nullptr) return false;
    if (strcasecmp(text, "centre") == 0 || strcasecmp(text, "center") == 0) {
        *placement = PLACEMENT_CENTRED;
        return true;
    }
    if (strcasecmp(text, "random") == 0) {
        *placement = PLACEMENT_RANDOM;
        return true;
    }
    return false;
}

bool ParseRenderMoment(const char *text, int64_t *unix_seconds) {
    int y, mo, d, h, mi, s, used = 0;
    // The length is fixed at 20 characters, so every field has a known position for the digit
    // check below.
    if (text == nullptr || std::strlen(text) != 20) return false;
    // %n is not counted among the six conversions. Without the final Z, sscanf would still return
    // 6 but leave used at 0, which is why used is tested as well.
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
        used != 20)
        return false;
    // %d also accepts leading blanks and signs, so " 206" or "+206" could pass as a year. This
    // demands a digit at each place of the pattern that should have one.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    // The month must be checked before it indexes kDays. The digit check has already ruled out
    // negative values. A leap second (60) is refused.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return false;
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // kDays gives February 29 days, and the second test takes the 29th away in common years:
    // 2000-02-29 is accepted, 1900-02-29 is not.
    if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
    // timegm reads these fields as UT whatever the local time zone. Its result is not tested for
    // -1, since that is also the proper value of 1969-12-31T23:59:59Z.
    struct tm t = {};
    // tm counts years from 1900 and months from 0, so year 1 is stored as -1899.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // Years 1 to 9999 of the proleptic Gregorian calendar (ISO 8601);
    // calendar times are 64-bit, so every one of them has its value.
    *unix_seconds = static_cast<int64_t>(timegm(&t));
    return true;
}

bool ParseWindowId(const char *text, unsigned long *id) {
    if (text == nullptr) return false;
    // Only the 0x prefix changes the base. A leading zero alone does not mean octal: "010" is ten.
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *p = hex ? text + 2 : text;
    // Refuses an empty text and also a bare "0x".
    if (*p == '\0') return false;
    unsigned long value = 0;
    for (; *p != '\0'; ++p) {
        int digit;
        // Digits are taken first, so the letter branch sees only a to f, and only in hexadecimal.
        // "0x1f" goes 1, then 1 * 16 + 15 = 31.
        if (std::isdigit(static_cast<unsigned char>(*p)))
            digit = *p - '0';
        else if (hex && std::isxdigit(static_cast<unsigned char>(*p)))
            digit = std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        if (value > kMaxWindowId) return false;  // before it can overflow
    }
    if (value == 0) return false;  // no window has id 0
    *id = value;
    return true;
}

// Works in three steps: getopt fills the record and the flags, combinations that clash are turned
// into c.error, and the rest is given one mode. Failure is reported as COMMAND_ERROR with its text
// in c.error. getopt keeps its state in globals, so two calls must not overlap.
CommandLine ParseCommandLine(int argc, char **argv, const ScreenSaverHooks *hooks,
                             const char *window_variable) {
    CommandLine c;
    const std::string command = hooks != nullptr && hooks->command != nullptr ? hooks->command : "";
    const char *first = argc > 1 ? argv[1] : "";
    // The saver takes the one-run options after its word: they are read
    // as if "/s" were the program's name.
    const bool saver = IsSaverForm(first, 's');
    // For "prog /s --place 1,2" argv[0] becomes "/s" and getopt starts at --place.
    if (saver) {
        --argc;
        ++argv;
    } else if (IsSaverForm(first, 'c')) {
        // The configuration form returns at once, so whatever follows it is neither read nor
        // checked.
        c.mode = COMMAND_CONFIGURE;
        return c;
    }

    // Declared here so that it lives as long as the options table, which points into its strings.
    std::vector<std::string> names;
    const std::vector<option> options = LongOptions(hooks, &names);
    bool display = false, render = false, help = false, version = false, size_given = false;
    bool scale_given = false, position_given = false, add = false, remove = false, all = false;
    bool wallpaper = false, paper = false;
    int commands_given = 0;     // the program's commands (one at most)
    bool others_given = false;  // drawing options
    bool stray = false;         // a word that is no option: configure
    std::string stray_text;
    std::vector<std::string> refused;  // bad values of the program's options
    std::vector<size_t> unsaid;        // of them, empty places: no warning
    optind = 0;                        // glibc: start afresh
    opterr = 0;
    // The first error ends the reading, so it is the one reported. Values in refused do not stop
    // the loop, because the display mode can go on without them.
    while (c.error.empty()) {
        const int at = optind == 0 ? 1 : optind;  // no reordering ("+"): the option is argv[at]
        // "+" stops at the first word that is no option. The ":" makes getopt return ':' for a
        // missing value, which can then be told from the '?' of an unknown option.
        const int code = getopt_long_only(argc, argv, "+:", options.data(), nullptr);
        if (code == -1) break;
        // The text is cut out of argv for the messages, since getopt reports a code and not what
        // the user typed.
        const std::string text = at < argc ? OptionText(argv[at]) : "";
        const char *value = optarg != nullptr ? optarg : "";
        switch (code) {
        case '?':
            // getopt returns '?' both for an unknown option and for a value given to one that
            // takes none, as in "--root=1". In the second case glibc puts the option's code into
            // optopt; for an unknown long option it is 0.
            if (optopt >= kRootOption) {
                c.error = Format(_("%s takes no value (%s --help)"), text, command);
                break;
            }
            // Any dashes: an option this program does not know (xscreensaver
            // users type -fps or -delay 5) is never taken for a word.
            c.error = Format(_("unknown option '%s'"), text);
            c.error_usage = true;
            break;
        case ':':
            // A missing value of a program option is kept as a refusal and not an error, so that
            // the display mode can turn it into a warning.
            if (optopt >= kProgramOption)
                refused.push_back(Format(_("%s needs a value (%s --help)"), text, command));
            else
                c.error = Format(_("%s needs a value (%s --help)"), text, command);
            break;
        case kRootOption: display = true; break;
        case kWindowIdOption:
            // --window-id switches on the same flag as --root, so giving both counts as one mode.
            display = true;
            if (!ParseWindowId(value, &c.window_id))
                c.error = Format(_("bad window id '%s': expected a number like 0x3a00007"), value);
            c.window_given = true;
            break;
        case kRenderOption:
            render = true;
            c.render_path = value;
            // A leading dash means that getopt took the next option for the file name, as in
            // "--render --size 800x600".
            if (value[0] == '\0' || value[0] == '-')
                c.error = Format(_("--render needs a file name (%s --render FILE.png)"), command);
            break;
        case kSizeOption:
            size_given = true;
            // Paper names are tried first; none begins with a digit, so no text fits both forms.
            // When --size is repeated the last one counts, and paper_size follows it.
            c.paper_size = ParsePaperSize(value, &c.width, &c.height, &c.page);
            if (!c.paper_size && !ParseRenderSize(value, &c.width, &c.height))
                c.error = Format(
                    _("bad --size '%s': expected WxH, 1 to 16384 pixels each, or a paper size "
                      "(%s)"),
                    value, kPaperSizeNames);
            break;
        case kPaperOption: paper = true; break;
        case kAtOption:
            c.moment_given = true;
            if (!ParseRenderMoment(value, &c.moment))
                c.error =
                    Format(_("bad --at '%s': expected a UT moment from 0001-01-01T00:00:00Z to "
                             "9999-12-31T23:59:59Z, like 2026-12-22T21:30:00Z"),
                           value);
            break;
        case kScaleOption:
            scale_given = true;
            if (!ParseRenderScale(value, &c.scale))
                c.error = Format(_("bad --scale '%s': expected 1, 2, 3 or 4"), value);
            break;
        case kPositionOption:
            position_given = true;
            if (!ParseRenderPosition(value, &c.placement))
                c.error = Format(_("bad --position '%s': expected centre or random"), value);
            break;
        case kHelpOption: help = true; break;
        case kVersionOption: version = true; break;
        case kAddOption: add = true; break;
        case kRemoveOption: remove = true; break;
        case kWallpaperOption: wallpaper = true; break;
        case kOnceOption: c.once = true; break;
        case kAllOption: all = true; break;
        default: {
            if (code >= kCommandOption) {
                // The first command adds 1 and a further one adds 2, so the count passes 1 as soon
                // as a command is repeated or joined by another.
                commands_given += c.command >= 0 ? 2 : 1;
                c.command = code - kCommandOption;
                c.command_value = value;
                break;
            }
            others_given = true;
            // Undoes the numbering of LongOptions: code 519 gives 7 / 2 = 3, and the odd remainder
            // marks the no- form.
            const int index = (code - kProgramOption) / 2;
            // If the call adds a refusal, this old size is also the index of the new entry. unsaid
            // stores that index, and the warnings loop looks it up again.
            const size_t before = refused.size();
            TakeProgramOption(hooks, index, (code - kProgramOption) % 2 == 1, value, &c, &refused);
            // A text field left empty in xscreensaver's settings page: in
            // the display mode no value at all, said nothing of.
            if (refused.size() > before && hooks->options[index].kind == OPTION_PLACE &&
                WithoutBlanks(value).empty())
                unsaid.push_back(before);
            else if (refused.size() > before)
                c.left_out.push_back(CommandLine::LeftOut{index, value, c.options.size()});
            break;
        }
        }
    }
    // Reading stopped at this word, so options after it were never seen: "foo --render a.png"
    // opens the configuration dialog.
    if (c.error.empty() && optind < argc) {
        stray = true;
        if (stray_text.empty()) stray_text = argv[optind];
    }

    // Help, version and the program's commands are not counted as modes; they have their own
    // places in the order below.
    const int modes = (saver ? 1 : 0) + (display ? 1 : 0) + (render ? 1 : 0) + (add ? 1 : 0) +
                      (remove ? 1 : 0) + (wallpaper ? 1 : 0);
    if (c.error.empty() && stray && modes > 0)
        c.error = Format(_("unexpected argument '%s' (%s --help)"), stray_text, command);
    // A command is set only from the hooks' own list, so hooks->commands can be used in the
    // message without a further test.
    if (c.error.empty() && c.command >= 0 &&
        (commands_given > 1 || others_given || modes > 0 || help || version || stray ||
         size_given || c.moment_given || scale_given || position_given || paper || c.once))
        c.error = Format(_("--%s goes alone (%s)"), hooks->commands[c.command].name,
                         command + " --" + hooks->commands[c.command].name + " " +
                             hooks->commands[c.command].value_name);
    // Only the display mode leaves a bad value out instead of stopping.
    if (c.error.empty() && !refused.empty() && !(display && modes == 1 && !help && !version))
        c.error = refused.front();
    // The order of these branches decides which request wins. Help and version come before the
    // tests of combinations, so "--help --root --render a.png" prints the help. Branches that only
    // set c.error leave the mode to the last test of the function.
    if (!c.error.empty()) {
        c.mode = COMMAND_ERROR;
    } else if (c.command >= 0) {
        c.mode = COMMAND_PROGRAM;
    } else if (help) {
        c.mode = COMMAND_HELP;
    } else if (version) {
        c.mode = COMMAND_VERSION;
    } else if (stray) {
        c.mode = COMMAND_CONFIGURE;
    } else if (modes > 1) {
        c.error = saver ? _("/s goes with no other mode (--root, --window-id, --render, ...)")
                  : (add || remove)
                      ? _("--add-to-xscreensaver and --remove-from-xscreensaver go alone")
                  : wallpaper ? _("--wallpaper goes with no other mode (--root, --render, ...)")
                              : _("--render and --root or --window-id do not go together");
    } else if (all && !remove) {
        c.error = _("--all goes with --remove-from-xscreensaver");
    } else if ((size_given || c.moment_given || scale_given || position_given || paper) &&
               !render) {
        c.error = _("--size, --at, --scale, --position and --paper go with --render FILE.png");
    } else if (c.once && !wallpaper) {
        c.error = _("--once goes with --wallpaper");
    } else if (render && (c.width % c.scale != 0 || c.height % c.scale != 0)) {
        // A paper size must divide too: A4 is 1122 by 1636 pixels, which works with scale 2 but
        // not with 3 (1636 leaves 1) or 4 (1122 leaves 2).
        c.error = Format(_("--size %s does not divide by --scale %s: each side must be a "
                           "multiple of the scale"),
                         std::to_string(c.width) + "x" + std::to_string(c.height),
                         std::to_string(c.scale));
    } else if ((!c.options.empty() || !refused.empty()) && !display && !render && !saver &&
               !wallpaper) {
        // Standing before the add and remove branch, this also stops drawing options given along
        // with those two.
        c.error = _("drawing options go with /s, --root, --window-id, --render or --wallpaper");
    } else if (add || remove) {
        c.mode = add ? COMMAND_ADD_TO_XSCREENSAVER : COMMAND_REMOVE_FROM_XSCREENSAVER;
        c.remove_all = all;
    } else if (saver) {
        c.mode = COMMAND_SAVE;
    } else if (render) {
        c.mode = COMMAND_RENDER;
        c.format = PictureFormatOf(c.render_path.c_str());
        // A page of pixels: 96 of them an inch.
        if (!c.paper_size) c.page = PicturePage{c.width * 0.75, c.height * 0.75, 0.0, 0.0, 0.75};
        // Set last because the assignment above replaces the whole page. There a pixel is 72 / 96
        // = 0.75 points, so 1024 pixels make a page of 768 points.
        c.page.paper = paper;
    } else if (wallpaper) {
        c.mode = COMMAND_WALLPAPER;
    } else if (display) {
        c.mode = COMMAND_DISPLAY;
        // Each refused value becomes a warning, except the empty places whose index is in unsaid.
        for (size_t i = 0; i < refused.size(); ++i)
            if (std::find(unsaid.begin(), unsaid.end(), i) == unsaid.end())
                c.warnings.push_back(refused[i] + _("; the saved setting is used instead"));
        // The window xscreensaver made for us wins over anything else.
        if (window_variable != nullptr && window_variable[0] != '\0') {
            // The variable is looked at in the display mode alone and replaces an id given by
            // --window-id. A bad value is an error even if that option was good.
            if (!ParseWindowId(window_variable, &c.window_id))
                c.error =
                    Format(_("bad XSCREENSAVER_WINDOW '%s': expected a number like 0x3a00007"),
                           window_variable);
            c.window_given = true;
            c.window_from_environment = true;
        }
    } else {
        c.mode = COMMAND_CONFIGURE;
    }
    // Some branches above set a text without a mode, and the display branch can fail after setting
    // its own; this gives all of them the error mode.
    if (!c.error.empty()) c.mode = COMMAND_ERROR;
    return c;
}

namespace {

constexpr int kUsageWidth = 79;       // columns of a --help line
constexpr int kUsageLeftColumn = 28;  // the option and its value
// Two blanks, the 28 columns of the option and one more blank put the text in column 31, counting
// from 1. A change to the left column must be made here too.
constexpr int kUsageTextColumn = 31;  // where the description starts

// The columns a UTF-8 text takes on a terminal (a translation's letters
// are several bytes; a Chinese or Japanese one takes two columns).
int Columns(std::string_view text) {
    int columns = 0;
    for (size_t at = 0; at < text.size();) {
        uint32_t cp = 0;
        // Bytes that are not valid UTF-8 count as one column, and so does a character for which
        // wcwidth gives -1. The loop relies on NextUtf8 to move at forward. Combining marks count
        // as 0.
        const int width = NextUtf8(text, &at, &cp) ? wcwidth(static_cast<wchar_t>(cp)) : 1;
        columns += width < 0 ? 1 : width;
    }
    return columns;
}

// One option of --help: "  LEFT  TEXT", the text wrapped at the blanks
// to the width, each further line under the first.
void PrintOption(FILE *out, const char *left, const std::string &text) {
    std::fprintf(out, "  %-*s", kUsageLeftColumn, left);
    // An option longer than its field is printed whole and pushes the text to the right, so the
    // column starts from the longer of the two.
    int column = 2 + std::max(kUsageLeftColumn, int(std::strlen(left)));
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        // The length in bytes is what printf needs, while the wrapping needs terminal columns. In
        // translated text the two differ.
        const int word = int(end - at);
        const int columns = Columns(std::string_view(text).substr(at, end - at));
        // The 1 is the blank before the word. The first word is never wrapped, and a word wider
        // than the line is printed whole on a line of its own.
        if (!first && column + 1 + columns > kUsageWidth) {
            // Indents by 30 blanks; the blank printed before each word then brings it to column
            // 31.
            std::fprintf(out, "\n%*s", kUsageTextColumn - 1, "");
            column = kUsageTextColumn - 1;
        }
        std::fprintf(out, " %.*s", word, text.c_str() + at);
        column += 1 + columns;
        first = false;
        // Steps over the blank. After the last word this goes past the end of the text, which ends
        // the loop.
        at = end + 1;
    }
    std::fputc('\n', out);
}

}  // namespace

// Works without hooks: the names are then empty and the two lists are left out. The result is
// always 0.
int PrintUsage(FILE *out, const ScreenSaverHooks *hooks) {
    const char *command = hooks != nullptr && hooks->command != nullptr ? hooks->command : "";
    const char *name = hooks != nullptr && hooks->name != nullptr ? hooks->name : "";
    // The text takes three names in this order: the command twice, then the program's name. A
    // change to the text has to keep the arguments in step.
    std::fprintf(out,
                 _("usage: %s [/s | /c | --root | --window-id ID | --render FILE.png |\n"
                   "       --wallpaper [--once]] [OPTION...]\n"
                   "  /s, -s, s          save the screen (full-screen window); the drawing\n"
                   "                     options go after it: %s /s --place 51.5,-0.1\n"
                   "  /c, -c, c          configuration dialog (also with no argument)\n"
                   "  --root             draw into the window XSCREENSAVER_WINDOW names, else\n"
                   "                     into the root window (xscreensaver display mode)\n"
                   "  --window-id ID     draw into window ID (0x hexadecimal or decimal)\n"
                   "  --render FILE.png  draw the first map without a display into a PNG; a\n"
                   "                     name ending in .pdf or .svg gets a page of vectors\n"
                   "  --size WxH         the renderer's screen (default 1024x1024), or a paper\n"
                   "                     size: A4, letter, A4-landscape, letter-landscape\n"
                   "  --paper            print it on white paper: black ink, darker colours\n"
                   "  --at YYYY-MM-DDTHH:MM:SSZ\n"
                   "                     the renderer's UT moment (default now)\n"
                   "  --scale N          draw as on a HiDPI screen: N (1 to 4) picture pixels a\n"
                   "                     screen pixel each way; --size stays the picture's size\n"
                   "  --position centre|random\n"
                   "                     where the renderer's map stands on a screen wider or\n"
                   "                     taller than it: in the middle (default), or at the\n"
                   "                     random place the saver would give it\n"
                   "  --wallpaper        the map of each minute behind the desktop, one on each\n"
                   "                     monitor, until SIGTERM (X11's root window, or Wayland's\n"
                   "                     background layer); with --once, one map, and exit (X11)\n"
                   "  --add-to-xscreensaver, --remove-from-xscreensaver [--all]\n"
                   "                     put %s into xscreensaver's list in ~/.xscreensaver,\n"
                   "                     or take that entry out again (--all: your own too)\n"
                   "  --help, --version\n"
                   "Drawing options, with /s, --root, --window-id, --render or --wallpaper, for\n"
                   "this run only (the settings of the configuration dialog stay as they are):\n"),
                 command, command, name);
    const int count = hooks != nullptr && hooks->options != nullptr ? hooks->option_count : 0;
    for (int i = 0; i < count; ++i) {
        const ScreenSaverOption &o = hooks->options[i];
        // snprintf cuts an option and value name that do not fit, so the line may be shortened but
        // the buffer is not overrun.
        char left[64];
        if (o.kind == OPTION_SWITCH)
            std::snprintf(left, sizeof left, "--[no-]%s", o.name);
        else
            std::snprintf(left, sizeof left, "--%s %s", o.name, o.value_name);
        // A number's range is added from its limits, so the help text itself need not state it.
        if (o.kind == OPTION_NUMBER)
            PrintOption(out, left, std::string(_(o.help)) + " (" + NumberRange(o) + ")");
        else
            PrintOption(out, left, _(o.help));
    }
    const int commands = hooks != nullptr && hooks->commands != nullptr ? hooks->command_count : 0;
    // The heading is printed only when there are commands to list under it.
    if (commands > 0) std::fprintf(out, "%s", _("Commands, each alone:\n"));
    for (int i = 0; i < commands; ++i) {
        const ScreenSaverCommand &other = hooks->commands[i];
        char left[64];
        std::snprintf(left, sizeof left, "--%s %s", other.name, other.value_name);
        PrintOption(out, left, _(other.help));
    }
    std::fprintf(out, _("One dash or two: -root is --root. See %s(6).\n"), command);
    return 0;
}
