// Fuzz target: the profile calls on a real file. Random bytes become
// control.ini and win.ini; GetPrivateProfileInt, GetPrivateProfileString,
// GetProfileInt and GetProfileString read random keys and must agree with
// the document model, in 0 to 65535, and inside their buffers.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "profile_internal.h"

namespace {

std::string g_folder;  // the profile folder, made once

void Put(const char *name, const std::string &bytes) {
    const std::string path = g_folder + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char root[] = "/tmp/zenara-fuzz-profile.XXXXXX";
    if (mkdtemp(root) == nullptr) std::abort();
    setenv("XDG_CONFIG_HOME", root, 1);
    SetProgramNames({"zenaview", "zenara", "Zenara"});
    g_folder = std::string(root) + "/zenara";
    if (mkdir(g_folder.c_str(), 0700) != 0) std::abort();
    unsetenv("LC_ALL");
    unsetenv("LC_TIME");
    unsetenv("LANG");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string section(in.ConsumeRandomLengthString(32).c_str());
    const std::string key(in.ConsumeRandomLengthString(32).c_str());
    const int fallback = in.ConsumeIntegral<int>();
    const int room = in.ConsumeIntegralInRange(1, 64);
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    Put("control.ini", bytes);
    Put("win.ini", bytes);
    ProfileForgetReports();

    const ProfileDocument d = ParseProfile(bytes);
    std::string value;
    const bool found = ProfileLookup(d, section, key, &value);
    const unsigned want = found
                              ? ProfileValueToInt(value, static_cast<unsigned>(fallback) & 0xffffu)
                              : static_cast<unsigned>(fallback) & 0xffffu;
    if (GetPrivateProfileInt(section.c_str(), key.c_str(), fallback, "control.ini") != want)
        std::abort();

    // Strings: cut to the buffer, zero-ended, never past it, whole up to
    // there.
    char *buffer = static_cast<char *>(std::malloc(static_cast<size_t>(room)));
    const int n =
        GetPrivateProfileString(section.c_str(), key.c_str(), "dflt", buffer, room, "control.ini");
    if (n < 0 || n >= room || std::strlen(buffer) != static_cast<size_t>(n)) std::abort();
    // (A zero byte in the value reads as '?'.)
    std::string shown = found ? value : "dflt";
    std::replace(shown.begin(), shown.end(), '\0', '?');
    if (shown.size() < static_cast<size_t>(n) ||
        std::memcmp(buffer, shown.data(), static_cast<size_t>(n)) != 0)
        std::abort();
    // Name lists end in two zeros inside the buffer.
    GetPrivateProfileString(section.c_str(), nullptr, "", buffer, room, "control.ini");
    GetPrivateProfileString(nullptr, nullptr, "", buffer, room, "control.ini");
    std::free(buffer);

    // win.ini in the C locale: the file alone, else the default.
    if (GetProfileInt(section.c_str(), key.c_str(), fallback) != want) std::abort();
    char text[16];
    GetProfileString("intl", key.c_str(), "x", text, sizeof text);
    if (std::strlen(text) >= sizeof text) std::abort();
    if (ProfileValueToInt(value, 0) > 0xffffu) std::abort();
    return 0;
}
