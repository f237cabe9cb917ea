// "Find Place..." of the configuration dialog, on the headless model: a
// name typed lists its places, most populous first; OK or a double click
// fills the degree fields, which OK of the main dialog then saves; near
// names for an unknown name; nothing picked, Cancel, and a damaged place
// list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_dialog_fixture.h"
#include "place_list.h"
#include "platform_test_hooks.h"

namespace {

std::vector<std::string> Items(HWND dialog) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(dialog, IDC_FIND_MATCHES);
    for (int i = 0; i < ListBox_GetCount(list); ++i) {
        char text[256];
        ListBox_GetText(list, i, text, sizeof text);
        items.push_back(text);
    }
    return items;
}

// The six fields and the two selected hemispheres of the main dialog.
std::string Fields(HWND d) {
    std::string s;
    for (int id : {IDC_LATITUDE_DEG, IDC_LATITUDE_MIN, IDC_LATITUDE_SEC}) s += Text(d, id) + " ";
    s += IsDlgButtonChecked(d, IDC_NORTH) ? "N " : IsDlgButtonChecked(d, IDC_SOUTH) ? "S " : "- ";
    for (int id : {IDC_LONGITUDE_DEG, IDC_LONGITUDE_MIN, IDC_LONGITUDE_SEC}) s += Text(d, id) + " ";
    s += IsDlgButtonChecked(d, IDC_EAST) ? "E" : IsDlgButtonChecked(d, IDC_WEST) ? "W" : "-";
    return s;
}

struct FindPlaceTest : ConfigDialogFixture {
    void TearDown() override {
        ConfigDialogFixture::TearDown();
        KernelReplaceResource("DATABASE", "PLACES", nullptr, 0);
        ForgetProgramPlaceList();
    }
};

TEST_F(FindPlaceTest, ANameTypedFillsTheFieldsAndOkSavesThem) {
    HWND d = Open();
    EXPECT_EQ(Fields(d), "47 40 0 N 122 7 0 W");
    std::vector<std::string> listed;
    g_steps = {[&](HWND find) {
        DialogType(find, "Sydney");  // the name field has the focus
        listed = Items(find);
        DialogKey(find, VK_RETURN, 0);  // OK: the first, selected
    }};
    DialogClick(d, IDC_FIND_PLACE);
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[0], "Sydney, New South Wales, AU: 33.87 S, 151.21 E");
    EXPECT_EQ(listed[1], "Sydney, Nova Scotia, CA: 46.13 N, 60.18 W");
    EXPECT_EQ(g_titles, std::vector<std::string>{"Zenara Screen Saver: Find Place"});
    EXPECT_EQ(Fields(d), "33 52 5 S 151 12 25 E");
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "Sydney, New South Wales, AU");
    EXPECT_EQ(Key("LatitudeDeg"), "(none)") << "nothing saved before OK";
    DialogClick(d, IDOK);
    EXPECT_EQ(Key("LatitudeDeg"), "65503");
    EXPECT_EQ(Key("LatitudeMin"), "52");
    EXPECT_EQ(Key("LatitudeSec"), "5");
    EXPECT_EQ(Key("LongitudeDeg"), "65385");
    EXPECT_EQ(Key("LongitudeMin"), "12");
    EXPECT_EQ(Key("LongitudeSec"), "25");
}

TEST_F(FindPlaceTest, AnotherNamesakeIsPickedByADoubleClick) {
    HWND d = Open();
    std::string status;
    g_steps = {[&](HWND find) {
        DialogType(find, "portland");
        status = Text(find, IDC_FIND_STATUS);
        DialogSelectItem(find, IDC_FIND_MATCHES, 1, true);  // Portland, Maine
    }};
    DialogClick(d, IDC_FIND_PLACE);
    EXPECT_EQ(status, "Most populous first; pick one, then OK.");
    EXPECT_EQ(Fields(d), "43 39 25 N 70 15 32 W");
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "Portland, Maine, US");
    // Typing in a field afterwards: the name no longer says what is there.
    SetFocus(GetDlgItem(d, IDC_LATITUDE_SEC));
    DialogType(d, "1");
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "");
}

TEST_F(FindPlaceTest, AnUnknownNameListsNearNamesAndAnAccentOrItsLackFindsThePlace) {
    HWND d = Open();
    std::vector<std::string> near, accented, plain;
    std::string near_status, nothing_status;
    g_steps = {[&](HWND find) {
        DialogType(find, "Sydny");
        near = Items(find);
        near_status = Text(find, IDC_FIND_STATUS);
        SetDlgItemText(find, IDC_FIND_NAME, "");
        DialogType(find, "Qqqqqqqqqq");
        nothing_status = Text(find, IDC_FIND_STATUS);
        SetDlgItemText(find, IDC_FIND_NAME, "");
        DialogType(find, "Z\xfcrich");  // Windows-1252, as the dialog's texts are
        accented = Items(find);
        SetDlgItemText(find, IDC_FIND_NAME, "");
        DialogType(find, "lodz");
        plain = Items(find);
        DialogKey(find, VK_RETURN, 0);
    }};
    DialogClick(d, IDC_FIND_PLACE);
    ASSERT_FALSE(near.empty());
    EXPECT_EQ(near[0], "Sydney, New South Wales, AU: 33.87 S, 151.21 E");
    EXPECT_EQ(near_status, "No place of that name. Near names:");
    EXPECT_EQ(nothing_status, "No place of that name.");
    ASSERT_FALSE(accented.empty());
    EXPECT_EQ(accented[0], "Z\xfcrich, CH: 47.37 N, 8.55 E");  // its region is Zurich
    ASSERT_FALSE(plain.empty());
    // Łódź has letters the code page lacks: its ASCII name stands in, and
    // its region (Łódź Voivodeship) is left out.
    EXPECT_EQ(plain[0], "Lodz, PL: 51.77 N, 19.47 E");
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "Lodz, PL");
}

TEST_F(FindPlaceTest, OkWithNothingPickedSaysSoAndCancelChangesNothing) {
    HWND d = Open();
    std::vector<std::string> boxes;
    g_steps = {
        [&](HWND find) { DialogKey(find, VK_RETURN, 0); },  // OK, nothing typed
        [&](HWND box) {
            boxes.push_back(Text(box, 0xFFFF));
            DialogKey(box, VK_RETURN, 0);
        },
        [&](HWND find) {
            DialogType(find, "Berlin");
            DialogKey(find, VK_ESCAPE, 0);  // Cancel: nothing taken
        },
    };
    DialogClick(d, IDC_FIND_PLACE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Type the name of a place, then pick one of the places listed.");
    EXPECT_EQ(Fields(d), "47 40 0 N 122 7 0 W");
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "");
}

TEST_F(FindPlaceTest, ADamagedPlaceListSaysNamesAreNotAvailable) {
    const std::string damaged = "P\tBroken\n";
    KernelReplaceResource("DATABASE", "PLACES", damaged.data(), damaged.size());
    ForgetProgramPlaceList();
    HWND d = Open();
    std::string status;
    bool name_enabled = true;
    g_steps = {[&](HWND find) {
        status = Text(find, IDC_FIND_STATUS);
        name_enabled = IsWindowEnabled(GetDlgItem(find, IDC_FIND_NAME)) != FALSE;
        DialogKey(find, VK_ESCAPE, 0);
    }};
    DialogClick(d, IDC_FIND_PLACE);
    EXPECT_EQ(status, "Place names are not available: the program's place list is damaged.");
    EXPECT_FALSE(name_enabled);
    EXPECT_EQ(Fields(d), "47 40 0 N 122 7 0 W");
}

// The lines beside and under Find Place say where the place shown came
// from: a zone's place with the zone in words, or why it is the default.
TEST_F(FindPlaceTest, TheLinesUnderThePlaceSayWhereItCameFrom) {
    UseFakeClock(1782734400);  // 2026-06-29 12:00 UT: summer in the north
    const struct {
        const char *tz;    // nullptr: no zone anywhere
        const char *name;  // IDC_PLACE_NAME
        const char *zone;  // IDC_PLACE_ZONE
    } cases[] = {
        {"Europe/Berlin", "The place of this computer's time zone", "Time zone: Berlin (UTC+2)"},
        {"America/Sao_Paulo", "The place of this computer's time zone",
         "Time zone: S\xe3o Paulo (UTC-3)"},
        {"Asia/Kolkata", "The place of this computer's time zone", "Time zone: Kolkata (UTC+5:30)"},
        {"UTC", "", "Default place: the time zone UTC has no place of its own"},
        {nullptr, "", "Default place: no time zone is set on this computer"},
    };
    for (const auto &c : cases) {
        SetTz(c.tz);
        HWND d = Open();
        EXPECT_EQ(Text(d, IDC_PLACE_NAME), c.name) << (c.tz ? c.tz : "no zone");
        EXPECT_EQ(Text(d, IDC_PLACE_ZONE), c.zone) << (c.tz ? c.tz : "no zone");
        DestroyWindow(d);
    }
}

// A place picked by name is saved with its name, which the dialog shows
// again when it opens; other coordinates typed take the name away, and a
// name stored for other coordinates than the saved ones is not shown.
TEST_F(FindPlaceTest, APlacePickedByNameKeepsItsNameAndZone) {
    UseFakeClock(1782734400);
    HWND d = Open();
    g_steps = {[&](HWND find) {
        DialogType(find, "Cologne");
        DialogKey(find, VK_RETURN, 0);
    }};
    DialogClick(d, IDC_FIND_PLACE);
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "Cologne (K\xf6ln), North Rhine-Westphalia, DE");
    EXPECT_EQ(Text(d, IDC_PLACE_ZONE), "Time zone: Berlin (UTC+2)");
    DialogClick(d, IDOK);
    EXPECT_EQ(Key("PlaceName"), "Cologne, North Rhine-Westphalia, DE");
    d = Open();
    EXPECT_EQ(Fields(d), "50 55 59 N 6 57 0 E");
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "Cologne (K\xf6ln), North Rhine-Westphalia, DE");
    EXPECT_EQ(Text(d, IDC_PLACE_ZONE), "Time zone: Berlin (UTC+2)");
    // Other coordinates typed: the name goes, in the dialog and the file.
    SetDlgItemText(d, IDC_LATITUDE_SEC, "");
    SetFocus(GetDlgItem(d, IDC_LATITUDE_SEC));
    DialogType(d, "1");
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "");
    EXPECT_EQ(Text(d, IDC_PLACE_ZONE), "");
    DialogClick(d, IDOK);
    EXPECT_EQ(Key("PlaceName"), "(none)");
    // A name written by hand beside coordinates of another place: not shown.
    WritePrivateProfileString("Screen Saver.Zenara", "PlaceName", "Sydney, AU", "control.ini");
    d = Open();
    EXPECT_EQ(Text(d, IDC_PLACE_NAME), "");
    DestroyWindow(d);
}

}  // namespace
