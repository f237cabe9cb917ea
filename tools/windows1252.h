// UTF-8 to Windows-1252, the code page of the program's texts and
// resources; shared by the resource tools.
#ifndef ZENARA_TOOLS_WINDOWS1252_H
#define ZENARA_TOOLS_WINDOWS1252_H

#include <cstddef>
#include <string>

// UTF-8 to Windows-1252; false when a character has no place in it.
inline bool ToWindows1252(const std::string &utf8, std::string *out) {
    // Entry k is the code point of byte 0x80 + k; 0 marks a byte that has no character.
    static const unsigned kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // The output is emptied before the input is read, so the two must be different strings; after
    // a false return it holds the characters converted so far.
    out->clear();
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            // The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = 0x20AC.
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            len = 3;
        } else {
            // Four-byte sequences end here, as do stray continuation bytes and a sequence cut
            // short by the end of the text.
            return false;
        }
        i += len;
        // Here byte and code point are equal; 0x80 to 0x9F go on to the table, which has none of
        // them, and fail.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out->push_back(static_cast<char>(cp));
            continue;
        }
        bool found = false;
        for (unsigned k = 0; k < 32 && !found; ++k) {
            if (kHigh[k] != 0 && kHigh[k] == cp) {
                // U+2019 is entry 18, so it becomes byte 0x92.
                out->push_back(static_cast<char>(0x80 + k));
                found = true;
            }
        }
        if (!found) return false;
    }
    return true;
}

#endif
