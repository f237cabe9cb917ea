// The place notice: one line in the map's caption area that says when the
// place asked for could not be used and which place the map shows instead.
#ifndef ZENARA_SAVER_RENDER_PLACE_NOTICE_H
#define ZENARA_SAVER_RENDER_PLACE_NOTICE_H

#include "zenara.h"

// Draws text (UTF-8; a character the program's code page lacks as '?') on
// the line under the top caption at the left of rect, in colour on black,
// with the context's current font; nothing for an empty text. The
// context's text alignment, background mode and colours are left as they
// were.
void DrawPlaceNotice(HDC dc, const RECT *rect, const char *text, COLORREF colour);

#endif
