// The [intl] section of the Windows profile, where win.ini does not set it:
// the date order, the separators, the clock and the AM/PM texts that the
// user's LC_TIME locale implies. The AM/PM texts may be in any code set the
// locale uses; they are shown in Windows-1252, and a text that has no
// Windows-1252 form leaves the default ("AM", "PM") in place.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "profile_internal.h"
#include "windows1252.h"

namespace {

// The fields of a strftime format, in order: 'D' day, 'M' month, 'Y' year,
// 'H' 24-hour hour, 'I' 12-hour hour, 'm' minute, 'S' second, 'p' AM/PM,
// '?' anything else; each with the literal text that follows it up to the
// next field.
struct FormatField {
    char kind;
    std::string after;
};

char FieldKind(char conversion) {
    switch (conversion) {
    case 'd':
    case 'e': return 'D';
    case 'm':
    case 'b':
    case 'B':
    case 'h': return 'M';
    case 'y':
    case 'Y':
    case 'G':
    case 'g': return 'Y';
    case 'H':
    case 'k': return 'H';
    case 'I':
    case 'l': return 'I';
    case 'M': return 'm';
    case 'S': return 'S';
    case 'p':
    case 'P': return 'p';
    default: return '?';
    }
}

// Composite conversions and what they stand for ('r' is the locale's
// 12-hour format).
const char *Expansion(char conversion, std::string_view ampm_format, std::string *scratch) {
    switch (conversion) {
    case 'D': return "%m/%d/%y";
    case 'F': return "%Y-%m-%d";
    case 'T': return "%H:%M:%S";
    case 'R': return "%H:%M";
    case 'r':
        *scratch = std::string(ampm_format.empty() ? "%I:%M:%S %p" : ampm_format);
        return scratch->c_str();
    default: return nullptr;
    }
}

void SplitFormat(std::string_view format, std::string_view ampm_format, int depth,
                 std::vector<FormatField> *fields, std::string *leading) {
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            (fields->empty() ? *leading : fields->back().after) += format[i];
            continue;
        }
        // Flags, width and the E/O modifiers come before the conversion.
        ++i;
        while (i < format.size() && std::strchr("_-0^#", format[i]) != nullptr) ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        while (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
        if (i >= format.size()) break;
        const char c = format[i];
        if (c == '%') {
            (fields->empty() ? *leading : fields->back().after) += '%';
            continue;
        }
        std::string scratch;
        const char *inner = Expansion(c, ampm_format, &scratch);
        if (inner != nullptr && depth < 2) {
            SplitFormat(inner, ampm_format, depth + 1, fields, leading);
            continue;
        }
        if (c == 'n' || c == 't') {
            (fields->empty() ? *leading : fields->back().after) += c == 'n' ? '\n' : '\t';
            continue;
        }
        fields->push_back(FormatField{FieldKind(c), ""});
    }
}

// A separator: the first byte of the text between two fields, when it is
// a printable ASCII character.
bool SeparatorOf(const std::string &text, char *separator) {
    if (text.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c < 0x20 || c > 0x7e) return false;
    *separator = static_cast<char>(c);
    return true;
}

// A locale text in Windows-1252, from UTF-8 (utf8) or else ASCII. Empty
// when it cannot be shown: a character without a Windows-1252 byte, a
// control, or malformed text; the caller's default then stands.
std::string ToWindows1252(std::string_view text, bool utf8) {
    std::string out;
    if (utf8) {
        if (!Utf8ToWindows1252(text, &out)) return "";
    } else {
        out = text;
    }
    for (const char c : out) {
        const unsigned char b = static_cast<unsigned char>(c);
        const uint32_t cp = Windows1252ToUnicode(b);
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (!utf8 && b >= 0x80)) return "";
    }
    return out;
}

// A text of the locale's own code set in UTF-8; false when the code set
// is unknown to iconv or the text is not in it.
bool CodeSetToUtf8(const char *codeset, std::string_view text, std::string *out) {
    out->clear();
    const iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in(text);
    char *from = in.data();
    size_t left = in.size();
    bool whole = true;
    while (left > 0 && whole) {
        char buffer[64];
        char *to = buffer;
        size_t room = sizeof buffer;
        const size_t done = iconv(converter, &from, &left, &to, &room);
        out->append(buffer, static_cast<size_t>(to - buffer));
        whole = done != static_cast<size_t>(-1) || errno == E2BIG;
    }
    iconv_close(converter);
    return whole;
}

bool IsUtf8CodeSet(const char *codeset) {
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// The locale LC_TIME names, by the usual precedence; nullptr for the C
// locale.
const char *TimeLocaleName() {
    const char *vars[] = {"LC_ALL", "LC_TIME", "LANG"};
    for (const char *v : vars) {
        const char *name = std::getenv(v);
        if (name == nullptr || name[0] == '\0') continue;
        if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
            std::strncmp(name, "C.", 2) == 0)
            return nullptr;
        return name;
    }
    return nullptr;
}

}  // namespace

std::string LocaleTextToWindows1252(const char *codeset, std::string_view text) {
    if (codeset == nullptr) return ToWindows1252(text, false);
    if (IsUtf8CodeSet(codeset)) return ToWindows1252(text, true);
    std::string utf8;
    if (CodeSetToUtf8(codeset, text, &utf8)) return ToWindows1252(utf8, true);
    return ToWindows1252(text, false);  // an unknown code set: ASCII texts only
}

LocaleIntl IntlFromLocaleFormats(std::string_view date_format, std::string_view time_format,
                                 std::string_view ampm_format, std::string_view am,
                                 std::string_view pm, bool utf8) {
    LocaleIntl intl{};
    std::vector<FormatField> fields;
    std::string leading;
    SplitFormat(date_format, ampm_format, 0, &fields, &leading);
    std::string order;
    const FormatField *first = nullptr;
    for (const FormatField &f : fields) {
        if (f.kind != 'D' && f.kind != 'M' && f.kind != 'Y') continue;
        if (order.find(f.kind) != std::string::npos) continue;
        if (first == nullptr) first = &f;
        order += f.kind;
    }
    if (order == "MDY" || order == "DMY" || order == "YMD") {
        intl.has_date_order = true;
        intl.date_order = order == "MDY" ? 0 : order == "DMY" ? 1 : 2;
        intl.has_date_separator = SeparatorOf(first->after, &intl.date_separator);
    }

    fields.clear();
    leading.clear();
    SplitFormat(time_format, ampm_format, 0, &fields, &leading);
    for (const FormatField &f : fields) {
        if (f.kind == 'H' || f.kind == 'I') {
            intl.has_clock = true;
            intl.clock_24h = f.kind == 'H' ? 1 : 0;
            intl.has_time_separator = SeparatorOf(f.after, &intl.time_separator);
            break;
        }
    }
    intl.morning = ToWindows1252(am, utf8);
    intl.afternoon = ToWindows1252(pm, utf8);
    return intl;
}

bool LocaleWeekdayName(int day, std::string *name) {
    const char *locale_name = TimeLocaleName();
    if (locale_name == nullptr || day < 0 || day > 6) return false;
    const locale_t locale =
        newlocale(LC_TIME_MASK | LC_CTYPE_MASK, locale_name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    const char *codeset = nl_langinfo_l(CODESET, locale);
    const std::string_view text = nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + day), locale);
    std::string utf8;
    bool ok = IsUtf8CodeSet(codeset) ? (utf8 = text, true) : CodeSetToUtf8(codeset, text, &utf8);
    freelocale(locale);
    // A name with a control character, or none, is no name.
    for (size_t at = 0; ok && at < utf8.size();) {
        uint32_t cp;
        ok = NextUtf8(utf8, &at, &cp) && cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0);
    }
    if (!ok || utf8.empty()) return false;
    *name = Utf8ToProgramText(utf8);
    return true;
}

bool LocaleIntlValue(const char *key, std::string *value) {
    if (key == nullptr) return false;
    const char *name = TimeLocaleName();
    if (name == nullptr) return false;
    // LC_CTYPE of the same name tells the code set the LC_TIME texts are in.
    const locale_t locale =
        newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    const char *codeset = nl_langinfo_l(CODESET, locale);
    LocaleIntl intl =
        IntlFromLocaleFormats(nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale),
                              nl_langinfo_l(T_FMT_AMPM, locale), "", "", true);
    intl.morning = LocaleTextToWindows1252(codeset, nl_langinfo_l(AM_STR, locale));
    intl.afternoon = LocaleTextToWindows1252(codeset, nl_langinfo_l(PM_STR, locale));
    freelocale(locale);

    bool told = false;
    if (strcasecmp(key, "iDate") == 0 && intl.has_date_order) {
        *value = std::to_string(intl.date_order);
        told = true;
    } else if (strcasecmp(key, "sDate") == 0 && intl.has_date_separator) {
        *value = std::string(1, intl.date_separator);
        told = true;
    } else if (strcasecmp(key, "iTime") == 0 && intl.has_clock) {
        *value = std::to_string(intl.clock_24h);
        told = true;
    } else if (strcasecmp(key, "sTime") == 0 && intl.has_time_separator) {
        *value = std::string(1, intl.time_separator);
        told = true;
    } else if (strcasecmp(key, "s1159") == 0 && !intl.morning.empty()) {
        *value = intl.morning;
        told = true;
    } else if (strcasecmp(key, "s2359") == 0 && !intl.afternoon.empty()) {
        *value = intl.afternoon;
        told = true;
    }
    return told;
}
