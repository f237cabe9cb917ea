// The test events (test_events.h): lines appended to the file that
// ZENARA_TEST_EVENTS names.
#include "test_events.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// The events' file, opened at the first event: -1 without the variable or
// when it cannot be opened (then nothing is tried again).
int EventsFile() {
    static const int fd = [] {
        const char *path = std::getenv("ZENARA_TEST_EVENTS");
        if (path == nullptr || path[0] == '\0') return -1;
        return open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }();
    return fd;
}

}  // namespace

void TestEvent(const char *format, ...) {
    const int fd = EventsFile();
    if (fd < 0) return;
    char line[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (length < 0) return;
    if (length > static_cast<int>(sizeof line) - 2) length = static_cast<int>(sizeof line) - 2;
    line[length] = '\n';
    // One write of the whole line: a reader never sees half of one.
    ssize_t written = write(fd, line, static_cast<size_t>(length) + 1);
    (void)written;
}
