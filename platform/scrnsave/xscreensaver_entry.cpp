// The program's entry in the programs list of ~/.xscreensaver: adding it
// once at the end of the list, and removing it, byte for byte around it.
#include "xscreensaver_entry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "file_replace.h"
#include "kernel.h"
#include "profile_document.h"

namespace {

constexpr const char *kUserFile = ".xscreensaver";
constexpr const char *kResource = "programs";
// Where Debian and other systems keep xscreensaver's app-defaults file.
constexpr const char *kAppDefaults[] = {
    "/etc/X11/app-defaults/XScreenSaver",
    "/usr/share/X11/app-defaults/XScreenSaver",
    "/usr/lib/X11/app-defaults/XScreenSaver",
};
// The escape that ends each command of the list.
constexpr std::string_view kEntryEnd = "\\n";
constexpr size_t kMaxFileBytes = 4u * 1024u * 1024u;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A line that continues on the next one.
bool Continues(const std::string &text) { return !text.empty() && text.back() == '\\'; }

// Whether the line starts the programs resource: "programs:" in a user's
// file, "*programs:" or "XScreenSaver.programs:" in app-defaults. Sets
// *value_at to where its value starts.
bool StartsPrograms(const std::string &text, size_t *value_at) {
    std::string_view t = text;
    size_t at = 0;
    while (at < t.size() && IsBlank(t[at])) ++at;
    for (std::string_view prefix : {"*", "XScreenSaver.", "XScreenSaver*"})
        if (t.substr(at, prefix.size()) == prefix) {
            at += prefix.size();
            break;
        }
    if (t.substr(at, std::strlen(kResource)) != kResource) return false;
    at += std::strlen(kResource);
    while (at < t.size() && IsBlank(t[at])) ++at;
    if (at >= t.size() || t[at] != ':') return false;
    *value_at = at + 1;
    return true;
}

// Where the programs resource stands: its first line, and its last (the
// first after it that does not continue; the line count when the file ends
// inside it).
struct ListLines {
    int first = -1;
    int last = -1;
    size_t value_at = 0;  // in the first line
};

ListLines FindList(const ProfileDocument &d) {
    ListLines list;
    bool continued = false;
    for (size_t i = 0; i < d.lines.size(); ++i) {
        const std::string &text = d.lines[i].text;
        const bool comment = !continued && !text.empty() && (text[0] == '!' || text[0] == '#');
        if (!continued && !comment && StartsPrograms(text, &list.value_at)) {
            list.first = static_cast<int>(i);
            size_t end = i;
            while (end < d.lines.size() && Continues(d.lines[end].text)) ++end;
            list.last = static_cast<int>(end);
            return list;
        }
        continued = !comment && Continues(text);
    }
    return list;
}

// Whether one command of the list runs command: after an optional "-"
// (off), a visual ("GL:") and a name in quotes, its first word, or that
// word's last part after a '/'.
bool RunsCommand(std::string_view entry, std::string_view command) {
    std::string_view e = TrimBlanks(entry);
    if (!e.empty() && e.front() == '-') e = TrimBlanks(e.substr(1));
    const size_t word_end = e.find_first_of(" \t");
    const std::string_view first = e.substr(0, word_end);
    if (!first.empty() && first.back() == ':' && first.find('"') == std::string_view::npos)
        e = TrimBlanks(word_end == std::string_view::npos ? "" : e.substr(word_end));
    if (!e.empty() && e.front() == '"') {
        const size_t close = e.find('"', 1);
        e = close == std::string_view::npos ? "" : TrimBlanks(e.substr(close + 1));
    }
    std::string_view program = e.substr(0, e.find_first_of(" \t"));
    const size_t slash = program.find_last_of('/');
    if (slash != std::string_view::npos) program.remove_prefix(slash + 1);
    return !program.empty() && program == command;
}

// The commands of one line of the list (its resource name, if the first
// line, and its continuation cut off), each ended by "\n" but the last.
std::vector<std::string> Commands(std::string_view value) {
    std::vector<std::string> out;
    for (;;) {
        const size_t end = value.find(kEntryEnd);
        out.emplace_back(value.substr(0, end));
        if (end == std::string_view::npos) return out;
        value.remove_prefix(end + kEntryEnd.size());
    }
}

std::string_view LineValue(const ProfileDocument &d, const ListLines &list, int line) {
    std::string_view v = d.lines[static_cast<size_t>(line)].text;
    if (line == list.first) v.remove_prefix(list.value_at);
    if (!v.empty() && v.back() == '\\') v.remove_suffix(1);
    return v;
}

bool ListRuns(const ProfileDocument &d, const ListLines &list, const char *command) {
    const int end = std::min(list.last, static_cast<int>(d.lines.size()) - 1);
    for (int i = list.first; i <= end; ++i)
        for (const std::string &c : Commands(LineValue(d, list, i)))
            if (RunsCommand(c, command)) return true;
    return false;
}

std::string LineEnding(const ProfileDocument &d) {
    for (const ProfileLine &l : d.lines)
        if (!l.ending.empty()) return l.ending;
    return "\n";
}

// Copies the programs list of an app-defaults file to the end of d, as a
// user's file names it.
bool CopyList(const ProfileDocument &defaults, ProfileDocument *d) {
    const ListLines from = FindList(defaults);
    if (from.first < 0) return false;
    const std::string ending = LineEnding(*d);
    if (!d->lines.empty()) {
        if (d->lines.back().ending.empty()) d->lines.back().ending = ending;
        if (!TrimBlanks(d->lines.back().text).empty()) d->lines.push_back(ProfileLine{"", ending});
    }
    const int end = std::min(from.last, static_cast<int>(defaults.lines.size()) - 1);
    for (int i = from.first; i <= end; ++i) {
        std::string text = defaults.lines[static_cast<size_t>(i)].text;
        if (i == from.first) text = std::string(kResource) + ":" + text.substr(from.value_at);
        d->lines.push_back(ProfileLine{text, ending});
    }
    return true;
}

}  // namespace

std::string XScreenSaverEntryLine(const char *name, const char *command) {
    return std::string("\t\t\t\t\"") + name + "\"  " + command + " --root\t\t\t    \\n\\";
}

XScreenSaverEdit AddXScreenSaverEntry(std::string_view file, std::string_view defaults,
                                      const std::string &entry_line, const char *command,
                                      std::string *out) {
    ProfileDocument d = ParseProfile(file);
    ListLines list = FindList(d);
    if (list.first < 0) {
        if (!CopyList(ParseProfile(defaults), &d)) return XSCREENSAVER_NO_LIST;
        list = FindList(d);
    } else if (ListRuns(d, list, command)) {
        return XSCREENSAVER_ALREADY_THERE;
    }
    const std::string ending = LineEnding(d);
    const size_t count = d.lines.size();
    if (static_cast<size_t>(list.last) >= count) {
        // The file ends inside the list: the entry is its last line.
        if (d.lines.back().ending.empty()) d.lines.back().ending = ending;
        d.lines.push_back(ProfileLine{entry_line, ending});
    } else if (list.last == list.first) {
        // A list of one line: it continues into the entry, and an empty
        // line ends it.
        ProfileLine &line = d.lines[static_cast<size_t>(list.first)];
        line.text += " \\";
        if (line.ending.empty()) line.ending = ending;
        d.lines.insert(d.lines.begin() + list.first + 1,
                       {ProfileLine{entry_line, ending}, ProfileLine{"", ending}});
    } else {
        // Before the line that ends the list, which the entry continues into.
        d.lines.insert(d.lines.begin() + list.last, ProfileLine{entry_line, ending});
    }
    *out = SerializeProfile(d);
    return XSCREENSAVER_ADDED;
}

XScreenSaverEdit RemoveXScreenSaverEntry(std::string_view file, const char *command,
                                         std::string *out) {
    ProfileDocument d = ParseProfile(file);
    const ListLines list = FindList(d);
    if (list.first < 0 || !ListRuns(d, list, command)) return XSCREENSAVER_NOT_THERE;
    const int end = std::min(list.last, static_cast<int>(d.lines.size()) - 1);
    for (int i = end; i >= list.first; --i) {
        ProfileLine &line = d.lines[static_cast<size_t>(i)];
        const std::vector<std::string> commands = Commands(LineValue(d, list, i));
        std::string kept;
        bool removed = false;
        for (size_t c = 0; c < commands.size(); ++c) {
            if (RunsCommand(commands[c], command)) {
                removed = true;
                continue;
            }
            kept += commands[c];
            if (c + 1 < commands.size()) kept += kEntryEnd;
        }
        if (!removed) continue;
        const bool continues = Continues(line.text);
        if (i != list.first && TrimBlanks(kept).empty()) {
            if (continues) {
                d.lines.erase(d.lines.begin() + i);
            } else {
                line.text.clear();  // it ended the list, and still does
            }
            continue;
        }
        line.text = (i == list.first ? line.text.substr(0, list.value_at) : "") + kept +
                    (continues ? "\\" : "");
    }
    *out = SerializeProfile(d);
    return XSCREENSAVER_REMOVED;
}

namespace {

// ~/.xscreensaver, through a symbolic link to the file it names when that
// is a file of the user's own (dotfiles kept elsewhere); any other link is
// replaced itself, as the settings writer does (file_replace.h).
bool UserFile(std::string *path) {
    const char *home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd *pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return false;
    *path = OwnLinkTarget(std::string(home) + "/" + kUserFile);
    return true;
}

// The bytes of a regular file: 1 read, 0 missing, -1 unusable (*why says).
int ReadWhole(const std::string &path, std::string *bytes, std::string *why) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = std::strerror(errno);
        return errno == ENOENT ? 0 : -1;
    }
    struct stat st;
    int result = 1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "not a regular file";
        result = -1;
    }
    char chunk[65536];
    while (result == 1) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            result = -1;
        } else if (n == 0) {
            break;
        } else if (bytes->size() + static_cast<size_t>(n) > kMaxFileBytes) {
            *why = "larger than 4 MB";
            result = -1;
        } else {
            bytes->append(chunk, static_cast<size_t>(n));
        }
    }
    close(fd);
    return result;
}

void Say(FILE *to, const std::string &text) {
    std::fprintf(to, "%s: %s\n", GetProgramNames().command, text.c_str());
}

// Reads ~/.xscreensaver, edits it, replaces it; says what was done.
int EditUserFile(const ScreenSaverHooks *hooks, bool add) {
    const char *name = hooks != nullptr && hooks->name != nullptr ? hooks->name : "";
    const char *command = GetProgramNames().command;
    const std::string quoted = std::string("\"") + name + "\"";
    std::string path, bytes, why;
    if (!UserFile(&path)) {
        Say(stderr, "cannot find your home folder (HOME is not set)");
        return 1;
    }
    const int found = ReadWhole(path, &bytes, &why);
    if (found < 0) {
        Say(stderr, "cannot read " + path + ": " + why + "; nothing changed");
        return 1;
    }
    std::string defaults, defaults_path;
    if (add && found == 0) {
        for (const char *candidate : kAppDefaults) {
            std::string ignored;
            if (ReadWhole(candidate, &defaults, &ignored) == 1) {
                defaults_path = candidate;
                break;
            }
            defaults.clear();
        }
        if (defaults_path.empty()) {
            Say(stderr, "there is no " + path + ", and xscreensaver's app-defaults file (" +
                            kAppDefaults[0] +
                            ") to make one from is missing: is xscreensaver "
                            "installed? Nothing changed");
            return 1;
        }
        // Only the list: every other setting stays as the app-defaults say,
        // until xscreensaver's settings program writes them all.
        bytes = std::string("# XScreenSaver Preferences File\n# Made by ") + command +
                " --add-to-xscreensaver: the programs list of " + defaults_path + ",\n# with " +
                quoted + " added at its end.\n\n";
    }
    std::string edited;
    const XScreenSaverEdit result =
        add ? AddXScreenSaverEntry(bytes, defaults, XScreenSaverEntryLine(name, command), command,
                                   &edited)
            : RemoveXScreenSaverEntry(bytes, command, &edited);
    switch (result) {
    case XSCREENSAVER_ALREADY_THERE:
        Say(stdout, quoted + " is already in the programs list of " + path + "; nothing changed");
        return 0;
    case XSCREENSAVER_NOT_THERE:
        Say(stdout, found == 0
                        ? "there is no " + path + "; nothing changed"
                        : quoted + " is not in the programs list of " + path + "; nothing changed");
        return 0;
    case XSCREENSAVER_NO_LIST:
        Say(stderr, "xscreensaver's app-defaults file " + defaults_path +
                        " has no programs list to start from; nothing changed");
        return 1;
    case XSCREENSAVER_ADDED:
    case XSCREENSAVER_REMOVED: break;
    }
    // A new ~/.xscreensaver gets the mode xscreensaver's own settings
    // program gives it; an old one of the user's own keeps its own.
    if (!ReplaceFileWhole(path, edited, ReplacementMode(path))) {
        Say(stderr, "cannot write " + path + ": " + std::strerror(errno) + "; nothing changed");
        return 1;
    }
    if (!add)
        Say(stdout, "removed " + quoted + " from the programs list of " + path);
    else if (found == 0)
        Say(stdout, "made " + path + " from " + defaults_path + ", with " + quoted +
                        " at the end of its programs list; choose it in xscreensaver-settings");
    else
        Say(stdout, "added " + quoted + " to the end of the programs list of " + path +
                        "; choose it in xscreensaver-settings");
    return 0;
}

}  // namespace

int AddToXScreenSaver(const ScreenSaverHooks *hooks) { return EditUserFile(hooks, true); }
int RemoveFromXScreenSaver(const ScreenSaverHooks *hooks) { return EditUserFile(hooks, false); }
