// Profile files: reading as the Windows calls do, reports of what cannot
// be used, writing that replaces the file in one step (through a link of
// the user's own, never another user's), batches, and junk that never
// hurts.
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
#include "profile_reading.h"

namespace {

TEST(Profile, ReadsSectionsAndKeysWithoutRegardToCaseOrBlanks) {
    ScopedConfigFolder config;
    // LatitudeDeg stands in three sections on purpose. The first copy of the Zenara section says
    // 65503 and the second, spelled in small letters, says 99; the first one found must win.
    // "Later" is only in the second copy, so the search has to go on past the first copy when a
    // key is not there.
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
    // Both calls run on the same key because they differ on text that is not a number: "Text" and
    // "Empty" give the integer default 1234 but still return their own text. The blanks inside
    // "two  words" stay, while those around a value are dropped.
    for (const Case &c : cases) {
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 1234, kFile), c.want_int)
            << c.section << " / " << c.key;
        EXPECT_EQ(ReadString(c.section, c.key), c.want_text) << c.section << " / " << c.key;
    }
}

// The rule the table pins down: an optional single minus directly before decimal digits, reading
// stops at the first other character, and the result is taken modulo 65536. So 65567 - 65536 = 31,
// and -33 becomes 65536 - 33 = 65503. A plus sign, a doubled minus or a blank after the minus
// means no number, and the default comes back.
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
    // The fallback is cut to 16 bits before the call, as -33 & 0xffff = 65503. The huge numbers
    // check that wrapping holds past 64 bits: 10^20 is a multiple of 65536 and gives 0, so 10^20 -
    // 1 gives 65535.
    for (const Case &c : cases)
        EXPECT_EQ(ProfileValueToInt(c.text, static_cast<unsigned>(c.fallback) & 0xffffu), c.want)
            << '"' << c.text << '"';
}

TEST(Profile, JunkFilesNeverHurtTheReader) {
    ScopedConfigFolder config;
    // With a fixed seed this generator yields the same sequence on every platform, so the blob is
    // the same in each run and a failure can be repeated.
    std::mt19937 random(7);
    std::string blob(4096, '\0');
    for (char &c : blob) c = static_cast<char>(random());
    // The largest file that is read holds a value of nearly a megabyte.
    const std::string ten_mb(kProfileMaxBytes - 64, '7');
    // clang-format off
    struct Case {
        const char *name;
        std::string bytes;
        // Where 47 is wanted, the key must not be found at all: an unclosed header opens no
        // section, and a file over the size limit is ignored as a whole, even though its key
        // stands near the start. The 64 bytes held back from the long value leave room for the
        // header and the other key, so those files stay under the limit.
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
    // Builds the remainder digit by digit: 7, 77, 777, 7777, then 77777 - 65536 = 12241, and so
    // on. Reducing after every digit gives the same remainder as reducing the whole number once,
    // which would not fit in any built-in type.
    for (size_t i = 0; i < ten_mb.size(); ++i) sevens = (sevens * 10u + 7u) & 0xffffu;
    // The expected value goes in by position: index 2 is the case with the long value. A case
    // inserted before it needs this index moved too.
    cases[2].want = sevens;
    for (const Case &c : cases) {
        config.Put(kFile, c.bytes);
        EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zenara", "LatitudeDeg", 47, kFile), c.want)
            << c.name;
    }
}

TEST(Profile, ABatchTakesEveryKeyFromOneReading) {
    ScopedConfigFolder config;
    config.Put(kFile, "[S]\nA=1\nB=1\n");
    // Inside the batch the first read loads the file and later reads answer from that copy. This
    // is what makes several keys read together belong to one version of the file, even if it is
    // replaced between two calls.
    BeginProfileBatch();
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 1u);
    // Replaced in the middle: the batch goes on with the version it read.
    config.Put("new.ini", "[S]\nA=2\nB=2\n");
    // The rename puts a different file under the same name, as another program saving its settings
    // would. Outside a batch the next read would give 2; here B must still be 1.
    std::filesystem::rename(config.Path("new.ini"), config.Path(kFile));
    EXPECT_EQ(GetPrivateProfileInt("S", "B", 0, kFile), 1u);
    EXPECT_EQ(ReadString("S", "B"), "1");
    BeginProfileBatch();  // nested: still the same reading
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 1u);
    EndProfileBatch();
    // The inner end must only lower the nesting. If it dropped the copy, this read would load the
    // renamed file and give 2.
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 1u);
    // The batch's own write is seen.
    EXPECT_TRUE(WritePrivateProfileString("S", "C", "3", kFile));
    // A write starts from the file as it is now, not from the batch's copy, so the other version's
    // A=2 is kept and C=3 is added to it. The copy is then renewed, which is why A changes from 1
    // to 2 within the batch at this point.
    EXPECT_EQ(GetPrivateProfileInt("S", "C", 0, kFile), 3u);
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 2u);
    EndProfileBatch();
    config.Put(kFile, "[S]\nA=4\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, kFile), 4u);  // out of the batch: fresh
    // The nesting count must not go below zero; otherwise a later begin would only bring it back
    // to zero and not open a batch.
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
    // The write has to fail rather than put a file in the folder's place. What is there is not a
    // profile, so it cannot be kept by rewriting it.
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", kFile));
    std::filesystem::remove(config.Path(kFile));
    ASSERT_EQ(mkfifo(config.Path(kFile).c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits until some process opens it for writing. No such
    // process exists here, so a reader that opens it the plain way would hang the test instead of
    // failing it.
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 47, kFile), 47u);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", kFile));

    // No folder can be made: the config home is a plain file.
    const std::string home = config.root + "/not-a-folder";
    { std::ofstream(home) << "x"; }
    // Nothing can exist below a plain file, so the profile can be neither opened nor created under
    // this path. Reading falls back to the default and writing reports failure.
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 47, kFile), 47u);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", kFile));
}

TEST(Profile, FirstWriteCreatesTheFolderAndKeepsModes) {
    ScopedConfigFolder config;
    const std::string nested = config.root + "/deeper/still";
    // Two levels of this path do not exist yet, so the first write must create the whole chain and
    // not just the last folder.
    setenv("XDG_CONFIG_HOME", nested.c_str(), 1);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "5", kFile));
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, kFile), 5u);
    struct stat st;
    ASSERT_EQ(stat((nested + "/zenara").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A file made private stays private when rewritten.
    const std::string path = nested + "/zenara/" + kFile;
    // The file is replaced by a newly made one on each change, so its mode does not carry over by
    // itself; it has to be copied from the old file to the new one.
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
    // A rename onto the link's own path would swap the link for a plain file and leave the real
    // one at K=1. The link therefore has to be followed first, and the file it names is the one
    // replaced.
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
    // Set explicitly, because the mode a stream gives a new file depends on the umask of the
    // process. The check on the untouched file below needs a known starting value.
    ASSERT_EQ(chmod(theirs.c_str(), 0644), 0);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    std::filesystem::create_directories(config.folder);
    std::filesystem::create_symlink(theirs, config.Path(kFile));
    // The content is read through the link, but the result is stored as a new file in place of the
    // link. Following the link here, as for a file of one's own, would put the owner-only mode
    // 0600 on the other user's file.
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
    // Counts what is in the profile's folder: 1 is the profile alone, 2 is the profile and a
    // temporary file beside it.
    auto entries = [&config] {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(config.folder))
            names.push_back(e.path().filename().string());
        return names.size();
    };

    // The fault is set just before the write it should hit and is not cleared afterwards; the last
    // write of this test succeeds without a reset, so a fault is used up by one write.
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
    // A process that dies cannot clean up after itself, so here the leftover is expected, unlike
    // after the full disk where the write fails but goes on to tidy up.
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
    // True means that the change was accepted and is held, not that it is on disk. Errors of the
    // disk can only show when the batch is written.
    EXPECT_TRUE(WritePrivateProfileString("S", "A", "10", kFile));
    EXPECT_TRUE(WritePrivateProfileString("S", "New", "x", kFile));
    EXPECT_TRUE(WritePrivateProfileString("T", nullptr, nullptr, kFile));
    EXPECT_TRUE(WritePrivateProfileString("S", "A", "11", kFile));  // the later one counts
    // Bad names are checked when the change is made, so the caller learns at once which one was
    // wrong and the held changes stay usable for the commit.
    EXPECT_FALSE(WritePrivateProfileString("S", "bad\nkey", "1", kFile)) << "refused at once";
    EXPECT_EQ(config.Get(kFile), old);
    EXPECT_EQ(ReadString("S", "A"), "11");
    EXPECT_EQ(ReadString("T", "B"), "?");
    BeginProfileWrites();  // nested: its end writes nothing
    EXPECT_TRUE(WritePrivateProfileString("S", "Inner", "y", kFile));
    // The inner end neither writes nor forgets: the key set inside it is part of the outer batch
    // and appears in the committed file.
    EndProfileWrites();
    EXPECT_EQ(config.Get(kFile), old);
    // Another program changes the file in between: its change stays.
    config.Put(kFile, "; mine\n[S]\nA=1\nOther=3\n\n[T]\nB=2\n");
    // Room for exactly one copy of the new file: one replacement fits.
    const std::string want = "; mine\n[S]\nA=11\nOther=3\nNew=x\nInner=y\n\n";
    ReplaceFileLimitDiskRoom(static_cast<long long>(want.size()));
    // The held changes are applied to the file as it is now: A goes from 1 to 11, Other stays, New
    // and Inner follow the last key in the order they were set, and [T] is dropped. The empty line
    // before [T] belongs to [S] and remains. Applying them to the version seen at the start would
    // lose Other=3.
    EXPECT_TRUE(CommitProfileWrites());
    ReplaceFileLimitDiskRoom(-1);
    EXPECT_EQ(config.Get(kFile), want);
    // A commit with nothing held counts as success and leaves the file alone; changes are let go
    // of once they are written.
    EXPECT_TRUE(CommitProfileWrites()) << "nothing more is held";
    EXPECT_EQ(config.Get(kFile), want);
    EndProfileWrites();

    // A batch ended without being written leaves the file as it was.
    BeginProfileWrites();
    EXPECT_TRUE(WritePrivateProfileString("S", "A", "12", kFile));
    EndProfileWrites();
    EXPECT_EQ(config.Get(kFile), want);
    // The batch's A=12 was visible to readers while it was held; after the end they must see the
    // file's 11 again.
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
    // The wanted text is made directly with the parser and setter, without the batch or the disk.
    // It has 238 bytes: 8 of the old file, ten lines of 11 bytes (Key0 to Key9) and ten of 12
    // (Key10 to Key19).
    const std::string want = SerializeProfile([&] {
        ProfileDocument d = ParseProfile(old);
        for (int i = 0; i < 20; ++i) {
            const std::string key = "Key" + std::to_string(i), value = "value";
            ProfileSet(&d, "S", &key, &value);
        }
        return d;
    }());
    // Room runs from 0 up to one byte less than the new file needs, so every possible cut is tried
    // and each commit must fail. The same batch stays open throughout, which also shows that a
    // failed commit can be repeated any number of times.
    for (size_t room = 0; room < want.size(); ++room) {
        ReplaceFileLimitDiskRoom(static_cast<long long>(room));
        EXPECT_FALSE(CommitProfileWrites()) << room;
        // The limit is lifted before anything else is done, since it holds until it is changed;
        // the commit after the loop needs it gone.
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
        // A leftover is recognised by its whole name: a dot, the profile's name, a dot and exactly
        // six letters or digits. The names that must stay each break one part of this: five or
        // seven characters, a dash, another profile's name, no leading dot, or a different ending.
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
    // These two names fit the pattern in full, "Dir123" and "Link12" having six characters each.
    // They must stay all the same, because only regular files are removed.
    std::filesystem::create_directory(config.Path(".control.ini.Dir123"));
    std::filesystem::create_symlink(config.Path(kFile), config.Path(".control.ini.Link12"));

    // K is already 1, so the write succeeds without replacing the file, and the cleaning that goes
    // with a replacement does not run either.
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
        // Each entry would read back as something else than was written: a line break starts a new
        // line and could add a whole section, "K=2" would be key K, "[T]" a header and ";K" a
        // comment, and leading blanks are dropped on reading. Only the section may be null here,
        // since key and value are printed without a check.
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

}  // namespace
