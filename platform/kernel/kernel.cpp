// KERNEL: the program's names, the clock, random numbers and the embedded
// resources.
#include "kernel.h"

#include <limits.h>
#include <sys/mman.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <list>
#include <new>
#include <string>

#include "platform_test_hooks.h"
#include "resource_table.h"
#include "translation.h"
#include "windows1252.h"

// ---- The program's names ---------------------------------------------------

namespace {
// The members are never null, so PrintLine can print the command without a check. Only the
// pointers are kept: the texts given to SetProgramNames must outlive their use here.
ProgramNames g_names = {"", "", ""};
const char *OrEmpty(const char *text) { return text != nullptr ? text : ""; }
}  // namespace

void SetProgramNames(const ProgramNames &names) {
    g_names =
        ProgramNames{OrEmpty(names.command), OrEmpty(names.config_folder), OrEmpty(names.name)};
}

const ProgramNames &GetProgramNames() { return g_names; }

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink adds no closing zero, so the string below is built from the length n.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string program(path, static_cast<size_t>(n));
    // The slash stays on the result, so a file name can be appended directly.
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash + 1);
}

namespace {

// Code points a message never writes: C0, DEL and C1 controls, and the
// bidirectional embeddings, overrides (U+202A to U+202E) and isolates
// (U+2066 to U+2069).
bool ControlCharacter(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

// most counts characters, not bytes, and the dots come only when something is left over: with most
// = 3, "abc" stays as it is and "abcd" becomes "abc...". A control character or a broken sequence
// becomes one '?'.
std::string ShownText(std::string_view text, size_t most) {
    std::string out;
    size_t shown = 0;
    for (size_t at = 0; at < text.size(); ++shown) {
        if (shown == most) return out + "...";
        const size_t start = at;
        uint32_t cp = 0;
        if (!NextUtf8(text, &at, &cp) || ControlCharacter(cp))
            out += '?';
        else
            out.append(text, start, at - start);
    }
    return out;
}

std::string FormatString(const char *format, ...) {
    if (format == nullptr) return "";
    char text[4096];
    va_list arguments;
    va_start(arguments, format);
    // A longer result is cut to 4095 bytes and the closing zero.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

void PrintLine(const char *format, ...) {
    // On the stack: the line may say that memory ran out.
    char text[8192];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // In place, without memory: each byte of a control character, and
    // each byte that is not UTF-8, as '?'.
    const std::string_view line(text);
    for (size_t at = 0; at < line.size();) {
        const size_t start = at;
        uint32_t cp = 0;
        if (!NextUtf8(line, &at, &cp) || ControlCharacter(cp))
            std::fill(text + start, text + at, '?');
    }
    std::fprintf(stderr, "%s: %s\n", g_names.command, text);
}

// ---- Clock ----------------------------------------------------------------

namespace {

// Tick count and calendar time both come from fake_elapsed_ms, so AdvanceFakeClock moves them
// together.
struct Clock {
    bool fake = false;
    bool auto_advance = false;
    int64_t fake_start_seconds = 0;
    uint64_t fake_elapsed_ms = 0;
    DWORD fake_tick_origin = 0;  // the tick count at the fake clock's start
};
Clock g_clock;

// The monotonic clock does not jump when the system's date is set, so tick differences stay usable
// as durations.
uint64_t MonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

}  // namespace

DWORD GetTickCount() {
    // The count is 32 bits and wraps after about 49.7 days; the unsigned difference of two counts
    // stays right across one wrap.
    if (g_clock.fake) return g_clock.fake_tick_origin + static_cast<DWORD>(g_clock.fake_elapsed_ms);
    return static_cast<DWORD>(MonotonicMs());
}

int64_t GetCalendarTime() {
    if (g_clock.fake)
        return g_clock.fake_start_seconds + static_cast<int64_t>(g_clock.fake_elapsed_ms / 1000);
    return static_cast<int64_t>(time(nullptr));
}

// Sets the tick origin back to 0, so SetFakeTickOrigin has to be called after this. The
// auto-advance switch is left as it was.
void UseFakeClock(int64_t start_unix_seconds) {
    g_clock.fake = true;
    g_clock.fake_start_seconds = start_unix_seconds;
    g_clock.fake_elapsed_ms = 0;
    g_clock.fake_tick_origin = 0;
}

void SetFakeTickOrigin(bool from_real_clock) {
    g_clock.fake_tick_origin = from_real_clock ? static_cast<DWORD>(MonotonicMs()) : 0;
}

void AdvanceFakeClock(uint32_t milliseconds) { g_clock.fake_elapsed_ms += milliseconds; }

bool FakeClockActive() { return g_clock.fake; }

void SetFakeClockAutoAdvance(bool on) { g_clock.auto_advance = on; }

// The switch may be set before the fake clock is on; it counts only once it is.
bool FakeClockAutoAdvance() { return g_clock.fake && g_clock.auto_advance; }

// ---- Random numbers -------------------------------------------------------
// The classic linear congruential generator of the C libraries of the
// time: 15 bits from the high half of the state.

namespace {
uint32_t g_random_state = 1;
}

void SeedRandom(unsigned seed) { g_random_state = seed; }

int Random15() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 1 the next
    // state is 2745024, and 2745024 >> 16 gives 41 as the first number.
    g_random_state = g_random_state * 214013u + 2531011u;
    return static_cast<int>((g_random_state >> 16) & 0x7fff);
}

// ---- Resources ------------------------------------------------------------

struct InstanceObject {
    int unused;
};

struct ResourceInfo {
    const EmbeddedResource *entry;
};

struct ResourceData {
    const EmbeddedResource *entry;
    int locks;
};

namespace {

// Only its address is used, as the program's instance handle.
InstanceObject g_instance;
bool g_fail_locks = false;

// Test stand-ins for embedded resources, and the resource whose file
// cannot be opened.
struct StandIn {
    std::string type;
    std::string name;
    std::string bytes;
    // Points into type, name and bytes of this same StandIn, so a StandIn must not be copied or
    // moved once this is set.
    EmbeddedResource entry;
    ResourceInfo info;  // what FindResource hands out for it
};
std::list<StandIn> g_stand_ins;  // a list: the entries' addresses stay put
std::string g_fail_access;       // resource name, "" for none

// A name may be a small integer in a pointer's place, "#12" for id 12, or a text compared without
// regard to case. The integer test must come first, since such a pointer cannot be read. Entries
// with a negative id are not reached by "#".
bool NameMatches(const EmbeddedResource &r, const char *name) {
    if (IS_INTRESOURCE(name)) return r.id == static_cast<int>(reinterpret_cast<uintptr_t>(name));
    if (name[0] == '#') return r.id >= 0 && r.id == atoi(name + 1);
    return r.name != nullptr && strcasecmp(r.name, name) == 0;
}

}  // namespace

HINSTANCE GetProgramInstance() { return &g_instance; }

HRSRC FindResource(HINSTANCE, const char *name, const char *type) {
    if (name == nullptr || type == nullptr) return nullptr;
    for (StandIn &r : g_stand_ins)
        if (strcasecmp(r.entry.type, type) == 0 && NameMatches(r.entry, name)) return &r.info;
    // Static, so a handle stays valid for the whole run and nobody frees it; slot i belongs to
    // resource i, and finding it again gives the same handle.
    static ResourceInfo infos[1024];
    for (size_t i = 0; i < kEmbeddedResourceCount && i < 1024; ++i) {
        const EmbeddedResource &r = kEmbeddedResources[i];
        if (r.type != nullptr && strcasecmp(r.type, type) == 0 && NameMatches(r, name)) {
            infos[i].entry = &r;
            return &infos[i];
        }
    }
    return nullptr;
}

// Each call makes a new object with its own lock count, which the caller gives back with
// FreeResource. The resource's bytes are not copied.
HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
    if (resource == nullptr) return nullptr;
    return new (std::nothrow) ResourceData{resource->entry, 0};  // nullptr: no memory
}

const void *LockResource(HGLOBAL data) {
    if (data == nullptr || g_fail_locks) return nullptr;
    ++data->locks;
    return data->entry->data;
}

// TRUE means that locks remain: after two LockResource calls the first unlock returns TRUE and the
// second FALSE. An unlock too many changes nothing.
BOOL GlobalUnlock(HGLOBAL data) {
    if (data == nullptr || data->locks == 0) return FALSE;
    --data->locks;
    return data->locks > 0;
}

BOOL FreeResource(HGLOBAL data) {
    // Frees the handle whatever its lock count; the bytes belong to the entry and stay. Null is
    // harmless to delete.
    delete data;
    return FALSE;  // as on Windows: FALSE means freed
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    return resource == nullptr ? 0 : static_cast<DWORD>(resource->entry->size);
}

int AccessResource(HINSTANCE, HRSRC resource) {
    if (resource == nullptr) return -1;
    if (!g_fail_access.empty() && resource->entry->name != nullptr &&
        strcasecmp(resource->entry->name, g_fail_access.c_str()) == 0)
        return -1;
    // An anonymous in-memory file holding the resource bytes.
    const int fd = memfd_create("resource", MFD_CLOEXEC);
    if (fd < 0) return -1;
    const unsigned char *p = resource->entry->data;
    size_t left = resource->entry->size;
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return -1;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Writing left the position at the end, so it goes back to 0 for the caller to read from the
    // first byte. The caller owns the descriptor and closes it, for example with _lclose.
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Returns the bytes read, which may be fewer than count, 0 at the end and -1 on failure; a read
// broken off by a signal is tried again.
int _lread(int file, void *buffer, UINT count) {
    for (;;) {
        const ssize_t n = read(file, buffer, count);
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<int>(n);
    }
}

int _lclose(int file) { return close(file) == 0 ? 0 : -1; }

// A text the user reads comes in the user's language (translation.h); one
// that does not fit the buffer is cut after its last whole character.
int LoadString(HINSTANCE, UINT id, char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    for (size_t i = 0; i < kEmbeddedStringCount; ++i) {
        if (kEmbeddedStrings[i].id != id) continue;
        // Kept in a variable of its own because text below is only a view, which would dangle on a
        // temporary.
        const std::string translated = kEmbeddedStrings[i].english != nullptr
                                           ? TranslateToProgramText(kEmbeddedStrings[i].english)
                                           : std::string();
        const std::string_view text = kEmbeddedStrings[i].english != nullptr
                                          ? std::string_view(translated)
                                          : std::string_view(kEmbeddedStrings[i].text);
        size_t n = 0;
        for (size_t at = 0; at < text.size();) {
            uint32_t cp;
            const size_t next = at + ProgramCharacterAt(text, at, &cp);
            // One byte is held back for the closing zero: a buffer of 5 takes characters up to 4
            // bytes in all, and one that would end at byte 5 is left out whole.
            if (next > static_cast<size_t>(size - 1)) break;
            at = n = next;
        }
        memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    return 0;
}

void KernelFailResourceLocks(bool on) { g_fail_locks = on; }

void KernelReplaceResource(const char *type, const char *name, const char *bytes, size_t size) {
    for (auto it = g_stand_ins.begin(); it != g_stand_ins.end(); ++it) {
        if (strcasecmp(it->type.c_str(), type) == 0 && strcasecmp(it->name.c_str(), name) == 0) {
            g_stand_ins.erase(it);
            break;
        }
    }
    if (bytes == nullptr) return;
    // The object is made in its place in the list and its strings are filled before entry takes
    // their addresses. The id -1 means that it is found by its text name only.
    StandIn &r = g_stand_ins.emplace_back();
    r.type = type;
    r.name = name;
    r.bytes.assign(bytes, size);
    r.entry =
        EmbeddedResource{r.type.c_str(), r.name.c_str(), -1,
                         reinterpret_cast<const unsigned char *>(r.bytes.data()), r.bytes.size()};
    r.info.entry = &r.entry;
}

void KernelFailResourceAccess(const char *name) { g_fail_access = name != nullptr ? name : ""; }
