// Test support: TZ and the system zone file as a test sets them, put back
// (and the C library's zone set up again) when the object goes.
#ifndef ZENARA_TESTS_SCOPED_TIME_ZONE_H
#define ZENARA_TESTS_SCOPED_TIME_ZONE_H

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform_test_hooks.h"
#include "shell_test_hooks.h"
#include "time_zone.h"

struct ScopedTimeZone {
    std::string saved;
    bool had = false;
    ScopedTimeZone() {
        if (const char *tz = std::getenv("TZ")) {
            saved = tz;
            had = true;
        }
        ForgetTimeZoneSetUp();
    }
    ~ScopedTimeZone() {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        SetSystemZoneFile("/etc/localtime");
        SetSystemZoneNameFile(nullptr);
        ForgetTimeZoneSetUp();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;
};

// Sets TZ, or unsets it for nullptr.
inline void SetTz(const char *value) {
    if (value == nullptr)
        unsetenv("TZ");
    else
        setenv("TZ", value, 1);
}

// No system zone at all: no zone file at missing, and no note of the
// zone's name (/etc/timezone) either. True: a system zone, as the machine
// has it.
inline void SetSystemZone(bool present, const char *missing = "/nonexistent/zone-file") {
    SetSystemZoneFile(present ? "/etc/localtime" : missing);
    SetSystemZoneNameFile(present ? nullptr : "/nonexistent/timezone");
}

#endif
