// Fuzz target: the INI document model. A random file, then random writes
// (set a key, remove a key, remove a section): every document reads back
// byte for byte, every write gives a document that parses to itself, reads
// the value written, and keeps every line the write did not concern, in
// order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "profile_internal.h"

namespace {

// The oracle's own reading of a line, kept simple on purpose.
std::string_view Trim(std::string_view s) {
    const char *blanks = " \t\r\v\f";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool Header(std::string_view line, std::string_view *name) {
    const std::string_view t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

bool KeyOf(std::string_view line, std::string_view *key) {
    const std::string_view t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    *key = Trim(t.substr(0, eq));
    return !key->empty();
}

// The texts of the lines a write of key (nullptr: the whole section) in
// section has no business with.
std::vector<std::string> Untouched(const ProfileDocument &d, std::string_view section,
                                   const std::string *key) {
    std::vector<std::string> kept;
    bool inside = false;
    for (const ProfileLine &l : d.lines) {
        std::string_view name, k;
        if (Header(l.text, &name)) inside = Same(name, section);
        if (inside && key == nullptr) continue;
        if (inside && KeyOf(l.text, &k) && Same(k, *key)) continue;
        kept.push_back(l.text);
    }
    return kept;
}

// Whether a is b with only lines of `extra` put in between.
bool KeptInOrder(const std::vector<std::string> &a, const std::vector<std::string> &b,
                 const std::vector<std::string> &extra) {
    size_t j = 0;
    for (const std::string &line : b) {
        if (j < a.size() && line == a[j]) {
            ++j;
            continue;
        }
        bool allowed = false;
        for (const std::string &e : extra) allowed = allowed || line == e;
        if (!allowed) return false;
    }
    return j == a.size();
}

// A name or value as a C string would carry it.
std::string Text(FuzzedDataProvider *in, size_t longest) {
    return std::string(in->ConsumeRandomLengthString(longest).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string bytes = in.ConsumeRandomLengthString(4096);
    ProfileDocument d = ParseProfile(bytes);
    if (SerializeProfile(d) != bytes) std::abort();
    for (int step = 0; step < 8 && in.remaining_bytes() > 0; ++step) {
        const int kind = in.ConsumeIntegralInRange(0, 2);  // set, remove key, remove section
        const std::string section = Text(&in, 24);
        const std::string key = Text(&in, 24);
        const std::string value = Text(&in, 48);
        const char *k = kind == 2 ? nullptr : key.c_str();
        const char *v = kind == 0 ? value.c_str() : nullptr;
        if (!ProfileWritable(section.c_str(), k, v)) continue;
        const std::string trimmed_section(Trim(section));
        const std::vector<std::string> before =
            Untouched(d, trimmed_section, kind == 2 ? nullptr : &key);
        ProfileSet(&d, section, kind == 2 ? nullptr : &key, kind == 0 ? &value : nullptr);
        const std::string out = SerializeProfile(d);
        const ProfileDocument again = ParseProfile(out);
        if (SerializeProfile(again) != out) std::abort();
        std::string got;
        const bool found = kind != 2 && ProfileLookup(again, section, key, &got);
        if (kind == 0 && (!found || got != value)) std::abort();
        if (kind == 1 && found) std::abort();
        if (kind == 2 && !ProfileNames(again, &section).empty()) std::abort();
        const std::vector<std::string> after =
            Untouched(again, trimmed_section, kind == 2 ? nullptr : &key);
        if (!KeptInOrder(before, after, {"", "[" + section + "]"})) std::abort();
        d = again;
    }
    return 0;
}
