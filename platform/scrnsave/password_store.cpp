// The screen-saver library's password store: the salted hash in the
// profile (yescrypt through libcrypt, the form of /etc/shadow), its costs
// and its checks, the trust in the profile's file, and what is stored.
// The password dialogs (password_dialogs.cpp) ask it through
// password_store.h.
#include "password_store.h"

#include <crypt.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "kernel.h"
#include "password.h"
#include "platform_test_hooks.h"
#include "profile.h"
#include "scrnsave_resource.h"

namespace {

constexpr const char *kHashKey = "PasswordHash";
constexpr const char *kHashMethod = "$y$";  // yescrypt, what the password dialog writes
constexpr int kTextBytes = 1024;            // a translated text takes up to five bytes a character
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

// A stored hash that cannot be used was said on stderr.
bool g_damage_reported = false;

std::string ProfileFile() { return PasswordText(IDS_PROFILE_FILE); }
std::string Section() { return PasswordText(IDS_SECTION); }

// ---- Hashes -----------------------------------------------------------------------

int g_fail_hashes = 0;  // test hook: hashes that run out of memory

double HashMemory(const char *setting);

// Whether that much memory could be had now (it is given back at once).
bool MemoryAvailable(double bytes) {
    if (bytes <= 0.0) return true;
    if (bytes > static_cast<double>(SIZE_MAX / 2)) return false;
    const size_t size = static_cast<size_t>(bytes);
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return false;
    munmap(memory, size);
    return true;
}

// The letters of the crypt alphabet, by value.
constexpr char kCryptAlphabet[] =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int CryptDigit(char c) {
    const char *at = c != '\0' ? std::strchr(kCryptAlphabet, c) : nullptr;
    return at != nullptr ? static_cast<int>(at - kCryptAlphabet) : -1;
}

// One number of a yescrypt setting, in its variable-length form (the
// first letter tells how many follow), at least `least`.
bool YescryptNumber(const char **text, uint64_t least, uint64_t *value) {
    uint64_t start = 0, end = 47, letters = 1, bits = 0;
    int c = CryptDigit(*(*text)++);
    if (c < 0) return false;
    uint64_t v = least;
    while (static_cast<uint64_t>(c) > end) {
        v += (end + 1 - start) << bits;
        start = end + 1;
        end = start + (62 - end) / 2;
        ++letters;
        bits += 6;
    }
    v += (static_cast<uint64_t>(c) - start) << bits;
    while (--letters > 0) {
        c = CryptDigit(*(*text)++);
        if (c < 0) return false;
        bits -= 6;
        v += static_cast<uint64_t>(c) << bits;
    }
    *value = v;
    return true;
}

// The work of a yescrypt setting (after "$y$" or "$gy$"): blocks of 128
// bytes times passes over them, and the memory in bytes. False when the
// parameters cannot be read or ask for a ROM.
bool YescryptCost(const char *params, double *work, double *memory) {
    uint64_t flavor = 0, n_log2 = 0, r = 0, p = 1, t = 0, g = 0;
    if (!YescryptNumber(&params, 0, &flavor) || !YescryptNumber(&params, 1, &n_log2) ||
        !YescryptNumber(&params, 1, &r))
        return false;
    if (*params != '$') {
        uint64_t have = 0;
        if (!YescryptNumber(&params, 1, &have) || have >= 8) return false;  // 8: a ROM
        if ((have & 1) && !YescryptNumber(&params, 2, &p)) return false;
        if ((have & 2) && !YescryptNumber(&params, 1, &t)) return false;
        if ((have & 4) && !YescryptNumber(&params, 1, &g)) return false;
    }
    if (n_log2 > 63) return false;
    const double blocks = static_cast<double>(r) * static_cast<double>(uint64_t{1} << n_log2);
    *memory = 128.0 * blocks;
    *work = blocks * static_cast<double>(p) * static_cast<double>(t + 1) *
            static_cast<double>(uint64_t{1} << std::min<uint64_t>(g, 62));
    return true;
}

// The work of our own hash, as crypt_gensalt makes its setting.
bool OwnYescryptCost(double *work, double *memory) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    return crypt_gensalt_rn(kHashMethod, 0, nullptr, 0, setting, sizeof setting) != nullptr &&
           YescryptCost(setting + std::strlen(kHashMethod), work, memory);
}

// The number right after prefix in text (decimal), or fallback when text
// does not go on with prefix.
uint64_t NumberAfter(const std::string &text, const char *prefix, uint64_t fallback) {
    if (text.compare(0, std::strlen(prefix), prefix) != 0) return fallback;
    uint64_t v = 0;
    for (size_t i = std::strlen(prefix); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(text[i] - '0'), UINT64_MAX / 20);
    return v;
}

// The schemes whose cost their setting chooses, and the most of it taken:
// about sixteen times the time (and memory) of the yescrypt hash written
// here, some 20 ms and 16 MiB, so that neither the start nor a check
// ever keeps the saver waiting for long. A setting above it is refused
// unread, never computed. Schemes of a fixed cost are not listed.
struct SchemeCost {
    const char *prefix;
    uint64_t most;  // rounds (or the cost exponent of bcrypt)
    uint64_t (*rounds)(const std::string &hash);
};
const SchemeCost kSchemeCosts[] = {
    // bcrypt: 2 to the power of the two digits; 12 is some 0.2 s.
    {"$2", 12, [](const std::string &h) { return NumberAfter(h.substr(h.find('$', 1)), "$", 0); }},
    // SHA-512 and SHA-256 crypt, "rounds=" (5000 when not given).
    {"$6$", 1000000, [](const std::string &h) { return NumberAfter(h, "$6$rounds=", 5000); }},
    {"$5$", 1000000, [](const std::string &h) { return NumberAfter(h, "$5$rounds=", 5000); }},
    {"$sha1$", 500000, [](const std::string &h) { return NumberAfter(h, "$sha1$", 0); }},
    {"$md5", 200000, [](const std::string &h) { return NumberAfter(h, "$md5,rounds=", 0); }},
    // BSDi extended DES: "_" and 24 bits of rounds, low letters first.
    {"_", 2000000,
     [](const std::string &h) {
         uint64_t v = 0;
         for (int i = 4; i >= 1; --i) v = (v << 6) | static_cast<uint64_t>(CryptDigit(h[i]));
         return v;
     }},
};

// The memory in bytes that the scheme of a yescrypt or scrypt setting
// takes (0 for other schemes, and for parameters that cannot be read).
bool ScryptCost(const std::string &hash, double *work, double *memory);

double HashMemory(const char *setting) {
    const std::string hash = setting;
    double work = 0.0, memory = 0.0;
    if (hash.compare(0, 3, "$y$") == 0 || hash.compare(0, 4, "$gy$") == 0)
        return YescryptCost(setting + hash.find('$', 1) + 1, &work, &memory) ? memory : 0.0;
    if (hash.compare(0, 3, "$7$") == 0) return ScryptCost(hash, &work, &memory) ? memory : 0.0;
    return 0.0;
}

// The work and memory of a scrypt setting: the exponent of N, then r and
// p of 30 bits each, low letters first.
bool ScryptCost(const std::string &hash, double *work, double *memory) {
    if (hash.size() < 14) return false;
    const int n_log2 = CryptDigit(hash[3]);
    uint64_t r = 0, p = 0;
    for (int i = 0; i < 5; ++i) {
        const int rd = CryptDigit(hash[4 + i]), pd = CryptDigit(hash[9 + i]);
        if (n_log2 < 1 || rd < 0 || pd < 0) return false;
        r |= static_cast<uint64_t>(rd) << (6 * i);
        p |= static_cast<uint64_t>(pd) << (6 * i);
    }
    *memory = 128.0 * static_cast<double>(r) * std::ldexp(1.0, n_log2);
    *work = *memory / 128.0 * static_cast<double>(p);
    return true;
}

// Why the cost the hash's setting asks for is refused ("" when it is not).
std::string CostRefused(const std::string &hash) {
    double own_work = 0.0, own_memory = 0.0;
    if (!OwnYescryptCost(&own_work, &own_memory)) return "";  // (libcrypt checks it then)
    // scrypt takes some three times as long as yescrypt for the same
    // memory: its own default (64 MiB, a fifth of a second) is about the
    // most it may take.
    constexpr double kMostTimesOwn = 16.0;
    constexpr double kMostScryptTimesOwn = 8.0;
    const bool yescrypt = hash.compare(0, 3, "$y$") == 0 || hash.compare(0, 4, "$gy$") == 0;
    if (yescrypt || hash.compare(0, 3, "$7$") == 0) {
        double work = 0.0, memory = 0.0;
        const bool read = yescrypt
                              ? YescryptCost(hash.c_str() + hash.find('$', 1) + 1, &work, &memory)
                              : ScryptCost(hash, &work, &memory);
        if (!read) return "its parameters cannot be read";
        const double most = yescrypt ? kMostTimesOwn : kMostScryptTimesOwn;
        if (work > most * own_work || memory > most * own_memory)
            return std::string("its cost is far above what ") + GetProgramNames().name +
                   " writes (" +
                   std::to_string(static_cast<long long>(memory / (1024.0 * 1024.0))) + " MiB)";
        return "";
    }
    for (const SchemeCost &s : kSchemeCosts) {
        if (hash.compare(0, std::strlen(s.prefix), s.prefix) != 0) continue;
        const uint64_t rounds = s.rounds(hash);
        if (rounds > s.most)
            return std::string("its cost is far above what ") + GetProgramNames().name +
                   " writes (" + std::to_string(rounds) +
                   (std::strcmp(s.prefix, "$2") == 0 ? " as the power of two)" : " rounds)");
    }
    return "";
}

// Why a stored hash cannot be checked ("" when it can): a scheme libcrypt
// does not check (or a value that is no hash at all), a cost refused, or
// a hash that is not whole (the setting hashed again gives a hash of
// another length). *unproven: memory ran out for that last test, which the
// first check then makes.
std::string HashUnusable(const std::string &hash, bool *unproven) {
    *unproven = false;
    if (hash.size() >= CRYPT_OUTPUT_SIZE) return "it is too long for a hash";
    const int salt = crypt_checksalt(hash.c_str());
    if (salt != CRYPT_SALT_OK && salt != CRYPT_SALT_METHOD_LEGACY && salt != CRYPT_SALT_TOO_CHEAP)
        return "it is not a hash of a scheme that libcrypt checks";
    std::string why = CostRefused(hash);
    if (!why.empty()) return why;
    std::string probe;
    switch (HashPassword("", hash.c_str(), &probe)) {
    case HASH_NO_MEMORY: *unproven = true; return "";
    case HASH_REFUSED: return "libcrypt refuses it";
    case HASH_DONE: break;
    }
    const size_t setting = hash.find_last_of('$');
    const bool same_form =
        probe.size() == hash.size() &&
        (setting == std::string::npos || probe.compare(0, setting + 1, hash, 0, setting + 1) == 0);
    return same_form ? "" : "it is not whole";
}

// ---- Trust in the profile's file ------------------------------------------------------

std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why a file or folder cannot be trusted with the password ("" when it
// can): it belongs to another user, or another user may write it. Folders
// above the profile's own that others may write are trusted when they are
// sticky (as /tmp is): no one else can rename or remove what is in them.
std::string Distrust(const std::string &path, const struct stat &st, bool sticky_allowed) {
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if ((st.st_mode & kWritableByOthers) != 0 && !(sticky_allowed && (st.st_mode & S_ISVTX)))
        return path + " may be written by other users (mode " + Octal(st.st_mode) + ")";
    return "";
}

std::string FolderOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Each folder from the root down to folder (an absolute path), as written
// and as it really is after every link.
std::string DistrustFolders(const std::string &folder) {
    std::string paths[2] = {folder, ""};
    if (char *real = realpath(folder.c_str(), nullptr)) {
        paths[1] = real;
        std::free(real);
    }
    for (const std::string &path : paths) {
        if (path.empty() || path[0] != '/') continue;
        for (size_t end = 1; end <= path.size(); ++end) {
            if (end != path.size() && path[end] != '/') continue;
            const std::string part = path.substr(0, end);
            struct stat st;
            if (stat(part.c_str(), &st) != 0) break;  // not made yet: nothing to replace
            std::string why = Distrust(part, st, end != path.size());
            if (!why.empty()) return why;
        }
    }
    return "";
}

// ---- What is stored -------------------------------------------------------------------

// The stored hash when there is a usable one now. One that cannot be used
// is said so once, on stderr (never the hash itself).
bool StoredHash(std::string *hash) {
    bool protected_on = false, unproven = false;
    const std::string place = DistrustProfile(PasswordProfilePath());
    ReadStoredProtection(&protected_on, hash);
    if (hash->empty()) return false;
    const std::string why = StoredHashUnusable(place, *hash, &unproven);
    if (why.empty()) return true;
    if (!g_damage_reported) {
        g_damage_reported = true;
        PrintLine(
            "in %s, %s; no password is set (set one again in the "
            "configuration dialog)",
            PasswordProfilePath().c_str(), why.c_str());
    }
    return false;
}

}  // namespace

// ---- What the password dialogs share (password_store.h) -------------------------

std::string PasswordText(UINT id) {
    char buffer[kTextBytes];
    LoadString(GetProgramInstance(), id, buffer, sizeof buffer);
    return buffer;
}

std::string PasswordProfilePath() {
    char path[PATH_MAX] = "";
    GetProfilePath(ProfileFile().c_str(), path, sizeof path);
    return path;
}

// crypt_r of password with the setting; the result into *out. The work
// area is cleared before it is freed.
HashOutcome HashPassword(const char *password, const char *setting, std::string *out) {
    if (g_fail_hashes > 0) {
        --g_fail_hashes;
        return HASH_NO_MEMORY;
    }
    auto *data = static_cast<crypt_data *>(std::calloc(1, sizeof(crypt_data)));
    if (data == nullptr) return HASH_NO_MEMORY;
    errno = 0;
    const char *result = crypt_r(password, setting, data);
    HashOutcome outcome = HASH_DONE;
    // libcrypt says EINVAL also when its scheme's memory could not be
    // had: a scheme that needs much, and could not have it now, ran out.
    if (result == nullptr || result[0] == '*')
        outcome = errno == ENOMEM || !MemoryAvailable(HashMemory(setting)) ? HASH_NO_MEMORY
                                                                           : HASH_REFUSED;
    if (outcome == HASH_DONE) {
        // (No memory for the copy is no memory for the check.)
        try {
            *out = result;
        } catch (const std::bad_alloc &) {
            outcome = HASH_NO_MEMORY;
        }
    }
    explicit_bzero(data, sizeof(crypt_data));
    std::free(data);
    return outcome;
}

// Equal texts, in a time that does not depend on where they differ.
bool SameHash(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Why the profile file at path cannot be trusted with the password: the
// file itself (or the file a link in its place names) and every folder
// above it, as ssh checks a key file.
std::string DistrustProfile(const std::string &path) {
    if (path.empty() || path[0] != '/') return "the settings folder cannot be named";
    std::string why = DistrustFolders(FolderOf(path));
    if (!why.empty()) return why;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "";  // no file yet
    std::string file = path;
    if (S_ISLNK(st.st_mode)) {
        char *real = realpath(path.c_str(), nullptr);
        if (real == nullptr) return "";  // names nothing: no file
        file = real;
        std::free(real);
        why = DistrustFolders(FolderOf(file));
        if (!why.empty()) return why;
        if (stat(file.c_str(), &st) != 0) return "";
    }
    return Distrust(file, st, false);
}

// The profile file's "PWProtected" and hash, from one reading of it.
void ReadStoredProtection(bool *protected_on, std::string *hash) {
    const std::string file = ProfileFile(), section = Section(),
                      key = PasswordText(IDS_PASSWORD_KEY);
    char buffer[CRYPT_OUTPUT_SIZE + 2];
    BeginProfileBatch();
    *protected_on = GetPrivateProfileInt(section.c_str(), key.c_str(), 0, file.c_str()) != 0;
    GetPrivateProfileString(section.c_str(), kHashKey, "", buffer, sizeof buffer, file.c_str());
    EndProfileBatch();
    *hash = buffer;
}

// Why the stored hash cannot be used: its place (as the profile's
// distrust found it before the reading), its absence (an empty value is
// none) or its value.
std::string StoredHashUnusable(const std::string &place, const std::string &hash, bool *unproven) {
    *unproven = false;
    if (!place.empty()) return "the password is not used: " + place;
    if (hash.empty()) return "its password hash cannot be checked: none is stored";
    const std::string value = HashUnusable(hash, unproven);
    if (!value.empty()) return "its password hash cannot be checked: " + value;
    return "";
}

// ---- The store's calls (password.h) ---------------------------------------------

bool ScreenSaverPasswordSet() {
    std::string hash;
    return StoredHash(&hash);
}

bool SetScreenSaverPassword(const char *password, std::string *why) {
    if (why != nullptr) why->clear();
    const std::string file = ProfileFile();
    const std::string section = Section();
    if (password == nullptr || password[0] == '\0')
        return WritePrivateProfileString(section.c_str(), kHashKey, nullptr, file.c_str()) != FALSE;
    const std::string path = PasswordProfilePath();
    // A password where another user may change it would protect nothing.
    const std::string distrust = DistrustProfile(path);
    if (!distrust.empty()) {
        if (why != nullptr) *why = distrust;
        return false;
    }
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn(kHashMethod, 0, nullptr, 0, salt, sizeof salt) == nullptr) return false;
    std::string hash;
    if (HashPassword(password, salt, &hash) != HASH_DONE) return false;
    const bool ok =
        WriteOwnerOnlyProfileString(section.c_str(), kHashKey, hash.c_str(), file.c_str()) != FALSE;
    if (ok) g_damage_reported = false;
    return ok;
}

bool CheckScreenSaverPassword(const char *password) {
    std::string stored, typed;
    if (password == nullptr || !StoredHash(&stored)) return false;
    const bool right =
        HashPassword(password, stored.c_str(), &typed) == HASH_DONE && SameHash(typed, stored);
    if (!typed.empty()) explicit_bzero(typed.data(), typed.size());
    return right;
}

void KeepPasswordsFromCoreDumps() { prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

void ScreenSaverFailNextHashes(int n) { g_fail_hashes = std::max(n, 0); }

void ResetPasswordStore() {
    g_damage_reported = false;
    g_fail_hashes = 0;
}
