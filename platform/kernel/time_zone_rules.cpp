// The C library's zone rules: TZ, the zone file it names, and tzset.
#include "time_zone_rules.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "kernel.h"

namespace {

// Where the C library looks for zone files named by TZ, unless TZDIR says.
constexpr const char *kZoneFolder = "/usr/share/zoneinfo";
// An empty TZ (after its ':') names this zone file to the C library.
constexpr const char *kEmptyZoneName = "Universal";
// What TZ holds when the zone it named cannot be used: UTC as a rule, not
// a file name.
constexpr const char *kUtcRule = "UTC0";
// The file in the zone folder the C library takes the dates of summer time
// from, for a rule that names a summer time but not its dates ("ABC5DEF").
constexpr const char *kDefaultRulesName = "posixrules";

bool g_reported = false;  // the unusable zone was reported
const char *g_zone_name_file = kSystemZoneNameFile;

// The zone table of the tz database, in the zone folder.
constexpr const char *kZoneTable = "zone1970.tab";
// Lines of the tables and of /etc/timezone are read up to this long.
constexpr size_t kLongestLine = 4096;
// Folders of the zone folder that hold the same zones again.
const char *const kZoneVariants[] = {"posix/", "right/"};

// The folder of zone files named without a path.
std::string ZoneFolder() {
    const char *folder = std::getenv("TZDIR");
    return folder != nullptr && folder[0] != '\0' ? folder : kZoneFolder;
}

// TZ without its ':', as the C library reads it, or nullptr when unset.
const char *ZoneName(const char *tz) {
    if (tz == nullptr) return nullptr;
    const char *name = tz[0] == '\0' ? kEmptyZoneName : tz;
    return name[0] == ':' ? name + 1 : name;
}

// The zone file the C library reads for tz, else "".
std::string ZoneFile(const char *tz, const char *system_zone_file) {
    const char *name = ZoneName(tz);
    if (name == nullptr) return system_zone_file != nullptr ? system_zone_file : "";
    if (name[0] == '\0') return "";
    if (name[0] == '/') return name;
    return ZoneFolder() + "/" + name;
}

// A zone's name in a rule: three letters or more, or <...>.
bool SkipRuleName(const char **p) {
    const char *q = *p;
    if (*q == '<') {
        const char *end = std::strchr(q, '>');
        if (end == nullptr) return false;
        *p = end + 1;
        return true;
    }
    while (std::isalpha(static_cast<unsigned char>(*q))) ++q;
    if (q - *p < 3) return false;
    *p = q;
    return true;
}

// An offset in a rule: [+-]hh[:mm[:ss]].
bool SkipRuleOffset(const char **p) {
    const char *q = *p;
    if (*q == '+' || *q == '-') ++q;
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
    while (std::isdigit(static_cast<unsigned char>(*q)) || *q == ':') ++q;
    *p = q;
    return true;
}

// Whether the C library, reading name as a rule, takes its dates of
// summer time from the default rules file: a standard zone and offset and
// a summer zone, with no dates after them.
bool ReadsDefaultRules(const char *name) {
    const char *p = name;
    if (!SkipRuleName(&p) || !SkipRuleOffset(&p) || *p == '\0' || !SkipRuleName(&p)) return false;
    SkipRuleOffset(&p);
    return *p == '\0' || (p[0] == ',' && p[1] == '\0');
}

// The zone a path names: the rest of it after the zone folder (the real
// one, or any folder called zoneinfo), without a posix/ or right/ before
// it; "" when it is in no zone folder.
std::string ZoneOfPath(const std::string &path) {
    std::string rest;
    char real_folder[PATH_MAX];
    const std::string folder = realpath(ZoneFolder().c_str(), real_folder) != nullptr
                                   ? std::string(real_folder) + "/"
                                   : ZoneFolder() + "/";
    const size_t marker = path.rfind("/zoneinfo/");
    if (path.compare(0, folder.size(), folder) == 0)
        rest = path.substr(folder.size());
    else if (marker != std::string::npos)
        rest = path.substr(marker + std::strlen("/zoneinfo/"));
    for (const char *variant : kZoneVariants)
        if (rest.compare(0, std::strlen(variant), variant) == 0)
            rest.erase(0, std::strlen(variant));
    if (rest.empty() || rest[0] == '/' || rest.find("..") != std::string::npos) return "";
    return rest;
}

// The zone of a zone file that is a regular file once its links are
// followed; "" when it is none.
std::string ZoneOfFile(const std::string &path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    char real[PATH_MAX];
    const std::string zone = realpath(path.c_str(), real) != nullptr ? ZoneOfPath(real) : "";
    return zone.empty() ? ZoneOfPath(path) : zone;
}

// The first line of a small text file, without blanks at its ends.
std::string FirstLine(const char *path) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return "";
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line.size() > kLongestLine) return "";
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// "+DDMM", "+DDMMSS", "+DDDMM" or "+DDDMMSS" (sign, degrees of
// degree_digits, minutes, seconds) as degrees.
bool ReadIsoAngle(const std::string &text, size_t degree_digits, double *value) {
    if (text.size() != 1 + degree_digits + 2 && text.size() != 1 + degree_digits + 4) return false;
    if (text[0] != '+' && text[0] != '-') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    const int degrees = std::atoi(text.substr(1, degree_digits).c_str());
    const int minutes = std::atoi(text.substr(1 + degree_digits, 2).c_str());
    const int seconds = text.size() > 1 + degree_digits + 2
                            ? std::atoi(text.substr(3 + degree_digits, 2).c_str())
                            : 0;
    if (minutes > 59 || seconds > 59) return false;
    const double v = degrees + minutes / 60.0 + seconds / 3600.0;
    *value = text[0] == '-' ? -v : v;
    return true;
}

// Whether the C library may read path: a regular file, or nothing at all
// (then it reads TZ as a rule).
bool UsableZoneFile(const std::string &path) {
    if (path.empty()) return true;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return true;
    return S_ISREG(st.st_mode);
}

}  // namespace

bool ZoneFileReadable(const char *path) { return path != nullptr && access(path, R_OK) == 0; }

void SetTimeZoneVariable(const char *value) {
    if (value == nullptr)
        unsetenv("TZ");
    else
        setenv("TZ", value, 1);
}

const char *ZoneFileOfTz(const char *tz, const char *system_zone_file, char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return "";
    std::snprintf(buffer, static_cast<size_t>(size), "%s", ZoneFile(tz, system_zone_file).c_str());
    return buffer;
}

void GuardTimeZoneFile(const char *system_zone_file) {
    const char *tz = std::getenv("TZ");
    std::string file = ZoneFile(tz, system_zone_file);
    // A rule that no zone file stands for may send the C library to the
    // default rules in the zone folder, which must be a regular file too.
    if (UsableZoneFile(file) && tz != nullptr && access(file.c_str(), R_OK) != 0 &&
        ReadsDefaultRules(ZoneName(tz)))
        file = ZoneFolder() + "/" + kDefaultRulesName;
    if (UsableZoneFile(file)) return;
    if (!g_reported) {
        PrintLine("the time zone file %s is not a regular file; local time is UTC",
                  ShownText(file).c_str());
        g_reported = true;
    }
    setenv("TZ", kUtcRule, 1);
    // A TZDIR that holds a strange file of that name too is left out.
    if (!UsableZoneFile(ZoneFile(kUtcRule, system_zone_file))) unsetenv("TZDIR");
}

void TimeZoneForgetReports() { g_reported = false; }

void SetSystemZoneNameFile(const char *path) {
    g_zone_name_file = path != nullptr ? path : kSystemZoneNameFile;
}

bool LocalZoneName(const char *tz, const char *system_zone_file, char *name, int size) {
    if (name == nullptr || size <= 0) return false;
    name[0] = '\0';
    std::string zone =
        tz != nullptr && tz[0] != '\0' ? ZoneOfFile(ZoneFile(tz, system_zone_file)) : "";
    if (zone.empty() && system_zone_file != nullptr) zone = ZoneOfFile(system_zone_file);
    if (zone.empty()) {
        // A copied zone file says nothing of its name: the system's note of it.
        const std::string noted = FirstLine(g_zone_name_file);
        if (!noted.empty() && noted[0] != '/' && noted.find("..") == std::string::npos) {
            zone = ZoneOfFile(ZoneFolder() + "/" + noted);
            if (zone.empty()) zone = noted;
        }
    }
    if (zone.empty() || zone.size() >= static_cast<size_t>(size)) return false;
    std::snprintf(name, static_cast<size_t>(size), "%s", zone.c_str());
    return true;
}

bool ZonePrincipalPlace(const char *zone, double *latitude, double *longitude) {
    if (zone == nullptr || zone[0] == '\0') return false;
    const std::string path = ZoneFolder() + "/" + kZoneTable;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(path);
    std::string line;
    // country codes <TAB> coordinates <TAB> zone [<TAB> comment]
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.size() > kLongestLine) continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        const size_t tab3 = line.find('\t', tab2 + 1);
        if (line.compare(tab2 + 1, tab3 == std::string::npos ? tab3 : tab3 - tab2 - 1, zone) != 0)
            continue;
        // "+5230+01322": latitude +DDMM[SS], then longitude +DDDMM[SS].
        const std::string where = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const size_t split = where.find_first_of("+-", 1);
        double lat, lon;
        if (split == std::string::npos || !ReadIsoAngle(where.substr(0, split), 2, &lat) ||
            !ReadIsoAngle(where.substr(split), 3, &lon) || lat < -90 || lat > 90 || lon < -180 ||
            lon > 180)
            return false;
        *latitude = lat;
        *longitude = lon;
        return true;
    }
    return false;
}

namespace {

// The zone file of a zone name, when the name is a plain one of the zone
// folder (no path of its own, nothing that climbs out of it) and the file
// is regular once its links are followed; else "".
std::string ZoneNameFile(const char *zone) {
    if (zone == nullptr || zone[0] == '\0' || zone[0] == '/' || zone[0] == ':' ||
        std::strstr(zone, "..") != nullptr || std::strlen(zone) > kLongestLine)
        return "";
    const std::string path = ZoneFolder() + "/" + zone;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return path;
}

}  // namespace

bool ZoneNameUsable(const char *zone) { return !ZoneNameFile(zone).empty(); }

bool ZoneNamesSame(const char *a, const char *b) {
    const std::string fa = ZoneNameFile(a), fb = ZoneNameFile(b);
    if (fa.empty() || fb.empty()) return false;
    struct stat sa, sb;
    if (stat(fa.c_str(), &sa) != 0 || stat(fb.c_str(), &sb) != 0) return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    const std::string za = ZoneOfFile(fa), zb = ZoneOfFile(fb);
    return !za.empty() && za == zb;
}

bool ZoneOffsetAt(const char *zone, int64_t when, long *offset_seconds, char *abbreviation,
                  int size) {
    if (ZoneNameFile(zone).empty()) return false;
    const char *old = std::getenv("TZ");
    const std::string kept = old != nullptr ? old : "";
    setenv("TZ", (std::string(":") + zone).c_str(), 1);
    tzset();
    const time_t t = static_cast<time_t>(when);
    struct tm local;
    const bool converted = localtime_r(&t, &local) != nullptr;
    if (converted) {
        *offset_seconds = local.tm_gmtoff;
        if (abbreviation != nullptr && size > 0)
            std::snprintf(abbreviation, static_cast<size_t>(size), "%s",
                          local.tm_zone != nullptr ? local.tm_zone : "");
    }
    if (old != nullptr)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    return converted;
}

void ApplyTimeZoneRules(const char *system_zone_file) {
    GuardTimeZoneFile(system_zone_file);
    tzset();
}
