// Formats from the string table for the C library's formatted output: a
// text is used only when its conversions take exactly the arguments the
// program hands them, so that a changed resource can never make the
// formatting read what it was not given.
#ifndef ZENARA_SAVER_RENDER_TEXT_FORMATS_H
#define ZENARA_SAVER_RENDER_TEXT_FORMATS_H

#include "zenara.h"

// Whether format's conversions take exactly the arguments listed, in
// order: 'd' an int (%d, %i), 'l' a long (%ld, %li), 's' a text (%s).
// Flags, width and precision digits are allowed; "%%" takes nothing; any
// other conversion (and "*" widths) makes the format unusable.
bool FormatTakes(const char *format, const char *arguments);

// Loads string-table text id into buffer (size bytes); the program's own
// fallback replaces a text that is missing, cut short by the buffer or
// takes other arguments than listed.
void LoadFormat(UINT id, char *buffer, int size, const char *arguments, const char *fallback);

#endif
