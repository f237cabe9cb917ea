// The Find Place dialog (IDD_FIND_PLACE): the observer's place by name,
// for the main configuration dialog's "Find Place..." button.
#ifndef ZENARA_SAVER_SHELL_FIND_PLACE_DIALOG_H
#define ZENARA_SAVER_SHELL_FIND_PLACE_DIALOG_H

#include <string>

#include "user.h"

// A place picked in the dialog.
struct FoundPlace {
    double latitude;         // degrees, north positive
    double longitude;        // degrees, east positive
    std::string title;       // "Portland, Oregon, US", in the program's code page
    std::string query;       // what the place list finds it by again (UTF-8)
    std::string zone;        // its time zone: "America/Los_Angeles"
    std::string title_utf8;  // the title in UTF-8
};

// Runs the dialog modally, owned by owner; true with the place picked
// (OK or a double click), false when it was cancelled.
bool RunFindPlaceDialog(HWND owner, FoundPlace *found);

// The dialog's procedure: each change of the name lists the places it
// names (up to 20, most populous first, then longer names; near names
// when none), the first one selected; OK takes the selected one.
extern "C" BOOL DLGFINDPLACE(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

#endif
