// The profile files' document model: a byte-order mark and every kind of
// line end read and kept, changes that touch only their own lines, names
// listed, and random documents that survive changes.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "profile.h"
#include "profile_document.h"
#include "profile_reading.h"

namespace {

// Both keys are read with a default that differs from the stored value, so a section or key that
// is missed shows as 47 or 40. In the CR CR LF case the extra CR must spoil neither the section
// name nor the number. In the last case the mark's bytes stand before a later header, which then
// opens no section: LatitudeDeg=33 is out of reach and 47 comes back.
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
        // The new key takes the line end the file already uses. In the second case the section is
        // missing, so an empty line and a header are appended first; in the third the last line
        // has no end and gets the CR of the line before it.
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
        // This write works on the file the first one left, so in the second case it finds the
        // section just made and adds no second header.
        EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "LatitudeMin", "5", kFile));
        EXPECT_EQ(config.Get(kFile), w.after);
    }
}

// CR followed by LF reads as one line end, so a lone CR put before an empty LF line would swallow
// that line. In the first case N=1 therefore ends with CR LF, and the empty line's own LF follows
// it. In the second, removing K=1 brings the header's CR next to that LF, so the header's end
// becomes CR LF. In the third no LF follows and CR stays alone.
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
        // The first case also needs the header [S]K to open section S in spite of the K behind the
        // bracket.
        EXPECT_TRUE(WritePrivateProfileString("S", c.key, c.value, kFile)) << c.name;
        EXPECT_EQ(config.Get(kFile), c.after) << c.name;
        // The lines that were there are all still there.
        EXPECT_EQ(ReadString("S", "rest", "none"), "none") << c.name;
    }
}

TEST(Profile, WritingKeepsEverythingElseByteForByte) {
    ScopedConfigFolder config;
    // Each write meets an obstacle here: LatitudeDeg also stands in [Other], the wanted key is in
    // lower case with blanks around its value, a comment and an empty line close the section, and
    // the last line has no end.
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
    // Only the value changes: the key keeps its spelling and the blanks around the equals sign,
    // while the three blanks after 47 go. The same key in [Other] stays 1.
    EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "LatitudeDeg", "65503", kFile));
    // A new key goes behind the last key line of its section, Unknown, and so before the trailing
    // comment and the empty line.
    EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zenara", "Timing", "1", kFile));
    // The line x=y first gets the CR LF it lacks, or the new text would run on in the same line.
    // Then come an empty line, the header and the key.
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
    // [A] and [a] are two copies of one section, and k stands twice in the first. A removal that
    // stopped at the first match would let another value show through.
    config.Put(kFile, "[A]\nk=1\nj=2\nk=3\n[B]\nk=4\n[a]\nk=5\n");
    // This takes out k=1, k=3 and k=5. The emptied [a] keeps its header, and k=4 belongs to
    // another section.
    EXPECT_TRUE(WritePrivateProfileString("A", "K", nullptr, kFile));
    EXPECT_EQ(config.Get(kFile), "[A]\nj=2\n[B]\nk=4\n[a]\n");
    // A null key means the whole section, so both headers go, and j=2 with them.
    EXPECT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, kFile));
    EXPECT_EQ(config.Get(kFile), "[B]\nk=4\n");
}

TEST(Profile, ListsKeyAndSectionNames) {
    ScopedConfigFolder config;
    // K repeats k and [a] repeats [A], so each is listed once, in the spelling met first. The key
    // z stands only in the second copy of the section.
    config.Put(kFile, "[A]\nk=1\nj=2\nK=3\n[B]\nx=4\n[a]\nz=5\n");
    char buffer[64];
    // Three names of one letter, each with its zero, make 6. The zero that closes the list is not
    // counted, which is why the next check compares 7 bytes.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buffer, sizeof buffer, kFile), 6);
    EXPECT_EQ(std::string(buffer, 7), std::string("k\0j\0z\0\0", 7));
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, kFile), 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\0\0", 5));
    // Cut short, the list still ends with two zeros.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buffer, 4, kFile), 2);
    // Two names would need 5 bytes: k, zero, j, zero and the closing zero. With room for 4, j is
    // dropped and the count is 2.
    EXPECT_EQ(std::string(buffer, 4), std::string("k\0\0\0", 4));
    // A name that fills the buffer to its last two bytes, then more names:
    // the list ends there, inside the buffer.
    config.Put(kFile, "[A]\nab=1\ncd=2\nef=3\n");
    // The whole list needs 10 bytes, three names of 3 bytes with their zeros and one zero more, so
    // each size tried here is too short.
    for (int size = 2; size <= 9; ++size) {
        // The vector is just as long as the size passed, so a write past the end leaves it, where
        // a memory checker can notice. The x filling shows that the two zeros checked below were
        // written by the call.
        std::vector<char> exact(static_cast<size_t>(size), 'x');
        const int n = GetPrivateProfileString("A", nullptr, "", exact.data(), size, kFile);
        EXPECT_LT(n, size) << size;
        EXPECT_EQ(exact[size - 1], '\0') << size;
        EXPECT_EQ(exact[size - 2], '\0') << size;
    }
}

// Random documents built from the pieces INI files are made of, plus raw
// junk: parsing gives back the same bytes; a set key reads back; nothing
// else that could be read changes.
TEST(Profile, RandomDocumentsSurviveChanges) {
    const char *pieces[] = {
        "[A]",  "[b]", "[ a ]", "[C", "]",       "k=1",   "K = 2", "j=",       "=x",      "; c",
        ";k=9", "k",   "  ",    "",   "\t[B]\t", "x=[A]", "k==",   "\xff\xfe", "j=7 ; c",
    };
    // The order matters: the first three are the sections to change and the last four the keys,
    // picked by index below. The probes use all seven in both roles.
    const char *names[] = {"A", "B", "C", "k", "j", "x", "K"};
    // The seed is fixed, so a failing round comes back on the next run.
    std::mt19937 random(20261222);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int lines = static_cast<int>(random() % 12);
        for (int i = 0; i < lines; ++i) {
            if (random() % 8 == 0) {
                // About one line in eight is up to 5 random bytes, which may include zeros, CR or
                // LF, so a document can hold more lines than were drawn.
                for (int n = static_cast<int>(random() % 6); n > 0; --n)
                    bytes += static_cast<char>(random());
            } else {
                bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            }
            // 1 gives CR LF and the other values LF, except that 0 after the last line leaves it
            // without an end.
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
        // All 49 pairs are looked up before the change, including ones that are not found, so a
        // key that appears from nowhere is noticed as well as one that is lost.
        std::vector<Probe> before;
        for (const char *s : names)
            for (const char *k : names) {
                Probe p{s, k, "", false};
                p.found = ProfileLookup(d, s, k, &p.v);
                before.push_back(p);
            }
        const bool remove = random() % 4 == 0;
        ProfileSet(&d, section, &key, remove ? nullptr : &value);
        // The changed document is written out and parsed anew, so the checks judge what a later
        // reader of the file would find, not what d holds in memory.
        const ProfileDocument again = ParseProfile(SerializeProfile(d));
        std::string got;
        if (remove) {
            EXPECT_FALSE(ProfileLookup(again, section, key, &got)) << bytes;
        } else {
            ASSERT_TRUE(ProfileLookup(again, section, key, &got)) << bytes;
            EXPECT_EQ(got, value) << bytes;
        }
        for (const Probe &p : before) {
            // The changed setting is left out under either spelling, since setting K also changes
            // what k reads: for section B and key K, both B/K and B/k are skipped.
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
