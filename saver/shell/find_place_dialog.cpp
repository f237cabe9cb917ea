// The Find Place dialog: a name typed, the places it names listed as the
// name changes, and the one picked handed to the main dialog.
#include "find_place_dialog.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel.h"
#include "place_list.h"
#include "resource.h"
#include "windows1252.h"
#include "zenara.h"

namespace {

constexpr int kListedPlaces = 20;  // as zenaview --places lists them
constexpr int kNearNames = 5;
constexpr int kNameBytes = 256;  // of the name typed

// The dialog's state while it is open, and the place picked.
struct FindPlaceState {
    std::vector<PlaceRecord> listed;  // the list box's places, in its order
    FoundPlace picked;
};
FindPlaceState g_find;

// UTF-8 in the program's code page; a character it lacks as '?'.
std::string Shown(std::string_view utf8) { return Utf8ToWindows1252Lossy(utf8); }

// A place as the list shows it: "Portland, Oregon, US: 45.52 N, 122.68 W",
// its ASCII name where the code page lacks a letter of its name, and
// without its region where the region's name has such a letter.
std::string Title(const PlaceRecord &p) {
    std::string shown;
    PlaceRecord plain = p;
    if (!Utf8ToWindows1252(p.name, &shown)) plain.name = p.ascii_name;
    if (!Utf8ToWindows1252(p.region, &shown)) plain.region = {};
    return Shown(PlaceTitle(plain));
}

std::string Item(const PlaceRecord &p) {
    char where[64];
    std::snprintf(where, sizeof where, ": %.2f %c, %.2f %c", std::fabs(p.latitude),
                  p.latitude < 0 ? 'S' : 'N', std::fabs(p.longitude), p.longitude < 0 ? 'W' : 'E');
    return Title(p) + where;
}

// Lists the places the name in the edit names, the first one selected,
// and says in the status line what was found.
void Search(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FIND_MATCHES);
    ListBox_ResetContent(list);
    g_find.listed.clear();
    const PlaceList *places = ProgramPlaceList();
    if (places == nullptr) return;
    char typed[kNameBytes];
    GetDlgItemText(dialog, IDC_FIND_NAME, typed, sizeof typed);
    const std::string name = Windows1252ToUtf8(typed);
    const char *status = "";
    if (FoldPlaceName(name).empty()) {
        status = "";
    } else if (FindPlaces(*places, name, true, &g_find.listed, kListedPlaces) > 0) {
        status = LoadText(g_find.listed.size() > 1 ? IDS_FIND_MANY : IDS_FIND_ONE);
    } else if (NearPlaces(*places, name, &g_find.listed, kNearNames) > 0) {
        status = LoadText(IDS_FIND_NEAR);
    } else {
        status = LoadText(IDS_FIND_NONE);
    }
    for (const PlaceRecord &p : g_find.listed) ListBox_AddString(list, Item(p).c_str());
    if (!g_find.listed.empty()) ListBox_SetCurSel(list, 0);
    SetDlgItemText(dialog, IDC_FIND_STATUS, status);
}

// OK: the selected place, or a word on what to do first.
void Take(HWND dialog) {
    const int selected = ListBox_GetCurSel(GetDlgItem(dialog, IDC_FIND_MATCHES));
    if (selected < 0 || selected >= static_cast<int>(g_find.listed.size())) {
        MessageBox(dialog, LoadText(IDS_FIND_PICK_FIRST), LoadText(IDS_CAPTION),
                   MB_OK | MB_ICONINFORMATION);
        SetFocus(GetDlgItem(dialog, IDC_FIND_NAME));
        return;
    }
    const PlaceRecord &p = g_find.listed[static_cast<size_t>(selected)];
    g_find.picked = FoundPlace{p.latitude,    p.longitude,         Title(p),
                               PlaceQuery(p), std::string(p.zone), PlaceTitle(p)};
    EndDialog(dialog, TRUE);
}

}  // namespace

extern "C" BOOL DLGFINDPLACE(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        g_find.listed.clear();
        if (ProgramPlaceList() == nullptr) {
            // Nothing to look names up in: said here, the rest stays usable.
            SetDlgItemText(dialog, IDC_FIND_STATUS, LoadText(IDS_FIND_NO_LIST));
            EnableWindow(GetDlgItem(dialog, IDC_FIND_NAME), FALSE);
            EnableWindow(GetDlgItem(dialog, IDC_FIND_MATCHES), FALSE);
        }
        return TRUE;
    case WM_COMMAND: {
        const UINT notification = HIWORD(static_cast<DWORD>(lparam));
        switch (wparam) {
        case IDC_FIND_NAME:
            if (notification == EN_CHANGE) Search(dialog);
            return TRUE;
        case IDC_FIND_MATCHES:
            if (notification == LBN_DBLCLK) Take(dialog);
            return TRUE;
        case IDOK: Take(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, FALSE); return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}

bool RunFindPlaceDialog(HWND owner, FoundPlace *found) {
    FARPROC instance =
        MakeProcInstance(reinterpret_cast<FARPROC>(DLGFINDPLACE), GetProgramInstance());
    if (instance == nullptr) return false;
    const int result = DialogBox(GetProgramInstance(), MAKEINTRESOURCE(IDD_FIND_PLACE), owner,
                                 reinterpret_cast<DLGPROC>(instance));
    FreeProcInstance(instance);
    g_find.listed.clear();
    if (result != TRUE) return false;
    *found = g_find.picked;
    return true;
}
