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

std::string Add(const std::string &file, const std::string &defaults = "") {
    std::string out;
    const XScreenSaverEdit e = AddXScreenSaverEntry(file, defaults, kEntry, "zenaview", &out);
    return e == XSCREENSAVER_ADDED ? out : "(" + std::to_string(e) + ")";
}

std::string Remove(const std::string &file) {
    std::string out;
    const XScreenSaverEdit e = RemoveXScreenSaverEntry(file, "zenaview", &out);
    return e == XSCREENSAVER_REMOVED ? out : "(" + std::to_string(e) + ")";
}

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

// An entry of the command in any form the list allows counts: turned off,
// with a visual, with or without a name, by its full path, with options.
TEST(XScreenSaverEntry, EveryFormOfTheEntryIsFoundAndRemoved) {
    const char *present[] = {
        "\t\"Zenara\"  zenaview --root \\n\\",
        "-\t\t\"Zenara\"  zenaview --root \\n\\",
        "- GL: \tzenaview --root --place 51.5,-0.1 \\n\\",
        "  default: \"My sky\" /usr/libexec/xscreensaver/zenaview -root\t\\n\\",
        "zenaview\\n\\",
    };
    const char *absent[] = {
        "\tzenaviewer --root \\n\\",
        "\t\"zenaview\" qix --root \\n\\",
        "\t/opt/zenaview/qix --root \\n\\",
    };
    for (const char *line : present) {
        const std::string file = kHead + kList + line + "\n" + kTail;
        EXPECT_EQ(Add(file), "(" + std::to_string(XSCREENSAVER_ALREADY_THERE) + ")") << line;
        EXPECT_EQ(Remove(file), kHead + kList + kTail) << line;
    }
    for (const char *line : absent) {
        const std::string file = kHead + kList + line + "\n" + kTail;
        EXPECT_EQ(Add(file), kHead + kList + line + "\n" + kEntry + "\n" + kTail) << line;
    }
    // Outside the list the command's name means nothing.
    const std::string elsewhere = "# zenaview --root\ntextProgram:\tzenaview --root\n" + kList;
    EXPECT_EQ(Add(elsewhere), elsewhere + kEntry + "\n");
}

// Lists of unusual shapes: on one line, ended by a last entry without a
// continuation, running to the end of the file, with two entries on a line.
TEST(XScreenSaverEntry, ListsOfOtherShapesStayWhole) {
    // clang-format off
    const struct {
        std::string file, added, removed;  // added "": only removed
    } cases[] = {
        {"programs:\nmode: one\n",                                              "programs: \\\n" + kEntry + "\n\nmode: one\n",                    "programs: \\\n\nmode: one\n"},
        {"programs: \\\n  maze --root \\n\nmode: one\n",                         "programs: \\\n" + kEntry + "\n  maze --root \\n\nmode: one\n", "programs: \\\n  maze --root \\n\nmode: one\n"},
        {"programs: \\\n  maze --root \\n\\",                                    "programs: \\\n  maze --root \\n\\\n" + kEntry + "\n",           "programs: \\\n  maze --root \\n\\\n"},
        {"programs: \"Zenara\" zenaview --root \\n  maze --root \\n\\\n\n",         "",                                                              "programs:  maze --root \\n\\\n\n"},
        {"programs: \\\n maze --root \\n zenaview --root \\n\\\n\n",               "",                                                              "programs: \\\n maze --root \\n\\\n\n"},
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
