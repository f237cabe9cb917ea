// Fuzz target: TZ values. Any value, with TZDIR at a folder that holds a
// FIFO, a folder and a real zone file, sets up local time without hanging
// and converts times; a zone file that is not a regular file leaves TZ
// holding UTC.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "time_zone_rules.h"

namespace {

std::string g_zones;        // TZDIR
std::string g_system_zone;  // a regular file standing for /etc/localtime

bool IsRegularOrMissing(const char *path) {
    if (path[0] == '\0') return true;
    struct stat st;
    return stat(path, &st) != 0 || S_ISREG(st.st_mode);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char root[] = "/tmp/zenara-fuzz-zones.XXXXXX";
    if (mkdtemp(root) == nullptr) std::abort();
    g_zones = root;
    if (mkfifo((g_zones + "/Pipe").c_str(), 0600) != 0) std::abort();
    if (mkdir((g_zones + "/Folder").c_str(), 0700) != 0) std::abort();
    // A copy of a real zone, when the system has one.
    FILE *from = std::fopen("/usr/share/zoneinfo/Europe/Berlin", "rb");
    FILE *to = std::fopen((g_zones + "/Berlin").c_str(), "wb");
    if (to == nullptr) std::abort();
    if (from != nullptr) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, from)) > 0) std::fwrite(chunk, 1, n, to);
        std::fclose(from);
    }
    std::fclose(to);
    g_system_zone = g_zones + "/Berlin";
    setenv("TZDIR", g_zones.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string tz(reinterpret_cast<const char *>(data), size);
    const bool unset = size == 1 && data[0] == 0;
    setenv("TZDIR", g_zones.c_str(), 1);
    SetTimeZoneVariable(unset ? nullptr : tz.c_str());
    char file[4096];
    ZoneFileOfTz(unset ? nullptr : std::getenv("TZ"), g_system_zone.c_str(), file, sizeof file);
    const bool usable = IsRegularOrMissing(file);
    ApplyTimeZoneRules(g_system_zone.c_str());
    const char *now = std::getenv("TZ");
    if (!usable && (now == nullptr || std::strcmp(now, "UTC0") != 0)) std::abort();
    const time_t moments[] = {0, 1784142000, -2208988800LL, 4102444800LL};
    for (time_t t : moments) {
        struct tm local;
        if (localtime_r(&t, &local) != nullptr && (local.tm_mon < 0 || local.tm_mon > 11))
            std::abort();
    }
    return 0;
}
