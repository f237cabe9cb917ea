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
// Draws the captions in rect: both on its top line, or, when
// g_saver.captions_split is set, the local one at the top left and the UT
// one at the bottom right.
void DrawCaptions(HDC dc, const struct tm *local, const struct tm *ut, const RECT *rect,
                  COLORREF colour);
// Whether the two captions of these times can share the top line of a
// square width pixels wide, each clear of the compass letter in the middle
// with room for the clocks to grow a little, in dc's font.
bool CaptionsShareTopLine(HDC dc, const struct tm *local, const struct tm *ut, int width);

#endif
