// Test helper: an anonymous in-memory file holding given bytes, positioned
// at its first byte (as AccessResource hands out a resource).
#ifndef ZENARA_TESTS_SUPPORT_MEMORY_FILE_H
#define ZENARA_TESTS_SUPPORT_MEMORY_FILE_H

#include <sys/mman.h>
#include <unistd.h>

#include <string>

// A descriptor on the bytes, or -1.
inline int MemoryFile(const std::string &bytes) {
    const int fd = memfd_create("zenara-test", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

#endif
