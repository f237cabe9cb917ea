// Test support: a folder of its own under the tests' temporary folder
// (ZENARA_TEST_TMP, else /tmp), removed with everything in it after.
#ifndef ZENARA_TESTS_SUPPORT_SCRATCH_FOLDER_H
#define ZENARA_TESTS_SUPPORT_SCRATCH_FOLDER_H

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct ScratchFolder {
    std::string path;
    explicit ScratchFolder(const char *prefix = "scratch") {
        const char *base = std::getenv("ZENARA_TEST_TMP");
        const std::string parent = base != nullptr && base[0] == '/' ? base : "/tmp";
        std::filesystem::create_directories(parent);
        std::string pattern = parent + "/" + prefix + ".XXXXXX";
        path = mkdtemp(pattern.data()) != nullptr ? pattern : parent + "/" + prefix + ".fallback";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    // How many entries the folder holds.
    int Entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(path)) ++n;
        return n;
    }
};

#endif
