// Date, time and place captions, and the string-table text loader.
// (Placeholder texts until the international settings land.)
#include <cstdio>

#include "zenara.h"

IntlSettings g_intl;

const char *LoadText(UINT id) {
    static char ring[10][80];
    static int next = 0;
    char *buffer = ring[next];
    next = (next + 1) % 10;
    LoadString(GetProgramInstance(), id, buffer, 80);
    return buffer;
}

void LoadIntlSettings() {}

const char *FormatTime(int hour, int minute, int second) {
    static char text[80];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

const char *FormatDate(int year2, int month, int day, int) {
    static char text[80];
    std::snprintf(text, sizeof text, "%d/%02d/%02d", month, day, year2);
    return text;
}

void DrawCaptions(HDC, const struct tm *, const struct tm *, const RECT *, COLORREF) {}
