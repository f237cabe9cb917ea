// Small helpers shared by the catalogue tools: whole-file reading and
// writing, fixed-point fields of the Bright Star Catalogue's text, and the
// UTF-8 to Windows-1252 conversion of names.
#ifndef ZENARA_TOOLS_CATALOGUES_TOOL_COMMON_H
#define ZENARA_TOOLS_CATALOGUES_TOOL_COMMON_H

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "windows1252.h"

namespace tool {

// The whole file, or false with a message on standard error.
inline bool ReadFile(const std::string &path, std::string *out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// Writes bytes to path, leaving the file alone when it already holds them
// (so that a rebuild does not see a changed resource).
inline bool WriteFile(const std::string &path, const std::string &bytes) {
    std::string old;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            old = s.str();
            if (old == bytes) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

inline std::string Trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// A decimal text such as "-0.01", "+0.699" or "7" scaled by 10^decimals
// and rounded to the nearest integer, computed on the digits so that no
// binary rounding creeps in. False when the text holds no number.
inline bool ParseScaled(const std::string &text, int decimals, long *out) {
    const std::string s = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long whole = 0, frac = 0;
    int frac_digits = 0;
    bool digits = false, round_up = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, digits = true)
        whole = whole * 10 + (s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, digits = true) {
            if (frac_digits < decimals) {
                frac = frac * 10 + (s[i] - '0');
                ++frac_digits;
            } else if (frac_digits == decimals) {
                round_up = s[i] >= '5';
                ++frac_digits;
            }
        }
    }
    if (!digits || i != s.size()) return false;
    for (int k = frac_digits < decimals ? frac_digits : decimals; k < decimals; ++k) frac *= 10;
    long scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    long v = whole * scale + frac + (round_up ? 1 : 0);
    *out = negative ? -v : v;
    return true;
}

// The digits of an identifier such as "HD 128620" (any separator), or 0.
inline long TrailingNumber(const std::string &s) {
    long v = 0;
    bool any = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            any = true;
        } else if (any) {
            return 0;
        }
    }
    return any ? v : 0;
}

}  // namespace tool

#endif
