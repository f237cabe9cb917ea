// Test support: the configuration dialog on the headless dialog manager.
// A private settings folder, no time zone with a place (so the defaults'
// place unless a test gives a zone), and a driver for the modal dialogs
// the main dialog opens: each step of g_steps gets the dialog that
// is waiting (its title tells which) and acts on it.
#ifndef ZENARA_TESTS_CONFIG_DIALOG_FIXTURE_H
#define ZENARA_TESTS_CONFIG_DIALOG_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_dialog.h"
#include "config_folder.h"
#include "dialog_internal.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "resource.h"
#include "scoped_time_zone.h"
#include "settings.h"
#include "user_internal.h"

inline std::vector<std::function<void(HWND)>> g_steps;
inline std::vector<std::string> g_titles;  // the title of every modal dialog seen

inline bool Driver(HWND dialog) {
    if (g_titles.empty() || g_titles.back() != dialog->title) g_titles.push_back(dialog->title);
    if (g_steps.empty()) return false;
    auto step = g_steps.front();
    g_steps.erase(g_steps.begin());
    step(dialog);
    return true;
}

// The text of a control.
inline std::string Text(HWND dialog, int id) {
    char buffer[256];
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

struct ConfigDialogFixture : ::testing::Test {
    ScopedConfigFolder config;
    ScopedTimeZone zone;
    void SetUp() override {
        SetTz("UTC");
        SetSystemZone(false);
        ResetUser();
        SetPresenter(HeadlessPresenter());
        SetModalDialogDriver(Driver);
        g_steps.clear();
        g_titles.clear();
        g_settings = SaverSettings{};
    }
    void TearDown() override {
        SetModalDialogDriver(nullptr);
        ResetUser();
    }
    // The main dialog, modeless so that the test can work it.
    HWND Open() {
        HWND d = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(IDD_CONFIGURE), nullptr,
                              SCREENSAVERCONFIGUREDIALOG);
        EXPECT_NE(d, nullptr);
        return d;
    }
    // A key of the saved section, "(none)" when it is not there.
    std::string Key(const char *key) {
        char buffer[64];
        GetPrivateProfileString("Screen Saver.Zenara", key, "(none)", buffer, sizeof buffer,
                                "control.ini");
        return buffer;
    }
};

#endif
