// KERNEL: the replaceable clock, the random numbers, the string table.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kernel.h"
#include "resource.h"

namespace {

// Pins down the clock, the random numbers and the string table by exact values. The clock and the
// random generator keep state between calls, so a test sets the time or the seed before it reads
// anything.
constexpr UINT kNoSuchText = 9999;  // no string has this id

TEST(Kernel, FakeClockMovesOnlyWhenTold) {
    UseFakeClock(1000000000);
    EXPECT_EQ(GetCalendarTime(), 1000000000);
    const DWORD t0 = GetTickCount();
    AdvanceFakeClock(999);
    EXPECT_EQ(GetCalendarTime(), 1000000000);
    // The clock keeps the 999 ms already added, so one more completes the second.
    AdvanceFakeClock(1);
    EXPECT_EQ(GetCalendarTime(), 1000000001);
    EXPECT_EQ(GetTickCount() - t0, 1000u);
}

TEST(Kernel, RandomNumbersRepeatForASeedAndStayIn15Bits) {
    SeedRandom(1);
    EXPECT_EQ(Random15(), 41);  // the classic first value for seed 1
    EXPECT_EQ(Random15(), 18467);
    // Started at the opposite ends, so the first number drawn sets both.
    int low = 32767, high = 0;
    SeedRandom(12345);
    for (int i = 0; i < 100000; ++i) {
        const int r = Random15();
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
}

TEST(Kernel, StringTableTextsAreWindows1252AndCut) {
    char buffer[80];
    EXPECT_EQ(LoadString(GetProgramInstance(), IDS_NORTH, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "North");
    LoadString(GetProgramInstance(), IDS_DEGREE_LABEL, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "%d\xb0") << "the degree sign is byte 0xB0";
    // The size counts the terminating NUL: 6 bytes leave room for five letters, and the result
    // counts those five.
    EXPECT_EQ(LoadString(GetProgramInstance(), IDS_NO_MEMORY, buffer, 6), 5);
    EXPECT_STREQ(buffer, "Insuf");
    EXPECT_EQ(LoadString(GetProgramInstance(), kNoSuchText, buffer, sizeof buffer), 0)
        << "no such text";
    EXPECT_STREQ(buffer, "");
}

// What a message shows of a text from outside: no character that moves
// the terminal's cursor, rings its bell or turns the line around, and a
// long text cut.
TEST(Kernel, ShownTextReplacesControlCharactersAndCutsLongText) {
    const std::string hundred(100, 'a');
    // clang-format off
    struct Case {
        std::string text, want;
    } cases[] = {
        {"Sydney", "Sydney"},
        {"Zürich, 東京", "Zürich, 東京"},                            // letters of any script stay
        {"\x1b[2J\a\b\r\n\t", "?[2J?????"},                           // C0
        {"a\x7f" "b", "a?b"},                                         // DEL
        {"\xc2\x9b" "31m", "?31m"},                                   // C1 CSI, as UTF-8
        {"\x9b" "31m\xff\xc3", "?31m??"},                             // bytes that are not UTF-8
        {"abc\xe2\x80\xae" "cba\xe2\x81\xa6", "abc?cba?"},             // a right-to-left override, an isolate
        {std::string("a\0b", 3), "a?b"},
        {hundred, hundred},
        {hundred + "b", hundred + "..."},
        {std::string(99, 'a') + "ü" + "b", std::string(99, 'a') + "ü..."},  // cut between characters
        {std::string(10000, '\a'), std::string(100, '?') + "..."},
    };
    // clang-format on
    for (const Case &c : cases) EXPECT_EQ(ShownText(c.text), c.want) << c.text;
    EXPECT_EQ(ShownText("abcdef", 3), "abc...");
}

TEST(Kernel, PrintLineWritesOnePlainLine) {
    testing::internal::CaptureStderr();
    PrintLine("bad '%s'",
              "\x1b]0;title\a\n\xc2\x9b"
              "2J\xe2\x80\xae");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(GetProgramNames().command) +
                                                          ": bad '?]0;title?"
                                                          "???2J?"
                                                          "??"
                                                          "'\n");
}

}  // namespace
