// The C library's zone rules: TZ, the zone file it names, and tzset.
#include "time_zone_rules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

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
        std::fprintf(stderr,
                     "zenaview: the time zone file %s is not a regular file; local time is UTC\n",
                     file.c_str());
        g_reported = true;
    }
    setenv("TZ", kUtcRule, 1);
    // A TZDIR that holds a strange file of that name too is left out.
    if (!UsableZoneFile(ZoneFile(kUtcRule, system_zone_file))) unsetenv("TZDIR");
}

void TimeZoneForgetReports() { g_reported = false; }

void ApplyTimeZoneRules(const char *system_zone_file) {
    GuardTimeZoneFile(system_zone_file);
    tzset();
}
