// Replacing a file whole: a temporary file beside it, flushed, renamed
// onto it; and mkdir -p.
#include "file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform_test_hooks.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr size_t kUniqueChars = 6;     // mkostemp's XXXXXX

// Armed by ReplaceFileInjectFault and used up by the next ReplaceFileWhole that gets its temporary
// file made.
ReplaceFault g_fault = REPLACE_FAULT_NONE;
// Bytes the disk still holds for the replacements of tests; -1: no limit.
long long g_disk_room = -1;

// Writes like WriteAllBytes but within g_disk_room. With room for 10 and 25 bytes to write, the
// first round writes 10, and the second finds no room and fails with ENOSPC, leaving a partial
// file as a full disk would.
bool WriteAll(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t want = bytes.size() - done;
        if (g_disk_room >= 0 && static_cast<unsigned long long>(g_disk_room) < want) {
            // What fits reaches the disk, then it is full.
            want = static_cast<size_t>(g_disk_room);
            if (want == 0) {
                errno = ENOSPC;
                return false;
            }
        }
        const ssize_t n = write(fd, bytes.data() + done, want);
        if (n > 0 && g_disk_room >= 0) g_disk_room -= n;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Used for pipes and devices, which take the bytes in place; the tests' disk room does not count
// here. A short write only moves data on, and the loop sends the rest.
bool WriteAllBytes(int fd, const std::string &bytes) {
    const char *data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

// For a bare name find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is the base.
std::string BaseOf(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

// The temporary files' names for base, before their six unique characters.
std::string TemporaryPrefix(const std::string &base) { return "." + base + "."; }

}  // namespace

bool ReplaceFileWhole(const std::string &path, const std::string &bytes, mode_t mode) {
    const std::string folder = FolderOf(path);
    // The temporary file is in the target's own folder because rename cannot move a file from one
    // file system to another.
    std::string temp = folder + "/" + TemporaryPrefix(BaseOf(path)) + "XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The fault is taken and cleared at once, so it hits this call only, whichever way the call
    // ends.
    const ReplaceFault fault = g_fault;
    g_fault = REPLACE_FAULT_NONE;
    // mkostemp makes the file with mode 0600; fchmod then sets exactly the mode asked for, without
    // the umask.
    bool ok = fchmod(fd, mode) == 0;
    if (ok && fault == REPLACE_FAULT_DISK_FULL) {
        // Half the bytes reach the disk, then it is full.
        WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        errno = ENOSPC;
        ok = false;
    }
    // The bytes must be on the disk before the rename; otherwise a power loss could leave the name
    // on a file whose contents never arrived.
    ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
    // errno is kept now because close and unlink below may overwrite it; it is put back just
    // before returning.
    int failure = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        failure = errno;
        ok = false;
    }
    if (ok && fault == REPLACE_FAULT_CRASH_BEFORE_RENAME) return false;  // the temporary stays
    // rename takes the name itself: a link there is replaced, not followed.
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        failure = errno;
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = failure;
        return false;
    }
    // Flushing the folder makes the rename itself last. Its result is ignored, as the new file is
    // already in place.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

mode_t NewFileMode() {
    // The umask can only be read by setting another one, so it is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

mode_t ReplacementMode(const std::string &path) {
    struct stat st;
    // lstat looks at the name itself, so a symbolic link counts as no regular file and gets the
    // mode of a new one.
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
        return st.st_mode & 07777;
    return NewFileMode();
}

std::string OwnLinkTarget(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char *real = realpath(path.c_str(), nullptr);
    std::string target = path;
    // realpath gives null for a link that leads nowhere, and path is then returned unchanged. st
    // is filled anew here with the target's data, not the link's.
    if (real != nullptr && stat(real, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
        target = real;
    std::free(real);
    return target;
}

bool MakeFolders(const std::string &folder, mode_t mode) {
    // Makes each leading part in turn: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the
    // root's slash.
    for (size_t slash = 1; slash <= folder.size(); ++slash) {
        if (slash != folder.size() && folder[slash] != '/') continue;
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    // mkdir says EEXIST for a plain file at the name too, so only this check tells whether a
    // folder is there.
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void RemoveStaleTemporaries(const std::string &folder, const std::string &base) {
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = TemporaryPrefix(base);
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The exact length matters: for base "a" the prefix ".a." also begins ".a.b.XXXXXX", a
        // temporary file of "a.b", which must stay.
        if (name.size() != prefix.size() + kUniqueChars ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool unique_part = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            unique_part = unique_part && std::isalnum(static_cast<unsigned char>(name[i]));
        if (!unique_part) continue;
        struct stat st;
        const std::string path = folder + "/" + name;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
            unlink(path.c_str());
    }
    closedir(dir);
}

void ReplaceFileInjectFault(ReplaceFault fault) { g_fault = fault; }

void ReplaceFileLimitDiskRoom(long long bytes) { g_disk_room = bytes < 0 ? -1 : bytes; }

bool PutPictureBytes(const char *path, const std::string &bytes, std::string *error) {
    struct stat st;
    // stat follows links, so a link to a pipe or device is written in place. A missing file, or a
    // link that leads nowhere, goes on to the replacement below.
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        const int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
        bool ok = fd >= 0 && WriteAllBytes(fd, bytes);
        int failure = ok ? 0 : errno;
        if (fd >= 0 && close(fd) != 0 && ok) {
            failure = errno;
            ok = false;
        }
        if (!ok) *error = std::strerror(failure);
        return ok;
    }
    if (!ReplaceFileWhole(path, bytes, ReplacementMode(path))) {
        *error = std::strerror(errno);
        return false;
    }
    return true;
}
