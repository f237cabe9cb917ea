// The configuration dialogs: the main dialog (IDD_CONFIGURE) with the
// observer's place and the password option, the detailed configuration
// (IDD_DETAILED) with what the map shows, and the related-software list
// (IDD_RELATED).
#include "config_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "password.h"
#include "profile.h"
#include "resource.h"
#include "setting_table.h"
#include "settings.h"

const char *const kScreenSaverName = "Zenara";
const char *const kScreenSaverVersion = "0.1.0";

namespace {

constexpr const char *kCaption = "Zenara Screen Saver";
constexpr const char *kHelpText = "Zenara screen saver.";
// An edit of the detailed dialog is read up to this many characters.
constexpr int kMagnitudeTextBytes = 80;

// What the main dialog keeps while it is open: two of its controls, and
// whether it holds a batch of writes (from its start to its end, so that a
// new password waits for OK with the settings, and Cancel writes nothing).
struct ConfigureDialogState {
    HWND set_password_button;
    HWND ok_button;
    bool writes_held;
};
ConfigureDialogState g_configure;

// One place field (degrees, minutes or seconds) and its edit.
struct PlaceEdit {
    int id;
    int16_t SaverSettings::*field;
};
const PlaceEdit kLatitudeEdits[] = {
    {IDC_LATITUDE_DEG, &SaverSettings::LatitudeDeg},
    {IDC_LATITUDE_MIN, &SaverSettings::LatitudeMin},
    {IDC_LATITUDE_SEC, &SaverSettings::LatitudeSec},
};
const PlaceEdit kLongitudeEdits[] = {
    {IDC_LONGITUDE_DEG, &SaverSettings::LongitudeDeg},
    {IDC_LONGITUDE_MIN, &SaverSettings::LongitudeMin},
    {IDC_LONGITUDE_SEC, &SaverSettings::LongitudeSec},
};

// A field shown as an unsigned number: the degrees without their sign,
// minutes and seconds as their 16-bit unsigned value.
void ShowUnsigned(HWND dialog, int id, int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint16_t>(value)));
    SetDlgItemText(dialog, id, text);
}

// An edit read as an unsigned 16-bit integer; text that is not such a
// number reads as 0.
int16_t ReadUnsigned(HWND dialog, int id) {
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok && value <= 0xFFFFu ? static_cast<int16_t>(static_cast<uint16_t>(value)) : 0;
}

// Shows one coordinate: |degrees|, minutes, seconds, and the hemisphere
// button for the sign (neither when the degrees are 0).
void ShowPlace(HWND dialog, const PlaceEdit (&edits)[3], int positive_id, int negative_id) {
    const int degrees = g_settings.*edits[0].field;
    ShowUnsigned(dialog, edits[0].id, degrees < 0 ? -degrees : degrees);
    ShowUnsigned(dialog, edits[1].id, g_settings.*edits[1].field);
    ShowUnsigned(dialog, edits[2].id, g_settings.*edits[2].field);
    const int first = std::min(positive_id, negative_id), last = std::max(positive_id, negative_id);
    if (degrees > 0) CheckRadioButton(dialog, first, last, positive_id);
    if (degrees < 0) CheckRadioButton(dialog, first, last, negative_id);
}

void ReadPlace(HWND dialog, const PlaceEdit (&edits)[3], int negative_id) {
    for (const PlaceEdit &e : edits) g_settings.*e.field = ReadUnsigned(dialog, e.id);
    if (IsDlgButtonChecked(dialog, negative_id))
        g_settings.*edits[0].field = static_cast<int16_t>(-(g_settings.*edits[0].field));
}

BOOL InitConfigureDialog(HWND dialog) {
    if (!g_configure.writes_held) BeginProfileWrites();
    g_configure.writes_held = true;
    LoadSaverStrings();
    LoadSettings();
    g_configure.set_password_button = GetDlgItem(dialog, IDC_SET_PASSWORD);
    g_configure.ok_button = GetDlgItem(dialog, IDOK);
    CheckDlgButton(dialog, IDC_PASSWORD_PROTECTED, g_settings.PWProtected ? 1 : 0);
    // The latitude's sign is North, the longitude's West.
    ShowPlace(dialog, kLatitudeEdits, IDC_NORTH, IDC_SOUTH);
    ShowPlace(dialog, kLongitudeEdits, IDC_WEST, IDC_EAST);
    EnableWindow(g_configure.set_password_button, g_settings.PWProtected ? TRUE : FALSE);
    return TRUE;
}

// OK: the place and the password option from the controls, then every
// setting into the profile, with a new password if one was set, in one
// replacement of the file. A profile that cannot be written is said so,
// and the dialog stays open with what was entered (and the new password
// still held).
void SaveConfigureDialog(HWND dialog) {
    g_settings.PWProtected = IsDlgButtonChecked(dialog, IDC_PASSWORD_PROTECTED) ? 1 : 0;
    ReadPlace(dialog, kLatitudeEdits, IDC_SOUTH);
    ReadPlace(dialog, kLongitudeEdits, IDC_EAST);
    if (!SaveSettings()) {
        char path[512] = "";
        if (!GetProfilePath(g_saver_strings.profile_file, path, sizeof path))
            std::snprintf(path, sizeof path, "%s", g_saver_strings.profile_file);
        char text[700];
        std::snprintf(text, sizeof text,
                      "The settings could not be saved in %s. What was in the file is "
                      "unchanged; check that the folder can be written, then try again.",
                      path);
        MessageBox(dialog, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(dialog, TRUE);
}

// Runs a sub-dialog owned by the main dialog; nothing when its procedure
// cannot be made.
void RunSubDialog(HWND dialog, int resource, DLGPROC procedure) {
    FARPROC instance = MakeProcInstance(reinterpret_cast<FARPROC>(procedure), GetProgramInstance());
    if (instance == nullptr) return;
    DialogBox(GetProgramInstance(), MAKEINTRESOURCE(resource), dialog,
              reinterpret_cast<DLGPROC>(instance));
    FreeProcInstance(instance);
}

}  // namespace

const char *FormatMagnitude(double value) {
    static char text[16];
    // t = trunc(10 x value + 0.5) as a 32-bit integer (beyond that range,
    // or not a number, 0). A negative limit is rounded away from zero the
    // same way and shows its sign once: -0.5, -1.
    const double scaled = value < 0 ? 10.0 * value - 0.5 : 10.0 * value + 0.5;
    const int32_t t =
        scaled > -2147483648.0 && scaled < 2147483648.0 ? static_cast<int32_t>(scaled) : 0;
    const int32_t size = t < 0 ? -t : t;
    const char *sign = t < 0 ? "-" : "";
    if (size % 10 == 0)
        std::snprintf(text, sizeof text, "%s%d", sign, static_cast<int>(size / 10));
    else
        std::snprintf(text, sizeof text, "%s%d.%d", sign, static_cast<int>(size / 10),
                      static_cast<int>(size % 10));
    return text;
}

extern "C" BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == ScreenSaverHelpMessage()) {
        MessageBox(dialog, kHelpText, kCaption, MB_OK);
        return FALSE;
    }
    switch (message) {
    case WM_INITDIALOG: return InitConfigureDialog(dialog);
    case WM_DESTROY:
        // What was not written by OK is forgotten.
        if (g_configure.writes_held) EndProfileWrites();
        g_configure.writes_held = false;
        return FALSE;
    case WM_COMMAND:
        switch (wparam) {
        case IDOK: SaveConfigureDialog(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, FALSE); return TRUE;
        case IDC_PASSWORD_PROTECTED:
            g_settings.PWProtected = g_settings.PWProtected ? 0 : 1;
            CheckDlgButton(dialog, IDC_PASSWORD_PROTECTED, g_settings.PWProtected ? 1 : 0);
            EnableWindow(g_configure.set_password_button, g_settings.PWProtected ? TRUE : FALSE);
            return FALSE;
        case IDC_SET_PASSWORD:
            RunSubDialog(dialog, IDD_CHANGE_PASSWORD, DLGCHANGEPASSWORD);
            SetFocus(g_configure.ok_button);
            return FALSE;
        case ID_HELP: MessageBox(dialog, kHelpText, kCaption, MB_OK); return FALSE;
        case IDC_DETAILED: RunSubDialog(dialog, IDD_DETAILED, DLGDETAILEDCONF); return FALSE;
        case IDC_RELATED: RunSubDialog(dialog, IDD_RELATED, DLGRELATED); return FALSE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

extern "C" BOOL DLGDETAILEDCONF(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // From the settings in memory, as the main dialog holds them.
        for (const SettingRow &r : kSettings) {
            if (r.dialog != IDD_DETAILED) continue;
            if (r.kind == SETTING_TENTHS)
                SetDlgItemText(dialog, r.control, FormatMagnitude(g_settings.*r.tenths));
            else
                CheckDlgButton(dialog, r.control, g_settings.*r.whole ? 1 : 0);
        }
        return TRUE;
    case WM_COMMAND:
        if (wparam == IDOK) {
            // Into memory only: the main dialog's OK writes the profile.
            for (const SettingRow &r : kSettings) {
                if (r.dialog != IDD_DETAILED) continue;
                if (r.kind == SETTING_TENTHS) {
                    char text[kMagnitudeTextBytes];
                    GetDlgItemText(dialog, r.control, text, sizeof text);
                    g_settings.*r.tenths = std::strtod(text, nullptr);  // not a number: 0.0
                } else {
                    g_settings.*r.whole = IsDlgButtonChecked(dialog, r.control) ? 1 : 0;
                }
            }
            EndDialog(dialog, TRUE);
            return TRUE;
        }
        if (wparam == IDCANCEL) {
            EndDialog(dialog, FALSE);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

extern "C" BOOL DLGRELATED(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        if (wparam != IDOK) return FALSE;  // it closes only through OK
        EndDialog(dialog, TRUE);
        return TRUE;
    default: return FALSE;
    }
}

// No window classes of our own: the dialogs use the standard controls.
BOOL RegisterDialogClasses(HINSTANCE) { return TRUE; }
