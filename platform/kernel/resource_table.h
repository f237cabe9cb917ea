// The table of resources embedded in the program. The program's build
// generates its definition from saver/resources/resources.list; the
// platform layer only reads it.
#ifndef ZENARA_PLATFORM_RESOURCE_TABLE_H
#define ZENARA_PLATFORM_RESOURCE_TABLE_H

#include <cstddef>

struct EmbeddedResource {
    const char *type;  // upper case, e.g. "STARMAP", "ICON"
    const char *name;  // upper case name, or nullptr for a numbered one
    int id;            // number of a numbered resource, else -1
    const unsigned char *data;
    size_t size;
};

struct EmbeddedString {
    unsigned id;
    const char *text;     // Windows-1252, zero-ended
    const char *english;  // a text the user reads: its message id (UTF-8), else nullptr
};

extern const EmbeddedResource kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;
extern const EmbeddedString kEmbeddedStrings[];
extern const size_t kEmbeddedStringCount;

#endif
