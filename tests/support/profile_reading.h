// Test support: the profile file the profile tests write, and a key of it
// read back as text.
#ifndef ZENARA_TESTS_PROFILE_READING_H
#define ZENARA_TESTS_PROFILE_READING_H

#include <string>

#include "profile.h"

inline constexpr const char *kFile = "control.ini";

inline std::string ReadString(const char *section, const char *key, const char *fallback = "?") {
    char buffer[256];
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, kFile);
    return buffer;
}

#endif
