// The Windows-1252 table both ways, the UTF-8 forms, and the program's
// users of it (text drawing, dialog templates) agreeing with it.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "dialog_template.h"
#include "gdi_private.h"
#include "windows1252.h"

namespace {

// Every byte, 0x00 to 0xFF, in order.
std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(Windows1252, EveryByteHasItsCodePointAndComesBack) {
    // clang-format off
    struct Case {
        unsigned char byte;
        uint32_t code_point;
    } cases[] = {
        {0x00, 0x0000},
        {0x41, 0x0041},
        {0x7F, 0x007F},
        {0x80, 0x20AC},  // euro sign
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},  // unassigned:
        {0x9D, 0x009D},  // C1 controls
        {0x85, 0x2026},
        {0x8A, 0x0160},
        {0x96, 0x2013},
        {0x99, 0x2122},
        {0x9F, 0x0178},
        {0xA0, 0x00A0},
        {0xB0, 0x00B0},
        {0xD6, 0x00D6},
        {0xFF, 0x00FF},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(Windows1252ToUnicode(c.byte), c.code_point) << "byte " << int{c.byte};
    for (int b = 0; b < 256; ++b) {
        const uint32_t cp = Windows1252ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(UnicodeToWindows1252(cp), b) << "byte " << b << " U+" << std::hex << cp;
    }
    // Through UTF-8 and back, all 256 bytes at once.
    std::string back;
    EXPECT_TRUE(Utf8ToWindows1252(Windows1252ToUtf8(AllBytes()), &back));
    EXPECT_EQ(back, AllBytes());
    EXPECT_EQ(Utf8ToWindows1252Lossy(Windows1252ToUtf8(AllBytes())), AllBytes());
}

TEST(Windows1252, EveryCodePointHasItsByteOrNone) {
    // The whole of Unicode: exactly the 256 code points of the table have a
    // byte, and that byte leads back to them.
    int mapped = 0;
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        const int byte = UnicodeToWindows1252(cp);
        if (byte < 0) continue;
        ++mapped;
        ASSERT_EQ(Windows1252ToUnicode(static_cast<unsigned char>(byte)), cp)
            << "U+" << std::hex << cp;
    }
    EXPECT_EQ(mapped, 256);

    // clang-format off
    struct Case {
        uint32_t code_point;
        int byte;  // -1: none
    } cases[] = {
        {0x20AC,  0x80},
        {0x2026,  0x85},
        {0x0178,  0x9F},
        {0x0081,  0x81},
        {0x009D,  0x9D},
        {0x0080,  -1},  // C1 controls other than the five unassigned bytes
        {0x0085,  -1},
        {0x009F,  -1},
        {0x0100,  -1},
        {0x011F,  -1},  // g breve
        {0x03C0,  -1},
        {0xFFFD,  -1},
        {0x1F31F, -1},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(UnicodeToWindows1252(c.code_point), c.byte) << "U+" << std::hex << c.code_point;
}

TEST(Windows1252, Utf8TextConvertsOrSaysWhyNot) {
    struct Case {
        const char *utf8;
        bool whole;         // the strict conversion succeeds
        const char *lossy;  // what the lossy one gives
    } cases[] = {
        {"plain", true, "plain"},
        {"B\xc3\xb6otes 15\xc2\xb0", true, "B\xf6otes 15\xb0"},
        {"\xe2\x82\xac 5", true, "\x80 5"},      // euro sign
        {"\xc2\x81\xc2\x9d", true, "\x81\x9d"},  // unassigned bytes' controls
        {"\xc2\x85", false, "?"},                // a C1 control without a byte
        {"\xc4\x9f", false, "?"},                // g breve
        {"\xf0\x9f\x8c\x9f!", false, "?!"},      // outside the BMP
        {"\xc3", false, "?"},                    // cut short
        {"\x80x", false, "?x"},                  // a stray continuation byte
        {"\xc0\xaf", false, "??"},               // overlong
        {"\xed\xa0\x80", false, "???"},          // a surrogate
        {"\xf4\x90\x80\x80", false, "????"},     // beyond U+10FFFF
    };
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(Utf8ToWindows1252(c.utf8, &out), c.whole) << c.utf8;
        EXPECT_EQ(Utf8ToWindows1252Lossy(c.utf8), c.lossy) << c.utf8;
    }
}

TEST(Windows1252, TextDrawingAndDialogsUseTheOneTable) {
    // Text drawing turns every byte but the ending zero into the table's
    // code point; dialog templates turn the UTF-8 back into the bytes.
    const std::string bytes = AllBytes().substr(1);
    const std::string utf8 = Windows1252ToUtf8(bytes);
    EXPECT_EQ(GdiTextToUtf8(bytes.c_str(), -1, false), utf8);
    EXPECT_EQ(DialogTextToWindows1252(utf8), bytes);
}

// A translation's characters that the code page lacks travel as wide
// characters: the program's texts keep them through copies and come back
// as themselves, in text drawing too; the rest stays bytes.
TEST(Windows1252, WideCharactersComeBackAsThemselves) {
    // clang-format off
    struct Case {
        const char *utf8;
        size_t bytes;  // of the program's text
    } cases[] = {
        {"Größe «x» €", 11},      // all in the code page: one byte each
        {"Отмена", 6 * 5},        // Cyrillic
        {"キャンセル(&C)", 5 * 5 + 4},
        {"取消", 2 * 5},
        {"Prş 22", 2 + 5 + 3},   // Turkish s-cedilla beside Latin letters
        {"\xf0\x9f\x8c\x99", 5},  // beyond the first plane
    };
    // clang-format on
    for (const Case &c : cases) {
        const std::string text = Utf8ToProgramText(c.utf8);
        EXPECT_EQ(text.size(), c.bytes) << c.utf8;
        EXPECT_EQ(text.find('\0'), std::string::npos) << c.utf8;
        EXPECT_EQ(Windows1252ToUtf8(text), c.utf8);
        EXPECT_EQ(GdiTextToUtf8(text.c_str(), -1, false), c.utf8);
    }
    // Five bytes that only look like one stay bytes: a code point that
    // has a byte of its own, or no closing mark.
    const std::string has_byte = "\x81\x80\x80\xc1\x81";  // U+0041
    EXPECT_EQ(Windows1252ToUtf8(has_byte), "\xc2\x81\xe2\x82\xac\xe2\x82\xac\xc3\x81\xc2\x81");
    EXPECT_EQ(Windows1252ToUtf8("\x81\x80\x82\xdf"), "\xc2\x81\xe2\x82\xac\xe2\x80\x9a\xc3\x9f");
}

}  // namespace
