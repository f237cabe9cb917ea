// The program's entry in the programs list of ~/.xscreensaver: added once
// at the end of the list with every other byte kept, found in the forms
// the list allows, removed again to the byte, and a list taken from
// xscreensaver's app-defaults when the file has none.
#include <string>

#include <gtest/gtest.h>

#include "xscreensaver_entry.h"

namespace {

// The head and the list of a file as xscreensaver's settings program
// writes it (tabs and all), and what follows the list.
const std::string kHead =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\tone\n"
    "selected:\t1\n"
    "\n";
const std::string kList =
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t\\n\\\n"
    "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n";
const std::string kTail =
    "\n"
    "\n"
    "pointerHysteresis:  10\n"
    "authWarningSlack:   20\n";

const std::string kEntry = XScreenSaverEntryLine("Zenara", "zenaview");

// Options of the display mode, as the settings page sets them.
const ScreenSaverOption kOptions[] = {
    {"place", OPTION_PLACE, 0, 0, "PLACE", ""},
    {"star-limit", OPTION_NUMBER, -2, 6.5, "MAG", ""},
    {"grid", OPTION_SWITCH, 0, 0, "", ""},
    {"legible-labels", OPTION_SWITCH, 0, 0, "", ""},
};
const XScreenSaverEntryOf kOf{"Zenara", "zenaview", kOptions, 4};

std::string Add(const std::string &file, const std::string &defaults = "") {
    std::string out;
    const XScreenSaverEdit e = AddXScreenSaverEntry(file, defaults, kEntry, "zenaview", &out);
    return e == XSCREENSAVER_ADDED ? out : "(" + std::to_string(e) + ")";
}

std::string Remove(const std::string &file, bool all = false, int *kept = nullptr) {
    std::string out;
    const XScreenSaverEdit e = RemoveXScreenSaverEntry(file, kOf, all, &out, kept);
    return e == XSCREENSAVER_REMOVED ? out : "(" + std::to_string(e) + ")";
}

const std::string kNotThere = "(" + std::to_string(XSCREENSAVER_NOT_THERE) + ")";
const std::string kAlreadyThere = "(" + std::to_string(XSCREENSAVER_ALREADY_THERE) + ")";

TEST(XScreenSaverEntry, TheEntryLineIsTheNamedCommandWithRoot) {
    EXPECT_EQ(kEntry, "\t\t\t\t\"Zenara\"  zenaview --root\t\t\t    \\n\\");
}

// Added at the end of the list (so that "selected:" still names the mode
// it named), once; removed, the file is as it was, byte for byte.
TEST(XScreenSaverEntry, AddedOnceAtTheEndAndRemovedToTheByte) {
    const std::string file = kHead + kList + kTail;
    const std::string added = Add(file);
    EXPECT_EQ(added, kHead + kList + kEntry + "\n" + kTail);
    EXPECT_EQ(Add(added), "(" + std::to_string(XSCREENSAVER_ALREADY_THERE) + ")");
    EXPECT_EQ(Remove(added), file);
    EXPECT_EQ(Remove(file), "(" + std::to_string(XSCREENSAVER_NOT_THERE) + ")");
    // Line endings as the file has them.
    std::string crlf;
    for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(Remove(Add(crlf)), crlf);
    EXPECT_NE(Add(crlf).find(kEntry + "\r\n"), std::string::npos);
}

// An entry of the command in any form the list allows counts for adding:
// turned off, with a visual, with or without a name, by its full path,
// with options. Removing takes out the entries in the form adding writes
// them, with options the settings page sets; the user's own entries stay,
// but for --all.
TEST(XScreenSaverEntry, RemovingTakesOutWhatAddingMadeAndKeepsTheUsersOwn) {
    // clang-format off
    const struct {
        const char *line;
        bool made;  // by adding, as the settings page may have changed it
    } present[] = {
        {"\t\"Zenara\"  zenaview --root \\n\\",                                                  true},
        {"\t\t      \"Zenara\" \tzenaview --root --place Cologne --legible-labels\t\t\\n\\",  true},
        {"\t\"Zenara\" zenaview --root --place \"Portland, Oregon\" --star-limit 5.5 --no-grid \\n\\", true},
        {"\t\"Zenara\" zenaview --root --star-limit=4 \\n\\",                                    true},
        {"-\t\t\"Zenara\"  zenaview --root \\n\\",                                               false},  // turned off
        {"- GL: \tzenaview --root --place 51.5,-0.1 \\n\\",                                      false},
        {"  default: \"Zenara\" zenaview --root\t\\n\\",                                         false},  // a visual
        {"  \"My sky\" /usr/libexec/xscreensaver/zenaview -root\t\\n\\",                          false},
        {"\t\"Zenara\"  /usr/bin/zenaview --root \\n\\",                                         false},  // a path
        {"\t\"My sky\"  zenaview --root --grid \\n\\",                                           false},  // another name
        {"\t\"Zenara\"  zenaview --root --scale 2 \\n\\",                                        false},  // no option of the mode
        {"\t\"Zenara\"  zenaview --root --star-limit \\n\\",                                     false},  // its value missing
        {"\t\"Zenara\"  zenaview --root --no-place x \\n\\",                                     false},
        {"\t\"Zenara\"  zenaview \\n\\",                                                         false},
        {"zenaview\\n\\",                                                                        false},
    };
    const char *absent[] = {
        "\tzenaviewer --root \\n\\",
        "\t\"zenaview\" qix --root \\n\\",
        "\t/opt/zenaview/qix --root \\n\\",
    };
    // clang-format on
    for (const auto &c : present) {
        const std::string file = kHead + kList + c.line + "\n" + kTail;
        EXPECT_EQ(Add(file), kAlreadyThere) << c.line;
        int kept = -1;
        EXPECT_EQ(Remove(file, false, &kept), c.made ? kHead + kList + kTail : kNotThere) << c.line;
        EXPECT_EQ(kept, c.made ? 0 : 1) << c.line;
        EXPECT_EQ(Remove(file, true), kHead + kList + kTail) << c.line;
    }
    for (const char *line : absent) {
        const std::string file = kHead + kList + line + "\n" + kTail;
        EXPECT_EQ(Add(file), kHead + kList + line + "\n" + kEntry + "\n" + kTail) << line;
        EXPECT_EQ(Remove(file, true), kNotThere) << line;
    }
    // Outside the list the command's name means nothing.
    const std::string elsewhere = "# zenaview --root\ntextProgram:\tzenaview --root\n" + kList;
    EXPECT_EQ(Add(elsewhere), elsewhere + kEntry + "\n");
    // Adding says when the entries there are all turned off.
    std::string out;
    bool off = false;
    AddXScreenSaverEntry(kList + "-\t\"Zenara\" zenaview --root \\n\\\n\n", "", kEntry, "zenaview",
                         &out, &off);
    EXPECT_TRUE(off);
    AddXScreenSaverEntry(kList + "\t\"Zenara\" zenaview --root \\n\\\n\n", "", kEntry, "zenaview",
                         &out, &off);
    EXPECT_FALSE(off);
}

// An entry that xscreensaver's settings program wrapped over two or three
// lines is one entry: removed whole, wherever it stands, and the entries
// around it (the user's turned-off one among them) stay to the byte.
TEST(XScreenSaverEntry, AnEntryOverSeveralLinesIsOneEntry) {
    const std::string wrapped =
        "\t\t      \"Zenara\" \tzenaview --root --place Cologne\t\t      \\\n"
        "\t\t\t\t  --legible-labels\t\t\t    \\n\\\n";
    const std::string three =
        "\t\t      \"Zenara\" \tzenaview --root --place Cologne\t\t      \\\n"
        "\t\t\t\t  --legible-labels --star-limit 5.5\t      \\\n"
        "\t\t\t\t  --no-grid\t\t\t\t    \\n\\\n";
    const std::string off = "-\t\t      \"Zenara\" \tzenaview --root --grid\t\t    \\n\\\n";
    const std::string maze = "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n";
    for (const std::string &entry : {wrapped, three}) {
        EXPECT_EQ(Remove(kHead + kList + entry + kTail), kHead + kList + kTail) << entry;
        EXPECT_EQ(Remove(kHead + kList + entry + maze + kTail), kHead + kList + maze + kTail);
        int kept = 0;
        EXPECT_EQ(Remove(kHead + kList + off + entry + kTail, false, &kept),
                  kHead + kList + off + kTail);
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(Remove(kHead + kList + off + entry + kTail, true), kHead + kList + kTail);
        // The last line of the list, without a continuation.
        std::string last = entry;
        last.erase(last.size() - 2, 1);  // "\n\" ends "\n"
        EXPECT_EQ(Remove(kHead + kList + last + "mode: one\n"), kHead + kList + "\nmode: one\n");
        EXPECT_EQ(Add(kHead + kList + entry + kTail), kAlreadyThere);
    }
    // Its words are not entries of their own: "zenaview" here runs nothing.
    const std::string other =
        kHead + kList + "\t\"Other\" qix --root \\\n  zenaview \\n\\\n" + kTail;
    EXPECT_EQ(Remove(other, true), kNotThere);
}

// The resource xscreensaver uses is the last of two; a comment line is no
// resource; an escaped backslash at a line's end is no continuation.
TEST(XScreenSaverEntry, TheLastProgramsResourceIsEditedAndCommentsAreNone) {
    const std::string old_list = "programs:\t\\\n\t\"Zenara\"  zenaview --root \\n\\\n\n";
    const std::string file = old_list + kList + kTail;
    EXPECT_EQ(Add(file), old_list + kList + kEntry + "\n" + kTail);
    EXPECT_EQ(Remove(old_list + kList + kEntry + "\n" + kTail), file);
    for (const char *comment : {"# programs: \\", "! programs: \\", "#programs:"}) {
        const std::string commented = kHead + comment + "\n" + kList + kTail;
        EXPECT_EQ(Add(commented), kHead + comment + "\n" + kList + kEntry + "\n" + kTail);
    }
    // A lone CR is no line break for xscreensaver: a character of its line.
    const std::string cr = "programs: \\\n  maze\r--root \\n\\\n  qix\r --root \\n\n";
    EXPECT_EQ(Add(cr),
              "programs: \\\n  maze\r--root \\n\\\n  qix\r --root \\n\\\n" + kEntry + "\n\n");
    // "\\" before the line's end: the value ends there.
    const std::string escaped = "programs: \\\n  maze --root c:\\\\\nmode: one\n";
    EXPECT_EQ(Add(escaped),
              "programs: \\\n  maze --root c:\\\\\\n\\\n" + kEntry + "\n\nmode: one\n");
}

// Lists of unusual shapes: on one line, ended by a last entry without a
// continuation, running to the end of the file, with two entries on a line.
TEST(XScreenSaverEntry, ListsOfOtherShapesStayWhole) {
    // clang-format off
    const struct {
        std::string file, added, removed;  // added "": only removed
    } cases[] = {
        {"programs:\nmode: one\n",                                              "programs: \\\n" + kEntry + "\n\nmode: one\n",                    "programs: \\\n\nmode: one\n"},
        {"programs: \\\n  maze --root \\n\nmode: one\n",                         "programs: \\\n  maze --root \\n\\\n" + kEntry + "\n\nmode: one\n", "programs: \\\n  maze --root \\n\\\n\nmode: one\n"},
        {"programs: maze --root\nmode: one\n",                                  "programs: maze --root\\n\\\n" + kEntry + "\n\nmode: one\n",         "programs: maze --root\\n\\\n\nmode: one\n"},
        {"programs: \\\n  maze --root \\n\\",                                    "programs: \\\n  maze --root \\n\\\n" + kEntry + "\n",           "programs: \\\n  maze --root \\n\\\n"},
        {"programs: \"Zenara\" zenaview --root \\n  maze --root \\n\\\n\n",         "",                                                              "programs:  maze --root \\n\\\n\n"},
        {"programs: \\\n maze --root \\n \"Zenara\" zenaview --root \\n\\\n\n",      "",                                                              "programs: \\\n maze --root \\n\\\n\n"},
        {"programs: \\\n maze --root \\n\\\n \"Zenara\" zenaview --root \\n\nmode: one\n", "",                                                           "programs: \\\n maze --root \\n\\\n\nmode: one\n"},
    };
    // clang-format on
    for (const auto &c : cases) {
        if (!c.added.empty()) {
            EXPECT_EQ(Add(c.file), c.added) << c.file;
            EXPECT_EQ(Remove(c.added), c.removed) << c.file;
        } else {
            EXPECT_EQ(Remove(c.file), c.removed) << c.file;
        }
    }
}

// A file without a programs list (or a missing one) gets xscreensaver's
// own list from its app-defaults file, with the entry at its end; without
// a list there, nothing can be added.
TEST(XScreenSaverEntry, WithoutAListTheAppDefaultsListIsTakenIn) {
    const std::string defaults =
        "! comment\n*mode:\t\t\trandom\n*programs:\t\t\\\n\t\tmaze --root\t\\n\\\n"
        "-\t\tpyro --root\t\\n\\\n\n*fade: True\n";
    const std::string list = "programs:\t\t\\\n\t\tmaze --root\t\\n\\\n-\t\tpyro --root\t\\n\\\n";
    EXPECT_EQ(Add("", defaults), list + kEntry + "\n\n");
    EXPECT_EQ(Add("mode:\tone", defaults), "mode:\tone\n\n" + list + kEntry + "\n\n");
    EXPECT_EQ(Add("mode:\tone\n\n", defaults), "mode:\tone\n\n" + list + kEntry + "\n\n");
    EXPECT_EQ(Add("mode:\tone\n", "*mode: one\n"),
              "(" + std::to_string(XSCREENSAVER_NO_LIST) + ")");
    EXPECT_EQ(Remove(""), "(" + std::to_string(XSCREENSAVER_NOT_THERE) + ")");
}

}  // namespace
