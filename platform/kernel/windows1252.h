// Windows-1252, the code page of the program's texts and resources, and its
// one table: every byte to its Unicode code point and back, with the UTF-8
// forms the toolkit, the locale and the resource sources use.
//
// Bytes 0x00-0x7F are ASCII and 0xA0-0xFF are Latin-1 (the byte is the code
// point); 0x80-0x9F are the table below (0x80 is the euro sign). The code
// page leaves five of them unassigned: 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand
// for the C1 controls of the same number (U+0081, U+008D, U+008F, U+0090,
// U+009D), both ways, so every byte survives a trip through Unicode. The
// other C1 controls (U+0080-U+009F but those five) and every code point not
// in the table have no byte; the lossy conversion writes kWindows1252Missing
// for them.
//
// A translated text can hold characters the code page has no byte for
// (Russian, Japanese, Chinese). In the program's texts each of them travels
// as five bytes: kWideMark (0x81, a byte no text of the code page uses),
// the code point's 21 bits, seven to a byte, each byte with its high bit
// set, and kWideMark again: no zero byte, no ASCII, so the text survives
// copies, lengths and formats unchanged. Windows1252ToUtf8 and the drawing
// code read them back; five bytes that do not make such a character (a
// code point that has a byte, or no closing mark) stay bytes.
//
// Header only and free of the platform's other headers, so that the
// resource tools share it with the program.
#ifndef ZENARA_PLATFORM_WINDOWS1252_H
#define ZENARA_PLATFORM_WINDOWS1252_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Code points of the bytes 0x80 to 0x9F.
inline constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80-0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88-0x8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90-0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98-0x9F
};

// The byte written for a code point that has no byte.
inline constexpr char kWindows1252Missing = '?';

// The code point of a byte.
constexpr uint32_t Windows1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// The byte of a code point, or -1 when it has none.
constexpr int UnicodeToWindows1252(uint32_t code_point) {
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF))
        return static_cast<int>(code_point);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == code_point) return 0x80 + i;
    return -1;
}

// The next code point of UTF-8 text at *at, which moves past it. A malformed
// sequence (a stray or missing continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF) gives false and moves on by one byte.
inline bool NextUtf8(std::string_view text, size_t *at, uint32_t *code_point) {
    const unsigned char lead = static_cast<unsigned char>(text[*at]);
    size_t length;
    uint32_t cp, least;
    if (lead < 0x80) {
        *code_point = lead;
        ++*at;
        return true;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, cp = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, cp = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, cp = lead & 0x07u, least = 0x10000;
    } else {
        ++*at;
        return false;
    }
    if (*at + length > text.size()) {
        ++*at;
        return false;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[*at + k]);
        if ((c & 0xC0) != 0x80) {
            ++*at;
            return false;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++*at;
        return false;
    }
    *at += length;
    *code_point = cp;
    return true;
}

// Appends the UTF-8 form of a code point (at most U+10FFFF).
inline void AppendUtf8(std::string *out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The byte that opens a character without a byte of its own.
inline constexpr unsigned char kWideMark = 0x81;

inline constexpr size_t kWideBytes = 5;

// The code point of the character at text[at] with the bytes it takes
// (kWideBytes for a wide character, else one).
inline size_t ProgramCharacterAt(std::string_view text, size_t at, uint32_t *code_point) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead == kWideMark && at + kWideBytes <= text.size() &&
        static_cast<unsigned char>(text[at + 4]) == kWideMark) {
        uint32_t cp = 0;
        bool wide = true;
        for (size_t k = 1; k <= 3 && wide; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[at + k]);
            wide = c >= 0x80;
            cp = (cp << 7) | (c & 0x7Fu);
        }
        if (wide && cp <= 0x10FFFF && UnicodeToWindows1252(cp) < 0) {
            *code_point = cp;
            return kWideBytes;
        }
    }
    *code_point = Windows1252ToUnicode(lead);
    return 1;
}

// Appends the bytes of a wide character (a code point up to U+10FFFF that
// has no byte).
inline void AppendWide(std::string *out, uint32_t cp) {
    out->push_back(static_cast<char>(kWideMark));
    out->push_back(static_cast<char>(0x80 | ((cp >> 14) & 0x7F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 7) & 0x7F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x7F)));
    out->push_back(static_cast<char>(kWideMark));
}

// Windows-1252 text in UTF-8; every byte has its form, and every wide
// character its own.
inline std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        uint32_t cp;
        at += ProgramCharacterAt(text, at, &cp);
        AppendUtf8(&out, cp);
    }
    return out;
}

// UTF-8 text (a translation) as a program text: Windows-1252 where the code
// page has the byte, a wide character where it has not, and
// kWindows1252Missing for each byte of a malformed sequence.
inline std::string Utf8ToProgramText(std::string_view utf8) {
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        uint32_t cp;
        if (!NextUtf8(utf8, &at, &cp)) {
            out.push_back(kWindows1252Missing);
            continue;
        }
        const int byte = UnicodeToWindows1252(cp);
        if (byte >= 0)
            out.push_back(static_cast<char>(byte));
        else
            AppendWide(&out, cp);
    }
    return out;
}

// UTF-8 text in Windows-1252; false (and *out cut where it failed) when the
// text is malformed or a character has no byte.
inline bool Utf8ToWindows1252(std::string_view utf8, std::string *out) {
    out->clear();
    for (size_t at = 0; at < utf8.size();) {
        uint32_t cp;
        if (!NextUtf8(utf8, &at, &cp)) return false;
        const int byte = UnicodeToWindows1252(cp);
        if (byte < 0) return false;
        out->push_back(static_cast<char>(byte));
    }
    return true;
}

// UTF-8 text in Windows-1252, kWindows1252Missing for each character that
// has no byte and for each byte of a malformed sequence.
inline std::string Utf8ToWindows1252Lossy(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());  // one buffer, never moved: the text may be a password
    for (size_t at = 0; at < utf8.size();) {
        uint32_t cp;
        const int byte = NextUtf8(utf8, &at, &cp) ? UnicodeToWindows1252(cp) : -1;
        out.push_back(byte < 0 ? kWindows1252Missing : static_cast<char>(byte));
    }
    return out;
}

#endif
