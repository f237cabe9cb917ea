// Writes a profile file over and over, for a test that kills it at random
// moments; and checks what such a kill left behind.
//
//     profile_writer init FILE         FILE holds generation 0
//     profile_writer write FILE [N]    generation n+1, n+2, ... until killed
//                                      (or N of them)
//     profile_writer check FILE LAST   FILE is exactly some generation n >= LAST
//                                      and at most one temporary file lies
//                                      beside it; prints n and the number of
//                                      temporary files
//
// Generation n is a fixed text of many sections, keys and comments (a few
// hundred kilobytes, so a kill often lands in the middle of a write) with
// [Counter] Generation=n in its middle. Exit status 0 on success, 1 when
// the check fails (with one line saying why), 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "profile.h"

namespace {

constexpr int kSectionsAround = 400;  // sections before and after the counter
constexpr int kKeysPerSection = 12;
constexpr const char *kCounterSection = "Counter";
constexpr const char *kCounterKey = "Generation";

std::string Sections(const char *prefix) {
    std::string text;
    for (int s = 0; s < kSectionsAround; ++s) {
        text += "; section " + std::to_string(s) + " of the " + prefix + " part\n";
        text += "[" + std::string(prefix) + " " + std::to_string(s) + "]\n";
        for (int k = 0; k < kKeysPerSection; ++k)
            text += "Key" + std::to_string(k) + "=value " + std::to_string(s * 100 + k) + "\n";
        text += "\n";
    }
    return text;
}

std::string Generation(long n) {
    return Sections("Before") + "[" + kCounterSection + "]\n" + kCounterKey + "=" +
           std::to_string(n) + "\n\n" + Sections("After");
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Temporary files of the writer beside the file: ".NAME.XXXXXX".
int Temporaries(const std::string &path) {
    const std::filesystem::path p(path);
    const std::string prefix = "." + p.filename().string() + ".";
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(p.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            ++count;
    }
    return count;
}

int Check(const std::string &path, long last) {
    const std::string bytes = ReadAll(path);
    const std::string marker = std::string("[") + kCounterSection + "]\n" + kCounterKey + "=";
    const size_t at = bytes.find(marker);
    if (at == std::string::npos) {
        std::printf("broken: %zu bytes without the counter\n", bytes.size());
        return 1;
    }
    const long n = std::strtol(bytes.c_str() + at + marker.size(), nullptr, 10);
    if (bytes != Generation(n)) {
        std::printf("broken: %zu bytes, not generation %ld as a whole\n", bytes.size(), n);
        return 1;
    }
    if (n < last) {
        std::printf("went back: generation %ld after %ld\n", n, last);
        return 1;
    }
    const int temporaries = Temporaries(path);
    if (temporaries > 1) {
        std::printf("%d temporary files beside the file\n", temporaries);
        return 1;
    }
    std::printf("%ld %d\n", n, temporaries);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: profile_writer init|write|check FILE [LAST]\n");
        return 2;
    }
    const std::string mode = argv[1], path = argv[2];
    if (path.find('/') == std::string::npos) {
        std::fprintf(stderr, "profile_writer: FILE must be a path with a '/'\n");
        return 2;
    }
    if (mode == "init") {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << Generation(0);
        return 0;
    }
    if (mode == "check") return Check(path, argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0);
    if (mode != "write") return 2;
    char value[24];
    GetPrivateProfileString(kCounterSection, kCounterKey, "0", value, sizeof value, path.c_str());
    const long count = argc > 3 ? std::strtol(argv[3], nullptr, 10) : -1;
    const long first = std::strtol(value, nullptr, 10) + 1;
    for (long n = first; count < 0 || n < first + count; ++n) {
        std::snprintf(value, sizeof value, "%ld", n);
        if (!WritePrivateProfileString(kCounterSection, kCounterKey, value, path.c_str())) {
            std::fprintf(stderr, "profile_writer: generation %ld not written\n", n);
            return 1;
        }
    }
    return 0;
}
