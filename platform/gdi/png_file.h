// Writing a window's backing image as a PNG file: opaque 8-bit RGB, fast
// compression, and a file that is either the whole new picture or left as
// it was.
#ifndef ZENARA_PLATFORM_PNG_FILE_H
#define ZENARA_PLATFORM_PNG_FILE_H

#include <cairo.h>

#include <string>

// Writes an image surface (ARGB32 or RGB24; alpha is dropped) to path as
// an 8-bit RGB PNG. The file at path is replaced whole (file_replace.h):
// the old file stays whole when anything fails, two writers never mix
// their bytes, and a symbolic link there is replaced itself, never the
// file it names. A path that is a pipe or a device is written in place.
// On failure *error says why (the system's text) and false is returned.
bool WritePngFile(cairo_surface_t *surface, const char *path, std::string *error);

// The PNG bytes of the surface, in memory (for tests and benchmarks).
bool EncodePng(cairo_surface_t *surface, std::string *png);

#endif
