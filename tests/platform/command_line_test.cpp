// The command line: the saver forms, the long options with one dash or
// two, every value checked (ranges, overflow, junk), the window of
// XSCREENSAVER_WINDOW winning, and the program's drawing options.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"

namespace {

// The order of the rows matters: results report an option by its index here, so 0 is place, 1 is
// star-limit and 2 is grid, and the order test checks those numbers. The two numbers of the
// star-limit row are its inclusive range, so -2 and 6.5 pass and 6.6 is refused. The place row has
// zeros there, yet latitude and longitude are still held to 90 and 180 degrees.
const ScreenSaverOption kOptions[] = {
    {"place", OPTION_PLACE, 0, 0, "LAT,LON", "place"},
    {"star-limit", OPTION_NUMBER, -2, 6.5, "MAG", "faintest star"},
    {"grid", OPTION_SWITCH, 0, 0, nullptr, "grid"},
};
// These hooks set no place finder and no program commands, so a place that is not two numbers has
// nowhere to be looked up and is refused. The option count must follow the table above when a row
// is added.
const ScreenSaverHooks kHooks = {
    .name = "Test", .version = "1", .command = "zenaview", .options = kOptions, .option_count = 3};

// Takes the arguments by value because argv needs writable strings that stay alive during the
// call. The second parameter stands for the value of the window variable and null means it is not
// set, so the tests do not depend on the real environment.
CommandLine Parse(std::vector<std::string> args, const char *window_variable = nullptr) {
    // The program name goes in before any pointer is taken: inserting afterwards would move the
    // strings and leave the pointers in argv dangling.
    args.insert(args.begin(), "zenaview");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    // As in a real main, argv ends with a null pointer that the count leaves out, since the count
    // comes from args and not from argv.
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(args.size()), argv.data(), &kHooks, window_variable);
}

// One command line without the program name, and the mode it must give.
struct ModeCase {
    std::vector<std::string> args;
    CommandMode mode;
};

// Fixes which forms may be combined. An option that belongs to one mode is an error in another or
// on its own: --size needs --render, --once needs --wallpaper, and a drawing option such as --grid
// needs a mode that draws.
TEST(CommandLine, EachFormRunsItsMode) {
    const ModeCase cases[] = {
        {{"/s"}, COMMAND_SAVE},
        {{"-S"}, COMMAND_SAVE},
        {{"s"}, COMMAND_SAVE},
        {{"/c"}, COMMAND_CONFIGURE},
        {{"-C"}, COMMAND_CONFIGURE},
        {{"c"}, COMMAND_CONFIGURE},
        {{}, COMMAND_CONFIGURE},
        {{""}, COMMAND_CONFIGURE},
        {{"/s/x"}, COMMAND_CONFIGURE},
        {{"/p", "1234"}, COMMAND_CONFIGURE},
        {{"words", "-x"}, COMMAND_CONFIGURE},  // a word without a dash: configure
        {{"-x"}, COMMAND_ERROR},
        {{"-fps"}, COMMAND_ERROR},
        {{"-delay", "5"}, COMMAND_ERROR},
        {{"--bogus"}, COMMAND_ERROR},
        {{"--frobnicate", "1"}, COMMAND_ERROR},
        // The saver with the one-run options after it.
        {{"/s", "--place", "51.48,-0.01", "--no-grid"}, COMMAND_SAVE},
        {{"-S", "-star-limit", "3"}, COMMAND_SAVE},
        {{"/s", "-fps"}, COMMAND_ERROR},
        {{"/s", "extra"}, COMMAND_ERROR},
        {{"/s", "--root"}, COMMAND_ERROR},
        {{"/s", "--render", "a.png"}, COMMAND_ERROR},
        {{"/s", "--size", "10x10"}, COMMAND_ERROR},
        {{"/s", "--place", "91,0"}, COMMAND_ERROR},
        {{"/s", "--help"}, COMMAND_HELP},
        // ~/.xscreensaver's entry.
        {{"--add-to-xscreensaver"}, COMMAND_ADD_TO_XSCREENSAVER},
        {{"-add-to-xscreensaver"}, COMMAND_ADD_TO_XSCREENSAVER},
        {{"--remove-from-xscreensaver"}, COMMAND_REMOVE_FROM_XSCREENSAVER},
        {{"--add-to-xscreensaver", "--remove-from-xscreensaver"}, COMMAND_ERROR},
        {{"--add-to-xscreensaver", "--root"}, COMMAND_ERROR},
        {{"--add-to-xscreensaver", "--grid"}, COMMAND_ERROR},
        {{"--remove-from-xscreensaver", "extra"}, COMMAND_ERROR},
        {{"-root"}, COMMAND_DISPLAY},
        {{"--root"}, COMMAND_DISPLAY},
        {{"-root", "-window-id", "0x3a"}, COMMAND_DISPLAY},
        {{"--render", "a.png"}, COMMAND_RENDER},
        {{"-render", "a.png", "-size", "640x480"}, COMMAND_RENDER},
        {{"--help"}, COMMAND_HELP},
        {{"-help"}, COMMAND_HELP},
        {{"-h"}, COMMAND_HELP},
        {{"--version"}, COMMAND_VERSION},
        {{"--render", "a.png", "--root"}, COMMAND_ERROR},
        {{"--render", "a.png", "extra"}, COMMAND_ERROR},
        {{"--root", "-x"}, COMMAND_ERROR},
        {{"--render"}, COMMAND_ERROR},
        {{"--render", ""}, COMMAND_ERROR},
        {{"--render", "--size", "10x10"}, COMMAND_ERROR},
        {{"--size", "10x10"}, COMMAND_ERROR},
        {{"--at", "2026-12-22T21:30:00Z"}, COMMAND_ERROR},
        {{"--grid"}, COMMAND_ERROR},
        {{"--root", "--window-id"}, COMMAND_ERROR},
        {{"--wallpaper"}, COMMAND_WALLPAPER},
        {{"-wallpaper", "-once"}, COMMAND_WALLPAPER},
        {{"--wallpaper", "--place", "51.48,-0.01", "--no-grid"}, COMMAND_WALLPAPER},
        {{"--wallpaper", "--place", "91,0"}, COMMAND_ERROR},  // a person reads this one
        {{"--wallpaper", "--root"}, COMMAND_ERROR},
        {{"--wallpaper", "--render", "a.png"}, COMMAND_ERROR},
        {{"/s", "--wallpaper"}, COMMAND_ERROR},
        {{"--wallpaper", "--size", "10x10"}, COMMAND_ERROR},
        {{"--wallpaper", "extra"}, COMMAND_ERROR},
        {{"--once"}, COMMAND_ERROR},
        {{"--root", "--once"}, COMMAND_ERROR},
        {{"--render", "a.png", "--once"}, COMMAND_ERROR},
    };
    for (const ModeCase &c : cases) {
        std::string joined;
        // Each argument is quoted so that an empty one shows as '' in a failure message, and the
        // row with no arguments at all can be told from the row with one empty argument.
        for (const std::string &a : c.args) joined += "'" + a + "' ";
        const CommandLine got = Parse(c.args);
        EXPECT_EQ(got.mode, c.mode) << joined << "error: " << got.error;
        // An error must always bring a message, and that message must be a single line.
        if (got.mode == COMMAND_ERROR) {
            EXPECT_FALSE(got.error.empty()) << joined;
            EXPECT_EQ(got.error.find('\n'), std::string::npos) << joined << got.error;
        }
    }
}

// Arguments to be added to a render command that is good without them, and whether the whole is
// then still accepted.
struct ValueCase {
    std::vector<std::string> args;
    bool ok;
};

// A value must be used up to its last character: 5.5x, 100x100x3 and A4- all begin well and are
// refused. Sizes go up to 16384 a side, so 16385 fails. The wrapping rows use 4294967396, which is
// 4294967296 + 100 and would become 100 if it were cut to 32 bits.
TEST(CommandLine, ValuesAreCheckedWholeAndInRange) {
    const ValueCase cases[] = {
        {{"--size", "640x480"}, true},
        {{"--size=16384X1"}, true},
        {{"--size", "4294967396x100"}, false},  // would wrap to 100x100
        {{"--size", "100x4294967396"}, false},
        {{"--size", "16385x10"}, false},
        {{"--size", "0x100"}, false},
        {{"--size", "-5x10"}, false},
        {{"--size", "+5x10"}, false},
        {{"--size", "100x100x3"}, false},
        {{"--size", " 100x100"}, false},
        {{"--size", "A4"}, true},
        {{"--size", "letter-LANDSCAPE"}, true},
        {{"--size", "A5"}, false},
        {{"--size", "A4-"}, false},
        {{"--size", "A4landscape"}, false},
        {{"--paper"}, true},
        {{"--at", "2026-12-22T21:30:00Z"}, true},
        {{"--at", "2026-02-29T00:00:00Z"}, false},
        {{"--star-limit", "6.5"}, true},
        {{"--star-limit", "-2"}, true},
        {{"--star-limit", "6.6"}, false},
        {{"--star-limit", "5.5x"}, false},
        {{"--star-limit", "nan"}, false},
        {{"--star-limit", "1e400"}, false},
        {{"--star-limit", ""}, false},
        {{"--star-limit", "4,5"}, true},  // a comma locale's slider value
        {{"--star-limit", "4,5,1"}, false},
        {{"--star-limit", "4.5,1"}, false},
        {{"--place", "51.48,-0.01"}, true},
        {{"--place", "-90,180"}, true},
        {{"--place", "90.5,0"}, false},
        {{"--place", "0,-180.01"}, false},
        {{"--place", "1,2,3"}, false},
        {{"--place", "51.48"}, false},
        {{"--place", "north,east"}, false},
        {{"--place", ",1"}, false},
        {{"--place", "-33.87, 151.21"}, true},  // blanks around the numbers
        {{"--place", " -33.87 ,\t151.21 "}, true},
        {{"--place", "- 33.87,151.21"}, false},
        {{"--place", "Sydney"}, false},  // no finder in these hooks
        {{"--position", "centre"}, true},
        {{"--position", "Center"}, true},
        {{"--position", "random"}, true},
        {{"--position", "left"}, false},
        {{"--position", ""}, false},
    };
    for (const ValueCase &c : cases) {
        // The render mode is the base because a bad value is an error there; the display mode
        // would drop a bad drawing option with a warning and still succeed, which would hide the
        // refusal.
        std::vector<std::string> args = {"--render", "a.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandLine got = Parse(args);
        // Acceptance is judged by the mode alone: a refused value turns the render command into an
        // error. The last argument is usually the value, so it identifies the row when the check
        // fails.
        EXPECT_EQ(got.mode == COMMAND_RENDER, c.ok) << c.args.back() << ": " << got.error;
    }
    // The table above shows only that a size is accepted; this checks that the two numbers reach
    // width and height in the right order.
    const CommandLine size = Parse({"--render", "a.png", "-size", "640x480"});
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 480);
    // A picture's map stands in the middle unless the random place is asked for.
    EXPECT_EQ(size.placement, PLACEMENT_CENTRED);
    EXPECT_EQ(Parse({"--render", "a.png", "--position", "random"}).placement, PLACEMENT_RANDOM);
    // The position and paper options belong to the render mode, so good values for them are still
    // errors with the display mode or the saver.
    EXPECT_EQ(Parse({"--root", "--position", "random"}).mode, COMMAND_ERROR);
    EXPECT_EQ(Parse({"/s", "--paper"}).mode, COMMAND_ERROR);
}

// A file's name says what it gets; a paper size is a page with the
// picture in the middle, 10 mm clear of its edges, at 150 pixels an inch;
// a size in pixels is a page of that many at 96 an inch; --paper prints
// it on white.
TEST(CommandLine, PagesComeFromTheNameAndTheSize) {
    // With no size given the format still follows from the ending of the name, and the page is not
    // printed on white unless that is asked for.
    const CommandLine png = Parse({"--render", "sky.png"});
    EXPECT_EQ(png.format, PICTURE_PNG);
    EXPECT_FALSE(png.page.paper);
    // The ending is matched without regard to case. A point is 1/72 inch, so at 96 pixels an inch
    // one pixel is 72 / 96 = 0.75 points: 1920 x 0.75 = 1440 and 1080 x 0.75 = 810.
    const CommandLine pixels = Parse({"--render", "Sky.PDF", "--size", "1920x1080", "--paper"});
    EXPECT_EQ(pixels.format, PICTURE_PDF);
    EXPECT_DOUBLE_EQ(pixels.page.width, 1440.0);
    EXPECT_DOUBLE_EQ(pixels.page.height, 810.0);
    EXPECT_DOUBLE_EQ(pixels.page.points_per_pixel, 0.75);
    EXPECT_TRUE(pixels.page.paper);
    // The picture's pixels are the page less two margins, rounded to the nearest pixel. For A4,
    // 595.28 / 0.48 is 1240.17 pixels, two 10 mm margins take 118.11, and 1122.06 gives 1122; the
    // height is 1753.94 - 118.11 = 1635.83, so 1636. Landscape swaps the two sides.
    const struct {
        const char *size;
        int width, height;               // pixels of the picture
        double page_width, page_height;  // points
    } papers[] = {
        {"A4", 1122, 1636, 595.28, 841.89},
        {"a4-landscape", 1636, 1122, 841.89, 595.28},
        {"Letter", 1157, 1532, 612.0, 792.0},
        {"letter-landscape", 1532, 1157, 792.0, 612.0},
    };
    for (const auto &p : papers) {
        const CommandLine got = Parse({"--render", "sky.svg", "--size", p.size});
        // Stops the test here if the paper name was refused, because the sizes checked below would
        // mean nothing.
        ASSERT_EQ(got.mode, COMMAND_RENDER) << p.size << ": " << got.error;
        EXPECT_EQ(got.format, PICTURE_SVG);
        EXPECT_EQ(got.width, p.width) << p.size;
        EXPECT_EQ(got.height, p.height) << p.size;
        EXPECT_NEAR(got.page.width, p.page_width, 0.01) << p.size;
        EXPECT_NEAR(got.page.height, p.page_height, 0.01) << p.size;
        // 72 points over 150 pixels an inch is 0.48 points a pixel.
        EXPECT_DOUBLE_EQ(got.page.points_per_pixel, 0.48);
        const double margin = 10.0 * 72.0 / 25.4;
        // The margin cannot be exactly 10 mm, since the picture is a whole number of pixels.
        // Rounding moves each edge by at most a quarter of a pixel, 0.12 points, well inside the
        // tolerance: A4 gives (595.28 - 1122 x 0.48) / 2 = 28.36 against 28.35.
        EXPECT_NEAR(got.page.left, margin, 0.3) << p.size;
        EXPECT_NEAR(got.page.top, margin, 0.3) << p.size;
        // The centring itself has no such slack: twice the left margin plus the picture must give
        // back the page width, apart from floating-point error.
        EXPECT_NEAR(got.page.left * 2 + got.width * 0.48, got.page.width, 1e-9) << "in the middle";
    }
    // An unknown paper name is answered with the list of the names that are accepted, so a new
    // paper size changes this text as well.
    const CommandLine bad = Parse({"--render", "sky.pdf", "--size", "A3"});
    EXPECT_EQ(bad.mode, COMMAND_ERROR);
    EXPECT_NE(bad.error.find("A4, A4-landscape, letter, letter-landscape"), std::string::npos)
        << bad.error;
}

// Ids may be hexadecimal or decimal, must fit in 32 bits and must not be zero. 0xffffffff is the
// largest one taken; 0x100000000 and 4294967296 are the same number, one past it, in the two
// notations.
TEST(CommandLine, WindowIdsAreReadAsXPrintsThem) {
    struct {
        const char *text;
        // Zero can serve as the mark for refusal because an id of 0 is itself refused.
        unsigned long id;  // 0: refused
    } cases[] = {
        {"0x3a00007", 0x3a00007},
        {"0X3A", 0x3a},
        {"58", 58},
        {"0xffffffff", 0xffffffff},
        {"0x100000000", 0},
        {"4294967296", 0},
        {"0x", 0},
        {"0xZZ", 0},
        {"12ab", 0},
        {"", 0},
        {"0", 0},
        {"-5", 0},
        {" 58", 0},
        {"99999999999999999999999", 0},
    };
    for (const auto &c : cases) {
        const CommandLine got = Parse({"-root", "-window-id", c.text});
        if (c.id == 0) {
            EXPECT_EQ(got.mode, COMMAND_ERROR) << "'" << c.text << "'";
        } else {
            // The id is worth reading only when the line was accepted, so a wrong mode ends the
            // test with the parser's message.
            ASSERT_EQ(got.mode, COMMAND_DISPLAY) << c.text << ": " << got.error;
            EXPECT_TRUE(got.window_given);
            EXPECT_EQ(got.window_id, c.id) << c.text;
        }
    }
    EXPECT_FALSE(Parse({"--root"}).window_given) << "no id: the root window";
}

// The variable replaces an id given on the command line and also serves when none is given. Its
// value is checked like any other id: junk there is an error, not a reason to fall back on the
// given id.
TEST(CommandLine, XScreenSaverWindowWinsOverTheGivenId) {
    CommandLine got = Parse({"--root", "--window-id", "0x3a"}, "0x1200005");
    ASSERT_EQ(got.mode, COMMAND_DISPLAY) << got.error;
    EXPECT_EQ(got.window_id, 0x1200005u);
    EXPECT_TRUE(got.window_from_environment);
    got = Parse({"-root"}, "0x1200005");
    EXPECT_EQ(got.window_id, 0x1200005u);
    got = Parse({"-root", "-window-id", "0x3a"}, "");  // set but empty: not a window
    EXPECT_EQ(got.window_id, 0x3au);
    got = Parse({"-root"}, "junk");
    EXPECT_EQ(got.mode, COMMAND_ERROR);
    // The message has to name the variable, because the bad value does not appear on the command
    // line the user typed.
    EXPECT_NE(got.error.find("XSCREENSAVER_WINDOW"), std::string::npos) << got.error;
    // The same junk value does no harm to the settings dialog's mode.
    EXPECT_EQ(Parse({"/c"}, "junk").mode, COMMAND_CONFIGURE) << "only display mode reads it";
}

// Options are kept as a list in the order given and repeats are not merged: both star limits and
// both grid switches come through, which leaves it to the user of the list to let the later one
// count.
TEST(CommandLine, DrawingOptionsArriveInOrderWithTheirValues) {
    const CommandLine got = Parse({"-root", "--no-grid", "-star-limit", "4.5", "--place",
                                   "-33.5,151.25", "-grid", "--star-limit=3"});
    ASSERT_EQ(got.mode, COMMAND_DISPLAY) << got.error;
    // clang-format off
    struct {
        // Position of the option in kOptions.
        int index;
        // A number uses the first value and leaves the second at 0, a place puts latitude first
        // and longitude second, and a switch gives 1 for on and 0 for its --no- form.
        double first, second;
    } want[] = {
        {2, 0,     0},
        {1, 4.5,   0},
        {0, -33.5, 151.25},
        {2, 1,     0},
        {1, 3,     0},
    };
    // clang-format on
    ASSERT_EQ(got.options.size(), std::size(want));
    // Exact comparison is sound here because 4.5, -33.5, 151.25 and 3 have exact binary forms.
    for (size_t i = 0; i < got.options.size(); ++i) {
        EXPECT_EQ(got.options[i].index, want[i].index) << i;
        EXPECT_EQ(got.options[i].first, want[i].first) << i;
        EXPECT_EQ(got.options[i].second, want[i].second) << i;
    }
}

// An unknown option, whatever its dashes, is one line naming it, and the
// usage follows.
TEST(CommandLine, AnUnknownOptionIsNamedAndTheUsageFollows) {
    // clang-format off
    const struct {
        std::vector<std::string> args;
        // The option as it was typed, with its own dashes but without a value joined by an equals
        // sign: --bogus=1 is reported as --bogus.
        const char *named;
    } cases[] = {
        {{"-fps"},              "-fps"},
        {{"-delay", "5"},       "-delay"},
        {{"--root", "-fps"},    "-fps"},
        {{"/s", "--bogus=1"},   "--bogus"},
        {{"-x"},                "-x"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const CommandLine got = Parse(c.args);
        ASSERT_EQ(got.mode, COMMAND_ERROR) << c.named;
        // This flag is what asks for the usage text after the message.
        EXPECT_TRUE(got.error_usage) << c.named;
        EXPECT_EQ(got.error, std::string("unknown option '") + c.named + "'");
    }
    // A known option with a bad value is an error too, but it does not call for the usage text.
    EXPECT_FALSE(Parse({"--render", "a.png", "--size", "0x0"}).error_usage);
}

// xscreensaver starts the display mode with what its settings page says;
// a bad value there must not end the mode: it is left out with one line,
// and the saved setting holds. Elsewhere a bad value is an error.
TEST(CommandLine, TheDisplayModeLeavesABadValueOutWithAWarning) {
    // clang-format off
    const struct {
        // The leniency covers the drawing options alone: an unknown option or a bad window id
        // still ends the display mode. An empty or blank place there counts as not given, so it
        // brings neither an option nor a warning.
        std::vector<std::string> args;
        CommandMode mode;
        // How many options were taken and how many were left out with a warning. A bad value does
        // not stop the reading: with star-limit 9 and then grid, the grid is still taken, giving
        // one of each.
        size_t options, warnings;
        const char *said;  // in the warning or the error
    } cases[] = {
        {{"--root", "--place", "Sydney"},                                  COMMAND_DISPLAY, 0, 1, "'Sydney'"},
        {{"--root", "--place", "-33.87, 151.21"},                          COMMAND_DISPLAY, 1, 0, ""},
        {{"--root", "--place", " -33.87 ,151.21 "},                        COMMAND_DISPLAY, 1, 0, ""},
        {{"--root", "--star-limit", "9", "--grid"},                        COMMAND_DISPLAY, 1, 1, "--star-limit '9'"},
        {{"--root", "--place", ""},                                        COMMAND_DISPLAY, 0, 0, ""},  // a field left empty
        {{"--root", "--place", " "},                                       COMMAND_DISPLAY, 0, 0, ""},
        {{"--render", "a.png", "--place", ""},                             COMMAND_ERROR,   0, 0, "--place ''"},
        {{"--root", "--star-limit"},                                       COMMAND_DISPLAY, 0, 1, "--star-limit needs a value"},
        {{"--window-id", "0x3a", "--place", "1,2,3", "--star-limit", "x"}, COMMAND_DISPLAY, 0, 2, "'1,2,3'"},
        {{"--render", "a.png", "--place", "Sydney"},                       COMMAND_ERROR,   0, 0, "'Sydney'"},
        {{"/s", "--place", "-33.87, 151.21"},                              COMMAND_SAVE,    1, 0, ""},
        {{"/s", "--place", "Sydney"},                                      COMMAND_ERROR,   0, 0, "'Sydney'"},
        {{"--root", "--bogus"},                                            COMMAND_ERROR,   0, 0, "--bogus"},
        {{"--root", "--window-id", "0xZZ", "--place", "x"},                COMMAND_ERROR,   0, 0, "0xZZ"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const CommandLine got = Parse(c.args);
        ASSERT_EQ(got.mode, c.mode) << c.args.back() << ": " << got.error;
        EXPECT_EQ(got.options.size(), c.options) << c.args.back();
        ASSERT_EQ(got.warnings.size(), c.warnings) << c.args.back();
        for (const std::string &w : got.warnings) {
            // Each warning must also say what happens instead, and must stay on one line.
            EXPECT_NE(w.find("the saved setting is used"), std::string::npos) << w;
            EXPECT_EQ(w.find('\n'), std::string::npos) << w;
        }
        // In a row with two warnings the text is looked for in the first, so warnings must come in
        // the order of the arguments. Rows that expect silence have an empty text, which is found
        // in any string.
        const std::string said = got.warnings.empty() ? got.error : got.warnings.front();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    // Blanks on both sides of the comma must not alter the numbers. These two have no exact binary
    // form, hence the comparison with a small tolerance.
    const CommandLine spaced = Parse({"--root", "--place", "-33.87 , 151.21"});
    ASSERT_EQ(spaced.options.size(), 1u);
    EXPECT_DOUBLE_EQ(spaced.options[0].first, -33.87);
    EXPECT_DOUBLE_EQ(spaced.options[0].second, 151.21);
}

// The text looked for is the option or the value at fault, so that a user with a long command line
// can tell which part to change. A switch given a value has its own message.
TEST(CommandLine, EveryErrorNamesWhatWasWrong) {
    const struct {
        std::vector<std::string> args;
        const char *named;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--root", "--frobnicate=3"}, "--frobnicate"},
        {{"--render", "a.png", "--size", "4294967396x100"}, "4294967396x100"},
        {{"--render", "a.png", "--star-limit", "9"}, "--star-limit"},
        {{"--render", "a.png", "--place", "91,0"}, "91,0"},
        {{"--root", "--window-id", "0xZZ"}, "0xZZ"},
        {{"--render", "a.png", "--size"}, "--size"},
        {{"--render", "a.png", "--grid=1"}, "--grid takes no value"},
    };
    for (const auto &c : cases) {
        const CommandLine got = Parse(c.args);
        ASSERT_EQ(got.mode, COMMAND_ERROR) << c.named;
        EXPECT_NE(got.error.find(c.named), std::string::npos) << got.error;
    }
}

// Hooks with a place finder (names beginning with a capital letter are
// places, at 10 N 20 E; "Far" lies off the Earth) and one command.
bool FindTestPlace(const char *text, double *latitude, double *longitude, char *note, int size) {
    // Only the first character decides, so a test picks the outcome by its spelling: Sydney is
    // found, nowhere is not, and neither is a text that starts with a digit.
    const bool known = text[0] >= 'A' && text[0] <= 'Z';
    *latitude = 10;
    *longitude = std::strcmp(text, "Far") == 0 ? 200 : 20;
    // The note is filled in for both outcomes: after a success it is passed on as a note, after a
    // failure it becomes the reason in the error or warning.
    std::snprintf(note, static_cast<size_t>(size), "%s %s", known ? "found" : "unknown", text);
    return known;
}
int g_command_runs = 0;
int CountRun(const char *) { return ++g_command_runs; }
// The command takes a value, shown as TEXT. Its index in this table, 0, is what the parser
// reports.
const ScreenSaverCommand kCommands[] = {{"places", "TEXT", "list places", CountRun}};
// Uses the same options table as the plain hooks, so the option indexes stay the same; the finder
// and the command are the additions.
const ScreenSaverHooks kFinderHooks = {.name = "Test",
                                       .version = "1",
                                       .command = "zenaview",
                                       .options = kOptions,
                                       .option_count = 3,
                                       .find_place = FindTestPlace,
                                       .commands = kCommands,
                                       .command_count = 1};

// Does the same as Parse with the finder's hooks and no window variable. The same care applies:
// the name is inserted before the pointers are taken.
CommandLine ParseWithFinder(std::vector<std::string> args) {
    args.insert(args.begin(), "zenaview");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(args.size()), argv.data(), &kFinderHooks, nullptr);
}

// Follows a place through its outcomes: found, unknown, numbers out of range, and found but with
// coordinates that are refused.
TEST(CommandLine, APlaceThatIsNoNumbersIsANameTheProgramLooksUp) {
    // The name has a comma in it, so a comma alone does not make a value numeric; the whole text
    // goes to the finder, as the note below shows.
    CommandLine got = ParseWithFinder({"--render", "a.png", "--place", "Sydney, AU"});
    ASSERT_EQ(got.mode, COMMAND_RENDER) << got.error;
    ASSERT_EQ(got.options.size(), 1u);
    EXPECT_EQ(got.options[0].first, 10);
    EXPECT_EQ(got.options[0].second, 20);
    ASSERT_EQ(got.notes.size(), 1u);
    EXPECT_EQ(got.notes[0], "found Sydney, AU");

    // Unknown: the finder's reason, and the numeric form beside it; in
    // the display mode a warning, the saved place drawn.
    got = ParseWithFinder({"--render", "a.png", "--place", "nowhere"});
    ASSERT_EQ(got.mode, COMMAND_ERROR);
    EXPECT_NE(got.error.find("bad --place 'nowhere': unknown nowhere; or give LAT,LON"),
              std::string::npos)
        << got.error;
    got = ParseWithFinder({"--root", "--place", "nowhere"});
    ASSERT_EQ(got.mode, COMMAND_DISPLAY) << got.error;
    ASSERT_EQ(got.warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // warning begins and leaves room for what follows about the saved setting.
    EXPECT_EQ(got.warnings[0].rfind("bad --place 'nowhere': unknown nowhere; or give LAT,LON", 0),
              0u)
        << got.warnings[0];
    EXPECT_TRUE(got.options.empty());
    // Numbers out of range are not a name; a finder's place off the Earth
    // is refused too.
    for (const char *value : {"91,0", "Far"}) {
        // The finder would have called 91,0 unknown, so the absence of that word shows its answer
        // was not used for numbers. Far is found, but at longitude 200, and so fails the range
        // check that typed numbers also face.
        got = ParseWithFinder({"--render", "a.png", "--place", value});
        EXPECT_EQ(got.mode, COMMAND_ERROR) << value;
        EXPECT_EQ(got.error.find("unknown"), std::string::npos) << got.error;
    }
    // A note stays one plain line.
    got = ParseWithFinder({"--render", "a.png", "--place", "Bad\nname"});
    ASSERT_EQ(got.notes.size(), 1u);
    // The newline from the name comes back as a question mark, while the rest of the finder's note
    // is unchanged.
    EXPECT_EQ(got.notes[0], "found Bad?name");
}

// In the display mode a place left out is handed to the program with its
// value, in its place among the options taken, so that the last place
// given decides; an empty one is no place asked for.
TEST(CommandLine, APlaceLeftOutInTheDisplayModeKeepsItsOrder) {
    // Of the four places Sydney is taken, nowhere and 91,0 are left out, and the blank one leaves
    // no trace in either list.
    CommandLine got = ParseWithFinder(
        {"--root", "--place", "Sydney", "--place", "nowhere", "--place", " ", "--place", "91,0"});
    ASSERT_EQ(got.mode, COMMAND_DISPLAY) << got.error;
    ASSERT_EQ(got.options.size(), 1u);
    ASSERT_EQ(got.left_out.size(), 2u);
    EXPECT_EQ(got.left_out[0].value, "nowhere");
    // Counts the options taken before this one: Sydney came first, so the value is 1. With the
    // order reversed below it is 0, which is how a reader of both lists can tell which place was
    // given last.
    EXPECT_EQ(got.left_out[0].after, 1u);
    EXPECT_EQ(got.left_out[1].value, "91,0");
    got = ParseWithFinder({"--root", "--place", "nowhere", "--place", "Sydney"});
    ASSERT_EQ(got.left_out.size(), 1u);
    EXPECT_EQ(got.left_out[0].after, 0u) << "before the place taken";
}

// The parser only reports the command's index and value. The value may be joined with an equals
// sign and may contain a space, and one dash does as well as two.
TEST(CommandLine, AProgramCommandRunsAloneWithItsValue) {
    CommandLine got = ParseWithFinder({"--places", "Portland"});
    ASSERT_EQ(got.mode, COMMAND_PROGRAM) << got.error;
    EXPECT_EQ(got.command, 0);
    EXPECT_EQ(got.command_value, "Portland");
    EXPECT_EQ(ParseWithFinder({"-places=San Jose"}).command_value, "San Jose");
    // Covers a missing value and the command combined with a mode before or after it, a drawing
    // option, a second command, a stray word and --help. Even --help, which wins after /s, is
    // refused here.
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"--places"},
                                               {"--places", "a", "--root"},
                                               {"--render", "a.png", "--places", "a"},
                                               {"--places", "a", "--grid"},
                                               {"--places", "a", "--places", "b"},
                                               {"--places", "a", "extra"},
                                               {"--places", "a", "--help"}}) {
        got = ParseWithFinder(args);
        EXPECT_EQ(got.mode, COMMAND_ERROR) << args.size() << " " << args.back();
        // Whatever else stands on the line, the message has to name the command.
        EXPECT_NE(got.error.find("--places"), std::string::npos) << got.error;
    }
}

// A value with a newline or an escape sequence in it is quoted with '?' in
// its place: the message stays one plain line on the terminal.
TEST(CommandLine, ErrorsQuoteControlCharactersAsQuestionMarks) {
    const CommandLine got = Parse({"--render", "a.png", "--size", "64x\n\x1b[2J64"});
    ASSERT_EQ(got.mode, COMMAND_ERROR);
    EXPECT_NE(got.error.find("64x??[2J64"), std::string::npos) << got.error;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be negative
    // and fail the check.
    for (char c : got.error) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << got.error;
}

}  // namespace
