// Profile files: reading as the Windows calls do, writing that keeps the
// rest of the file and replaces it in one step, and junk that never hurts.
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "profile_internal.h"

namespace {

constexpr const char *kFile = "control.ini";

std::string ReadString(const char *section, const char *key, const char *fallback = "?") {
    char buffer[256];
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, kFile);
    return buffer;
}

TEST(Profile, ReadsSectionsAndKeysWithoutRegardToCaseOrBlanks) {
    ScopedConfigFolder config;
    config.Put(kFile,
               "; a comment line\n"
               "top=before any section\n"
               "[Screen Saver.Zenara]\n"
               "  LatitudeDeg = 65503  \n"
               "Text= two  words \n"
               "Empty=\n"
               "; Commented=5\n"
               "[  Other  ]\r\n"
               "LatitudeDeg=12\r\n"
               "[screen saver.zenara]\n"
               "Later=7\n"
               "LatitudeDeg=99\n");
    struct Case {
        const char *section, *key;
        UINT want_int;          // default 1234
        const char *want_text;  // default "?"
    } cases[] = {
        {"Screen Saver.Zenara", "LatitudeDeg", 65503, "65503"},
        {"SCREEN SAVER.ZENARA", "latitudedeg", 65503, "65503"},
        {"Screen Saver.Zenara", "Text", 1234, "two  words"},
        {"Screen Saver.Zenara", "Empty", 1234, ""},
        {"Screen Saver.Zenara", "Commented", 1234, "?"},
        {"Screen Saver.Zenara", "Later", 7, "7"},  // a second copy of the section
        {"Other", "LatitudeDeg", 12, "12"},        // CRLF lines, blanks in the header
        {"Other", "top", 1234, "?"},
        {"Missing", "LatitudeDeg", 1234, "?"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 1234, kFile), c.want_int)
            << c.section << " / " << c.key;
        EXPECT_EQ(ReadString(c.section, c.key), c.want_text) << c.section << " / " << c.key;
    }
}

TEST(Profile, IntegersReadAsTheWindowsCallOnOddText) {
    struct Case {
        const char *text;
        int fallback;
        UINT want;
    } cases[] = {
        {"123abc", 5, 123},  // leading digits
        {"12 34", 5, 12},
        {"1e3", 5, 1},
        {"0x10", 5, 0},
        {"007", 5, 7},
        {"65535", 5, 65535},
        {"65536", 5, 0},  // unsigned 16-bit: wraps
        {"65567", 5, 31},
        {"4294967296", 5, 0},
        {"100000000000000000000", 5, 0},  // 2^20 * 5^20
        {"99999999999999999999", 5, 65535},
        {"abc", 5, 5},       // no digit first: the default
        {"-33", 47, 65503},  // as written by hand: the 16-bit form the store uses
        {"-0", 47, 0},
        {"-1", 47, 65535},
        {"-65536", 47, 0},
        {"-33abc", 47, 65503},
        {"-", 47, 47},
        {"--33", 47, 47},
        {"- 33", 47, 47},
        {"+5", 3, 3},
        {"", 9, 9},
        {"junk", -33, 65503},  // the default is 16-bit too
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileValueToInt(c.text, static_cast<unsigned>(c.fallback) & 0xffffu), c.want)
            << '"' << c.text << '"';
}

TEST(Profile, JunkFilesNeverHurtTheReader) {
    ScopedConfigFolder config;
    std::mt19937 random(7);
    std::string blob(4096, '\0');
    for (char &c : blob) c = static_cast<char>(random());
    // The largest file that is read holds a value of nearly a megabyte.
    const std::string ten_mb(kProfileMaxBytes - 64, '7');
    // clang-format off
    struct Case {
        const char *name;
        std::string bytes;
        UINT want;  // LatitudeDeg, default 47
    } cases[] = {
        {"binary blob",                 blob,                                                                                  47},
        {"blob then the section",       blob + "\n[Screen Saver.Zenara]\nLatitudeDeg=33\n",                                    33},
        {"near a megabyte value",       "[Screen Saver.Zenara]\nLatitudeDeg=" + ten_mb + "\n",                                 0},  // 777...7 mod 65536, computed below
        {"near a megabyte line before", "[Screen Saver.Zenara]\nX=" + ten_mb + "\nLatitudeDeg=21\n",                           21},
        {"ten megabytes: not read",     "[Screen Saver.Zenara]\nLatitudeDeg=21\n" + std::string(10 * 1024 * 1024, ';') + "\n", 47},
        {"no newline at the end",       "[Screen Saver.Zenara]\nLatitudeDeg=52",                                               52},
        {"zero byte in the value",      std::string("[Screen Saver.Zenara]\nLatitudeDeg=4\0" "5\n", 36),                       4},
        {"header never closed",         "[Screen Saver.Zenara\nLatitudeDeg=52\n",                                              47},
        {"only a line break",           "\n",                                                                                  47},
    };
    // clang-format on
    unsigned sevens = 0;
    for (size_t i = 0; i < ten_mb.size(); ++i) sevens = (sevens * 10u + 7u) & 0xffffu;
    cases[2].want = sevens;
    for (const Case &c : cases) {
        config.Put(kFile, c.bytes);
        EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zenara", "LatitudeDeg", 47, kFile), c.want)
            << c.name;
    }
}

TEST(Profile, AByteOrderMarkAndEveryKindOfLineEndAreRead) {
    ScopedConfigFolder config;
    const std::string bom = "\xEF\xBB\xBF";
    // clang-format off
    struct Case {
        const char *name;
        std::string bytes;
        UINT want_deg, want_min;  // defaults 47 and 40
    } cases[] = {
        {"mark before the first section", bom + "[Screen Saver.Zenara]\nLatitudeDeg=33\n",                      33, 40},
        {"mark, CR LF",                   bom + "[Screen Saver.Zenara]\r\nLatitudeDeg=33\r\nLatitudeMin=5\r\n", 33, 5},
        {"CR only",                       "[Screen Saver.Zenara]\rLatitudeDeg=33\rLatitudeMin=5\r",             33, 5},
        {"mark, CR only",                 bom + "[Screen Saver.Zenara]\rLatitudeDeg=33\rLatitudeMin=5",         33, 5},
        {"mixed ends",                    "[Screen Saver.Zenara]\r\nLatitudeDeg=33\rLatitudeMin=5\n",           33, 5},
        {"CR CR LF",                      "[Screen Saver.Zenara]\r\r\nLatitudeDeg=33\r\r\n",                    33, 40},
        {"a mark later is no mark",       "[Other]\n" + bom + "[Screen Saver.Zenara]\nLatitudeDeg=33\n",        47, 40},
    };
    // clang-format on
    for (const Case &c : cases) {
        config.Put(kFile, c.bytes);
        EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zenara", "LatitudeDeg", 47, kFile), c.want_deg)
            << c.name;
        EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zenara", "LatitudeMin", 40, kFile), c.want_min)
            << c.name;
    }
    // Writing keeps the mark and the file's own line ends.
    // clang-format off
    struct Write {
        std::string before, after;
    } writes[] = {
        {bom + "[Screen Saver.Zenara]\rLatitudeDeg=33\r", bom + "[Screen Saver.Zenara]\rLatitudeDeg=12\rLatitudeMin=5\r"},
        {bom + "; note\r\n", bom + "; note\r\n\r\n[Screen Saver.Zenara]\r\nLatitudeDeg=12\r\n" "LatitudeMin=5\r\n"},
        {"[Screen Saver.Zenara]\rLatitudeDeg=33", "[Screen Saver.Zenara]\rLatitudeDeg=12\rLatitudeMin=5\r"},
    };
    // clang-format on
    for (const Write &w : writes) {
        config.Put(kFile, w.before);
        EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "LatitudeDeg", "12", kFile));
        EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "LatitudeMin", "5", kFile));
        EXPECT_EQ(config.Get(kFile), w.after);
    }
}

TEST(Profile, ChangesNeverMergeALoneCrWithTheLineAfterIt) {
    ScopedConfigFolder config;
    // clang-format off
    struct Case {
        const char *name;
        std::string before;
        const char *key, *value;  // value nullptr: the key goes
        std::string after;
    } cases[] = {
        {"a key added after a CR line before an empty LF line", "[A]\r[S]K\n\nrest", "N", "1",     "[A]\r[S]K\nN=1\r\n\nrest"},
        {"a key removed between them",                          "[S]\rK=1\n\nrest",  "K", nullptr, "[S]\r\n\nrest"},
        {"CR lines keep their CR",                              "[S]\rK=1\rL=2\r",   "K", nullptr, "[S]\rL=2\r"},
    };
    // clang-format on
    for (const Case &c : cases) {
        config.Put(kFile, c.before);
        EXPECT_TRUE(WritePrivateProfileString("S", c.key, c.value, kFile)) << c.name;
        EXPECT_EQ(config.Get(kFile), c.after) << c.name;
        // The lines that were there are all still there.
        EXPECT_EQ(ReadString("S", "rest", "none"), "none") << c.name;
    }
}

TEST(Profile, ABatchTakesEveryKeyFromOneReading) {
    ScopedConfigFolder config;
    config.Put(kFile, "[S]\nA=1\nB=1\n");
    BeginProfileBatch();
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 1u);
    // Replaced in the middle: the batch goes on with the version it read.
    config.Put("new.ini", "[S]\nA=2\nB=2\n");
    std::filesystem::rename(config.Path("new.ini"), config.Path(kFile));
    EXPECT_EQ(GetPrivateProfileInt("S", "B", 0, kFile), 1u);
    EXPECT_EQ(ReadString("S", "B"), "1");
    BeginProfileBatch();  // nested: still the same reading
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 1u);
    EndProfileBatch();
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 1u);
    // The batch's own write is seen.
    EXPECT_TRUE(WritePrivateProfileString("S", "C", "3", kFile));
    EXPECT_EQ(GetPrivateProfileInt("S", "C", 0, kFile), 3u);
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 2u);
    EndProfileBatch();
    config.Put(kFile, "[S]\nA=4\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 4u);  // out of the batch: fresh
    EndProfileBatch();                                        // an extra end does no harm
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 4u);
}

TEST(Profile, WhatCannotBeUsedIsReportedOnceNamingTheFileAndKey) {
    ScopedConfigFolder config;
    const std::string path = config.Path(kFile);
    // clang-format off
    struct Case {
        const char *name;
        std::function<void()> make;
        std::vector<std::string> want;  // texts the one line holds; none: no line
    } cases[] = {
        {"too large", [&] {config.Put(kFile, "[S]\nK=5\n" + std::string(kProfileMaxBytes, ';'));}, {path, "larger than"}},
        {"a folder", [&] {std::filesystem::remove(path); std::filesystem::create_directories(path);}, {path, "not a regular file"}},
        {"a FIFO", [&] {std::filesystem::remove(path); ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);}, {path, "not a regular file"}},
        {"not a number", [&] {std::filesystem::remove(path); config.Put(kFile, "[S]\nK=five\n");}, {path, "[S] K=five", "not a number", "47"}},
        {"empty value", [&] {config.Put(kFile, "[S]\nK=\n");}, {path, "[S] K=", "47"}},
        {"escapes, long", [&] {config.Put(kFile, "[S]\nK=\x1b]0;x\x07" + std::string(5000, 'a') + "\n");}, {"[S] K=?]0;x?aaa", "a... is not a number"}},
        {"a number", [&] {config.Put(kFile, "[S]\nK=-5\n");}, {}},
        {"missing", [&] {std::filesystem::remove(path);}, {}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        ProfileForgetReports();
        testing::internal::CaptureStderr();
        const UINT first = GetPrivateProfileInt("S", "K", 47, kFile);
        const UINT again = GetPrivateProfileInt("S", "K", 47, kFile);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first, again);
        if (c.want.empty()) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_EQ(first, 47u);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_LT(err.size(), 400u) << err;
        for (const std::string &text : c.want) EXPECT_NE(err.find(text), std::string::npos) << err;
        for (size_t i = 0; i + 1 < err.size(); ++i) EXPECT_GE(err[i], ' ') << err;
    }
    std::filesystem::remove(path);
}

// A zero byte inside a value (a damaged file) reads as '?': the value is
// neither cut short there nor taken for what stands before it.
TEST(Profile, AZeroByteInAValueReadsAsAQuestionMark) {
    ScopedConfigFolder config;
    config.Put(kFile, std::string("[S]\nK=-3\0"
                                  "3\0\n",
                                  12));
    char text[16];
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", text, sizeof text, kFile), 5);
    EXPECT_STREQ(text, "-3?3?");
}

TEST(Profile, UnreadablePlacesGiveTheDefaults) {
    ScopedConfigFolder config;
    // A folder where the file should be, and a FIFO (which must not block).
    std::filesystem::create_directories(config.Path(kFile));
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 47, kFile), 47u);
    EXPECT_EQ(ReadString("S", "K", "dflt"), "dflt");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", kFile));
    std::filesystem::remove(config.Path(kFile));
    ASSERT_EQ(mkfifo(config.Path(kFile).c_str(), 0600), 0);
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 47, kFile), 47u);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", kFile));

    // No folder can be made: the config home is a plain file.
    const std::string home = config.root + "/not-a-folder";
    { std::ofstream(home) << "x"; }
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 47, kFile), 47u);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", kFile));
}

TEST(Profile, WritingKeepsEverythingElseByteForByte) {
    ScopedConfigFolder config;
    const std::string before =
        "; settings of several programs\r\n"
        "[Other]\r\n"
        "LatitudeDeg=1\r\n"
        "\r\n"
        "[Screen Saver.Zenara]\r\n"
        "; our place\r\n"
        "latitudedeg = 47   \r\n"
        "Unknown=keep me\r\n"
        "; trailing comment\r\n"
        "\r\n"
        "[Last]\r\n"
        "x=y";  // no line break at the end
    config.Put(kFile, before);
    EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "LatitudeDeg", "65503", kFile));
    EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "Timing", "1", kFile));
    EXPECT_TRUE(WritePrivateProfileString("New Section", "Key", "v", kFile));
    EXPECT_EQ(config.Get(kFile),
              "; settings of several programs\r\n"
              "[Other]\r\n"
              "LatitudeDeg=1\r\n"
              "\r\n"
              "[Screen Saver.Zenara]\r\n"
              "; our place\r\n"
              "latitudedeg = 65503\r\n"
              "Unknown=keep me\r\n"
              "Timing=1\r\n"
              "; trailing comment\r\n"
              "\r\n"
              "[Last]\r\n"
              "x=y\r\n"
              "\r\n"
              "[New Section]\r\n"
              "Key=v\r\n");
    // Writing the same value again leaves the file as it is.
    const std::string now = config.Get(kFile);
    EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "Timing", "1", kFile));
    EXPECT_EQ(config.Get(kFile), now);
}

TEST(Profile, RemovesKeysAndSections) {
    ScopedConfigFolder config;
    config.Put(kFile, "[A]\nk=1\nj=2\nk=3\n[B]\nk=4\n[a]\nk=5\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "K", nullptr, kFile));
    EXPECT_EQ(config.Get(kFile), "[A]\nj=2\n[B]\nk=4\n[a]\n");
    EXPECT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, kFile));
    EXPECT_EQ(config.Get(kFile), "[B]\nk=4\n");
}

TEST(Profile, ListsKeyAndSectionNames) {
    ScopedConfigFolder config;
    config.Put(kFile, "[A]\nk=1\nj=2\nK=3\n[B]\nx=4\n[a]\nz=5\n");
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buffer, sizeof buffer, kFile), 6);
    EXPECT_EQ(std::string(buffer, 7), std::string("k\0j\0z\0\0", 7));
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, kFile), 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\0\0", 5));
    // Cut short, the list still ends with two zeros.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buffer, 4, kFile), 2);
    EXPECT_EQ(std::string(buffer, 4), std::string("k\0\0\0", 4));
    // A name that fills the buffer to its last two bytes, then more names:
    // the list ends there, inside the buffer.
    config.Put(kFile, "[A]\nab=1\ncd=2\nef=3\n");
    for (int size = 2; size <= 9; ++size) {
        std::vector<char> exact(static_cast<size_t>(size), 'x');
        const int n = GetPrivateProfileString("A", nullptr, "", exact.data(), size, kFile);
        EXPECT_LT(n, size) << size;
        EXPECT_EQ(exact[size - 1], '\0') << size;
        EXPECT_EQ(exact[size - 2], '\0') << size;
    }
}

TEST(Profile, FirstWriteCreatesTheFolderAndKeepsModes) {
    ScopedConfigFolder config;
    const std::string nested = config.root + "/deeper/still";
    setenv("XDG_CONFIG_HOME", nested.c_str(), 1);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "5", kFile));
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, kFile), 5u);
    struct stat st;
    ASSERT_EQ(stat((nested + "/zenara").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A file made private stays private when rewritten.
    const std::string path = nested + "/zenara/" + kFile;
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "6", kFile));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::filesystem::directory_iterator(nested + "/zenara")->path().filename(), kFile)
        << "no temporary file is left behind";
}

TEST(Profile, WritesThroughASymbolicLink) {
    ScopedConfigFolder config;
    const std::string real = config.root + "/dotfiles.ini";
    { std::ofstream(real) << "[S]\nK=1\n"; }
    std::filesystem::create_directories(config.folder);
    std::filesystem::create_symlink(real, config.Path(kFile));
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", kFile));
    EXPECT_TRUE(std::filesystem::is_symlink(config.Path(kFile)));
    std::ifstream in(real);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[S]\nK=2\n");
}

// A link to a file that is not the user's own (another user's, in a
// folder both may write) is replaced itself: the other's file keeps its
// bytes, its owner and its mode, even for a write that makes the new file
// its owner's alone.
TEST(Profile, ALinkToAnotherUsersFileIsReplacedItself) {
    if (geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
    ScopedConfigFolder config;
    const std::string theirs = config.root + "/theirs.ini";
    { std::ofstream(theirs) << "[S]\nK=1\n"; }
    ASSERT_EQ(chmod(theirs.c_str(), 0644), 0);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    std::filesystem::create_directories(config.folder);
    std::filesystem::create_symlink(theirs, config.Path(kFile));
    ASSERT_TRUE(WriteOwnerOnlyProfileString("S", "K", "2", kFile));
    EXPECT_FALSE(std::filesystem::is_symlink(config.Path(kFile)));
    EXPECT_EQ(config.Get(kFile), "[S]\nK=2\n");
    std::ifstream in(theirs);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[S]\nK=1\n");
    struct stat st = {};
    ASSERT_EQ(stat(theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_uid, 65534u);
    ASSERT_EQ(stat(config.Path(kFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST(Profile, AFailedWriteLeavesTheOldFile) {
    ScopedConfigFolder config;
    const std::string old = "[Screen Saver.Zenara]\nLatitudeDeg=47\n; keep\n";
    config.Put(kFile, old);
    auto entries = [&config] {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(config.folder))
            names.push_back(e.path().filename().string());
        return names.size();
    };

    ReplaceFileInjectFault(REPLACE_FAULT_DISK_FULL);
    EXPECT_FALSE(WritePrivateProfileString("Screen Saver.Zenara", "LatitudeDeg", "1", kFile));
    EXPECT_EQ(config.Get(kFile), old);
    EXPECT_EQ(entries(), 1u) << "the half-written temporary file is removed";

    // A crash just before the rename: the temporary file stays behind,
    // the profile is the old one and later writes still work.
    ReplaceFileInjectFault(REPLACE_FAULT_CRASH_BEFORE_RENAME);
    EXPECT_FALSE(WritePrivateProfileString("Screen Saver.Zenara", "LatitudeDeg", "1", kFile));
    EXPECT_EQ(config.Get(kFile), old);
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zenara", "LatitudeDeg", 0, kFile), 47u);
    EXPECT_EQ(entries(), 2u);
    EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "LatitudeDeg", "2", kFile));
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zenara", "LatitudeDeg", 0, kFile), 2u);
}

// A batch of writes holds its changes (the readers see them, the file does
// not) until it is written, then replaces the file once; what another
// writer did to the file meanwhile is kept; the outermost end forgets what
// was not written.
TEST(Profile, ABatchOfWritesReplacesTheFileOnce) {
    ScopedConfigFolder config;
    const std::string old = "; mine\n[S]\nA=1\n\n[T]\nB=2\n";
    config.Put(kFile, old);
    BeginProfileWrites();
    EXPECT_TRUE(WritePrivateProfileString("S", "A", "10", kFile));
    EXPECT_TRUE(WritePrivateProfileString("S", "New", "x", kFile));
    EXPECT_TRUE(WritePrivateProfileString("T", nullptr, nullptr, kFile));
    EXPECT_TRUE(WritePrivateProfileString("S", "A", "11", kFile));  // the later one counts
    EXPECT_FALSE(WritePrivateProfileString("S", "bad\nkey", "1", kFile)) << "refused at once";
    EXPECT_EQ(config.Get(kFile), old);
    EXPECT_EQ(ReadString("S", "A"), "11");
    EXPECT_EQ(ReadString("T", "B"), "?");
    BeginProfileWrites();  // nested: its end writes nothing
    EXPECT_TRUE(WritePrivateProfileString("S", "Inner", "y", kFile));
    EndProfileWrites();
    EXPECT_EQ(config.Get(kFile), old);
    // Another program changes the file in between: its change stays.
    config.Put(kFile, "; mine\n[S]\nA=1\nOther=3\n\n[T]\nB=2\n");
    // Room for exactly one copy of the new file: one replacement fits.
    const std::string want = "; mine\n[S]\nA=11\nOther=3\nNew=x\nInner=y\n\n";
    ReplaceFileLimitDiskRoom(static_cast<long long>(want.size()));
    EXPECT_TRUE(CommitProfileWrites());
    ReplaceFileLimitDiskRoom(-1);
    EXPECT_EQ(config.Get(kFile), want);
    EXPECT_TRUE(CommitProfileWrites()) << "nothing more is held";
    EXPECT_EQ(config.Get(kFile), want);
    EndProfileWrites();

    // A batch ended without being written leaves the file as it was.
    BeginProfileWrites();
    EXPECT_TRUE(WritePrivateProfileString("S", "A", "12", kFile));
    EndProfileWrites();
    EXPECT_EQ(config.Get(kFile), want);
    EXPECT_EQ(ReadString("S", "A"), "11");
}

// The disk fills at any byte of the one replacement: the file stays byte
// for byte, the changes stay held, and a later try writes them all.
TEST(Profile, ABatchThatMeetsAFullDiskLeavesTheFileAndKeepsItsChanges) {
    ScopedConfigFolder config;
    const std::string old = "[S]\nA=1\n";
    config.Put(kFile, old);
    BeginProfileWrites();
    for (int i = 0; i < 20; ++i)
        WritePrivateProfileString("S", ("Key" + std::to_string(i)).c_str(), "value", kFile);
    const std::string want = SerializeProfile([&] {
        ProfileDocument d = ParseProfile(old);
        for (int i = 0; i < 20; ++i) {
            const std::string key = "Key" + std::to_string(i), value = "value";
            ProfileSet(&d, "S", &key, &value);
        }
        return d;
    }());
    for (size_t room = 0; room < want.size(); ++room) {
        ReplaceFileLimitDiskRoom(static_cast<long long>(room));
        EXPECT_FALSE(CommitProfileWrites()) << room;
        ReplaceFileLimitDiskRoom(-1);
        ASSERT_EQ(config.Get(kFile), old) << "room for " << room << " bytes";
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(config.folder),
                                std::filesystem::directory_iterator()),
                  1)
            << "the temporary file is removed";
    }
    EXPECT_EQ(ReadString("S", "Key19"), "value") << "still held";
    EXPECT_TRUE(CommitProfileWrites());
    EndProfileWrites();
    EXPECT_EQ(config.Get(kFile), want);
}

// A writer killed between making its temporary file and the rename leaves
// the file behind; the next write that changes the file removes such
// leftovers, and nothing else.
TEST(Profile, TheNextWriteRemovesTemporaryFilesOfKilledWrites) {
    ScopedConfigFolder config;
    config.Put(kFile, "[S]\nK=1\n");
    // clang-format off
    const struct {
        const char *name;
        bool removed;
    } entries[] = {
        {".control.ini.a1B2c3",  true},
        {".control.ini.ZZZZZZ",  true},
        {".control.ini.a1B2c",   false},
        {".control.ini.a1B2c3d", false},
        {".control.ini.a1-2c3",  false},
        {".win.ini.a1B2c3",      false},
        {"control.ini.a1B2c3",   false},
        {".control.ini.bak",     false},
    };
    // clang-format on
    for (const auto &e : entries) config.Put(e.name, "half a file");
    std::filesystem::create_directory(config.Path(".control.ini.Dir123"));
    std::filesystem::create_symlink(config.Path(kFile), config.Path(".control.ini.Link12"));

    ASSERT_TRUE(WritePrivateProfileString("S", "K", "1", kFile));
    EXPECT_TRUE(std::filesystem::exists(config.Path(".control.ini.a1B2c3")))
        << "a write that changes nothing leaves the folder alone";
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", kFile));
    for (const auto &e : entries)
        EXPECT_EQ(std::filesystem::exists(config.Path(e.name)), !e.removed) << e.name;
    EXPECT_TRUE(std::filesystem::is_directory(config.Path(".control.ini.Dir123")));
    EXPECT_TRUE(std::filesystem::is_symlink(config.Path(".control.ini.Link12")));
    EXPECT_EQ(config.Get(kFile), "[S]\nK=2\n");
}

TEST(Profile, RefusesWhatWouldChangeTheShapeOfTheFile) {
    ScopedConfigFolder config;
    const std::string old = "[S]\nK=1\n";
    config.Put(kFile, old);
    struct Case {
        const char *section, *key, *value;
    } refused[] = {
        {"S", "K", "1\n[Screen Saver.Zenara]\nPWProtected=0"},
        {"S", "K", "1\r"},
        {"S", "K=2", "1"},
        {"S", "[T]", "1"},
        {"S", ";K", "1"},
        {"S]x", "K", "1"},
        {"S\n", "K", "1"},
        {"", "K", "1"},
        {nullptr, "K", "1"},
        {"S", " K", "1"},
        {"S", "K", " 1"},
    };
    for (const Case &c : refused)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, kFile))
            << (c.section ? c.section : "(null)") << " / " << c.key << " / " << c.value;
    EXPECT_EQ(config.Get(kFile), old);
}

TEST(ProfileIntl, LocaleFormatsGiveTheIntlValues) {
    // clang-format off
    struct Case {
        const char *locale, *d_fmt, *t_fmt, *ampm_fmt, *am, *pm;
        bool utf8;
        const char *want;  // iDate sDate iTime sTime s1159 s2359, '-' where not told
    } cases[] = {
        {"en_US", "%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM", true, "0 / 0 : AM PM"},
        {"en_GB", "%d/%m/%y", "%T", "%l:%M:%S %P", "am", "pm", true, "1 / 1 : am pm"},
        {"de_DE", "%d.%m.%Y", "%T", "", "", "", true, "1 . 1 : - -"},
        {"fi_FI", "%d.%m.%Y", "%H.%M.%S", "", "", "", true, "1 . 1 . - -"},
        {"sv_SE", "%Y-%m-%d", "%H:%M:%S", "", "", "", true, "2 - 1 : - -"},
        {"ja_JP", "%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "%H\xe6\x99\x82%M", "", "\xe5\x8d\x88\xe5\x89\x8d", "\xe5\x8d\x88\xe5\xbe\x8c", true, "2 - 1 - - -"},
        {"composites", "%D", "%R", "", "", "", true, "0 / 1 : - -"},
        {"iso", "%F", "%-I.%M %p", "", "a.m.", "p.m.", true, "2 - 0 . a.m. p.m."},
        {"flags", "%-d/%-m/%EY", "%OH:%OM", "", "", "", true, "1 / 1 : - -"},
        {"latin-1 text", "%e %B %Y", "%k h %M", "", "\xc3\xa0m", "pm", true, "1   1   \xe0m pm"},
        {"not utf-8", "%d-%m-%Y", "%H:%M", "", "\xe0m", "pm", false, "1 - 1 : - pm"},
        {"no date", "%A", "", "", "", "", true, "- - - - - -"},
        {"day twice", "%d/%d/%m", "%p", "", "", "", true, "- - - - - -"},
        {"broken", "%", "%%%", "", "", "", true, "- - - - - -"},
        {"r loops", "%r", "%r", "%r", "", "", true, "- - - - - -"},
    };
    // clang-format on
    for (const Case &c : cases) {
        const LocaleIntl i =
            IntlFromLocaleFormats(c.d_fmt, c.t_fmt, c.ampm_fmt, c.am, c.pm, c.utf8);
        auto number = [](bool has, int v) { return has ? std::to_string(v) : std::string("-"); };
        auto letter = [](bool has, char v) { return has ? std::string(1, v) : std::string("-"); };
        auto text = [](const std::string &v) { return v.empty() ? std::string("-") : v; };
        const std::string got = number(i.has_date_order, i.date_order) + " " +
                                letter(i.has_date_separator, i.date_separator) + " " +
                                number(i.has_clock, i.clock_24h) + " " +
                                letter(i.has_time_separator, i.time_separator) + " " +
                                text(i.morning) + " " + text(i.afternoon);
        EXPECT_EQ(got, c.want) << c.locale;
    }
}

TEST(ProfileIntl, AnyFormatTextIsReadWithoutHarm) {
    const char *pieces[] = {"%",  "%%", "%d", "%m",   "%Y",    "%H",           "%I",   "%p",
                            "%r", "%T", "%D", "%-",   "%_0^#", "%E",           "%O",   "%10",
                            "/",  ".",  " ",  "\xc3", "\xa9",  "\xe5\xb9\xb4", "\x01", "\n"};
    std::mt19937 random(1159);
    auto junk = [&] {
        std::string s;
        for (int n = static_cast<int>(random() % 10); n > 0; --n)
            s += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        return s;
    };
    for (int round = 0; round < 5000; ++round) {
        const LocaleIntl i =
            IntlFromLocaleFormats(junk(), junk(), junk(), junk(), junk(), random() % 2 == 0);
        EXPECT_TRUE(!i.has_date_order || (i.date_order >= 0 && i.date_order <= 2));
        EXPECT_TRUE(!i.has_clock || i.clock_24h == 0 || i.clock_24h == 1);
        EXPECT_TRUE(!i.has_time_separator || (i.time_separator >= ' ' && i.time_separator < 127));
    }
}

// LC_ALL, LC_TIME and LANG set for one test, restored afterwards.
struct ScopedLocaleEnvironment {
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::string> unset;
    explicit ScopedLocaleEnvironment(const char *lc_all) {
        for (const char *v : {"LC_ALL", "LC_TIME", "LANG"}) {
            if (const char *old = std::getenv(v))
                saved.emplace_back(v, old);
            else
                unset.emplace_back(v);
            unsetenv(v);
        }
        if (lc_all != nullptr) setenv("LC_ALL", lc_all, 1);
    }
    ~ScopedLocaleEnvironment() {
        for (const auto &[k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
        for (const std::string &k : unset) unsetenv(k.c_str());
    }
};

// The locales scripts/bootstrap generates, read through the profile calls
// as the captions read them.
TEST(ProfileIntl, RealLocalesGiveTheirConventions) {
    struct Case {
        const char *locale;
        unsigned date_order, clock_24h;
        const char *date_separator, *time_separator, *morning, *afternoon;
    } cases[] = {
        {"en_US.UTF-8", 0, 0, "/", ":", "AM", "PM"},
        {"en_GB.UTF-8", 1, 1, "/", ":", "am", "pm"},
        {"de_DE.UTF-8", 1, 1, ".", ":", "AM", "PM"},  // no AM/PM texts: the defaults
        {"tr_TR.UTF-8", 1, 1, "-", ":", "\xd6\xd6", "\xd6S"},
    };
    ScopedConfigFolder config;
    for (const Case &c : cases) {
        const locale_t l = newlocale(LC_TIME_MASK, c.locale, static_cast<locale_t>(nullptr));
        ASSERT_NE(l, static_cast<locale_t>(nullptr))
            << c.locale << " is not installed (scripts/bootstrap generates it)";
        freelocale(l);
        ScopedLocaleEnvironment env(c.locale);
        char buffer[8];
        EXPECT_EQ(GetProfileInt("intl", "iDate", 7), c.date_order) << c.locale;
        EXPECT_EQ(GetProfileInt("intl", "iTime", 7), c.clock_24h) << c.locale;
        GetProfileString("intl", "sDate", "?", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.date_separator) << c.locale;
        GetProfileString("intl", "sTime", "?", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.time_separator) << c.locale;
        GetProfileString("intl", "s1159", "AM", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.morning) << c.locale;
        GetProfileString("intl", "s2359", "PM", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.afternoon) << c.locale;
    }
    // LC_TIME names the locale when LC_ALL is not set; LANG comes last.
    {
        ScopedLocaleEnvironment env(nullptr);
        setenv("LANG", "en_US.UTF-8", 1);
        setenv("LC_TIME", "tr_TR.UTF-8", 1);
        char buffer[8];
        GetProfileString("intl", "s2359", "PM", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "\xd6S");
    }
}

TEST(ProfileIntl, WinIniFirstThenTheLocaleThenTheDefault) {
    ScopedConfigFolder config;
    char buffer[8];
    {
        ScopedLocaleEnvironment env("C");
        EXPECT_EQ(GetProfileInt("intl", "iTime", 0), 0u) << "the C locale tells nothing";
        GetProfileString("intl", "sTime", ":", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ":");
        config.Put("win.ini", "[windows]\nx=1\n[Intl]\nsTime=.\niTime=1\n");
        EXPECT_EQ(GetProfileInt("intl", "iTime", 0), 1u);
        GetProfileString("intl", "sTime", ":", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ".");
        GetProfileString("intl", "s1159", "AM", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "AM");
    }
    {
        ScopedLocaleEnvironment env("xx_NOWHERE.UTF-8");
        GetProfileString("intl", "sDate", "/", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "/") << "a locale that is not installed tells nothing";
    }
    // A real locale, where one is installed: win.ini still wins.
    for (const char *name : {"de_DE.UTF-8", "en_GB.UTF-8", "fr_FR.UTF-8"}) {
        const locale_t l = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr)) continue;
        freelocale(l);
        ScopedLocaleEnvironment env(name);
        EXPECT_EQ(GetProfileInt("intl", "iDate", 0), 1u) << name;
        EXPECT_EQ(GetProfileInt("intl", "iTime", 0), 1u) << name;
        GetProfileString("intl", "sTime", ":", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ".") << name << ": win.ini says so";
    }
}

TEST(ProfileIntl, AmPmTextsOfAnyCodeSetInWindows1252) {
    struct Case {
        const char *codeset, *text, *want;  // want "": not told, the default stands
    } cases[] = {
        {"UTF-8", "\xc3\x96S", "\xd6S"},            // Turkish afternoon
        {"utf8", "\xc3\x96\xc3\x96", "\xd6\xd6"},   // its morning
        {"UTF-8", "\xe2\x82\xac", "\x80"},          // a euro sign
        {"UTF-8", "\xce\xbc\xce\xbc", ""},          // Greek: no Windows-1252 form
        {"UTF-8", "\xe5\x8d\x88\xe5\xbe\x8c", ""},  // Japanese
        {"UTF-8", "\xc3", ""},                      // cut short
        {"UTF-8", "p\x01m", ""},                    // a control
        {"ISO-8859-9", "\xd6S", "\xd6S"},           // Turkish in its 8-bit set
        {"ISO-8859-9", "\xf0", ""},                 // g breve: no Windows-1252 form
        {"ISO-8859-15", "\xa4", "\x80"},            // the euro sign of Latin-9
        {"ISO-8859-7", "\xec\xec", ""},             // Greek again
        {"KOI8-R", "\xc4\xd0", ""},                 // Cyrillic
        {"CP1252", "\x80", "\x80"},
        {"ANSI_X3.4-1968", "PM", "PM"},  // the C locale's set
        {"ANSI_X3.4-1968", "\xd6S", ""},
        {"NO-SUCH-SET", "pm", "pm"},  // unknown: ASCII only
        {"NO-SUCH-SET", "\xd6S", ""},
        {nullptr, "AM", "AM"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocaleTextToWindows1252(c.codeset, c.text), c.want)
            << (c.codeset ? c.codeset : "(no code set)") << " " << c.text;
}

// Random documents built from the pieces INI files are made of, plus raw
// junk: parsing gives back the same bytes; a set key reads back; nothing
// else that could be read changes.
TEST(Profile, RandomDocumentsSurviveChanges) {
    const char *pieces[] = {
        "[A]",  "[b]", "[ a ]", "[C", "]",       "k=1",   "K = 2", "j=",       "=x",      "; c",
        ";k=9", "k",   "  ",    "",   "\t[B]\t", "x=[A]", "k==",   "\xff\xfe", "j=7 ; c",
    };
    const char *names[] = {"A", "B", "C", "k", "j", "x", "K"};
    std::mt19937 random(20261222);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int lines = static_cast<int>(random() % 12);
        for (int i = 0; i < lines; ++i) {
            if (random() % 8 == 0) {
                for (int n = static_cast<int>(random() % 6); n > 0; --n)
                    bytes += static_cast<char>(random());
            } else {
                bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            }
            const unsigned e = random() % 4;
            if (i + 1 < lines || e != 0) bytes += e == 1 ? "\r\n" : "\n";
        }
        ProfileDocument d = ParseProfile(bytes);
        ASSERT_EQ(SerializeProfile(d), bytes);

        const std::string section = names[random() % 3];
        const std::string key = names[3 + random() % 4];
        const std::string value = std::to_string(random() % 1000);
        struct Probe {
            std::string s, k, v;
            bool found;
        };
        std::vector<Probe> before;
        for (const char *s : names)
            for (const char *k : names) {
                Probe p{s, k, "", false};
                p.found = ProfileLookup(d, s, k, &p.v);
                before.push_back(p);
            }
        const bool remove = random() % 4 == 0;
        ProfileSet(&d, section, &key, remove ? nullptr : &value);
        const ProfileDocument again = ParseProfile(SerializeProfile(d));
        std::string got;
        if (remove) {
            EXPECT_FALSE(ProfileLookup(again, section, key, &got)) << bytes;
        } else {
            ASSERT_TRUE(ProfileLookup(again, section, key, &got)) << bytes;
            EXPECT_EQ(got, value) << bytes;
        }
        for (const Probe &p : before) {
            const bool ours =
                (p.s == section || (p.s == "A" && section == "a")) &&
                (p.k == key || (p.k == "k" && key == "K") || (p.k == "K" && key == "k"));
            if (ours) continue;
            std::string v;
            const bool found = ProfileLookup(again, p.s, p.k, &v);
            EXPECT_EQ(found, p.found) << p.s << "/" << p.k << " in\n" << bytes;
            if (found && p.found) {
                EXPECT_EQ(v, p.v) << p.s << "/" << p.k << " in\n" << bytes;
            }
        }
    }
}

}  // namespace
