// KERNEL: the replaceable clock, the random numbers, the string table.
#include <cstring>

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

}  // namespace
