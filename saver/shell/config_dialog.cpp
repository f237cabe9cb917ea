// The configuration dialogs: the main dialog (IDD_CONFIGURE) with the
// observer's place and the password option, the detailed configuration
// (IDD_DETAILED) with what the map shows, and the related-software list
// (IDD_RELATED).
#include "config_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "find_place_dialog.h"
#include "kernel.h"
#include "password.h"
#include "profile.h"
#include "resource.h"
#include "scrnsave.h"
#include "setting_table.h"
#include "settings.h"
#include "time_zone.h"
#include "translation.h"
#include "version.h"
#include "windows1252.h"

const char *const kScreenSaverName = "Zenara";
const char *const kScreenSaverVersion = kZenaraVersion;

namespace {

// An edit is read up to this many characters.
constexpr int kEditTextBytes = 80;
constexpr int kTenthsPerMagnitude = 10;

// What the main dialog keeps while it is open: two of its controls, and
// whether it holds a batch of writes (from its start to its end, so that a
// new password waits for OK with the settings, and Cancel writes nothing).
struct ConfigureDialogState {
    HWND set_password_button;
    HWND ok_button;
    bool writes_held;
    // The name of the place in the fields, while they hold a place picked
    // by name (loaded, or found with Find Place): saved with them on OK.
    FoundPlace named;
    bool has_name;
};
ConfigureDialogState g_configure;

// One coordinate of the place: its degrees, minutes and seconds (whose
// rows give their controls and ranges), and the hemisphere buttons of its
// sign.
struct Coordinate {
    UINT name;  // as the messages name it
    int16_t SaverSettings::*fields[3];
    int positive_id, negative_id;
};
const Coordinate kLatitude = {
    IDS_LATITUDE,
    {&SaverSettings::LatitudeDeg, &SaverSettings::LatitudeMin, &SaverSettings::LatitudeSec},
    IDC_NORTH,
    IDC_SOUTH};
const Coordinate kLongitude = {
    IDS_LONGITUDE,
    {&SaverSettings::LongitudeDeg, &SaverSettings::LongitudeMin, &SaverSettings::LongitudeSec},
    IDC_WEST,
    IDC_EAST};

// A field shown as an unsigned number: the degrees without their sign,
// minutes and seconds as their 16-bit unsigned value.
void ShowUnsigned(HWND dialog, int id, int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint16_t>(value)));
    SetDlgItemText(dialog, id, text);
}

// Shows one coordinate's values: |degrees|, minutes, seconds, and the
// hemisphere button for the sign (neither when the degrees are 0; both
// are cleared then when cleared is set).
void ShowValues(HWND dialog, const Coordinate &c, const int16_t values[3], bool cleared) {
    const int degrees = values[0];
    ShowUnsigned(dialog, SettingRowOf(c.fields[0]).control, degrees < 0 ? -degrees : degrees);
    for (int i = 1; i < 3; ++i) ShowUnsigned(dialog, SettingRowOf(c.fields[i]).control, values[i]);
    const int first = std::min(c.positive_id, c.negative_id);
    const int last = std::max(c.positive_id, c.negative_id);
    if (degrees > 0) CheckRadioButton(dialog, first, last, c.positive_id);
    if (degrees < 0) CheckRadioButton(dialog, first, last, c.negative_id);
    if (degrees == 0 && cleared) CheckRadioButton(dialog, first, last, 0);
}

// Shows one coordinate as g_settings holds it.
void ShowPlace(HWND dialog, const Coordinate &c) {
    const int16_t values[3] = {g_settings.*c.fields[0], g_settings.*c.fields[1],
                               g_settings.*c.fields[2]};
    ShowValues(dialog, c, values, false);
}

// A zone as the dialog shows it: "Time zone: São Paulo (UTC-3)", in the
// program's code page.
std::string ZoneLine(const std::string &zone) {
    return FormatString(
        LoadText(IDS_ZONE_LINE),
        Utf8ToWindows1252Lossy(ZoneInWords(zone.c_str(), static_cast<int64_t>(GetCalendarTime())))
            .c_str());
}

// The two lines under the place: its name and its zone, or where the
// place came from.
void ShowPlaceName(HWND dialog, const std::string &name, const std::string &zone_line) {
    SetDlgItemText(dialog, IDC_PLACE_NAME, name.c_str());
    SetDlgItemText(dialog, IDC_PLACE_ZONE, zone_line.c_str());
}

// "Find Place...": the place picked goes into the six fields (not yet
// into the settings: OK takes it with its name, Cancel drops it), its
// name beside the button and its zone under it.
void FindPlace(HWND dialog) {
    FoundPlace found;
    if (!RunFindPlaceDialog(dialog, &found)) return;
    int16_t latitude[3], longitude[3];
    PlaceFields(found.latitude, found.longitude, latitude, longitude);
    ShowValues(dialog, kLatitude, latitude, true);
    ShowValues(dialog, kLongitude, longitude, true);
    g_configure.named = found;
    g_configure.has_name = true;
    ShowPlaceName(dialog, found.title, ZoneLine(found.zone));
    SetFocus(g_configure.ok_button);
}

// Where the place shown came from, as the settings were loaded: its name
// and zone; the zone's place; or why it is the defaults'.
void ShowPlaceOrigin(HWND dialog) {
    g_configure.has_name = SettingsPlaceName()[0] != '\0';
    if (g_configure.has_name) {
        g_configure.named = FoundPlace{SettingsLatitude(),
                                       -SettingsLongitude(),
                                       Utf8ToWindows1252Lossy(SettingsPlaceName()),
                                       SettingsPlaceNameQuery(),
                                       SettingsPlaceNameZone(),
                                       SettingsPlaceName()};
        ShowPlaceName(dialog, g_configure.named.title, ZoneLine(SettingsPlaceNameZone()));
        return;
    }
    const std::string zone = SettingsPlaceZone();
    switch (SettingsPlaceReason()) {
    case DEFAULT_PLACE_NO_ZONE: ShowPlaceName(dialog, "", LoadText(IDS_DEFAULT_NO_ZONE)); return;
    case DEFAULT_PLACE_ZONE_WITHOUT_PLACE: {
        const std::string words =
            ZoneInWords(TimeZonePlaceZone(), static_cast<int64_t>(GetCalendarTime()));
        ShowPlaceName(
            dialog, "",
            FormatString(LoadText(IDS_DEFAULT_ZONE_ALONE), Utf8ToWindows1252Lossy(words).c_str()));
        return;
    }
    case DEFAULT_PLACE_LIST_DAMAGED:
        ShowPlaceName(dialog, "", LoadText(IDS_DEFAULT_LIST_DAMAGED));
        return;
    case DEFAULT_PLACE_OF_ZONE: break;
    }
    ShowPlaceName(dialog, zone.empty() ? "" : LoadText(IDS_PLACE_OF_ZONE),
                  zone.empty() ? "" : ZoneLine(zone));
}

// Whether a control is one of the place's fields or hemisphere buttons.
bool IsPlaceControl(int id) {
    for (const Coordinate *c : {&kLatitude, &kLongitude}) {
        if (id == c->positive_id || id == c->negative_id) return true;
        for (auto field : c->fields)
            if (id == SettingRowOf(field).control) return true;
    }
    return false;
}

// ---- Checking what was entered ------------------------------------------------

// Says in a message box why the field is refused, then gives it the focus
// back (where the toolkit selects its text, ready to be typed over).
void Refuse(HWND dialog, int control, const std::string &text) {
    MessageBox(dialog, text.c_str(), LoadText(IDS_CAPTION), MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, control));
}

// The text of an edit, without the blanks at its ends.
std::string EditText(HWND dialog, int id) {
    char text[kEditTextBytes];
    GetDlgItemText(dialog, id, text, sizeof text);
    std::string s = text;
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A whole number from 0 to most, digits only.
bool WholeNumber(const std::string &text, int most, int *value) {
    if (text.empty() || text.size() > 5) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > most) return false;
    *value = v;
    return true;
}

// One field of a coordinate, a whole number from 0 to most; refused
// with a message naming it and its range.
bool ReadWhole(HWND dialog, const SettingRow &row, int most, int *value) {
    if (WholeNumber(EditText(dialog, row.control), most, value)) return true;
    Refuse(
        dialog, row.control,
        FormatString(LoadText(IDS_REFUSED_WHOLE), TranslateToProgramText(row.field).c_str(), most));
    return false;
}

// One coordinate as entered: each field in its range, and in all at most
// the degrees of its degrees field; the hemisphere's sign on the degrees.
bool ReadPlace(HWND dialog, const Coordinate &c, int16_t values[3]) {
    const SettingRow &degrees = SettingRowOf(c.fields[0]);
    const int most = std::max(-degrees.low, degrees.high);
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const SettingRow &row = SettingRowOf(c.fields[i]);
        if (!ReadWhole(dialog, row, i == 0 ? most : row.high, &v[i])) return false;
    }
    if (v[0] == most && (v[1] != 0 || v[2] != 0)) {
        const SettingRow &row = SettingRowOf(c.fields[v[1] != 0 ? 1 : 2]);
        Refuse(dialog, row.control,
               FormatString(LoadText(IDS_REFUSED_POLE), LoadText(c.name), most, most));
        return false;
    }
    for (int i = 0; i < 3; ++i) values[i] = static_cast<int16_t>(v[i]);
    if (IsDlgButtonChecked(dialog, c.negative_id)) values[0] = static_cast<int16_t>(-values[0]);
    return true;
}

// A magnitude as the detailed dialog takes it: a decimal number (a comma
// may stand for the point), within the row's range once rounded to the
// tenths the store keeps. Refused with a message naming the field and its
// range.
bool ReadMagnitude(HWND dialog, const SettingRow &row, double *value) {
    std::string text = EditText(dialog, row.control);
    const size_t comma = text.find(',');
    if (comma != std::string::npos && text.find_first_of(",.", comma + 1) == std::string::npos &&
        text.find('.') == std::string::npos)
        text[comma] = '.';
    char *end = nullptr;
    const double v = text.empty() || text.find_first_not_of("+-.0123456789") != std::string::npos
                         ? NAN
                         : std::strtod(text.c_str(), &end);
    const bool whole_text = end != nullptr && *end == '\0';
    if (whole_text && std::isfinite(v)) {
        const long tenths = std::lround(v * kTenthsPerMagnitude);
        if (tenths >= row.low && tenths <= row.high) {
            *value = v;
            return true;
        }
    }
    char low[16], high[16];
    std::snprintf(low, sizeof low, "%s", FormatMagnitude(row.low / double(kTenthsPerMagnitude)));
    std::snprintf(high, sizeof high, "%s", FormatMagnitude(row.high / double(kTenthsPerMagnitude)));
    Refuse(dialog, row.control,
           FormatString(LoadText(IDS_REFUSED_MAGNITUDE), TranslateToProgramText(row.field).c_str(),
                        low, high));
    return false;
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
    ShowPlace(dialog, kLatitude);
    ShowPlace(dialog, kLongitude);
    ShowPlaceOrigin(dialog);
    EnableWindow(g_configure.set_password_button, g_settings.PWProtected ? TRUE : FALSE);
    char note[1024];  // a translated text takes up to five bytes a character
    ScreenSaverProtectionNote(note, sizeof note);
    SetDlgItemText(dialog, IDC_PASSWORD_NOTE, note);
    // On Wayland the option asks for a password but locks nothing.
    char label[512];
    ScreenSaverProtectionLabel(label, sizeof label);
    if (label[0] != '\0') SetDlgItemText(dialog, IDC_PASSWORD_PROTECTED, label);
    return TRUE;
}

// OK: the place and the password option from the controls, then every
// setting into the profile, with a new password if one was set, in one
// replacement of the file. A field out of its range is refused, and
// nothing is taken or written until every field is good. A profile that
// cannot be written is said so, and the dialog stays open with what was
// entered (and the new password still held).
void SaveConfigureDialog(HWND dialog) {
    int16_t latitude[3], longitude[3];
    if (!ReadPlace(dialog, kLatitude, latitude) || !ReadPlace(dialog, kLongitude, longitude))
        return;
    g_settings.PWProtected = IsDlgButtonChecked(dialog, IDC_PASSWORD_PROTECTED) ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        g_settings.*kLatitude.fields[i] = latitude[i];
        g_settings.*kLongitude.fields[i] = longitude[i];
    }
    // The name goes with the fields it was picked for; typed fields have none.
    if (g_configure.has_name)
        SetSettingsPlaceName(g_configure.named.query.c_str(), g_configure.named.title_utf8.c_str(),
                             g_configure.named.zone.c_str());
    else
        SetSettingsPlaceName(nullptr, nullptr, nullptr);
    if (!SaveSettings()) {
        char path[512] = "";
        if (!GetProfilePath(g_saver_strings.profile_file, path, sizeof path))
            std::snprintf(path, sizeof path, "%s", g_saver_strings.profile_file);
        MessageBox(dialog, FormatString(LoadText(IDS_NOT_SAVED), path).c_str(),
                   LoadText(IDS_CAPTION), MB_OK | MB_ICONEXCLAMATION);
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
    // or not a number, 0), taken to the whole number below for a negative
    // limit, as the store writes it, so that a negative limit shows the
    // tenths it is saved as, its sign once: -0.25 is -0.2, -1 is -1.
    const double scaled = std::floor(10.0 * value + 0.5);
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
        MessageBox(dialog, LoadText(IDS_HELP_TEXT), LoadText(IDS_CAPTION), MB_OK);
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
        case ID_HELP:
            MessageBox(dialog, LoadText(IDS_HELP_TEXT), LoadText(IDS_CAPTION), MB_OK);
            return FALSE;
        case IDC_DETAILED: RunSubDialog(dialog, IDD_DETAILED, DLGDETAILEDCONF); return FALSE;
        case IDC_RELATED: RunSubDialog(dialog, IDD_RELATED, DLGRELATED); return FALSE;
        case IDC_FIND_PLACE: FindPlace(dialog); return FALSE;
        default:
            // The place typed by hand is no longer the one named.
            if (IsPlaceControl(wparam)) {
                g_configure.has_name = false;
                ShowPlaceName(dialog, "", "");
            }
            return FALSE;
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
            // Into memory only: the main dialog's OK writes the profile;
            // nothing is taken while a magnitude is refused.
            double magnitudes[kSettingCount];
            for (int i = 0; i < kSettingCount; ++i) {
                const SettingRow &r = kSettings[i];
                if (r.dialog == IDD_DETAILED && r.kind == SETTING_TENTHS &&
                    !ReadMagnitude(dialog, r, &magnitudes[i]))
                    return TRUE;
            }
            for (int i = 0; i < kSettingCount; ++i) {
                const SettingRow &r = kSettings[i];
                if (r.dialog != IDD_DETAILED) continue;
                if (r.kind == SETTING_TENTHS)
                    g_settings.*r.tenths = magnitudes[i];
                else
                    g_settings.*r.whole = IsDlgButtonChecked(dialog, r.control) ? 1 : 0;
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
        // OK, and Escape or the close box as in the other dialogs.
        if (wparam != IDOK && wparam != IDCANCEL) return FALSE;
        EndDialog(dialog, wparam == IDOK ? TRUE : FALSE);
        return TRUE;
    default: return FALSE;
    }
}

// No window classes of our own: the dialogs use the standard controls.
BOOL RegisterDialogClasses(HINSTANCE) { return TRUE; }
