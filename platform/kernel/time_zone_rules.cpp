// The C library's zone rules: TZ, the zone file it names, and tzset.
#include "time_zone_rules.h"

#include <sys/stat.h>
#include <unistd.h>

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

bool g_reported = false;  // the unusable zone was reported

// The zone file the C library reads for tz, else "".
std::string ZoneFile(const char *tz, const char *system_zone_file) {
    if (tz == nullptr) return system_zone_file != nullptr ? system_zone_file : "";
    const char *name = tz[0] == '\0' ? kEmptyZoneName : tz;
    if (name[0] == ':') ++name;
    if (name[0] == '\0') return "";
    if (name[0] == '/') return name;
    const char *folder = std::getenv("TZDIR");
    if (folder == nullptr || folder[0] == '\0') folder = kZoneFolder;
    return std::string(folder) + "/" + name;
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
    const std::string file = ZoneFile(tz, system_zone_file);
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
