// The one table of settings against the other places that must agree with
// it: the dialogs' controls and the command line's options.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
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

// The range and default of a row as the README and the manual write them.
std::string DocumentedRange(const SettingRow &r) {
    if (r.kind == SETTING_FLAG) return "0 or 1";
    return std::to_string(r.low) + " to " + std::to_string(r.high);
}

// The README's table and the manual's SETTINGS list every key with the
// range and default the store uses.
TEST_F(SettingTableTest, TheReadmeAndTheManualDocumentEveryKey) {
    const std::string readme = SourceFile("README.md");
    std::string manual = SourceFile("packaging/zenaview.6");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    for (size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
    for (const SettingRow &r : kSettings) {
        const std::string key = r.key != nullptr ? r.key : "PWProtected";
        const std::string row_start = "| `" + key + "` |";
        const size_t at = readme.find(row_start);
        ASSERT_NE(at, std::string::npos) << key << " is not in the README's table";
        const std::string line = readme.substr(at, readme.find('\n', at) - at);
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

// The xscreensaver settings file offers each row's option as one choice
// that passes nothing (the saved setting holds) and comes first, then on
// and off, or magnitudes within the row's range; it names no option that
// is not a row's (but --place and --root), and carries the author and
// year line of xscreensaver's own files.
TEST_F(SettingTableTest, TheXScreenSaverFileOffersEveryOptionAsAChoice) {
    const std::string xml = SourceFile("packaging/zenaview.xml");
    ASSERT_FALSE(xml.empty());
    const auto selects = XmlSelects(xml);
    std::set<std::string> offered;
    for (const SettingRow &r : kSettings) {
        if (r.option == nullptr) continue;
        const std::string option = std::string("--") + r.option;
        const std::vector<std::string> *found = nullptr;
        for (const auto &args : selects)
            for (const std::string &a : args)
                if (a == option || a.rfind(option + " ", 0) == 0 ||
                    a == "--no-" + std::string(r.option))
                    found = &args;
        ASSERT_NE(found, nullptr) << option << " is not offered";
        const std::vector<std::string> &args = *found;
        ASSERT_GE(args.size(), 3u) << option;
        EXPECT_EQ(args[0], "") << option << ": the first choice passes nothing";
        EXPECT_EQ(std::count(args.begin(), args.end(), ""), 1) << option;
        if (r.kind == SETTING_FLAG) {
            EXPECT_EQ(args,
                      (std::vector<std::string>{"", option, "--no-" + std::string(r.option)}));
        } else {
            for (size_t i = 1; i < args.size(); ++i) {
                ASSERT_EQ(args[i].rfind(option + " ", 0), 0u) << args[i];
                const double v = std::strtod(args[i].c_str() + option.size() + 1, nullptr);
                EXPECT_GE(v * 10, r.low) << args[i];
                EXPECT_LE(v * 10, r.high) << args[i];
            }
        }
        offered.insert(option);
    }
    const std::regex any_arg(R"re(\barg(-set|-unset)?="(--?[a-z-]+))re");
    for (std::sregex_iterator a(xml.begin(), xml.end(), any_arg), end; a != end; ++a) {
        std::string name = (*a)[2];
        if (name.rfind("--no-", 0) == 0) name = "--" + name.substr(5);
        if (name == "--root" || name == "--place") continue;
        EXPECT_EQ(offered.count(name), 1u) << name << " is offered but is no setting's option";
    }
    EXPECT_EQ(XmlSelects(xml).size(), offered.size()) << "one choice per option";
    EXPECT_TRUE(std::regex_search(xml, std::regex(R"(Written by [^;\n]+; [0-9]{4}\.)")))
        << "no author and year line";
}

}  // namespace
