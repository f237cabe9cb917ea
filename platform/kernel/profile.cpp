// Profile files: the INI reader and writer behind GetPrivateProfileInt,
// GetPrivateProfileString, WritePrivateProfileString and the win.ini
// readers.
#include "profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform_test_hooks.h"
#include "profile_internal.h"

namespace {

constexpr const char *kProfileFolderName = "zenara";
constexpr const char *kWindowsProfile = "win.ini";
constexpr const char *kIntlSection = "intl";
constexpr mode_t kFolderMode = 0700;   // the user's own settings
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

ProfileWriteFault g_fault = PROFILE_FAULT_NONE;

constexpr const char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8BomBytes = 3;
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

void ReportOnce(const std::string &message) {
    if (!g_reported.insert(message).second) return;
    std::fprintf(stderr, "zenaview: %s\n", message.c_str());
}

// ---- The document model ---------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A section header "[name]": sets *name and returns true.
bool SectionHeader(std::string_view line, std::string_view *name) {
    const std::string_view t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// A key line "key=value" (comments start with ';'): sets *key, *value.
bool KeyLine(std::string_view line, std::string_view *key, std::string_view *value) {
    const std::string_view t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    return !key->empty();
}

// Index of the first line after the header at `header` that belongs to
// the next section (or the line count).
size_t SectionEnd(const ProfileDocument &d, size_t header) {
    std::string_view ignored;
    size_t i = header + 1;
    while (i < d.lines.size() && !SectionHeader(d.lines[i].text, &ignored)) ++i;
    return i;
}

// Lines that came together by a change must read back as the same lines:
// a line ended by a lone CR before an empty line ended by LF would merge
// with it into one CR LF, so it takes CR LF itself.
void KeepLinesApart(ProfileDocument *d) {
    for (size_t i = 0; i + 1 < d->lines.size(); ++i) {
        const ProfileLine &next = d->lines[i + 1];
        if (d->lines[i].ending == "\r" && next.text.empty() && !next.ending.empty() &&
            next.ending[0] == '\n')
            d->lines[i].ending = "\r\n";
    }
}

std::string DefaultEnding(const ProfileDocument &d) {
    for (const ProfileLine &l : d.lines)
        if (!l.ending.empty()) return l.ending;
    return "\n";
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

bool WriteAll(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Creates every missing folder of path (an absolute folder path).
bool MakeFolders(const std::string &folder) {
    for (size_t slash = 1; slash <= folder.size(); ++slash) {
        if (slash != folder.size() && folder[slash] != '/') continue;
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

// Name of the temporary files of path's writes, before mkostemp's six
// characters: ".NAME.".
std::string TemporaryPrefix(const std::string &base) { return "." + base + "."; }

// Removes the temporary files that earlier writes of the file named base in
// folder left when they were killed between making and renaming them. The
// caller holds the folder's writer lock, so no write in progress owns one.
// Only names of exactly that form (six letters or digits after the prefix),
// regular files of this user, are removed.
void RemoveStaleTemporaries(const std::string &folder, const std::string &base) {
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = TemporaryPrefix(base);
    constexpr size_t kUniqueChars = 6;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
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

// Replaces the file at path with bytes: a temporary file beside it,
// flushed, then renamed over it, and the folder flushed.
bool ReplaceFile(const std::string &path, const std::string &bytes, mode_t mode) {
    const std::string folder = FolderOf(path);
    const std::string base = path.substr(path.find_last_of('/') + 1);
    std::string temp = folder + "/" + TemporaryPrefix(base) + "XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const ProfileWriteFault fault = g_fault;
    g_fault = PROFILE_FAULT_NONE;
    bool ok = fchmod(fd, mode) == 0;
    if (ok && fault == PROFILE_FAULT_DISK_FULL) {
        // Half the bytes reach the disk, then it is full.
        WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        errno = ENOSPC;
        ok = false;
    }
    ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && fault == PROFILE_FAULT_CRASH_BEFORE_RENAME) return false;  // temp file stays
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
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
    *path = folder + "/" + kProfileFolderName + "/" + file;
    return true;
}

// The document of a profile file; empty when it is missing or unreadable.
// Inside a batch, the reading made first.
ProfileDocument LoadDocument(const std::string &path) {
    if (g_batch_depth > 0)
        for (const BatchReading &r : g_batch)
            if (r.path == path) return r.document;
    std::string bytes;
    ProfileDocument d;
    if (ReadFileBytes(path, &bytes) == 1) d = ParseProfile(bytes);
    if (g_batch_depth > 0) g_batch.push_back(BatchReading{path, d});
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
        ReportOnce("in " + path + ", [" + section + "] " + key + "=" + value +
                   " is not a number; the default " + std::to_string(fallback) + " is used");
    return ProfileValueToInt(value, fallback);
}

int CopyOut(const std::string &text, char *buffer, int size) {
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(std::strlen(buffer));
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

// ---- Document model ------------------------------------------------------

ProfileDocument ParseProfile(std::string_view bytes) {
    ProfileDocument d;
    if (bytes.substr(0, kUtf8BomBytes) == std::string_view(kUtf8Bom, kUtf8BomBytes)) {
        d.bom = std::string(kUtf8Bom, kUtf8BomBytes);
        bytes.remove_prefix(kUtf8BomBytes);
    }
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            d.lines.push_back(ProfileLine{std::string(bytes.substr(start)), ""});
            break;
        }
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        const char *ending = crlf ? "\r\n" : bytes[end] == '\r' ? "\r" : "\n";
        d.lines.push_back(ProfileLine{std::string(bytes.substr(start, end - start)), ending});
        start = end + (crlf ? 2 : 1);
    }
    return d;
}

std::string SerializeProfile(const ProfileDocument &document) {
    std::string out = document.bom;
    for (const ProfileLine &l : document.lines) {
        out += l.text;
        out += l.ending;
    }
    return out;
}

bool ProfileLookup(const ProfileDocument &document, std::string_view section, std::string_view key,
                   std::string *value) {
    bool inside = false;
    for (const ProfileLine &l : document.lines) {
        std::string_view name, k, v;
        if (SectionHeader(l.text, &name)) {
            inside = SameName(name, section);
        } else if (inside && KeyLine(l.text, &k, &v) && SameName(k, key)) {
            *value = std::string(v);
            return true;
        }
    }
    return false;
}

std::vector<std::string> ProfileNames(const ProfileDocument &document, const std::string *section) {
    std::vector<std::string> names;
    auto add = [&names](std::string_view n) {
        for (const std::string &seen : names)
            if (SameName(seen, n)) return;
        names.emplace_back(n);
    };
    bool inside = false;
    for (const ProfileLine &l : document.lines) {
        std::string_view name, k, v;
        if (SectionHeader(l.text, &name)) {
            inside = section != nullptr && SameName(name, *section);
            if (section == nullptr) add(name);
        } else if (inside && KeyLine(l.text, &k, &v)) {
            add(k);
        }
    }
    return names;
}

namespace {

bool ChangeDocument(ProfileDocument *document, std::string_view section, const std::string *key,
                    const std::string *value) {
    ProfileDocument &d = *document;
    bool changed = false;
    if (key == nullptr) {
        for (size_t i = 0; i < d.lines.size();) {
            std::string_view name;
            if (SectionHeader(d.lines[i].text, &name) && SameName(name, section)) {
                d.lines.erase(d.lines.begin() + static_cast<long>(i),
                              d.lines.begin() + static_cast<long>(SectionEnd(d, i)));
                changed = true;
            } else {
                ++i;
            }
        }
        return changed;
    }
    size_t first_header = d.lines.size();
    bool set = false;
    bool inside = false;
    for (size_t i = 0; i < d.lines.size();) {
        std::string_view name, k, v;
        if (SectionHeader(d.lines[i].text, &name)) {
            inside = SameName(name, section);
            if (inside && first_header == d.lines.size()) first_header = i;
        } else if (inside && KeyLine(d.lines[i].text, &k, &v) && SameName(k, *key)) {
            if (value == nullptr) {
                // Every copy goes, or a later one would show through.
                d.lines.erase(d.lines.begin() + static_cast<long>(i));
                changed = true;
                continue;
            }
            if (!set && v != *value) {
                // Keep the key's spelling and the blanks before the value.
                std::string &text = d.lines[i].text;
                size_t at = text.find('=') + 1;
                while (at < text.size() && IsBlank(text[at])) ++at;
                text = text.substr(0, at) + *value;
                changed = true;
            }
            set = true;  // later copies are never read
        }
        ++i;
    }
    if (value == nullptr || set) return changed;
    const std::string ending = DefaultEnding(d);
    const std::string line = *key + "=" + *value;
    if (first_header < d.lines.size()) {
        // After the last key of the section, or right after its header.
        size_t at = first_header + 1;
        const size_t end = SectionEnd(d, first_header);
        for (size_t j = first_header + 1; j < end; ++j) {
            std::string_view k, v;
            if (KeyLine(d.lines[j].text, &k, &v)) at = j + 1;
        }
        if (d.lines[at - 1].ending.empty()) d.lines[at - 1].ending = ending;
        d.lines.insert(d.lines.begin() + static_cast<long>(at), ProfileLine{line, ending});
        return true;
    }
    if (!d.lines.empty()) {
        if (d.lines.back().ending.empty()) d.lines.back().ending = ending;
        if (!Trim(d.lines.back().text).empty()) d.lines.push_back(ProfileLine{"", ending});
    }
    d.lines.push_back(ProfileLine{"[" + std::string(section) + "]", ending});
    d.lines.push_back(ProfileLine{line, ending});
    return true;
}

}  // namespace

bool ProfileSet(ProfileDocument *document, std::string_view section, const std::string *key,
                const std::string *value) {
    const bool changed = ChangeDocument(document, section, key, value);
    if (changed) KeepLinesApart(document);
    return changed;
}

bool ProfileWritable(const char *section, const char *key, const char *value) {
    auto has_break = [](const char *s) {
        return s != nullptr && std::strpbrk(s, "\r\n") != nullptr;
    };
    if (section == nullptr || has_break(section) || has_break(key) || has_break(value))
        return false;
    const std::string_view s = Trim(section);
    if (s.empty() || s.size() != std::strlen(section) || std::strchr(section, ']') != nullptr)
        return false;
    if (key != nullptr) {
        const std::string_view k = Trim(key);
        if (k.empty() || k.size() != std::strlen(key) || k[0] == '[' || k[0] == ';' ||
            std::strchr(key, '=') != nullptr)
            return false;
    }
    // A value keeps its blanks only inside; leading or trailing ones would
    // be lost on reading, so they are refused rather than changed.
    if (value != nullptr && Trim(value).size() != std::strlen(value)) return false;
    return true;
}

bool ProfileValueIsNumber(std::string_view value) {
    if (!value.empty() && value[0] == '-') value.remove_prefix(1);
    return !value.empty() && value[0] >= '0' && value[0] <= '9';
}

unsigned ProfileValueToInt(std::string_view value, unsigned default_value) {
    if (!ProfileValueIsNumber(value)) return default_value & 0xffffu;
    const bool negative = value[0] == '-';
    if (negative) value.remove_prefix(1);
    unsigned v = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        v = (v * 10u + static_cast<unsigned>(c - '0')) & 0xffffu;
    }
    return negative ? (0x10000u - v) & 0xffffu : v;
}

void ProfileForgetReports() { g_reported.clear(); }

void ProfileInjectWriteFault(ProfileWriteFault fault) { g_fault = fault; }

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

BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const char *file) {
    std::string path;
    if (!ProfileWritable(section, key, value) || !ResolvePath(file, &path)) return FALSE;
    ForgetBatchReading(path);
    // Write through a symbolic link to the file it names.
    struct stat lst;
    if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char *real = realpath(path.c_str(), nullptr);
        if (real != nullptr) {
            path = real;
            std::free(real);
        }
    }
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder)) return FALSE;
    // One writer at a time in the folder: the read, change and rename
    // below are one step for every process that writes these files.
    const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) return FALSE;
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::string bytes;
    const int found = ReadFileBytes(path, &bytes);
    bool ok = found >= 0;
    if (ok) {
        ProfileDocument d = ParseProfile(bytes);
        const std::string k = key != nullptr ? key : "";
        const std::string v = value != nullptr ? value : "";
        const bool changed =
            ProfileSet(&d, section, key != nullptr ? &k : nullptr, value != nullptr ? &v : nullptr);
        if (changed) {
            RemoveStaleTemporaries(folder, path.substr(path.find_last_of('/') + 1));
            struct stat st;
            const mode_t mode =
                found == 1 && stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
            ok = ReplaceFile(path, SerializeProfile(d), mode);
        }
    }
    flock(lock, LOCK_UN);
    close(lock);
    return ok ? TRUE : FALSE;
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
    return SameName(section, kIntlSection) && LocaleIntlValue(key, value);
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
