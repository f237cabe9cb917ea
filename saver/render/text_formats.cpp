// Formats from the string table, checked against the arguments the
// program hands them.
#include "text_formats.h"

#include <cstdio>
#include <cstring>

// Steps through a format and its list of argument letters side by side; LoadFormat writes its
// fallback over a loaded text when the two disagree.
bool FormatTakes(const char *format, const char *arguments) {
    const char *want = arguments;
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        const bool is_long = *p == 'l';
        if (is_long) ++p;
        char kind;
        if (*p == 'd' || *p == 'i')
            kind = is_long ? 'l' : 'd';
        else if (*p == 's' && !is_long)
            kind = 's';
        else
            return false;
        // Past the last listed letter, want points at the terminator, which equals no kind, so "%d
        // %d" against "d" fails here.
        if (*want != kind) return false;
        ++want;
    }
    return *want == '\0';
}

void LoadFormat(UINT id, char *buffer, int size, const char *arguments, const char *fallback) {
    const int n = LoadString(GetProgramInstance(), id, buffer, size);
    // A text cut by LoadString has size - 1 characters, so one that fits exactly is refused too:
    // 15 characters in 16 bytes.
    if (n == 0 || n >= size - 1 || !FormatTakes(buffer, arguments))
        std::snprintf(buffer, static_cast<size_t>(size), "%s", fallback);
}
