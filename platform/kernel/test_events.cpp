// The test events (test_events.h): lines appended to the file that the
// program's variable names.
#include "test_events.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
int g_events_file = -1;  // none
}  // namespace

void StartTestEvents(const char *variable) {
    if (g_events_file >= 0 || variable == nullptr) return;
    const char *path = std::getenv(variable);
    if (path == nullptr || path[0] == '\0') return;
    g_events_file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void TestEvent(const char *format, ...) {
    if (g_events_file < 0) return;
    char line[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (length < 0) return;
    if (length > static_cast<int>(sizeof line) - 2) length = static_cast<int>(sizeof line) - 2;
    line[length] = '\n';
    // One write of the whole line: a reader never sees half of one.
    ssize_t written = write(g_events_file, line, static_cast<size_t>(length) + 1);
    (void)written;
}
