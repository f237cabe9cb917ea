// The one table of settings against the other places that must agree with
// it: the dialogs' controls and the command line's options.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_dialog.h"
#include "dialog_internal.h"
#include "overrides.h"
#include "platform_test_hooks.h"
#include "setting_table.h"
#include "user_internal.h"

namespace {

struct SettingTableTest : ::testing::Test {
    void SetUp() override {
        ResetUser();
        SetPresenter(HeadlessPresenter());
    }
    void TearDown() override { ResetUser(); }
};

// Every row has its control in its dialog, an edit for a magnitude or a
// place field, a check box for a flag; in the detailed dialog, which is all
// settings, every edit and check box is a row's.
TEST_F(SettingTableTest, TheDialogsShowEveryRow) {
    const struct {
        int dialog;
        DLGPROC procedure;
        bool only_settings;  // every edit and check box is a setting's
    } dialogs[] = {
        {IDD_CONFIGURE, SCREENSAVERCONFIGUREDIALOG, false},
        {IDD_DETAILED, DLGDETAILEDCONF, true},
    };
    for (const auto &d : dialogs) {
        HWND dialog =
            CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(d.dialog), nullptr, d.procedure);
        ASSERT_NE(dialog, nullptr) << d.dialog;
        std::set<int> shown;
        for (int i = 0; i < DialogControlCount(dialog); ++i) {
            DialogControlInfo c;
            ASSERT_TRUE(DialogControlAt(dialog, i, &c));
            if (c.kind != DIALOG_EDITTEXT && c.kind != DIALOG_AUTOCHECKBOX) continue;
            const SettingRow *row = nullptr;
            for (const SettingRow &r : kSettings)
                if (r.dialog == d.dialog && r.control == c.id) row = &r;
            if (row == nullptr && !d.only_settings) continue;
            ASSERT_NE(row, nullptr) << "control " << c.id << " of dialog " << d.dialog
                                    << " shows no setting of the table";
            const bool edit_kind = row->kind != SETTING_FLAG;
            EXPECT_EQ(c.kind == DIALOG_EDITTEXT, edit_kind) << row->field;
            shown.insert(c.id);
        }
        for (const SettingRow &r : kSettings) {
            if (r.dialog != d.dialog) continue;
            EXPECT_EQ(shown.count(r.control), 1u) << r.field;
        }
        DestroyWindow(dialog);
    }
}

// The command line offers --place and one option for every row that names
// one, of the row's kind and range, in table order.
TEST_F(SettingTableTest, TheOptionsFollowTheRows) {
    ASSERT_GE(kDrawingOptionCount, 1);
    EXPECT_STREQ(kDrawingOptions[0].name, "place");
    EXPECT_EQ(kDrawingOptions[0].kind, OPTION_PLACE);
    int at = 1;
    for (const SettingRow &r : kSettings) {
        if (r.option == nullptr) continue;
        ASSERT_LT(at, kDrawingOptionCount);
        const ScreenSaverOption &o = kDrawingOptions[at++];
        EXPECT_STREQ(o.name, r.option);
        EXPECT_STREQ(o.help, r.help);
        if (r.kind == SETTING_TENTHS) {
            EXPECT_EQ(o.kind, OPTION_NUMBER) << r.option;
            EXPECT_DOUBLE_EQ(o.low, r.low / 10.0) << r.option;
            EXPECT_DOUBLE_EQ(o.high, r.high / 10.0) << r.option;
        } else {
            EXPECT_EQ(o.kind, OPTION_SWITCH) << r.option;
        }
    }
    EXPECT_EQ(at, kDrawingOptionCount);
}

std::string SourceFile(const std::string &name) {
    std::ifstream in(std::string(ZENARA_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The range and default of a row as docs/settings.md and the manual write
// them.
std::string DocumentedRange(const SettingRow &r) {
    if (r.kind == SETTING_FLAG) return "0 or 1";
    return std::to_string(r.low) + " to " + std::to_string(r.high);
}

// The table of docs/settings.md and the manual's SETTINGS list every key
// with the range and default the store uses.
TEST_F(SettingTableTest, TheSettingsPageAndTheManualDocumentEveryKey) {
    const std::string page = SourceFile("docs/settings.md");
    std::string manual = SourceFile("packaging/zenaview.6");
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(manual.empty());
    for (size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
    for (const SettingRow &r : kSettings) {
        const std::string key = r.key != nullptr ? r.key : "PWProtected";
        const std::string row_start = "| `" + key + "` |";
        const size_t at = page.find(row_start);
        ASSERT_NE(at, std::string::npos) << key << " is not in the table of docs/settings.md";
        const std::string line = page.substr(at, page.find('\n', at) - at);
        EXPECT_NE(
            line.find("| " + DocumentedRange(r) + " | " + std::to_string(r.default_value) + " |"),
            std::string::npos)
            << line;
        const std::string heading = ".TP\n.B " + key + "\n";
        const size_t entry = manual.find(heading);
        ASSERT_NE(entry, std::string::npos) << key << " is not in the manual";
        const size_t text = entry + heading.size();
        const std::string said = manual.substr(text, manual.find(".TP", text) - text);
        EXPECT_NE(said.find(": " + DocumentedRange(r) + "; default " +
                            std::to_string(r.default_value) + "."),
                  std::string::npos)
            << said;
    }
}

// One <select> of the xscreensaver settings file: its options' arg-set
// values in order ("" for an option without one).
std::vector<std::vector<std::string>> XmlSelects(const std::string &xml) {
    std::vector<std::vector<std::string>> selects;
    const std::regex select(R"(<select\b[^>]*>([\s\S]*?)</select>)");
    const std::regex option(R"(<option\b([^>]*)/>)");
    const std::regex arg_set(R"re(arg-set="([^"]*)")re");
    for (std::sregex_iterator s(xml.begin(), xml.end(), select), end; s != end; ++s) {
        std::vector<std::string> args;
        const std::string body = (*s)[1];
        for (std::sregex_iterator o(body.begin(), body.end(), option); o != end; ++o) {
            const std::string attributes = (*o)[1];
            std::smatch a;
            args.push_back(std::regex_search(attributes, a, arg_set) ? a[1].str() : "");
        }
        selects.push_back(args);
    }
    return selects;
}

// The attributes of each <number> of the xscreensaver settings file, by
// name.
std::vector<std::map<std::string, std::string>> XmlNumbers(const std::string &xml) {
    std::vector<std::map<std::string, std::string>> numbers;
    const std::regex number(R"(<number\b([^>]*)/>)");
    const std::regex attribute(R"re(([a-z_-]+)="([^"]*)")re");
    for (std::sregex_iterator n(xml.begin(), xml.end(), number), end; n != end; ++n) {
        const std::string attributes = (*n)[1];
        std::map<std::string, std::string> got;
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a)
            got[(*a)[1]] = (*a)[2];
        numbers.push_back(got);
    }
    return numbers;
}

// The xscreensaver settings file reaches every row's option, each from a
// place that first passes nothing (the saved setting holds): a magnitude
// as a slider over the row's whole range that starts at the row's default
// (xscreensaver passes no value there), a switch on and off in the menus,
// each menu's first choice passing nothing; it names no option that is
// not a row's (but --place and --root), and its description is one
// paragraph and the author and year line of xscreensaver's own files.
TEST_F(SettingTableTest, TheXScreenSaverFileReachesEveryOptionFromNothingPassed) {
    const std::string xml = SourceFile("packaging/zenaview.xml");
    ASSERT_FALSE(xml.empty());
    const auto selects = XmlSelects(xml);
    std::set<std::string> passed;  // every word a menu passes
    for (const auto &args : selects) {
        ASSERT_GE(args.size(), 3u);
        EXPECT_EQ(args[0], "") << args[1] << ": the first choice passes nothing";
        EXPECT_EQ(std::count(args.begin(), args.end(), ""), 1) << args[1];
        for (const std::string &a : args) {
            std::istringstream words(a);
            for (std::string w; words >> w;) passed.insert(w);
        }
    }
    const auto numbers = XmlNumbers(xml);
    std::set<std::string> offered;
    for (const SettingRow &r : kSettings) {
        if (r.option == nullptr) continue;
        const std::string option = std::string("--") + r.option;
        offered.insert(option);
        if (r.kind == SETTING_FLAG) {
            EXPECT_EQ(passed.count(option), 1u) << option << " is not offered";
            EXPECT_EQ(passed.count("--no-" + std::string(r.option)), 1u) << option << " off";
            continue;
        }
        const auto found = std::find_if(numbers.begin(), numbers.end(), [&](const auto &n) {
            return n.count("arg") && n.at("arg") == option + " %";
        });
        ASSERT_NE(found, numbers.end()) << option << " is not offered";
        const auto &n = *found;
        EXPECT_EQ(n.at("type"), "slider") << option;
        const auto tenths = [&](const char *name) {
            return n.count(name) ? std::lround(std::strtod(n.at(name).c_str(), nullptr) * 10)
                                 : -999;
        };
        EXPECT_EQ(tenths("low"), r.low) << option;
        EXPECT_EQ(tenths("high"), r.high) << option;
        EXPECT_EQ(tenths("default"), r.default_value) << option << ": it starts at the default";
    }
    EXPECT_EQ(numbers.size(), 4u);
    for (const std::string &w : passed)
        EXPECT_EQ(offered.count(w.rfind("--no-", 0) == 0 ? "--" + w.substr(5) : w), 1u)
            << w << " is offered but is no setting's option";
    const std::regex any_arg(R"re(\barg="(--?[a-z-]+))re");
    for (std::sregex_iterator a(xml.begin(), xml.end(), any_arg), end; a != end; ++a) {
        const std::string name = (*a)[1];
        if (name == "--root" || name == "--place") continue;
        EXPECT_EQ(offered.count(name), 1u) << name << " is offered but is no setting's option";
    }
    std::smatch description;
    ASSERT_TRUE(std::regex_search(xml, description,
                                  std::regex(R"(<_description>\s*([\s\S]*?)\s*</_description>)")));
    const std::string text = description[1];
    const size_t gap = text.find("\n\n");
    ASSERT_NE(gap, std::string::npos);
    EXPECT_EQ(text.find("\n\n", gap + 2), std::string::npos) << "more than one paragraph";
    EXPECT_TRUE(
        std::regex_match(text.substr(gap + 2), std::regex(R"(Written by [^;\n]+; [0-9]{4}\.)")))
        << "no author and year line";
}

}  // namespace
