// Date, time and place captions: the local and the Universal time and date
// on the top line of the map square, formatted by the international
// settings (g_intl).
#ifndef ZENARA_SAVER_RENDER_CAPTIONS_H
#define ZENARA_SAVER_RENDER_CAPTIONS_H

#include <ctime>

#include "zenara.h"

// Fills g_intl from the [intl] values and the string table.
void LoadIntlSettings();
const char *FormatTime(int hour, int minute, int second);
const char *FormatDate(int year2, int month, int day, int weekday);
void DrawCaptions(HDC dc, const struct tm *local, const struct tm *ut, const RECT *rect,
                  COLORREF colour);

#endif
