// The INI document model behind the profile calls: a file's bytes as lines
// kept byte for byte, the lookups of sections and keys, and the changes
// that keep every other line as it was. No file is touched here.
#include <cstring>
#include <string>

#include "profile_internal.h"

namespace {

constexpr const char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8BomBytes = 3;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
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

}  // namespace

bool ProfileSameName(std::string_view a, std::string_view b) {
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
            inside = ProfileSameName(name, section);
        } else if (inside && KeyLine(l.text, &k, &v) && ProfileSameName(k, key)) {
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
            if (ProfileSameName(seen, n)) return;
        names.emplace_back(n);
    };
    bool inside = false;
    for (const ProfileLine &l : document.lines) {
        std::string_view name, k, v;
        if (SectionHeader(l.text, &name)) {
            inside = section != nullptr && ProfileSameName(name, *section);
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
            if (SectionHeader(d.lines[i].text, &name) && ProfileSameName(name, section)) {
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
            inside = ProfileSameName(name, section);
            if (inside && first_header == d.lines.size()) first_header = i;
        } else if (inside && KeyLine(d.lines[i].text, &k, &v) && ProfileSameName(k, *key)) {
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
