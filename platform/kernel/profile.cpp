// Profile files: reading, changing and replacing the files behind
// GetPrivateProfileInt, GetPrivateProfileString, WritePrivateProfileString
// and the win.ini readers, and the batches of readings. What a file's
// bytes mean is the document model's (profile_document.cpp).
#include "profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "file_replace.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "profile_internal.h"

namespace {

constexpr const char *kWindowsProfile = "win.ini";
constexpr const char *kIntlSection = "intl";
constexpr mode_t kFolderMode = 0700;  // the user's own settings
constexpr mode_t kOwnerOnlyMode = 0600;

constexpr size_t kBytesPerMegabyte = 1024u * 1024u;

// What was already reported on stderr (each file and key once).
std::set<std::string> g_reported;

// One reading of a file inside a batch.
struct BatchReading {
    std::string path;
    ProfileDocument document;
};
int g_batch_depth = 0;
std::vector<BatchReading> g_batch;

// One change of a write batch: WritePrivateProfileString's arguments.
struct HeldChange {
    std::string section;
    bool has_key, has_value;
    std::string key, value;
};
// The changes a write batch holds for one file, in the order made.
struct HeldFile {
    std::string path;
    bool owner_only;  // the new file is its owner's alone (a password hash)
    std::vector<HeldChange> changes;
};
int g_write_depth = 0;
std::vector<HeldFile> g_held;

void ReportOnce(const std::string &message) {
    if (!g_reported.insert(message).second) return;
    PrintLine("%s", message.c_str());
}

// ---- Files ----------------------------------------------------------------

// Why a file could not be read, for the report.
enum ReadProblem { READ_OK, READ_MISSING, READ_FAILED, READ_NOT_REGULAR, READ_TOO_LARGE };

ReadProblem ReadFileProblem(const std::string &path, std::string *bytes, int *error) {
    bytes->clear();
    *error = 0;
    // O_NONBLOCK: a FIFO in the file's place must not stop the saver.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = errno;
        return errno == ENOENT || errno == ENOTDIR ? READ_MISSING : READ_FAILED;
    }
    struct stat st;
    ReadProblem problem = READ_OK;
    if (fstat(fd, &st) != 0) {
        *error = errno;
        problem = READ_FAILED;
    } else if (!S_ISREG(st.st_mode)) {
        problem = READ_NOT_REGULAR;
    } else if (static_cast<unsigned long long>(st.st_size) > kProfileMaxBytes) {
        problem = READ_TOO_LARGE;
    }
    char chunk[65536];
    while (problem == READ_OK) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = errno;
            problem = READ_FAILED;
        } else if (bytes->size() + static_cast<size_t>(n) > kProfileMaxBytes) {
            problem = READ_TOO_LARGE;  // it grew while being read
        } else if (n == 0) {
            break;
        } else {
            bytes->append(chunk, static_cast<size_t>(n));
        }
    }
    close(fd);
    if (problem != READ_OK) bytes->clear();
    return problem;
}

// Reads a whole regular file. Returns 1 when read, 0 when it does not
// exist, -1 when it exists but cannot be read (or is not a plain file, or
// is too large); the last is reported once on stderr.
int ReadFileBytes(const std::string &path, std::string *bytes) {
    int error = 0;
    const ReadProblem problem = ReadFileProblem(path, bytes, &error);
    switch (problem) {
    case READ_OK: return 1;
    case READ_MISSING: return 0;
    case READ_FAILED:
        ReportOnce("cannot read the settings file " + path + ": " + std::strerror(error) +
                   "; its settings keep their defaults");
        break;
    case READ_NOT_REGULAR:
        ReportOnce("the settings file " + path +
                   " is not a regular file; its settings keep their defaults");
        break;
    case READ_TOO_LARGE:
        ReportOnce("the settings file " + path + " is larger than " +
                   std::to_string(kProfileMaxBytes / kBytesPerMegabyte) +
                   " MB and is not used; its settings keep their defaults");
        break;
    }
    return -1;
}

bool ResolvePath(const char *file, std::string *path) {
    if (file == nullptr || file[0] == '\0') return false;
    if (std::strchr(file, '/') != nullptr) {
        *path = file;
        return true;
    }
    std::string folder;
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        folder = xdg;
    } else {
        const char *home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd *pw = getpwuid(getuid());
            home = pw != nullptr ? pw->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] != '/') return false;
        folder = std::string(home) + "/.config";
    }
    // The program's own folder there (its name comes with its hooks).
    const std::string own = GetProgramNames().config_folder;
    *path = folder + "/" + (own.empty() ? "" : own + "/") + file;
    return true;
}

// Makes the held changes to a document, in the order they were made.
// Returns whether it changed.
bool ApplyChanges(ProfileDocument *d, const std::vector<HeldChange> &changes) {
    bool changed = false;
    for (const HeldChange &c : changes)
        changed = ProfileSet(d, c.section, c.has_key ? &c.key : nullptr,
                             c.has_value ? &c.value : nullptr) ||
                  changed;
    return changed;
}

HeldFile *HeldFor(const std::string &path) {
    for (HeldFile &h : g_held)
        if (h.path == path) return &h;
    return nullptr;
}

// The document of a profile file as it reads; empty when it is missing or
// unreadable. Inside a batch of readings, the reading made first; with the
// changes a write batch holds for it.
ProfileDocument LoadDocument(const std::string &path) {
    ProfileDocument d;
    bool cached = false;
    if (g_batch_depth > 0)
        for (const BatchReading &r : g_batch)
            if (r.path == path) {
                d = r.document;
                cached = true;
            }
    if (!cached) {
        std::string bytes;
        if (ReadFileBytes(path, &bytes) == 1) d = ParseProfile(bytes);
        if (g_batch_depth > 0) g_batch.push_back(BatchReading{path, d});
    }
    if (const HeldFile *h = HeldFor(path)) ApplyChanges(&d, h->changes);
    return d;
}

ProfileDocument LoadDocument(const char *file) {
    std::string path;
    if (!ResolvePath(file, &path)) return {};
    return LoadDocument(path);
}

// A write makes the next reading of the file in a batch a fresh one.
void ForgetBatchReading(const std::string &path) {
    for (size_t i = 0; i < g_batch.size(); ++i)
        if (g_batch[i].path == path) {
            g_batch.erase(g_batch.begin() + static_cast<long>(i));
            return;
        }
}

// The integer of a value read from path, reporting a value that is not a
// number once.
unsigned ReadInt(const std::string &path, const char *section, const char *key,
                 const std::string &value, unsigned fallback) {
    if (!ProfileValueIsNumber(value))
        ReportOnce("in " + path + ", [" + section + "] " + key + "=" + ShownText(value) +
                   " is not a number; the default " + std::to_string(fallback) + " is used");
    return ProfileValueToInt(value, fallback);
}

// A value into the caller's buffer, cut where it ends. A zero byte inside
// the value (a damaged file) comes out as '?', so the value is neither cut
// short there nor taken for what stands before it.
int CopyOut(const std::string &text, char *buffer, int size) {
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::replace_copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer, '\0',
                      '?');
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Names, each zero-ended, the list ended by one more zero; cut where the
// buffer ends (the last name cut short, the two zeros kept).
int CopyNames(const std::vector<std::string> &names, char *buffer, int size) {
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t at = 0;
    const size_t room = static_cast<size_t>(size) - 2;  // for the two zeros
    for (const std::string &name : names) {
        const std::string_view n(name.c_str());  // up to a zero byte inside
        if (n.empty()) continue;
        if (at >= room) break;  // the last name filled the room with its zero
        if (at + n.size() > room) {
            const size_t cut = room - at;
            std::memcpy(buffer + at, n.data(), cut);
            at += cut;
            break;
        }
        std::memcpy(buffer + at, n.data(), n.size());
        at += n.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    buffer[at + 1 < static_cast<size_t>(size) ? at + 1 : at] = '\0';
    return static_cast<int>(at);
}

}  // namespace

void ProfileForgetReports() { g_reported.clear(); }

// ---- The calls -----------------------------------------------------------

BOOL GetProfilePath(const char *file, char *buffer, int size) {
    std::string path;
    if (buffer == nullptr || size <= 0) return FALSE;
    buffer[0] = '\0';
    if (!ResolvePath(file, &path) || path.size() + 1 > static_cast<size_t>(size)) return FALSE;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return TRUE;
}

UINT GetPrivateProfileInt(const char *section, const char *key, int default_value,
                          const char *file) {
    const unsigned fallback = static_cast<unsigned>(default_value) & 0xffffu;
    std::string path, value;
    if (section == nullptr || key == nullptr || !ResolvePath(file, &path)) return fallback;
    if (!ProfileLookup(LoadDocument(path), section, key, &value)) return fallback;
    return ReadInt(path, section, key, value, fallback);
}

int GetPrivateProfileString(const char *section, const char *key, const char *default_text,
                            char *buffer, int size, const char *file) {
    if (buffer == nullptr || size <= 0) return 0;
    const ProfileDocument d = LoadDocument(file);
    if (section == nullptr) return CopyNames(ProfileNames(d, nullptr), buffer, size);
    const std::string s = section;
    if (key == nullptr) return CopyNames(ProfileNames(d, &s), buffer, size);
    std::string value;
    if (!ProfileLookup(d, s, key, &value)) value = default_text != nullptr ? default_text : "";
    return CopyOut(value, buffer, size);
}

namespace {

// Writes the held changes of one file: under the folder's writer lock, the
// file as it is now, with the changes made, replaces it in one step (when
// they change it at all).
bool WriteHeldFile(const HeldFile &held) {
    std::string path = held.path;
    ForgetBatchReading(path);
    // Through a link to a file of the user's own; any other link is
    // replaced itself.
    path = OwnLinkTarget(path);
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder, kFolderMode)) return false;
    // One writer at a time in the folder: the read, change and rename
    // below are one step for every process that writes these files.
    const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) return false;
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::string bytes;
    const int found = ReadFileBytes(path, &bytes);
    bool ok = found >= 0;
    if (ok) {
        ProfileDocument d = ParseProfile(bytes);
        if (ApplyChanges(&d, held.changes)) {
            RemoveStaleTemporaries(folder, path.substr(path.find_last_of('/') + 1));
            // The old file's mode only when it is the user's own.
            const mode_t mode = held.owner_only ? kOwnerOnlyMode : ReplacementMode(path);
            ok = ReplaceFileWhole(path, SerializeProfile(d), mode);
        }
    }
    flock(lock, LOCK_UN);
    close(lock);
    return ok;
}

// Holds one change for the file, or writes it at once outside a batch.
BOOL WriteProfileChange(const char *section, const char *key, const char *value, const char *file,
                        bool owner_only) {
    std::string path;
    if (!ProfileWritable(section, key, value) || !ResolvePath(file, &path)) return FALSE;
    BeginProfileWrites();
    HeldFile *held = HeldFor(path);
    if (held == nullptr) {
        g_held.push_back(HeldFile{path, false, {}});
        held = &g_held.back();
    }
    held->owner_only = held->owner_only || owner_only;
    held->changes.push_back(HeldChange{section, key != nullptr, value != nullptr,
                                       key != nullptr ? key : "", value != nullptr ? value : ""});
    ForgetBatchReading(path);
    const BOOL ok = g_write_depth > 1 || CommitProfileWrites();
    EndProfileWrites();
    return ok;
}

}  // namespace

BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const char *file) {
    return WriteProfileChange(section, key, value, file, false);
}

BOOL WriteOwnerOnlyProfileString(const char *section, const char *key, const char *value,
                                 const char *file) {
    return WriteProfileChange(section, key, value, file, true);
}

void BeginProfileWrites() { ++g_write_depth; }

BOOL CommitProfileWrites() {
    bool all = true;
    for (size_t i = 0; i < g_held.size();) {
        if (WriteHeldFile(g_held[i])) {
            g_held.erase(g_held.begin() + static_cast<long>(i));
        } else {
            all = false;
            ++i;
        }
    }
    return all ? TRUE : FALSE;
}

void EndProfileWrites() {
    if (g_write_depth == 0) return;
    if (--g_write_depth == 0) g_held.clear();
}

namespace {

// The Windows profile's [intl] section stands for the system's
// international settings: what win.ini does not set comes from the locale.
bool WindowsProfileValue(const char *section, const char *key, std::string *value,
                         std::string *path) {
    if (ResolvePath(kWindowsProfile, path) &&
        ProfileLookup(LoadDocument(*path), section, key, value))
        return true;
    path->clear();  // the locale's values are numbers or texts as asked
    return ProfileSameName(section, kIntlSection) && LocaleIntlValue(key, value);
}

}  // namespace

UINT GetProfileInt(const char *section, const char *key, int default_value) {
    const unsigned fallback = static_cast<unsigned>(default_value) & 0xffffu;
    std::string value, path;
    if (section == nullptr || key == nullptr || !WindowsProfileValue(section, key, &value, &path))
        return fallback;
    if (path.empty()) return ProfileValueToInt(value, fallback);
    return ReadInt(path, section, key, value, fallback);
}

int GetProfileString(const char *section, const char *key, const char *default_text, char *buffer,
                     int size) {
    if (section == nullptr || key == nullptr)
        return GetPrivateProfileString(section, key, default_text, buffer, size, kWindowsProfile);
    if (buffer == nullptr || size <= 0) return 0;
    std::string value, path;
    if (!WindowsProfileValue(section, key, &value, &path))
        value = default_text != nullptr ? default_text : "";
    return CopyOut(value, buffer, size);
}

void BeginProfileBatch() { ++g_batch_depth; }

void EndProfileBatch() {
    if (g_batch_depth == 0) return;
    if (--g_batch_depth == 0) g_batch.clear();
}
