// Test support: a private settings folder. XDG_CONFIG_HOME points at a fresh
// temporary folder for the life of the object (so the profile files are
// $XDG_CONFIG_HOME/zenara/...), and the folder is removed afterwards. A
// test that has not set the program's names (ScreenSaverHooks) gets the
// program's own here, so the folder is the one the program uses.
#ifndef ZENARA_TESTS_CONFIG_FOLDER_H
#define ZENARA_TESTS_CONFIG_FOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kernel.h"

struct ScopedConfigFolder {
    std::string root;    // what XDG_CONFIG_HOME names
    std::string folder;  // root + "/zenara", where the profile files live
    std::string saved;
    bool had_saved = false;

    ScopedConfigFolder() {
        const char *base = std::getenv("ZENARA_TEST_TMP");
        std::string parent = base != nullptr && base[0] == '/' ? base : "/tmp";
        std::filesystem::create_directories(parent);
        std::string pattern = parent + "/config.XXXXXX";
        root = mkdtemp(pattern.data()) != nullptr ? pattern : parent + "/config.fallback";
        if (GetProgramNames().config_folder[0] == '\0')
            SetProgramNames({"zenaview", "zenara", "Zenara"});
        folder = root + "/" + GetProgramNames().config_folder;
        if (const char *old = std::getenv("XDG_CONFIG_HOME")) {
            saved = old;
            had_saved = true;
        }
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    }
    ~ScopedConfigFolder() {
        if (had_saved)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScopedConfigFolder(const ScopedConfigFolder &) = delete;
    ScopedConfigFolder &operator=(const ScopedConfigFolder &) = delete;

    std::string Path(const std::string &name) const { return folder + "/" + name; }

    // Writes a profile file of the folder byte for byte.
    void Put(const std::string &name, const std::string &bytes) const {
        std::filesystem::create_directories(folder);
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // The bytes of a profile file ("" when missing).
    std::string Get(const std::string &name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

#endif
