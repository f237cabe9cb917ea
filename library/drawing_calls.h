// The two drawing calls the library uses. They are not defined here: the
// program that loads the library provides them (its platform layer exports
// them), and the library's tests provide a recorder.
#ifndef ZENAMATH_DRAWING_CALLS_H
#define ZENAMATH_DRAWING_CALLS_H

#include <cstdint>

extern "C" {
// Moves the current position of dc; returns the previous one packed as
// x | (y << 16).
uint32_t MoveTo(void *dc, int x, int y);
// Draws from the current position of dc to (x, y) with its pen.
int LineTo(void *dc, int x, int y);
}

#endif
